  // The page's way into the WebAssembly core (core_api.h): bytes in, bytes
  // out, and the sheet's geometry. Nothing here touches the page itself.
  (function () {
    var geometry = {
      SHEET_WIDTH: 96, SHEET_SIZE: 96 * 128, GLYPH_WIDTH: 6, GLYPH_HEIGHT: 8, GLYPHS_PER_ROW: 16, CODES: 256,
      INK: 0x00, PAPER: 0xFF, INK_BELOW: 128
    };
    Object.assign(Page, geometry);

    function sheetView() { return HEAPU8.subarray(_gs_sheet(), _gs_sheet() + Page.SHEET_SIZE); }
    function message() { return UTF8ToString(_gs_message()); }
    function withBytes(bytes, use) {
      var at = _malloc(Math.max(bytes.length, 1));
      HEAPU8.set(bytes, at);
      try { return use(at); } finally { _free(at); }
    }
    function withString(text, use) { return withBytes(new TextEncoder().encode(text + '\0'), use); }
    function output() { var at = _gs_output(); return HEAPU8.slice(at, at + _gs_output_size()); }

    Page.core = {
      sheetView: sheetView,
      sheet: function () { return sheetView().slice(); },
      setSheet: function (bytes) { sheetView().set(bytes); },
      // options: NAME=VALUE lines; fontsOnly leaves font options out for
      // what is no font, as the controls stay set from file to file.
      load: function (name, bytes, options, map, fontsOnly) {
        map = map || new Uint8Array(0);
        var ok = withBytes(bytes, function (bytesAt) {
          return withBytes(map, function (mapAt) {
            return withString(name, function (nameAt) {
              return withString(options, function (optionsAt) {
                return _gs_load(nameAt, bytesAt, bytes.length, optionsAt, mapAt, map.length, fontsOnly ? 1 : 0);
              });
            });
          });
        });
        return { ok: ok === 1, message: message() };
      },
      // 0 no font, 1 a bitmap font, 2 an outline font.
      sourceKind: function (bytes) {
        return withBytes(bytes, function (at) { return _gs_source_kind(at, bytes.length); });
      },
      save: function (format, options) {
        var ok = withString(format, function (formatAt) {
          return withString(options, function (optionsAt) { return _gs_save(formatAt, optionsAt); });
        });
        if (!ok) throw new Error(Page.inPageWords(message(), 'save'));
        return output();
      },
      preview: function (text, codePage) {
        var at = withString(text, function (textAt) {
          return withString(codePage, function (pageAt) { return _gs_preview(textAt, pageAt); });
        });
        if (!at) throw new Error(Page.inPageWords(message()));
        return HEAPU8.slice(at, at + _gs_display_width() * _gs_display_height());
      },
      // The display text's codes from 0x20 up as a list for export's --codes;
      // '' for none.
      textCodes: function (text, codePage) {
        var at = withString(text, function (textAt) {
          return withString(codePage, function (pageAt) { return _gs_text_codes(textAt, pageAt); });
        });
        if (!at) throw new Error(Page.inPageWords(message()));
        return UTF8ToString(at);
      },
      glyphColumns: function (code) {
        var at = _gs_glyph_columns(code);
        return HEAPU8.slice(at, at + Page.GLYPH_WIDTH);
      },
      codeCharacter: function (codePage, code) {
        return withString(codePage, function (at) { return _gs_code_character(at, code); });
      },
      codePageNames: function () { return UTF8ToString(_gs_code_page_names()).split(', '); },
      displaySize: function () { return { width: _gs_display_width(), height: _gs_display_height() }; }
    };

    Page.toBytes = function (data) {
      if (typeof data === 'string') return new TextEncoder().encode(data);
      if (data instanceof ArrayBuffer) return new Uint8Array(data);
      if (ArrayBuffer.isView(data)) return new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
      if (Array.isArray(data)) return Uint8Array.from(data);
      throw new TypeError('bytes: give a Uint8Array, an ArrayBuffer, an array of numbers or a string');
    };
    Page.hex = function (n) { return (n < 16 ? '0' : '') + n.toString(16).toUpperCase(); };
    Page.sameBytes = function (a, b) {
      if (!a || !b || a.length !== b.length) return false;
      for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
      return true;
    };
    Page.$ = function (id) { return document.getElementById(id); };
  })();
