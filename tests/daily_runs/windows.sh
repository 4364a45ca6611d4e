#!/usr/bin/env bash
# Tries the Windows zip as its README.txt has a user run it, under wine: every text with Windows
# line ends; ostrevan.exe's version information; the launcher double-clicked (the page, then a
# wait for a key), in a folder whose files Notepad named okay.txt and dates.txt (it says so), and
# started as the README's scheduled task starts it, from System32 with "print" (the page goes to
# Notepad, here a stand-in that keeps it, and nothing goes without okay).
# Usage: windows.sh ZIP PROJECT_VERSION   (WINEPREFIX set; wine64 in /usr/lib/wine)
set -euo pipefail
: "${WINEPREFIX:?the wine prefix to use}"
zip=$(realpath "$1")
version=$2
wine=/usr/lib/wine/wine64
export WINEDEBUG=-all
scratch=$(mktemp -d)
reminders=""
trap 'rm -rf "$scratch" ${reminders:+"$reminders"}' EXIT
failures=0
fail() { echo "FAIL: $1"; failures=$((failures + 1)); }

for text in README.txt ostrevan.txt LICENSE example/dates example/ostrevan.cmd; do
  unzip -p "$zip" "$text" >"$scratch/text"
  [ -s "$scratch/text" ] || { fail "the zip lacks $text"; continue; }
  if grep -qv $'\r$' "$scratch/text"; then fail "$text has a line without a carriage return"; fi
done

# The version information, as UTF-16 strings: each name followed by its value.
mkdir "$scratch/zip"
unzip -q "$zip" -d "$scratch/zip"
x86_64-w64-mingw32-objdump -h "$scratch/zip/ostrevan.exe" | grep -q ' \.rsrc ' || fail "ostrevan.exe has no resources"
strings -el "$scratch/zip/ostrevan.exe" >"$scratch/strings"
copyright=$(grep -m 1 '^Copyright ' "$scratch/zip/LICENSE" | tr -d '\r')
for pair in "ProductName=Ostrevan" "FileVersion=$version" "ProductVersion=$version" \
  "LegalCopyright=$copyright" "OriginalFilename=ostrevan.exe"; do
  grep -A1 -x "${pair%%=*}" "$scratch/strings" | tail -n 1 | grep -qxF "${pair#*=}" ||
    fail "ostrevan.exe's version information lacks $pair"
done
grep -qx "$version" "$scratch/strings" && echo "windows: ostrevan.exe tells its version, $version"

example='Z:'$(tr / '\\' <<<"$scratch/zip/example")
page=$(cd "$scratch/zip/example" && "$wine" ../ostrevan.exe; echo x)
# A double-click: the launcher from elsewhere, and a key pressed after the page.
shown=$(cd / && printf '\r\n' | timeout 60 "$wine" cmd /c "$example\\ostrevan.cmd"; echo x)
[[ $shown == "${page%x}Press any key"* ]] || fail "the launcher showed: $shown"

mkdir "$scratch/zip/notepad"
cp "$scratch/zip/example/ostrevan.cmd" "$scratch/zip/notepad/"
cp "$scratch/zip/example/dates" "$scratch/zip/notepad/dates.txt"
touch "$scratch/zip/notepad/okay.txt"
shown=$(cd / && printf '\r\n' | timeout 60 "$wine" cmd /c "Z:${scratch//\//\\}\\zip\\notepad\\ostrevan.cmd" | tr -d '\r')
for told in 'The file "okay" is named "okay.txt" here' 'The file "dates" is named "dates.txt" here'; do
  [[ $shown == *"$told"* ]] || fail "the launcher, beside okay.txt and dates.txt, did not say: $told"
done
[[ $shown != *Ostrevan* ]] || fail "the launcher showed a page beside okay.txt"

# The scheduled task of README.txt, its %USERPROFILE% that of wine's user, started as the Task
# Scheduler starts it: the action's own file, from System32. Notepad is a stand-in in the folder.
task=$(unzip -p "$zip" README.txt | tr -d '\r' | grep -E '^ *schtasks /create ' | sed -E 's/.* \/tr "(.*)"$/\1/; s/\\"/"/g')
[ -n "$task" ] || fail "README.txt has no schtasks line"
profile=$("$wine" cmd /c 'echo %USERPROFILE%' | tr -d '\r')
task=${task//%USERPROFILE%/$profile}
action=$(sed -E 's/^"([^"]*)".*/\1/' <<<"$task")
arguments=$(sed -E 's/^"[^"]*" *//' <<<"$task")
folder=$("$wine" winepath -u "$action" 2>/dev/null)
folder=$(dirname "$(realpath -m "$folder")")
[[ $folder == "$(realpath "$WINEPREFIX")"/drive_c/users/* ]] || { fail "the task's folder is $folder"; exit 1; }
reminders=$folder
mkdir "$reminders"
cp "$scratch/zip/ostrevan.exe" "$scratch/zip/example/"{ostrevan.cmd,dates} "$reminders/"
printf '@copy %%2 printed.txt >nul\r\n' >"$reminders/notepad.cmd"
scheduled() { (cd "$WINEPREFIX/drive_c/windows/system32" && timeout 60 "$wine" "$action" $arguments); }
scheduled
[ ! -e "$reminders/printed.txt" ] || fail "the task printed without okay"
touch "$reminders/okay"
scheduled
[ "$(cat "$reminders/printed.txt" 2>/dev/null; echo x)" == "$page" ] || fail "the task printed no page, or another"
[ ! -s "$reminders/ostrevan.log" ] || fail "the task's log says: $(cat "$reminders/ostrevan.log")"
[ "$failures" == 0 ] && echo "windows: the task $action $arguments printed the page from System32"
