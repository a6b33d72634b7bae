// The release folder as a player's browser meets it: what a first visit
// downloads (within its budget, file by file), what the server sends (its
// files only, cached for good where the name carries a hash, revalidated
// otherwise), a second visit that downloads nothing, and a reload without a
// network that still plays. The first visit's figures at 10 Mbit/s with a
// 40 ms round trip are printed, not asserted.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {join} from 'node:path';
import {statSync} from 'node:fs';
import {shots, webDir, releaseFiles, sleep, startServer, servedBrowser} from './support.mjs';

const served = servedBrowser({closeEach: false});

// What each kind of file may weigh as sent (gzip), so a test that fails
// names the file that grew. The whole first visit has its own budget.
const kFirstVisitBudget = 3e6;
const budgets = [
  {file: /\.wasm$/, bytes: 1.9e6},
  {file: /\.data$/, bytes: 0.8e6},
  {file: /swingmeter\.[0-9a-f]+\.js$/, bytes: 0.08e6},
  {file: /^index\.html$/, bytes: 0.01e6},
  {file: /^sw\.js$|\.webmanifest$/, bytes: 0.005e6},
  {file: /^icons\//, bytes: 0.06e6},
];

// Every response a page receives, with the bytes that came over the wire.
async function recordTraffic(page) {
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  const responses = new Map();
  // What came over the network or from a cache; not what the page made
  // itself (the program's script is run from a blob of its downloaded bytes).
  cdp.on('Network.responseReceived', (e) => /^https?:/.test(e.response.url) && responses.set(e.requestId, {
    url: e.response.url, status: e.response.status, fromCache: e.response.fromDiskCache,
    fromWorker: e.response.fromServiceWorker, encoding: e.response.headers['content-encoding'] ?? e.response.headers['Content-Encoding'],
    bytes: 0}));
  cdp.on('Network.loadingFinished', (e) => {
    const r = responses.get(e.requestId);
    if (r) r.bytes = e.encodedDataLength;
  });
  return {cdp, responses};
}

const started = (page) => page.waitForFunction(() => window.swingmeterFrames > 5 || window.swingmeterFailure,
                                               {timeout: 90000});

test('every file of the release keeps within its budget as sent', () => {
  const over = [];
  for (const {name} of releaseFiles()) {
    const budget = budgets.find((b) => b.file.test(name));
    if (!budget) continue;
    let sent;
    try {
      sent = statSync(join(webDir, name + '.gz')).size;
    } catch {
      sent = statSync(join(webDir, name)).size;
    }
    if (sent > budget.bytes) over.push(`${name}: ${sent} bytes sent, its budget ${budget.bytes}`);
  }
  assert.deepEqual(over, [], 'files over their budget');
});

test('the server sends the release files only, with a deployment\'s headers', async () => {
  for (const {cache, name} of releaseFiles()) {
    const response = await fetch(served.url + name, {headers: {'Accept-Encoding': 'gzip'}});
    assert.equal(response.status, 200, name);
    const control = response.headers.get('cache-control');
    if (cache === 'immutable') assert.match(control, /max-age=31536000, immutable/, name);
    else assert.equal(control, 'no-cache', name);
    if (!name.endsWith('.png')) assert.equal(response.headers.get('content-encoding'), 'gzip', name);
    await response.arrayBuffer();
  }
  const wasm = releaseFiles().find((f) => f.name.endsWith('.wasm')).name;
  assert.equal((await fetch(served.url + wasm)).headers.get('content-type'), 'application/wasm');
  // The page revalidates to "unchanged".
  const page = await fetch(served.url);
  const again = await fetch(served.url, {headers: {'If-None-Match': page.headers.get('etag')}});
  assert.equal(again.status, 304);
  // Nothing but the release: no build files beside it, no folders, no hidden files.
  for (const path of ['../CMakeCache.txt', '..%2fCMakeCache.txt', 'icons/', '.hidden', '../release.txt',
                      'swingmeter.js']) {
    assert.equal((await fetch(served.url + path)).status, 404, path);
  }
});

test('a first visit downloads within budget; a second one downloads nothing', async () => {
  const context = await served.browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({width: 540, height: 960, deviceScaleFactor: 2});
    const first = await recordTraffic(page);
    // A phone on a fair connection: 10 Mbit/s, 40 ms round trip.
    await first.cdp.send('Network.emulateNetworkConditions',
                         {offline: false, latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 5e6 / 8});
    const t0 = Date.now();
    await page.goto(served.url, {waitUntil: 'load'});
    await started(page);
    const firstFrameMs = await page.evaluate(() => window.swingmeterFirstFrameAt);
    const sent = [...first.responses.values()].reduce((n, r) => n + r.bytes, 0);
    assert.ok(sent <= kFirstVisitBudget, `the first visit downloaded ${sent} bytes: ` +
              [...first.responses.values()].map((r) => `${r.url.split('/').pop()} ${r.bytes}`).join(', '));
    for (const r of first.responses.values()) {
      if (!r.url.endsWith('.png') && !r.fromWorker) assert.equal(r.encoding, 'gzip', `${r.url} sent compressed`);
    }
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.close();

    // A second visit: the page revalidated, everything else kept.
    const again = await context.newPage();
    const second = await recordTraffic(again);
    await again.goto(served.url, {waitUntil: 'load'});
    await started(again);
    const downloaded = [...second.responses.values()].filter((r) => !r.fromCache && !r.fromWorker && r.status !== 304);
    assert.deepEqual(downloaded.map((r) => r.url), [], 'downloaded again on the second visit');
    const network = [...second.responses.values()].filter((r) => !r.fromCache && !r.fromWorker);
    console.log(`web release: first visit ${(sent / 1e6).toFixed(2)} MB in ${first.responses.size} responses, ` +
                `first frame ${firstFrameMs.toFixed(0)} ms after navigation at 10 Mbit/s, 40 ms (${Date.now() - t0} ms ` +
                `wall); second visit ${network.length} requests to the network (${network.map((r) => r.status)})`);
  } finally {
    await context.close();
  }
});

test('after a first visit the game starts again without a network', async () => {
  const own = await startServer();  // an origin of its own, whose server goes away
  const context = await served.browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({width: 390, height: 844, deviceScaleFactor: 2});
    await page.goto(own.url, {waitUntil: 'load'});
    await started(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 20000});
    await own.stop();
    assert.equal(await page.evaluate((url) => fetch(url).then(() => 'reached', () => 'unreachable'), own.url + 'x'),
                 'unreachable', 'the server is gone');
    await page.reload({waitUntil: 'load'});
    await started(page);
    assert.equal(await page.evaluate(() => window.swingmeterFailure), undefined, 'the game started offline');
    await sleep(500);
    await page.screenshot({path: join(shots, 'offline-reload.png')});
  } finally {
    await context.close();
    await own.stop();
  }
});
