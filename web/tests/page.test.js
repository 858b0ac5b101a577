// The page in Debian's chromium, headless, against the native programs: what
// the page reads, edits, saves and shows must be what chars2inc and glyphsheet
// make of the same input. Run by scripts/test-web.sh, which says where things are.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const root = path.resolve(process.env.PROJECT_ROOT || path.join(__dirname, '..', '..'));
const pageFile = path.resolve(process.env.GLYPHSHEET_PAGE || path.join(root, 'build/web/index.html'));
const nativeDir = path.resolve(process.env.NATIVE_BUILD || path.join(root, 'build/native'));
const artefacts = path.resolve(process.env.WEB_ARTEFACTS || path.join(root, 'build/web/artefacts'));
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const chars2inc = path.join(nativeDir, 'chars2inc');
const glyphsheet = path.join(nativeDir, 'tools/glyphsheet/glyphsheet');
const sampleSheet = path.join(root, 'examples/Chars.raw');
const unicodeFont = path.join(root, 'examples/font/5x8.bdf');
// An outline font from Debian's fonts-dejavu-core, when installed.
const outlineFont = '/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf';
// An OpenType font with CFF outlines, from Debian's fonts-freefont-otf, when installed.
const cffFont = '/usr/share/fonts/opentype/freefont/FreeMono.otf';

// The sheet's geometry, stated again: 16 x 16 cells of 6 x 8 one-byte pixels.
const SHEET_WIDTH = 96, SHEET_SIZE = 96 * 128, GLYPH_WIDTH = 6, GLYPH_HEIGHT = 8;
const DISPLAY_WIDTH = 128, DISPLAY_HEIGHT = 64;
function at(code, x, y) { return ((code >> 4) * 8 + y) * SHEET_WIDTH + (code & 15) * 6 + x; }
function ink(sheet, code, x, y) { return sheet[at(code, x, y)] < 128; }

let browser, page, profile, work;
const requests = [];
const pageErrors = [];
// The page's questions (confirm, beforeunload): each is noted and answered
// with the next of `answers`, or refused when none is queued.
const dialogs = [];
const answers = [];
function watchDialogs(on) {
  on.on('dialog', async dialog => {
    dialogs.push({ type: dialog.type(), message: dialog.message() });
    if (answers.length && answers.shift()) await dialog.accept();
    else await dialog.dismiss();
  });
}

function run(program, args, cwd, input) {
  const result = childProcess.spawnSync(program, args, { cwd, input: input || '', timeout: 60000 });
  assert.equal(result.status, 0, `${path.basename(program)} ${args.join(' ')}: ${result.stderr}`);
  return result;
}

// What chars2inc writes for a sheet: it works in its current folder and waits for Enter.
function converterInclude(sheet) {
  const dir = fs.mkdtempSync(path.join(work, 'convert-'));
  fs.writeFileSync(path.join(dir, 'Chars.raw'), sheet);
  run(chars2inc, [], dir, '\r\n');
  return fs.readFileSync(path.join(dir, 'Chars.inc'));
}

// Binary PGM (P5, maxval 255): the header's four fields, then the pixels.
function readPgm(bytes) {
  const fields = [];
  let i = 0;
  while (fields.length < 4) {
    while (/\s/.test(String.fromCharCode(bytes[i]))) ++i;
    let word = '';
    while (!/\s/.test(String.fromCharCode(bytes[i]))) word += String.fromCharCode(bytes[i++]);
    fields.push(word);
  }
  assert.equal(fields[0], 'P5');
  assert.equal(fields[3], '255');
  const width = Number(fields[1]), height = Number(fields[2]);
  return { width, height, pixels: bytes.subarray(i + 1, i + 1 + width * height) };
}

async function api(fn, ...args) { return page.evaluate(fn, ...args); }
async function sheet() { return Buffer.from(await api(() => Array.from(window.glyphsheet.sheet()))); }
async function selectCode(code) { await page.click(`#chart .cell[data-code="${code}"]`); }
// The middle of a pixel of the large grid, in the page's coordinates.
async function gridPoint(x, y) {
  const box = await (await page.$('#grid')).boundingBox();
  return { x: box.x + (x + 0.5) * box.width / GLYPH_WIDTH, y: box.y + (y + 0.5) * box.height / GLYPH_HEIGHT };
}
async function clickPixel(x, y) { const p = await gridPoint(x, y); await page.mouse.click(p.x, p.y); }
// The Save panel: the format chosen, then Save.
async function saveAs(on, format) {
  await on.select('#save-format', format);
  await on.click('#save');
}
// The summary's clauses as import writes them: '; ' between them.
async function summaryText(on) {
  return on.$eval('#summary', box => Array.from(box.querySelectorAll('li'), li => li.textContent).join('; '));
}
async function openFile(file) {
  const input = await page.$('#open');
  await input.uploadFile(file);
  await page.waitForFunction(name => document.getElementById('summary').textContent.includes(name) ||
                                     document.getElementById('error').textContent.includes(name), {}, path.basename(file));
}

before(async () => {
  for (const file of [pageFile, chars2inc, glyphsheet]) assert.ok(fs.existsSync(file), `${file} is missing: build it first`);
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'glyphsheet-web-'));
  profile = path.join(work, 'profile');
  fs.mkdirSync(artefacts, { recursive: true });
  browser = await puppeteer.launch({
    executablePath: chromium, userDataDir: profile, headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 1000 });
  page.on('request', request => requests.push(request.url()));
  page.on('pageerror', error => pageErrors.push(error.message));
  watchDialogs(page);
  await page.goto('file://' + pageFile);
  await page.waitForFunction(() => window.glyphsheet !== undefined);
  await api(() => window.glyphsheet.ready);
});

after(async () => {
  if (browser) await browser.close();
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

test('the page opens from disk with the sample font and asks the network for nothing', async () => {
  const foreign = requests.filter(url => !/^(file|data|blob):/.test(url));
  assert.deepEqual(foreign, []);
  assert.equal(await page.$eval('#chart', chart => chart.querySelectorAll('.cell').length), 256);
  assert.ok((await sheet()).equals(fs.readFileSync(sampleSheet)), 'a first visit shows the sample sheet');
});

test('the sample sheet, edited by mouse and keyboard, saves what chars2inc writes for it', async () => {
  const sample = fs.readFileSync(sampleSheet);
  await openFile(sampleSheet);
  assert.match(await page.$eval('#summary', e => e.textContent), /Chars\.raw: read/);
  assert.ok((await sheet()).equals(sample), 'the sheet as loaded');

  const expected = Buffer.from(sample);
  const code = 0x41;
  await selectCode(code);
  assert.equal(await page.$eval('#glyph-code', e => e.textContent), '0x41');
  // 'A' leaves its top row and its sixth column blank.
  assert.ok(!ink(expected, code, 0, 0) && !ink(expected, code, 5, 3));
  await clickPixel(0, 0);
  expected[at(code, 0, 0)] = 0x00;
  assert.ok((await sheet()).equals(expected), 'a click sets a blank pixel');

  // A drag down the sixth column sets it whole; a drag that starts on ink clears.
  let from = await gridPoint(5, 0), to = await gridPoint(5, 7);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  for (let y = 1; y <= 7; ++y) { const p = await gridPoint(5, y); await page.mouse.move(p.x, p.y); }
  await page.mouse.up();
  for (let y = 0; y < 8; ++y) expected[at(code, 5, y)] = 0x00;
  assert.ok((await sheet()).equals(expected), 'a drag sets the column');
  from = await gridPoint(5, 0); to = await gridPoint(5, 2);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps: 4 });
  await page.mouse.up();
  for (let y = 0; y <= 2; ++y) expected[at(code, 5, y)] = 0xFF;
  assert.ok((await sheet()).equals(expected), 'a drag from ink clears');

  // Keyboard: the cursor is where the last drag ended (5,2); left twice, down, space.
  for (const key of ['ArrowLeft', 'ArrowLeft', 'ArrowDown', 'Space']) await page.keyboard.press(key);
  expected[at(code, 3, 3)] = ink(expected, code, 3, 3) ? 0xFF : 0x00;
  assert.ok((await sheet()).equals(expected), 'space toggles the pixel under the cursor');
  await page.keyboard.press('Space');
  await page.keyboard.press('Space');

  // Undo by button and by Ctrl+Z, redo by Ctrl+Y: the third space, then the second.
  const flipped = Buffer.from(expected);
  flipped[at(code, 3, 3)] ^= 0xFF;
  const ctrl = async key => {
    await page.keyboard.down('Control');
    await page.keyboard.press(key);
    await page.keyboard.up('Control');
  };
  await page.click('#undo');
  assert.ok((await sheet()).equals(flipped), 'undo takes back the last space');
  // The shortcuts act on glyphs while the grid has the focus.
  await page.focus('#grid');
  await ctrl('KeyZ');
  assert.ok((await sheet()).equals(expected), 'Ctrl+Z takes back one more');
  await ctrl('KeyY');
  assert.ok((await sheet()).equals(flipped), 'Ctrl+Y does it again');
  await ctrl('KeyZ');
  assert.ok((await sheet()).equals(expected));
  assert.equal(await page.$eval('#columns', e => e.textContent),
               Array.from({ length: 6 }, (_, x) => '$' + Array.from({ length: 8 }, (_, y) => ink(expected, code, x, y) ? 1 << y : 0)
                 .reduce((a, b) => a + b).toString(16).toUpperCase().padStart(2, '0')).join(','));

  const include = Buffer.from(await api(() => Array.from(window.glyphsheet.save('inc'))));
  assert.ok(include.equals(converterInclude(expected)), 'Chars.inc is what chars2inc writes for the edited sheet');
  const raw = Buffer.from(await api(() => Array.from(window.glyphsheet.save('raw'))));
  assert.ok(raw.equals(expected));

  // The Save button hands the same bytes to the browser as a download named Chars.inc.
  const downloads = path.join(work, 'downloads');
  fs.mkdirSync(downloads);
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await saveAs(page, 'inc');
  const saved = path.join(downloads, 'Chars.inc');
  for (let i = 0; i < 100 && !fs.existsSync(saved); ++i) await new Promise(r => setTimeout(r, 100));
  assert.ok(fs.readFileSync(saved).equals(include), 'the downloaded Chars.inc');

  // Undo all the way back to the sheet as loaded.
  while (await api(() => !document.getElementById('undo').disabled)) {
    await page.click('#undo');
    if ((await sheet()).equals(sample)) break;
  }
  assert.ok((await sheet()).equals(sample), 'undo reaches the loaded sheet');
});

