// The playground page: the editor, the preview redrawn as the author types, the messages, and opening and saving databases.
import { EditorState, StateEffect, StateField } from '@codemirror/state';
import { Decoration, EditorView, drawSelection, highlightActiveLine, highlightSpecialChars, keymap, lineNumbers }
  from '@codemirror/view';
import { defaultKeymap, history, historyKeymap } from '@codemirror/commands';
import { HighlightStyle, syntaxHighlighting } from '@codemirror/language';
import { tags } from '@lezer/highlight';
import { folioLanguage } from './folio_language.js';

const REDRAW_DELAY_MS = 150;
const STORAGE_KEY = 'folio-playground-source';
const DEFAULT_NAME = 'Untitled';  // the database name of a source without OUTNAME
// The parts of a result of the module (playground/playground.h).
const PART_DATABASE = 0, PART_MESSAGES = 1, PART_PREVIEW = 2, PART_LISTING = 3, PART_FILE_NAME = 4;
const OPENED = 0, PASSWORD_REFUSED = 2;

// A source is bytes in Windows-1252. Each of the 256 bytes decodes to its own
// character, so text decoded here encodes back to the same bytes.
const cp1252 = new TextDecoder('windows-1252');
const byteOfChar = new Map();
for (let b = 0; b < 256; b++) byteOfChar.set(cp1252.decode(Uint8Array.of(b)), b);
const utf8 = new TextDecoder('utf-8');

function encode(text) {
  const bytes = new Uint8Array(text.length);
  let lost = 0;
  for (let i = 0; i < text.length; i++) {
    const b = byteOfChar.get(text[i]);
    if (b === undefined) lost++;
    bytes[i] = b === undefined ? 0x3f : b;  // "?" for a character the code page lacks
  }
  return { bytes, lost };
}
const decode = (bytes) => cp1252.decode(bytes);
const fromBase64 = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));

// CodeMirror joins lines with one separator: the one the text uses, so that
// CR LF sources keep their line ends.
const separatorOf = (text) => (/\r\n/.test(text) && !/(^|[^\r])\n/.test(text) ? '\r\n' : text.includes('\r') && !text.includes('\n') ? '\r' : '\n');

// ---- The module ----

class Folio {
  constructor(module) {
    this.m = module;
  }
  // Bytes copied into the module's memory for the call, freed after it.
  withBytes(list, call) {
    const pointers = list.map((bytes) => {
      const p = this.m._malloc(Math.max(bytes.length, 1));
      this.m.HEAPU8.set(bytes, p);
      return p;
    });
    try {
      return call(...pointers);
    } finally {
      pointers.forEach((p) => this.m._free(p));
    }
  }
  // A name or password as a zero-ended string of code page bytes.
  static cString(text) {
    const { bytes } = encode(text);
    const out = new Uint8Array(bytes.length + 1);
    out.set(bytes);
    return out;
  }
  takeResult(result) {
    const part = (n) => {
      const at = this.m._playground_part(result, n);
      return this.m.HEAPU8.slice(at, at + this.m._playground_part_size(result, n));
    };
    const taken = {
      status: this.m._playground_status(result),
      database: part(PART_DATABASE),
      messages: parseMessages(decode(part(PART_MESSAGES))),
      preview: utf8.decode(part(PART_PREVIEW)),
      listing: decode(part(PART_LISTING)),
      fileName: decode(part(PART_FILE_NAME)),
    };
    this.m._playground_free(result);
    return taken;
  }
  putFile(name, bytes) {
    return this.withBytes([Folio.cString(name), bytes], (n, b) => this.m._playground_put_file(n, b, bytes.length));
  }
  compile(source) {
    return this.takeResult(this.withBytes([source, Folio.cString(DEFAULT_NAME)],
      (s, name) => this.m._playground_compile(s, source.length, name)));
  }
  needsPassword(database) {
    return this.withBytes([database], (d) => this.m._playground_needs_password(d, database.length)) === 1;
  }
  open(database, fileName, password) {
    return this.takeResult(this.withBytes([database, Folio.cString(fileName), Folio.cString(password)],
      (d, name, word) => this.m._playground_open(d, database.length, name, word)));
  }
}

// "LINE<tab>SEVERITY<tab>TEXT" lines.
function parseMessages(text) {
  return text.split('\n').filter(Boolean).map((line) => {
    const [number, severity, ...rest] = line.split('\t');
    return { line: Number(number) || 0, severity: severity || 'error', text: rest.join('\t') };
  });
}

// ---- The editor ----

const highlight = HighlightStyle.define([
  { tag: tags.keyword, color: '#7a1fa2', fontWeight: 'bold' },
  { tag: tags.propertyName, color: '#1747a6' },
  { tag: tags.atom, color: '#0b7a6c' },
  { tag: tags.definition(tags.variableName), color: '#9c3d00', fontWeight: 'bold' },
  { tag: tags.link, color: '#c0392b', textDecoration: 'underline' },
  { tag: tags.string, color: '#2f6f1f' },
  { tag: tags.comment, color: '#7b8494', fontStyle: 'italic' },
  { tag: tags.meta, color: '#5a4fcf' },
  { tag: tags.number, color: '#a05a00' },
  { tag: tags.invalid, color: '#d10000', textDecoration: 'underline wavy' },
]);

