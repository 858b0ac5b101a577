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

// The sheet's geometry, stated again: 16 x 16 cells of 6 x 8 one-byte pixels.
const SHEET_WIDTH = 96, SHEET_SIZE = 96 * 128, GLYPH_WIDTH = 6, GLYPH_HEIGHT = 8;
const DISPLAY_WIDTH = 128, DISPLAY_HEIGHT = 64;
function at(code, x, y) { return ((code >> 4) * 8 + y) * SHEET_WIDTH + (code & 15) * 6 + x; }
function ink(sheet, code, x, y) { return sheet[at(code, x, y)] < 128; }

let browser, page, profile, work;
const requests = [];
const pageErrors = [];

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
  await page.goto('file://' + pageFile);
  await page.waitForFunction(() => window.glyphsheet !== undefined);
  await api(() => window.glyphsheet.ready);
});

after(async () => {
  if (browser) await browser.close();
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

test('the page opens from disk and asks the network for nothing', async () => {
  const foreign = requests.filter(url => !/^(file|data|blob):/.test(url));
  assert.deepEqual(foreign, []);
  assert.equal(await page.$eval('#chart', chart => chart.querySelectorAll('.cell').length), 256);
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
  await page.click('button[data-save="inc"]');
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
    // import's summary line is in the page's summary.
    const summary = await page.$eval('#summary', e => e.textContent);
    for (const line of said.split('\n').filter(Boolean)) {
      assert.ok(summary.includes(line.replace(/^glyphsheet: warning: .*?5x8\.bdf: /, '')), `${c.page}: "${line}" in "${summary}"`);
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
    { name: 'Chars.inc', bytes: Array.from(Buffer.from('.org\t0x80\r\n.db\t$00\r\n')), error: /Chars\.inc: an include file, but line 2/ },
  ];
  for (const l of loads) {
    const result = await api((n, b) => window.glyphsheet.load(n, b), l.name, l.bytes);
    assert.equal(result.ok, false, l.name);
    assert.match(result.message, l.error);
    assert.ok((await sheet()).equals(edited), `${l.name} leaves the sheet`);
  }
});

test('screenshots of the editor and the display', async () => {
  await api(bytes => window.glyphsheet.load('Chars.raw', bytes), Array.from(fs.readFileSync(sampleSheet)));
  await page.select('#codepage', 'iso8859-1');
  await selectCode(0x41);
  await page.$eval('#text', e => {
    e.value = 'Chars.inc on SSD1306!\n\nCafé 21.5°C ±2 µA\n\nGrüße, Señor!\n\n\n0123456789+-*/=<>[]{}';
    e.dispatchEvent(new Event('input'));
  });
  await page.screenshot({ path: path.join(artefacts, 'editor.png'), fullPage: true });
  await (await page.$('#display')).screenshot({ path: path.join(artefacts, 'display.png') });
  assert.equal(await page.$eval('#error', e => e.textContent), '');
});

test('the page threw nothing on its own', () => {
  assert.deepEqual(pageErrors, []);
});
