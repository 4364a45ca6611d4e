#!/usr/bin/env bash
# Tries the Windows installer under wine as README.txt has a user use it: its files and its
# Start-menu entry in the MSI's tables; msiexec /i installs them; the example copied to the
# user's reminders folder gives the page there, by the launcher double-clicked and by the
# Start-menu entry, also for a user folder whose name holds a "&"; "ostrevan" typed there, with
# the program's folder on the PATH, runs the program and returns; and msiexec /x leaves no file,
# folder or registry entry of it.
# Usage: windows_installer.sh MSI   (WINEPREFIX set; wine64 in /usr/lib/wine)
source "$(dirname "$0")/lib.sh"
msi=$(realpath "$1")
use_wine
# The user's reminders folder, made in the prefix, goes too.
reminders=""
trap 'rm -rf "$scratch" ${reminders:+"$reminders"}' EXIT
run_cmd() {  # run_cmd FOLDER LINE...: the lines as a batch file, run in FOLDER with Enter pressed
  printf '%s\r\n' "@echo off" "${@:2}" >"$scratch/run.cmd"
  (cd "$1" && printf '\r\n' | timeout 60 "${wine[@]}" cmd /c "$(windows_path "$scratch/run.cmd")" | tr -d '\r'; echo x)
}

msiinfo export "$msi" File | tail -n +4 | cut -f 3 | sort | tr '\n' ' '
echo
shortcut=$(msiinfo export "$msi" Shortcut | tail -n +4)
IFS=$'\t' read -r _ directory name _ target arguments _ <<<"$shortcut"
[ "$directory|$name|$target" == "ProgramMenuFolder|Ostrevan|[System64Folder]cmd.exe" ] &&
  [ "$arguments" == '/c ""[#ExampleLauncherFile]" "%USERPROFILE%\reminders""' ] ||
  fail "the Shortcut table holds: $shortcut"

installed="$WINEPREFIX/drive_c/Program Files/Ostrevan"
menus="$HOME/.local/share/applications/wine"
menus_before=$(ls -R "$menus" 2>/dev/null || true)
drive_and_registry "$scratch/before"
"${wine[@]}" msiexec /i "$(windows_path "$msi")" /qn
drive_and_registry "$scratch/installed"
files=$(cd "$installed" && find . -type f | sort | tr '\n' ' ')
[ "$files" == "./LICENSE ./README.txt ./example/dates ./example/okay ./example/ostrevan-page.cmd ./example/ostrevan-task.xml ./ostrevan-ics.exe ./ostrevan.exe ./ostrevan.txt " ] ||
  fail "installed: $files"
grep -qx '"DisplayName"="Ostrevan"' "$scratch/installed" || fail "no entry to uninstall it by"
link=$(find "$WINEPREFIX/drive_c" -path '*/Start Menu/Programs/Ostrevan.lnk')
[ -n "$link" ] || fail "no Ostrevan.lnk in a Start menu"

