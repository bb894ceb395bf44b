#!/usr/bin/env python3
"""Checks that the language reference lists every message the compiler prints.

check_messages.py REFERENCE SOURCE... takes every string literal that a
source file hands to Print or Write, or to a line's Warning or Error (the
text after its prefix), and every named text handed to ExpressionError; turns
each printf conversion into a placeholder (an upper-case word or a number, as
the reference writes them: N, WORD, 20480) and fails when the reference holds
no text of that form. Literals with fewer than three letters (line ends,
separators) are skipped.
"""
import re
import sys

CALL = re.compile(r'\b(?:Print|Write|Warning|Error)\(\s*(?:LineForm::\w+,\s*)?((?:"(?:[^"\\]|\\.)*"\s*)+)')
# ExpressionError(kText) and ExpressionError(kText, operand), the texts named in a header.
EXPRESSION = re.compile(r'\bExpressionError\(\s*(k\w+)\s*(,)?')
CONSTANT = re.compile(r'constexpr std::string_view (k\w+) = ((?:"(?:[^"\\]|\\.)*"\s*)+);')
LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')
CONVERSION = re.compile(r'%[-+ #0]*(?:\d+|\*)?(?:\.(?:\d+|\*))?(?:hh|h|ll|l|z)?[diusxX]')
ESCAPES = {'n': '\n', 't': '\t', '"': '"', '\\': '\\', "'": "'"}


def unescape(text):
    return re.sub(r'\\(.)', lambda m: ESCAPES.get(m.group(1), m.group(1)), text)


def pattern(message):
    parts = CONVERSION.split(message.strip())
    return '[A-Z0-9][A-Za-z0-9_]*'.join(re.escape(p) for p in parts)


def main():
    reference_path, sources = sys.argv[1], sys.argv[2:]
    with open(reference_path, encoding='utf-8') as f:
        reference = f.read()
    missing = []
    checked = 0
    codes = {}
    for path in sources:
        with open(path, encoding='utf-8') as f:
            codes[path] = f.read()
    constants = {m.group(1): unescape(''.join(LITERAL.findall(m.group(2))))
                 for code in codes.values() for m in CONSTANT.finditer(code)}
    for path, code in codes.items():
        messages = [unescape(''.join(LITERAL.findall(call.group(1)))) for call in CALL.finditer(code)]
        for call in EXPRESSION.finditer(code):
            if call.group(1) not in constants:
                missing.append(f'{path}: no text named {call.group(1)}')
                continue
            messages.append(constants[call.group(1)] + ('%s' if call.group(2) else ''))
        for message in messages:
            if len(re.findall(r'[A-Za-z]', message)) < 3:
                continue
            checked += 1
            if not re.search(pattern(message), reference):
                missing.append(f'{path}: {message.strip()!r}')
    if checked == 0:
        # Nothing checked is no check: the messages are printed by calls this
        # script does not know.
        print('no message found in ' + ' '.join(sources) + ': are they still printed through Print or Write?')
        return 1
    if missing:
        print(f'{reference_path} does not list these messages of the compiler:')
        print('\n'.join(missing))
        return 1
    print(f'{reference_path} lists all {checked} messages found')
    return 0


if __name__ == '__main__':
    sys.exit(main())
