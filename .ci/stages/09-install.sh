#!/usr/bin/env bash
# cmake --install: the program, stripped with --strip only, and its manual page as it is, into any prefix, and uninstalled by the manifest
# needs: cmake make g++ libgtest-dev file
source "$(dirname "$0")/../lib.sh"
quick_start_build
for strip in "" --strip; do
  prefix=$(mktemp -d)
  cmake --install build --prefix "$prefix" $strip >/dev/null
  installed=$(cd "$prefix" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
  [ "$installed" == "./bin/ostrevan ./bin/ostrevan-ics ./bin/ostrevan-import ./bin/ostrevan-notify ./share/man/man1/ostrevan-ics.1 ./share/man/man1/ostrevan-import.1 ./share/man/man1/ostrevan-notify.1 ./share/man/man1/ostrevan.1 ./share/ostrevan/ostrevan.desktop " ] ||
    { echo "installed: $installed"; exit 1; }
  cmp "$prefix/share/man/man1/ostrevan.1" ostrevan.1
  stripped=no
  file "$prefix/bin/ostrevan" | grep -q ', stripped' && stripped=yes
  [ "$stripped" == "$([ -n "$strip" ] && echo yes || echo no)" ] ||
    { echo "cmake --install $strip: stripped is $stripped"; exit 1; }
  xargs rm <build/install_manifest.txt
  [ -z "$(find "$prefix" -type f)" ] || { echo "the manifest left files behind"; exit 1; }
  rm -rf "$prefix"
done
echo "installed, stripped only with --strip, the manual as it is, and removed by the manifest"
