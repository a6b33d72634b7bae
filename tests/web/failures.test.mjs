// Every way the page can fail to start, each in a browser context of its
// own: the player reads a sentence saying what happened and what to do, and
// a button to try again; where the fault has passed (a download), the retry
// starts the game. Storage that is refused still lets the game play, and
// says the progress will not be kept. Screenshots in build/web-smoke/.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {join} from 'node:path';
import {shots, watch, servedBrowser} from './support.mjs';

const served = servedBrowser({closeEach: false});

const isProgram = (url, ext) => new RegExp(`/swingmeter\\.[0-9a-f]{16}\\.${ext}$`).test(url);

// Answers the program's requests as a broken network would, until healed.
async function breakRequests(page, ext, how) {
  const broken = {on: true};
  await page.setRequestInterception(true);
  page.on('request', async (request) => {
    if (!broken.on || !isProgram(request.url(), ext)) return request.continue();
    if (how === 'abort') return request.abort('connectionreset');
    // The right length, one byte in the middle wrong: only the hash tells.
    const response = await fetch(request.url());
    const bytes = new Uint8Array(await response.arrayBuffer());
    bytes[bytes.length >> 1] ^= 0xff;
    return request.respond({status: 200, contentType: 'application/octet-stream', body: Buffer.from(bytes)});
  });
  return broken;
}

const cases = [
  {name: 'no WebAssembly', says: /needs a browser that runs WebAssembly/,
   before: (page) => page.evaluateOnNewDocument(() => { delete window.WebAssembly; })},
  {name: 'a failed download', says: /could not be downloaded\. Check the connection/, heals: true,
   before: (page) => breakRequests(page, 'wasm', 'abort')},
  {name: 'a damaged download', says: /arrived damaged\. Try again/, heals: true,
   before: (page) => breakRequests(page, 'data', 'damage')},
  // The code is compiled as it arrives: only the check of its bytes decides.
  {name: 'damaged code', says: /arrived damaged\. Try again/, heals: true,
   before: (page) => breakRequests(page, 'wasm', 'damage')},
  {name: 'a damaged script', says: /arrived damaged\. Try again/, heals: true,
   before: (page) => breakRequests(page, 'js', 'damage')},
  {name: 'out of memory', says: /ran out of memory for the game\. Close other tabs/,
   before: (page) => page.evaluateOnNewDocument(() => {
     WebAssembly.instantiate = () => Promise.reject(
         new RangeError('WebAssembly.instantiate(): Out of memory: Cannot allocate Wasm memory for new instance'));
   })},
];

for (const c of cases) {
  test(`the page says what went wrong and offers a retry: ${c.name}`, async () => {
    const context = await served.browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await page.setViewport({width: 400, height: 720});
      const seen = watch(page);
      const fault = await c.before(page);
      await page.goto(served.url, {waitUntil: 'load'});
      await page.waitForFunction(() => window.swingmeterFailure, {timeout: 30000});
      const shown = await page.evaluate(() => ({
        text: document.getElementById('label').textContent,
        retry: !document.getElementById('retry').hidden,
      }));
      assert.match(shown.text, c.says);
      assert.ok(shown.retry, 'a button to try again');
      assert.deepEqual(seen.errors, [], 'no uncaught error over the sentence');
      await page.screenshot({path: join(shots, `failure-${c.name.replaceAll(' ', '-')}.png`)});
      if (c.heals) {
        fault.on = false;
        await page.click('#retry');
        await page.waitForFunction(() => window.swingmeterFrames > 5, {timeout: 60000});
        assert.equal(await page.evaluate(() => document.getElementById('status')), null, 'the game took the page');
      }
    } finally {
      await context.close();
    }
  });
}

test('storage refused (private browsing): the game plays and says its progress is not kept', async () => {
  const context = await served.browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({width: 400, height: 720});
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'indexedDB', {
        get() { throw new DOMException('The user denied permission to access the database.', 'SecurityError'); },
      });
    });
    await page.goto(served.url, {waitUntil: 'load'});
    await page.waitForFunction(() => window.swingmeterFrames > 5 || window.swingmeterFailure, {timeout: 60000});
    assert.equal(await page.evaluate(() => window.swingmeterFailure), undefined, 'the game started');
    const notice = await page.$eval('#notice', (n) => ({shown: !n.hidden, text: n.textContent}));
    assert.ok(notice.shown, 'a notice on the page');
    assert.match(notice.text, /keeps no saved games for this page.*progress is lost when the page closes/);
    assert.match(notice.text, /Try again.*Play anyway/);
    await page.screenshot({path: join(shots, 'failure-no-storage.png')});
  } finally {
    await context.close();
  }
});

test('without JavaScript the page says what it needs', async () => {
  const context = await served.browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setJavaScriptEnabled(false);
    await page.goto(served.url, {waitUntil: 'load'});
    assert.match(await page.evaluate(() => document.body.innerText), /needs JavaScript/);
  } finally {
    await context.close();
  }
});
