#!/usr/bin/env bash
# Tries the Windows zip as its README.txt has a user run it, under wine: every text with Windows
# line ends; ostrevan.exe's version information; the launcher double-clicked (the page, then a
# wait for a key), in a folder whose files Notepad named okay.txt and dates.txt (it says so), and
# in one with no ostrevan.exe to be found (it says where it looked); the task definition
# registered by README.txt's schtasks line, keeping StartWhenAvailable, and its action started
# as the Task Scheduler starts it (the page goes to Notepad, here a stand-in that keeps it,
# nothing goes without okay, and a print that fails is told in ostrevan.log).
# Usage: windows.sh ZIP PROJECT_VERSION   (WINEPREFIX set; wine64 in /usr/lib/wine)
set -euo pipefail
: "${WINEPREFIX:?the wine prefix to use}"
zip=$(realpath "$1")
version=$2
# Without address space randomness, which now and then leaves wine no room for its shared user
# data, and the program ends before it runs (see cmake/mingw-w64-x86_64.cmake).
wine=(setarch x86_64 -R /usr/lib/wine/wine64)
export WINEDEBUG=-all
scratch=$(mktemp -d)
reminders=""
trap 'rm -rf "$scratch" ${reminders:+"$reminders"}' EXIT
failures=0
fail() { echo "FAIL: $1"; failures=$((failures + 1)); }

unzip -p "$zip" example/ostrevan-task.xml >"$scratch/task.xml"
head -c 2 "$scratch/task.xml" | cmp -s - <(printf '\377\376') || fail "the task definition has no UTF-16 byte order mark"
iconv -f UTF-16 -t UTF-8 "$scratch/task.xml" >"$scratch/text"
for text in README.txt ostrevan.txt LICENSE example/dates example/ostrevan-page.cmd example/ostrevan-task.xml; do
  [ "$text" == example/ostrevan-task.xml ] || unzip -p "$zip" "$text" >"$scratch/text"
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
page=$(cd "$scratch/zip/example" && "${wine[@]}" ../ostrevan.exe; echo x)
# The calendar export of the example, its lines of Windows text read as any others.
(cd "$scratch/zip/example" && SOURCE_DATE_EPOCH=0 "${wine[@]}" ../ostrevan-ics.exe) >"$scratch/example.ics" ||
  fail "ostrevan-ics.exe failed"
cmp "$scratch/example.ics" "$(dirname "$0")/../ics/example.ics" || fail "ostrevan-ics.exe wrote another calendar"
# A double-click: the launcher from elsewhere, and a key pressed after the page.
shown=$(cd / && printf '\r\n' | timeout 60 "${wine[@]}" cmd /c "$example\\ostrevan-page.cmd"; echo x)
[[ $shown == "${page%x}Press any key"* ]] || fail "the launcher showed: $shown"

mkdir "$scratch/zip/notepad"
cp "$scratch/zip/example/ostrevan-page.cmd" "$scratch/zip/notepad/"
cp "$scratch/zip/example/dates" "$scratch/zip/notepad/dates.txt"
touch "$scratch/zip/notepad/okay.txt"
shown=$(cd / && printf '\r\n' | timeout 60 "${wine[@]}" cmd /c "Z:${scratch//\//\\}\\zip\\notepad\\ostrevan-page.cmd" | tr -d '\r')
for told in 'The file "okay" is named "okay.txt" here' 'The file "dates" is named "dates.txt" here'; do
  [[ $shown == *"$told"* ]] || fail "the launcher, beside okay.txt and dates.txt, did not say: $told"
done
[[ $shown != *Ostrevan* ]] || fail "the launcher showed a page beside okay.txt"

# Alone in a folder, with no ostrevan.exe beside it, above it, on the PATH or in Program Files.
mkdir -p "$scratch/alone/folder"
cp "$scratch/zip/example/ostrevan-page.cmd" "$scratch/zip/example/dates" "$scratch/alone/folder/"
printf '@set "ProgramFiles=C:\\nowhere"\r\n@set "PATH=C:\\windows\\system32"\r\n@call "%%~dp0folder\\ostrevan-page.cmd"\r\n' \
  >"$scratch/alone/start.cmd"
# It fails, saying why.
shown=$(cd / && printf '\r\n' | timeout 60 "${wine[@]}" cmd /c "Z:${scratch//\//\\}\\alone\\start.cmd" | tr -d '\r' || true)
[[ $shown == *"ostrevan.exe was not found beside ostrevan-page.cmd in Z:${scratch//\//\\}\\alone\\folder\\, in the folder above it, on the PATH, or in C:\\nowhere\\Ostrevan."* ]] ||
  fail "the launcher without ostrevan.exe said: $shown"

