  // Keeps the work in the browser (IndexedDB), so that a reload or a closed
  // tab brings it back: the sheet, the opened source and its settings, the
  // export options, the display text, the selected code and the newest part
  // of the undo history. Written a moment after each change and when the page
  // is hidden; read once at start.
  (function () {
    var DATABASE = 'glyphsheet', STORE = 'work', KEY = 'current', VERSION = 1;
    var KEPT_STEPS = 50;   // of undo and of redo: enough to take back a session's slip
    var DELAY_MS = 300;
    var timer = null, database = null, writes = Promise.resolve();

    function open() {
      if (database) return Promise.resolve(database);
      return new Promise(function (resolve, reject) {
        if (!window.indexedDB) { reject(new Error('no IndexedDB')); return; }
        var request = indexedDB.open(DATABASE, VERSION);
        request.onupgradeneeded = function () { request.result.createObjectStore(STORE); };
        request.onsuccess = function () { database = request.result; resolve(database); };
        request.onerror = function () { reject(request.error); };
      });
    }
    function record() {
      var state = Page.state;
      return {
        now: Page.snapshot(), savedSheet: state.savedSheet, code: state.code,
        exportSettings: Page.readExportControls(), text: Page.displayText(),
        undo: state.undo.slice(-KEPT_STEPS), redo: state.redo.slice(-KEPT_STEPS)
      };
    }
    function write() {
      timer = null;
      var kept = record();
      writes = writes.then(open).then(function (db) {
        return new Promise(function (resolve) {
          var transaction = db.transaction(STORE, 'readwrite');
          transaction.objectStore(STORE).put(kept, KEY);
          transaction.oncomplete = function () { resolve(true); };
          transaction.onerror = transaction.onabort = function () { resolve(false); };
        });
      }).catch(function () { return false; });
      return writes;
    }

    Page.keep = function () {
      if (timer === null) timer = setTimeout(write, DELAY_MS);
    };
    // Writes now what waits; resolves once it is stored.
    Page.keepNow = function () {
      if (timer !== null) { clearTimeout(timer); return write(); }
      return writes;
    };
    // The kept work, or null when there is none (or no storage to read).
    Page.restoreKept = function () {
      return open().then(function (db) {
        return new Promise(function (resolve) {
          var request = db.transaction(STORE).objectStore(STORE).get(KEY);
          request.onsuccess = function () { resolve(request.result || null); };
          request.onerror = function () { resolve(null); };
        });
      }).catch(function () { return null; }).then(function (kept) {
        if (!kept || !kept.now || !kept.now.sheet || kept.now.sheet.length !== Page.SHEET_SIZE) return false;
        var state = Page.state;
        Page.applySnapshot(kept.now);
        state.savedSheet = kept.savedSheet;
        state.code = kept.code;
        state.undo = kept.undo || [];
        state.redo = kept.redo || [];
        Page.showExportSettings(kept.exportSettings || {});
        Page.setDisplayText(kept.text);
        return true;
      });
    };

    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') Page.keepNow();
    });
    window.addEventListener('pagehide', function () { Page.keepNow(); });
  })();
