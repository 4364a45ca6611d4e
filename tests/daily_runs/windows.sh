#!/usr/bin/env bash
# Tries the Windows zip as its README.txt has a user run it, under wine, in a prefix wine has
# never run in: every text with Windows line ends; ostrevan.exe's version information; the
# launcher double-clicked (the page without its form feed, what the run said, then a wait for a
# key), in a folder whose files Notepad named okay.txt and dates.txt (it says so), and in one with
# no ostrevan.exe to be found (it says where it looked); the launcher in folders whose names cmd would take apart (& ^ % ! parentheses,
# spaces, letters beyond ASCII), double-clicked, given the folder as the Start-menu entry gives
# it, and printing as the task does, each with and without okay and ostrevan.exe; README.txt's
# steps for the zip as written (extracted where it says, the reminders folder made by its copy
# line, the launcher there finding the program, its calendar and print lines); the task
# definition registered by README.txt's schtasks line, keeping StartWhenAvailable, and its action
# started as the Task Scheduler starts it (the page goes to Notepad, here a stand-in that keeps
# it, nothing goes without okay, what two runs said stays in ostrevan.log under each run's date,
# a print that fails is told there, and README.txt names the files the task leaves).
# Usage: windows.sh ZIP PROJECT_VERSION   (wine64 in /usr/lib/wine; a prefix of its own)
source "$(dirname "$0")/lib.sh"
zip=$(realpath "$1")
version=$2
use_wine fresh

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

# started LINE...: the lines run by cmd as a batch file, from C:\, with a key pressed; what they
# showed, then x, whatever their exit code. Paths reach it in the environment (LAUNCHER,
# FOLDER), so that its text stays ASCII and no name is parsed on the way: %%LAUNCHER%% is left
# to the cmd it starts.
started() {
  local start="$scratch/start-$BASHPID.cmd"
  printf '%s\r\n' "@echo off" "$@" >"$start"
  (cd / && printf '\r\n' | timeout 60 "${wine[@]}" cmd /c "$(windows_path "$start")" || true; echo x)
}
# As File Explorer runs a batch file double-clicked, as the Start-menu entry runs the launcher,
# and as the Task Scheduler starts it.
double_click='cmd /c ""%%LAUNCHER%%" "'
start_menu='cmd /c ""%%LAUNCHER%%" "%%FOLDER%%""'
task='cmd /c ""%%LAUNCHER%%" print"'
# Nothing to be found but in the launcher's own folder; wine sets ProgramFiles again in a new
# cmd, so the launcher is started in this one, as a Command Prompt starts it.
nowhere=('set "ProgramFiles=C:\nowhere"' 'set "LOCALAPPDATA=C:\nowhere"' 'set "PATH=C:\windows\system32"'
  '"%LAUNCHER%"')
pause='Press any key to continue... '
# shown PAGE SAID: what the window shows of a run, then x: the page without the form feeds that
# end it for a printer, what the run said, and the wait for a key.
shown() { local page=${1%x}; page=${page%$'\f'}; echo "${page%$'\f'}${2%x}${pause}x"; }

example="$scratch/zip/example"
page=$(cd "$example" && "${wine[@]}" ../ostrevan.exe; echo x)
[[ $page == *$'\r\n\f'x ]] || fail "the example's page does not end in a form feed"
# The calendar export of the example, its lines of Windows text read as any others.
(cd "$example" && SOURCE_DATE_EPOCH=0 "${wine[@]}" ../ostrevan-ics.exe) >"$scratch/example.ics" ||
  fail "ostrevan-ics.exe failed"
cmp "$scratch/example.ics" "$(dirname "$0")/../ics/example.ics" || fail "ostrevan-ics.exe wrote another calendar"
# A double-click: the launcher from elsewhere, and a key pressed after the page.
shown=$(LAUNCHER=$(windows_path "$example/ostrevan-page.cmd") started "$double_click")
[ "$shown" == "$(shown "$page" x)" ] || fail "the launcher showed: $shown"
# Without a TEMP folder to hold the page apart, the window shows it as it comes.
shown=$(LAUNCHER=$(windows_path "$example/ostrevan-page.cmd") started 'set "TEMP="' '"%LAUNCHER%"')
[ "$shown" == "${page%x}${pause}x" ] || fail "the launcher without TEMP showed: $shown"

