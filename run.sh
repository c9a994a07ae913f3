#!/usr/bin/env bash
# Builds the platform and starts it with the given options. Only the
# program is built, with what it loads at run time (its target depends on
# those); test.sh builds the tests and benchmarks in the same folder, with
# the same settings, so it compiles none of this again.
set -euo pipefail
cd "$(dirname "$0")"
# Nothing root's build writes in its temporary folder lies where another
# user may change it.
if [ "$EUID" = 0 ]; then
  TMPDIR="$(scripts/tmpdir-for-root run.sh)"
  export TMPDIR
fi
scripts/install-deps
scripts/configure build >/dev/null
cmake --build build -j"$(nproc)" --target IoT_Velmora
if [ ! -x build/bin/IoT_Velmora ]; then
  echo "run.sh: the build did not produce build/bin/IoT_Velmora; nothing to run" >&2
  exit 1
fi
exec build/bin/IoT_Velmora "$@"
