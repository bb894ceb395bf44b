#!/bin/sh
# Checks a man page: check_man_page.sh PAGE [PROGRAM...]. mandoc must find nothing to warn
# about, and every option that PROGRAM's usage text (PROGRAM --help) shows, that is every
# word beginning with "-" or "/", with its "=value" if it has one, must appear in the
# rendered page. PROGRAM may be more than one word: an emulator (qemu-user,
# wine) and the program it runs.
set -eu
page=$1
shift
program="$*"

command -v mandoc >/dev/null 2>&1 || { echo "mandoc is not installed (scripts/deps.sh installs it)"; exit 1; }
status=0
lint=$(mandoc -Tlint -W warning "$page" 2>&1) || status=$?
if [ "$status" != 0 ] || [ -n "$lint" ]; then
  printf '%s\n' "$lint"
  echo "$page: mandoc -Tlint exits $status"
  exit 1
fi
[ -n "$program" ] || exit 0

# The rendered text without the overstrikes of bold and underlined words.
text=$(mandoc -Tascii -O width=200 "$page" | sed 's/.\x08//g')
usage=$("$@" --help </dev/null 2>&1) || true
tokens=$(printf '%s\n' "$usage" | grep -oE '(^|[][ |(])[-/]+[A-Za-z?][-A-Za-z0-9?]*(=[A-Za-z0-9]+)?' | sed 's/^[][ |(]*//' | sort -u)
# A usage text without options would check nothing.
[ -n "$tokens" ] || { echo "$page: $program --help shows no option"; exit 1; }
missing=0
for token in $tokens; do
  if ! printf '%s\n' "$text" | grep -qF -- "$token"; then
    echo "$page: the option $token of the usage text is not in the page"
    missing=1
  fi
done
[ "$missing" = 1 ] || echo "$page: clean; options checked: $(echo $tokens)"
exit $missing
