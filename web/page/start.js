  // Start-up: the controls, then the work kept from the last visit, or the
  // sample font (examples/Chars.raw, which the build embeds) on a first one.
  (function () {
    function sampleSheet() {
      var hex = Page.SAMPLE_SHEET_HEX, bytes = new Uint8Array(hex.length / 2);
      for (var i = 0; i < bytes.length; ++i) bytes[i] = parseInt(hex.substr(2 * i, 2), 16);
      return bytes;
    }

    Page.start = function () {
      var codepage = Page.$('codepage');
      Page.core.codePageNames().forEach(function (name) {
        var option = document.createElement('option');
        option.value = option.textContent = name;
        codepage.appendChild(option);
      });
      Page.buildChart();
      Page.wireGrid();
      Page.wireDisplay();
      Page.wireControls();
      Page.showImportSettings(Page.state.settings);
      Page.claimWork().then(Page.restoreKept).then(function (restored) {
        if (!restored) {
          // Read as any file is, but not a step to undo; a tab that only
          // shows another's work puts it on the sheet all the same.
          var source = { name: 'Chars.raw', bytes: sampleSheet() };
          var result = Page.core.load(source.name, source.bytes, Page.importLines(Page.state.settings), null, true);
          Object.assign(Page.state, { source: source, readSheet: Page.core.sheet(), undo: [], redo: [],
                                      summary: result.ok ? 'The sample font (Chars.raw): open your own or draw on it.' : result.message });
          Page.markSaved();
        }
        Page.refresh();
        Page.ready();
      });
    };
  })();