mkdir "$scratch/zip/notepad"
cp "$example/ostrevan-page.cmd" "$scratch/zip/notepad/"
cp "$example/dates" "$scratch/zip/notepad/dates.txt"
touch "$scratch/zip/notepad/okay.txt"
shown=$(LAUNCHER=$(windows_path "$scratch/zip/notepad/ostrevan-page.cmd") started "$double_click" | tr -d '\r')
for told in 'The file "okay" is named "okay.txt" here' 'The file "dates" is named "dates.txt" here'; do
  [[ $shown == *"$told"* ]] || fail "the launcher, beside okay.txt and dates.txt, did not say: $told"
done
[[ $shown != *Ostrevan* ]] || fail "the launcher showed a page beside okay.txt"

# Alone in a folder, with no ostrevan.exe beside it, above it, on the PATH or in Program Files:
# it fails, saying why.
mkdir -p "$scratch/alone/folder"
cp "$example/ostrevan-page.cmd" "$example/dates" "$scratch/alone/folder/"
shown=$(LAUNCHER=$(windows_path "$scratch/alone/folder/ostrevan-page.cmd") started "${nowhere[@]}" | tr -d '\r')
[[ $shown == *"ostrevan.exe was not found beside ostrevan-page.cmd in $(windows_path "$scratch/alone/folder")\\, in the folder above it, on the PATH, in C:\\nowhere\\Programs\\Ostrevan or in C:\\nowhere\\Ostrevan."* ]] ||
  fail "the launcher without ostrevan.exe said: $shown"

# Notepad, a stand-in found in the folder it prints from, that keeps what it prints as
# printed.txt, or fails where the folder holds notepad-fails.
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
x86_64-w64-mingw32-gcc -O2 -o "$scratch/notepad.exe" "$scratch/notepad.c"

# Folder names that cmd takes apart where a name is not quoted (& ends a command, ^ escapes, % and
# ! expand, parentheses end a block), with spaces and letters beyond ASCII. Each folder holds the
# launcher and the program, and dates whose occasions would run, expand or vanish if cmd parsed
# the page; the Start-menu entry is given it from the example's launcher. Each way is run with
# okay and without, and with no ostrevan.exe to be found. cmd writes the messages in the code
# page of wine's ANSI (1252): a name that has no letters there is checked by its page alone.
# No name holds a %: Windows' cmd expands a %...% once, but wine's expands what it put in again,
# so that wine's own %~dp0 of a folder "a %PATH% b" holds the PATH, and "100% sure" crashes it.
temp=$(realpath -m "$("${wine[@]}" winepath -u "$("${wine[@]}" cmd /c 'echo %TEMP%' | tr -d '\r')" 2>/dev/null)")
[ -d "$temp" ] || fail "wine's TEMP is $temp"
temp_before=$(ls "$temp")
month=$(date +%-m) day=$(date +%-d)
names=('x&echo INJECTED&y' 'Tom & Anna' 'a^b^^c' 'Hi! !PATH! x!' '(x) y) (z'
  'Zoë Ångström' 'Катя Њ')
