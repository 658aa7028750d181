#!/usr/bin/env bash
# The installed tree in a temporary prefix: its layout; the station's first
# start from there (the per-user station folder, then the station against
# the simulators, offscreen); a program from outside built against the
# development files through pkg-config and through CMake.
set -euo pipefail
. "$(dirname "$0")/lib.sh"

prefix="$work/prefix"
run_logged "$work/install.log" cmake --install "$build" --prefix "$prefix"

echo "layout"
for program in $(built_programs); do
  [ -x "$prefix/bin/$program" ] || fail "$program is not installed"
  gzip -t "$prefix/share/man/man1/$program.1.gz" || fail "$program has no manual page"
done
for library in Zorlink32 Vendrix Lenscape; do
  file="$prefix/$libdir/lib$library.so.$version"
  expect_file "$file"
  expect_link "$prefix/$libdir/lib$library.so.${version%%.*}" "lib$library.so.$version"
  expect_link "$prefix/$libdir/lib$library.so" "lib$library.so.${version%%.*}"
  readelf -d "$file" | grep -q "SONAME.*\[lib$library.so.${version%%.*}\]" || fail "$library: SONAME"
done
for file in include/zorlink32.h include/vendrix.h include/vendrix/tick_object.h include/lenscape.h \
            share/mirandol/GC000020.TED share/mirandol/builtin.tdf share/mirandol/Datenreport.fr3 \
            share/mirandol/server-sim/profile.txt \
            share/applications/mirandol.desktop share/icons/hicolor/scalable/apps/mirandol.svg \
            lib/udev/rules.d/70-mirandol.rules share/doc/mirandol/README.md; do
  expect_file "$prefix/$file"
done
cmp -s "$prefix/share/mirandol/GC000020.TED" "$build/bin/GC000020.TED" || fail "GC000020.TED differs"

echo "first start: the per-user station folder"
home="$work/home"
mkdir -p "$home"
echo "COM1 = $work/no-reader" >"$work/ports.conf"
station=(env -u MIRANDOL_HOME -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u DISPLAY HOME="$home"
         QT_QPA_PLATFORM=offscreen ZORLINK32_PORTS="$work/ports.conf")
# Nothing to log in to: the status is "not ok", but the station has started.
"${station[@]}" "$prefix/bin/mirandol-cli" status >"$work/status.json" 2>"$work/status.err" || true
folder="$home/.local/share/mirandol"
[ "$(stat -c %a "$folder")" = 700 ] || fail "station folder $folder missing or not private"
cmp -s "$folder/GC000020.TED" "$prefix/share/mirandol/GC000020.TED" || fail "GC000020.TED not copied"
expect_file "$folder/Mirandol.db3"
grep -q '"device_type"' "$work/status.json" || { cat "$work/status.json" "$work/status.err"; fail "no status"; }
if grep -q 'nicht gefunden' "$work/status.json"; then fail "libraries not found: $(cat "$work/status.json")"; fi

echo "the station from the installed tree, against the simulators: start-up and a sale"
# The demo's simulators and station folder, with the installed programs.
"${station[@]}" MIRANDOL_DEMO_BIN="$prefix/bin" MIRANDOL_DEMO_STATION="$folder" DEMO_SKIP_BUILD=1 \
  DEMO_SNAPSHOT=1 "$source/scripts/demo" >"$work/demo.log" 2>&1 || true
grep -q "logged in: yes" "$work/demo.log" && grep -q "Status: Verbunden" "$work/demo.log" ||
  { cat "$work/demo.log" >&2; fail "the installed station did not log in and connect"; }
grep -q '"stat": 2,' "$work/demo.log" ||
  { cat "$work/demo.log" >&2; fail "the installed mirandol-cli did not sell a card"; }

echo "a program from outside: pkg-config"
export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
[ "$(pkg-config --modversion vendrix)" = "$version" ] || fail "pkg-config: vendrix version"
# shellcheck disable=SC2046
run_logged "$work/outside-pc.log" c++ -std=c++20 "$source/tests/install/outside/outside.cpp" \
  -o "$work/outside-pc" $(pkg-config --cflags --libs vendrix zorlink32 lenscape)
run_logged "$work/outside-pc.run" env LD_LIBRARY_PATH="$prefix/$libdir" "$work/outside-pc" \
  "$prefix/share/mirandol/GC000020.TED"

echo "a program from outside: CMake"
run_logged "$work/outside-cmake.log" cmake -S "$source/tests/install/outside" -B "$work/outside" \
  -G Ninja -DCMAKE_PREFIX_PATH="$prefix"
run_logged "$work/outside-build.log" cmake --build "$work/outside"
run_logged "$work/outside-cmake.run" "$work/outside/outside" "$prefix/share/mirandol/GC000020.TED"
cat "$work/outside-cmake.run"
echo "ok"