test('shift, invert, clear, copy and paste change one glyph as stated', async () => {
  await api(bytes => window.glyphsheet.load('Chars.raw', bytes), Array.from(fs.readFileSync(sampleSheet)));
  const sample = await sheet();
  const glyph = (s, code) => Array.from({ length: 48 }, (_, i) => ink(s, code, i % 6, Math.floor(i / 6)));
  const shifted = (bits, dx, dy) => bits.map((_, i) => {
    const x = i % 6 - dx, y = Math.floor(i / 6) - dy;
    return x >= 0 && x < 6 && y >= 0 && y < 8 ? bits[y * 6 + x] : false;
  });
  const code = 0x42;
  const cases = [
    { button: '#shift-right', change: b => shifted(b, 1, 0) },
    { button: '#shift-down', change: b => shifted(b, 0, 1) },
    { button: '#shift-left', change: b => shifted(b, -1, 0) },
    { button: '#shift-up', change: b => shifted(b, 0, -1) },
    { button: '#invert', change: b => b.map(on => !on) },
    { button: '#clear', change: b => b.map(() => false) },
  ];
  for (const c of cases) {
    await selectCode(code);
    const before = await sheet();
    await page.click(c.button);
    const now = await sheet();
    assert.deepEqual(glyph(now, code), c.change(glyph(before, code)), c.button);
    for (let other = 0; other < 256; ++other) {
      if (other !== code) assert.deepEqual(glyph(now, other), glyph(before, other), `${c.button} left code ${other} alone`);
    }
    await page.click('#undo');
    assert.ok((await sheet()).equals(before), `${c.button} undone`);
  }
  // Copy 'B' (0x42) and paste it on 0x80, a blank code of the sample.
  await selectCode(0x42);
  await page.click('#copy');
  await selectCode(0x80);
  await page.click('#paste');
  assert.deepEqual(glyph(await sheet(), 0x80), glyph(sample, 0x42));
  await page.click('#undo');
  assert.ok((await sheet()).equals(sample));
});

test('a BDF font with a code page and a shift gives the sheet glyphsheet import makes', async () => {
  const font = Array.from(fs.readFileSync(unicodeFont));
  const cases = [
    { page: 'cp437', shift: [0, 0] },
    { page: 'koi8-r', shift: [1, -1] },
    { page: 'iso8859-5', shift: [-2, 3] },
  ];
  for (const c of cases) {
    const args = ['import', unicodeFont, '--codepage', c.page, '-o', path.join(work, 'import.raw')];
    if (c.shift[0] || c.shift[1]) args.push('--shift', c.shift.join(','));
    const said = run(glyphsheet, args, work).stderr.toString();
    await page.select('#codepage', c.page);
    await page.$eval('#shiftx', (e, v) => { e.value = v; }, c.shift[0]);
    await page.$eval('#shifty', (e, v) => { e.value = v; e.dispatchEvent(new Event('change')); }, c.shift[1]);
    await openFile(unicodeFont);
    assert.equal(await page.$eval('#error', e => e.textContent), '', c.page);
    assert.ok((await sheet()).equals(fs.readFileSync(path.join(work, 'import.raw'))), `${c.page} ${c.shift}`);
    // import's summary line is in the page's summary, its options named as the page's controls.
    const summary = await summaryText(page);
    for (const line of said.split('\n').filter(Boolean)) {
      const inPage = line.replace(/^glyphsheet: (warning: )?.*?5x8\.bdf: /, '').replace(/--shift\b/g, '“Shift”');
      assert.ok(summary.includes(inPage), `${c.page}: "${line}" in "${summary}"`);
    }
  }
  // A --map file of the user's own: Cyrillic letters on the Latin capitals' codes.
  const map = path.join(work, 'latin-cyrillic.map');
  fs.writeFileSync(map, '# A to E as Cyrillic\n0x41 U+0410\n0x42 U+0411\n0x43 U+0426\n0x44 U+0414\n0x45 U+0415\n0x46\n');
  run(glyphsheet, ['import', unicodeFont, '--map', map, '-o', path.join(work, 'import.raw')], work);
  // A map with a page changes a few of its codes, as with --codepage: alone it is the whole table.
  await page.select('#codepage', '');
  await page.$eval('#shiftx', e => { e.value = 0; });
  await page.$eval('#shifty', e => { e.value = 0; e.dispatchEvent(new Event('change')); });
  await (await page.$('#map')).uploadFile(map);
  await page.waitForFunction(() => !document.getElementById('unmap').disabled);
  await page.waitForFunction(() => document.getElementById('unmap').textContent.includes('latin-cyrillic'));
  assert.ok((await sheet()).equals(fs.readFileSync(path.join(work, 'import.raw'))), 'the map');
  await page.click('#unmap');

  // The controls read the font again at once: back to the font's own codes.
  await page.select('#codepage', '');
  await page.$eval('#shiftx', e => { e.value = 0; });
  await page.$eval('#shifty', e => { e.value = 0; e.dispatchEvent(new Event('change')); });
  run(glyphsheet, ['import', unicodeFont, '-o', path.join(work, 'import.raw')], work);
  assert.ok((await sheet()).equals(fs.readFileSync(path.join(work, 'import.raw'))), 'no page, no shift');
});

test('a file dropped on the page is read like one opened', async () => {
  const bytes = Array.from(fs.readFileSync(path.join(root, 'examples/Chars.inc')));
  await page.evaluate(data => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([Uint8Array.from(data)], 'Chars.inc'));
    document.querySelector('main').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, bytes);
  await page.waitForFunction(() => document.getElementById('summary').textContent.includes('Chars.inc'));
  assert.ok((await sheet()).equals(fs.readFileSync(sampleSheet)), 'the sample include file gives the sample sheet');
});

