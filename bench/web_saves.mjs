// What the browser's save copies cost: copies to IndexedDB a minute on the
// home screen left alone and while autoplay plays in real time, and what
// IndexedDB holds after the play, in two figures:
//   records:  the records the page keeps for the save folder, their own bytes
//             (what the next start reads back);
//   estimate: navigator.storage.estimate()'s IndexedDB share, the browser's
//             files on disk, its database's log of recent writes included.
// The estimate is also sampled once a minute (its largest value is printed).
// Each release folder runs in a browser and server of its own, all at once,
// so a second folder (e.g. one built from an older commit) is measured side
// by side under the same load.
//
//   node bench/web_saves.mjs [RELEASE_DIR ...]   (default build/web/release; puppeteer-core from tests/web)
//   SWING_WEB_SAVES_MINUTES=60   the long form: an hour of autoplay (default 2 minutes)
//   SWING_WEB_SAVES_IDLE=60      seconds of the home screen left alone (default 60)
import {startServer, launchBrowser, openGame, sleep, storedRecords, indexedDbEstimate, webDir,
        state} from '../tests/web/support.mjs';

const folders = process.argv.length > 2 ? process.argv.slice(2) : [webDir];
const minutes = Number(process.env.SWING_WEB_SAVES_MINUTES ?? 2);
const idleSeconds = Number(process.env.SWING_WEB_SAVES_IDLE ?? 60);
const copies = (game) => game.page.evaluate(() => Module.swingSavesCopied ?? 0);
const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;

async function measure(folder) {
  const server = await startServer(folder);
  const chrome = await launchBrowser();
  try {
    // The home screen, left alone once its first commits are copied.
    const idle = await openGame(chrome.browser, server.url);
    await idle.page.evaluate(() => Module.swingSaves.flush());
    const idle0 = await copies(idle);
    await sleep(idleSeconds * 1000);
    const idleCopies = (await copies(idle)) - idle0;
    await idle.page.close();

    const game = await openGame(chrome.browser, server.url, {
      before: (page) => page.evaluateOnNewDocument(() => { window.swingmeterArguments = ['--autoplay']; }),
    });
    const play0 = await copies(game), start = Date.now();
    let largest = 0;
    for (let minute = 0; minute < minutes; ++minute) {
      await sleep(60000);
      largest = Math.max(largest, await indexedDbEstimate(game));
    }
    const playCopies = (await copies(game)) - play0, playMinutes = (Date.now() - start) / 60000;
    const bytes = await game.page.evaluate(() => Module.swingSavesBytes);
    const played = await state(game);
    const records = await storedRecords(game);
    const estimate = await indexedDbEstimate(game);
    return {
      folder, idleCopies: (60 * idleCopies) / idleSeconds, playCopies: playCopies / playMinutes, playMinutes,
      gameSeconds: played.time, bytesPerCopy: bytes === undefined ? null : bytes / (await copies(game)),
      records: records.length, paths: records.map((r) => r.path.replace(/^.*\//, '')),
      recordBytes: records.reduce((n, r) => n + (r.bytes ?? 0), 0), estimate, largest: Math.max(largest, estimate),
    };
  } finally {
    await chrome.close();
    await server.stop();
  }
}

console.log(`${idleSeconds} s idle, then ${minutes} min of autoplay in real time, ${folders.length} release(s) at once`);
for (const r of await Promise.all(folders.map(measure))) {
  console.log(`${r.folder}:\n  copies a minute: idle ${r.idleCopies.toFixed(1)}, playing ${r.playCopies.toFixed(1)}` +
              ` (${r.playMinutes.toFixed(1)} min, ${(r.gameSeconds / 60).toFixed(1)} min of game time)` +
              (r.bytesPerCopy === null ? '' : `; file bytes a copy ${r.bytesPerCopy.toFixed(0)}`) +
              `\n  records: ${r.records} (${r.paths.join(', ')}), ${kib(r.recordBytes)}` +
              `\n  estimate: ${kib(r.estimate)} at the end, ${kib(r.largest)} at most (sampled a minute apart)`);
}
