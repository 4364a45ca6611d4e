#!/usr/bin/env bash
# Windows: the zip's version information, its launcher double-clicked, given a folder and run as the task, in folders named to trip cmd, under wine
# needs: cmake make g++-mingw-w64-x86-64-posix wine64 googletest unzip binutils-mingw-w64-x86-64 libxml2-utils
source "$(dirname "$0")/../lib.sh"
windows_build
(cd build-windows && cpack -G ZIP >/dev/null)
zip=$(cd build-windows && ls ostrevan-*-windows-x86_64.zip)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
bash tests/daily_runs/windows.sh "build-windows/$zip" "$version"
/usr/lib/wine/wineserver -k || true