test('the display is what glyphsheet preview --plain draws', async () => {
  await api(bytes => window.glyphsheet.load('Chars.raw', bytes), Array.from(fs.readFileSync(sampleSheet)));
  await page.select('#codepage', '');
  const include = path.join(root, 'examples/Chars.inc');
  const cases = [
    { text: 'Hello, world!', args: ['--text', 'Hello, world!'] },
    { text: '\\x01\\x02\\xB0 a\\\\b', args: ['--text', '\\x01\\x02\\xB0 a\\\\b'] },
    { text: 'Grüße, Señor! 0123', page: 'iso8859-1', args: ['--text', 'Grüße, Señor! 0123', '--codepage', 'iso8859-1'] },
  ];
  for (const c of cases) {
    const pgm = path.join(work, 'line.pgm');
    run(glyphsheet, ['preview', include, '--plain', '--scale', '1', ...c.args, '-o', pgm], work);
    const drawn = readPgm(fs.readFileSync(pgm));
    await page.select('#codepage', c.page || '');
    const shown = Buffer.from(await api(text => Array.from(window.glyphsheet.previewText(text)), c.text));
    assert.equal(shown.length, DISPLAY_WIDTH * DISPLAY_HEIGHT);
    for (let y = 0; y < DISPLAY_HEIGHT; ++y) {
      for (let x = 0; x < DISPLAY_WIDTH; ++x) {
        const want = x < drawn.width && y < drawn.height ? drawn.pixels[y * drawn.width + x] : 0xFF;
        if (shown[y * DISPLAY_WIDTH + x] !== want) assert.fail(`${c.text}: display pixel ${x},${y}`);
      }
    }
    // The canvas shows those pixels, typed into the text box.
    await page.$eval('#text', (e, t) => { e.value = t; e.dispatchEvent(new Event('input')); }, c.text);
    const lit = await page.$eval('#display', (canvas, w, h) => {
      const dot = canvas.width / w, data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      const out = [];
      for (let y = 0; y < h; ++y) for (let x = 0; x < w; ++x) {
        const i = ((y * dot + dot / 2) * canvas.width + x * dot + dot / 2) * 4;
        out.push(data[i] + data[i + 1] + data[i + 2] > 0 ? 1 : 0);
      }
      return out;
    }, DISPLAY_WIDTH, DISPLAY_HEIGHT);
    assert.deepEqual(lit, Array.from(shown, p => (p === 0 ? 1 : 0)), `${c.text}: the canvas`);
  }
  // Lines go down the display, 21 glyphs to a line.
  const two = Buffer.from(await api(() => Array.from(window.glyphsheet.previewText('A\nA'))));
  for (let y = 0; y < 8; ++y) for (let x = 0; x < 6; ++x) assert.equal(two[(y + 8) * 128 + x], two[y * 128 + x]);
  const long = Buffer.from(await api(() => Array.from(window.glyphsheet.previewText('\\xDB'.repeat(30)))));
  for (let y = 0; y < 8; ++y) assert.deepEqual(Array.from(long.subarray(y * 128 + 126, y * 128 + 128)), [0xFF, 0xFF], 'no 22nd glyph');
  await page.select('#codepage', '');
});

test('save gives the sheet, the include file and glyphsheet export\'s PNG; errors leave the sheet alone', async () => {
  const sample = fs.readFileSync(sampleSheet);
  await api(bytes => window.glyphsheet.load('Chars.raw', bytes), Array.from(sample));
  await api(() => window.glyphsheet.setPixel(0x80, 2, 3, true));
  const edited = Buffer.from(sample);
  edited[at(0x80, 2, 3)] = 0x00;
  assert.ok((await sheet()).equals(edited), 'setPixel');
  fs.writeFileSync(path.join(work, 'edited.raw'), edited);
  run(glyphsheet, ['export', path.join(work, 'edited.raw'), '-o', path.join(work, 'export.png')], work);
  const png = Buffer.from(await api(() => Array.from(window.glyphsheet.save('png'))));
  assert.ok(png.equals(fs.readFileSync(path.join(work, 'export.png'))), 'png is glyphsheet export\'s');
  assert.ok(Buffer.from(await api(() => Array.from(window.glyphsheet.save('inc')))).equals(converterInclude(edited)));

  const refusals = [
    { what: 'an unknown format', call: () => window.glyphsheet.save('gif') },
    { what: 'setPixel outside a glyph', call: () => window.glyphsheet.setPixel(0x41, 6, 0, true) },
    { what: 'a bad escape', call: () => window.glyphsheet.previewText('\\q') },
    { what: 'a character not on the page', call: () => { window.glyphsheet.setCodePage('cp437'); try { return window.glyphsheet.previewText('Ж'); } finally { window.glyphsheet.setCodePage(''); } } },
  ];
  assert.equal(await page.$eval('#text-error', e => e.textContent), '');
  for (const r of refusals) {
    await assert.rejects(page.evaluate(r.call), Error, r.what);
    assert.ok((await sheet()).equals(edited), `${r.what} leaves the sheet`);
  }
  const loads = [
    { name: 'notes.txt', bytes: Array.from(Buffer.from('not a font\n')), error: /notes\.txt: no format glyphsheet reads/ },
    { name: 'short.raw', bytes: [1, 2, 3], error: /short\.raw: 3 bytes of no format glyphsheet reads/ },
    { name: 'bad.bdf', bytes: Array.from(Buffer.from('STARTFONT 2.1\nCHARS x\n')), error: /bad\.bdf: line / },
    { name: 'Chars.inc', bytes: Array.from(Buffer.from('.org\t0x80\r\n.db\t$00\r\n')), error: /Chars\.inc: an include file, but line 3, column 1: expected 1,536 values/ },
  ];
  for (const l of loads) {
    if (l.onSample) await api(bytes => window.glyphsheet.load('Chars.raw', bytes, {}), bytesOf(sampleSheet));
    const result = await api((n, b) => window.glyphsheet.load(n, b), l.name, l.bytes);
    assert.equal(result.ok, false, l.name);
    assert.match(result.message, l.error);
    assert.ok((await sheet()).equals(edited), `${l.name} leaves the sheet`);
  }
});

// What glyphsheet import makes of a file with these options.
function imported(file, args) {
  const out = path.join(work, 'imported.raw');
  run(glyphsheet, ['import', file, ...args, '-o', out], work);
  return fs.readFileSync(out);
}
// What glyphsheet export writes for a sheet as format with these options.
function exported(sheetBytes, format, args) {
  const raw = path.join(work, 'export-in.raw'), out = path.join(work, 'exported.' + format);
  fs.writeFileSync(raw, sheetBytes);
  run(glyphsheet, ['export', raw, '-o', out, ...args], work);
  return fs.readFileSync(out);
}
const bytesOf = file => Array.from(fs.readFileSync(file));
async function chooseCodePage(name) {
  await page.select('#codepage', name);
}
async function errorText() { return page.$eval('#error', e => e.textContent); }

test('a refused file changes nothing: the font stays and the code page still reads it again', async () => {
  await api(bytes => window.glyphsheet.load('Chars.raw', bytes), bytesOf(sampleSheet));
  await openFile(unicodeFont);
  await chooseCodePage('cp437');
  assert.ok((await sheet()).equals(imported(unicodeFont, ['--codepage', 'cp437'])));
  const before = await sheet();
  const summary = await page.$eval('#summary', e => e.textContent);
  const junk = path.join(work, 'junk.bin');
  fs.writeFileSync(junk, Buffer.from([1, 2, 3, 4]));
  await openFile(junk);
  assert.match(await errorText(), /junk\.bin: 4 bytes of no format/);
  assert.ok((await sheet()).equals(before), 'the sheet');
  assert.equal(await page.$eval('#summary', e => e.textContent), summary, 'the summary');
  assert.equal(await page.$eval('#codepage', e => e.value), 'cp437', 'the code page');
  // The font on screen is still the one a code page reads again; the old error goes.
  await chooseCodePage('koi8-r');
  assert.ok((await sheet()).equals(imported(unicodeFont, ['--codepage', 'koi8-r'])), 'koi8-r read the font again');
  assert.equal(await errorText(), '');
  await chooseCodePage('');
});

test('a setting change asks before it replaces edits; refused, sheet and controls stay; undo keeps them matched', async () => {
  await api(bytes => window.glyphsheet.load('5x8.bdf', bytes), bytesOf(unicodeFont));
  const asRead = await sheet();
  await api(() => window.glyphsheet.setPixel(0x80, 1, 1, true));
  const edited = await sheet();
  dialogs.length = 0;
  answers.push(false);
  await chooseCodePage('cp437');
  assert.equal(dialogs.length, 1, 'one question');
  assert.equal(dialogs[0].type, 'confirm');
  assert.match(dialogs[0].message, /5x8\.bdf/);
  assert.ok((await sheet()).equals(edited), 'refused: the edits stay');
  assert.equal(await page.$eval('#codepage', e => e.value), '', 'refused: the control is back');

  answers.push(true);
  await page.$eval('#shiftx', e => { e.value = 2; e.dispatchEvent(new Event('change')); });
  assert.equal(dialogs.length, 2);
  assert.ok((await sheet()).equals(imported(unicodeFont, ['--shift', '2,0'])), 'accepted: read again with the shift');
  await api(() => window.glyphsheet.undo());
  assert.ok((await sheet()).equals(edited), 'undo brings the edits back');
  assert.equal(await page.$eval('#shiftx', e => e.value), '0', 'and the shift they were made with');
  await api(() => window.glyphsheet.redo());
  assert.equal(await page.$eval('#shiftx', e => e.value), '2', 'redo: the shift again');
  await api(() => { window.glyphsheet.undo(); window.glyphsheet.undo(); });
  assert.ok((await sheet()).equals(asRead), 'undo to the font as read');
  // Without edits a change reads the font again without a question.
  await chooseCodePage('cp437');
  assert.equal(dialogs.length, 2);
  assert.ok((await sheet()).equals(imported(unicodeFont, ['--codepage', 'cp437'])));
  await chooseCodePage('');
});

