#!/usr/bin/env bash
# Builds the platform and starts it with the given options.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
scripts/configure build >/dev/null
cmake --build build -j"$(nproc)"
if [ ! -x build/bin/IoT_Velmora ]; then
  echo "run.sh: the build did not produce build/bin/IoT_Velmora; nothing to run" >&2
  exit 1
fi
exec build/bin/IoT_Velmora "$@"
