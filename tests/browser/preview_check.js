// Opens the example folio's preview in Debian's chromium and checks what it draws.
//
// The first screen is found and photographed; a filled object must be dark and empty screen
// light, markup shown as typed, page stepping by key, details on pointing and focus and a pop-up's
// button must work,
// and the page must log no script error.
//
// usage: node preview_check.js FOLIOVIEW EXAMPLES_DIR [SCREENSHOT.png]
// Exits 77 (skipped) when chromium or puppeteer-core is not installed (scripts/browser-deps.sh).
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');

const [folioview, examples, screenshotPath] = process.argv.slice(2).map((a) => path.resolve(a));
const { puppeteer, chromium } = require('./browser_support').browserOrSkip();

// Where the tour puts things on page 1, in screen units.
const FILLED_POINT = [122, 147];  // inside the filled GOTO button "Next", clear of its caption
const EMPTY_POINT = [40, 120];    // nothing is drawn there
const MARKUP_TEXT = 'Tap <b>Next</b> to go on.';

let failures = 0;
function check(ok, what) {
  console.log((ok ? 'ok' : 'not ok') + ' - ' + what);
  if (!ok) failures++;
}

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'folioview-browser-'));
  fs.copyFileSync(path.join(examples, 'tour.txt'), path.join(dir, 'tour.txt'));
  execFileSync(folioview, ['tour.txt', 'tour.html', '-q'], { cwd: dir, input: '' });
  const html = path.join(dir, 'tour.html');

  const browser = await puppeteer.launch({
    executablePath: chromium,
    args: ['--no-sandbox', '--headless=new', '--font-render-hinting=none'],
  });
  try {
    const page = await browser.newPage();
    const errors = [];
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    page.on('pageerror', (e) => errors.push(String(e)));
    page.on('dialog', async (d) => { errors.push('dialog: ' + d.message()); await d.dismiss(); });
    page.on('request', (r) => { if (!r.url().startsWith('file:')) errors.push('request: ' + r.url()); });
    await page.setViewport({ width: 1000, height: 800, deviceScaleFactor: 1 });
    await page.goto('file://' + html, { waitUntil: 'load' });

    const screen = await page.$('svg[data-page="1"]');
    check(screen !== null, 'the first page has a screen');
    if (!screen) return;
    const png = await screen.screenshot();
    if (screenshotPath) fs.writeFileSync(screenshotPath, png);

    // Element pixels of two screen points, through the screen's own transform.
    const [filled, empty] = await page.evaluate((points) => {
      const svg = document.querySelector('svg[data-page="1"]');
      const box = svg.getBoundingClientRect();
      const matrix = svg.getScreenCTM();
      return points.map(([x, y]) => {
        const p = new DOMPoint(x, y).matrixTransform(matrix);
        return [Math.round(p.x - box.left), Math.round(p.y - box.top)];
      });
    }, [FILLED_POINT, EMPTY_POINT]);
    const decoder = await browser.newPage();
    const lightness = await decoder.evaluate(async (base64, points) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      return points.map(([x, y]) => {
        const [r, g, b] = context.getImageData(x, y, 1, 1).data;
        return Math.round(0.299 * r + 0.587 * g + 0.114 * b);
      });
    }, png.toString('base64'), [filled, empty]);
    await decoder.close();
    check(lightness[0] < 60, 'the filled button is dark (lightness ' + lightness[0] + ')');
    check(lightness[1] > 180, 'the empty screen is light (lightness ' + lightness[1] + ')');

    const shown = await page.evaluate((text) => {
      const svg = document.querySelector('svg[data-page="1"]');
      const texts = Array.from(svg.querySelectorAll('text'), (t) => t.textContent);
      return { literal: texts.includes(text), elements: svg.querySelectorAll('b, img, script').length };
    }, MARKUP_TEXT);
    check(shown.literal && shown.elements === 0, 'a text with markup is shown as typed');

    await page.keyboard.press('ArrowRight');
    const visible = await page.evaluate(() =>
      Array.from(document.querySelectorAll('.screens figure'))
        .filter((f) => getComputedStyle(f).display !== 'none')
        .map((f) => f.getAttribute('data-page')));
    check(visible.join() === '2', 'the right arrow steps to page 2 (shown: ' + visible.join() + ')');
    await page.keyboard.press('ArrowLeft');

    const shownDetail = () => page.evaluate(() => {
      const d = document.querySelector('.detail.shown');
      return d ? d.querySelector('h3').textContent : '';
    });
    await page.hover('svg[data-page="1"] g[data-kind="LIST"] rect.area');
    const hovered = await shownDetail();
    check(hovered.endsWith(' LIST'), 'pointing at the list shows its details (' + hovered + ')');
    const links = await page.evaluate(() => {
      const p = document.querySelector('.detail.shown p.links');
      return p ? p.textContent : '';
    });
    check(/shapes \(page 2\)/.test(links), 'the details name where linked objects are, by ID (' + links + ')');
    const where = await page.evaluate(() => {
      const p = document.querySelector('.detail.shown p.where');
      return p ? p.textContent : '';
    });
    check(where === 'tour.txt:44', 'the details give the object\'s line in its source (' + where + ')');
    await page.evaluate(() => document.querySelector('svg[data-page="1"] g[data-kind="GOTO"]').focus());
    const focused = await shownDetail();
    check(focused.endsWith(' GOTO'), 'focusing the button shows its details (' + focused + ')');

    // A pop-up is drawn closed, and its button opens it over the page, in the static file too.
    await page.click('.controls button[data-go="3"]');
    const popupShown = () => page.evaluate(() => getComputedStyle(
      document.querySelector('svg[data-page="3"] g.popup-area[data-kind="POPWINDOW"]')).display !== 'none');
    const closed = !(await popupShown());
    await page.click('svg[data-page="3"] g[data-kind="POPWINDOW"] rect.button');
    check(closed && (await popupShown()), 'a pop-up is drawn closed and its button opens it');

    check(errors.length === 0, 'no script error' + (errors.length ? ': ' + errors.join('; ') : ''));

    // A source with mistakes, and a password nobody is asked for.
    fs.writeFileSync(path.join(dir, 'bad.txt'),
      'PASSWORD lock\n KEY secret\nLIST menu\n X 1/0\n Y 2\n W 50\n H 20\n LINKS nope\n TEXT "see @beanz"\n');
    const said = execFileSync(folioview, ['bad.txt', 'bad.html', '-q'], { cwd: dir, input: '' }).toString();
    check(!/Password/.test(said), 'no password is asked for a source (' + said.trim() + ')');
    await page.goto('file://' + path.join(dir, 'bad.html'), { waitUntil: 'load' });
    const problems = await page.evaluate(() =>
      Array.from(document.querySelectorAll('li.problem'), (li) => li.textContent));
    const summary = await page.evaluate(() => document.querySelector('header p').textContent);
    for (const expected of ['bad.txt:4 error: menu: divide by 0', 'bad.txt:8 error: menu: Link ID nope not found',
      'bad.txt:3 menu: inline reference @beanz names no ID']) {
      check(problems.includes(expected), 'the page lists "' + expected + '" (' + problems.join(' | ') + ')');
    }
    check(summary.endsWith(problems.length + ' problems'), 'the summary counts every problem (' + summary + ')');
    const note = await page.evaluate(() => document.querySelector('li.note') && document.querySelector('li.note').textContent);
    check(/locked with a password/.test(note || ''), 'the lock is a note (' + note + ')');
    const ids = await page.evaluate(() =>
      Array.from(document.querySelectorAll('svg.screen g.object'), (g) => g.getAttribute('data-label')));
    check(ids.includes('menu'), 'the screen names the objects by their IDs (' + ids.join(' ') + ')');
    check(errors.length === 0, 'no script error on the second page' + (errors.length ? ': ' + errors.join('; ') : ''));
  } finally {
    await browser.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().then(
  () => process.exit(failures ? 1 : 0),
  (e) => { console.log('not ok - ' + (e && e.stack ? e.stack : e)); process.exit(1); });
