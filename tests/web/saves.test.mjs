// The save in the browser: one tab writes it, a second one plays without
// saving and says so on the page (by the Web Locks API, and by the heartbeat
// record where a browser has none); closing the first hands the save to the
// next start of the second. Copies to IndexedDB follow commits, a few a
// second at most, and a tab closed right after a pay keeps it.
//
// What IndexedDB keeps is the save and its folders, a few KiB, and a copy
// writes little more than that; a browser killed outright keeps all but the
// last second of play; a save stored with 4 KiB pages (as older pages and
// the desktop game write it) keeps its progress and is stored in 1 KiB ones.
// SWING_NATIVE_BIN names the native binary that makes that save (default
// build/release/swingmeter); without one that test is skipped.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {root, shots, sleep, openGame, state, pref, object, tapObject, tapWorld, waitFor, savesCopied,
        servedBrowser, launchBrowser, storedRecords, indexedDbEstimate} from './support.mjs';

const served = servedBrowser();

const arrow = 'MeterCanvas/Arrow';
const offCentre = (s) => Math.abs((((object(s, arrow)?.angle ?? 180) + 540) % 360) - 180);

// A tab in the background gets no animation frames: the one played is brought forward.
async function front(game) {
  await game.page.bringToFront();
  await game.page.waitForFunction(() => document.visibilityState === 'visible');
  return game;
}

// PLAY (from the home screen), one good stop, and the coins it paid, settled.
async function earnCoins(game) {
  await front(game);
  const now = await state(game);
  const before = pref(now, 'Coin') ?? 0;
  if (now.scene === 0) await tapObject(game, 'HomeCanvas/PlayBtn');
  await waitFor(game, 'the game scene', (s) => s.scene === 1 && object(s, 'UiCanvas/SafeArea/HomeBtn'));
  let last = null;
  await waitFor(game, 'the arrow near the middle', (s) => {
    const moved = last !== null && object(s, arrow)?.angle !== last;
    last = object(s, arrow)?.angle;
    return moved && offCentre(s) < 25;
  }, 30000, 0);
  await tapWorld(game, -1.9, -0.3);
  await waitFor(game, 'coins paid', (s) => (pref(s, 'Coin') ?? 0) > before);
  let coins = -1;
  const s = await waitFor(game, 'the coins to settle', (t) => {
    const settled = pref(t, 'Coin') === coins;
    coins = pref(t, 'Coin');
    return settled;
  }, 20000, 500);
  return pref(s, 'Coin');
}

// Closes a tab as a player does (its unload handlers run) and waits until it
// is gone: with its handlers to run, puppeteer's close returns at once, and
// on a loaded machine the next step would otherwise race the closing tab.
async function closeTab(page) {
  const closed = new Promise((resolve) => page.once('close', resolve));
  await page.close({runBeforeUnload: true});
  await closed;
}

const owner = (game) => game.page.evaluate(() => Module.swingSaveOwner);
const notice = (game) => game.page.$eval('#notice', (n) => (n.hidden ? '' : n.textContent));

const locks = [
  {name: 'Web Locks', lock: 'web-lock', before: async () => {}},
  {name: 'the heartbeat record (no Web Locks)', lock: 'heartbeat',
   before: (page) => page.evaluateOnNewDocument(() => { delete Navigator.prototype.locks; })},
];

for (const c of locks) {
  test(`a second tab plays without saving and says so, until the first closes: ${c.name}`, async () => {
    const first = await openGame(served.browser, served.url, {before: c.before});
    assert.equal(await owner(first), true, 'the first tab writes the save');
    assert.equal(await first.page.evaluate(() => Module.swingSaveLock), c.lock);
    const firstCoins = await earnCoins(first);
    await savesCopied(first);

    const second = await openGame(served.browser, served.url, {before: c.before});
    assert.equal(await owner(second), false, 'the second tab does not write');
    await front(second);
    assert.match(await notice(second), /open in another tab.*not saved/);
    assert.ok(Math.abs((pref(await state(second), 'Coin') ?? 0) - firstCoins) < 1e-3,
              'the second tab shows the saved progress');
    await second.page.screenshot({path: join(shots, `second-tab-${c.lock}.png`)});
    // It plays; what it earns stays in the tab.
    await earnCoins(second);
    assert.equal(await second.page.evaluate(() => Module.swingSavesCopied ?? 0), 0, 'the second tab copied nothing');

    // The first goes on saving, the second's coins never land on it.
    const more = await earnCoins(first);
    await savesCopied(first);
    await front(second);
    await closeTab(first.page);

    await second.page.reload({waitUntil: 'load'});
    await second.page.waitForFunction(() => window.swingmeterFrames > 5, {timeout: 60000});
    assert.equal(await owner(second), true, 'the reloaded second tab took the save');
    assert.equal(await notice(second), '', 'no notice once it saves');
    assert.ok(Math.abs(pref(await state(second), 'Coin') - more) < 1e-3,
              `the first tab's progress is the save: ${more} coins, read ${pref(await state(second), 'Coin')}`);
  });
}

