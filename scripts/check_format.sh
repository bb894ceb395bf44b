#!/usr/bin/env bash
# Checks that every C++ file of the repository is laid out as .clang-format
# says; check_format.sh --fix rewrites the files that are not.
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$format" ]; then
  echo "check_format.sh: clang-format is not installed (scripts/deps.sh installs it)." >&2
  exit 1
fi
mapfile -t files < <(git ls-files '*.cc' '*.h')
if [ "${1:-}" = --fix ]; then
  "$format" -i --style=file "${files[@]}"
  exit 0
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! "$format" --dry-run -Werror --style=file "${files[@]}" 2>"$log"; then
  grep -E '^[^ ].*: (error|warning):' "$log" | cut -d: -f1 | sort -u | sed 's/^/not laid out as .clang-format says: /' >&2
  echo "check_format.sh: run scripts/check_format.sh --fix" >&2
  exit 1
fi
