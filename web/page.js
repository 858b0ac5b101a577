// The page: the chart, the pixel grid, the display and window.glyphsheet, all
// over the core's C API (core_api.h). The sheet lives in the module's memory;
// the page keeps only the undo history and the copied glyph.
(function () {
  'use strict';
  var SHEET_WIDTH = 96, GLYPH_WIDTH = 6, GLYPH_HEIGHT = 8, GLYPHS_PER_ROW = 16, CODES = 256;
  var SHEET_SIZE = 96 * 128;
  var INK = 0x00, PAPER = 0xFF, INK_BELOW = 128;
  var GRID_DOT = 40, CHART_DOT = 3, DISPLAY_DOT = 4;
  var HISTORY_LIMIT = 500;
  var SAVE_NAMES = { raw: 'Chars.raw', inc: 'Chars.inc', h: 'Chars.h', s: 'Chars.s', png: 'Chars.png' };
  var SAVE_TYPES = { raw: 'application/octet-stream', inc: 'text/plain', h: 'text/x-c', png: 'image/png' };

  var state = {
    code: 0x41, cursorX: 0, cursorY: 0,
    undo: [], redo: [], copied: null,
    source: null, map: null, drawing: null
  };
  var els = {};
  var resolveReady;
  var ready = new Promise(function (resolve) { resolveReady = resolve; });

  function $(id) { return document.getElementById(id); }
  function sheetView() { return HEAPU8.subarray(_gs_sheet(), _gs_sheet() + SHEET_SIZE); }
  function message() { return UTF8ToString(_gs_message()); }

  function withBytes(bytes, use) {
    var at = _malloc(Math.max(bytes.length, 1));
    HEAPU8.set(bytes, at);
    try { return use(at); } finally { _free(at); }
  }
  function withString(text, use) {
    return withBytes(new TextEncoder().encode(text + '\0'), use);
  }
  function toBytes(data) {
    if (typeof data === 'string') return new TextEncoder().encode(data);
    if (data instanceof ArrayBuffer) return new Uint8Array(data);
    if (ArrayBuffer.isView(data)) return new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
    if (Array.isArray(data)) return Uint8Array.from(data);
    throw new TypeError('bytes: give a Uint8Array, an ArrayBuffer, an array of numbers or a string');
  }

  function index(code, x, y) {
    return ((code >> 4) * GLYPH_HEIGHT + y) * SHEET_WIDTH + (code & 15) * GLYPH_WIDTH + x;
  }
  function pixelOn(code, x, y) { return sheetView()[index(code, x, y)] < INK_BELOW; }

  // Every change goes through here: the sheet as it was goes on the undo stack.
  function remember() {
    state.undo.push(sheetView().slice());
    if (state.undo.length > HISTORY_LIMIT) state.undo.shift();
    state.redo = [];
  }
  function restore(from, to) {
    if (!from.length) return false;
    to.push(sheetView().slice());
    sheetView().set(from.pop());
    refresh();
    return true;
  }
  function checkCode(code, x, y) {
    if (!(code >= 0 && code < CODES && x >= 0 && x < GLYPH_WIDTH && y >= 0 && y < GLYPH_HEIGHT) ||
        [code, x, y].some(function (n) { return n !== Math.floor(n); })) {
      throw new RangeError('setPixel: code 0-255, x 0-5, y 0-7');
    }
  }
  function writePixel(code, x, y, on) { sheetView()[index(code, x, y)] = on ? INK : PAPER; }

  function glyphBits(code) {
    var bits = [];
    for (var y = 0; y < GLYPH_HEIGHT; ++y) for (var x = 0; x < GLYPH_WIDTH; ++x) bits.push(pixelOn(code, x, y));
    return bits;
  }
  function setGlyphBits(code, bits) {
    for (var y = 0; y < GLYPH_HEIGHT; ++y) for (var x = 0; x < GLYPH_WIDTH; ++x) writePixel(code, x, y, bits[y * GLYPH_WIDTH + x]);
  }
  function editGlyph(change) {
    remember();
    var bits = glyphBits(state.code);
    setGlyphBits(state.code, change(bits));
    refresh();
  }
  // Pixels shifted out are lost; the row or column shifted in is blank.
  function shifted(bits, dx, dy) {
    var out = [];
    for (var y = 0; y < GLYPH_HEIGHT; ++y) {
      for (var x = 0; x < GLYPH_WIDTH; ++x) {
        var sx = x - dx, sy = y - dy;
        out.push(sx >= 0 && sx < GLYPH_WIDTH && sy >= 0 && sy < GLYPH_HEIGHT ? bits[sy * GLYPH_WIDTH + sx] : false);
      }
    }
    return out;
  }

  function hex(n) { return (n < 16 ? '0' : '') + n.toString(16).toUpperCase(); }
  function codePage() { return els.codepage.value; }
  // The page's character at each code, looked up once per code page.
  var characters = { page: null, list: [] };
  function characterOf(code) {
    var page = codePage();
    if (characters.page !== page) {
      characters.list = [];
      for (var c = 0; c < CODES; ++c) {
        characters.list.push(page ? withString(page, function (at) { return _gs_code_character(at, c); })
                                  : (c >= 0x20 && c < 0x7F ? c : -1));
      }
      characters.page = page;
    }
    return characters.list[code];
  }

  function drawGlyph(context, code, dot) {
    context.fillStyle = '#fff';
    context.fillRect(0, 0, GLYPH_WIDTH * dot, GLYPH_HEIGHT * dot);
    context.fillStyle = '#000';
    var sheet = sheetView();
    for (var y = 0; y < GLYPH_HEIGHT; ++y) {
      for (var x = 0; x < GLYPH_WIDTH; ++x) {
        if (sheet[index(code, x, y)] < INK_BELOW) context.fillRect(x * dot, y * dot, dot, dot);
      }
    }
  }

  function buildChart() {
    var chart = els.chart;
    chart.textContent = '';
    chart.appendChild(document.createElement('div'));
    for (var column = 0; column < GLYPHS_PER_ROW; ++column) {
      var head = document.createElement('div');
      head.className = 'axis';
      head.textContent = '_' + column.toString(16).toUpperCase();
      chart.appendChild(head);
    }
    els.cells = [];
    for (var code = 0; code < CODES; ++code) {
      if (code % GLYPHS_PER_ROW === 0) {
        var side = document.createElement('div');
        side.className = 'axis';
        side.textContent = (code >> 4).toString(16).toUpperCase() + '_';
        chart.appendChild(side);
      }
      var cell = document.createElement('div');
      cell.className = 'cell';
      cell.dataset.code = code;
      var canvas = document.createElement('canvas');
      canvas.width = GLYPH_WIDTH * CHART_DOT;
      canvas.height = GLYPH_HEIGHT * CHART_DOT;
      var label = document.createElement('span');
      cell.appendChild(canvas);
      cell.appendChild(label);
      cell.addEventListener('click', select.bind(null, code));
      chart.appendChild(cell);
      els.cells.push({ cell: cell, context: canvas.getContext('2d'), label: label });
    }
  }

  function refreshChart() {
    for (var code = 0; code < CODES; ++code) {
      var entry = els.cells[code];
      drawGlyph(entry.context, code, CHART_DOT);
      var character = characterOf(code);
      var shown = character > 0x20 && !(character >= 0x7F && character < 0xA0) ? String.fromCodePoint(character) : '';
      entry.label.textContent = hex(code) + ' ' + shown;
      entry.cell.title = '0x' + hex(code) + (character >= 0 ? ' U+' + character.toString(16).toUpperCase().padStart(4, '0') : '');
      entry.cell.classList.toggle('selected', code === state.code);
    }
  }

  function refreshGrid() {
    var context = els.grid.getContext('2d');
    drawGlyph(context, state.code, GRID_DOT);
    context.strokeStyle = '#bbb';
    context.lineWidth = 1;
    for (var x = 0; x <= GLYPH_WIDTH; ++x) { context.beginPath(); context.moveTo(x * GRID_DOT + 0.5, 0); context.lineTo(x * GRID_DOT + 0.5, GLYPH_HEIGHT * GRID_DOT); context.stroke(); }
    for (var y = 0; y <= GLYPH_HEIGHT; ++y) { context.beginPath(); context.moveTo(0, y * GRID_DOT + 0.5); context.lineTo(GLYPH_WIDTH * GRID_DOT, y * GRID_DOT + 0.5); context.stroke(); }
    context.strokeStyle = '#d33';
    context.lineWidth = 3;
    context.strokeRect(state.cursorX * GRID_DOT + 2, state.cursorY * GRID_DOT + 2, GRID_DOT - 4, GRID_DOT - 4);
    els.glyphCode.textContent = '0x' + hex(state.code);
    var at = _gs_glyph_columns(state.code);
    els.columns.textContent = Array.prototype.map.call(HEAPU8.subarray(at, at + GLYPH_WIDTH), function (b) { return '$' + hex(b); }).join(',');
    els.undo.disabled = !state.undo.length;
    els.redo.disabled = !state.redo.length;
    els.paste.disabled = !state.copied;
  }

  function previewPixels(text) {
    var at = withString(text, function (textAt) {
      return withString(codePage(), function (pageAt) { return _gs_preview(textAt, pageAt); });
    });
    if (!at) throw new Error(message());
    return HEAPU8.slice(at, at + _gs_display_width() * _gs_display_height());
  }

  function refreshDisplay() {
    var width = _gs_display_width(), height = _gs_display_height();
    var context = els.display.getContext('2d');
    var pixels;
    try {
      pixels = previewPixels(els.text.value);
      els.textError.textContent = '';
    } catch (e) {
      els.textError.textContent = e.message;
      return;
    }
    context.fillStyle = '#000';
    context.fillRect(0, 0, width * DISPLAY_DOT, height * DISPLAY_DOT);
    context.fillStyle = '#8cf';
    for (var y = 0; y < height; ++y) {
      for (var x = 0; x < width; ++x) {
        if (pixels[y * width + x] === INK) context.fillRect(x * DISPLAY_DOT, y * DISPLAY_DOT, DISPLAY_DOT, DISPLAY_DOT);
      }
    }
  }

  function refresh() { refreshChart(); refreshGrid(); refreshDisplay(); }

  function select(code) {
    state.code = code;
    refresh();
    els.grid.focus();
  }

  // Reads the kept source again with the current options: the code page,
  // map and shift controls update the sheet at once.
  function optionsChanged() {
    if (state.source && state.source.font) readSource();
    else refresh();
  }
  function readSource() {
    var s = state.source, map = state.map ? state.map.bytes : new Uint8Array(0);
    var before = sheetView().slice();
    var ok = withBytes(s.bytes, function (bytesAt) {
      return withBytes(map, function (mapAt) {
        return withString(s.name, function (nameAt) {
          return withString(codePage(), function (pageAt) {
            return _gs_load(nameAt, bytesAt, s.bytes.length, pageAt, mapAt, map.length,
                            parseInt(els.shiftx.value, 10) || 0, parseInt(els.shifty.value, 10) || 0,
                            els.join.checked ? 1 : 0);
          });
        });
      });
    });
    ok = ok === 1;
    if (ok) {
      s.font = _gs_loaded_font() === 1;
      state.undo.push(before);
      state.redo = [];
      els.summary.textContent = message() || s.name + ': read';
      els.error.textContent = '';
    } else {
      els.error.textContent = message();
    }
    refresh();
    return ok;
  }

  function load(name, data) {
    state.source = { name: String(name), bytes: toBytes(data).slice() };
    var ok = readSource();
    return { ok: ok, message: ok ? els.summary.textContent : els.error.textContent };
  }

  function save(format) {
    var ok = withString(format, function (at) { return _gs_save(at); });
    if (!ok) throw new Error(message());
    var at = _gs_output();
    return HEAPU8.slice(at, at + _gs_output_size());
  }

  function download(format) {
    var bytes;
    try { bytes = save(format); } catch (e) { els.error.textContent = 'Save: ' + e.message; return; }
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: SAVE_TYPES[format] }));
    link.download = SAVE_NAMES[format];
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 0);
  }

  function readFile(file, use) {
    var reader = new FileReader();
    reader.onload = function () { use(new Uint8Array(reader.result)); };
    reader.onerror = function () { els.error.textContent = file.name + ': ' + reader.error; };
    reader.readAsArrayBuffer(file);
  }

  function gridPoint(event) {
    var box = els.grid.getBoundingClientRect();
    var x = Math.floor((event.clientX - box.left) * els.grid.width / box.width / GRID_DOT);
    var y = Math.floor((event.clientY - box.top) * els.grid.height / box.height / GRID_DOT);
    return x >= 0 && x < GLYPH_WIDTH && y >= 0 && y < GLYPH_HEIGHT ? { x: x, y: y } : null;
  }

  function wireGrid() {
    // A drag paints what its first pixel became: set on a blank, clear on ink.
    els.grid.addEventListener('mousedown', function (event) {
      var point = gridPoint(event);
      if (!point) return;
      event.preventDefault();
      els.grid.focus();
      remember();
      state.drawing = { on: !pixelOn(state.code, point.x, point.y) };
      state.cursorX = point.x; state.cursorY = point.y;
      writePixel(state.code, point.x, point.y, state.drawing.on);
      refresh();
    });
    els.grid.addEventListener('mousemove', function (event) {
      if (!state.drawing) return;
      var point = gridPoint(event);
      if (!point || pixelOn(state.code, point.x, point.y) === state.drawing.on) return;
      state.cursorX = point.x; state.cursorY = point.y;
      writePixel(state.code, point.x, point.y, state.drawing.on);
      refresh();
    });
    window.addEventListener('mouseup', function () { state.drawing = null; });
    els.grid.addEventListener('keydown', function (event) {
      var moves = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
      if (moves[event.key]) {
        state.cursorX = Math.min(GLYPH_WIDTH - 1, Math.max(0, state.cursorX + moves[event.key][0]));
        state.cursorY = Math.min(GLYPH_HEIGHT - 1, Math.max(0, state.cursorY + moves[event.key][1]));
        refreshGrid();
      } else if (event.key === ' ' || event.key === 'Enter') {
        remember();
        writePixel(state.code, state.cursorX, state.cursorY, !pixelOn(state.code, state.cursorX, state.cursorY));
        refresh();
      } else {
        return;
      }
      event.preventDefault();
    });
  }

  function wireControls() {
    $('shift-left').onclick = function () { editGlyph(function (b) { return shifted(b, -1, 0); }); };
    $('shift-right').onclick = function () { editGlyph(function (b) { return shifted(b, 1, 0); }); };
    $('shift-up').onclick = function () { editGlyph(function (b) { return shifted(b, 0, -1); }); };
    $('shift-down').onclick = function () { editGlyph(function (b) { return shifted(b, 0, 1); }); };
    $('invert').onclick = function () { editGlyph(function (b) { return b.map(function (on) { return !on; }); }); };
    $('clear').onclick = function () { editGlyph(function (b) { return b.map(function () { return false; }); }); };
    $('copy').onclick = function () { state.copied = glyphBits(state.code); refreshGrid(); };
    els.paste.onclick = function () { if (state.copied) editGlyph(function () { return state.copied.slice(); }); };
    els.undo.onclick = function () { restore(state.undo, state.redo); };
    els.redo.onclick = function () { restore(state.redo, state.undo); };
    document.addEventListener('keydown', function (event) {
      if (!(event.ctrlKey || event.metaKey) || event.target === els.text) return;
      var key = event.key.toLowerCase();
      if (key === 'z' && !event.shiftKey) restore(state.undo, state.redo);
      else if (key === 'y' || (key === 'z' && event.shiftKey)) restore(state.redo, state.undo);
      else if (key === 'c') $('copy').onclick();
      else if (key === 'v') els.paste.onclick();
      else return;
      event.preventDefault();
    });
    els.open.addEventListener('change', function () {
      var file = els.open.files[0];
      // Emptied, so that opening the same file again reads it again.
      els.open.value = '';
      if (file) readFile(file, function (bytes) { load(file.name, bytes); });
    });
    els.map.addEventListener('change', function () {
      var file = els.map.files[0];
      els.map.value = '';
      if (!file) return;
      readFile(file, function (bytes) {
        state.map = { name: file.name, bytes: bytes };
        els.unmap.disabled = false;
        els.unmap.textContent = 'No map (' + file.name + ')';
        optionsChanged();
      });
    });
    els.unmap.onclick = function () { state.map = null; els.unmap.disabled = true; els.unmap.textContent = 'No map'; optionsChanged(); };
    els.codepage.addEventListener('change', optionsChanged);
    els.shiftx.addEventListener('change', optionsChanged);
    els.shifty.addEventListener('change', optionsChanged);
    els.join.addEventListener('change', optionsChanged);
    els.text.addEventListener('input', refreshDisplay);
    document.querySelectorAll('[data-save]').forEach(function (button) {
      button.onclick = function () { download(button.dataset.save); };
    });
    document.addEventListener('dragover', function (event) { event.preventDefault(); document.body.classList.add('dragging'); });
    document.addEventListener('dragleave', function () { document.body.classList.remove('dragging'); });
    document.addEventListener('drop', function (event) {
      event.preventDefault();
      document.body.classList.remove('dragging');
      var file = event.dataTransfer.files[0];
      if (file) readFile(file, function (bytes) { load(file.name, bytes); });
    });
  }

  function start() {
    ['chart', 'grid', 'columns', 'summary', 'error', 'display', 'text', 'open', 'map', 'unmap', 'codepage',
     'shiftx', 'shifty', 'join', 'undo', 'redo', 'paste'].forEach(function (id) { els[id] = $(id); });
    els.glyphCode = $('glyph-code');
    els.textError = $('text-error');
    UTF8ToString(_gs_code_page_names()).split(', ').forEach(function (name) {
      var option = document.createElement('option');
      option.value = option.textContent = name;
      els.codepage.appendChild(option);
    });
    buildChart();
    wireGrid();
    wireControls();
    refresh();
    resolveReady();
  }

  // What tests and users script: the same operations as the controls.
  window.glyphsheet = {
    ready: ready,
    load: load,
    sheet: function () { return sheetView().slice(); },
    setPixel: function (code, x, y, on) {
      checkCode(code, x, y);
      remember();
      writePixel(code, x, y, on);
      refresh();
    },
    getPixel: function (code, x, y) { checkCode(code, x, y); return pixelOn(code, x, y); },
    save: save,
    previewText: previewPixels,
    select: select,
    selected: function () { return state.code; },
    setCodePage: function (name) { els.codepage.value = name; optionsChanged(); return els.codepage.value === name; },
    setShift: function (x, y) { els.shiftx.value = x; els.shifty.value = y; optionsChanged(); },
    undo: function () { return restore(state.undo, state.redo); },
    redo: function () { return restore(state.redo, state.undo); },
    displaySize: function () { return { width: _gs_display_width(), height: _gs_display_height() }; }
  };

  if (runtimeInitialized) start();
  else addOnPostRun(start);
})();
