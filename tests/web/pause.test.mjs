// The page's clock: a hidden tab stops game time (the loop's clock runs on)
// until the tab is shown again, and on a made-up 120 Hz display the page
// plays a level step for step as the native game does headless.
//
// SWING_NATIVE_BIN names the native binary to compare with (default
// build/release/swingmeter); without one the comparison is skipped.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {mkdtempSync, rmSync, existsSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {root, sleep, openGame, state, watch, servedBrowser} from './support.mjs';

const served = servedBrowser();

// The page's tab hidden (as the browser reports it to the page): no game
// time passes, while the loop's clock runs on; shown again, the game goes
// on from where it stood.
test('a hidden tab pauses the game until it is shown again', async () => {
  const game = await openGame(served.browser, served.url);
  const setHidden = (hidden) => game.page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', {value: h, configurable: true});
    Object.defineProperty(document, 'visibilityState', {value: h ? 'hidden' : 'visible', configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await sleep(500);
  const shownBefore = await state(game);
  assert.equal(shownBefore.paused, false, 'a shown tab plays');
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
    assert.equal(expected.length, 2, `the native game printed its dumps: ${headless.stdout}`);

    const page = await served.browser.newPage();
    const seen = watch(page);
    const dumps = [];
    page.on('console', (m) => { if (m.text().startsWith('{')) dumps.push(JSON.parse(m.text())); });
    await page.evaluateOnNewDocument((a, text) => {
      window.swingmeterArguments = a;
      window.swingmeterBeforeRun = () => FS.writeFile('/clock_script.txt', text);
    }, ['--display-rate', '120', '--save-dir', '/tmp/clock-save', ...args, '/clock_script.txt'], script);
    await page.goto(served.url, {waitUntil: 'load'});
    const deadline = Date.now() + 60000;
    while (dumps.length < expected.length) {
      assert.ok(Date.now() < deadline, `the page printed ${dumps.length} of ${expected.length} dumps; ` +
                                       `${seen.console.join(' | ')}`);
      await sleep(200);
    }
    const frames = await page.evaluate(() => window.swingmeterFrames);
    const game = (d) => ({frame: d.frame, time: d.time, loopTime: d.loopTime, paused: d.paused, scene: d.scene,
                          prefs: d.prefs, texts: d.texts, objects: d.objects, selected: d.selected});
    for (let i = 0; i < expected.length; ++i) assert.deepEqual(game(dumps[i]), game(expected[i]), `dump ${i}`);
    assert.ok(frames >= 2 * expected.at(-1).frame - 2, `${frames} animation frames for ${expected.at(-1).frame} steps`);
    assert.deepEqual(seen.errors, [], 'no page errors');
  } finally {
    rmSync(dir, {recursive: true, force: true});
  }
});
