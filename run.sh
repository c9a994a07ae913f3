#!/bin/bash -p
# Builds the platform and starts it with the given options. Only the
# program is built, with what it loads at run time (its target depends on
# those); test.sh builds the tests and benchmarks in the same folder, with
# the same settings, so it compiles none of this again.
#
# Run as root, nothing runs before the environment is checked: bash is
# named by its path, not found on PATH, and takes no function, BASH_ENV or
# CDPATH from the environment (-p); the script's folder is taken from $0
# by bash itself, not by dirname found on PATH. Then every folder the
# environment names that the build writes, builds, loads or runs from is
# one only root may change, or root's run takes one of root's instead and
# says so (scripts/root-environment/settle.bash).
set -euo pipefail
case "$0" in
  */*) cd -- "${0%/*}/" ;;
esac
if [ "$EUID" = 0 ]; then
  . scripts/root-environment/settle.bash run.sh "$@"
fi
scripts/install-deps
scripts/configure build >/dev/null
cmake --build build -j"$(nproc)" --target IoT_Velmora
if [ ! -x build/bin/IoT_Velmora ]; then
  echo "run.sh: the build did not produce build/bin/IoT_Velmora; nothing to run" >&2
  exit 1
fi
exec build/bin/IoT_Velmora "$@"