test('load and save take import\'s and export\'s options and give their bytes', async () => {
  const loads = [
    { file: unicodeFont, options: { codepage: 'koi8-r', shift: '1,-1', 'join-lines': true },
      args: ['--codepage', 'koi8-r', '--shift', '1,-1', '--join-lines'] },
    { file: unicodeFont, options: { shift: '-64,64' }, args: ['--shift', '-64,64'] },
    // base: merged into the sheet on screen, as import merges into --base (the sample, read just before).
    { file: unicodeFont, options: { codes: '0x41-0x5A,0xB0', base: true }, onSample: true,
      args: ['--codes', '0x41-0x5A,0xB0', '--base', sampleSheet] },
    { file: sampleSheet, options: { codes: '0x30-0x39', base: true }, onSample: true,
      args: ['--codes', '0x30-0x39', '--base', sampleSheet] },
    { file: unicodeFont, options: { fit: 'each' }, args: ['--fit', 'each'] },
    { file: unicodeFont, options: { fit: 'centre', codes: '0x20-0x7E' }, args: ['--fit', 'centre', '--codes', '0x20-0x7E'] },
    { file: unicodeFont, options: { codes: '0xFF' }, args: ['--codes', '0xFF'] },
  ];
  // Before DejaVu's, whose last load leaves the controls as the Size control's check wants them.
  if (fs.existsSync(cffFont)) {
    loads.push({ file: cffFont, options: { size: 7 }, args: ['--size', '7'] },
               { file: cffFont, options: { size: 8, threshold: 50 }, args: ['--size', '8', '--threshold', '50'] });
  }
  if (fs.existsSync(outlineFont)) {
    loads.push({ file: outlineFont, options: { size: 8, threshold: 1 }, args: ['--size', '8', '--threshold', '1'] },
               { file: outlineFont, options: { size: 8, threshold: 99 }, args: ['--size', '8', '--threshold', '99'] },
               { file: outlineFont, options: { size: 11, threshold: 30, fit: 'each' },
                 args: ['--size', '11', '--threshold', '30', '--fit', 'each'] },
               { file: outlineFont, options: { size: 11 }, args: ['--size', '11'] },
               { file: outlineFont, options: { size: 8, codepage: 'cp437' }, args: ['--size', '8', '--codepage', 'cp437'] },
               { file: outlineFont, options: { size: 64 }, args: ['--size', '64'] });
  }
  for (const l of loads) {
    if (l.onSample) await api(bytes => window.glyphsheet.load('Chars.raw', bytes, {}), bytesOf(sampleSheet));
    const result = await api((n, b, o) => window.glyphsheet.load(n, b, o), path.basename(l.file), bytesOf(l.file), l.options);
    assert.equal(result.ok, true, `${l.args}: ${result.message}`);
    assert.ok((await sheet()).equals(imported(l.file, l.args)), l.args.join(' '));
  }
  // What import refuses, load refuses, and the sheet stays.
  const kept = await sheet();
  for (const options of [{ size: 0 }, { size: 65 }, { shift: '65,0' }, { codepage: 'cp999' }, { threshold: 0 },
                         { threshold: 100 }, { fit: 'middle' }, { codes: '0x7E-0x20' }, { codes: '0x100' }]) {
    const result = await api((b, o) => window.glyphsheet.load('5x8.bdf', b, o), bytesOf(unicodeFont), options);
    assert.equal(result.ok, false, JSON.stringify(options));
    assert.ok((await sheet()).equals(kept));
  }
  if (fs.existsSync(outlineFont)) {
    // The Size control and the Open picker: the same bytes.
    await page.$eval('#size', e => { e.value = 11; e.dispatchEvent(new Event('change')); });
    await openFile(outlineFont);
    assert.ok((await sheet()).equals(imported(outlineFont, ['--size', '11'])), 'the Size control');
    await page.$eval('#size', e => { e.value = 8; });
  }
  // The Codes and Merge controls and the Open picker: merged into the sheet on screen.
  await api(bytes => window.glyphsheet.load('Chars.raw', bytes, {}), bytesOf(sampleSheet));
  await page.$eval('#import-codes', e => { e.value = '0x61-0x7A'; e.dispatchEvent(new Event('change')); });
  await page.$eval('#base', e => { e.checked = true; e.dispatchEvent(new Event('change')); });
  // A mark in the corner of each small letter, so that the sheet merged into is not the font's own letters.
  await api(() => { for (let c = 0x61; c <= 0x7A; ++c) window.glyphsheet.setPixel(c, 5, 7, true); });
  const onScreen = path.join(work, 'on-screen.raw'), merged = path.join(work, 'merged.raw');
  fs.writeFileSync(onScreen, await sheet());
  // Opening over those edits asks first.
  answers.push(true);
  dialogs.length = 0;
  await openFile(unicodeFont);
  assert.deepEqual(dialogs.map(d => d.type), ['confirm'], 'opening over edits asked');
  assert.ok((await sheet()).equals(imported(unicodeFont, ['--codes', '0x61-0x7A', '--base', onScreen])), 'Codes and Merge');
  fs.writeFileSync(merged, await sheet());
  // Read again with other codes: into the sheet it was merged into, not into the merged one.
  const again = imported(unicodeFont, ['--codes', '0x41-0x42', '--base', onScreen]);
  assert.ok(!again.equals(imported(unicodeFont, ['--codes', '0x41-0x42', '--base', merged])), 'the two bases differ');
  await page.$eval('#import-codes', e => { e.value = '0x41-0x42'; e.dispatchEvent(new Event('change')); });
  assert.ok((await sheet()).equals(again), 'merged again');
  await page.$eval('#base', e => { e.checked = false; e.dispatchEvent(new Event('change')); });
  await page.$eval('#import-codes', e => { e.value = ''; e.dispatchEvent(new Event('change')); });

  await api(bytes => window.glyphsheet.load('Chars.raw', bytes), bytesOf(sampleSheet));
  const sample = fs.readFileSync(sampleSheet);
  const saves = [
    { format: 'c', options: { bits: 'msb-top', name: 'tiny' }, args: ['--bits', 'msb-top', '--name', 'tiny'] },
    { format: 'inc', options: { label: 'Font', org: '0x400' }, args: ['--label', 'Font', '--org', '0x400'] },
    { format: 'h', options: { layout: 'planes' }, args: ['--layout', 'planes'] },
    { format: 's', options: { bits: 'msb-top', layout: 'glyphs', name: 'font' }, args: ['--bits', 'msb-top', '--layout', 'glyphs', '--name', 'font'] },
    { format: 'inc', options: { org: '0x1FD00' }, args: ['--org', '0x1FD00'] },  // the last origin with room for the table
    { format: 'h', options: { codes: '0x20-0x7E' }, args: ['--codes', '0x20-0x7E'] },
    { format: 'c', options: { codes: '0xFF', name: 'last' }, args: ['--codes', '0xFF', '--name', 'last'] },
    { format: 's', options: { codes: '0x00-0xFF' }, args: ['--codes', '0x00-0xFF'] },
    { format: 'inc', options: { label: 'Font', codes: '0x30-0x39' }, args: ['--label', 'Font', '--codes', '0x30-0x39'] },
    { format: 'h', options: { codes: '0x20-0x7E,0xB0' }, args: ['--codes', '0x20-0x7E,0xB0'] },
    { format: 'inc', options: { label: 'Font', codes: '0x00,0x41-0x43,0xFF' }, args: ['--label', 'Font', '--codes', '0x00,0x41-0x43,0xFF'] },
  ];
  for (const s of saves) {
    const bytes = Buffer.from(await api((f, o) => Array.from(window.glyphsheet.save(f, o)), s.format, s.options));
    assert.ok(bytes.equals(exported(sample, s.format, s.args)), `${s.format} ${s.args.join(' ')}`);
  }
  await assert.rejects(api(() => window.glyphsheet.save('inc', { org: '0x1FD80' })), /“Org”/);
  await assert.rejects(api(() => window.glyphsheet.save('h', { label: 'Font' })), /“Label”/);
  await assert.rejects(api(() => window.glyphsheet.save('inc', { codes: '0x20-0x7E' })), /give it “Label”/);

  // The controls and the Chars.c button: the same bytes, downloaded.
  await page.select('#bits', 'msb-top');
  await page.$eval('#table-name', e => { e.value = 'tiny'; e.dispatchEvent(new Event('change')); });
  const downloads = path.join(work, 'downloads-c');
  fs.mkdirSync(downloads);
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await saveAs(page, 'c');
  const saved = path.join(downloads, 'Chars.c');
  for (let i = 0; i < 100 && !fs.existsSync(saved); ++i) await new Promise(r => setTimeout(r, 100));
  assert.ok(fs.readFileSync(saved).equals(exported(sample, 'c', ['--bits', 'msb-top', '--name', 'tiny'])), 'Chars.c');
  await page.select('#bits', '');
  await page.$eval('#table-name', e => { e.value = ''; e.dispatchEvent(new Event('change')); });
});

