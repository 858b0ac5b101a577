  // The work being edited: the sheet (in the core's memory), the opened
  // source and its import settings, and the undo history of all of them.
  // Every change goes through change(), which keeps the sheet as it was;
  // undo and redo bring back sheet, source and settings together, so the
  // controls always match the sheet.
  (function () {
    var HISTORY_LIMIT = 200;
    // The files and sheets the history holds, each counted once: past this
    // the oldest steps go, so that neither memory nor the kept work grows
    // with every file opened.
    Page.HISTORY_BYTES = 32 * 1024 * 1024;

    Page.state = {
      code: 0x41, cursorX: 0, cursorY: 0, copied: null,
      source: null,          // {name, bytes}: the file the sheet was read from
      settings: Page.defaultSettings(),
      readSheet: null,       // the sheet as the source gave it: edits are what differs
      mergedInto: null,      // with Merge, the sheet the source was read into
      savedSheet: null,      // the sheet as last opened from or saved to a file
      summary: '',
      undo: [], redo: []
    };
    var state = Page.state;

    function snapshot() {
      return { sheet: Page.core.sheet(), source: state.source, settings: Object.assign({}, state.settings),
               readSheet: state.readSheet, mergedInto: state.mergedInto, summary: state.summary };
    }
    function apply(shot) {
      Page.core.setSheet(shot.sheet);
      state.source = shot.source;
      state.settings = Object.assign({}, shot.settings);
      state.readSheet = shot.readSheet;
      state.mergedInto = shot.mergedInto;
      state.summary = shot.summary;
      Page.showImportSettings(state.settings);
    }
    Page.snapshot = snapshot;
    Page.applySnapshot = apply;

    // Each file and sheet of the work and its history once (the same object
    // is the same file: a file opened again is found by its bytes, internFile).
    function heldArrays() {
      var held = new Set();
      function add(shot) {
        [shot.sheet, shot.readSheet, shot.mergedInto, shot.source && shot.source.bytes,
         shot.settings.map && shot.settings.map.bytes].forEach(function (a) { if (a) held.add(a); });
      }
      add({ sheet: null, readSheet: state.readSheet, mergedInto: state.mergedInto, source: state.source, settings: state.settings });
      state.undo.forEach(add);
      state.redo.forEach(add);
      return held;
    }
    Page.historyBytes = function () {
      var bytes = 0;
      heldArrays().forEach(function (a) { bytes += a.length; });
      return bytes;
    };
    // bytes as a file the work already holds, when it holds one with the
    // same bytes: kept and stored once however often it is opened.
    Page.internFile = function (bytes) {
      var found = null;
      heldArrays().forEach(function (a) { if (!found && a.length === bytes.length && Page.sameBytes(a, bytes)) found = a; });
      return found || bytes;
    };
    function dropOldSteps() {
      var dropped = 0;
      while (state.undo.length > HISTORY_LIMIT) { state.undo.shift(); ++dropped; }
      while (state.undo.length && Page.historyBytes() > Page.HISTORY_BYTES) { state.undo.shift(); ++dropped; }
      if (dropped) {
        Page.showWorkNote('history', 'Undo holds at most ' + Page.HISTORY_BYTES / (1024 * 1024) + ' MB of files and sheets: ' +
                          (dropped === 1 ? 'the oldest step was' : 'the ' + dropped + ' oldest steps were') + ' dropped.');
      }
    }

    // Runs edit (which changes the sheet or the state) as one undoable step;
    // false, and nothing done, while another tab has the work.
    Page.change = function (edit) {
      if (!Page.mayEdit()) return false;
      state.undo.push(snapshot());
      state.redo = [];
      edit();
      dropOldSteps();
      Page.changed();
      return true;
    };
    function step(from, to) {
      if (!from.length || !Page.mayEdit()) return false;
      to.push(snapshot());
      apply(from.pop());
      Page.showMessage('');
      Page.changed();
      return true;
    }
    Page.undo = function () { return step(state.undo, state.redo); };
    Page.redo = function () { return step(state.redo, state.undo); };

    // Whether the sheet holds edits the source does not give, and edits no
    // file holds yet.
    Page.editedSinceRead = function () { return !!state.source && !Page.sameBytes(Page.core.sheetView(), state.readSheet); };
    Page.unsaved = function () { return !Page.sameBytes(Page.core.sheetView(), state.savedSheet); };
    // Whether opening another file would replace edits no file holds.
    Page.handEdited = function () { return Page.unsaved() && (!state.source || Page.editedSinceRead()); };
    // What the file on the sheet is to the font options: 0 no font, 1 a bitmap font, 2 an outline font.
    var kinds = new WeakMap();
    Page.sourceKind = function () {
      var source = state.source;
      if (!source) return 0;
      if (!kinds.has(source.bytes)) kinds.set(source.bytes, Page.core.sourceKind(source.bytes));
      return kinds.get(source.bytes);
    };
    Page.markSaved = function () { state.savedSheet = Page.core.sheet(); Page.refreshFileName(); Page.keep(); };

    // After every change: redraw, and keep the work in the browser.
    Page.changed = function () {
      Page.refresh();
      Page.keep();
    };

    function index(code, x, y) {
      return ((code >> 4) * Page.GLYPH_HEIGHT + y) * Page.SHEET_WIDTH + (code & 15) * Page.GLYPH_WIDTH + x;
    }
    Page.pixelOn = function (code, x, y) { return Page.core.sheetView()[index(code, x, y)] < Page.INK_BELOW; };
    Page.writePixel = function (code, x, y, on) { Page.core.sheetView()[index(code, x, y)] = on ? Page.INK : Page.PAPER; };
    Page.glyphBits = function (code) {
      var bits = [];
      for (var y = 0; y < Page.GLYPH_HEIGHT; ++y) for (var x = 0; x < Page.GLYPH_WIDTH; ++x) bits.push(Page.pixelOn(code, x, y));
      return bits;
    };
    Page.editGlyph = function (change) {
      Page.change(function () {
        var bits = change(Page.glyphBits(state.code));
        for (var y = 0; y < Page.GLYPH_HEIGHT; ++y) {
          for (var x = 0; x < Page.GLYPH_WIDTH; ++x) Page.writePixel(state.code, x, y, bits[y * Page.GLYPH_WIDTH + x]);
        }
      });
    };
    // Pixels shifted out are lost; the row or column shifted in is blank.
    Page.shifted = function (bits, dx, dy) {
      var out = [], w = Page.GLYPH_WIDTH, h = Page.GLYPH_HEIGHT;
      for (var y = 0; y < h; ++y) {
        for (var x = 0; x < w; ++x) {
          var sx = x - dx, sy = y - dy;
          out.push(sx >= 0 && sx < w && sy >= 0 && sy < h ? bits[sy * w + sx] : false);
        }
      }
      return out;
    };

    // Reads source with settings. A refusal changes nothing: not the sheet,
    // not the source, not the settings; it is only said. With Merge the
    // source is read into base (a source read again: the sheet it was first
    // merged into), or else into the sheet on screen.
    Page.read = function (source, settings, fontsOnly, base) {
      if (!Page.mayEdit()) return { ok: false, message: Page.readOnlyReason() };
      var before = Page.core.sheet();
      var into = settings.base ? base || before : null;
      if (into) Page.core.setSheet(into);
      var result = Page.core.load(source.name, source.bytes, Page.importLines(settings),
                                  settings.map ? settings.map.bytes : null, fontsOnly);
      if (!result.ok) {
        Page.core.setSheet(before);
        result.message = Page.inPageWords(result.message);
        Page.showMessage(result.message);
        return result;
      }
      var read = Page.core.sheet();
      Page.core.setSheet(before);
      Page.change(function () {
        Page.core.setSheet(read);
        state.source = source;
        state.settings = Object.assign({}, settings);
        state.readSheet = read;
        state.mergedInto = into;
        state.summary = Page.inPageWords(result.message).trim() || source.name + ': read';
        Page.showImportSettings(state.settings);
        Page.showMessage('');
      });
      result.message = state.summary;
      return result;
    };

    // A map is the same when it is the same file read; the rest by value.
    function sameSetting(r, a, b) { return r.file ? a === b : JSON.stringify(a) === JSON.stringify(b); }
    // Whether new settings change what the opened source gives.
    Page.rereads = function (settings) {
      var kind = Page.sourceKind();
      return Page.IMPORT_OPTIONS.some(function (r) {
        // Merging is how the next file is read, not what this one gives.
        if (r.applies === 'open') return false;
        var applies = r.applies === 'all' || (r.applies === 'outline' ? kind === 2 : kind > 0);
        return applies && !sameSetting(r, settings[r.name], state.settings[r.name]);
      });
    };
    function sameSettings(settings) {
      return Page.IMPORT_OPTIONS.every(function (r) { return sameSetting(r, settings[r.name], state.settings[r.name]); });
    }

    // New settings from the controls or a script: the font is read again
    // with them, after asking when that would replace edits. Refused or
    // failed, sheet, settings and controls stay as they were.
    Page.changeSettings = function (settings, ask) {
      if (sameSettings(settings)) { Page.showImportSettings(state.settings); return true; }
      if (!Page.rereads(settings)) {
        Page.change(function () { state.settings = Object.assign({}, settings); });
        return true;
      }
      if (Page.editedSinceRead() &&
          !ask('Reading ' + state.source.name + ' again with these settings replaces the edits made since it ' +
               'was read (Undo brings them back). Read it again?')) {
        Page.showImportSettings(state.settings);
        return false;
      }
      var ok = Page.read(state.source, settings, true, state.mergedInto).ok;
      if (!ok) Page.showImportSettings(state.settings);
      return ok;
    };

    // Starts afresh: a blank sheet, no source, the default settings and
    // text, no history.
    Page.startAfresh = function () {
      if (!Page.mayEdit()) return false;
      var blank = new Uint8Array(Page.SHEET_SIZE).fill(Page.PAPER);
      Page.core.setSheet(blank);
      Object.assign(state, { source: null, settings: Page.defaultSettings(), readSheet: null, mergedInto: null, savedSheet: blank,
                             summary: 'New: a blank sheet.', undo: [], redo: [], code: 0x41, cursorX: 0, cursorY: 0 });
      Page.showImportSettings(state.settings);
      Page.showExportSettings({});
      Page.setDisplayText(Page.DEFAULT_TEXT);
      Page.showMessage('');
      Page.changed();
      return true;
    };
  })();
