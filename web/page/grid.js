  // The large grid of the selected glyph. Pointer events serve the mouse,
  // the pen and the finger alike: a stroke paints what its first pixel
  // became (set on a blank, clear on ink) along the line between each
  // point and the last, however far apart the events arrive. Arrow keys
  // move the cursor, Space or Enter toggles its pixel, PageUp and PageDown
  // open the previous and next code.
  (function () {
    var GRID_DOT = 40;
    var stroke = null;   // {on, x, y, pointer} while a stroke lasts
    var grid;

    function gridPoint(event) {
      var box = grid.getBoundingClientRect();
      var x = Math.floor((event.clientX - box.left) * grid.width / box.width / GRID_DOT);
      var y = Math.floor((event.clientY - box.top) * grid.height / box.height / GRID_DOT);
      return { x: x, y: y, inside: x >= 0 && x < Page.GLYPH_WIDTH && y >= 0 && y < Page.GLYPH_HEIGHT };
    }
    // Bresenham's line from (x0, y0) to (x1, y1), both ends included.
    function linePoints(x0, y0, x1, y1) {
      var points = [], dx = Math.abs(x1 - x0), dy = -Math.abs(y1 - y0);
      var sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, error = dx + dy;
      for (;;) {
        points.push([x0, y0]);
        if (x0 === x1 && y0 === y1) return points;
        var twice = 2 * error;
        if (twice >= dy) { error += dy; x0 += sx; }
        if (twice <= dx) { error += dx; y0 += sy; }
      }
    }
    function paintTo(point) {
      var code = Page.state.code;
      linePoints(stroke.x, stroke.y, point.x, point.y).forEach(function (p) {
        if (p[0] >= 0 && p[0] < Page.GLYPH_WIDTH && p[1] >= 0 && p[1] < Page.GLYPH_HEIGHT) {
          Page.writePixel(code, p[0], p[1], stroke.on);
        }
      });
      stroke.x = point.x; stroke.y = point.y;
      if (point.inside) { Page.state.cursorX = point.x; Page.state.cursorY = point.y; }
    }

    Page.wireGrid = function () {
      grid = Page.$('grid');
      grid.addEventListener('pointerdown', function (event) {
        var point = gridPoint(event);
        if (!point.inside || stroke) return;
        event.preventDefault();
        grid.focus({ preventScroll: true });
        if (grid.setPointerCapture) grid.setPointerCapture(event.pointerId);
        Page.change(function () {
          stroke = { on: !Page.pixelOn(Page.state.code, point.x, point.y), x: point.x, y: point.y, pointer: event.pointerId };
          paintTo(point);
        });
      });
      grid.addEventListener('pointermove', function (event) {
        if (!stroke || event.pointerId !== stroke.pointer) return;
        event.preventDefault();
        var point = gridPoint(event);
        if (point.x === stroke.x && point.y === stroke.y) return;
        paintTo(point);
        Page.changed();
      });
      function end(event) {
        if (stroke && event.pointerId === stroke.pointer) stroke = null;
      }
      grid.addEventListener('pointerup', end);
      grid.addEventListener('pointercancel', end);
      grid.addEventListener('lostpointercapture', end);
      // A finger on the grid draws: it neither scrolls nor drags anything away.
      grid.addEventListener('touchstart', function (event) { event.preventDefault(); }, { passive: false });
      grid.addEventListener('dragstart', function (event) { event.preventDefault(); });

      grid.addEventListener('keydown', function (event) {
        var state = Page.state;
        var moves = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
        if (event.ctrlKey || event.metaKey || event.altKey) return;
        if (moves[event.key]) {
          state.cursorX = Math.min(Page.GLYPH_WIDTH - 1, Math.max(0, state.cursorX + moves[event.key][0]));
          state.cursorY = Math.min(Page.GLYPH_HEIGHT - 1, Math.max(0, state.cursorY + moves[event.key][1]));
          Page.refreshGrid();
        } else if (event.key === ' ' || event.key === 'Enter') {
          Page.change(function () {
            Page.writePixel(state.code, state.cursorX, state.cursorY, !Page.pixelOn(state.code, state.cursorX, state.cursorY));
          });
        } else if (event.key === 'PageUp' || event.key === 'PageDown') {
          Page.select((state.code + (event.key === 'PageUp' ? Page.CODES - 1 : 1)) % Page.CODES);
        } else {
          return;
        }
        event.preventDefault();
      });
    };

    Page.refreshGrid = function () {
      var state = Page.state, w = Page.GLYPH_WIDTH, h = Page.GLYPH_HEIGHT;
      var context = grid.getContext('2d');
      Page.drawGlyph(context, state.code, GRID_DOT);
      context.strokeStyle = '#bbb';
      context.lineWidth = 1;
      for (var x = 0; x <= w; ++x) { context.beginPath(); context.moveTo(x * GRID_DOT + 0.5, 0); context.lineTo(x * GRID_DOT + 0.5, h * GRID_DOT); context.stroke(); }
      for (var y = 0; y <= h; ++y) { context.beginPath(); context.moveTo(0, y * GRID_DOT + 0.5); context.lineTo(w * GRID_DOT, y * GRID_DOT + 0.5); context.stroke(); }
      context.strokeStyle = '#d33';
      context.lineWidth = 3;
      context.strokeRect(state.cursorX * GRID_DOT + 2, state.cursorY * GRID_DOT + 2, GRID_DOT - 4, GRID_DOT - 4);
      Page.$('glyph-code').textContent = '0x' + Page.hex(state.code);
      var on = Page.pixelOn(state.code, state.cursorX, state.cursorY);
      grid.setAttribute('aria-label', 'Glyph 0x' + Page.hex(state.code) + ', pixel ' + state.cursorX + ',' + state.cursorY +
                        (on ? ' ink' : ' blank') + ': arrow keys move, Space toggles, Page Up and Page Down open the other codes');
      Page.$('columns').textContent = Array.prototype.map.call(Page.core.glyphColumns(state.code), function (b) { return '$' + Page.hex(b); }).join(',');
      Page.$('undo').disabled = !state.undo.length;
      Page.$('redo').disabled = !state.redo.length;
      Page.$('paste').disabled = !state.copied;
    };
  })();