test('a stroke whose events arrive far apart draws the line between them', async () => {
  await api(bytes => window.glyphsheet.load('Chars.raw', bytes), bytesOf(sampleSheet));
  const code = 0x80;  // blank in the sample
  await api(c => window.glyphsheet.select(c), code);
  const strokes = [
    { from: [0, 0], to: [5, 5], pixels: [[0, 0], [1, 1], [2, 2], [3, 3], [4, 4], [5, 5]] },
    { from: [0, 7], to: [5, 7], pixels: [[0, 7], [1, 7], [2, 7], [3, 7], [4, 7], [5, 7]] },
    { from: [5, 0], to: [5, 4], pixels: [[5, 0], [5, 1], [5, 2], [5, 3], [5, 4]] },
  ];
  for (const s of strokes) {
    const before = await sheet();
    const from = await gridPoint(...s.from), to = await gridPoint(...s.to);
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(to.x, to.y);  // one event for the whole stroke
    await page.mouse.up();
    const expected = Buffer.from(before);
    for (const [x, y] of s.pixels) expected[at(code, x, y)] = 0x00;
    assert.ok((await sheet()).equals(expected), `${s.from} to ${s.to}`);
  }
});

test('the work is kept across a reload; leaving with unsaved changes asks; New starts afresh after asking', async () => {
  await api(bytes => window.glyphsheet.load('5x8.bdf', bytes), bytesOf(unicodeFont));
  await chooseCodePage('cp437');
  await api(c => window.glyphsheet.select(c), 0x42);
  await clickPixel(5, 7);  // an edit by hand, which lets the page ask on leaving
  const edited = await sheet();
  await page.$eval('#text', e => { e.value = 'Kept \\xDB'; e.dispatchEvent(new Event('input')); });
  await api(() => window.glyphsheet.keep());
  dialogs.length = 0;
  answers.push(true);
  await page.reload();
  await page.waitForFunction(() => window.glyphsheet !== undefined);
  await api(() => window.glyphsheet.ready);
  assert.deepEqual(dialogs.map(d => d.type), ['beforeunload'], 'leaving asked');
  assert.ok((await sheet()).equals(edited), 'the edit is back');
  assert.equal(await page.$eval('#text', e => e.value), 'Kept \\xDB');
  assert.equal(await page.$eval('#codepage', e => e.value), 'cp437');
  assert.equal(await api(() => window.glyphsheet.selected()), 0x42);
  // The history came back too, and the font with its settings: undo, then a code page reads it again.
  assert.equal(await api(() => window.glyphsheet.undo()), true);
  assert.ok((await sheet()).equals(imported(unicodeFont, ['--codepage', 'cp437'])), 'undo after the reload');
  await chooseCodePage('koi8-r');
  assert.ok((await sheet()).equals(imported(unicodeFont, ['--codepage', 'koi8-r'])), 'the kept font is read again');

  // Saved to a file, nothing is lost: no question on leaving.
  await page.click('#grid');
  await api(() => window.glyphsheet.save('raw'));
  await saveAs(page, 'raw');
  await api(() => window.glyphsheet.keep());
  dialogs.length = 0;
  await page.reload();
  await api(() => window.glyphsheet.ready);
  assert.deepEqual(dialogs, [], 'no question after a save');

  // New asks while there are unsaved changes; refused, nothing changes.
  await clickPixel(0, 0);
  const unsaved = await sheet();
  answers.push(false);
  await page.click('#new');
  assert.equal(dialogs.at(-1).type, 'confirm');
  assert.ok((await sheet()).equals(unsaved));
  answers.push(true);
  await page.click('#new');
  assert.ok((await sheet()).equals(Buffer.alloc(SHEET_SIZE, 0xFF)), 'a blank sheet');
  assert.equal(await page.$eval('#codepage', e => e.value), '');
  assert.equal(await page.$eval('#undo', e => e.disabled), true, 'no history');
  await page.click('#new');  // nothing unsaved: no question
  assert.equal(dialogs.filter(d => d.type === 'confirm').length, 2);
});

test('the chart, the grid and the shortcuts work from the keyboard', async () => {
  await api(bytes => window.glyphsheet.load('Chars.raw', bytes), bytesOf(sampleSheet));
  await api(c => window.glyphsheet.select(c), 0x41);
  assert.equal(await page.$$eval('#chart [tabindex="0"]', cells => cells.length), 1, 'one tab stop');
  await page.focus('#chart [tabindex="0"]');
  for (const key of ['ArrowRight', 'ArrowRight', 'ArrowDown', 'ArrowLeft']) await page.keyboard.press(key);
  assert.equal(await page.evaluate(() => document.activeElement.dataset.code), String(0x41 + 1 + 16));
  await page.keyboard.press('Enter');
  assert.equal(await api(() => window.glyphsheet.selected()), 0x52);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'grid', 'Enter opens the glyph in the grid');
  await page.keyboard.press('PageDown');
  assert.equal(await api(() => window.glyphsheet.selected()), 0x53);
  await page.keyboard.press('PageUp');
  await page.keyboard.press('PageUp');
  assert.equal(await api(() => window.glyphsheet.selected()), 0x51);

  // Names for assistive technology.
  for (const selector of ['#grid', '#text', '#display', '#chart', '#shift-left', '#shift-right', '#shift-up', '#shift-down', '#shiftx', '#shifty']) {
    assert.ok((await page.$eval(selector, e => e.getAttribute('aria-label') || '')).length > 3, `${selector} has a name`);
  }
  assert.match(await page.$eval('#shift-up', e => e.getAttribute('aria-label')), /Shift the glyph one pixel up/);

  // Ctrl+Z undoes a glyph edit only where glyphs have the focus.
  const ctrl = async key => { await page.keyboard.down('Control'); await page.keyboard.press(key); await page.keyboard.up('Control'); };
  await page.focus('#grid');
  await page.keyboard.press('Space');
  const edited = await sheet();
  for (const selector of ['#text', '#shiftx']) {
    await page.focus(selector);
    await ctrl('KeyZ');
    assert.ok((await sheet()).equals(edited), `Ctrl+Z in ${selector} leaves the glyphs`);
  }
  await page.focus('#chart [tabindex="0"]');
  await ctrl('KeyZ');
  assert.ok((await sheet()).equals(fs.readFileSync(sampleSheet)), 'Ctrl+Z in the chart undoes');
});

test('messages name the page\'s controls; shift boxes and display text are checked at their edges', async () => {
  await api(bytes => window.glyphsheet.load('5x8.bdf', bytes), bytesOf(unicodeFont));
  const box = async (id, value) => page.$eval(id, (e, v) => { e.value = v; e.dispatchEvent(new Event('change')); }, value);
  await box('#shiftx', '8');
  assert.equal(await errorText(), '');
  assert.ok((await sheet()).equals(imported(unicodeFont, ['--shift', '8,0'])), 'shift 8 taken');
  for (const [id, value] of [['#shiftx', '9'], ['#shifty', '-9']]) {
    await box(id, value);
    assert.match(await errorText(), new RegExp(`Shift ${id.at(-1)} takes a whole number from -8 to 8, not '${value}'`));
    assert.equal(await page.$eval('#shiftx', e => e.value), '8', `${value} refused, the boxes as they were`);
    assert.equal(await page.$eval('#shifty', e => e.value), '0');
  }
  await box('#shifty', '-8');
  assert.ok((await sheet()).equals(imported(unicodeFont, ['--shift', '8,-8'])), 'shift -8 taken');
  await box('#shiftx', '0');
  await box('#shifty', '0');

  if (fs.existsSync(outlineFont)) {
    await page.$eval('#size', e => { e.value = ''; e.dispatchEvent(new Event('change')); });
    await openFile(outlineFont);
    const said = await errorText();
    assert.match(said, /“Size”/);
    assert.doesNotMatch(said, /--/);
    await page.$eval('#size', e => { e.value = 8; e.dispatchEvent(new Event('change')); });
  }
  await chooseCodePage('cp437');
  await page.$eval('#text', e => { e.value = 'Ж'; e.dispatchEvent(new Event('input')); });
  const textSaid = await page.$eval('#text-error', e => e.textContent);
  assert.match(textSaid, /^Display text: character 1/);
  assert.doesNotMatch(textSaid, /--/);
  await chooseCodePage('');

  const lines = [
    { text: 'x'.repeat(21), note: '' },
    { text: 'x'.repeat(22), note: /line 1 has 22 codes; the display shows the first 21/ },
    { text: '\\xDB'.repeat(21), note: '' },
    { text: 'é'.repeat(11), note: /line 1 has 22 codes/ },  // two codes each without a code page
    { text: Array(8).fill('a').join('\n'), note: '' },
    { text: Array(9).fill('a').join('\n'), note: /9 lines; the display shows the first 8/ },
  ];
  for (const l of lines) {
    await page.$eval('#text', (e, t) => { e.value = t; e.dispatchEvent(new Event('input')); }, l.text);
    const note = await page.$eval('#text-note', e => e.textContent);
    if (l.note) assert.match(note, l.note, l.text);
    else assert.equal(note, '', l.text);
  }
});

