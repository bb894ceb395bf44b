// Checks the playground's WebAssembly module under node against the native programs.
//
// The tour and a few hundred generated folios must compile to the same
// database bytes as foliobuild makes, list to the same source as folioread
// writes and preview as folioview does; a source with bytes 0x80-0xFF and
// with messages must keep its bytes and give the messages foliobuild gives.
//
// usage: node wasm_check.js MODULE.js NATIVE_BUILD_DIR SOURCE_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync, spawnSync } = require('child_process');

const [modulePath, nativeDir, sourceDir] = process.argv.slice(2).map((a) => path.resolve(a));
const foliobuild = path.join(nativeDir, 'compiler/foliobuild');
const folioread = path.join(nativeDir, 'lister/folioread');
const folioview = path.join(nativeDir, 'viewer/folioview');
const examples = path.join(sourceDir, 'examples');
const GENERATED = 300;

let failures = 0;
function check(ok, what) {
  if (!ok) {
    // Past a few, more failures of the same table say nothing new.
    if (failures < 20) console.log('not ok - ' + what);
    failures++;
  }
  return ok;
}

// The module's entry points (playground/playground.h), bytes in and out.
function wrap(m) {
  const cString = (text) => Buffer.concat([Buffer.from(text, 'latin1'), Buffer.of(0)]);
  const withBytes = (list, call) => {
    const pointers = list.map((bytes) => {
      const p = m._malloc(Math.max(bytes.length, 1));
      m.HEAPU8.set(bytes, p);
      return p;
    });
    try {
      return call(...pointers);
    } finally {
      pointers.forEach((p) => m._free(p));
    }
  };
  const take = (result) => {
    const part = (n) => {
      const at = m._playground_part(result, n);
      return Buffer.from(m.HEAPU8.slice(at, at + m._playground_part_size(result, n)));
    };
    const out = { status: m._playground_status(result), database: part(0), messages: part(1).toString('latin1'),
      preview: part(2), listing: part(3), fileName: part(4).toString('latin1') };
    m._playground_free(result);
    return out;
  };
  return {
    start: () => m._playground_start(),
    putFile: (name, bytes) => withBytes([cString(name), bytes], (n, b) => m._playground_put_file(n, b, bytes.length)),
    compile: (source, name) => take(withBytes([source, cString(name)], (s, n) => m._playground_compile(s, source.length, n))),
    open: (database, fileName, password) => take(withBytes([database, cString(fileName), cString(password)],
      (d, n, p) => m._playground_open(d, database.length, n, p))),
  };
}

function run(program, args, cwd, input) {
  return execFileSync(program, args, { cwd, input: input || '', stdio: ['pipe', 'pipe', 'pipe'] });
}

// foliobuild's GNU-style messages as the module gives them: "LINE<tab>SEVERITY<tab>TEXT".
function nativeMessages(dir, name) {
  const stderr = spawnSync(foliobuild, [name, 'out.pdb', 'Messages', '--diagnostics=gnu', '-q'], { cwd: dir })
    .stderr.toString('latin1');
  return stderr.split('\n').filter(Boolean).map((line) => {
    const m = /^[^:]*:(?:(\d+):)? (warning|error): (.*)$/.exec(line);
    return m ? `${m[1] || 0}\t${m[2]}\t${m[3]}` : '?' + line;
  }).join('\n') + (stderr ? '\n' : '');
}

