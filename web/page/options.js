  // import's and export's options as the page offers them: one row each,
  // with its name on the command line (without the dashes), its control and
  // the words the page uses for it. The controls, the scripting interface and
  // the messages all go through these tables, so a new option is one row
  // here and one in core_api.cpp.
  (function () {
    var $ = Page.$;
    var MAX_PAGE_SHIFT = 8;
    var MAX_SHIFT = 64;          // import's bound, for what a script gave
    var MAX_CODES_TEXT = 10000;  // far more than the longest list of 256 codes

    function isSwitch(v) { return v === true || v === false; }

    function fail(text) { throw new Error(text); }
    function whole(text, low, high, what) {
      text = String(text).trim();
      if (!/^-?[0-9]+$/.test(text) || Number(text) < low || Number(text) > high) {
        fail(what + ' takes a whole number from ' + low + ' to ' + high + ", not '" + text.slice(0, 20) + "'");
      }
      return String(Number(text));
    }
    function wholeIn(text, low, high) { return /^-?[0-9]{1,3}$/.test(text) && Number(text) >= low && Number(text) <= high; }
    function textControl(id) {
      return { get: function () { return $(id).value.trim(); }, set: function (v) { $(id).value = v; } };
    }

    // applies: 'font' (bitmap and outline fonts), 'outline' (outline fonts
    // only), 'all' (every source) or 'open' (every source, and only when a
    // file is opened: it reads nothing again). A value of '' (false for a switch) is an option not given.
    Page.IMPORT_OPTIONS = [
      Object.assign({ name: 'codepage', label: 'Code page', applies: 'font', initial: '',
                      fromOption: String,
                      check: function (v) { return v === '' || Page.core.codePageNames().indexOf(v) >= 0; } },
                    textControl('codepage')),
      { name: 'map', label: 'Map', applies: 'font', initial: null, file: true,
        fromOption: function (v) { return v === null || v === undefined ? null : { name: 'map', bytes: Page.toBytes(v) }; },
        get: function () { return Page.state.settings.map; },
        set: function (v) {
          $('unmap').disabled = !v;
          $('unmap').textContent = v ? 'No map (' + v.name + ')' : 'No map';
        } },
      { name: 'shift', label: 'Shift', applies: 'font', initial: '0,0',
        fromOption: function (v) { return Array.isArray(v) ? v.join(',') : String(v); },
        // import's own bound: a script may give more than the boxes offer.
        check: function (v) {
          var xy = typeof v === 'string' ? v.split(',') : [];
          return xy.length === 2 && wholeIn(xy[0], -MAX_SHIFT, MAX_SHIFT) && wholeIn(xy[1], -MAX_SHIFT, MAX_SHIFT);
        },
        get: function () {
          return whole($('shiftx').value || '0', -MAX_PAGE_SHIFT, MAX_PAGE_SHIFT, 'Shift x') + ',' +
                 whole($('shifty').value || '0', -MAX_PAGE_SHIFT, MAX_PAGE_SHIFT, 'Shift y');
        },
        set: function (v) { var xy = v.split(','); $('shiftx').value = xy[0]; $('shifty').value = xy[1]; },
        line: function (v) { return v === '0,0' ? '' : v; } },
      { name: 'join-lines', label: 'Join lines', applies: 'font', initial: false,
        fromOption: Boolean, check: isSwitch,
        get: function () { return $('join').checked; },
        set: function (v) { $('join').checked = v; },
        line: function (v) { return v ? '1' : ''; } },
      { name: 'size', label: 'Size', applies: 'outline', initial: '8',
        fromOption: String, check: function (v) { return v === '' || wholeIn(v, 1, 64); },
        get: function () { var v = $('size').value.trim(); return v === '' ? '' : whole(v, 1, 64, 'Size'); },
        set: function (v) { $('size').value = v; } },
      { name: 'fit', label: 'Fit', applies: 'font', initial: 'common',
        fromOption: String, check: function (v) { return ['common', 'each', 'centre'].indexOf(v) >= 0; },
        get: function () { return $('fit').value; },
        set: function (v) { $('fit').value = v; },
        line: function (v) { return v === 'common' ? '' : v; } },
      { name: 'threshold', label: 'Threshold', applies: 'outline', initial: '',
        fromOption: String, check: function (v) { return v === '' || wholeIn(v, 1, 99); },
        get: function () { var v = $('threshold').value.trim(); return v === '' ? '' : whole(v, 1, 99, 'Threshold'); },
        set: function (v) { $('threshold').value = v; } },
      Object.assign({ name: 'codes', label: 'Codes', applies: 'all', initial: '', fromOption: String,
                      check: function (v) { return typeof v === 'string' && v.length <= MAX_CODES_TEXT; } },
                    textControl('import-codes')),
      // The base is the sheet on screen: the source is merged into it.
      { name: 'base', label: 'Merge', applies: 'open', initial: false,
        fromOption: Boolean, check: isSwitch,
        get: function () { return $('base').checked; },
        set: function (v) { $('base').checked = v; },
        line: function (v) { return v ? '1' : ''; } }
    ];

    // formats: the saves that take the option.
    Page.EXPORT_OPTIONS = [
      Object.assign({ name: 'bits', label: 'Bits', formats: ['h', 'c', 's', 'inc', 'arduino'] }, textControl('bits')),
      Object.assign({ name: 'layout', label: 'Layout', formats: ['h', 'c', 's', 'inc', 'arduino'] }, textControl('layout')),
      Object.assign({ name: 'name', label: 'Name', formats: ['h', 'c', 's', 'arduino'] }, textControl('table-name')),
      Object.assign({ name: 'label', label: 'Label', formats: ['inc'] }, textControl('label')),
      Object.assign({ name: 'org', label: 'Org', formats: ['inc'] }, textControl('org')),
      Object.assign({ name: 'codes', label: 'Save codes', formats: ['h', 'c', 's', 'inc', 'arduino'] }, textControl('export-codes'))
    ];

    function row(table, name) {
      for (var i = 0; i < table.length; ++i) if (table[i].name === name) return table[i];
      return null;
    }
    Page.importOption = function (name) { return row(Page.IMPORT_OPTIONS, name); };

    Page.defaultSettings = function () {
      var settings = {};
      Page.IMPORT_OPTIONS.forEach(function (r) { settings[r.name] = r.initial; });
      return settings;
    };
    // A script's options ({size: 11, codepage: 'cp437'}) as settings: what it
    // leaves out is import's default, not the controls'.
    Page.settingsOfOptions = function (options) {
      var settings = { codepage: '', map: null, shift: '0,0', 'join-lines': false, size: '', fit: 'common',
                       threshold: '', codes: '', base: false };
      Object.keys(options).forEach(function (name) {
        var r = row(Page.IMPORT_OPTIONS, name);
        if (!r) fail("load: no option '" + name + "'; it takes " + Page.IMPORT_OPTIONS.map(function (o) { return o.name; }).join(', '));
        settings[name] = r.fromOption(options[name]);
      });
      return settings;
    };
    // The NAME=VALUE lines core_api.cpp reads; the map goes apart, as bytes.
    Page.importLines = function (settings) {
      return Page.IMPORT_OPTIONS.filter(function (r) { return !r.file; }).map(function (r) {
        var value = r.line ? r.line(settings[r.name]) : settings[r.name];
        return value === '' ? '' : r.name + '=' + value + '\n';
      }).join('');
    };
    // What is wrong with settings kept from an earlier visit, or ''. A
    // setting left out is its default; the map is a file, checked by its keeper.
    Page.settingsProblem = function (settings) {
      if (!settings || typeof settings !== 'object') return 'no settings';
      for (var i = 0; i < Page.IMPORT_OPTIONS.length; ++i) {
        var r = Page.IMPORT_OPTIONS[i], v = settings[r.name];
        if (v === undefined || r.file) continue;
        if (!r.check(v)) return 'settings.' + r.name + ' is ' + JSON.stringify(v).slice(0, 40);
      }
      return '';
    };
    Page.readImportControls = function () {
      var settings = {};
      Page.IMPORT_OPTIONS.forEach(function (r) { settings[r.name] = r.get(); });
      return settings;
    };
    Page.showImportSettings = function (settings) {
      Page.IMPORT_OPTIONS.forEach(function (r) { r.set(settings[r.name]); });
    };

    // The controls' export options for one format: those it takes, when set.
    Page.exportLines = function (format, options) {
      if (options) {
        return Object.keys(options).map(function (name) {
          if (!row(Page.EXPORT_OPTIONS, name)) fail("save: no option '" + name + "'; it takes " + Page.EXPORT_OPTIONS.map(function (o) { return o.name; }).join(', '));
          return name + '=' + options[name] + '\n';
        }).join('');
      }
      return Page.EXPORT_OPTIONS.filter(function (r) { return r.formats.indexOf(format) >= 0 && r.get() !== ''; })
        .map(function (r) { return r.name + '=' + r.get() + '\n'; }).join('');
    };
    Page.readExportControls = function () {
      var settings = {};
      Page.EXPORT_OPTIONS.forEach(function (r) { settings[r.name] = r.get(); });
      return settings;
    };
    Page.showExportSettings = function (settings) {
      Page.EXPORT_OPTIONS.forEach(function (r) { r.set(settings[r.name] || ''); });
    };

    // The core speaks the command line's words; the page names its controls.
    // side is 'save' for what a save said: its options are the Save panel's
    // (--codes is Save codes there); else the Open panel's come first. What
    // the readers say of a file export wrote is said in the page's words too.
    var PLACEHOLDERS = '(?: N| NAME| X,Y| ADDR| FILE| PERCENT| LIST| SHEET)?';
    var PHRASES = [
      [/\(as export --codes writes it\)/g, '(as a save with \u201cSave codes\u201d writes it)'],
      [/export it again without --codes/g, 'save it again with \u201cSave codes\u201d empty']
    ];
    Page.inPageWords = function (text, side) {
      PHRASES.forEach(function (p) { text = text.replace(p[0], p[1]); });
      var rows = side === 'save' ? Page.EXPORT_OPTIONS.concat(Page.IMPORT_OPTIONS) : Page.IMPORT_OPTIONS.concat(Page.EXPORT_OPTIONS);
      rows = rows.concat([{ name: 'text', label: 'Display text' }]);
      // Longest first, so that --codepage is not read as --codes; a stable sort keeps the side's order.
      rows.sort(function (a, b) { return b.name.length - a.name.length; });
      rows.forEach(function (r) {
        text = text.replace(new RegExp('--' + r.name + PLACEHOLDERS + '(?![a-z-])', 'g'), '“' + r.label + '”');
      });
      return text;
    };
  })();
