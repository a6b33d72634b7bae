// The browser build in a real headless browser: the page starts without an
// error, PLAY opens the game, a tap stops the arrow and pays coins, and the
// progress is still there after a reload; a hidden tab pauses the game, and
// on a made-up 120 Hz display the page plays a level step for step as the
// native game does headless. Screenshots go to build/web-smoke/.
//
//   node --test tests/web/smoke.test.mjs      (after cmake --build --preset web)
// SWING_WEB_DIR names another build folder.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {spawn, spawnSync} from 'node:child_process';
import {mkdirSync, mkdtempSync, rmSync, existsSync, statSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, dirname} from 'node:path';
import {fileURLToPath} from 'node:url';
import puppeteer from 'puppeteer-core';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const webDir = process.env.SWING_WEB_DIR || join(root, 'build', 'web');
const shots = join(root, 'build', 'web-smoke');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';

// The game's logical frame, letterboxed into the canvas; world units to it.
const kLogicalWidth = 1080, kLogicalHeight = 1920, kPixelsPerUnit = 192;

let server, address, browser, profile;

function startServer() {
  return new Promise((resolve, reject) => {
    const child = spawn('python3', [join(root, 'scripts', 'serve-web'), webDir, '--port', '0'],
                        {stdio: ['ignore', 'pipe', 'inherit']});
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error(`serve-web ended with ${code}`)));
    child.stdout.on('data', (chunk) => {
      const m = String(chunk).match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (m) resolve({child, url: m[0]});
    });
  });
}

before(async () => {
  assert.ok(existsSync(join(webDir, 'swingmeter.wasm')), `no browser build in ${webDir}`);
  mkdirSync(shots, {recursive: true});
  ({child: server, url: address} = await startServer());
  profile = mkdtempSync(join(tmpdir(), 'swingmeter-chromium-'));
  const args = ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                '--no-first-run'];
  // Chromium refuses its sandbox to root; anyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({executablePath: chromium, headless: true, userDataDir: profile, args});
});

after(async () => {
  await browser?.close();
  server?.removeAllListeners('exit');
  server?.kill();
  if (profile) rmSync(profile, {recursive: true, force: true});
});

// A page on the game with its errors and the game's state lines collected.
async function openGame(on = browser) {
  const page = await on.newPage();
  // A phone-like screen: two device pixels to the CSS pixel.
  await page.setViewport({width: 540, height: 960, deviceScaleFactor: 2});
  const seen = {errors: [], states: [], console: []};
  page.on('pageerror', (e) => seen.errors.push(String(e)));
  page.on('requestfailed', (r) => seen.errors.push(`request failed: ${r.url()}`));
  page.on('console', (m) => {
    const text = m.text();
    if (text.startsWith('swingmeter-state ')) seen.states.push(JSON.parse(text.slice(17)));
    else seen.console.push(`${m.type()}: ${text}`);
  });
  const started = Date.now();
  await page.goto(address, {waitUntil: 'load'});
  await page.waitForFunction(() => window.swingmeterFrames > 5, {timeout: 60000});
  const firstFrameMs = await page.evaluate(() => window.swingmeterFirstFrameAt);
  return {page, seen, firstFrameMs, loadMs: Date.now() - started};
}

async function state(game) {
  const before = game.seen.states.length;
  await game.page.evaluate(() => window.swingmeter.requestState());
  const deadline = Date.now() + 10000;
  while (game.seen.states.length === before) {
    assert.ok(Date.now() < deadline, 'the game printed no state');
    await new Promise((r) => setTimeout(r, 20));
  }
  return game.seen.states.at(-1);
}

const pref = (s, key) => s.prefs[key]?.value;
const object = (s, path) => s.objects.find((o) => o.path === path);

