  // The controls around the chart: open, new, import settings, the glyph
  // tools, save, the text of a font source to copy, and the shortcuts. Each
  // calls the same function the scripting interface does.
  (function () {
    var $ = Page.$;
    var SAVE_NAMES = { raw: 'Chars.raw', inc: 'Chars.inc', h: 'Chars.h', c: 'Chars.c', s: 'Chars.s', png: 'Chars.png' };
    var SAVE_TYPES = { raw: 'application/octet-stream', inc: 'text/plain', h: 'text/x-c', c: 'text/x-c', s: 'text/plain', png: 'image/png' };

    Page.showMessage = function (text) { $('error').textContent = text; };
    Page.ask = function (question) { return window.confirm(question); };

    Page.download = function (format) {
      var bytes;
      try { bytes = Page.save(format); } catch (e) { Page.showMessage('Save: ' + e.message); return false; }
      var link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([bytes], { type: SAVE_TYPES[format] }));
      link.download = SAVE_NAMES[format];
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 0);
      Page.markSaved();
      return true;
    };

    // The font source as text, to read and copy into one's own sources.
    // A pre, not a text box, so that the include file's CR LF line ends
    // stay as they are.
    var sourceText = '';
    Page.refreshSourceText = function () {
      if (!$('as-text').open) return;
      try {
        sourceText = new TextDecoder().decode(Page.save($('text-format').value));
        $('source-error').textContent = '';
      } catch (e) {
        sourceText = '';
        $('source-error').textContent = e.message;
      }
      $('source-text').textContent = sourceText;
    };
    function copySourceText() {
      Page.refreshSourceText();
      var text = sourceText, said = $('source-error');
      function done() { said.textContent = 'Copied ' + text.split('\n').length + ' lines.'; }
      function fallback() {
        var range = document.createRange();
        range.selectNodeContents($('source-text'));
        getSelection().removeAllRanges();
        getSelection().addRange(range);
        if (document.execCommand('copy')) done();
        else said.textContent = 'The browser refused the clipboard: select the text and copy it.';
      }
      if (!text) return;
      if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(text).then(done, fallback);
      else fallback();
    }

    function readFile(file, use) {
      var reader = new FileReader();
      reader.onload = function () { use(new Uint8Array(reader.result)); };
      reader.onerror = function () { Page.showMessage(file.name + ': ' + reader.error); };
      reader.readAsArrayBuffer(file);
    }
    function settingsFromControls() {
      try { return Page.readImportControls(); } catch (e) {
        Page.showMessage(e.message);
        Page.showImportSettings(Page.state.settings);
        return null;
      }
    }
    function settingChanged() {
      var settings = settingsFromControls();
      if (settings) Page.changeSettings(settings, Page.ask);
    }
    // Glyph shortcuts act only where glyphs have the focus: never on
    // selected text, in a text box or on a shift box.
    function glyphsFocused() {
      var active = document.activeElement;
      return active === $('grid') || $('chart').contains(active);
    }

    Page.wireControls = function () {
      var glyphTools = {
        'shift-left': function (b) { return Page.shifted(b, -1, 0); },
        'shift-right': function (b) { return Page.shifted(b, 1, 0); },
        'shift-up': function (b) { return Page.shifted(b, 0, -1); },
        'shift-down': function (b) { return Page.shifted(b, 0, 1); },
        invert: function (b) { return b.map(function (on) { return !on; }); },
        clear: function (b) { return b.map(function () { return false; }); }
      };
      Object.keys(glyphTools).forEach(function (id) { $(id).onclick = function () { Page.editGlyph(glyphTools[id]); }; });
      $('copy').onclick = Page.copyGlyph;
      $('paste').onclick = Page.pasteGlyph;
      $('undo').onclick = Page.undo;
      $('redo').onclick = Page.redo;
      $('new').onclick = function () { Page.startNew(Page.ask); };
      document.addEventListener('keydown', function (event) {
        if (!(event.ctrlKey || event.metaKey) || !glyphsFocused()) return;
        var key = event.key.toLowerCase();
        if (key === 'z' && !event.shiftKey) Page.undo();
        else if (key === 'y' || (key === 'z' && event.shiftKey)) Page.redo();
        else if (key === 'c') Page.copyGlyph();
        else if (key === 'v') Page.pasteGlyph();
        else return;
        event.preventDefault();
      });
      $('open').addEventListener('change', function () {
        var file = $('open').files[0];
        // Emptied, so that opening the same file again reads it again.
        $('open').value = '';
        if (file) readFile(file, function (bytes) { Page.open(file.name, bytes); });
      });
      $('map').addEventListener('change', function () {
        var file = $('map').files[0];
        $('map').value = '';
        if (!file) return;
        readFile(file, function (bytes) {
          var settings = settingsFromControls();
          if (settings) Page.changeSettings(Object.assign(settings, { map: { name: file.name, bytes: bytes } }), Page.ask);
        });
      });
      $('unmap').onclick = function () {
        var settings = settingsFromControls();
        if (settings) Page.changeSettings(Object.assign(settings, { map: null }), Page.ask);
      };
      ['codepage', 'shiftx', 'shifty', 'join', 'size', 'fit', 'threshold', 'import-codes', 'base'].forEach(function (id) { $(id).addEventListener('change', settingChanged); });
      Page.EXPORT_OPTIONS.forEach(function (r) {
        var control = $({ name: 'table-name', codes: 'export-codes' }[r.name] || r.name);
        control.addEventListener('change', function () { Page.refreshSourceText(); Page.keep(); });
      });
      document.querySelectorAll('[data-save]').forEach(function (button) {
        button.onclick = function () { Page.download(button.dataset.save); };
      });
      $('as-text').addEventListener('toggle', Page.refreshSourceText);
      $('text-format').addEventListener('change', Page.refreshSourceText);
      $('copy-text').onclick = copySourceText;
      document.addEventListener('dragover', function (event) { event.preventDefault(); document.body.classList.add('dragging'); });
      document.addEventListener('dragleave', function () { document.body.classList.remove('dragging'); });
      document.addEventListener('drop', function (event) {
        event.preventDefault();
        document.body.classList.remove('dragging');
        var file = event.dataTransfer && event.dataTransfer.files[0];
        if (file) readFile(file, function (bytes) { Page.open(file.name, bytes); });
      });
      window.addEventListener('beforeunload', function (event) {
        Page.keepNow();
        if (!Page.unsaved()) return;
        event.preventDefault();
        event.returnValue = '';
      });
    };

    Page.refresh = function () {
      Page.refreshChart();
      Page.refreshGrid();
      Page.refreshDisplay();
      Page.refreshSourceText();
      $('summary').textContent = Page.state.summary;
    };
  })();