for name in "${names[@]}"; do
  folder="$scratch/names/$name"
  mkdir -p "$folder"
  cp "$example/ostrevan-page.cmd" "$scratch/zip/ostrevan.exe" "$scratch/notepad.exe" "$folder/"
  {
    printf '%s;%d;%d\n' 'Say "hi" & echo INJECTED & rem ^ %PATH% !PATH! (x)) %~dp0' "$month" "$day"
    printf 'J\xc3\xb6rg, Zo\xc3\xab\nand Anna\xe9;%d;%d\n' "$month" "$day"
    printf 'Cut;%d\n' "$month"
  } >"$folder/dates"
  touch "$folder/okay"
  their_said=$(cd "$folder" && "${wine[@]}" ostrevan.exe 2>&1 >/dev/null; echo x)
  their_page=$(cd "$folder" && "${wine[@]}" ostrevan.exe 2>/dev/null; echo x)
  [[ $their_page == *INJECTED* && $their_said == *"dates:4:"* ]] ||
    fail "in $name, the page is $their_page, and the run said $their_said"
  where=$(windows_path "$folder")
  # The folder's path as cmd writes it, where it can.
  told=$(iconv -f UTF-8 -t CP1252 <<<"$where" 2>/dev/null) || told=""
  export LAUNCHER="$where\\ostrevan-page.cmd" FOLDER="$where"

  shown=$(started "$double_click")
  [ "$shown" == "$(shown "$their_page" "$their_said")" ] || fail "double-clicked in $name, the launcher showed: $shown"
  shown=$(LAUNCHER=$(windows_path "$example/ostrevan-page.cmd") started "$start_menu")
  [ "$shown" == "$(shown "$their_page" "$their_said")" ] || fail "the Start-menu entry for $name showed: $shown"
  rm -f "$folder/ostrevan.log"
  started "$task" >/dev/null
  [ "$(cat "$folder/printed.txt"; echo x)" == "$their_page" ] || fail "the task in $name printed: $(cat "$folder/printed.txt")"
  log=$(cat "$folder/ostrevan.log"; echo x)
  [[ $(head -n 1 <<<"$log") =~ ^.+\ ostrevan\.exe\ said:$'\r'$ ]] && [ "$(tail -n +2 <<<"$log")" == "$their_said" ] ||
    fail "in $name, the task logged: $log"
  rm -f "$folder/printed.txt" "$folder/ostrevan.log"

  rm "$folder/okay"
  shown=$(started "$double_click")
  [ -z "$told" ] || [ "$shown" == "There is no file \"okay\" in $told, so there is no page."$'\r\n'"$(shown x x)" ] ||
    fail "double-clicked in $name without okay, the launcher showed: $shown"
  started "$task" >/dev/null
  [ ! -e "$folder/printed.txt" ] && [ ! -e "$folder/ostrevan.log" ] || fail "the task in $name, without okay, printed or logged"
  shown=$(FOLDER="$where\\reminders" LAUNCHER=$(windows_path "$example/ostrevan-page.cmd") started "$start_menu")
  [ -z "$told" ] || [ "$shown" == "There is no folder $told\\reminders: README.txt says how to make it."$'\r\n'"$(shown x x)" ] ||
    fail "the Start-menu entry for a missing $name\\reminders showed: $shown"

  rm "$folder/ostrevan.exe"
  not_found="ostrevan.exe was not found beside ostrevan-page.cmd in $told\\, in the folder above it, on the PATH, in C:\\nowhere\\Programs\\Ostrevan or in C:\\nowhere\\Ostrevan."
  shown=$(started "${nowhere[@]}")
  [ -z "$told" ] || [ "$shown" == "$not_found"$'\r\n'"$(shown x x)" ] ||
    fail "double-clicked in $name without ostrevan.exe, the launcher showed: $shown"
  started "${nowhere[@]:0:3}" "${nowhere[3]} print" >/dev/null
  log=$(cat "$folder/ostrevan.log" 2>/dev/null || true)
  [ -z "$told" ] || [[ $log =~ ^[^$'\n']+\ "$not_found"$'\r'$ ]] || fail "in $name, the task without ostrevan.exe logged: $log"
  [[ $shown$log != *$'\n'INJECTED* ]] || fail "in $name, cmd ran a part of the name"
done
unset LAUNCHER FOLDER
# Three double-clicked at once draw the same random numbers: each shows its own page all the same.
for n in 1 2 3; do
  mkdir "$scratch/together$n"
  cp "$example/"{ostrevan-page.cmd,dates,okay} "$scratch/zip/ostrevan.exe" "$scratch/together$n/"
  LAUNCHER=$(windows_path "$scratch/together$n/ostrevan-page.cmd") started "$double_click" >"$scratch/together$n.shown" &
