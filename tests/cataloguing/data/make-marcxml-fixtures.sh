#!/bin/sh
# Makes the ISO 2709 fixtures of the MARC record class tests with yaz-marcdump
# (package yaz): USMARC records from marcxml-usmarc.xml, and CNMARC records
# in GBK from marcxml-cnmarc.xml and marceditor-cnmarc.xml. With "ztest" it also fetches the USMARC
# sample records of yaz-ztest into marcxml-ztest.iso.
set -eu
cd "$(dirname "$0")"
yaz-marcdump -i marcxml -o marc marcxml-usmarc.xml > marcxml-usmarc.iso
yaz-marcdump -i marcxml -o marc -f UTF-8 -t GBK marcxml-cnmarc.xml > marcxml-cnmarc-gbk.iso
yaz-marcdump -i marcxml -o marc -f UTF-8 -t GBK marceditor-cnmarc.xml > marceditor-cnmarc-gbk.iso
if [ "${1:-}" = ztest ]; then
  port=29399
  yaz-ztest -l /dev/null "tcp:127.0.0.1:$port" &
  server=$!
  trap 'kill $server' EXIT
  sleep 1
  rm -f marcxml-ztest.iso
  printf 'open tcp:127.0.0.1:%s/Default\nset_marcdump marcxml-ztest.iso\nformat usmarc\nfind computer\nshow 1+23\nquit\n' "$port" \
    | yaz-client >/dev/null
fi
