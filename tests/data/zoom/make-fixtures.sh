#!/bin/sh
# Makes the GBK CNMARC records served by the Z39.50 test server
# (tests/support/zservers.h) from the MARCXML beside this script.
set -eu
cd "$(dirname "$0")"
yaz-marcdump -i marcxml -o marc -f utf-8 -t gbk cnmarc.xml > cnmarc.iso
# MARC 21 records in MARC-8 (leader position 09 blank): diacritics, Greek and
# CJK. The XML holds its letters decomposed (NFD): YAZ writes a letter and
# its combining mark as MARC-8, but not every precomposed letter.
yaz-marcdump -i marcxml -o marc -f utf-8 -t MARC-8 marc8.xml > marc8.iso
