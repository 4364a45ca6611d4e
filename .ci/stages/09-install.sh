#!/usr/bin/env bash
# cmake --install: the programs, stripped with --strip only, and their manuals as they are, into any prefix, removed by its uninstaller; the README's install and uninstall lines, as root and as a user
# needs: cmake make g++ libgtest-dev file iproute2 man-db
source "$(dirname "$0")/../lib.sh"
quick_start_build
for strip in "" --strip; do
  prefix=$(mktemp -d)
  cmake --install build --prefix "$prefix/tree" $strip >/dev/null
  installed=$(cd "$prefix/tree" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
  [ "$installed" == "./bin/ostrevan ./bin/ostrevan-ics ./bin/ostrevan-notify ./share/man/man1/ostrevan-ics.1 ./share/man/man1/ostrevan-notify.1 ./share/man/man1/ostrevan.1 ./share/ostrevan/ostrevan.desktop ./share/ostrevan/uninstall.cmake " ] ||
    { echo "installed: $installed"; exit 1; }
  cmp "$prefix/tree/share/man/man1/ostrevan.1" ostrevan.1
  stripped=no
  file "$prefix/tree/bin/ostrevan" | grep -q ', stripped' && stripped=yes
  [ "$stripped" == "$([ -n "$strip" ] && echo yes || echo no)" ] ||
    { echo "cmake --install $strip: stripped is $stripped"; exit 1; }
  cmake -P "$prefix/tree/share/ostrevan/uninstall.cmake" >/dev/null
  [ -z "$(ls -A "$prefix")" ] || { echo "the uninstaller left: $(cd "$prefix" && find .)"; exit 1; }
  rm -r "$prefix"
done
echo "installed, stripped only with --strip, the manual as it is, and removed by its uninstaller with every folder it made"
bash tests/daily_runs/installs.sh build README.md