done
wait
for n in 1 2 3; do
  [ "$(cat "$scratch/together$n.shown")" == "$(shown "$page" x)" ] ||
    fail "double-clicked with two others at once, a launcher showed: $(cat "$scratch/together$n.shown")"
done
[ "$(ls "$temp")" == "$temp_before" ] || fail "the launcher left in TEMP: $(ls "$temp")"
[ "$failures" == 0 ] && echo "windows: the launcher in ${#names[@]} folders whose names cmd would take apart"

# README.txt's steps as a user of the zip follows them: the zip extracted into the folder it
# names, as File Explorer's "Extract All..." does; the reminders folder made by its copy line; the
# launcher there double-clicked, finding the program where the zip went; the lines that write the
# calendar and that print, typed in a Command Prompt, printing to the stand-in Notepad.
readme_txt=$(unzip -p "$zip" README.txt | tr -d '\r')
readme_txt_line() {  # readme_txt_line REGEX: README.txt's first line that matches, unindented
  grep -m 1 -E "$1" <<<"$readme_txt" | sed 's/^ *//' || fail "README.txt has no line that matches $1"
}
profile=$("${wine[@]}" cmd /c 'echo %USERPROFILE%' | tr -d '\r')
reminders=$(realpath -m "$("${wine[@]}" winepath -u "$profile\\reminders" 2>/dev/null)")
[[ $reminders == "$(realpath "$WINEPREFIX")"/drive_c/users/* ]] || { fail "the user's folder is $reminders"; exit 1; }
extract_to=$(sed -n '/^Installing$/,/^Running it$/p' <<<"$readme_txt" | grep -m 1 -oE '%LOCALAPPDATA%(\\[A-Za-z]+)+' || true)
[ "$extract_to" == '%LOCALAPPDATA%\Programs\Ostrevan' ] || fail "README.txt has the zip extracted into: $extract_to"
programs=$(realpath -m "$("${wine[@]}" winepath -u "$("${wine[@]}" cmd /c "echo $extract_to" | tr -d '\r')" 2>/dev/null)")
mkdir -p "$programs"
unzip -q "$zip" -d "$programs"
started "$(readme_txt_line '^ *xcopy /e /i "%LOCALAPPDATA%\\Programs\\Ostrevan\\example" ')" >/dev/null
[ "$(ls "$reminders" 2>/dev/null | tr '\n' ' ')" == "dates okay ostrevan-page.cmd ostrevan-task.xml " ] ||
  fail "README.txt's copy line made a reminders folder of: $(ls "$reminders" 2>&1)"
shown=$(LAUNCHER="$profile\\reminders\\ostrevan-page.cmd" started "$double_click")
[ "$shown" == "$(shown "$page" x)" ] || fail "double-clicked in the reminders folder README.txt made, the launcher showed: $shown"
in_reminders=$(readme_txt_line '^ *cd /d "%USERPROFILE%\\reminders"$')
started "$in_reminders" "$(readme_txt_line '^ *"%LOCALAPPDATA%\\Programs\\Ostrevan\\ostrevan-ics\.exe" > noted-dates\.ics$')" >/dev/null
(cd "$reminders" && "${wine[@]}" "$programs/ostrevan-ics.exe") >"$scratch/reminders.ics"
grep -q '^BEGIN:VEVENT' "$scratch/reminders.ics" && cmp -s "$scratch/reminders.ics" "$reminders/noted-dates.ics" ||
  fail "README.txt's calendar lines wrote: $(head -c 300 "$reminders/noted-dates.ics" 2>&1)"
rm -f "$reminders/noted-dates.ics"
# The address book's line, on a Google Contacts export where it saves one: the records follow
# the dates as they were, in its CR LF, and a second run adds none.
books=$(dirname "$0")/../import/books
downloads=$(realpath -m "$("${wine[@]}" winepath -u "$profile\\Downloads" 2>/dev/null)")
mkdir -p "$downloads" && cp "$books/google.vcf" "$downloads/contacts.vcf"
cp "$reminders/dates" "$scratch/dates.before"
import_line=$(readme_txt_line '^ *"%LOCALAPPDATA%\\Programs\\Ostrevan\\ostrevan-import\.exe" "%USERPROFILE%\\Downloads\\contacts\.vcf"$')
said=$(started "$in_reminders" "$import_line")
cmp -s "$reminders/dates" <(cat "$scratch/dates.before"; sed 's/$/\r/' "$books/google.records") &&
  [[ $said == *"$(cat "$books/google.summary")"* ]] ||
  fail "README.txt's address-book lines said: $said; dates: $(tail -n 4 "$reminders/dates" 2>&1)"
[[ $(started "$in_reminders" "$import_line") == *"added 0 records"* ]] || fail "README.txt's address-book line added records again"
cp "$scratch/dates.before" "$reminders/dates"
cp "$scratch/notepad.exe" "$reminders/"
started "$in_reminders" "$(readme_txt_line '^ *ostrevan-page\.cmd print$')" >/dev/null
[ "$(cat "$reminders/printed.txt" 2>/dev/null; echo x)" == "$page" ] || fail "README.txt's print lines printed no page, or another"
rm -f "$reminders/printed.txt" "$reminders/page.txt"
[ "$failures" == 0 ] && echo "windows: README.txt's steps for the zip: the reminders folder, its page, the calendar, the address book and the print"

# The task definition, made a task by README.txt's line in wine's Task Scheduler, which keeps
# its settings; wine's keeps neither its trigger nor its action, which are read from the file.
# The server that `wineboot --init` ran in keeps its services' database locked, and the Task
# Scheduler then takes no task: it is started in a server of its own.
/usr/lib/wine/wineserver -k || true
"${wine[@]}" net start Schedule >/dev/null 2>&1 || true  # fails when it runs already
line=$(readme_txt_line '^ *schtasks /create ')
[[ $line == 'schtasks /create /tn Ostrevan /xml "%USERPROFILE%\reminders\ostrevan-task.xml"' ]] ||
  fail "README.txt makes the task with: $line"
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

# Started as the Task Scheduler starts it, in its working folder, the reminders folder that
# README.txt's line made, the program where the zip went; Notepad the stand-in that keeps what it
# prints, or fails where the folder says so.
rm "$reminders/okay"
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
# Two runs that say something, the second without a TEMP folder: ostrevan.log keeps what each
# said, under its date and time.
rm "$reminders/notepad-fails" "$reminders/ostrevan.log"
printf 'Cut;1\n' >>"$reminders/dates"
said=$(cd "$reminders" && "${wine[@]}" "$programs/ostrevan.exe" 2>&1 >/dev/null; echo x)
[[ $said == "ostrevan: dates:"* ]] || fail "the run on a cut record said: $said"
scheduled || fail "the task failed on a cut record"
LAUNCHER="$profile\\reminders\\ostrevan-page.cmd" started 'set "TEMP="' '"%LAUNCHER%" print' >/dev/null
log=$(cat "$reminders/ostrevan.log"; echo x)
runs=$(grep -c ' ostrevan\.exe said:'$'\r''$' "$reminders/ostrevan.log")
[ "$runs" == 2 ] && [ "$(grep -v ' ostrevan\.exe said:'$'\r''$' "$reminders/ostrevan.log"; echo x)" == "${said%x}${said%x}x" ] ||
  fail "after two runs, ostrevan.log holds: $log"
# Whatever the task leaves in the folder, README.txt names.
left=$(cd "$reminders" && ls | grep -vxE 'ostrevan-page\.cmd|ostrevan-task\.xml|dates|okay|notepad\.exe|printed\.txt')
[ "$left" == "$(printf '%s\n' ostrevan.log page.txt)" ] || fail "the task left in the folder: $left"
for file in $left; do
  unzip -p "$zip" README.txt | grep -qF "\"$file\"" || fail "README.txt does not name $file, which the task leaves"
done
[ "$failures" == 0 ] && echo "windows: the task of ostrevan-task.xml, made by schtasks, printed the page, told a failed print and two runs' words in ostrevan.log"
