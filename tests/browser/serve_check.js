// Opens folioview --serve's live preview in Debian's chromium and follows a source as it is saved.
//
// The server runs on a free port over a copy of the tour; the test saves the copy the ways an
// editor does (in place, by rename, broken and mended) and waits for each change to reach the
// open page, which must keep the page shown, the scale and the selected object, and never reload.
// A pop-up opens and closes by its button and by Escape, and a listed problem leads to its object.
//
// usage: node serve_check.js FOLIOVIEW EXAMPLES_DIR
// Exits 77 (skipped) when chromium or puppeteer-core is not installed (scripts/browser-deps.sh).
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { startServer, stopServer } = require('./serve_support');

const [folioview, examples] = process.argv.slice(2).map((a) => path.resolve(a));
const { puppeteer, chromium } = require('./browser_support').browserOrSkip();

// Waits are long enough for a loaded machine; nothing is timed.
const WAIT = { timeout: 10000, polling: 50 };

let failures = 0;
function check(ok, what) {
  console.log((ok ? 'ok' : 'not ok') + ' - ' + what);
  if (!ok) failures++;
}

// A RECT on page 2 that runs off the screen (a problem), with a width that compiles or not.
function added(label, width) {
  return '\nRECT ' + label + '\n  X 150\n  Y 100\n  W ' + width + '\n  H 20\n  PAGES 2\n';
}

async function waitFor(page, what, fn, ...args) {
  try {
    await page.waitForFunction(fn, WAIT, ...args);
    check(true, what);
  } catch (e) {
    check(false, what + ' (' + e.message.split('\n')[0] + ')');
  }
}

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'folioview-serve-'));
  const source = path.join(dir, 'tour.txt');
  const tour = fs.readFileSync(path.join(examples, 'tour.txt'), 'latin1');
  fs.writeFileSync(source, tour, 'latin1');
  const server = await startServer(folioview, dir, ['--serve', 'tour.txt', '-q',
    '--editor-url=vscode://file/{file}:{line}']);
  const args = ['--headless=new', '--font-render-hinting=none'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, args });
  try {
    const page = await browser.newPage();
    const errors = [];
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.setViewport({ width: 1000, height: 800, deviceScaleFactor: 1 });
    await page.goto(server.url, { waitUntil: 'load' });
    await page.evaluate(() => { window.notReloaded = true; });

    // Page 3, scale 3, an object selected: all three must outlive every update.
    await page.click('.controls button[data-go="3"]');
    await page.evaluate(() => {
      const scale = document.getElementById('scale');
      scale.value = '3';
      scale.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await page.hover('svg[data-page="3"] g[data-kind="POPWINDOW"] rect.button');
    const kept = () => page.evaluate(() => ({
      reloaded: !window.notReloaded,
      page: document.querySelector('.screens figure.current').getAttribute('data-page'),
      scale: document.getElementById('scale').value,
      selected: (document.querySelector('.detail.shown h3') || {}).textContent,
    }));
    const before = await kept();
    const keptText = (k) => JSON.stringify(k);

    const detail = await page.evaluate(() => {
      const d = document.querySelector('.detail.shown');
      return { text: d.querySelector('pre.text').textContent, link: d.querySelector('a.editor').getAttribute('href') };
    });
    check(detail.text.startsWith('TEXT "A pop-up window opens from its button. '), 'the details show the TEXT (' +
      detail.text + ')');
    // The link opens the source at the pop-up's own line.
    const popupLine = tour.split('\n').findIndex((line) => /^POPWINDOW /.test(line)) + 1;
    check(detail.link === 'vscode://file/' + source + ':' + popupLine,
      'the details link to the object\'s line (' + detail.link + ')');

    // The pop-up is closed; its button opens it over the page, a second click and Escape close it.
    const popupOpen = () => page.evaluate(() => getComputedStyle(
      document.querySelector('svg[data-page="3"] g.popup-area[data-kind="POPWINDOW"]')).display !== 'none');
    check(!(await popupOpen()), 'the pop-up is drawn closed');
    await page.click('svg[data-page="3"] g[data-kind="POPWINDOW"] rect.button');
    check(await popupOpen(), 'its button opens the pop-up');
    await page.click('svg[data-page="3"] g[data-kind="POPWINDOW"] rect.button');
    check(!(await popupOpen()), 'a second click closes it');
    await page.click('svg[data-page="3"] g[data-kind="POPWINDOW"] rect.button');
    await page.keyboard.press('Escape');
    check(!(await popupOpen()), 'Escape closes it');
    await page.hover('svg[data-page="3"] g[data-kind="POPWINDOW"] rect.button');

    // An object added, saved in place.
    fs.appendFileSync(source, added('wide', '40'), 'latin1');
    await waitFor(page, 'an added object arrives', () =>
      document.querySelector('svg[data-page="2"] g.object[data-kind="RECT"][data-label]') !== null &&
      document.querySelectorAll('li.problem[data-label]').length === 1);
    let now = await kept();
    check(keptText(now) === keptText(before), 'page, scale and selection stay (' + keptText(now) + ')');

    // A line broken: the messages show over the last good drawing; mended: they go.
    fs.writeFileSync(source, tour + added('wide', 'abc'), 'latin1');
    await waitFor(page, 'a broken line shows its error', () => {
      const m = document.getElementById('messages');
      return m && /does not compile/.test(m.textContent) && /tour\.txt:\d+: error: wide: unknown operand abc/.test(m.textContent);
    });
    check(await page.evaluate(() => document.querySelectorAll('li.problem[data-label]').length === 1),
      'the last good drawing stays under the error');
    fs.writeFileSync(source, tour + added('wide', '40'), 'latin1');
    await waitFor(page, 'the mended line clears it', () => document.getElementById('messages').textContent === '');

    // A save by rename: a second added object.
    const temporary = path.join(dir, '.tour.txt.swp');
    fs.writeFileSync(temporary, tour + added('wide', '40') + added('wider', '50'), 'latin1');
    fs.renameSync(temporary, source);
    await waitFor(page, 'a save by rename arrives', () =>
      document.querySelector('li.problem[data-label="wider"]') !== null);
    now = await kept();
    check(keptText(now) === keptText(before), 'page, scale and selection still stay (' + keptText(now) + ')');

    // A problem leads to its object: its page is shown and the object marked.
    await page.click('li.problem[data-label]');
    const shown = await page.evaluate(() => {
      const label = document.querySelector('li.problem[data-label]').getAttribute('data-label');
      const g = document.querySelector('.screens figure.current g.object[data-label="' + label + '"]');
      return { page: document.querySelector('.screens figure.current').getAttribute('data-page'),
        marked: g !== null && g.classList.contains('selected') };
    });
    check(shown.page === '2' && shown.marked, 'a problem click shows its object (' + JSON.stringify(shown) + ')');

    check(errors.length === 0, 'no script error' + (errors.length ? ': ' + errors.join('; ') : ''));
  } finally {
    await browser.close();
    await stopServer(server);
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().then(
  () => process.exit(failures ? 1 : 0),
  (e) => { console.log('not ok - ' + (e && e.stack ? e.stack : e)); process.exit(1); });
