#!/usr/bin/env bash
# the Windows installer: made with wixl, installed, run and removed with msiexec under wine, leaving nothing
# needs: cmake make g++-mingw-w64-x86-64-posix wine64 googletest wixl msitools python3
source "$(dirname "$0")/../lib.sh"
windows_build
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
cmake --build build-windows --target msi >/dev/null
bash tests/daily_runs/windows_installer.sh "build-windows/ostrevan-$version-windows-x86_64.msi"
/usr/lib/wine/wineserver -k || true