# The task definition, made a task by README.txt's line in wine's Task Scheduler, which keeps
# its settings; wine's keeps neither its trigger nor its action, which are read from the file.
# The server that `wineboot --init` ran in keeps its services' database locked, and the Task
# Scheduler then takes no task: it is started in a server of its own.
/usr/lib/wine/wineserver -k || true
"${wine[@]}" net start Schedule >/dev/null 2>&1 || true  # fails when it runs already
line=$(unzip -p "$zip" README.txt | tr -d '\r' | grep -E '^ *schtasks /create ' | sed 's/^ *//')
[[ $line == 'schtasks /create /tn Ostrevan /xml "%USERPROFILE%\reminders\ostrevan-task.xml"' ]] ||
  fail "README.txt makes the task with: $line"
profile=$("${wine[@]}" cmd /c 'echo %USERPROFILE%' | tr -d '\r')
reminders=$("${wine[@]}" winepath -u "$profile\\reminders" 2>/dev/null)
reminders=$(realpath -m "$reminders")
[[ $reminders == "$(realpath "$WINEPREFIX")"/drive_c/users/* ]] || { fail "the user's folder is $reminders"; exit 1; }
mkdir "$reminders"
cp "$scratch/zip/example/"{ostrevan-page.cmd,ostrevan-task.xml,dates} "$reminders/"
printf '@%s\r\n' "$line" >"$scratch/make-task.cmd"
"${wine[@]}" cmd /c "Z:${scratch//\//\\}\\make-task.cmd" >/dev/null 2>&1 || fail "schtasks did not make the task"
stored="$WINEPREFIX/drive_c/windows/system32/tasks/Ostrevan"
iconv -f UTF-16 -t UTF-8 "$stored" 2>/dev/null >"$scratch/stored.xml" || cp "$stored" "$scratch/stored.xml" 2>/dev/null || true
sed -i '1s/^\xef\xbb\xbf//' "$scratch/stored.xml"
task_value() {  # task_value FILE PATH: the text at PATH of a task definition
  xmllint --xpath "string(/*[local-name()='Task']/$2)" "$1" 2>/dev/null
}
path() { local p="" part; for part; do p+="/*[local-name()='$part']"; done; echo "${p#/}"; }
[ "$(task_value "$scratch/stored.xml" "$(path Settings StartWhenAvailable)")" == true ] ||
  fail "the task made keeps no StartWhenAvailable: $(cat "$scratch/stored.xml")"
"${wine[@]}" schtasks /delete /tn Ostrevan /f >/dev/null 2>&1 || true
[ ! -e "$stored" ] || fail "schtasks /delete left the task"
definition="$scratch/task.xml"
[ "$(task_value "$definition" "$(path Triggers CalendarTrigger ScheduleByDay DaysInterval)")" == 1 ] &&
  [[ $(task_value "$definition" "$(path Triggers CalendarTrigger StartBoundary)") == *T07:30:00 ]] ||
  fail "the task does not start each day at 7:30"
command=$(task_value "$definition" "$(path Actions Exec Command)")
arguments=$(task_value "$definition" "$(path Actions Exec Arguments)")
directory=$(task_value "$definition" "$(path Actions Exec WorkingDirectory)")
command=${command//%USERPROFILE%/$profile} directory=${directory//%USERPROFILE%/$profile}
[ "$command" == "$profile\\reminders\\ostrevan-page.cmd" ] && [ "$arguments" == print ] ||
  fail "the task runs: $command $arguments"

# Started as the Task Scheduler starts it, in its working folder, ostrevan.exe beside it; Notepad
# a stand-in in the folder that keeps what it prints, or fails where the folder says so.
cp "$scratch/zip/ostrevan.exe" "$reminders/"
cat >"$scratch/notepad.c" <<'EOF_C'
#include <stdio.h>
int main(int argc, char **argv) {
  if (argc != 3 || fopen("notepad-fails", "r")) return 1;
  FILE *in = fopen(argv[2], "rb"), *out = fopen("printed.txt", "wb");
  int c;
  while ((c = getc(in)) != EOF) putc(c, out);
  return fclose(out) != 0;
}
EOF_C
x86_64-w64-mingw32-gcc -O2 -o "$reminders/notepad.exe" "$scratch/notepad.c"
scheduled() { (cd "$("${wine[@]}" winepath -u "$directory" 2>/dev/null)" && timeout 60 "${wine[@]}" cmd /c "$command" "$arguments"); }
scheduled || fail "the task failed without okay"
[ ! -e "$reminders/printed.txt" ] || fail "the task printed without okay"
touch "$reminders/okay"
scheduled || fail "the task failed"
[ "$(cat "$reminders/printed.txt" 2>/dev/null; echo x)" == "$page" ] || fail "the task printed no page, or another"
[ ! -s "$reminders/ostrevan.log" ] || fail "the task's log says: $(cat "$reminders/ostrevan.log")"
rm "$reminders/printed.txt"
touch "$reminders/notepad-fails"
if scheduled; then fail "the task succeeded though Notepad failed"; fi
grep -q 'Notepad did not print page.txt: its exit code was 1\.' "$reminders/ostrevan.log" ||
  fail "ostrevan.log does not tell the failed print: $(cat "$reminders/ostrevan.log" 2>/dev/null)"
[ "$failures" == 0 ] && echo "windows: the task of ostrevan-task.xml, made by schtasks, printed the page, and told a failed print in ostrevan.log"
