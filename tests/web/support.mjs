// What the browser tests share: the release folder served by scripts/serve-web
// (the headers of a deployment), headless Chromium driven by puppeteer-core,
// and ways to read and tap the game on a page.
//
// SWING_WEB_DIR names another release folder; CHROMIUM another browser.
import {before, after, afterEach} from 'node:test';
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import {mkdirSync, mkdtempSync, rmSync, existsSync, readFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, dirname} from 'node:path';
import {fileURLToPath} from 'node:url';
import puppeteer from 'puppeteer-core';

export const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const webDir = process.env.SWING_WEB_DIR || join(root, 'build', 'web', 'release');
export const shots = join(root, 'build', 'web-smoke');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';

// The game's logical frame, letterboxed into the canvas; world units to it.
export const kLogicalWidth = 1080, kLogicalHeight = 1920, kPixelsPerUnit = 192;

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The files of the release as the build listed them: [{cache, name}].
export function releaseFiles() {
  const list = join(webDir, '..', 'release.txt');
  return readFileSync(list, 'utf8').trim().split('\n').map((line) => {
    const [cache, name] = line.split(' ');
    return {cache, name};
  });
}

// scripts/serve-web on a free port; stop() ends it.
export function startServer(folder = webDir) {
  return new Promise((resolve, reject) => {
    const child = spawn('python3', [join(root, 'scripts', 'serve-web'), folder, '--port', '0'],
                        {stdio: ['ignore', 'pipe', 'inherit']});
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error(`serve-web ended with ${code}`)));
    child.stdout.on('data', (chunk) => {
      const m = String(chunk).match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (m) {
        let stopped = null;
        resolve({
          url: m[0],
          stop: () => stopped ??= new Promise((done) => {
            child.removeAllListeners('exit');
            if (child.exitCode !== null || child.signalCode !== null) return done();
            child.on('exit', done);
            child.kill();
          }),
        });
      }
    });
  });
}

// A headless Chromium with a profile of its own (storage, caches, service
// workers), removed by close(); or on the given `profile` folder, which
// close() leaves (a browser started again on it finds what the last kept).
export async function launchBrowser({profile: given} = {}) {
  assert.ok(existsSync(join(webDir, 'index.html')), `no browser release in ${webDir}`);
  mkdirSync(shots, {recursive: true});
  const profile = given ?? mkdtempSync(join(tmpdir(), 'swingmeter-chromium-'));
  const args = ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
                // Two tabs both draw: a tab in the background is not slowed down.
                '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
                '--disable-backgrounding-occluded-windows'];
  // Chromium refuses its sandbox to root; anyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: chromium, headless: true, userDataDir: profile, args});
  return {
    browser,
    profile,
    close: async () => {
      await browser.close();
      if (!given) rmSync(profile, {recursive: true, force: true});
    },
  };
}

// Closes every page: a test that failed midway leaves no tab holding the save.
export async function closePages(browser) {
  for (const page of await browser.pages()) await page.close();
}

// A test file's server and browser, made before its tests and ended after
// them; with `closeEach`, every page is closed after each test, so a test
// that failed midway leaves no tab holding the save.
export function servedBrowser({closeEach = true} = {}) {
  const served = {};
  before(async () => {
    served.server = await startServer();
    served.chrome = await launchBrowser();
    served.browser = served.chrome.browser;
    served.url = served.server.url;
  });
  if (closeEach) afterEach(() => closePages(served.browser));
  after(async () => {
    await served.chrome?.close();
    await served.server?.stop();
  });
  return served;
}

// Collects a page's errors, failed requests, console lines and the game's state lines.
export function watch(page) {
  const seen = {errors: [], states: [], console: []};
  page.on('pageerror', (e) => seen.errors.push(String(e)));
  page.on('console', (m) => {
    const text = m.text();
    if (text.startsWith('swingmeter-state ')) seen.states.push(JSON.parse(text.slice(17)));
    else seen.console.push(`${m.type()}: ${text}`);
  });
  return seen;
}

