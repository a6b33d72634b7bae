// Saves in the browser. SDL keeps the preference folder under /libsdl, in
// memory; it is mounted on IndexedDB and read back before the game starts.
//
// One writer per save: of all the tabs on this origin, one holds the save
// (a Web Lock, held for the tab's life; where the browser has no Web Locks,
// a heartbeat record in IndexedDB that the holder renews and a tab takes
// when it is missing or stale). The others play from what was saved and
// write nothing (the game is told, as the desktop's second copy is, and the
// page says so on screen). Closing the holder frees the save for the next
// tab that starts.
//
// Copies to IndexedDB: the game says when a commit changed the save file;
// the folder is copied a moment later, so the commits of a busy second make
// one copy (at most one every kGapMs while playing), and at once when the
// page is hidden or closed, so a closed tab keeps its last second of play.
// No copy is made when no commit came since the last one. Copies never
// overlap: a change during one is copied right after it.
//
// For the page and its tests: Module.swingSaveOwner (true: this tab writes
// the save), Module.swingStorage ('ok' or the reason it is unavailable),
// Module.swingSavesCopied (copies made), Module.swingSavesBytes (file bytes
// those copies wrote), Module.swingSaves.flush().
// A hidden page is flushed here; a pause of the game while hidden listens to
// the same visibilitychange event.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var kLock = 'swingmeter-save';
  var kBeatMs = 2000;     // the heartbeat holder renews its record this often
  var kStaleMs = 7000;    // a record this old was left by a tab that is gone
  var tab = Math.random().toString(36).slice(2) + Date.now().toString(36);

  FS.mkdir('/libsdl');
  addRunDependency('swingmeter-saves');
  var pending = 2;  // the lock's answer and the read of the saved folder
  function ready() {
    if (--pending === 0) removeRunDependency('swingmeter-saves');
  }

  function decided(owner, how) {
    Module['swingSaveOwner'] = owner;
    Module['swingSaveLock'] = how;
    if (Module['onSaveOwner']) Module['onSaveOwner'](owner);
    ready();
  }

  // The heartbeat record, where there are no Web Locks. Taking it is one
  // read-write transaction, so two tabs starting together cannot both win.
  function heartbeat() {
    var open;
    try {
      open = indexedDB.open('swingmeter-tabs', 1);
    } catch (e) {
      decided(true, 'none');  // no storage at all: nothing to protect
      return;
    }
    open.onupgradeneeded = function () { open.result.createObjectStore('holder'); };
    open.onerror = function () { decided(true, 'none'); };
    open.onsuccess = function () {
      var db = open.result;
      function renew(then) {
        var t = db.transaction('holder', 'readwrite');
        var store = t.objectStore('holder');
        var get = store.get('save');
        var won = false;
        get.onsuccess = function () {
          var held = get.result;
          if (!held || held.tab === tab || Date.now() - held.at > kStaleMs) {
            store.put({tab: tab, at: Date.now()}, 'save');
            won = true;
          }
        };
        t.oncomplete = function () { then(won); };
        t.onerror = function () { then(false); };
      }
      renew(function (won) {
        decided(won, 'heartbeat');
        if (!won) return;
        // A holder whose beats stopped long enough (a tab frozen in the
        // background) may find its record taken: from then on it copies
        // nothing, and the page says so.
        var beat = setInterval(function () {
          renew(function (still) {
            if (still) return;
            clearInterval(beat);
            Module['swingSaveOwner'] = false;
            if (Module['onSaveOwner']) Module['onSaveOwner'](false);
          });
        }, kBeatMs);
        // The record goes with the tab. The transaction is committed at
        // once: left to commit at the end of the task, it can die with a
        // closing tab, and the next tab would wait for the record to go stale.
        window.addEventListener('pagehide', function () {
          var t = db.transaction('holder', 'readwrite');
          t.objectStore('holder').delete('save');
          if (t.commit) t.commit();
        });
      });
    };
  }

  if (typeof navigator !== 'undefined' && navigator.locks && navigator.locks.request) {
    navigator.locks.request(kLock, {ifAvailable: true}, function (lock) {
      if (!lock) {
        decided(false, 'web-lock');
        return undefined;
      }
      decided(true, 'web-lock');
      return new Promise(function () {});  // held until the tab goes
    }).catch(function () { heartbeat(); });
  } else {
    heartbeat();
  }

  try {
    FS.mount(IDBFS, {}, '/libsdl');
  } catch (e) {
    Module['swingStorage'] = String(e);
    ready();
    return;
  }
  FS.syncfs(true, function (err) {
    Module['swingStorage'] = err ? String(err.message || err) : 'ok';
    if (err) console.warn('swingmeter: saved progress could not be read from browser storage: ' + Module['swingStorage']);
    ready();
  });
});

