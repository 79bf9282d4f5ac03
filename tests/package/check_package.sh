#!/usr/bin/env bash
# Makes the Debian package from a configured build folder, unpacks it into a scratch
# root and checks what it holds: the file list, stripped programs, the dependencies,
# hardening of the programs, the dependencies, the changelog, an unpacked talo-image
# that runs, and lintian's verdict where lintian is installed (no error or warning).
# Usage: check_package.sh BUILD_DIR VERSION [hardened|unhardened]. A sanitizer or Debug
# build is not hardened, so its programs' hardening is not looked at. Exit 77 (skipped)
# without dpkg-deb.
set -euo pipefail
build=$1
version=$2
hardening=${3:-hardened}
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
  usr/share/doc/talo/changelog.gz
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

# Debian's hardening: position-independent, relocations read-only and bound at start,
# the stack protector and fortified functions.
for program in talo talo-image; do
  [ "$hardening" = hardened ] || { echo "hardening not checked: the build is not hardened"; break; }
  elf="$scratch/root/usr/bin/$program"
  readelf -h "$elf" | grep -q 'Type:.*DYN' || fail "$program is not position-independent"
  readelf -lW "$elf" | grep -q GNU_RELRO || fail "$program has no read-only relocations (-z relro)"
  readelf -dW "$elf" | grep -qE 'BIND_NOW|FLAGS_1.*NOW' || fail "$program does not bind at start (-z now)"
  symbols=$(readelf --dyn-syms -W "$elf")
  grep -q __stack_chk_fail <<<"$symbols" || fail "$program has no stack protector"
  grep -qE '__[a-z0-9_]+_chk@' <<<"$symbols" || fail "$program calls no fortified function"
done

depends=$(dpkg-deb -f "$deb" Depends)
for needed in fonts-nanum libspng0 libqt6widgets6 libc6; do
  [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done
# Qt's translations only translate its dialogs: recommended, not required.
[[ $depends != *qt6-translations-l10n* ]] || fail "Depends names qt6-translations-l10n: $depends"
[[ $(dpkg-deb -f "$deb" Recommends) == *qt6-translations-l10n* ]] || fail "Recommends lacks qt6-translations-l10n"
changelog=$(gzip -dc "$scratch/root/usr/share/doc/talo/changelog.gz" | head -n1)
[[ $changelog == "talo ($version) "* ]] || fail "the changelog's latest entry is not $version: $changelog"
if [ -n "$module" ]; then
  [[ $(dpkg-deb -f "$deb" Recommends) == *python3-numpy* ]] || fail "Recommends lacks python3-numpy"
  PYTHONPATH="$scratch/root/usr/lib/python3/dist-packages" /usr/bin/python3 -c 'import talo' ||
    fail "the unpacked module does not import"
fi
[ "$(dpkg-deb -f "$deb" Package)" = talo ] || fail "package name is not talo"

out=$("$scratch/root/usr/bin/talo-image" --version) || fail "the unpacked talo-image does not run"
[ "$out" = "talo-image $version" ] || fail "talo-image --version says '$out'"
gzip -t "$scratch/root/usr/share/man/man1/talo-image.1.gz" || fail "man page is not gzip"

if command -v lintian >/dev/null; then
  # Errors and warnings fail; information and pedantic notes are shown.
  status=0
  lintian -EvIL +pedantic "$deb" >"$scratch/lintian.log" 2>&1 || status=$?
  grep -E '^(I|P|X|O): ' "$scratch/lintian.log" || true
  # 0: clean, 1: tags of error level; anything else is lintian itself failing.
  if [ "$status" -gt 1 ]; then
    fail "lintian did not run (exit $status):"$'\n'"$(cat "$scratch/lintian.log")"
  elif grep -qE '^(E|W): ' "$scratch/lintian.log"; then
    fail "lintian:"$'\n'"$(grep -E '^(E|W): ' "$scratch/lintian.log")"
  fi
else
  echo "note: lintian is not installed; the package was not linted"
fi

[ $failures -eq 0 ] && echo "package $(basename "$deb") checked"
exit $((failures != 0))
