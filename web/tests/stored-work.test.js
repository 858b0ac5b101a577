// The work the page keeps in the browser, attacked: a kept record or undo
// history that does not check out, two tabs on the same work, a full store
// and a deep history of large files. Run by scripts/test-web.sh, as
// page.test.js, in a browser profile of its own.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const root = path.resolve(process.env.PROJECT_ROOT || path.join(__dirname, '..', '..'));
const pageFile = path.resolve(process.env.GLYPHSHEET_PAGE || path.join(root, 'build/web/index.html'));
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const sample = fs.readFileSync(path.join(root, 'examples/Chars.raw'));
const smallFont = fs.readFileSync(path.join(root, 'examples/font/5x8.bdf'));
const SHEET_SIZE = 96 * 128;

let browser, page, work;
const pageErrors = [];

async function opened(tab) {
  tab.on('pageerror', error => pageErrors.push(error.message));
  tab.on('dialog', dialog => dialog.accept());
  await tab.goto('file://' + pageFile);
  await tab.waitForFunction(() => window.glyphsheet !== undefined);
  await tab.evaluate(() => window.glyphsheet.ready);
  return tab;
}
async function reload(tab) {
  await tab.reload();
  await tab.waitForFunction(() => window.glyphsheet !== undefined);
  await tab.evaluate(() => window.glyphsheet.ready);
}
async function sheetOf(tab) { return Buffer.from(await tab.evaluate(() => Array.from(window.glyphsheet.sheet()))); }
async function noteOf(tab) { return tab.$eval('#work-note', e => (e.hidden ? '' : e.textContent)); }
async function clickNoteButton(tab, label) {
  await tab.$$eval('#work-note button', (buttons, l) => buttons.find(b => b.textContent === l).click(), label);
}