test('copies to IndexedDB follow commits, a few a second at most; a closed tab keeps its last pay', async () => {
  const game = await openGame(served.browser, served.url);
  await savesCopied(game);
  const copies = () => game.page.evaluate(() => Module.swingSavesCopied ?? 0);

  // Idle on the home screen.
  const idle0 = await copies(), t0 = Date.now();
  await sleep(3000);
  const idleCopies = (await copies()) - idle0, idleSeconds = (Date.now() - t0) / 1000;

  // Playing: every pay tick is a commit.
  const play0 = await copies(), t1 = Date.now();
  const coins = await earnCoins(game);
  const playCopies = (await copies()) - play0, playSeconds = (Date.now() - t1) / 1000;
  // At most one copy starts per half second, whatever the commits.
  assert.ok(playCopies <= Math.ceil(playSeconds / 0.5) + 1, `${playCopies} copies in ${playSeconds} s of play`);
  assert.equal(idleCopies, 0, `${idleCopies} copies in ${idleSeconds} s idle: a home screen left alone commits nothing`);
  const stored = await game.page.evaluate(async () => {
    const estimate = await navigator.storage.estimate();
    return estimate.usageDetails?.indexedDB ?? estimate.usage;
  });
  console.log(`web saves: ${(60 * idleCopies / idleSeconds).toFixed(0)} copies/min idle on the home screen, ` +
              `${(60 * playCopies / playSeconds).toFixed(0)} copies/min during a pay; IndexedDB holds ${stored} B`);

  // The tab closes right after the pay: the copy is made as it goes.
  await closeTab(game.page);
  const again = await openGame(served.browser, served.url);
  assert.ok(Math.abs(pref(await state(again), 'Coin') - coins) < 1e-3,
            `the pay kept: ${coins} coins before closing, ${pref(await state(again), 'Coin')} after`);
});

const saveFolder = '/libsdl/swingmeter/swingmeter';
const saveFile = `${saveFolder}/prefs.sqlite3`;
// Autoplay on a made-up 10 Hz display: six steps an animation frame, a
// minute of play in ten seconds, a commit in nearly every frame.
const fastAutoplay = (page) => page.evaluateOnNewDocument(() => {
  window.swingmeterArguments = ['--autoplay', '--display-rate', '10'];
});
const pageSize = (game) => game.page.evaluate((file) => {
  const head = FS.readFile(file);
  return (head[16] << 8) | head[17];
}, saveFile);

// A browser of its own: the figures start from an empty IndexedDB.
test('after play IndexedDB holds the save and its folders, a few KiB, and each copy adds little', async () => {
  const chrome = await launchBrowser();
  try {
    const game = await openGame(chrome.browser, served.url, {before: fastAutoplay});
    await waitFor(game, 'coins earned', (s) => (pref(s, 'Coin') ?? 0) > 0, 60000);
    await savesCopied(game);
    const copies = () => game.page.evaluate(() => Module.swingSavesCopied ?? 0);
    const copies0 = await copies(), estimate0 = await indexedDbEstimate(game);
    await sleep(15000);
    await savesCopied(game);
    const made = (await copies()) - copies0, grown = (await indexedDbEstimate(game)) - estimate0;

    const records = await storedRecords(game);
    assert.deepEqual(records.map((r) => r.path).sort(), ['/libsdl/swingmeter', saveFolder, saveFile],
                     'only the save and its folders are stored');
    const file = await game.page.evaluate((f) => FS.stat(f).size, saveFile);
    assert.equal(records.find((r) => r.path === saveFile).bytes, file, 'the stored record is the save file');
    // 19 short rows: four 1 KiB pages (the schema, the table, its key index,
    // the table of values kept aside).
    assert.ok(file <= 8192, `the save file is ${file} B`);
    assert.equal(await pageSize(game), 1024);
    // The browser writes a copy's file into its database's log and keeps the
    // value it replaces until the transaction is done: about twice the file.
    assert.ok(made >= 10, `${made} copies in 15 s of play`);
    assert.ok(grown / made <= 16384, `IndexedDB grew ${grown} B in ${made} copies`);
    console.log(`web saves: ${made} copies, IndexedDB's records ${file} B of file, its estimate grew ` +
                `${(grown / made).toFixed(0)} B a copy`);
  } finally {
    await chrome.close();
  }
});

