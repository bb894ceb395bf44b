// Writes the playground's one-file page: the bundled editor and page script, the WebAssembly module and the tour, inlined.
//
//   node build.mjs WORDS.js MODULE.js TOUR.txt OUTPUT.html [IMAGE.pdb...]
import * as esbuild from 'esbuild';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const [words, modulePath, tourPath, output, ...images] = process.argv.slice(2).map((a) => path.resolve(a));
if (!output) {
  console.error('usage: node build.mjs WORDS.js MODULE.js TOUR.txt OUTPUT.html [IMAGE.pdb...]');
  process.exit(2);
}

const bundle = await esbuild.build({
  entryPoints: [path.join(here, 'app.js')],
  bundle: true,
  minify: true,
  format: 'iife',
  target: 'es2020',
  write: false,
  legalComments: 'none',
  plugins: [{
    name: 'folio-words',
    setup(build) {
      build.onResolve({ filter: /^folio-words$/ }, () => ({ path: words }));
    },
  }],
});

// A script inlined in the page may hold neither the end of a script element
// nor the start of an HTML comment.
const inline = (js) => js.replace(/<\/script/gi, '<\\/script').replace(/<!--/g, '<\\!--');
const data = {
  tour: fs.readFileSync(tourPath).toString('base64'),
  images: Object.fromEntries(images.map((p) => [path.basename(p), fs.readFileSync(p).toString('base64')])),
};
const pieces = {
  '<!--DATA-->': `<script type="application/json" id="folio-data">${JSON.stringify(data)}</script>`,
  '<!--MODULE-->': `<script>${inline(fs.readFileSync(modulePath, 'utf8'))}</script>`,
  '<!--APP-->': `<script>${inline(bundle.outputFiles[0].text)}</script>`,
};
let page = fs.readFileSync(path.join(here, 'index.html'), 'utf8');
for (const [marker, piece] of Object.entries(pieces)) {
  if (!page.includes(marker)) throw new Error('index.html lacks ' + marker);
  page = page.replace(marker, () => piece);
}
fs.mkdirSync(path.dirname(output), { recursive: true });
fs.writeFileSync(output, page);
