  // The simulated SSD1306: the display text drawn live, pixel for pixel what
  // glyphsheet preview --plain draws. Text past the display's 21 columns or
  // 8 lines is not drawn, and the page says which.
  (function () {
    var DISPLAY_DOT = 4, COLUMNS = 21, LINES = 8;
    Page.DEFAULT_TEXT = 'Hello, world!\n\\x01\\x02\\x03 0123456789';

    Page.displayText = function () { return Page.$('text').value; };
    Page.setDisplayText = function (text) { Page.$('text').value = text; Page.refreshDisplay(); };

    // The codes a line gives: \xHH and \\ are one each; without a code page
    // each UTF-8 byte is one, with one each character is.
    function lineLength(line, codePage) {
      var plain = line.replace(/\\x[0-9A-Fa-f]{2}|\\\\/g, '.');
      return codePage ? Array.from(plain).length : new TextEncoder().encode(plain).length;
    }
    function overflow(text, codePage) {
      var lines = text.split('\n'), notes = [];
      lines.slice(0, LINES).forEach(function (line, i) {
        var length = lineLength(line, codePage);
        if (length > COLUMNS) notes.push('line ' + (i + 1) + ' has ' + length + ' codes; the display shows the first ' + COLUMNS);
      });
      if (lines.length > LINES) notes.push(lines.length + ' lines; the display shows the first ' + LINES);
      return notes;
    }

    Page.refreshDisplay = function () {
      var size = Page.core.displaySize(), text = Page.displayText(), codePage = Page.state.settings.codepage;
      var canvas = Page.$('display'), context = canvas.getContext('2d');
      var pixels;
      try {
        pixels = Page.core.preview(text, codePage);
        Page.$('text-error').textContent = '';
        Page.$('text').removeAttribute('aria-invalid');
      } catch (e) {
        Page.$('text-error').textContent = 'Display text: ' + e.message.replace(/^“Display text”: /, '');
        Page.$('text').setAttribute('aria-invalid', 'true');
        return;
      }
      var notes = overflow(text, codePage);
      Page.$('text-note').textContent = notes.length ? 'Not all shown: ' + notes.join('; ') + '.' : '';
      Page.$('text').classList.toggle('overflow', notes.length > 0);
      context.fillStyle = '#000';
      context.fillRect(0, 0, size.width * DISPLAY_DOT, size.height * DISPLAY_DOT);
      context.fillStyle = '#8cf';
      for (var y = 0; y < size.height; ++y) {
        for (var x = 0; x < size.width; ++x) {
          if (pixels[y * size.width + x] === Page.INK) context.fillRect(x * DISPLAY_DOT, y * DISPLAY_DOT, DISPLAY_DOT, DISPLAY_DOT);
        }
      }
    };

    Page.wireDisplay = function () {
      Page.$('text').addEventListener('input', function () { Page.refreshDisplay(); Page.keep(); });
    };
  })();
