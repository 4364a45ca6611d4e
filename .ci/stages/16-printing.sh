#!/usr/bin/env bash
# printing on a real print system: CUPS with a PDF printer, one sheet with entries, two without
# needs: cmake make g++ libgtest-dev cups printer-driver-cups-pdf poppler-utils
source "$(dirname "$0")/../lib.sh"
quick_start_build
started_cupsd=""
# lpstat's exit status is 0 either way.
scheduler_running() { [ "$(lpstat -r 2>/dev/null)" == "scheduler is running" ]; }
stop_cupsd() { if [ -n "$started_cupsd" ]; then kill "$started_cupsd"; wait "$started_cupsd" || true; fi; }
trap stop_cupsd EXIT
if ! scheduler_running; then
  cupsd -f &
  started_cupsd=$!
  for _ in $(seq 100); do scheduler_running && break; sleep 0.1; done
fi
lpadmin -p ostrevan-ci -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null
# Where cups-pdf puts the jobs of the user who prints.
printed="$(getent passwd "$(id -un)" | cut -d: -f6)/PDF"
ostrevan_program="$PWD/build/ostrevan"
nothing_listed=$(mktemp -d)
touch "$nothing_listed/okay" "$nothing_listed/dates"
print_sheets() {  # print_sheets FOLDER: prints the page made there, then says how many sheets
  local job pdf=""
  job=$( (cd "$1" && "$ostrevan_program") | lp -d ostrevan-ci | sed -E 's/.*ostrevan-ci-([0-9]+).*/\1/')
  for _ in $(seq 300); do
    pdf=$(ls "$printed"/*-job_"$job".pdf 2>/dev/null || true)
    [ -n "$pdf" ] && [ -z "$(lpstat -o ostrevan-ci)" ] && break
    sleep 0.1
  done
  [ -n "$pdf" ] || { echo "job $job gave no PDF" >&2; return 1; }
  cp "$pdf" "build/printed-$job.pdf"
  pdfinfo "$pdf" | awk '/^Pages:/ {print $2}'
}
sheets=$(print_sheets examples)
[ "$sheets" == 1 ] || { echo "the example's page printed on $sheets sheets"; exit 1; }
example_job=$(ls -t build/printed-*.pdf | head -n 1)
pdftoppm -png -r 60 -f 1 -l 1 -singlefile "$example_job" build/printed-sheet 2>/dev/null
sheets=$(print_sheets "$nothing_listed")
[ "$sheets" == 2 ] || { echo "the page with nothing listed printed on $sheets sheets"; exit 1; }
echo "printed: one sheet with entries, two with nothing listed; build/printed-sheet.png"
lpadmin -x ostrevan-ci
rm -rf "$nothing_listed"
stop_cupsd
started_cupsd=""
