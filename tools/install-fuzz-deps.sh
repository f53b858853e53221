#!/bin/sh
# Installs clang and its libFuzzer runtime for `make fuzz`, when either is missing. The
# normal build and `make test` do not need them.
exec "$(dirname "$0")/install-deps.sh" clang libclang-rt-14-dev
