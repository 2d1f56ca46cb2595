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

# The rules of the code that a grep can hold; each hit is printed with the
# rule it breaks. Comments do not count (a line's text after //).
fail=0
code='^(?:(?!//).)*?'
report() {
  if [ -n "$2" ]; then
    echo "$1" >&2
    printf '%s\n' "$2" >&2
    fail=1
  fi
}
# Every modal question and message goes through the seam (common/ui/uiseam.h),
# whose widget side alone makes message boxes.
report "QMessageBox outside the seam (use msgBox/korvel::ui()):" \
  "$(grep -rnP --include='*.cpp' --include='*.h' "${code}\bQMessageBox\b" src bench fuzz \
     | grep -v '^src/common/ui/widgetsui\.cpp:')"
# The busy pointer is WaitCursor's alone.
report "setOverrideCursor outside WaitCursor (use WaitCursor):" \
  "$(grep -rnP --include='*.cpp' --include='*.h' "${code}\b(set|restore)OverrideCursor\b" src bench fuzz \
     | grep -v '^src/common/ui/waitcursor\.cpp:')"
# Copy states are named once (common/copystates.h); a text holding the word
# in a sentence is no state.
report "copy-state literal outside common/copystates (use copystate::kLost/kWrittenOff):" \
  "$(grep -rnP --include='*.cpp' --include='*.h' "${code}[\"'](丢失|注销)[\"']" src \
     | grep -v '^src/common/copystates\.')"
# setMaxLength cuts what the program puts into a box too: boxes take
# setTypingLimit (common/ui/textguard.h) and the save checks the column.
# Password boxes alone keep it (CONTRIBUTING.md says why).
report "setMaxLength outside the password boxes (use setTypingLimit and check the column on save):" \
  "$(grep -rnP --include='*.cpp' --include='*.h' "${code}\bsetMaxLength\s*\(" src \
     | grep -vP '^src/(common/ui/loginfrm|common/ui/editpassfrm|admin/ui/frmuserlogin)\.cpp:\d+:.*setMaxLength\(kMaxPasswordLength\)')"
# The code speaks for itself: no pointers into outside design documents.
report "reference to a design document (say what the code does instead):" \
  "$(grep -rnP "\bPart[s]? [0-9]+\.[0-9]+|piece-[0-9]{2}|(?i:\bthe spe[c](ification)?\b)|overview\.md" \
     src tests bench fuzz scripts packaging)"
# Every relative link of the documents reaches its file and heading.
command -v python3 >/dev/null 2>&1 \
  || { echo "check-sources: python3 is missing (bash scripts/install-deps.sh test installs it)" >&2; exit 1; }
report "broken link in the documents:" "$(python3 scripts/check-doc-links.py 2>&1)"
exit "$fail"