test('each text format can be previewed and copied', async () => {
  await api(bytes => window.glyphsheet.load('Chars.raw', bytes), bytesOf(sampleSheet));
  await page.click('#as-text summary');
  for (const format of ['c', 's', 'inc', 'h']) {
    await page.select('#text-format', format);
    const shown = await page.$eval('#source-text', e => e.textContent);
    assert.equal(shown, exported(fs.readFileSync(sampleSheet), format, []).toString('utf8'), format);
    await page.click('#copy-text');
    await page.waitForFunction(() => /Copied|refused/.test(document.getElementById('source-error').textContent));
    assert.match(await page.$eval('#source-error', e => e.textContent), /Copied \d+ lines/);
    const copied = await page.evaluate(() => navigator.clipboard.readText().catch(() => null));
    if (copied !== null) assert.equal(copied, shown, `${format} on the clipboard`);
  }
  await page.click('#as-text summary');
});

// Boxes of the page's parts, in the viewport's coordinates.
async function boxes(on) {
  return on.evaluate(() => {
    const box = id => { const r = document.getElementById(id).getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom }; };
    return { chart: box('chart'), grid: box('grid'), display: box('display'), text: box('text'),
             width: document.documentElement.scrollWidth, scrollY: window.scrollY };
  });
}

test('one screen at 1366x768: chart, grid and display in view; a click on the chart does not scroll', async () => {
  await page.setViewport({ width: 1366, height: 768 });
  await api(bytes => window.glyphsheet.load('5x8.bdf', bytes), bytesOf(unicodeFont));  // a long summary
  const b = await boxes(page);
  for (const part of ['chart', 'grid', 'display', 'text']) {
    assert.ok(b[part].top >= 0 && b[part].bottom <= 768 && b[part].left >= 0 && b[part].right <= 1366, `${part} in view: ${JSON.stringify(b[part])}`);
  }
  assert.ok(b.chart.right - b.chart.left < 520, 'the summary does not widen the chart');
  assert.ok(b.width <= 1366);
  await page.click('#chart .cell[data-code="250"]');
  assert.equal((await boxes(page)).scrollY, 0, 'no scroll');
  await api(bytes => window.glyphsheet.load('Chars.raw', bytes), bytesOf(sampleSheet));
  await page.select('#codepage', 'iso8859-1');
  await selectCode(0x41);
  await page.$eval('#text', e => {
    e.value = 'Chars.inc on SSD1306!\n\nCafé 21.5°C ±2 µA\n\nGrüße, Señor!\n\n\n0123456789+-*/=<>[]{}';
    e.dispatchEvent(new Event('input'));
  });
  await page.screenshot({ path: path.join(artefacts, 'editor.png') });
  await (await page.$('#display')).screenshot({ path: path.join(artefacts, 'display.png') });
  await page.select('#codepage', '');
  await page.setViewport({ width: 1400, height: 1000 });
});

test('at 390x844 nothing is wider than the screen, and a finger drags to draw', async () => {
  // A profile of its own: a first visit, and no other tab owning its work.
  const phone = await (await browser.createBrowserContext()).newPage();
  phone.on('pageerror', error => pageErrors.push(error.message));
  watchDialogs(phone);
  await phone.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  await phone.goto('file://' + pageFile);
  await phone.waitForFunction(() => window.glyphsheet !== undefined);
  await phone.evaluate(() => window.glyphsheet.ready);
  await phone.evaluate(bytes => window.glyphsheet.load('Chars.raw', bytes), bytesOf(sampleSheet));
  const b = await boxes(phone);
  const wide = await phone.evaluate(() => Array.from(document.querySelectorAll('body *'))
    .filter(e => e.getBoundingClientRect().right > 390).map(e => e.id || e.tagName + '.' + e.className));
  assert.deepEqual(wide, [], 'wider than the screen');
  assert.ok(b.width <= 390, `page width ${b.width}`);
  for (const part of ['chart', 'grid', 'display', 'text']) assert.ok(b[part].left >= 0 && b[part].right <= 390, `${part}: ${JSON.stringify(b[part])}`);
  assert.equal(await phone.evaluate(() => window.visualViewport.scale), 1, 'not zoomed out');

  const code = 0x80;
  await phone.evaluate(c => window.glyphsheet.select(c), code);
  await phone.$eval('#grid', e => e.scrollIntoView());
  const grid = await (await phone.$('#grid')).boundingBox();
  const point = (x, y) => ({ x: grid.x + (x + 0.5) * grid.width / 6, y: grid.y + (y + 0.5) * grid.height / 8 });
  const before = Buffer.from(await phone.evaluate(() => Array.from(window.glyphsheet.sheet())));
  const scrolled = await phone.evaluate(() => window.scrollY);
  await phone.touchscreen.touchStart(point(2, 0).x, point(2, 0).y);
  for (let y = 1; y <= 7; ++y) await phone.touchscreen.touchMove(point(2, y).x, point(2, y).y);
  await phone.touchscreen.touchEnd();
  const after = Buffer.from(await phone.evaluate(() => Array.from(window.glyphsheet.sheet())));
  const expected = Buffer.from(before);
  for (let y = 0; y < 8; ++y) expected[at(code, 2, y)] = 0x00;
  assert.ok(after.equals(expected), 'the drag set the column');
  assert.equal(await phone.evaluate(() => window.scrollY), scrolled, 'the drag did not scroll');
  assert.ok(phone.url().startsWith('file://'), 'still on the page');
  await phone.close();
});

// Whether a part of the page is wholly inside the viewport.
async function onScreen(on, selector) {
  return on.$eval(selector, e => {
    const r = e.getBoundingClientRect();
    return r.height > 0 && r.top >= 0 && r.left >= 0 && r.bottom <= window.innerHeight && r.right <= window.innerWidth;
  });
}

