# Sourced by the daily-run tests, as .ci/lib.sh is by the stages: their folder, their arguments,
# the failures they count, and wine as the Windows ones run it. private_root.sh gives the private
# root that the tests of the Linux runs take over.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
failures=0
fail() { echo "FAIL: $1"; failures=$((failures + 1)); }

daily_run_arguments() {  # daily_run_arguments BUILD_DIR [README [DEB]]: build, readme and deb,
  # each an absolute path, or empty where not given
  build=$(realpath "$1")
  readme=${2:+$(realpath "$2")}
  deb=${3:+$(realpath "$3")}
}

use_wine() {  # use_wine [fresh]: wine for a Windows test, in WINEPREFIX, or with fresh in a prefix
  # that wine has never run in, as a new user's; sets wine and scratch, a folder removed at the end
  scratch=$(mktemp -d)
  # Without address space randomness, which now and then leaves wine no room for its shared user
  # data, and the program ends before it runs (see cmake/mingw-w64-x86_64.cmake); with no menus of
  # the machine's own desktop for a Start-menu entry.
  wine=(setarch x86_64 -R /usr/lib/wine/wine64)
  export WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d"
  if [ "${1:-}" == fresh ]; then
    export WINEPREFIX=$scratch/wine
    trap '/usr/lib/wine/wineserver -k 2>/dev/null; rm -rf "$scratch"' EXIT
    "${wine[@]}" wineboot --init >/dev/null 2>&1
  else
    : "${WINEPREFIX:?the wine prefix to use}"
    trap 'rm -rf "$scratch"' EXIT
  fi
}
windows_path() { echo "Z:$(tr / '\\' <<<"$1")"; }
# wineserver writes the registry out when it ends, which -w waits for.
drive_and_registry() {  # drive_and_registry FILE: every path of drive C:, then what names ostrevan
  /usr/lib/wine/wineserver -w
  { (cd "$WINEPREFIX/drive_c" && find . | sort); grep -ih ostrevan "$WINEPREFIX"/*.reg || true; } >"$1"
}
uninstalled() {  # uninstalled MSI BEFORE: msiexec /x MSI leaves drive C: and the registry as
  # BEFORE, from drive_and_registry, had them
  local left
  "${wine[@]}" msiexec /x "$(windows_path "$1")" /qn
  drive_and_registry "$scratch/removed"
  # msiexec makes C:\windows\Installer, its cache, which every Windows has; it is left empty.
  left=$(diff "$2" "$scratch/removed" | grep -vx '> ./windows/Installer' | grep '^[<>]' || true)
  [ -z "$left" ] && [ -z "$(ls -A "$WINEPREFIX/drive_c/windows/Installer")" ] || fail "after msiexec /x: $left"
}
