// Drives the playground page in Debian's chromium: typing redraws the preview, a message moves the cursor, the
// download holds foliobuild's bytes, an opened database is listed and previewed, and a hostile one runs no script.
//
// usage: node playground_check.js PAGE.html NATIVE_BUILD_DIR EXAMPLES_DIR [SCREENSHOT.png]
// Exits 77 (skipped) when chromium or puppeteer-core is not installed (scripts/browser-deps.sh).
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');

const [pagePath, nativeDir, examples, screenshotPath] = process.argv.slice(2).map((a) => path.resolve(a));
const foliobuild = path.join(nativeDir, 'compiler/foliobuild');
const folioread = path.join(nativeDir, 'lister/folioread');
const { puppeteer, chromium } = require('./browser_support').browserOrSkip();

let failures = 0;
function check(ok, what) {
  console.log((ok ? 'ok' : 'not ok') + ' - ' + what);
  if (!ok) failures++;
  return ok;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
async function until(test, ms = 5000) {
  for (const end = Date.now() + ms; Date.now() < end; await sleep(25)) {
    const value = await test();
    if (value) return value;
  }
  return test();
}

// The native programs on a source, in a folder with the tour's image database.
function compileNatively(dir, name, bytes) {
  fs.writeFileSync(path.join(dir, name + '.txt'), bytes);
  execFileSync(foliobuild, [name + '.txt', name + '.pdb', 'Folio Tour', 'art.pdb', '-q'], { cwd: dir });
  return fs.readFileSync(path.join(dir, name + '.pdb'));
}

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'playground-browser-'));
  const downloads = path.join(dir, 'downloads');
  fs.mkdirSync(downloads);
  for (const f of ['tour.txt', 'art.pdb']) fs.copyFileSync(path.join(examples, f), path.join(dir, f));
  const tourSource = fs.readFileSync(path.join(dir, 'tour.txt'));
  const tourDatabase = compileNatively(dir, 'tour', tourSource);
  execFileSync(folioread, ['tour.pdb', 'tour-listing.txt', '-q'], { cwd: dir, input: 'open sesame\n' });

  // A database whose texts and name would run script if any of them reached the page as markup.
  const hostileSource = [
    'LABEL evil',
    '  X 1', '  Y 1',
    '  TEXT "<script>console.log(\'pwned\')</script><img src=x onerror=console.log(\'pwned\')>"',
    'WINDOW "><svg onload=console.log(\'pwned\')>',
    '  X 1', '  Y 20', '  W 100', '  H 40',
    '  TEXT "</textarea></iframe><script>parent.console.log(\'pwned\')</script>"',
    '',
  ].join('\n');
  const hostile = compileNatively(dir, 'hostile', Buffer.from(hostileSource, 'latin1'));

  const browser = await puppeteer.launch({
    executablePath: chromium,
    // Chromium refuses its sandbox to root, as on CI.
    args: [...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []), '--headless=new',
      '--font-render-hinting=none', '--user-data-dir=' + path.join(dir, 'profile')],
  });
  try {
    const page = await browser.newPage();
    const errors = [];
    let pwned = 0;
    page.on('console', (m) => {
      if (/pwned/.test(m.text())) pwned++;
      if (m.type() === 'error') errors.push(m.text());
    });
    page.on('pageerror', (e) => errors.push(String(e)));
    page.on('dialog', async (d) => {
      errors.push('dialog: ' + d.message());
      await d.dismiss();
    });
    page.on('request', (r) => {
      if (!/^(file|data|about|blob):/.test(r.url())) errors.push('request: ' + r.url());
    });
    const session = await page.createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await page.setViewport({ width: 1400, height: 850, deviceScaleFactor: 1 });
    await page.goto('file://' + pagePath, { waitUntil: 'load' });

    const frame = async () => (await page.$('#preview')).contentFrame();
    const previewText = async () => {
      try {
        return await (await frame()).evaluate(() => document.body ? document.body.textContent : '');
      } catch (e) {
        return '';  // the frame is being replaced
      }
    };
    const editorText = () => page.evaluate(() => localStorage.getItem('folio-playground-source'));
    // The editor draws only the lines in view: the tour's first lines are, from its top.
    const clickLine = async (text) => {
      await page.focus('.cm-content');
      await page.keyboard.down('Control');
      await page.keyboard.press('Home');
      await page.keyboard.up('Control');
      const line = await until(async () => {
        const handle = await page.evaluateHandle((t) =>
          [...document.querySelectorAll('.cm-line')].find((l) => l.textContent.includes(t)) || null, text);
        return handle.asElement();
      });
      await line.click();
    };

    check(await until(async () => (await previewText()).includes('Welcome to the folio tour.')),
      'the tour is the first content, previewed');

    // The time from a change to its preview on screen, for the tour: measured, never asserted.
    const redraws = await page.evaluate(async (count) => {
      const shown = window.folioPlayground.timings;
      const times = [];
      for (let i = 0; i < count; i++) {
        const before = shown.length;
        window.folioPlayground.redraw();
        while (shown.length === before) await new Promise((resolve) => setTimeout(resolve, 1));
        times.push(shown[shown.length - 1]);
      }
      return times.sort((a, b) => a - b);
    }, 30);
    console.log(`# the tour redrawn ${redraws.length} times: median ${redraws[redraws.length >> 1].toFixed(1)} ms, ` +
      `fastest ${redraws[0].toFixed(1)} ms, slowest ${redraws[redraws.length - 1].toFixed(1)} ms`);

    // Typing redraws the preview.
    await clickLine('"Welcome to the folio tour."');
    await page.keyboard.press('End');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.type(' Hello');
    check(await until(async () => (await previewText()).includes('Welcome to the folio tour. Hello')),
      'typing into the editor changes the preview');

    // A message with a line: the line is marked, and a click moves the cursor to it.
    await page.keyboard.down('Control');
    await page.keyboard.press('End');
    await page.keyboard.up('Control');
    await page.keyboard.type('\nBOGUS here');
    const message = await until(() => page.$('#messages button[data-line]'));
    const said = message ? await message.evaluate((b) => b.textContent) : '';
    const lines = (await editorText()).split('\n').length;
    check(said === `line ${lines}: warning: Unknown tag BOGUS found`, 'the message with its line: ' + said);
    check(await page.$$eval('.cm-line.cm-folio-warning', (l) => l.map((x) => x.textContent).join('|')) === 'BOGUS here',
      'the message\'s line is marked in the editor');
    await page.keyboard.down('Control');
    await page.keyboard.press('Home');
    await page.keyboard.up('Control');
    if (message) await message.click();
    check(await page.$eval('.cm-activeLine', (l) => l.textContent) === 'BOGUS here', 'a message click moves the cursor to its line');
    if (screenshotPath) {
      await sleep(300);
      fs.writeFileSync(screenshotPath, await page.screenshot());
    }

    // The download holds foliobuild's bytes, also past byte 0x7F: the tour, then with "é€" typed.
    const download = async (name) => {
      const file = path.join(downloads, name);
      fs.rmSync(file, { force: true });
      await page.click('#download');
      await until(() => fs.existsSync(file) && !fs.existsSync(file + '.crdownload'));
      await sleep(100);
      return fs.existsSync(file) ? fs.readFileSync(file) : Buffer.alloc(0);
    };
    await page.click('#tour');
    check((await download('tour.pdb')).equals(tourDatabase), 'the download holds the bytes foliobuild writes');
    await clickLine('"Welcome to the folio tour."');
    await page.keyboard.press('End');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.type(' é€');
    const accented = Buffer.from(tourSource.toString('latin1')
      .replace('Welcome to the folio tour.', 'Welcome to the folio tour. \xe9\x80'), 'latin1');
    check((await download('tour.pdb')).equals(compileNatively(dir, 'accented', accented)),
      'typed Windows-1252 characters compile to their single bytes');

    // The source outlives a reload, and a source with CR LF line ends keeps them.
    await page.reload({ waitUntil: 'load' });
    check(await until(async () => (await previewText()).includes('Welcome to the folio tour. \u00e9\u20ac')),
      'the source is kept across a reload');
    check((await download('tour.pdb')).equals(compileNatively(dir, 'accented', accented)),
      'the kept source compiles as before');
    const crlf = Buffer.from(tourSource.toString('latin1').replace(/\n/g, '\r\n'), 'latin1');
    await page.evaluate((text) => localStorage.setItem('folio-playground-source', text), crlf.toString('latin1'));
    await page.reload({ waitUntil: 'load' });
    await until(async () => (await previewText()).includes('Welcome to the folio tour.'));
    await clickLine('"Welcome to the folio tour."');
    await page.keyboard.press('End');
    await page.keyboard.press('Enter');
    const crlfLine = /"Welcome to the folio tour."\r\n *\r\n/;
    const afterEnter = await until(async () => crlfLine.test(await editorText())) && (await editorText());
    check(crlfLine.test(afterEnter), 'a new line in a CR LF source ends in CR LF: ' +
      JSON.stringify(afterEnter.slice(afterEnter.indexOf('Welcome'), afterEnter.indexOf('Welcome') + 40)));

    // Opening a locked database: the password is asked in the page, a wrong one again.
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open')]);
    await chooser.accept([path.join(dir, 'tour.pdb')]);
    check(await until(() => page.$eval('#password', (d) => d.open)), 'the password is asked in the page');
    await page.type('#password-input', 'wrong');
    await page.keyboard.press('Enter');
    check(await until(() => page.$eval('#password', (d) => d.open &&
      !document.getElementById('password-refused').hidden)), 'a wrong password is asked again');
    await page.type('#password-input', 'open sesame');
    await page.keyboard.press('Enter');
    const listing = fs.readFileSync(path.join(dir, 'tour-listing.txt'), 'latin1');
    check(await until(async () => (await editorText()) === listing), 'the opened database is listed in the editor');
    check(await until(async () => (await (await frame()).$eval('h1', (h) => h.textContent).catch(() => '')) === 'tour.pdb'),
      'the opened database is previewed');

    // A hostile database dropped on the page: its texts stay text everywhere.
    await page.evaluate((base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const data = new DataTransfer();
      data.items.add(new File([bytes], '<img src=x onerror=console.log(\'pwned\')>.pdb'));
      document.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
    }, hostile.toString('base64'));
    check(await until(async () => (await editorText()).includes('<script>console.log(\'pwned\')</script>')),
      'a dropped database is listed, its markup as text');
    check(await until(async () => (await previewText()).includes('<script>console.log(\'pwned\')</script>')),
      'the dropped database is previewed, its markup as text');
    await sleep(500);
    const scripts = await (await frame()).$$eval('script', (s) => s.length);
    check(scripts === 2, 'the preview holds only its own two scripts: ' + scripts);
    check(pwned === 0, 'no script of the hostile database ran');

    // Bytes that are no database are refused with a message.
    await page.evaluate(() => {
      const data = new DataTransfer();
      data.items.add(new File([new Uint8Array([1, 2, 3])], 'junk.pdb'));
      document.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
    });
    check(await until(async () => (await page.$eval('#messages', (m) => m.textContent)).includes('junk.pdb cannot be opened')),
      'bytes that are no database are refused with a message');

    // Served by a static web host, the page works as from a file.
    const server = http.createServer((request, response) => {
      if (request.url !== '/index.html') {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': 'text/html' }).end(fs.readFileSync(pagePath));
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    try {
      const served = await browser.newPage();
      served.on('pageerror', (e) => errors.push(String(e)));
      served.on('request', (r) => {
        if (!/^(data|about|blob):/.test(r.url()) && !r.url().endsWith('/index.html')) errors.push('request: ' + r.url());
      });
      await served.goto(`http://127.0.0.1:${server.address().port}/index.html`, { waitUntil: 'load' });
      const servedFrame = async () => (await served.$('#preview')).contentFrame();
      check(await until(async () => (await (await servedFrame()).evaluate(() => document.body.textContent)
        .catch(() => '')).includes('Welcome to the folio tour.')), 'the page served over HTTP previews the tour');
    } finally {
      server.close();
    }
    check(errors.length === 0, 'no script errors, dialogs or requests: ' + errors.join('; '));
  } finally {
    await browser.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().then(() => {
  console.log(failures ? `${failures} failed` : 'all passed');
  process.exit(failures ? 1 : 0);
}, (e) => {
  console.log('not ok - ' + (e && e.stack || e));
  process.exit(1);
});