// A page on the game, started and drawing: {page, seen}.
export async function openGame(browser, address, {viewport = {width: 540, height: 960, deviceScaleFactor: 2},
                                                  before = async () => {}} = {}) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const seen = watch(page);
  await before(page);
  await page.goto(address, {waitUntil: 'load'});
  await page.waitForFunction(() => window.swingmeterFrames > 5 || window.swingmeterFailure, {timeout: 60000});
  const failure = await page.evaluate(() => window.swingmeterFailure);
  assert.equal(failure, undefined, `the page failed to start: ${failure}; ${seen.console.join(' | ')}`);
  return {page, seen};
}

export async function state(game) {
  const before = game.seen.states.length;
  await game.page.evaluate(() => window.swingmeter.requestState());
  const deadline = Date.now() + 10000;
  while (game.seen.states.length === before) {
    assert.ok(Date.now() < deadline, 'the game printed no state');
    await sleep(20);
  }
  return game.seen.states.at(-1);
}

export const pref = (s, key) => s.prefs[key]?.value;
export const object = (s, path) => s.objects.find((o) => o.path === path);

// Where the world point (x, y) shows on the canvas, in CSS pixels.
export async function pagePoint(game, x, y) {
  const box = await game.page.$eval('#canvas', (c) => {
    const r = c.getBoundingClientRect();
    return {x: r.x, y: r.y, width: r.width, height: r.height};
  });
  const scale = Math.min(box.width / kLogicalWidth, box.height / kLogicalHeight);
  const left = box.x + (box.width - kLogicalWidth * scale) / 2;
  const top = box.y + (box.height - kLogicalHeight * scale) / 2;
  const lx = x * kPixelsPerUnit + kLogicalWidth / 2, ly = kLogicalHeight / 2 - y * kPixelsPerUnit;
  return {x: left + lx * scale, y: top + ly * scale};
}

export async function tapWorld(game, x, y, {touch = false} = {}) {
  const at = await pagePoint(game, x, y);
  if (touch) await game.page.touchscreen.tap(at.x, at.y);
  else await game.page.mouse.click(at.x, at.y);
}

export async function tapObject(game, path, options) {
  const s = await state(game);
  const o = object(s, path);
  assert.ok(o, `no ${path} on screen (scene ${s.scene})`);
  await tapWorld(game, o.position[0], o.position[1], options);
}

export async function waitFor(game, what, check, ms = 20000, pollMs = 300) {
  const deadline = Date.now() + ms;
  for (;;) {
    const s = await state(game);
    if (check(s)) return s;
    assert.ok(Date.now() < deadline, `timed out waiting for ${what}`);
    await sleep(pollMs);
  }
}

// What IndexedDB holds of the save folder, read from the records the page
// keeps for it (one per path): [{path, bytes}], bytes null for a folder.
export function storedRecords(game) {
  return game.page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/libsdl');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const records = [];
      if (!db.objectStoreNames.contains('FILE_DATA')) {
        db.close();
        resolve(records);
        return;
      }
      const cursor = db.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
      cursor.onerror = () => reject(cursor.error);
      cursor.onsuccess = () => {
        const at = cursor.result;
        if (!at) {
          db.close();
          resolve(records);
          return;
        }
        records.push({path: String(at.key), bytes: at.value.contents ? at.value.contents.byteLength : null});
        at.continue();
      };
    };
  }));
}

// IndexedDB's share of the origin's storage as the browser estimates it (its
// files on disk, the database's own log included), in bytes.
export const indexedDbEstimate = (game) => game.page.evaluate(async () => {
  const estimate = await navigator.storage.estimate();
  return estimate.usageDetails?.indexedDB ?? estimate.usage;
});

// Waits until every commit so far is in IndexedDB.
export async function savesCopied(game) {
  assert.ok(await game.page.evaluate(() => Module.swingSaves.flush()), 'the save was copied to IndexedDB');
}