# The user's reminders folder, a copy of the installed example, and its page.
profile=$("${wine[@]}" cmd /c 'echo %USERPROFILE%' | tr -d '\r')
reminders=$(realpath -m "$("${wine[@]}" winepath -u "$profile\\reminders" 2>/dev/null)")
[[ $reminders == "$(realpath "$WINEPREFIX")"/drive_c/users/* ]] || { fail "the user's folder is $reminders"; exit 1; }
cp -r "$installed/example" "$reminders"
page=$(cd "$reminders" && "${wine[@]}" "$installed/ostrevan.exe" | tr -d '\r'; echo x)
grep -q '^Ostrevan - Ver 1.0$' <<<"$page" || fail "the installed program printed no page"
# The window shows the page without the form feed that ends it.
[[ $page == *$'\n\f'x ]] || fail "the installed program's page does not end in a form feed"
window=${page%$'\fx'}x

# Double-clicked there, the launcher finds the program in Program Files.
shown=$(run_cmd / "\"$profile\\reminders\\ostrevan-page.cmd\"")
[[ $shown == "${window%x}Press any key"* ]] || fail "the launcher in the reminders folder showed: $shown"

# The Start-menu entry, its command line as msiexec wrote it into the link, from elsewhere.
if [ -n "$link" ]; then
  entry=$(python3 - "$link" <<'EOF'
import struct, sys
data = open(sys.argv[1], "rb").read()
flags = struct.unpack_from("<I", data, 0x14)[0]
at = 0x4C
if flags & 0x01:  # the target as an item list
    at += 2 + struct.unpack_from("<H", data, at)[0]
target = ""
if flags & 0x02:  # the target's path, in the link's information
    info = data[at:]
    target = info[struct.unpack_from("<I", info, 16)[0]:].split(b"\0")[0].decode("latin-1")
    at += struct.unpack_from("<I", data, at)[0]
strings = []
for bit in (0x04, 0x08, 0x10, 0x20):  # name, relative path, working folder, arguments
    if flags & bit:
        count = struct.unpack_from("<H", data, at)[0]
        strings.append((bit, data[at + 2:at + 2 + 2 * count].decode("utf-16-le")))
        at += 2 + 2 * count
arguments = dict(strings).get(0x20, "").rstrip("\0")
print('"%s" %s' % (target, arguments))
EOF
  )
  [[ $entry == '"C:\windows\system32\cmd.exe" /c ""C:\Program Files\Ostrevan\example\ostrevan-page.cmd" "%USERPROFILE%\reminders""' ]] ||
    fail "the Start-menu entry runs: $entry"
  shown=$(run_cmd "$WINEPREFIX/drive_c/windows/system32" "$entry")
  [[ $shown == "${window%x}Press any key"* ]] || fail "the Start-menu entry showed: $shown"
  # For a user whose folder's name holds a "&", as the entry runs: its %USERPROFILE% left to the
  # cmd of the entry to expand, not to the batch file that starts it.
  tom="$WINEPREFIX/drive_c/users/Tom & Anna"
  mkdir "$tom"
  cp -r "$installed/example" "$tom/reminders"
  shown=$(run_cmd "$WINEPREFIX/drive_c/windows/system32" 'set "USERPROFILE=C:\users\Tom & Anna"' "${entry//%/%%}")
  [[ $shown == "${window%x}Press any key"* ]] || fail "the Start-menu entry of Tom & Anna showed: $shown"
  rm -r "$tom/reminders"
  shown=$(run_cmd "$WINEPREFIX/drive_c/windows/system32" 'set "USERPROFILE=C:\users\Tom & Anna"' "${entry//%/%%}")
  [[ $shown == 'There is no folder C:\users\Tom & Anna\reminders: README.txt says how to make it.'* ]] ||
    fail "the Start-menu entry of Tom & Anna, without the folder, showed: $shown"
  rm -r "$tom"
  mv "$reminders" "$reminders-away"
  shown=$(run_cmd "$WINEPREFIX/drive_c/windows/system32" "$entry")
  mv "$reminders-away" "$reminders"
  [[ $shown == "There is no folder $profile\\reminders: README.txt says how to make it."* ]] ||
    fail "the Start-menu entry, without the folder, showed: $shown"
fi

# README.txt's lines for a command prompt, typed in the reminders folder: the program's folder put
# on the PATH, then the program run by name, which gives the page and returns, waiting for no key.
path_line=$(tr -d '\r' <"$installed/README.txt" | grep -E '^ *set "PATH=' | sed 's/^ *//')
shown=$(run_cmd "$reminders" "$path_line" ostrevan "echo returned")
[ "$shown" == "${page%x}returned"$'\n'x ] || fail "ostrevan typed in the reminders folder gave: $shown"
rm -rf "$reminders"

uninstalled "$msi" "$scratch/before"
[ "$(ls -R "$menus" 2>/dev/null || true)" == "$menus_before" ] || fail "wine made menus in $menus"
[ "$failures" == 0 ] && echo "windows installer: the page from the reminders folder, by the launcher, the Start-menu entry and the program's name; msiexec /x left nothing"