test('on a phone: the panels fold away after the first visit, a tapped code brings its grid on screen, saves are said on screen', async () => {
  const phone = await (await browser.createBrowserContext()).newPage();
  phone.on('pageerror', error => pageErrors.push(error.message));
  watchDialogs(phone);
  await phone.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  await phone.goto('file://' + pageFile);
  await phone.evaluate(() => window.glyphsheet.ready);
  assert.deepEqual(await phone.$$eval('details.panel', p => p.map(e => e.open)), [true, true], 'open on the first visit');
  await phone.reload();
  await phone.evaluate(() => window.glyphsheet.ready);
  assert.deepEqual(await phone.$$eval('details.panel', p => p.map(e => e.open)), [false, false], 'folded after it');
  assert.equal(await phone.$eval('#file-name', e => e.textContent), 'Chars.raw', 'the page names its file');
  const chartTop = await phone.$eval('#chart', e => e.getBoundingClientRect().top);
  assert.ok(chartTop < 200, `the chart starts at ${chartTop}`);
  await phone.screenshot({ path: path.join(artefacts, 'phone.png') });

  // A tapped code: its grid on screen, and a way back to the chart.
  await phone.tap('#chart .cell[data-code="131"]');
  await phone.waitForFunction(() => window.glyphsheet.selected() === 131);
  await new Promise(r => setTimeout(r, 300));
  assert.ok(await onScreen(phone, '#grid'), 'the grid is on screen');
  assert.ok(await onScreen(phone, '#to-chart'));
  const grid = await (await phone.$('#grid')).boundingBox();
  await phone.touchscreen.tap(grid.x + grid.width / 12, grid.y + grid.height / 16);
  assert.match(await phone.$eval('#file-name', e => e.textContent), /^Chars\.raw \(edited\)$/);
  await phone.screenshot({ path: path.join(artefacts, 'phone-editing.png') });
  await phone.tap('#to-chart');
  await new Promise(r => setTimeout(r, 300));
  assert.ok(await onScreen(phone, '#chart .cell[data-code="131"]'), 'back at the chart');

  // A refused save is said next to Save, on screen; the next good save replaces it.
  await phone.tap('#save-panel summary');
  await phone.select('#save-format', 'inc');
  await phone.$eval('#org', e => { e.value = '0x81'; });
  await phone.tap('#save');
  assert.match(await phone.$eval('#save-said', e => e.textContent), /“Org”/);
  assert.equal(await phone.$eval('#save-said', e => e.classList.contains('refused')), true);
  assert.ok(await onScreen(phone, '#save-said'), 'the refusal is on screen');
  await phone.$eval('#org', e => { e.value = ''; });
  await phone.tap('#save');
  const include = Buffer.from(await phone.evaluate(() => Array.from(window.glyphsheet.save('inc'))));
  assert.equal(await phone.$eval('#save-said', e => e.textContent), `Chars.inc saved, ${include.length.toLocaleString('en-US')} bytes`);
  assert.equal(await phone.$eval('#save-said', e => e.classList.contains('refused')), false);
  assert.ok(await onScreen(phone, '#save-said'));
  assert.equal(await phone.$eval('#file-name', e => e.textContent), 'Chars.raw', 'saved: no longer edited');

  // A refused open likewise, in the Open panel, which unfolds to say it.
  const junk = path.join(work, 'junk-phone.bin');
  fs.writeFileSync(junk, Buffer.from([1, 2, 3, 4]));
  await (await phone.$('#open')).uploadFile(junk);
  await phone.waitForFunction(() => document.getElementById('error').textContent.includes('junk-phone.bin'));
  await new Promise(r => setTimeout(r, 300));
  assert.ok(await onScreen(phone, '#error'), 'the refused open is on screen');
  await (await phone.$('#open')).uploadFile(unicodeFont);
  await phone.waitForFunction(() => document.getElementById('file-name').textContent === '5x8.bdf');
  assert.equal(await phone.$eval('#error', e => e.textContent), '', 'cleared by the next open');
  await phone.close();
});

test('at 1366x768 the whole summary is in view, its codes open their glyphs; Size only for outline fonts', async () => {
  await page.setViewport({ width: 1366, height: 768 });
  await api(bytes => window.glyphsheet.load('5x8.bdf', bytes, { codepage: 'cp437', shift: '1,-1' }), bytesOf(unicodeFont));
  const said = run(glyphsheet, ['import', unicodeFont, '--codepage', 'cp437', '--shift', '1,-1', '--verbose', '-o',
                                path.join(work, 'import.raw')], work).stderr.toString();
  const clipped = said.split('\n').filter(l => / is clipped/.test(l)).map(l => /\(code (0x[0-9A-F]{2})\)/.exec(l)[1]);
  assert.ok(clipped.length > 10, 'a summary with a long list');
  const chips = await page.$$eval('#summary .codes button', b => b.map(e => e.textContent));
  assert.deepEqual(chips, clipped, 'every clipped glyph listed');
  assert.ok(await page.$eval('#summary', e => {
    const last = e.lastElementChild.getBoundingClientRect(), box = e.getBoundingClientRect();
    return last.bottom <= window.innerHeight && box.bottom <= window.innerHeight && e.scrollHeight <= e.clientHeight;
  }), 'the summary\'s last line in view, nothing scrolled away');
  await page.click(`#summary .codes button:nth-of-type(${clipped.length})`);
  assert.equal(await api(() => window.glyphsheet.selected()), parseInt(clipped.at(-1), 16), 'a clipped glyph opens');
  assert.equal((await boxes(page)).scrollY, 0);

  // Size and Threshold only where they do something.
  assert.deepEqual(await page.$$eval('[data-applies="outline"]', e => e.map(x => x.hidden)), [true, true], 'bitmap font');
  assert.deepEqual(await page.$$eval('[data-applies="font"]', e => e.map(x => x.hidden)), [false, false, false, false]);
  if (fs.existsSync(outlineFont)) {
    await api(bytes => window.glyphsheet.load('mono.ttf', bytes, { size: 8 }), bytesOf(outlineFont));
    assert.deepEqual(await page.$$eval('[data-applies="outline"]', e => e.map(x => x.hidden)), [false, false], 'outline font');
  }
  await api(bytes => window.glyphsheet.load('Chars.raw', bytes), bytesOf(sampleSheet));
  assert.deepEqual(await page.$$eval('[data-applies]', e => e.map(x => x.hidden)), Array(6).fill(true), 'a sheet');
  // The Save panel shows what the chosen format takes.
  const shown = async () => page.$$eval('[data-formats]', e => e.filter(x => !x.hidden).map(x => x.textContent.trim().split(/\s/)[0]));
  for (const [format, options] of [['inc', ['Bits', 'Layout', 'Label', 'Org', 'Save']], ['png', []],
                                   ['arduino', ['Bits', 'Layout', 'Name', 'Save']], ['c', ['Bits', 'Layout', 'Name', 'Save']]]) {
    await page.select('#save-format', format);
    assert.deepEqual(await shown(), options, format);
  }
  await page.select('#save-format', 'inc');
  await page.setViewport({ width: 1400, height: 1000 });
});

test('the font-only options from the controls: a bitmap font takes the shift, not Size or Threshold; a sheet takes neither', async () => {
  await api(bytes => window.glyphsheet.load('Chars.raw', bytes), bytesOf(sampleSheet));
  const set = async (id, value) => page.$eval(id, (e, v) => { e.value = v; e.dispatchEvent(new Event('change')); }, value);
  await set('#size', '64');        // the last Size and Threshold the controls take
  await set('#threshold', '99');
  await set('#shiftx', '1');
  await openFile(unicodeFont);
  assert.equal(await errorText(), '');
  assert.ok((await sheet()).equals(imported(unicodeFont, ['--shift', '1,0'])), 'the shift applied, Size and Threshold left out');
  assert.doesNotMatch(await page.$eval('#summary', e => e.textContent), /Size|Threshold/);
  await openFile(sampleSheet);
  assert.ok((await sheet()).equals(fs.readFileSync(sampleSheet)), 'a sheet: read as it is');
  assert.match(await page.$eval('#summary', e => e.textContent), /apply to fonts only/);
  if (fs.existsSync(outlineFont)) {
    await openFile(outlineFont);
    assert.ok((await sheet()).equals(imported(outlineFont, ['--size', '64', '--threshold', '99', '--shift', '1,0'])), 'an outline font takes all');
  }
  await set('#shiftx', '0');
  await set('#size', '8');
  await set('#threshold', '');
});

test('opening a file over edits asks; refused, nothing changes; accepted, Undo brings the edits back', async () => {
  await api(bytes => window.glyphsheet.load('Chars.raw', bytes), bytesOf(sampleSheet));
  await api(c => window.glyphsheet.select(c), 0x80);
  await clickPixel(1, 1);
  const edited = await sheet();
  dialogs.length = 0;
  answers.push(false);
  await (await page.$('#open')).uploadFile(unicodeFont);
  for (let i = 0; i < 50 && !dialogs.length; ++i) await new Promise(r => setTimeout(r, 50));
  assert.equal(dialogs.length, 1, 'asked');
  assert.match(dialogs[0].message, /Opening 5x8\.bdf replaces the edits/);
  assert.ok((await sheet()).equals(edited), 'refused: the edits stay');
  assert.equal(await page.$eval('#file-name', e => e.textContent), 'Chars.raw (edited)');
  answers.push(true);
  await openFile(unicodeFont);
  assert.equal(dialogs.length, 2);
  assert.ok((await sheet()).equals(imported(unicodeFont, [])), 'accepted: the font');
  assert.equal(await page.$eval('#file-name', e => e.textContent), '5x8.bdf');
  await page.click('#undo');
  assert.ok((await sheet()).equals(edited), 'Undo brings the edits back');
  // Saved to a file, the edits are no longer at risk: no question.
  await saveAs(page, 'raw');
  await openFile(sampleSheet);
  assert.equal(dialogs.length, 2, 'no question after a save');
});

test('a file the page saved with Save codes, opened, gives what glyphsheet import makes of it, said in the page\'s words', async () => {
  const parts = [
    { name: 'Part.inc', format: 'inc', options: { label: 'Font', codes: '0x20-0x7E' } },
    { name: 'Gaps.h', format: 'h', options: { codes: '0x20-0x7E,0xB0' } },
  ];
  for (const p of parts) {
    await api(bytes => window.glyphsheet.load('Chars.raw', bytes), bytesOf(sampleSheet));
    const part = Buffer.from(await api((f, o) => Array.from(window.glyphsheet.save(f, o)), p.format, p.options));
    const file = path.join(work, p.name);
    fs.writeFileSync(file, part);
    const result = await api((n, bytes) => window.glyphsheet.load(n, bytes), p.name, Array.from(part));
    assert.equal(result.ok, true, result.message);
    assert.ok((await sheet()).equals(imported(file, [])), `${p.name}: the sheet import makes`);
    assert.doesNotMatch(result.message, /--/);
  }
});

