#!/usr/bin/env bash
# install_test.sh BUILD DESKTOP: installs the build to a scratch prefix and
# packages it; checks the tree, the file type, the package's contents and
# dependencies, and that the installed programs open an installed example.
set -euo pipefail
build=$1; desktop=$2
scratch=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" > "$scratch/install.log"
expected=(
  bin/korvalis bin/korvalis-cli bin/korvalis-cli-companion bin/korvalis-rawpacker
  share/korvalis/kprobes.dat share/korvalis/examples/KV2026Dec001.kvp share/korvalis/examples/KV2026Dec001.raw
  share/applications/korvalis.desktop share/mime/packages/korvalis.xml
  share/icons/hicolor/scalable/apps/korvalis.svg
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/korvalis.png")
done
for f in "${expected[@]}"; do
  [ -s "$prefix/$f" ] || fail "the install tree lacks $f"
done
ls "$prefix/share/korvalis/"*.pdf > /dev/null 2>&1 || fail "the manual is not installed"
if command -v identify > /dev/null; then
  for size in 16 48 256; do
    got=$(identify -format '%wx%h' "$prefix/share/icons/hicolor/${size}x${size}/apps/korvalis.png")
    [ "$got" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $got"
  done
fi

# The five extensions are one file type once the desktop's database knows it.
if command -v update-mime-database > /dev/null; then
  update-mime-database "$prefix/share/mime"
  for ext in kvp kv2 lnr osv pd2; do
    grep -q "application/x-korvalis-set:\*\.$ext" "$prefix/share/mime/globs2" || fail "*.$ext is not a Korvalis set"
  done
fi

# The installed programs find their own data beside them, not the source tree's.
example=$prefix/share/korvalis/examples/KV2026Dec001.kvp
"$prefix/bin/korvalis-cli" info "$example" > "$scratch/info.json"
grep -q '"graphs"' "$scratch/info.json" || fail "korvalis-cli of the install tree cannot read an installed example"

# The package: what it holds and what it asks of the machine.
(cd "$build" && cpack -G DEB -B "$scratch/package" > "$scratch/cpack.log") || { cat "$scratch/cpack.log"; fail "cpack"; }
deb=$(ls "$scratch"/package/korvalis_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6core6; do
  case "$depends" in *"$lib"*) ;; *) fail "the package does not depend on $lib: $depends" ;; esac
done
root=$scratch/root
dpkg-deb -x "$deb" "$root"
for f in "${expected[@]}"; do
  [ -s "$root/usr/$f" ] || fail "the package lacks /usr/$f"
done
"$root/usr/bin/korvalis-cli" info "$root/usr/share/korvalis/examples/KV2026Dec001.kvp" > /dev/null

# The packaged program opens the set named on its command line.
if command -v xvfb-run > /dev/null && command -v xdotool > /dev/null; then
  cp -r "$root/usr/share/korvalis/examples" "$scratch/sets"
  # An opened set goes first in the recent list of the program's station file;
  # Return dismisses the "All graphs drawn." box that ends an opening.
  station=$scratch/home/Documents/Quorvane/quorvane_stn.ini
  cat > "$scratch/gui.sh" <<SCRIPT
command -v openbox > /dev/null && { openbox > /dev/null 2>&1 & sleep 1; }
HOME=$scratch/home "$root/usr/bin/korvalis" "$scratch/sets/KV2026Dec001.kvp" &
program=\$!
for i in \$(seq 1 60); do
  if grep -q "^Set1=.*KV2026Dec001.kvp" "$station" 2>/dev/null; then kill \$program; exit 0; fi
  xdotool key Return 2>/dev/null
  sleep 0.5
done
kill \$program
exit 1
SCRIPT
  mkdir -p "$scratch/home"
  xvfb-run -a -s "-screen 0 1280x900x24" bash "$scratch/gui.sh" || fail "the packaged program did not open the set named on its command line"
fi
echo "install tree, file type and package: ok"