// A tap where the world point (x, y) shows on the canvas.
async function tapWorld(game, x, y, {touch = false} = {}) {
  const box = await game.page.$eval('#canvas', (c) => {
    const r = c.getBoundingClientRect();
    return {x: r.x, y: r.y, width: r.width, height: r.height};
  });
  const scale = Math.min(box.width / kLogicalWidth, box.height / kLogicalHeight);
  const left = box.x + (box.width - kLogicalWidth * scale) / 2;
  const top = box.y + (box.height - kLogicalHeight * scale) / 2;
  const lx = x * kPixelsPerUnit + kLogicalWidth / 2, ly = kLogicalHeight / 2 - y * kPixelsPerUnit;
  if (touch) await game.page.touchscreen.tap(left + lx * scale, top + ly * scale);
  else await game.page.mouse.click(left + lx * scale, top + ly * scale);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function waitFor(game, what, check, ms = 20000, pollMs = 500) {
  const deadline = Date.now() + ms;
  for (;;) {
    const s = await state(game);
    if (check(s)) return s;
    assert.ok(Date.now() < deadline, `timed out waiting for ${what}`);
    await sleep(pollMs);
  }
}

test('the page plays a round and keeps the progress over a reload', async () => {
  const game = await openGame();
  const home = await state(game);
  assert.equal(home.scene, 0, 'the game opens on the home screen');
  await game.page.screenshot({path: join(shots, '1-home.png')});

  const play = object(home, 'HomeCanvas/PlayBtn');
  assert.ok(play, 'the home screen has its PLAY button');
  await tapWorld(game, play.position[0], play.position[1]);
  await waitFor(game, 'the game scene', (s) => s.scene === 1);
  // Browsers hold sound back until the player touches the page; the tap woke it.
  assert.equal(await game.page.evaluate(() => Module.SDL2?.audioContext?.state), 'running', 'sound after a tap');
  await sleep(1500);  // the arrow swings a while
  await game.page.screenshot({path: join(shots, '2-swinging.png')});

  // A tap on no button stops the arrow; it holds still for a while after.
  // The tap waits for the arrow near the middle of the gauge, where every
  // zone pays, so the round does not end as a miss by chance.
  const arrow = 'MeterCanvas/Arrow';
  const offCentre = (s) => Math.abs((((object(s, arrow)?.angle ?? 180) + 540) % 360) - 180);
  await waitFor(game, 'the arrow near the middle', (s) => offCentre(s) < 25, 20000, 0);
  await game.page.mouse.click(270, 880);
  await sleep(300);
  const stopped = await state(game);
  await sleep(400);
  const stillStopped = await state(game);
  assert.ok(object(stopped, arrow), 'the game scene has its arrow');
  assert.equal(object(stillStopped, arrow).angle, object(stopped, arrow).angle, 'the arrow stopped');
  await game.page.screenshot({path: join(shots, '3-stopped.png')});

  await waitFor(game, 'coins paid', (s) => pref(s, 'Coin') > 0);
  // The pay counts up over a moment: wait for the sum to settle.
  let coins = -1;
  await waitFor(game, 'the coins to settle', (s) => {
    const settled = pref(s, 'Coin') === coins;
    coins = pref(s, 'Coin');
    return settled;
  });
  await game.page.screenshot({path: join(shots, '4-paid.png')});

  // Copies to lasting storage run one at a time; ask for one more, which
  // starts after the settled sum was committed, and wait until it is done.
  const awaited = await game.page.evaluate(() => {
    const copiesAhead = Module.swingSaves.busy() ? 2 : 1;
    Module.swingSaves.changed();
    return (Module.swingSavesCopied || 0) + copiesAhead;
  });
  await game.page.waitForFunction((n) => Module.swingSavesCopied >= n, {timeout: 10000}, awaited);

  const frames0 = await game.page.evaluate(() => window.swingmeterFrames);
  const t0 = Date.now();
  await sleep(2000);
  const fps = ((await game.page.evaluate(() => window.swingmeterFrames)) - frames0) / ((Date.now() - t0) / 1000);

  await game.page.reload({waitUntil: 'load'});
  await game.page.waitForFunction(() => window.swingmeterFrames > 5, {timeout: 60000});
  const reloaded = await state(game);
  assert.ok(Math.abs(pref(reloaded, 'Coin') - coins) < 1e-3,
            `coins kept over a reload: ${coins} before, ${pref(reloaded, 'Coin')} after`);
  await game.page.screenshot({path: join(shots, '5-reloaded.png')});

  // The save folder as the browser keeps it: the save file alone, no
  // write-ahead log growing beside it.
  const saveFiles = await game.page.evaluate(() => {
    const dir = '/libsdl/swingmeter/swingmeter';
    return FS.readdir(dir).filter((n) => n !== '.' && n !== '..')
        .map((n) => ({name: n, bytes: FS.stat(dir + '/' + n).size}));
  });
  assert.ok(saveFiles.length > 0, 'a save file in the browser');
  assert.ok(!saveFiles.some((f) => /-(wal|shm|journal)$/.test(f.name)), JSON.stringify(saveFiles));

  // A landscape window: the portrait frame is letterboxed, and a finger on
  // PLAY where it shows still presses it. Escape is the back key.
  await game.page.setViewport({width: 1280, height: 720, hasTouch: true});
  await sleep(500);
  const again = await state(game);
  const playAgain = object(again, 'HomeCanvas/PlayBtn');
  await tapWorld(game, playAgain.position[0], playAgain.position[1], {touch: true});
  await waitFor(game, 'the game scene after a touch', (s) => s.scene === 1);
  await game.page.screenshot({path: join(shots, '6-landscape.png')});
  await sleep(500);
  await game.page.keyboard.press('Escape');
  await waitFor(game, 'home after Escape', (s) => s.scene === 0);

  assert.deepEqual(game.seen.errors, [], 'no page errors');
  const size = (f) => (statSync(join(webDir, f)).size / 1e6).toFixed(2) + ' MB';
  console.log(`web smoke: wasm ${size('swingmeter.wasm')}, data ${size('swingmeter.data')}, ` +
              `js ${size('swingmeter.js')}; first frame ${game.firstFrameMs.toFixed(0)} ms after navigation; ` +
              `${fps.toFixed(1)} frames/s in headless Chromium; coins ${coins.toFixed(2)}; ` +
              `saves ${saveFiles.map((f) => `${f.name} ${f.bytes} B`).join(', ')}`);
  await game.page.close();
});

// The page's tab hidden (as the browser reports it to the page): no game
// time passes and the sound is paused, while the loop's clock runs on; shown
// again, the game goes on from where it stood.
test('a hidden tab pauses the game until it is shown again', async () => {
  const game = await openGame();
  const setHidden = (hidden) => game.page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', {value: h, configurable: true});
    Object.defineProperty(document, 'visibilityState', {value: h ? 'hidden' : 'visible', configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await sleep(500);
  await setHidden(true);
  const hidden = await state(game);
  await sleep(1500);
  const later = await state(game);
  assert.equal(later.paused, true);
  assert.equal(later.time, hidden.time, 'no game time passes in a hidden tab');
  assert.ok(later.loopTime > hidden.loopTime + 1, `the loop's clock runs on: ${hidden.loopTime} -> ${later.loopTime}`);
  await setHidden(false);
  await sleep(500);
  const shown = await state(game);
  assert.equal(shown.paused, false);
  assert.ok(shown.time > later.time, 'the game goes on');
  assert.deepEqual(game.seen.errors, [], 'no page errors');
  await game.page.close();
});

// A made-up 120 Hz display (two animation frames to a step) and a script:
// the page plays the same level as the native game headless, step for step.
test('on a 120 Hz display the page plays a level exactly as headless', async (t) => {
  const native = process.env.SWING_NATIVE_BIN || join(root, 'build', 'release', 'swingmeter');
  if (!existsSync(native)) return t.skip(`no native build at ${native} to compare with`);
  const script = 'wait 0.5\ndump\ntap\nwait 1.5\ndump\n';
  const dir = mkdtempSync(join(tmpdir(), 'swingmeter-clock-'));
  try {
    writeFileSync(join(dir, 'script.txt'), script);
    const args = ['--scene', '1', '--seed', '5', '--script'];
    const headless = spawnSync(native, ['--headless', '--quiet', '--save-dir', join(dir, 'save'), ...args,
                                        join(dir, 'script.txt')], {encoding: 'utf8'});
    assert.equal(headless.status, 0, headless.stderr);
    const expected = headless.stdout.split('\n').filter((l) => l.startsWith('{')).map((l) => JSON.parse(l));
    assert.equal(expected.length, 2);

    const page = await browser.newPage();
    const dumps = [];
    page.on('console', (m) => { if (m.text().startsWith('{')) dumps.push(JSON.parse(m.text())); });
    await page.evaluateOnNewDocument((a, text) => {
      window.swingmeterArguments = a;
      window.swingmeterBeforeRun = () => FS.writeFile('/clock_script.txt', text);
    }, ['--display-rate', '120', '--save-dir', '/tmp/clock-save', ...args, '/clock_script.txt'], script);
    await page.goto(address, {waitUntil: 'load'});
    const deadline = Date.now() + 120000;
    while (dumps.length < expected.length) {
      assert.ok(Date.now() < deadline, `the page printed ${dumps.length} of ${expected.length} dumps`);
      await sleep(200);
    }
    const frames = await page.evaluate(() => window.swingmeterFrames);
    const game = (d) => ({frame: d.frame, time: d.time, loopTime: d.loopTime, paused: d.paused, scene: d.scene,
                          prefs: d.prefs, texts: d.texts, objects: d.objects, selected: d.selected});
    for (let i = 0; i < expected.length; ++i) assert.deepEqual(game(dumps[i]), game(expected[i]), `dump ${i}`);
    assert.ok(frames >= 2 * expected.at(-1).frame - 2, `${frames} animation frames for ${expected.at(-1).frame} steps`);
    await page.close();
  } finally {
    rmSync(dir, {recursive: true, force: true});
  }
});
