#!/usr/bin/env bash
# the Windows installer: made with wixl, installed, run and removed with msiexec under wine, leaving nothing; an upgrade from the earlier version's
# needs: cmake make g++-mingw-w64-x86-64-posix wine64 googletest wixl msitools python3 python3-gi gir1.2-libmsi-1.0 git
source "$(dirname "$0")/../lib.sh"
windows_build
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
cmake --build build-windows --target msi >/dev/null
msi=build-windows/ostrevan-$version-windows-x86_64.msi
# The summary's times, as msiinfo reads them back: SOURCE_DATE_EPOCH's, in universal time.
stamp=$(LC_ALL=C date -u -d "@$SOURCE_DATE_EPOCH" '+%a %b %e %H:%M:%S %Y')
summary=$(TZ=UTC0 msiinfo suminfo "$msi")
for field in Created "Last saved"; do
  grep -qxF "$field: $stamp" <<<"$summary" ||
    { echo "the MSI's summary says $(grep "^$field: " <<<"$summary"), where SOURCE_DATE_EPOCH is $stamp"; exit 1; }
done
echo "the MSI's summary was created and last saved at SOURCE_DATE_EPOCH, $stamp"
bash tests/daily_runs/windows_installer.sh "$msi"
# The earlier version's installer, made by the ostrevan.wxs of the last commit that gave each build
# a product code of its own at random, from the same files, as version 1.0.0: no release before
# 1.1.0 had an installer. Once 1.1.0 is tagged, the next version's upgrade starts from its tag.
earlier_commit=37a2e23
git show "$earlier_commit:packaging/windows/ostrevan.wxs" >build-windows/earlier.wxs ||
  { echo "no commit $earlier_commit here, whose installer the upgrade starts from"; exit 1; }
(cd build-windows && wixl -a x64 -D Version=1.0.0 -D SourceDir=msi-root -o earlier.msi earlier.wxs)
bash tests/daily_runs/windows_upgrade.sh build-windows/earlier.msi "$msi"
/usr/lib/wine/wineserver -k || true
