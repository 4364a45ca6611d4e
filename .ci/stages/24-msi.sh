#!/usr/bin/env bash
# the Windows installer: made with wixl, installed, run and removed with msiexec under wine, leaving nothing
# needs: cmake make g++-mingw-w64-x86-64-posix wine64 googletest wixl msitools
source "$(dirname "$0")/../lib.sh"
windows_build
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
cmake --build build-windows --target msi >/dev/null
msi=build-windows/ostrevan-$version-windows-x86_64.msi
msiinfo export "$msi" File | tail -n +4 | cut -f 3 | sort | tr '\n' ' '
echo
wine=/usr/lib/wine/wine64
installed="$WINEPREFIX/drive_c/Program Files/Ostrevan"
# wineserver writes the registry out when it ends, which -w waits for.
drive_and_registry() {  # drive_and_registry FILE: every path of drive C:, then what names ostrevan
  /usr/lib/wine/wineserver -w
  { (cd "$WINEPREFIX/drive_c" && find . | sort); grep -ih ostrevan "$WINEPREFIX"/*.reg || true; } >"$1"
}
drive_and_registry build-windows/before-msi
"$wine" msiexec /i "Z:$PWD/$msi" /qn
drive_and_registry build-windows/installed-msi
files=$(cd "$installed" && find . -type f | sort | tr '\n' ' ')
[ "$files" == "./LICENSE ./README.txt ./example/dates ./example/okay ./example/ostrevan.cmd ./ostrevan.exe ./ostrevan.txt " ] ||
  { echo "installed: $files"; exit 1; }
grep -qx '"DisplayName"="Ostrevan"' build-windows/installed-msi || { echo "no entry to uninstall it by"; exit 1; }
# The README's lines for a command prompt, typed in the example folder: the program's folder
# put on the PATH, then the program run by name.
printf '@echo off\r\nset "PATH=%%PATH%%;C:\\Program Files\\Ostrevan"\r\nostrevan\r\n' >build-windows/prompt.cmd
prompt="Z:$(tr / '\\' <<<"$PWD/build-windows/prompt.cmd")"
page=$(cd "$installed/example" && "$wine" cmd /c "$prompt")
grep -q $'^Ostrevan - Ver 1.0\r$' <<<"$page" || { echo "the installed program printed no page"; exit 1; }
echo "the installed program, run by name from a command prompt, printed the page"
"$wine" msiexec /x "Z:$PWD/$msi" /qn
drive_and_registry build-windows/removed-msi
# msiexec makes C:\windows\Installer, its cache, which every Windows has; it is left empty.
left=$(diff build-windows/before-msi build-windows/removed-msi | grep -vx '> ./windows/Installer' | grep '^[<>]' || true)
[ -z "$left" ] && [ -z "$(ls -A "$WINEPREFIX/drive_c/windows/Installer")" ] ||
  { echo "after msiexec /x: $left"; exit 1; }
echo "msiexec /x left no file, folder or registry entry of the installer's"
/usr/lib/wine/wineserver -k || true
