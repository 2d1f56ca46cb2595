#!/bin/sh
# Makes the GBK CNMARC records served by the Z39.50 test server
# (tests/support/zservers.h) from the MARCXML beside this script.
set -eu
cd "$(dirname "$0")"
yaz-marcdump -i marcxml -o marc -f utf-8 -t gbk cnmarc.xml > cnmarc.iso
