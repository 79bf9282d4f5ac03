#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages that TALO needs and that are still missing.
# Usage: scripts/setup-deps.sh [GROUP...]  with groups: build (default), bench, fuzz, desktop.
# Idempotent: packages already present are left alone; nothing is installed when none is missing.
set -euo pipefail

declare -A groups=(
  [build]="build-essential cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev qt6-qpa-plugins libgl-dev libx11-dev fonts-nanum python3 strace imagemagick python3-pil"
  [bench]="libstb-dev libopencv-dev hyperfine"
  [fuzz]="clang libclang-rt-14-dev"
  [desktop]="xvfb xauth xdotool imagemagick"
  [runtime]="qt6-translations-l10n"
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
