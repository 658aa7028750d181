#!/usr/bin/env bash
# The Debian packages as scripts/package makes them: which packages, what
# each holds and depends on, the programs run from a fresh root the packages
# are unpacked into, and lintian without errors.
set -euo pipefail
. "$(dirname "$0")/lib.sh"

out="$work/packages"
run_logged "$work/cpack.log" cpack --config "$build/CPackConfig.cmake" -B "$out"
arch="$(dpkg --print-architecture)"
major="${version%%.*}"
deb() { echo "$out/${1}_${version}_$arch.deb"; }
for package in mirandol libzorlink32-1 libvendrix1 liblenscape1 mirandol-dev; do
  expect_file "$(deb "$package")"
done

# PACKAGE PATH...: the package holds each path.
expect_contents() {
  local package="$1"
  shift
  dpkg-deb -c "$(deb "$package")" | awk '{ print $6 }' | sed 's|^\./||' >"$work/contents"
  for path in "$@"; do
    grep -qx "$path" "$work/contents" || fail "$package lacks $path"
  done
}
# PACKAGE DEPENDENCY...: each is in the package's Depends field.
expect_depends() {
  local package="$1"
  shift
  local depends
  depends="$(dpkg-deb -f "$(deb "$package")" Depends)"
  for dependency in "$@"; do
    [[ ", $depends," == *", $dependency"[,\ ]* ]] || fail "$package does not depend on $dependency: $depends"
  done
}

echo "contents and dependencies"
station_files=(lib/udev/rules.d/70-mirandol.rules usr/share/applications/mirandol.desktop
               usr/share/icons/hicolor/scalable/apps/mirandol.svg usr/share/mirandol/GC000020.TED
               usr/share/mirandol/builtin.tdf usr/share/mirandol/Datenreport.fr3
               usr/share/doc/mirandol/copyright
               usr/share/doc/mirandol/changelog.gz)
for program in $(built_programs); do
  station_files+=("usr/bin/$program" "usr/share/man/man1/$program.1.gz")
done
expect_contents mirandol "${station_files[@]}"
expect_depends mirandol "libzorlink32-1 (= $version)" "libvendrix1 (= $version)" \
  "liblenscape1 (= $version)" libqt6widgets6 libcurl4 libsqlite3-0
for pair in Zorlink32:libzorlink32-1 Vendrix:libvendrix1 Lenscape:liblenscape1; do
  library="${pair%:*}" package="${pair#*:}"
  expect_contents "$package" "usr/$libdir/lib$library.so.$major" \
    "usr/$libdir/lib$library.so.$version"
  dpkg-deb -I "$(deb "$package")" shlibs | grep -qx "lib$library $major $package (>= $version)" ||
    fail "$package: shlibs"
  expect_contents mirandol-dev "usr/$libdir/lib$library.so" \
    "usr/$libdir/pkgconfig/${library,,}.pc" \
    "usr/$libdir/cmake/$library/${library}Config.cmake"
done
expect_depends libzorlink32-1 libusb-1.0-0
expect_depends libvendrix1 "libzorlink32-1 (= $version)" "liblenscape1 (= $version)" fonts-liberation \
  libqt6printsupport6 libqrencode4 libcups2
expect_depends liblenscape1 libgstreamer1.0-0 gstreamer1.0-plugins-base gstreamer1.0-plugins-good
[ "$(dpkg-deb -f "$(deb libvendrix1)" Recommends)" = cups ] || fail "libvendrix1 does not recommend cups"
expect_contents mirandol-dev usr/include/zorlink32.h usr/include/vendrix.h usr/include/lenscape.h
# The capture library's classes take and give Qt types.
expect_depends mirandol-dev qt6-base-dev
for package in libzorlink32-1 libvendrix1 liblenscape1 mirandol-dev; do
  if dpkg-deb -c "$(deb "$package")" | grep -q '/usr/bin/'; then fail "$package holds programs"; fi
done

dpkg-deb --fsys-tarfile "$(deb mirandol-dev)" | tar -xOf - "./usr/$libdir/pkgconfig/vendrix.pc" |
  grep -qx "prefix=/usr" || fail "vendrix.pc does not name the prefix /usr"

echo "programs from a fresh root with the runtime packages"
root="$work/root"
for package in mirandol libzorlink32-1 libvendrix1 liblenscape1; do dpkg-deb -x "$(deb "$package")" "$root"; done
# The station finds its libraries without the development files' links.
mkdir -p "$work/home"
env -u MIRANDOL_HOME -u XDG_DATA_HOME -u DISPLAY HOME="$work/home" QT_QPA_PLATFORM=offscreen \
  ZORLINK32_PORTS=/dev/null "$root/usr/bin/mirandol-cli" status >"$work/status.json" 2>&1 || true
grep -q '"device_type"' "$work/status.json" || { cat "$work/status.json" >&2; fail "mirandol-cli status"; }
if grep -q 'nicht gefunden' "$work/status.json"; then fail "libraries not found: $(cat "$work/status.json")"; fi
# Every installed program reads its command line alike: --help and --version
# answer on standard output with status 0, an unknown option is a usage error
# (the usage on standard error, status 2; quillet-cli ends with 1, its "not ok").
for program in $(built_programs); do
  installed="$root/usr/bin/$program"
  run_installed() { env -u DISPLAY QT_QPA_PLATFORM=offscreen "$installed" "$@" </dev/null; }
  status=0
  run_installed --help >"$work/out" 2>"$work/err" || status=$?
  [ "$status" = 0 ] && grep -q "^usage: $program" "$work/out" ||
    { cat "$work/out" "$work/err" >&2; fail "$program --help (status $status)"; }
  status=0
  run_installed --version >"$work/out" 2>"$work/err" || status=$?
  [ "$status" = 0 ] && grep -q "^$program [0-9]" "$work/out" ||
    { cat "$work/out" "$work/err" >&2; fail "$program --version (status $status)"; }
  usage_status=2
  [ "$program" = quillet-cli ] && usage_status=1
  status=0
  run_installed --no-such-option >"$work/out" 2>"$work/err" || status=$?
  [ "$status" = "$usage_status" ] && grep -q "^usage: $program" "$work/err" ||
    { cat "$work/out" "$work/err" >&2; fail "$program --no-such-option (status $status, not $usage_status)"; }
done
"$root/usr/bin/ticket-render" --version | grep -qx "ticket-render $version" ||
  fail "ticket-render --version does not name $version"

echo "lintian"
lintian --fail-on error "$out"/*.deb >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log" >&2; fail "lintian found errors"; }
cat "$work/lintian.log"
echo "ok"