// The lines the last compilation's messages name, marked until the next one.
const setMarks = StateEffect.define();
const marks = StateField.define({
  create: () => Decoration.none,
  update(value, tr) {
    value = value.map(tr.changes);
    for (const e of tr.effects) if (e.is(setMarks)) value = e.value;
    return value;
  },
  provide: (f) => EditorView.decorations.from(f),
});

function markLines(state, messages) {
  const byLine = new Map();
  for (const m of messages) {
    if (m.line < 1 || m.line > state.doc.lines) continue;
    const seen = byLine.get(m.line) || { error: false, texts: [] };
    seen.error = seen.error || m.severity === 'error';
    seen.texts.push(m.severity + ': ' + m.text);
    byLine.set(m.line, seen);
  }
  const ranges = [...byLine.keys()].sort((a, b) => a - b).map((n) => {
    const seen = byLine.get(n);
    return Decoration.line({
      class: seen.error ? 'cm-folio-error' : 'cm-folio-warning',
      attributes: { title: seen.texts.join('\n') },
    }).range(state.doc.line(n).from);
  });
  return Decoration.set(ranges);
}

// ---- The page ----

function start(folio, data) {
  const $ = (id) => document.getElementById(id);
  const status = $('status');
  const messagesList = $('messages');
  const preview = $('preview');
  let lastDatabase = new Uint8Array(0);
  let lastFileName = 'folio.pdb';
  let previewPage = 0;
  let previewScroll = 0;
  let redrawStart = 0;
  let timer = 0;
  const timings = [];
  const compileTimes = [];

  for (const [name, base64] of Object.entries(data.images)) folio.putFile(name, fromBase64(base64));
  const tour = decode(fromBase64(data.tour));

  function stateFor(text) {
    return EditorState.create({
      doc: text,
      extensions: [
        EditorState.lineSeparator.of(separatorOf(text)),
        lineNumbers(),
        history(),
        drawSelection(),
        highlightSpecialChars(),
        highlightActiveLine(),
        folioLanguage,
        syntaxHighlighting(highlight),
        marks,
        keymap.of([...defaultKeymap, ...historyKeymap]),
        EditorView.updateListener.of((update) => {
          if (!update.docChanged) return;
          clearTimeout(timer);
          timer = setTimeout(redraw, REDRAW_DELAY_MS);
        }),
      ],
    });
  }

  function save() {
    try {
      localStorage.setItem(STORAGE_KEY, view.state.sliceDoc());
    } catch (e) {
      // Storage may be refused (a private window, a full quota): the page works on without it.
    }
  }

  function saved() {
    try {
      return localStorage.getItem(STORAGE_KEY);
    } catch (e) {
      return null;
    }
  }

  const view = new EditorView({ parent: $('editor') });

  // A new text from the page, not typed: it does not redraw the preview by itself.
  function setText(text) {
    view.setState(stateFor(text));
    save();
  }

  // The preview in a sandbox of its own: its page keeps its script but can
  // reach nothing of this one. A small script added at its end keeps the
  // page and scroll position shown across redraws, says when it is shown,
  // and writes the next preview over itself when it is handed one: a new
  // document in the same frame comes up faster than a new frame.
  let frameReady = false;
  function showPreview(html) {
    const keep = '<script>(function () {' +
      'var tabs = document.querySelectorAll(".controls button[data-go]");' +
      `if (tabs[${previewPage}]) tabs[${previewPage}].click();` +
      `window.scrollTo(0, ${previewScroll});` +
      'function tell() {' +
      '  var f = document.querySelectorAll(".screens figure"), page = 0;' +
      '  for (var i = 0; i !== f.length; i++) if (f[i].classList.contains("current")) page = i;' +
      '  parent.postMessage({ folioPreview: "page", page: page, scroll: window.scrollY }, "*");' +
      '}' +
      'document.addEventListener("click", function () { setTimeout(tell, 0); });' +
      'document.addEventListener("keydown", function () { setTimeout(tell, 0); });' +
      'window.addEventListener("scroll", tell);' +
      'window.addEventListener("message", function (e) {' +
      '  if (e.source !== parent || !e.data || typeof e.data.folioPreviewPage !== "string") return;' +
      '  document.open(); document.write(e.data.folioPreviewPage); document.close();' +
      '});' +
      'requestAnimationFrame(function () {' +
      '  setTimeout(function () { parent.postMessage({ folioPreview: "shown" }, "*"); }, 0);' +
      '});' +
      '})();\x3c/script>';
    const end = html.lastIndexOf('</body>');
    const page = end < 0 ? html : html.slice(0, end) + keep + html.slice(end);
    if (frameReady) {
      preview.contentWindow.postMessage({ folioPreviewPage: page }, '*');
    } else {
      preview.srcdoc = page;
    }
  }

  window.addEventListener('message', (e) => {
    if (e.source !== preview.contentWindow || !e.data) return;
    if (e.data.folioPreview === 'page') {
      previewPage = Number(e.data.page) || 0;
      previewScroll = Number(e.data.scroll) || 0;
    }
    if (e.data.folioPreview !== 'shown') return;
    frameReady = true;
    if (!redrawStart) return;
    const ms = performance.now() - redrawStart;
    redrawStart = 0;
    timings.push(ms);
    status.textContent = `Preview redrawn in ${ms.toFixed(1)} ms`;
  });

  function showMessages(messages, lost) {
    messagesList.replaceChildren();
    const all = lost ? [{ line: 0, severity: 'warning',
      text: `${lost} character${lost === 1 ? '' : 's'} outside Windows-1252 compiled as "?"` }, ...messages]
      : messages;
    for (const m of all) {
      const item = document.createElement('li');
      const button = document.createElement('button');
      button.type = 'button';
      button.className = m.severity === 'error' ? 'error' : 'warning';
      button.textContent = (m.line ? `line ${m.line}: ` : '') + `${m.severity}: ${m.text}`;
      if (m.line) button.dataset.line = String(m.line);
      button.addEventListener('click', () => goToLine(m.line));
      item.appendChild(button);
      messagesList.appendChild(item);
    }
    view.dispatch({ effects: setMarks.of(markLines(view.state, messages)) });
  }

  function goToLine(n) {
    if (!n) return;
    const line = view.state.doc.line(Math.min(n, view.state.doc.lines));
    view.dispatch({ selection: { anchor: line.from }, scrollIntoView: true });
    view.focus();
  }

  function redraw() {
    clearTimeout(timer);
    timer = 0;
    save();
    redrawStart = performance.now();
    const { bytes, lost } = encode(view.state.sliceDoc());
    const result = folio.compile(bytes);
    compileTimes.push(performance.now() - redrawStart);
    lastDatabase = result.database;
    lastFileName = result.fileName;
    showMessages(result.messages, lost);
    showPreview(result.preview);
  }

  $('download').addEventListener('click', () => {
    if (timer) redraw();  // what the editor shows, not what it showed a moment ago
    const url = URL.createObjectURL(new Blob([lastDatabase], { type: 'application/octet-stream' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = lastFileName;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  });

  $('tour').addEventListener('click', () => {
    setText(tour);
    redraw();
  });

  // ---- Opening a database ----

  const dialog = $('password');
  function askPassword(fileName, refused) {
    return new Promise((resolve) => {
      $('password-text').textContent = `${fileName} is locked with a document password.`;
      $('password-refused').hidden = !refused;
      $('password-input').value = '';
      dialog.returnValue = '';
      dialog.addEventListener('close', () => {
        resolve(dialog.returnValue === 'ok' ? $('password-input').value : null);
      }, { once: true });
      dialog.showModal();
      $('password-input').focus();
    });
  }

  async function openDatabase(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    let password = '';
    let refused = false;
    const locked = folio.needsPassword(bytes);
    for (;;) {
      if (locked) {
        password = await askPassword(file.name, refused);
        if (password === null) return;
      }
      const result = folio.open(bytes, file.name, password);
      if (result.status === PASSWORD_REFUSED) {
        refused = true;
        continue;
      }
      if (result.status !== OPENED) {
        showMessages([{ line: 0, severity: 'error', text: `${file.name} cannot be opened: ` +
          result.messages.map((m) => m.text.trim()).join(' ') }], 0);
        return;
      }
      clearTimeout(timer);
      timer = 0;
      setText(result.listing);
      lastDatabase = bytes;
      lastFileName = file.name;
      showMessages([], 0);
      redrawStart = performance.now();
      showPreview(result.preview);
      status.textContent = `Opened ${file.name}`;
      return;
    }
  }

  $('open').addEventListener('click', () => $('file').click());
  $('file').addEventListener('change', () => {
    const file = $('file').files[0];
    $('file').value = '';
    if (file) openDatabase(file);
  });
  document.addEventListener('dragover', (e) => {
    e.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', (e) => {
    if (!e.relatedTarget) document.body.classList.remove('dragging');
  });
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    document.body.classList.remove('dragging');
    const file = e.dataTransfer && e.dataTransfer.files[0];
    if (file) openDatabase(file);
  });

  // What was typed within the last moment is kept too.
  window.addEventListener('pagehide', () => {
    if (timer) save();
  });

  const kept = saved();
  setText(kept !== null ? kept : tour);
  redraw();

  // For tests and for measuring: the redraw times and the last database.
  window.folioPlayground = { timings, compileTimes, redraw };
}

FolioModule().then((module) => {
  if (!module._playground_start()) throw new Error('the playground could not prepare its files');
  start(new Folio(module), JSON.parse(document.getElementById('folio-data').textContent));
});