// The page's database, read and changed from the page: the kept record, the
// set-aside one and the files, as the page stores them.
async function database(tab, job, ...args) {
  return tab.evaluate(async (source, ...given) => {
    const db = await new Promise((resolve, reject) => {
      const request = indexedDB.open('glyphsheet');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    const done = (request) => new Promise((resolve, reject) => {
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    try {
      return await (new Function('db', 'done', 'given', 'return (' + source + ')(db, done, ...given)'))(db, done, given);
    } finally { db.close(); }
  }, job.toString(), ...args);
}
// Sets one field of the kept record (a path of keys) to value.
async function patchKept(tab, keys, value) {
  await database(tab, async (db, done, keys, value) => {
    const store = db.transaction('work', 'readwrite').objectStore('work');
    const kept = await done(store.get('current'));
    let at = kept;
    for (const key of keys.slice(0, -1)) at = at[key];
    at[keys.at(-1)] = value;
    await done(store.put(kept, 'current'));
  }, keys, value);
}
async function storedFiles(tab) {
  return database(tab, async (db, done) => {
    const store = db.transaction('files').objectStore('files');
    const keys = await done(store.getAllKeys());
    const values = await done(store.getAll());
    return { count: keys.length, bytes: values.reduce((sum, v) => sum + v.length, 0) };
  });
}

before(async () => {
  assert.ok(fs.existsSync(pageFile), `${pageFile} is missing: build it first`);
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'glyphsheet-kept-'));
  browser = await puppeteer.launch({
    executablePath: chromium, userDataDir: path.join(work, 'profile'), headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
  page = await opened(await browser.newPage());
});

after(async () => {
  if (browser) await browser.close();
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

test('a kept record that does not check out is set aside, said, and the page starts with the sample', async () => {
  const rows = [
    { what: 'a code that is no number', keys: ['code'], value: 'x', says: /code is "x"/ },
    { what: 'the code past the last', keys: ['code'], value: 256, says: /code is 256/ },
    { what: 'a shift that is no pair', keys: ['now', 'settings', 'shift'], value: '1;2', says: /settings\.shift is "1;2"/ },
    { what: 'a shift past import\'s bound', keys: ['now', 'settings', 'shift'], value: '65,0', says: /settings\.shift/ },
    { what: 'a short sheet', keys: ['now', 'sheet'], value: [1, 2, 3], says: /now\.sheet is no sheet/ },
    { what: 'no work at all', keys: ['now'], value: 'x', says: /now is missing|now\.sheet/ },
    { what: 'a source that names no kept file', keys: ['now', 'source'], value: { name: 'gone.bdf', file: 999 }, says: /not kept/ },
    { what: 'a code page the page does not know', keys: ['now', 'settings', 'codepage'], value: 'cp999', says: /codepage/ },
  ];
  for (const row of rows) {
    await page.evaluate(bytes => window.glyphsheet.load('5x8.bdf', Uint8Array.from(bytes)), Array.from(smallFont));
    await page.evaluate(() => window.glyphsheet.setPixel(0x80, 1, 1, true));
    assert.equal(await page.evaluate(() => window.glyphsheet.keep()), true, row.what);
    await patchKept(page, row.keys, row.value);
    await reload(page);
    assert.ok((await sheetOf(page)).equals(sample), `${row.what}: the sample`);
    const note = await noteOf(page);
    assert.match(note, /did not check out/, row.what);
    assert.match(note, row.says, row.what);
    assert.match(note, /set aside/, row.what);
    const aside = await database(page, async (db, done) => done(db.transaction('work').objectStore('work').get('set-aside')));
    assert.ok(aside && aside.record, `${row.what}: set aside`);
    // Set aside once: the next start is a plain one.
    await page.evaluate(() => window.glyphsheet.keep());
    await reload(page);
    assert.equal(await noteOf(page), '', `${row.what}: the next start`);
  }
  assert.deepEqual(pageErrors, []);
});

test('a kept undo history of the wrong shape is left out; the work comes back and edits and undo go on', async () => {
  const rows = [
    { what: 'no list', keys: ['undo'], value: 'x' },
    { what: 'a step without a sheet', keys: ['undo', 0, 'sheet'], value: null },
    { what: 'a step with bad settings', keys: ['undo', 0, 'settings'], value: { shift: 3 } },
    { what: 'a redo step with a short sheet', keys: ['redo', 0, 'sheet'], value: new Array(10).fill(0) },
  ];
  for (const row of rows) {
    await page.evaluate(bytes => window.glyphsheet.load('Chars.raw', Uint8Array.from(bytes)), Array.from(sample));
    await page.evaluate(() => { window.glyphsheet.setPixel(0x80, 0, 0, true); window.glyphsheet.setPixel(0x80, 1, 0, true); });
    await page.evaluate(() => window.glyphsheet.undo());
    const edited = await sheetOf(page);
    await page.evaluate(() => window.glyphsheet.keep());
    await patchKept(page, row.keys, row.value);
    await reload(page);
    assert.ok((await sheetOf(page)).equals(edited), `${row.what}: the work is back`);
    assert.match(await noteOf(page), /undo history .* did not check out/, row.what);
    assert.equal(await page.$eval('#undo', e => e.disabled), true, `${row.what}: no history`);
    assert.equal(await page.evaluate(() => window.glyphsheet.setPixel(0x81, 2, 2, true)), true);
    assert.equal(await page.evaluate(() => window.glyphsheet.undo()), true);
    assert.ok((await sheetOf(page)).equals(edited), `${row.what}: undo works`);
  }
  assert.deepEqual(pageErrors, []);
});

test('two tabs on the same work: the second shows it read-only and says so, and takes over on request', async () => {
  await page.evaluate(bytes => window.glyphsheet.load('Chars.raw', Uint8Array.from(bytes)), Array.from(sample));
  await page.evaluate(() => window.glyphsheet.keep());
  const second = await opened(await browser.newPage());
  assert.match(await noteOf(second), /open in another tab/);
  assert.ok((await sheetOf(second)).equals(sample), 'it shows the work');
  assert.equal(await second.evaluate(() => window.glyphsheet.setPixel(0x80, 0, 0, true)), false, 'no edit');
  assert.equal((await second.evaluate(bytes => window.glyphsheet.load('Chars.raw', Uint8Array.from(bytes)),
                                      Array.from(sample))).ok, false, 'no load');
  assert.ok((await sheetOf(second)).equals(sample));

  // The first edits on; the second takes over and has those edits; the first is then read-only.
  await page.evaluate(() => window.glyphsheet.setPixel(0x80, 3, 3, true));
  const latest = await sheetOf(page);
  await clickNoteButton(second, 'Take over here');
  await second.waitForFunction(() => document.getElementById('work-note').hidden);
  assert.ok((await sheetOf(second)).equals(latest), 'the first tab\'s last edit came over');
  assert.equal(await second.evaluate(() => window.glyphsheet.setPixel(0x80, 4, 4, true)), true);
  assert.match(await noteOf(page), /Another tab took over/);
  assert.equal(await page.evaluate(() => window.glyphsheet.setPixel(0x80, 5, 5, true)), false);
  await second.evaluate(() => window.glyphsheet.keep());
  const fromSecond = await sheetOf(second);
  await second.close();
  await clickNoteButton(page, 'Take over here');
  await page.waitForFunction(() => document.getElementById('work-note').hidden, { timeout: 10000 });
  assert.ok((await sheetOf(page)).equals(fromSecond), 'back in the first tab with the second\'s edit');

  // Where no message reaches, the version stamp: a record kept by another tab
  // since this one read it is not overwritten.
  await page.evaluate(() => window.glyphsheet.keep());
  await patchKept(page, ['version'], 1000);
  await patchKept(page, ['code'], 0x31);
  await page.evaluate(() => window.glyphsheet.setPixel(0x80, 0, 7, true));
  assert.equal(await page.evaluate(() => window.glyphsheet.keep()), false, 'not kept');
  assert.match(await noteOf(page), /Another tab kept this work/);
  const kept = await database(page, async (db, done) => done(db.transaction('work').objectStore('work').get('current')));
  assert.equal(kept.version, 1000, 'the other tab\'s record stays');
  await clickNoteButton(page, 'Take over here');
  await page.waitForFunction(() => document.getElementById('work-note').hidden, { timeout: 10000 });
  assert.equal(await page.evaluate(() => window.glyphsheet.selected()), 0x31, 'the other tab\'s work read');
  assert.equal(await page.evaluate(() => window.glyphsheet.setPixel(0x80, 0, 6, true)), true);
  assert.equal(await page.evaluate(() => window.glyphsheet.keep()), true);
  assert.deepEqual(pageErrors, []);
});

test('a full store is said at once, with a save to a file; what was kept before comes back', async () => {
  await page.evaluate(bytes => window.glyphsheet.load('Chars.raw', Uint8Array.from(bytes)), Array.from(sample));
  assert.equal(await page.evaluate(() => window.glyphsheet.keep()), true);
  const kept = await sheetOf(page);
  // The store refuses every write as a full one does.
  await page.evaluate(() => {
    IDBObjectStore.prototype.put = function () { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
  });
  await page.evaluate(() => window.glyphsheet.setPixel(0x80, 2, 2, true));
  assert.equal(await page.evaluate(() => window.glyphsheet.keep()), false);
  const note = await noteOf(page);
  assert.match(note, /storage is full/);
  assert.match(note, /what was kept before is/);
  assert.deepEqual(await page.$$eval('#work-note button', b => b.map(e => e.textContent)), ['Save Chars.raw', 'OK']);
  const downloads = path.join(work, 'downloads');
  fs.mkdirSync(downloads, { recursive: true });
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  const edited = await sheetOf(page);
  await clickNoteButton(page, 'Save Chars.raw');
  const saved = path.join(downloads, 'Chars.raw');
  for (let i = 0; i < 100 && !fs.existsSync(saved); ++i) await new Promise(r => setTimeout(r, 100));
  assert.ok(fs.readFileSync(saved).equals(edited), 'the work saved to a file');
  await reload(page);
  assert.ok((await sheetOf(page)).equals(kept), 'what was kept before the store filled');
  assert.deepEqual(pageErrors, []);
});

test('files in the history are kept once, by reference; the history is capped and says when steps go', async () => {
  await page.evaluate(() => window.glyphsheet.newSheet());
  const cap = await page.evaluate(() => window.glyphsheet.historyBytes().cap);
  // A BDF of about 8 MB: the small font with comment lines after its first line.
  const bigFont = (fill) => page.evaluate((font, fill) => {
    const text = new TextDecoder().decode(Uint8Array.from(font));
    const line = 'COMMENT ' + fill.repeat(99) + '\n';
    const cut = text.indexOf('\n') + 1;
    window.bigFont = new TextEncoder().encode(text.slice(0, cut) + line.repeat(Math.ceil(8e6 / line.length)) + text.slice(cut));
    return window.bigFont.length;
  }, Array.from(smallFont), fill);
  const size = await bigFont('a');
  assert.ok(size >= 8e6);
  for (let i = 0; i < 6; ++i) {
    const result = await page.evaluate(() => window.glyphsheet.load('big.bdf', window.bigFont));
    assert.equal(result.ok, true, result.message);
  }
  await page.evaluate(() => window.glyphsheet.keep());
  assert.deepEqual(await storedFiles(page), { count: 1, bytes: size }, 'six opens of one file: kept once');

  // A pixel edit writes the record alone.
  await page.evaluate(() => {
    window.puts = [];
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...args) { window.puts.push(this.name); return put.apply(this, args); };
  });
  await page.evaluate(() => window.glyphsheet.setPixel(0x80, 1, 1, true));
  await page.evaluate(() => window.glyphsheet.keep());
  assert.deepEqual(await page.evaluate(() => window.puts), ['work'], 'no file written again');

  // Other files until the history passes its cap: the oldest steps go, and the page says so.
  let dropped = '';
  for (const fill of ['b', 'c', 'd', 'e', 'f']) {
    await bigFont(fill);
    await page.evaluate(() => window.glyphsheet.load('big.bdf', window.bigFont));
    const held = await page.evaluate(() => window.glyphsheet.historyBytes().held);
    assert.ok(held <= cap, `${held} held, cap ${cap}`);
    dropped = dropped || await noteOf(page);
  }
  assert.match(dropped, /oldest steps? (was|were) dropped/);
  await page.evaluate(() => window.glyphsheet.keep());
  const files = await storedFiles(page);
  assert.ok(files.bytes <= cap && files.count === Math.floor(cap / size), JSON.stringify(files));
  // Undo goes back as far as the steps kept, through the files they hold.
  let undone = 0;
  while (await page.evaluate(() => window.glyphsheet.undo())) ++undone;
  assert.ok(undone >= files.count - 1, `${undone} steps undone`);
  await reload(page);
  assert.deepEqual(pageErrors, []);
});
