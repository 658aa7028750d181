# Shared by the install and package tests: their arguments, a scratch folder
# removed at the end, and checks that say what went wrong.
build="$1"    # the build folder
source="$2"   # the source tree
libdir="$3"   # the library folder below the prefix (lib/<multiarch>)
version="$4"  # the project version

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

expect_file() {
  [ -f "$1" ] || fail "missing $1"
}

expect_link() {  # LINK TARGET
  [ -L "$1" ] && [ "$(readlink "$1")" = "$2" ] || fail "$1 is not a link to $2"
}

# Runs a program quietly; on failure shows its output and fails.
run_logged() {  # LOG COMMAND...
  local log="$1"
  shift
  "$@" >"$log" 2>&1 || { cat "$log" >&2; fail "$* failed"; }
}

# The programs of the build; every one of them is installed.
built_programs() {
  find "$build/bin" -maxdepth 1 -type f -perm -u+x -printf '%f\n' | sort
}
