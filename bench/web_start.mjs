// How the browser release starts, as a player's first visit meets it: the
// bytes downloaded, the first frame after navigation on localhost and at
// 10 Mbit/s with a 40 ms round trip, the main thread's long tasks (over
// 50 ms) before and after the first frame and once PLAY is tapped (the game's
// scene made and drawn for the first time), and where the time to the first
// frame goes (the page's timing marks). Each first visit is a fresh browser
// context (no cache, no service worker); the median of RUNS visits is printed.
// Then the repeat visit on localhost: the same player coming back, in a
// profile of its own that has kept the first visit (the browser's cache, the
// service worker and its copies, the save), in a new tab. (The same tab
// navigated again can reuse the code the browser compiled for the visit
// before, while that is still in memory: a reload, not a visit.)
//
//   node bench/web_start.mjs [RUNS]     (after cmake --build --preset web; puppeteer-core from tests/web)
import {startServer, launchBrowser, watch, tapObject, state} from '../tests/web/support.mjs';

const runs = Number(process.argv[2] ?? 5);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function visit(browser, url, throttled) {
  const context = await browser.createBrowserContext();
  try {
    return await visitIn(context, url, throttled);
  } finally {
    await context.close();
  }
}

// A first visit and the repeat visit after it, in a browser of its own on a
// fresh profile. The player comes back later: the first visit's service
// worker is waited for, then a few seconds away with the first tab closed.
const kTimeAwayMs = 5000;
async function revisit(url) {
  const chrome = await launchBrowser();
  try {
    await visitIn(chrome.browser.defaultBrowserContext(), url, false, true);
    await new Promise((done) => setTimeout(done, kTimeAwayMs));
    return await visitIn(chrome.browser.defaultBrowserContext(), url, false);
  } finally {
    await chrome.close();
  }
}

async function visitIn(context, url, throttled, waitForWorker = false) {
  const page = await context.newPage();
  try {
    await page.setViewport({width: 390, height: 844, deviceScaleFactor: 3});
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    let bytes = 0;
    cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
    if (throttled) {
      await cdp.send('Network.emulateNetworkConditions',
                     {offline: false, latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 5e6 / 8});
    }
    await page.evaluateOnNewDocument(() => {
      window.longTasks = [];
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) window.longTasks.push({start: e.startTime, ms: e.duration});
      }).observe({type: 'longtask', buffered: true});
    });
    const seen = watch(page);
    await page.goto(url, {waitUntil: 'load'});
    await page.waitForFunction(() => window.swingmeterFrames > 120, {timeout: 120000});
    // The player's first tap on PLAY: the game's scene is built and drawn for the first time.
    const tappedAt = await page.evaluate(() => performance.now());
    await tapObject({page, seen}, 'HomeCanvas/PlayBtn');
    await page.waitForFunction((n) => window.swingmeterFrames > n, {timeout: 120000},
                               await page.evaluate(() => window.swingmeterFrames + 120));
    const scene = (await state({page, seen})).scene;
    if (scene !== 1) throw new Error(`PLAY left the game in scene ${scene}`);
    if (waitForWorker) await page.evaluate(() => navigator.serviceWorker.ready);
    const r = await page.evaluate(() => ({
      first: window.swingmeterFirstFrameAt, tasks: window.longTasks, frameMs: window.swingmeterFrameMs,
      marks: Object.fromEntries(performance.getEntriesByType('mark').filter((m) => m.name.startsWith('swingmeter-'))
                                  .map((m) => [m.name.slice('swingmeter-'.length), m.startTime])),
    }));
    return {
      bytes, first: r.first, marks: r.marks, frameMs: r.frameMs ?? [],
      before: r.tasks.filter((t) => t.start < r.first).map((t) => Math.round(t.ms)),
      after: r.tasks.filter((t) => t.start >= r.first && t.start < tappedAt).map((t) => Math.round(t.ms)),
      play: r.tasks.filter((t) => t.start >= tappedAt).map((t) => Math.round(t.ms)),
    };
  } finally {
    await page.close();
  }
}

const server = await startServer();
const chrome = await launchBrowser();
try {
  for (const how of ['localhost', '10 Mbit/s, 40 ms', 'repeat visit']) {
    const results = [];
    for (let i = 0; i < runs; ++i) {
      results.push(how === 'repeat visit' ? await revisit(server.url) : await visit(chrome.browser, server.url, how !== 'localhost'));
    }
    console.log(`${how.padEnd(16)}: first frame median ` +
                `${median(results.map((r) => r.first)).toFixed(0)} ms of ${results.map((r) => r.first.toFixed(0))}; ` +
                `downloaded ${(median(results.map((r) => r.bytes)) / 1e6).toFixed(2)} MB; long tasks before the ` +
                `first frame ${JSON.stringify(results.map((r) => r.before))}, after ${JSON.stringify(results.map((r) => r.after))}, ` +
                `after PLAY ${JSON.stringify(results.map((r) => r.play))}`);
    // Where the time to the first frame goes: the page's marks, medians in ms after navigation.
    const steps = Object.keys(results[0].marks).sort((a, b) => results[0].marks[a] - results[0].marks[b]);
    console.log(`                  steps (median ms): ` +
                steps.map((s) => `${s} ${median(results.map((r) => r.marks[s] ?? NaN)).toFixed(0)}`).join(', '));
    const frames = Math.max(...results.map((r) => r.frameMs.length));
    if (frames > 0) {
      console.log(`                  first frames (median ms each): ` +
                  Array.from({length: frames}, (_, i) => median(results.map((r) => r.frameMs[i] ?? NaN)).toFixed(0)).join(', ') +
                  `; longest of each visit ${JSON.stringify(results.map((r) => Math.round(Math.max(...r.frameMs.slice(1)))))}`);
    }
  }
} finally {
  await chrome.close();
  await server.stop();
}
