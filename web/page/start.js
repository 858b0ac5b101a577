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
      Page.restoreKept().then(function (restored) {
        if (!restored) {
          var result = Page.read({ name: 'Chars.raw', bytes: sampleSheet() }, Page.state.settings, true);
          Page.state.undo = [];
          Page.state.summary = result.ok ? 'The sample font (Chars.raw); open your own or draw on it.' : result.message;
          Page.markSaved();
        }
        Page.refresh();
        Page.ready();
      });
    };
  })();