test('--name on an include is its label; the Arduino library is a .zip of what export --format arduino writes', async () => {
  await api(bytes => window.glyphsheet.load('Chars.raw', bytes), bytesOf(sampleSheet));
  await api(() => window.glyphsheet.setPixel(0x80, 2, 2, true));
  const edited = await sheet();
  for (const args of [['--name', 'Font'], ['--name', 'Font', '--codes', '0x20-0x7E']]) {
    const options = { name: 'Font' };
    if (args.length > 2) options.codes = args[3];
    const bytes = Buffer.from(await api((o) => Array.from(window.glyphsheet.save('inc', o)), options));
    assert.ok(bytes.equals(exported(edited, 'inc', args)), args.join(' '));
  }
  await assert.rejects(api(() => window.glyphsheet.save('inc', { name: 'Font', label: 'Font' })), /“Name” and “Label”/);

  const python = fs.existsSync('/usr/bin/python3') ? '/usr/bin/python3' : 'python3';
  const libraries = [
    { name: 'Tiny', options: {}, args: [] },
    { name: 'Part', options: { codes: '0x20-0x7E', bits: 'msb-top' }, args: ['--codes', '0x20-0x7E', '--bits', 'msb-top'] },
    { name: 'Planes', options: { layout: 'planes', codes: '0xFF' }, args: ['--layout', 'planes', '--codes', '0xFF'] },
  ];
  fs.writeFileSync(path.join(work, 'edited.raw'), edited);
  for (const l of libraries) {
    const zip = Buffer.from(await api((name, o) => Array.from(window.glyphsheet.save('arduino', Object.assign({ name }, o))),
                                      l.name, l.options));
    const dir = fs.mkdtempSync(path.join(work, 'arduino-'));
    fs.mkdirSync(path.join(dir, 'cli'));
    run(glyphsheet, ['export', path.join(work, 'edited.raw'), '--format', 'arduino', '--name', l.name, ...l.args,
                     '-o', path.join(dir, 'cli', l.name)], work);
    const zipFile = path.join(dir, l.name + '.zip');
    fs.writeFileSync(zipFile, zip);
    // Debian's unzip: the archive tests whole, and unpacks to the same files.
    run('unzip', ['-tq', zipFile], dir);
    run('unzip', ['-q', zipFile, '-d', path.join(dir, 'unzip')], dir);
    const files = folder => {
      const out = {};
      const walk = (at, rel) => {
        for (const e of fs.readdirSync(at, { withFileTypes: true })) {
          if (e.isDirectory()) walk(path.join(at, e.name), rel + e.name + '/');
          else out[rel + e.name] = fs.readFileSync(path.join(at, e.name)).toString('base64');
        }
      };
      walk(folder, '');
      return out;
    };
    const cli = files(path.join(dir, 'cli'));
    assert.deepEqual(Object.keys(cli).sort(), [`${l.name}/examples/Hello/Hello.ino`, `${l.name}/library.properties`,
                                               `${l.name}/src/${l.name}.c`, `${l.name}/src/${l.name}.h`]);
    assert.deepEqual(files(path.join(dir, 'unzip')), cli, `${l.name}: unzip gives export's files`);
    // Python's zipfile: every CRC checks, and each file's bytes are export's.
    const listed = run(python, ['-c', 'import base64, json, sys, zipfile\n' +
      'z = zipfile.ZipFile(sys.argv[1])\nassert z.testzip() is None\n' +
      'print(json.dumps({i.filename: base64.b64encode(z.read(i)).decode() for i in z.infolist() if not i.is_dir()}))',
      zipFile], dir).stdout.toString();
    assert.deepEqual(JSON.parse(listed), cli, `${l.name}: zipfile reads export's files`);
  }
  await assert.rejects(api(() => window.glyphsheet.save('arduino', { name: 'setup' })), /“Name” 'setup'/);

  // The Save button: the Name control names the library and its .zip.
  const downloads = path.join(work, 'downloads-zip');
  fs.mkdirSync(downloads);
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.$eval('#table-name', e => { e.value = 'Tiny'; });
  await saveAs(page, 'arduino');
  const saved = path.join(downloads, 'Tiny.zip');
  for (let i = 0; i < 100 && !fs.existsSync(saved); ++i) await new Promise(r => setTimeout(r, 100));
  assert.ok(fs.readFileSync(saved).equals(Buffer.from(await api(() => Array.from(window.glyphsheet.save('arduino', { name: 'Tiny' }))))));
  assert.match(await page.$eval('#save-said', e => e.textContent), /^Tiny\.zip saved, [0-9,]+ bytes$/);
  await page.$eval('#table-name', e => { e.value = ''; });
  await page.select('#save-format', 'inc');
});

test('Codes from text fills Save codes with the display text\'s codes, and Chars.h saved with them is export\'s', async () => {
  await api(bytes => window.glyphsheet.load('Chars.raw', bytes), bytesOf(sampleSheet));
  const sample = fs.readFileSync(sampleSheet);
  const typed = async text => page.$eval('#text', (e, t) => { e.value = t; e.dispatchEvent(new Event('input')); }, text);
  const saveCodes = async () => page.$eval('#export-codes', e => e.value);
  const said = async () => page.$eval('#save-said', e => ({ text: e.textContent, refused: e.classList.contains('refused') }));
  await page.select('#save-format', 'h');
  // \x1F is the last control code left out and the space the first code kept; a line
  // break is no code; \\ is 0x5C; without a code page é is its two UTF-8 bytes, with
  // cp437 its one code there.
  const cases = [
    { text: 'Hello, world!\n\\x01\\x1F\\x41BC\\\\\\x7F\\xff', page: '',
      codes: '0x20-0x21,0x2C,0x41-0x43,0x48,0x5C,0x64-0x65,0x6C,0x6F,0x72,0x77,0x7F,0xFF' },
    { text: 'Caf\u00e9', page: '', codes: '0x43,0x61,0x66,0xA9,0xC3' },
    { text: 'Caf\u00e9 21\u00b0C', page: 'cp437', codes: '0x20,0x31-0x32,0x43,0x61,0x66,0x82,0xF8' },
  ];
  for (const c of cases) {
    await chooseCodePage(c.page);
    await typed(c.text);
    await page.click('#codes-from-text');
    assert.equal(await saveCodes(), c.codes, c.text);
    assert.deepEqual(await said(), { text: '', refused: false }, c.text);
  }
  // Texts that give no code: refused next to Save, Save codes left as it was.
  await chooseCodePage('');
  const refusals = [
    { text: '', said: /^No codes from the display text: it has none from 0x20 up/ },
    { text: '\\x00\\x1F\n\n', said: /^No codes from the display text: it has none from 0x20 up/ },
    { text: 'A\\q', said: /^No codes from the display text: a backslash must begin/ },
  ];
  for (const r of refusals) {
    await typed(r.text);
    await page.click('#codes-from-text');
    const now = await said();
    assert.match(now.text, r.said, JSON.stringify(r.text));
    assert.equal(now.refused, true);
    assert.equal(await saveCodes(), cases[2].codes, 'Save codes as it was');
  }
  await chooseCodePage('cp437');
  await typed('\u0416');
  await page.click('#codes-from-text');
  assert.match((await said()).text, /^No codes from the display text: character 1 /);
  await chooseCodePage('');

  // The first text's codes, saved as Chars.h by the Save button: export's bytes.
  await typed(cases[0].text);
  await page.click('#codes-from-text');
  const downloads = path.join(work, 'downloads-text-codes');
  fs.mkdirSync(downloads);
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await saveAs(page, 'h');
  const saved = path.join(downloads, 'Chars.h');
  for (let i = 0; i < 100 && !fs.existsSync(saved); ++i) await new Promise(r => setTimeout(r, 100));
  assert.ok(fs.readFileSync(saved).equals(exported(sample, 'h', ['--codes', cases[0].codes])), 'Chars.h is export --codes');
  assert.match((await said()).text, /^Chars\.h saved/);

  await page.$eval('#export-codes', e => { e.value = ''; e.dispatchEvent(new Event('change')); });
  await typed('Hello, world!\n\\x01\\x02\\x03 0123456789');
  await page.select('#save-format', 'inc');
});

test('the page threw nothing on its own', () => {
  assert.deepEqual(pageErrors, []);
});
