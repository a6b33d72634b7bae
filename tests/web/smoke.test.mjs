// The browser release in a real headless browser, played as a player would:
// the page starts without an error, PLAY opens the game, a tap stops the
// arrow and pays coins, the progress is still there after a reload, a level
// is won by good stops and lost by a stop in the fail zone, and the sound
// (Ogg Vorbis, decoded by SDL_mixer) plays without a complaint.
// Screenshots go to build/web-smoke/.
//
//   node --test tests/web/      (after cmake --build --preset web)
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {join} from 'node:path';
import {shots, sleep, openGame, state, pref, object, tapWorld,
        tapObject, waitFor, savesCopied, servedBrowser} from './support.mjs';

const served = servedBrowser();

const arrow = 'MeterCanvas/Arrow';
// The arrow's signed angle from straight up, in degrees.
const offCentre = (s) => Math.abs((((object(s, arrow)?.angle ?? 180) + 540) % 360) - 180);
const failPanelShows = (s) => s.objects.some((o) => o.path.startsWith('LevelFailedCanvas/'));
const winPanelShows = (s) => s.objects.some((o) => o.path.startsWith('LevelComplateCanvas/'));
const canTap = (s) => s.scene === 1 && object(s, 'UiCanvas/SafeArea/HomeBtn') && !failPanelShows(s);

// A tap on no button (the sky left of the hand) once the arrow is between
// `from` and `to` degrees off the middle. The arrow turns back 57 degrees
// out, in the fail zone (42 to 57 out), so a stop near its turn misses.
// Without a tap when `unless` holds first.
// The arrow must be swinging (it holds still a moment after a stop).
async function stopArrow(game, [from, to], unless = () => false) {
  let last = null;
  const swinging = (s) => {
    const angle = object(s, arrow)?.angle;
    const moved = last !== null && angle !== last;
    last = angle;
    return moved;
  };
  const there = (s) => offCentre(s) >= from && offCentre(s) <= to;
  const s = await waitFor(game, `the arrow ${from} to ${to} degrees out`,
                          (t) => unless(t) || canTap(t) && swinging(t) && there(t), 30000, 0);
  if (!unless(s)) await tapWorld(game, -1.9, -0.3);
}

function soundComplaints(game) {
  return game.seen.console.filter((line) => /SdlAudio|Clips:|Mix_/.test(line));
}

test('the page plays a round and keeps the progress over a reload', async () => {
  const game = await openGame(served.browser, served.url);
  const home = await state(game);
  assert.equal(home.scene, 0, 'the game opens on the home screen');
  await game.page.screenshot({path: join(shots, '1-home.png')});

  await tapObject(game, 'HomeCanvas/PlayBtn');
  await waitFor(game, 'the game scene', (s) => s.scene === 1);
  // Browsers hold sound back until the player touches the page; the tap woke it.
  assert.equal(await game.page.evaluate(() => Module.SDL2?.audioContext?.state), 'running', 'sound after a tap');
  await sleep(1500);  // the arrow swings a while
  await game.page.screenshot({path: join(shots, '2-swinging.png')});

  // The tap waits for the arrow near the middle of the gauge, where every
  // zone pays, so the round does not end as a miss by chance.
  await stopArrow(game, [0, 25]);
  await sleep(300);
  const stopped = await state(game);
  await sleep(400);
  const stillStopped = await state(game);
  assert.equal(object(stillStopped, arrow).angle, object(stopped, arrow).angle, 'the arrow stopped');

  await waitFor(game, 'coins paid', (s) => pref(s, 'Coin') > 0);
  // The pay counts up over a moment: wait for the sum to settle.
  let coins = -1;
  await waitFor(game, 'the coins to settle', (s) => {
    const settled = pref(s, 'Coin') === coins;
    coins = pref(s, 'Coin');
    return settled;
  }, 20000, 500);
  await game.page.screenshot({path: join(shots, '3-paid.png')});
  await savesCopied(game);

  await game.page.reload({waitUntil: 'load'});
  await game.page.waitForFunction(() => window.swingmeterFrames > 5, {timeout: 60000});
  const reloaded = await state(game);
  assert.ok(Math.abs(pref(reloaded, 'Coin') - coins) < 1e-3,
            `coins kept over a reload: ${coins} before, ${pref(reloaded, 'Coin')} after`);

  // The save folder as the browser keeps it: the save file alone, no
  // write-ahead log growing beside it.
  const saveFiles = await game.page.evaluate(() => {
    const dir = '/libsdl/swingmeter/swingmeter';
    return FS.readdir(dir).filter((n) => n !== '.' && n !== '..')
        .map((n) => ({name: n, bytes: FS.stat(dir + '/' + n).size}));
  });
  assert.ok(saveFiles.some((f) => f.name.endsWith('.sqlite3')), JSON.stringify(saveFiles));
  assert.ok(!saveFiles.some((f) => /-(wal|shm|journal)$/.test(f.name)), JSON.stringify(saveFiles));

  assert.equal(await game.page.title(), 'Swingmeter', 'the page keeps its title as the game runs');
  assert.deepEqual(game.seen.errors, [], 'no page errors');
  assert.deepEqual(soundComplaints(game), [], 'the clips play');
  await game.page.close();
});

test('good stops win the level and a stop in the fail zone loses one', async () => {
  const game = await openGame(served.browser, served.url);
  await tapObject(game, 'HomeCanvas/PlayBtn');
  await waitFor(game, 'the game scene', (s) => s.scene === 1);
  const level = pref(await state(game), 'Level') ?? 1;

  // Stops near the middle fill the bar; a full bar wins the level.
  for (let stop = 0; ; ++stop) {
    const s = await state(game);
    if (winPanelShows(s)) break;
    assert.ok(stop < 40, `the level was not won; the bar at ${pref(s, 'FillLevelUi')}`);
    await stopArrow(game, [0, 6], winPanelShows);
  }
  const won = await waitFor(game, 'the level credited', (s) => pref(s, 'Level') === level + 1);
  await game.page.screenshot({path: join(shots, '4-won.png')});
  assert.ok(winPanelShows(won), 'the win panel shows');

  // The won level is kept; on a fresh level screen a stop far out on the
  // gauge is a miss.
  await savesCopied(game);
  await game.page.reload({waitUntil: 'load'});
  await game.page.waitForFunction(() => window.swingmeterFrames > 5, {timeout: 60000});
  assert.equal(pref(await state(game), 'Level'), level + 1, 'the won level kept over a reload');
  await tapObject(game, 'HomeCanvas/PlayBtn');
  await waitFor(game, 'the game scene', (s) => s.scene === 1 && canTap(s));
  await stopArrow(game, [50, 58]);
  const lost = await waitFor(game, 'the lose panel', failPanelShows);
  await game.page.screenshot({path: join(shots, '5-lost.png')});
  assert.equal(pref(lost, 'Level'), level + 1, 'a loss keeps the level');

  assert.deepEqual(game.seen.errors, [], 'no page errors');
  assert.deepEqual(soundComplaints(game), [], 'the clips play');
  await game.page.close();
});