// No pagehide, no last copy: what the copies made while playing is all there
// is. SWING_WEB_KILLS=N kills it N times over, each start playing on from the
// last (the browser's side of the crash harness).
test('a browser killed outright keeps the progress of all but the last second of play', async () => {
  const kills = Number(process.env.SWING_WEB_KILLS ?? 1);
  const profile = mkdtempSync(join(tmpdir(), 'swingmeter-killed-'));
  let chrome = null;
  try {
    let restored = 0;
    for (let kill = 1; kill <= kills; ++kill) {
      chrome = await launchBrowser({profile});
      const game = await openGame(chrome.browser, served.url, {before: fastAutoplay});
      const coin = async () => pref(await state(game), 'Coin') ?? 0;
      const start = await coin();  // autoplay may have earned already
      assert.ok(start >= restored - 1e-3, `kill ${kill}: the start plays on from ${restored} coins, not ${start}`);
      let kept, last;
      for (let tries = 0; ; ++tries) {  // an ad on screen earns nothing: a second that did
        kept = await coin();
        await sleep(1000);
        last = await coin();
        if (last > kept && kept > restored) break;
        assert.ok(tries < 30, `kill ${kill}: autoplay earned nothing for 30 s`);
      }
      const browserProcess = chrome.browser.process();
      const gone = new Promise((done) => browserProcess.once('exit', done));
      process.kill(-browserProcess.pid, 'SIGKILL');  // the browser and all its helpers
      await gone;
      chrome = null;

      chrome = await launchBrowser({profile});
      const again = await openGame(chrome.browser, served.url);
      restored = pref(await state(again), 'Coin') ?? 0;
      assert.ok(restored >= kept - 1e-3 && restored <= last + 1e-3,
                `kill ${kill}: ${kept} coins a second before the kill, ${last} at it; ${restored} after it`);
      await chrome.close();
      chrome = null;
    }
  } finally {
    await chrome?.close();
    rmSync(profile, {recursive: true, force: true});
  }
});

test('a save stored with 4 KiB pages (and its lock file) keeps its progress, stored in 1 KiB pages without the lock', async (t) => {
  const native = process.env.SWING_NATIVE_BIN || join(root, 'build', 'release', 'swingmeter');
  if (!existsSync(native)) return t.skip(`no native build at ${native} to make the save`);
  const dir = mkdtempSync(join(tmpdir(), 'swingmeter-old-save-'));
  try {
    const run = spawnSync(native, ['--headless', '--quiet', '--save-dir', dir, '--autoplay', '--seconds', '120',
                                   '--dump-state'], {encoding: 'utf8'});
    assert.equal(run.status, 0, run.stderr);
    const earned = pref(JSON.parse(run.stdout.split('\n').filter((l) => l.startsWith('{')).at(-1)), 'Coin');
    assert.ok(earned > 0, 'the native game earned coins');
    const bytes = readFileSync(join(dir, 'prefs.sqlite3'));
    assert.equal(bytes.readUInt16BE(16), 4096);
    // Closed, the desktop's write-ahead log is folded back; marking the file
    // as a rollback-journal one (bytes 18 and 19) makes it the file an older
    // page stored.
    bytes[18] = 1;
    bytes[19] = 1;

    // Stored as the page's records before the game's first start on this origin.
    const page = await served.browser.newPage();
    await page.goto(new URL('manifest.webmanifest', served.url).href);
    await page.evaluate((folder, file, contents) => new Promise((resolve, reject) => {
      const open = indexedDB.open('/libsdl', 21);
      open.onupgradeneeded = () => open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const db = open.result;
        const tx = db.transaction('FILE_DATA', 'readwrite');
        const store = tx.objectStore('FILE_DATA');
        const at = new Date();
        store.put({timestamp: at, mode: 0o40755}, '/libsdl/swingmeter');
        store.put({timestamp: at, mode: 0o40755}, folder);
        store.put({timestamp: at, mode: 0o100644, contents: new Uint8Array(contents)}, file);
        store.put({timestamp: at, mode: 0o100644, contents: new Uint8Array(0)}, `${file}.lock`);
        tx.oncomplete = () => { db.close(); resolve(); };
        tx.onerror = () => reject(tx.error);
      };
    }), saveFolder, saveFile, [...bytes]);
    await page.close();

    const game = await openGame(served.browser, served.url);
    assert.ok(Math.abs(pref(await state(game), 'Coin') - earned) < 1e-3, `the stored ${earned} coins are read`);
    assert.equal(await pageSize(game), 1024, 'the save is rebuilt in 1 KiB pages');
    const coins = await earnCoins(game);
    await savesCopied(game);
    const records = await storedRecords(game);
    assert.deepEqual(records.map((r) => r.path).sort(), ['/libsdl/swingmeter', saveFolder, saveFile],
                     'the lock file\'s record is gone');
    const stored = records.find((r) => r.path === saveFile);
    assert.ok(stored.bytes <= 8192, `the stored save is ${stored.bytes} B`);
    await game.page.reload({waitUntil: 'load'});
    await game.page.waitForFunction(() => window.swingmeterFrames > 5, {timeout: 60000});
    assert.ok(Math.abs(pref(await state(game), 'Coin') - coins) < 1e-3, `${coins} coins kept over a reload`);
    assert.equal(await pageSize(game), 1024);
  } finally {
    rmSync(dir, {recursive: true, force: true});
  }
});
