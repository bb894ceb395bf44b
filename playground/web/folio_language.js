// The editor's highlighting of folio sources: a line-by-line tokenizer whose keywords come from the generated lists.
import { StreamLanguage } from '@codemirror/language';
import * as words from 'folio-words';

// Keywords match in any letter case, and only the letters a to z fold.
const upper = (word) => word.replace(/[a-z]+/g, (s) => s.toUpperCase());
const setOf = (list) => new Set(list.map(upper));
const kinds = setOf(words.kinds);
const fields = setOf(words.fields);
const styles = setOf([...words.styles, ...words.scrollButtons, ...words.selectButtons]);
const directives = setOf(words.directives);
const textFields = setOf(['TEXT', 'DATABASE', 'TARGET']);
const blank = /[ \t\v\f\r\n]/;
const commentStart = /^[#/;]/;

function startState() {
  // body: the line may continue a text body; join: the line belongs to it whatever it holds.
  return { body: false, join: false, line: null, stringEnd: -1, ref: false };
}

// The rest of one word.
function readWord(stream) {
  let word = '';
  while (!stream.eol() && !blank.test(stream.peek())) word += stream.next();
  return word;
}

// The quoted piece of a text line runs from its first double quote to its last.
function textToken(stream, state) {
  if (stream.pos <= state.stringEnd) {
    const c = stream.peek();
    if ((c === '@' || c === '#') && /[^\s"]/.test(stream.string.charAt(stream.pos + 1))) {
      stream.next();
      while (stream.pos < state.stringEnd && /[^\s"@#]/.test(stream.peek())) stream.next();
      return 'link';
    }
    stream.next();
    while (stream.pos <= state.stringEnd && stream.peek() !== '@' && stream.peek() !== '#') stream.next();
    return 'string';
  }
  if (stream.peek() === '"') {
    const last = stream.string.lastIndexOf('"');
    if (last > stream.pos) {
      state.stringEnd = last;
      stream.next();
      return 'string';
    }
    stream.skipToEnd();
    return 'invalid';  // a line with a single double quote
  }
  if (state.ref && stream.peek() === '@') {
    stream.next();
    stream.eatSpace();
    readWord(stream);
    state.ref = false;
    return 'link';
  }
  stream.next();
  return null;
}

function token(stream, state) {
  if (stream.sol()) {
    const joined = state.join;
    state.join = /\\$/.test(stream.string);
    state.stringEnd = -1;
    state.line = null;
    stream.eatSpace();
    if (stream.eol()) {
      // A line of blanks ends a text body.
      state.body = joined;
      return null;
    }
    if (joined || (state.body && stream.peek() === '"')) {
      state.line = 'text';
      state.body = true;
      return textToken(stream, state);
    }
    state.body = false;
    const word = readWord(stream);
    const key = upper(word);
    if (commentStart.test(word)) {
      stream.skipToEnd();
      return 'comment';
    }
    if (directives.has(key)) {
      state.line = 'directive';
      return 'meta';
    }
    if (kinds.has(key)) {
      state.line = 'object';
      return 'keyword';
    }
    if (fields.has(key)) {
      state.line = textFields.has(key) ? 'text' : key === 'STYLE' ? 'style' : key === 'LINKS' ? 'links'
        : key === 'BTEXT' || key === 'KEY' ? 'caption' : 'field';
      if (state.line === 'text') {
        state.body = true;
        state.ref = true;
      }
      return 'propertyName';
    }
    stream.skipToEnd();
    return 'invalid';
  }
  if (stream.eatSpace()) return null;
  switch (state.line) {
    case 'text':
      if (stream.peek() === '"') state.ref = false;
      return textToken(stream, state);
    case 'object':
      readWord(stream);
      state.line = 'rest';
      return 'variableName.definition';
    case 'directive':
      stream.skipToEnd();
      return 'string';
    case 'style':
      return styles.has(upper(readWord(stream))) ? 'atom' : 'invalid';
    case 'caption':
      // A caption or a passkey: the rest of the line.
      stream.skipToEnd();
      return 'string';
    case 'links':
      readWord(stream);
      return 'link';
    case 'field': {
      const word = readWord(stream);
      return /^[-+]?\d/.test(word) ? 'number' : null;
    }
    default:
      stream.skipToEnd();
      return 'comment';  // the rest of an object line is ignored
  }
}

export const folioLanguage = StreamLanguage.define({
  name: 'folio',
  startState,
  copyState: (s) => ({ ...s }),
  token,
  blankLine(state) {
    // Empty lines do not exist for the compiler: they change nothing.
    return state;
  },
  languageData: { commentTokens: { line: '#' } },
});
