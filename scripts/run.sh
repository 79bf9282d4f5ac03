#!/usr/bin/env bash
# Starts TALO from the build folder.
set -euo pipefail
build=${1:-build}
if [ -x "$build/app/talo" ]; then
  exec "$build/app/talo"
fi
echo "TALO's image library and its tests are built in $build/; the desktop window comes with the desktop shell."