async function main() {
  const folio = wrap(await require(modulePath)());
  check(folio.start() === 1, 'the module makes its working folder');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'playground-wasm-'));
  try {
    // The tour, named by its directives, with its image database.
    for (const f of ['tour.txt', 'art.pdb']) fs.copyFileSync(path.join(examples, f), path.join(dir, f));
    run(foliobuild, ['tour.txt', '-q'], dir);
    const native = fs.readFileSync(path.join(dir, 'tour.pdb'));
    return await withModule(folio, dir, native);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

async function withModule(folio, dir, nativeTour) {
  check(folio.putFile('art.pdb', fs.readFileSync(path.join(dir, 'art.pdb'))) === 1, 'an image database is written');
  const tour = folio.compile(fs.readFileSync(path.join(dir, 'tour.txt')), 'Untitled');
  check(tour.database.equals(nativeTour), 'the tour compiles to the bytes foliobuild writes');
  check(tour.fileName === 'tour.pdb', 'the download takes the name OUTFILE gives: ' + tour.fileName);
  check(tour.messages === '', 'the tour draws no message: ' + JSON.stringify(tour.messages));

  run(folioread, ['tour.pdb', 'tour-listing.txt', '-q'], dir, 'open sesame\n');
  run(folioview, ['tour.pdb', 'tour.html', '-q'], dir, 'open sesame\n');
  const opened = folio.open(nativeTour, 'tour.pdb', 'open sesame');
  check(opened.status === 0, 'the tour opens with its password');
  check(opened.listing.equals(fs.readFileSync(path.join(dir, 'tour-listing.txt'))), 'the tour lists as folioread lists it');
  check(opened.preview.equals(fs.readFileSync(path.join(dir, 'tour.html'))), 'the tour previews as folioview shows it');
  check(folio.open(nativeTour, 'tour.pdb', 'wrong').status === 2, 'a wrong password is refused');
  check(folio.open(Buffer.from('not a database'), 'junk.pdb', '').status === 1, 'junk is not opened');

  // Bytes 0x80-0xFF, an unknown tag and a bad line: the same bytes and the same messages.
  const odd = Buffer.concat([
    Buffer.from('LABEL first\n  TEXT "Caf', 'latin1'), Buffer.from([0xe9, 0x20, 0x80, 0x81, 0x9f, 0xff]),
    Buffer.from('"\n\n  BOGUS 3\nLABEL\n  X 1 +\n  TEXT "open\n', 'latin1'),
  ]);
  fs.writeFileSync(path.join(dir, 'odd.txt'), odd);
  run(foliobuild, ['odd.txt', 'odd.pdb', 'Messages', '-q'], dir);
  const oddResult = folio.compile(odd, 'Messages');
  check(oddResult.database.equals(fs.readFileSync(path.join(dir, 'odd.pdb'))), 'bytes 0x80-0xFF compile as foliobuild compiles them');
  const expected = nativeMessages(dir, 'odd.txt');
  check(expected.includes('\t') && oddResult.messages === expected,
    'the messages with their lines are foliobuild\'s: ' + JSON.stringify(oddResult.messages) + ' vs ' + JSON.stringify(expected));

  // Generated folios of many sizes, some with every object compressed.
  const gen = path.join(dir, 'gen');
  fs.mkdirSync(gen);
  execFileSync('python3', ['-c', `
import random, sys
sys.path.insert(0, sys.argv[1])
import make_folio
for i in range(int(sys.argv[3])):
    n = 1 + (i * 37) % 120
    source = make_folio.Folio(n, random.Random(i), i % 10 == 0, 0).write()
    with open("%s/%d.txt" % (sys.argv[2], i), "w", newline="\\n") as f:
        f.write(source)
`, path.join(path.dirname(examples), 'bench'), gen, String(GENERATED)]);
  let same = 0;
  let listed = 0;
  for (let i = 0; i < GENERATED; i++) {
    const name = `Generated ${i}`;
    run(foliobuild, [`${i}.txt`, `${i}.pdb`, name, '-q'], gen);
    run(folioread, [`${i}.pdb`, `${i}-listing.txt`, '-q'], gen);
    const native = fs.readFileSync(path.join(gen, `${i}.pdb`));
    const compiled = folio.compile(fs.readFileSync(path.join(gen, `${i}.txt`)), name);
    if (check(compiled.database.equals(native), `generated folio ${i} compiles to foliobuild's bytes`)) same++;
    const opened = folio.open(native, `${i}.pdb`, '');
    if (check(opened.listing.equals(fs.readFileSync(path.join(gen, `${i}-listing.txt`))),
      `generated folio ${i} lists as folioread lists it`)) listed++;
  }
  console.log(`${same} of ${GENERATED} generated folios compiled alike, ${listed} listed alike`);
}

main().then(() => {
  console.log(failures ? `${failures} failed` : 'all passed');
  process.exit(failures ? 1 : 0);
}, (e) => {
  console.log('not ok - ' + (e && e.stack || e));
  process.exit(1);
});
