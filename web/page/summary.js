  // The import summary in full: each line of it, its clauses as a list, and
  // the glyphs import lists one by one (clipped, or on a code the page has no
  // character for) as rows of codes; every code named is a button that opens
  // its glyph. It grows with what it says: nothing is cut off.
  (function () {
    var CODE = /0x[0-9A-Fa-f]{2}\b/g;
    var GROUPS = [
      { pattern: /\(code (0x[0-9A-Fa-f]{2})\) is clipped/, title: 'Clipped' },
      { pattern: /code (0x[0-9A-Fa-f]{2}): .*has no character there/, title: 'No character on the code page' }
    ];

    function codeButton(text, detail) {
      var button = document.createElement('button');
      button.className = 'code';
      button.textContent = text;
      if (detail) button.title = detail;
      button.onclick = function () { Page.chartPicked(parseInt(text, 16)); };
      return button;
    }
    // Text with each code in it a button.
    function withCodes(parent, text) {
      var last = 0;
      text.replace(CODE, function (code, at) {
        parent.appendChild(document.createTextNode(text.slice(last, at)));
        parent.appendChild(codeButton(code));
        last = at + code.length;
        return code;
      });
      parent.appendChild(document.createTextNode(text.slice(last)));
    }

    Page.showSummary = function (summary) {
      var box = Page.$('summary');
      box.textContent = '';
      var groups = GROUPS.map(function () { return []; });
      var list = document.createElement('ul');
      summary.split('\n').filter(Boolean).forEach(function (line) {
        for (var g = 0; g < GROUPS.length; ++g) {
          var found = GROUPS[g].pattern.exec(line);
          if (found) { groups[g].push({ code: found[1], line: line }); return; }
        }
        line.split('; ').forEach(function (clause) {
          var item = document.createElement('li');
          withCodes(item, clause);
          list.appendChild(item);
        });
      });
      box.appendChild(list);
      groups.forEach(function (found, g) {
        if (!found.length) return;
        var row = document.createElement('div');
        row.className = 'codes';
        row.appendChild(document.createTextNode(GROUPS[g].title + ' (' + found.length + '): '));
        found.forEach(function (f) { row.appendChild(codeButton(f.code, f.line)); });
        box.appendChild(row);
      });
      box.classList.toggle('warned', /clipped|lost|no glyph/.test(summary));
    };
  })();
