  // Keeps the work in the browser (IndexedDB), so that a reload or a closed
  // tab brings it back: the sheet, the opened source and its settings, the
  // export options, the display text, the selected code and the newest part
  // of the undo history. Written a moment after each change and when the page
  // is hidden; read at start. Files (opened sources, maps) are kept apart,
  // each once, and the record names them: a pixel edit rewrites the record,
  // never the files. A record that does not check out is set aside, never
  // used; a write that fails (storage full) is said at once, and what was
  // kept before stays; the version stamp tells when another tab wrote.
  (function () {
    var DATABASE = 'glyphsheet', WORK = 'work', FILES = 'files', KEY = 'current', SET_ASIDE = 'set-aside', VERSION = 2;
    var KEPT_STEPS = 50;   // of undo and of redo: enough to take back a session's slip
    var DELAY_MS = 300;
    var timer = null, database = null, writes = Promise.resolve();
    var fileIds = new WeakMap(), nextFileId = 1;
    var storedFiles = new Set();   // the ids in the files store
    var keptVersion = 0;           // the record's version this tab read or wrote last
    var keptAt = null;             // when the work was last kept

    function open() {
      if (database) return Promise.resolve(database);
      return new Promise(function (resolve, reject) {
        if (!window.indexedDB) { reject(new Error('no IndexedDB')); return; }
        var request = indexedDB.open(DATABASE, VERSION);
        request.onupgradeneeded = function () {
          var db = request.result;
          if (!db.objectStoreNames.contains(WORK)) db.createObjectStore(WORK);
          if (!db.objectStoreNames.contains(FILES)) db.createObjectStore(FILES);
        };
        request.onsuccess = function () { database = request.result; resolve(database); };
        request.onerror = function () { reject(request.error); };
      });
    }

    function fileId(bytes) {
      var id = fileIds.get(bytes);
      if (id === undefined) { id = nextFileId++; fileIds.set(bytes, id); }
      return id;
    }
    // A snapshot as kept: its files by id, gathered in files.
    function keptShot(shot, files) {
      function named(file) {
        if (!file) return null;
        var id = fileId(file.bytes);
        files.set(id, file.bytes);
        return { name: file.name, file: id };
      }
      return { sheet: shot.sheet, source: named(shot.source), settings: Object.assign({}, shot.settings, { map: named(shot.settings.map) }),
               readSheet: shot.readSheet, mergedInto: shot.mergedInto, summary: shot.summary };
    }
    function record(files) {
      var state = Page.state;
      function kept(shot) { return keptShot(shot, files); }
      return {
        now: kept(Page.snapshot()), savedSheet: state.savedSheet, code: state.code,
        exportSettings: Page.readExportControls(), text: Page.displayText(),
        undo: state.undo.slice(-KEPT_STEPS).map(kept), redo: state.redo.slice(-KEPT_STEPS).map(kept)
      };
    }

    function clock(date) { return date.toTimeString().slice(0, 8); }
    function failed(error) {
      var full = error && error.name === 'QuotaExceededError';
      Page.showWorkNote('storage', (full ? 'The browser\u2019s storage is full: ' : 'The browser did not keep the work (' +
                        (error && error.message || 'no storage') + '): ') + 'the changes ' +
                        (keptAt ? 'since ' + clock(keptAt) : 'made here') + ' are not kept' +
                        (keptAt ? ' (what was kept before is)' : '') + '. Save them to a file to keep them.',
                        [{ label: 'Save Chars.raw', run: function () { Page.download('raw'); } }]);
      return false;
    }

    function write() {
      timer = null;
      if (!Page.ownsWork()) return writes;
      var files = new Map(), kept = record(files);
      writes = writes.then(open).then(function (db) {
        return new Promise(function (resolve) {
          var transaction = db.transaction([WORK, FILES], 'readwrite');
          var work = transaction.objectStore(WORK), stored = transaction.objectStore(FILES);
          var conflict = false, error = null;
          work.get(KEY).onsuccess = function (event) {
            var current = event.target.result;
            if ((current && current.version || 0) !== keptVersion) {
              conflict = true;
              transaction.abort();
              return;
            }
            try {
              files.forEach(function (bytes, id) { if (!storedFiles.has(id)) stored.put(bytes, id); });
              storedFiles.forEach(function (id) { if (!files.has(id)) stored.delete(id); });
              kept.version = keptVersion + 1;
              work.put(kept, KEY);
            } catch (e) {
              error = e;
              transaction.abort();
            }
          };
          transaction.oncomplete = function () {
            keptVersion = kept.version;
            storedFiles = new Set(files.keys());
            keptAt = new Date();
            Page.clearWorkNote('storage');
            resolve(true);
          };
          transaction.onabort = function () {
            if (conflict) Page.loseWork('Another tab kept this work after this tab read it');
            else failed(error || transaction.error);
            resolve(false);
          };
        });
      }).catch(failed);
      return writes;
    }

    Page.keep = function () {
      if (timer === null && Page.ownsWork()) timer = setTimeout(write, DELAY_MS);
    };
    // Writes now what waits; resolves once it is stored (true) or refused.
    Page.keepNow = function () {
      if (timer !== null) { clearTimeout(timer); return write(); }
      return writes;
    };

    // The checks of a kept record: each throws a Problem naming what is wrong.
    function Problem(text) { this.message = text; }
    function expect(ok, what) { if (!ok) throw new Problem(what); }
    function isSheet(v) { return v instanceof Uint8Array && v.length === Page.SHEET_SIZE; }
    function sheetOrNull(v, what) { expect(v === null || v === undefined || isSheet(v), what + ' is no sheet'); return v || null; }
    function file(v, files, what) {
      if (v === null || v === undefined) return null;
      expect(typeof v === 'object' && typeof v.name === 'string', what + ' is no file');
      // Kept before files were kept apart, the bytes are in the record.
      var bytes = v.bytes instanceof Uint8Array ? v.bytes : files.get(v.file);
      expect(bytes instanceof Uint8Array, what + ' names a file that is not kept');
      fileIds.set(bytes, v.file === undefined ? fileId(bytes) : v.file);
      return { name: v.name, bytes: bytes };
    }
    function shotOf(v, files, what) {
      expect(v && typeof v === 'object', what + ' is missing');
      expect(isSheet(v.sheet), what + '.sheet is no sheet');
      var problem = Page.settingsProblem(v.settings);
      expect(!problem, what + '.' + problem);
      var settings = Object.assign(Page.defaultSettings(), v.settings);
      settings.map = file(v.settings.map, files, what + '.settings.map');
      expect(v.summary === undefined || typeof v.summary === 'string', what + '.summary is no text');
      return { sheet: v.sheet, source: file(v.source, files, what + '.source'), settings: settings,
               readSheet: sheetOrNull(v.readSheet, what + '.readSheet'), mergedInto: sheetOrNull(v.mergedInto, what + '.mergedInto'),
               summary: v.summary || '' };
    }
    function history(v, files, what) {
      if (v === undefined) return [];
      expect(Array.isArray(v), what + ' is no list');
      return v.map(function (shot, i) { return shotOf(shot, files, what + '[' + i + ']'); });
    }
    function checked(kept, files) {
      expect(kept && typeof kept === 'object', 'the record is no record');
      var work = { now: shotOf(kept.now, files, 'now') };
      work.savedSheet = sheetOrNull(kept.savedSheet, 'savedSheet');
      expect(kept.code === undefined || (Number.isInteger(kept.code) && kept.code >= 0 && kept.code < Page.CODES),
             'code is ' + JSON.stringify(kept.code));
      work.code = kept.code === undefined ? 0x41 : kept.code;
      var exports = kept.exportSettings || {};
      expect(typeof exports === 'object' && Object.keys(exports).every(function (k) { return typeof exports[k] === 'string'; }),
             'exportSettings are not all text');
      work.exportSettings = exports;
      expect(kept.text === undefined || typeof kept.text === 'string', 'text is no text');
      work.text = kept.text === undefined ? Page.DEFAULT_TEXT : kept.text;
      try {
        work.undo = history(kept.undo, files, 'undo');
        work.redo = history(kept.redo, files, 'redo');
      } catch (e) {
        if (!(e instanceof Problem)) throw e;
        work.undo = work.redo = [];
        work.historyProblem = e.message;
      }
      return work;
    }

    function readAll() {
      return open().then(function (db) {
        return new Promise(function (resolve) {
          var transaction = db.transaction([WORK, FILES]);
          var found = { record: null, files: new Map() };
          transaction.objectStore(WORK).get(KEY).onsuccess = function (event) { found.record = event.target.result; };
          var cursor = transaction.objectStore(FILES).openCursor();
          cursor.onsuccess = function () {
            if (!cursor.result) return;
            found.files.set(cursor.result.key, cursor.result.value);
            cursor.result.continue();
          };
          transaction.oncomplete = function () { resolve(found); };
          transaction.onabort = function () { resolve(null); };
        });
      }).catch(function () { return null; });
    }
    // A record that does not check out goes where it is not read again,
    // with its files, for whoever wants to look at it; the work starts afresh.
    function setAside(found, why) {
      return open().then(function (db) {
        return new Promise(function (resolve) {
          var transaction = db.transaction([WORK], 'readwrite');
          var work = transaction.objectStore(WORK);
          try {
            work.put({ record: found.record, files: found.files, why: why, at: new Date().toISOString() }, SET_ASIDE);
          } catch (e) {
            work.put({ why: why, at: new Date().toISOString() }, SET_ASIDE);
          }
          work.delete(KEY);
          transaction.oncomplete = transaction.onabort = function () { resolve(); };
        });
      }).catch(function () {});
    }

    // Brings back the kept work: true when there was some that checks out.
    Page.restoreKept = function () {
      return readAll().then(function (found) {
        if (!found || found.record === undefined || found.record === null) return false;
        storedFiles = new Set(found.files.keys());
        found.files.forEach(function (bytes, id) { if (typeof id === 'number' && id >= nextFileId) nextFileId = id + 1; });
        keptVersion = found.record && typeof found.record.version === 'number' ? found.record.version : 0;
        var state = Page.state, before = Page.snapshot(), why = '';
        try {
          var work = checked(found.record, found.files);
          Page.applySnapshot(work.now);
          state.savedSheet = work.savedSheet || work.now.sheet;
          state.code = work.code;
          state.undo = work.undo;
          state.redo = work.redo;
          Page.showExportSettings(work.exportSettings);
          Page.setDisplayText(work.text);
          Page.refresh();
          if (work.historyProblem) {
            Page.showWorkNote('kept', 'The undo history kept from the last visit did not check out (' + work.historyProblem +
                              '): the work is back without it.');
          }
          return true;
        } catch (e) {
          why = e instanceof Problem ? e.message : 'it could not be shown: ' + e.message;
        }
        Page.applySnapshot(before);
        state.undo = [];
        state.redo = [];
        Page.showWorkNote('kept', 'The work kept from the last visit did not check out (' + why +
                          '): it is set aside in the browser, and the page starts with the sample.');
        keptVersion = 0;
        return setAside(found, why).then(function () { return false; });
      });
    };

    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') Page.keepNow();
    });
    window.addEventListener('pagehide', function () { Page.keepNow(); });
  })();
