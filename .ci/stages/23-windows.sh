#!/usr/bin/env bash
# Windows: cross-compiled, tested under wine, and the same zip from a second build (preset windows)
# needs: cmake make g++-mingw-w64-x86-64-posix wine64 googletest unzip
source "$(dirname "$0")/../lib.sh"
export WINEDEBUG=-all WINEPREFIX="$PWD/build-windows/wine"
mkdir -p build-windows
setarch x86_64 -R /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
# Neither configuring nor building says more than it should: no warning, and nothing of wine's
# own.
cmake --preset windows 2>&1 | tee build-windows.log
cmake --build build-windows -j "$jobs" 2>&1 | tee -a build-windows.log
if grep -nE 'Warning|warning:|^wine:|fixme:' build-windows.log; then echo "the Windows build said the above"; exit 1; fi
# The suite where wine has never run: its first test makes the prefix.
rm -rf build-windows/wine-new
WINEPREFIX="$PWD/build-windows/wine-new" ctest --test-dir build-windows --output-on-failure -j "$jobs" |
  tee build-windows/ctest.log
ctest_lines_fit build-windows/ctest.log
(cd build-windows && cpack -G ZIP)
unzip -l build-windows/ostrevan-*-windows-x86_64.zip | tee build-windows/zip-contents
for file in ostrevan.exe ostrevan-ics.exe ostrevan-import.exe README.txt ostrevan.txt LICENSE example/dates example/okay example/ostrevan-page.cmd \
  example/ostrevan-task.xml; do
  grep -q " $file\$" build-windows/zip-contents || { echo "the zip lacks $file"; exit 1; }
done
for text in README.txt ostrevan.txt LICENSE example/dates example/ostrevan-page.cmd; do
  unzip -p build-windows/ostrevan-*-windows-x86_64.zip "$text" | grep -qv $'\r$' &&
    { echo "$text in the zip has a line without a carriage return"; exit 1; }
done
/usr/lib/wine/wineserver -k || true
cmake --preset windows -B build-windows-again -DBUILD_TESTING=OFF >/dev/null
cmake --build build-windows-again -j "$jobs" >/dev/null
(cd build-windows-again && cpack -G ZIP >/dev/null)
zip=$(cd build-windows && ls ostrevan-*-windows-x86_64.zip)
cmp "build-windows/$zip" "build-windows-again/$zip" && echo "a second build gave the same zip"
