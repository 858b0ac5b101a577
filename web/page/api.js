  // The operations the controls and scripts share, and window.glyphsheet,
  // the scripting interface over them (await window.glyphsheet.ready).
  (function () {
    var resolveReady;
    var ready = new Promise(function (resolve) { resolveReady = resolve; });
    Page.ready = function () { resolveReady(); };

    // Opens a file. Without options it is read with the controls' settings
    // (font options for fonts only); with them, with exactly those, as
    // glyphsheet import takes them, and the controls show them after.
    Page.open = function (name, data, options) {
      var given = Page.toBytes(data), bytes = Page.internFile(given);
      var source = { name: String(name), bytes: bytes === given ? given.slice() : bytes };
      var settings = options ? Page.settingsOfOptions(options) : Page.state.settings;
      var result = Page.read(source, settings, !options);
      if (result.ok) Page.markSaved();
      return result;
    };
    // The bytes of a save: the controls' export options for that format, or
    // exactly those given, as glyphsheet export takes them.
    Page.save = function (format, options) {
      return Page.core.save(String(format), Page.exportLines(String(format), options));
    };
    Page.select = function (code) {
      Page.state.code = code;
      Page.refresh();
    };
    Page.copyGlyph = function () { Page.state.copied = Page.glyphBits(Page.state.code); Page.refreshGrid(); };
    Page.pasteGlyph = function () {
      if (Page.state.copied) Page.editGlyph(function () { return Page.state.copied.slice(); });
    };
    Page.startNew = function (ask) {
      if (Page.unsaved() && !ask('Start a new blank sheet? The changes not saved to a file are lost.')) return false;
      return Page.startAfresh();
    };
    // A script's yes to every question the page would ask.
    function yes() { return true; }

    function checkCode(code, x, y) {
      if (!(code >= 0 && code < Page.CODES && x >= 0 && x < Page.GLYPH_WIDTH && y >= 0 && y < Page.GLYPH_HEIGHT) ||
          [code, x, y].some(function (n) { return n !== Math.floor(n); })) {
        throw new RangeError('setPixel: code 0-255, x 0-5, y 0-7');
      }
    }
    // As the controls would be set: what they cannot show is refused.
    function setSettings(patch) {
      Page.showImportSettings(Object.assign({}, Page.state.settings, patch));
      var settings;
      try { settings = Page.readImportControls(); } finally {
        if (!settings) Page.showImportSettings(Page.state.settings);
      }
      return Page.changeSettings(settings, yes);
    }

    window.glyphsheet = {
      ready: ready,
      load: function (name, bytes, options) {
        var result = Page.open(name, bytes, options);
        return { ok: result.ok, message: result.message };
      },
      sheet: function () { return Page.core.sheet(); },
      setPixel: function (code, x, y, on) {
        checkCode(code, x, y);
        return Page.change(function () { Page.writePixel(code, x, y, on); });
      },
      getPixel: function (code, x, y) { checkCode(code, x, y); return Page.pixelOn(code, x, y); },
      save: function (format, options) { return Page.save(format, options); },
      previewText: function (text) { return Page.core.preview(String(text), Page.state.settings.codepage); },
      select: Page.select,
      selected: function () { return Page.state.code; },
      setCodePage: function (name) { return setSettings({ codepage: String(name) }) && Page.state.settings.codepage === name; },
      setShift: function (x, y) { return setSettings({ shift: Number(x) + ',' + Number(y) }); },
      settings: function () { return Object.assign({}, Page.state.settings); },
      undo: Page.undo,
      redo: Page.redo,
      newSheet: function () { return Page.startNew(yes); },
      // Resolves once the work is kept in the browser.
      keep: function () { return Page.keepNow(); },
      // The bytes of files and sheets the work and its history hold, and their cap.
      historyBytes: function () { return { held: Page.historyBytes(), cap: Page.HISTORY_BYTES }; },
      displaySize: function () { return Page.core.displaySize(); }
    };
  })();
