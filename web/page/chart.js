  // The chart of all 256 codes. One tab stop: the focused cell carries
  // tabindex 0 (roving focus); arrow keys, Home and End move it, Enter or
  // Space opens its glyph in the grid. A click opens a glyph without
  // scrolling the page.
  (function () {
    var CHART_DOT = 2;
    var cells = [], focusCode = 0x41;
    var characters = { page: null, list: [] };

    // The page's character at each code, looked up once per code page.
    function characterOf(code) {
      var page = Page.state.settings.codepage;
      if (characters.page !== page) {
        characters.list = [];
        for (var c = 0; c < Page.CODES; ++c) {
          characters.list.push(page ? Page.core.codeCharacter(page, c) : (c >= 0x20 && c < 0x7F ? c : -1));
        }
        characters.page = page;
      }
      return characters.list[code];
    }

    Page.drawGlyph = function (context, code, dot) {
      context.fillStyle = '#fff';
      context.fillRect(0, 0, Page.GLYPH_WIDTH * dot, Page.GLYPH_HEIGHT * dot);
      context.fillStyle = '#000';
      for (var y = 0; y < Page.GLYPH_HEIGHT; ++y) {
        for (var x = 0; x < Page.GLYPH_WIDTH; ++x) {
          if (Page.pixelOn(code, x, y)) context.fillRect(x * dot, y * dot, dot, dot);
        }
      }
    };

    function moveFocus(code) {
      cells[focusCode].cell.tabIndex = -1;
      focusCode = code;
      cells[code].cell.tabIndex = 0;
      cells[code].cell.focus({ preventScroll: false });
    }

    Page.buildChart = function () {
      var chart = Page.$('chart');
      chart.textContent = '';
      chart.setAttribute('role', 'listbox');
      chart.setAttribute('aria-label', 'All 256 codes: arrow keys move, Enter opens the glyph');
      var corner = document.createElement('div');
      corner.setAttribute('aria-hidden', 'true');
      chart.appendChild(corner);
      for (var column = 0; column < Page.GLYPHS_PER_ROW; ++column) {
        var head = document.createElement('div');
        head.className = 'axis';
        head.setAttribute('aria-hidden', 'true');
        head.textContent = '_' + column.toString(16).toUpperCase();
        chart.appendChild(head);
      }
      for (var code = 0; code < Page.CODES; ++code) {
        if (code % Page.GLYPHS_PER_ROW === 0) {
          var side = document.createElement('div');
          side.className = 'axis';
          side.setAttribute('aria-hidden', 'true');
          side.textContent = (code >> 4).toString(16).toUpperCase() + '_';
          chart.appendChild(side);
        }
        var cell = document.createElement('div');
        cell.className = 'cell';
        cell.dataset.code = code;
        cell.setAttribute('role', 'option');
        cell.tabIndex = code === focusCode ? 0 : -1;
        var canvas = document.createElement('canvas');
        canvas.width = Page.GLYPH_WIDTH * CHART_DOT;
        canvas.height = Page.GLYPH_HEIGHT * CHART_DOT;
        canvas.setAttribute('aria-hidden', 'true');
        var label = document.createElement('span');
        label.setAttribute('aria-hidden', 'true');
        cell.appendChild(canvas);
        cell.appendChild(label);
        cell.addEventListener('click', function (event) {
          var picked = Number(event.currentTarget.dataset.code);
          moveFocus(picked);
          Page.chartPicked(picked);
        });
        chart.appendChild(cell);
        cells.push({ cell: cell, context: canvas.getContext('2d'), label: label });
      }
      chart.addEventListener('keydown', function (event) {
        var moves = { ArrowLeft: -1, ArrowRight: 1, ArrowUp: -Page.GLYPHS_PER_ROW, ArrowDown: Page.GLYPHS_PER_ROW };
        var to = null;
        if (moves[event.key] !== undefined) to = focusCode + moves[event.key];
        else if (event.key === 'Home') to = 0;
        else if (event.key === 'End') to = Page.CODES - 1;
        else if (event.key === 'Enter' || event.key === ' ') {
          Page.select(focusCode);
          Page.$('grid').focus({ preventScroll: true });
        } else return;
        if (to !== null && to >= 0 && to < Page.CODES) moveFocus(to);
        event.preventDefault();
      });
    };

    Page.refreshChart = function () {
      var state = Page.state;
      if (focusCode !== state.code && document.activeElement && !Page.$('chart').contains(document.activeElement)) {
        cells[focusCode].cell.tabIndex = -1;
        focusCode = state.code;
        cells[focusCode].cell.tabIndex = 0;
      }
      for (var code = 0; code < Page.CODES; ++code) {
        var entry = cells[code];
        Page.drawGlyph(entry.context, code, CHART_DOT);
        var character = characterOf(code);
        var shown = character > 0x20 && !(character >= 0x7F && character < 0xA0) ? String.fromCodePoint(character) : '';
        var unicode = character >= 0 ? 'U+' + character.toString(16).toUpperCase().padStart(4, '0') : '';
        entry.label.textContent = Page.hex(code) + ' ' + shown;
        entry.cell.title = '0x' + Page.hex(code) + (unicode ? ' ' + unicode : '');
        entry.cell.setAttribute('aria-label', '0x' + Page.hex(code) + (shown ? ' ' + shown : '') + (unicode ? ' ' + unicode : ''));
        var selected = code === state.code;
        entry.cell.classList.toggle('selected', selected);
        entry.cell.setAttribute('aria-selected', selected ? 'true' : 'false');
      }
    };
  })();
