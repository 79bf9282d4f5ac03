#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages that TALO needs and that are still missing.
# Usage: scripts/setup-deps.sh [GROUP...]  with groups: build (default), run, test,
# package, bench, fuzz, desktop. Each group lists what its own step needs, nothing more.
# Idempotent: packages already present are left alone; nothing is installed when none is missing.
set -euo pipefail

declare -A groups=(
  # Compiler and CMake; GoogleTest; Qt Widgets, PrintSupport and Test; Xkb for the lock
  # keys; libspng and libjpeg-turbo (libjpeg-dev) for the PNG and JPEG codecs; Highway
  # for the image core's vector loops; Python's headers and pybind11 for the talo module.
  [build]="build-essential cmake libgtest-dev qt6-base-dev libx11-dev libspng-dev zlib1g-dev libjpeg-dev libhwy-dev python3-dev pybind11-dev"
  # What the window looks for only when it runs, and so its tests: the Korean font and
  # Qt's own translations.
  [run]="fonts-nanum qt6-translations-l10n"
  # The tests that look through other tools (each skips where its tool is missing):
  # strace for the order of flushes; python3, ImageMagick and Pillow for other
  # writers' BMP files; desktop-file-validate; the package test's dpkg tools and file;
  # bash-completion for the completion test; lintian for the package's verdict; pytest,
  # numpy and Dask for the Python module's tests and the cluster recipe.
  [test]="strace python3 imagemagick python3-pil desktop-file-utils dpkg-dev file bash-completion lintian python3-pytest python3-numpy python3-dask python3-distributed"
  # CPack's DEB generator: dpkg-shlibdeps derives the dependencies, file tells it the binaries.
  [package]="dpkg-dev file"
  # Google Benchmark; stb and OpenCV as references; hyperfine for whole runs;
  # ImageMagick's mogrify beside the batch conversion.
  [bench]="libbenchmark-dev libstb-dev libopencv-dev hyperfine python3 imagemagick"
  [fuzz]="clang libclang-rt-dev python3"
  [desktop]="xvfb xauth xdotool imagemagick"
)

wanted=()
[ $# -eq 0 ] && set -- build
for g in "$@"; do
  [ -n "${groups[$g]+x}" ] || { echo "setup-deps: unknown group '$g'" >&2; exit 2; }
  for p in ${groups[$g]}; do wanted+=("$p"); done
done

missing=()
for p in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if ! command -v apt-get >/dev/null 2>&1; then
  echo "setup-deps: apt-get not found; please install: ${missing[*]}" >&2
  exit 1
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || { echo "setup-deps: not root and no sudo; please install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi

echo "setup-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
