#!/usr/bin/env bash
# Makes the Debian package from a configured build folder, unpacks it into a scratch
# root and checks what it holds: the file list, stripped programs, the dependencies,
# and an unpacked talo-image that runs.
# Usage: check_package.sh BUILD_DIR VERSION. Exit 77 (skipped) without dpkg-deb.
set -euo pipefail
build=$1
version=$2
for tool in cpack dpkg-deb dpkg-shlibdeps file readelf; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "expected one package, found: ${debs[*]}"; exit 1; }
deb=${debs[0]}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

dpkg-deb -x "$deb" "$scratch/root"
expected=(
  usr/bin/talo
  usr/bin/talo-image
  usr/share/applications/talo.desktop
  usr/share/icons/hicolor/16x16/apps/talo.png
  usr/share/icons/hicolor/32x32/apps/talo.png
  usr/share/icons/hicolor/48x48/apps/talo.png
  usr/share/icons/hicolor/256x256/apps/talo.png
  usr/share/man/man1/talo.1.gz
  usr/share/man/man1/talo-image.1.gz
  usr/share/bash-completion/completions/talo-image
  usr/share/doc/talo/copyright
)
# The Python module, where the build made one.
module=$(cd "$build" && ls python/talo.*.so 2>/dev/null | head -n 1 || true)
[ -n "$module" ] && expected+=("usr/lib/python3/dist-packages/$(basename "$module")")
actual=$(cd "$scratch/root" && find . -type f | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[ "$actual" = "$wanted" ] || fail "file list differs:"$'\n'"$(diff <(echo "$wanted") <(echo "$actual"))"

for program in talo talo-image; do
  if readelf -S "$scratch/root/usr/bin/$program" | grep -q '\.debug_info\|\.symtab'; then
    fail "$program is not stripped"
  fi
done

depends=$(dpkg-deb -f "$deb" Depends)
for needed in fonts-nanum qt6-translations-l10n libspng0 libqt6widgets6 libc6; do
  [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done
if [ -n "$module" ]; then
  [[ $(dpkg-deb -f "$deb" Recommends) == *python3-numpy* ]] || fail "Recommends lacks python3-numpy"
  PYTHONPATH="$scratch/root/usr/lib/python3/dist-packages" /usr/bin/python3 -c 'import talo' ||
    fail "the unpacked module does not import"
fi
[ "$(dpkg-deb -f "$deb" Package)" = talo ] || fail "package name is not talo"

out=$("$scratch/root/usr/bin/talo-image" --version) || fail "the unpacked talo-image does not run"
[ "$out" = "talo-image $version" ] || fail "talo-image --version says '$out'"
gzip -t "$scratch/root/usr/share/man/man1/talo-image.1.gz" || fail "man page is not gzip"

[ $failures -eq 0 ] && echo "package $(basename "$deb") checked"
exit $((failures != 0))
