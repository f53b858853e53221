#!/bin/sh
# Installs the Debian packages the build and the tests need, when any is missing (as31, an
# 8051 assembler, assembles the LOG file's assembler listings again in the tests; sdcc compiles
# the C programs the traced listings are checked on and brings sdas8051, the second assembler;
# d52 and dis51 are the disassemblers the quality script compares with). With
# arguments, installs those packages instead.
set -e
packages="cmake make g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev libncurses-dev tmux as31 man-db sdcc d52 dis51"
[ $# -gt 0 ] && packages="$*"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends $missing
