// The save in the browser: one tab writes it, a second one plays without
// saving and says so on the page (by the Web Locks API, and by the heartbeat
// record where a browser has none); closing the first hands the save to the
// next start of the second. Copies to IndexedDB follow commits, a few a
// second at most, and a tab closed right after a pay keeps it.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {join} from 'node:path';
import {shots, sleep, openGame, state, pref, object, tapObject,
        tapWorld, waitFor, savesCopied, servedBrowser} from './support.mjs';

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
    await first.page.close({runBeforeUnload: true});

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
  assert.ok(idleCopies <= Math.ceil(idleSeconds / 0.5) + 1, `${idleCopies} copies in ${idleSeconds} s idle`);
  const stored = await game.page.evaluate(async () => {
    const estimate = await navigator.storage.estimate();
    return estimate.usageDetails?.indexedDB ?? estimate.usage;
  });
  console.log(`web saves: ${(60 * idleCopies / idleSeconds).toFixed(0)} copies/min idle on the home screen, ` +
              `${(60 * playCopies / playSeconds).toFixed(0)} copies/min during a pay; IndexedDB holds ${stored} B`);

  // The tab closes right after the pay: the copy is made as it goes.
  await game.page.close({runBeforeUnload: true});
  const again = await openGame(served.browser, served.url);
  assert.ok(Math.abs(pref(await state(again), 'Coin') - coins) < 1e-3,
            `the pay kept: ${coins} coins before closing, ${pref(await state(again), 'Coin')} after`);
});