Module['swingSaves'] = (function () {
  var kFolder = '/libsdl';
  var kGapMs = 500;     // at most two copies a second while playing
  var kSettleMs = 150;  // the commits of one moment make one copy
  var copying = false;
  var again = false;
  var timer = null;
  var lastStart = -Infinity;
  var changes = 0;        // commits the game reported
  var copiedChanges = 0;  // of which the last copy holds
  var waiting = [];       // flush()es waiting for their copy: [changes, resolve]

  function writes() { return Module['swingSaveOwner'] !== false && Module['swingStorage'] === 'ok'; }

  function copy() {
    timer = null;
    if (!writes()) return;
    if (copying) {
      again = true;
      return;
    }
    if (changes === copiedChanges) {  // nothing new: IndexedDB is left alone
      waiting.forEach(function (w) { w[1](true); });
      waiting = [];
      return;
    }
    var upTo = changes;
    copying = true;
    lastStart = performance.now();
    copyFolder(function (err) {
      copying = false;
      if (err) {
        console.error('swingmeter: progress could not be written to browser storage: ' + err);
      } else {
        copiedChanges = upTo;
        Module['swingSavesCopied'] = (Module['swingSavesCopied'] || 0) + 1;
      }
      waiting = waiting.filter(function (w) {
        if (copiedChanges < w[0] && !err) return true;
        w[1](!err);
        return false;
      });
      if (again) {
        again = false;
        copy();
      }
    });
  }

  // The folder into IndexedDB, in the records Emscripten's IDBFS reads back
  // at the next start ({timestamp, mode, contents} under each path), in one
  // transaction. Only what the next start needs is kept: the folders and the
  // save's files, not the game's lock file, which means something only while
  // a game runs. A file is written only when its bytes differ from the last
  // copy's (kept as a copy: the file's own buffer changes in place with the
  // next commit). Records of files that are gone are deleted.
  var copied = {};  // path -> the bytes the last copy stored
  function kept(path) { return !/\.lock$/.test(path); }
  function sameBytes(a, b) {
    if (!a || a.length !== b.length) return false;
    for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }
  function copyFolder(done) {
    var here = {};
    try {
      (function walk(dir) {
        FS.readdir(dir).forEach(function (name) {
          if (name === '.' || name === '..') return;
          var path = dir + '/' + name;
          var stat = FS.stat(path);
          if (FS.isDir(stat.mode)) {
            here[path] = {'timestamp': stat.mtime, 'mode': stat.mode};
            walk(path);
          } else if (FS.isFile(stat.mode) && kept(path)) {
            here[path] = {'timestamp': stat.mtime, 'mode': stat.mode, 'contents': FS.readFile(path)};
          }
        });
      })(kFolder);
    } catch (e) {
      done(e);
      return;
    }
    IDBFS.getDB(kFolder, function (err, db) {
      if (err) return done(err);
      var t;
      try {
        t = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      } catch (e) {
        return done(e);
      }
      var finished = false;
      function end(err) {  // an error is followed by an abort: one answer
        if (finished) return;
        finished = true;
        done(err);
      }
      var store = t.objectStore(IDBFS.DB_STORE_NAME);
      var written = 0;
      store.getAllKeys().onsuccess = function (event) {
        var stored = {};
        event.target.result.forEach(function (key) { stored[key] = true; });
        Object.keys(stored).forEach(function (path) {
          if (!here[path]) store.delete(path);
        });
        Object.keys(here).forEach(function (path) {
          var entry = here[path];
          if (stored[path] && (entry['contents'] ? sameBytes(copied[path], entry['contents']) : true)) return;
          store.put(entry, path);
          if (entry['contents']) written += entry['contents'].length;
        });
        // Committed as soon as it is whole: a closing tab may not live to
        // the end of the task that would commit it.
        if (t.commit) t.commit();
      };
      t.oncomplete = function () {
        copied = {};
        Object.keys(here).forEach(function (path) {
          if (here[path]['contents']) copied[path] = here[path]['contents'];
        });
        Module['swingSavesBytes'] = (Module['swingSavesBytes'] || 0) + written;
        end(null);
      };
      t.onerror = function (event) {
        event.preventDefault();
        end(t.error || 'the transaction failed');
      };
      t.onabort = function () { end(t.error || 'the transaction was aborted'); };
    });
  }

  // A commit changed the save: copy soon, but not more often than kGapMs.
  function changed() {
    ++changes;
    if (timer !== null || !writes()) return;
    var wait = Math.max(kSettleMs, lastStart + kGapMs - performance.now());
    timer = setTimeout(copy, wait);
  }

  // Now: the page is being hidden or closed. The promise says when every
  // commit so far is in IndexedDB (true), or that the copy failed (false).
  function flush() {
    if (timer !== null) clearTimeout(timer);
    timer = null;
    var done = typeof Promise === 'function' ? new Promise(function (resolve) {
      if (!writes()) resolve(false);
      else waiting.push([changes, resolve]);
    }) : undefined;
    copy();
    return done;
  }

  if (typeof window !== 'undefined') {
    window.addEventListener('pagehide', flush);
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') flush();
    });
  }
  return {'changed': changed, 'flush': flush};
})();
