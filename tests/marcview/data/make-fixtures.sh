#!/bin/sh
# Makes the GBK record fixtures of the MARC tests. The Chinese text is
# converted by iconv, and every length and start in the directories is
# counted by hand in GBK bytes (a Chinese character is two bytes).
set -eu
cd "$(dirname "$0")"
g() { printf '%s' "$1" | iconv -f UTF-8 -t GBK; }

# 001 "QV1" (4 bytes at 0); 200 with 中文题名 (8) and 张三著 (6): 21 bytes at 4;
# 210 with 北京 (4), 中华书局 (8) and 2003: 25 bytes at 25; 215: 14 bytes at 50.
# Directory 48 bytes, base address 24 + 48 + 1 = 73, length 73 + 64 + 1 = 138.
{
  printf '00138nam  2200073   450 '
  printf '001000400000200002100004210002500025215001400050\036'
  printf 'QV1\036'
  printf '1 \037a'; g 中文题名; printf '\037f'; g 张三著; printf '\036'
  printf '  \037a'; g 北京; printf '\037c'; g 中华书局; printf '\037d2003\036'
  printf '  \037a300\037d26cm\036\035'
} > chinese-title.iso
