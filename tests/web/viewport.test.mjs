// Any window the page may get: the canvas's pixels keep the shape of its box
// (no stretched picture), the portrait frame letterboxes into it, and a
// finger on PLAY where it is drawn presses it. Screenshots of each in
// build/web-smoke/.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {join} from 'node:path';
import {shots, sleep, openGame, state, waitFor, tapObject, servedBrowser} from './support.mjs';

const served = servedBrowser();

const viewports = [
  {name: 'phone-portrait', width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true},
  {name: 'phone-landscape', width: 844, height: 390, deviceScaleFactor: 3, hasTouch: true, isMobile: true},
  {name: 'small-320x480', width: 320, height: 480, deviceScaleFactor: 2, hasTouch: true, isMobile: true},
  {name: 'landscape-1280x560', width: 1280, height: 560, deviceScaleFactor: 1, hasTouch: true},
];

for (const viewport of viewports) {
  test(`the frame letterboxes undistorted and PLAY works where drawn: ${viewport.name}`, async () => {
    const game = await openGame(served.browser, served.url, {viewport});
    await sleep(300);
    const canvas = await game.page.$eval('#canvas', (c) => {
      const r = c.getBoundingClientRect();
      return {width: c.width, height: c.height, cssWidth: r.width, cssHeight: r.height, ratio: devicePixelRatio};
    });
    assert.equal(canvas.cssWidth, viewport.width, 'the canvas fills the page across');
    assert.equal(canvas.cssHeight, viewport.height, 'the canvas fills the page down');
    // Its pixels have its box's shape: one device pixel per CSS pixel times the ratio.
    const sx = canvas.width / canvas.cssWidth, sy = canvas.height / canvas.cssHeight;
    assert.ok(Math.abs(sx - sy) / sx < 0.01, `stretched: ${JSON.stringify(canvas)}`);
    await game.page.screenshot({path: join(shots, `viewport-${viewport.name}.png`)});

    await tapObject(game, 'HomeCanvas/PlayBtn', {touch: true});
    await waitFor(game, 'the game scene after a touch on PLAY', (s) => s.scene === 1);
    assert.deepEqual(game.seen.errors, [], 'no page errors');
  });
}

test('a window resized while playing keeps the frame undistorted', async () => {
  const game = await openGame(served.browser, served.url);
  for (const size of [{width: 1280, height: 560}, {width: 360, height: 640}]) {
    await game.page.setViewport({...size, deviceScaleFactor: 1});
    await sleep(500);
    await state(game);  // a frame drawn at the new size
    const canvas = await game.page.$eval('#canvas', (c) => ({width: c.width, height: c.height}));
    assert.deepEqual(canvas, size, 'the canvas follows the window');
  }
});
