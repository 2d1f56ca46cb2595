#!/usr/bin/env bash
# Source checks that the compiler does not make. A QLatin1String, QLatin1Char
# or _L1 literal holding non-ASCII text is read as Latin-1, so "是" becomes
# three unrelated characters and never equals the Chinese text it was meant
# to be: such literals must be QStringLiteral/u"".
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
export LC_ALL=C
str='"(?:[^"\\\n]|\\.)*'
pat="QLatin1(?:String|StringView|Char)?\s*\(\s*(?:u8)?${str}[^\x00-\x7F]"
pat+="|QLatin1Char\s*\(\s*'[^\x00-\x7F]"
pat+="|${str}[^\x00-\x7F](?:[^\"\\\\\n]|\\\\.)*\"_L1\b"
hits=$(grep -rnP --include='*.cpp' --include='*.h' -e "$pat" src tests bench fuzz)
if [ -n "$hits" ]; then
  echo "Latin-1 literals with non-ASCII text (use QStringLiteral):" >&2
  printf '%s\n' "$hits" >&2
  exit 1
fi
