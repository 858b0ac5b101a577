  // The controls around the chart: open, new, import settings, the glyph
  // tools, save, the text of a font source to copy, and the shortcuts. Each
  // calls the same function the scripting interface does.
  (function () {
    var $ = Page.$;
    var SAVE_NAMES = { raw: 'Chars.raw', inc: 'Chars.inc', h: 'Chars.h', c: 'Chars.c', s: 'Chars.s', png: 'Chars.png' };
    var SAVE_TYPES = { raw: 'application/octet-stream', inc: 'text/plain', h: 'text/x-c', c: 'text/x-c', s: 'text/plain', png: 'image/png',
                       arduino: 'application/zip' };
    var PHONE = '(max-width: 560px)';
    var VISITED = 'glyphsheet-visited';

    function onPhone() { return window.matchMedia(PHONE).matches; }
    // Said next to the action, and brought on screen: a folded panel opens.
    function sayAt(id, text, refused) {
      var said = $(id);
      said.textContent = text;
      said.classList.toggle('refused', !!refused);
      if (!text) return;
      var panel = said.closest('details');
      if (panel) panel.open = true;
      said.scrollIntoView({ block: 'nearest' });
    }
    // An open or a setting refused (or '' once one succeeds), in the Open panel.
    Page.showMessage = function (text) { sayAt('error', text, true); };
    Page.showSaved = function (text, refused) { sayAt('save-said', text, refused); };
    Page.ask = function (question) { return window.confirm(question); };

    // What the page says about the work itself (where it is kept, which tab
    // has it), above everything: one note at a time, the newest, each with
    // its actions and a way to put it away. kind names what it is about, so
    // that its end clears it and nothing else.
    var noteKind = '';
    Page.showWorkNote = function (kind, text, actions, flash) {
      var note = $('work-note');
      noteKind = kind;
      note.dataset.kind = kind;
      note.textContent = '';
      var said = document.createElement('span');
      said.textContent = text;
      note.appendChild(said);
      (actions || []).concat([{ label: 'OK', run: function () { Page.clearWorkNote(kind); } }]).forEach(function (action) {
        var button = document.createElement('button');
        button.textContent = action.label;
        button.onclick = action.run;
        note.appendChild(button);
      });
      note.hidden = false;
      if (flash) {
        note.classList.remove('flash');
        void note.offsetWidth;
        note.classList.add('flash');
      }
    };
    Page.clearWorkNote = function (kind) {
      if (noteKind !== kind) return;
      noteKind = '';
      $('work-note').hidden = true;
      $('work-note').textContent = '';
    };

    Page.download = function (format) {
      var bytes;
      try { bytes = Page.save(format); } catch (e) { Page.showSaved('Not saved: ' + e.message, true); return false; }
      var name = format === 'arduino' ? ($('table-name').value.trim() || 'font6x8') + '.zip' : SAVE_NAMES[format];
      var link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([bytes], { type: SAVE_TYPES[format] }));
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 0);
      Page.markSaved();
      Page.showSaved(name + ' saved, ' + bytes.length.toLocaleString('en-US') + ' bytes');
      Page.refreshFileName();
      return true;
    };

    // Save codes set to the codes the display text gives, read as the
    // display reads it; refused next to Save when it gives none.
    Page.codesFromText = function () {
      var codes;
      try { codes = Page.core.textCodes(Page.displayText(), Page.state.settings.codepage); } catch (e) {
        Page.showSaved('No codes from the display text: ' + e.message.replace(/^“Display text”: /, ''), true);
        return false;
      }
      if (!codes) {
        Page.showSaved('No codes from the display text: it has none from 0x20 up (control codes are left out)', true);
        return false;
      }
      $('export-codes').value = codes;
      Page.showSaved('');
      Page.refreshSourceText();
      Page.keep();
      return true;
    };

    // The export options the chosen format takes; the rest are hidden.
    function showSaveOptions() {
      var format = $('save-format').value;
      document.querySelectorAll('[data-formats]').forEach(function (row) {
        row.hidden = row.dataset.formats.split(' ').indexOf(format) < 0;
      });
    }
    // The import options the file on the sheet takes (Size and Threshold for
    // outline fonts, the font options for fonts); Codes and Merge always.
    Page.showOpenOptions = function () {
      var kind = Page.sourceKind();
      document.querySelectorAll('[data-applies]').forEach(function (row) {
        row.hidden = row.dataset.applies === 'outline' ? kind !== 2 : kind === 0;
      });
    };
    // The file the sheet shows, and whether it was changed since it was opened or saved.
    Page.refreshFileName = function () {
      var source = Page.state.source, shown = $('file-name');
      shown.textContent = source ? source.name : 'New sheet';
      if (Page.unsaved()) {
        var edited = document.createElement('span');
        edited.className = 'edited';
        edited.textContent = ' (edited)';
        shown.appendChild(edited);
      }
    };
    // Opens a file the user chose or dropped: asks first when that replaces
    // edits no file holds (Undo brings them back, as after a setting).
    function openChosen(name, bytes) {
      if (Page.handEdited() && !Page.ask('Opening ' + name + ' replaces the edits on the sheet not saved to a file ' +
                                         '(Undo brings them back). Open it?')) return;
      Page.open(name, bytes);
    }
    // On a phone the grid is below the chart: a chosen code brings it into view.
    Page.chartPicked = function (code) {
      Page.select(code);
      if (onPhone()) $('glyph').scrollIntoView({ block: 'start' });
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
        if (file) readFile(file, function (bytes) { openChosen(file.name, bytes); });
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
      $('save').onclick = function () { Page.download($('save-format').value); };
      $('codes-from-text').onclick = Page.codesFromText;
      $('save-format').addEventListener('change', function () { showSaveOptions(); Page.keep(); });
      showSaveOptions();
      $('to-chart').onclick = function () {
        var cell = document.querySelector('#chart .cell[data-code="' + Page.state.code + '"]');
        cell.scrollIntoView({ block: 'center' });
        cell.focus({ preventScroll: true });
      };
      // On a phone the panels fold away after the first visit, so that the
      // first screen shows the sheet.
      if (onPhone() && window.localStorage) {
        if (localStorage.getItem(VISITED)) { $('open-panel').open = false; $('save-panel').open = false; }
        localStorage.setItem(VISITED, '1');
      }
      $('as-text').addEventListener('toggle', Page.refreshSourceText);
      $('text-format').addEventListener('change', Page.refreshSourceText);
      $('copy-text').onclick = copySourceText;
      document.addEventListener('dragover', function (event) { event.preventDefault(); document.body.classList.add('dragging'); });
      document.addEventListener('dragleave', function () { document.body.classList.remove('dragging'); });
      document.addEventListener('drop', function (event) {
        event.preventDefault();
        document.body.classList.remove('dragging');
        var file = event.dataTransfer && event.dataTransfer.files[0];
        if (file) readFile(file, function (bytes) { openChosen(file.name, bytes); });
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
      Page.showSummary(Page.state.summary);
      Page.showOpenOptions();
      Page.refreshFileName();
    };
  })();
