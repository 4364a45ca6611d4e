#!/usr/bin/env bash
# Prints the page through CUPS with the README's own commands, to PDF printers of A4 and of
# Letter paper, and measures where the text lies: every word at least 15 mm inside every edge,
# and the page on one sheet, for the bundled example and for a page of 50 entry lines; and the
# README's printer for cups-pdf.
# Usage: paper.sh PATH_TO_OSTREVAN PATH_TO_README   (as root; CUPS runs in private namespaces)
source "$(dirname "$0")/private_root.sh"
program=$(realpath "$1")
readme=$(realpath "$2")
examples=$(cd "$(dirname "$0")/../../examples" && pwd)

throwaway /etc/cups
hide /var/spool/cups /var/cache/cups /var/log/cups /var/spool/cups-pdf
printed="$private/printed"
mkdir -p "$printed" "$private/bin"
sed -i "s|^Out .*|Out $printed|" /etc/cups/cups-pdf.conf
ln -s "$program" "$private/bin/ostrevan"
export PATH="$private/bin:$PATH" HOME="$private/home"
mkdir "$HOME"
cupsd -f &
cupsd=$!
trap 'kill "$cupsd"; wait "$cupsd" || true' EXIT
for _ in $(seq 100); do [ "$(lpstat -r 2>/dev/null)" == "scheduler is running" ] && break; sleep 0.1; done
for paper in A4 Letter; do
  lpadmin -p "paper-$paper" -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd -o "PageSize=$paper" 2>/dev/null
done

# The commands of the README's section on printing, NAME standing for the printer.
print_line=$(grep -E '^ostrevan \| lp -d NAME ' "$readme")
defaults_line=$(grep -E '^lpoptions -d NAME ' "$readme")
[ -n "$print_line" ] && [ -n "$defaults_line" ] || { echo "the README has no print commands"; exit 1; }

fifty="$private/fifty"
mkdir "$fifty"
touch "$fifty/okay"
today=$(date +%-m,%-d)
for i in $(seq 50); do echo "Birthday of the friend number $i;${today%,*};${today#*,}"; done >"$fifty/dates"

failures=0
# print FOLDER PRINTER COMMAND: runs COMMAND in FOLDER, NAME being PRINTER, and says where the job's
# PDF is once the printer is idle again
print() {
  local before pdf
  before=$(ls "$printed")
  (cd "$1" && sh -c "${3//NAME/$2}") >/dev/null
  for _ in $(seq 300); do
    pdf=$(comm -13 <(echo "$before") <(ls "$printed") | head -n 1)
    [ -n "$pdf" ] && [ -z "$(lpstat -o "$2")" ] && break
    sleep 0.1
  done
  [ -n "$pdf" ] || { echo "no PDF from: $3" >&2; return 1; }
  echo "$printed/$pdf"
}
# measure PDF PAPER: sheets and the least distance of any word's box from each edge, in points
measure() {
  local sheets
  sheets=$(pdfinfo "$1" | awk '/^Pages:/ {print $2}')
  pdftotext -bbox "$1" - | awk -F'"' -v sheets="$sheets" -v paper="$2" '
    /<page / { width = $2; height = $4 }
    /<word / {
      if (!words || $2 < left) left = $2
      if (!words || $4 < top) top = $4
      if (!words || width - $6 < right) right = width - $6
      if (!words || height - $8 < bottom) bottom = height - $8
      words++
    }
    END { printf "%s %d x %d pt, %d sheet(s), %d words; inside by: left %.1f, top %.1f, right %.1f, bottom %.1f\n",
            paper, width, height, sheets, words, left, top, right, bottom
          least = left; if (top < least) least = top; if (right < least) least = right
          if (bottom < least) least = bottom
          exit !(sheets == 1 && words > 0 && least >= 42.5) }'
}
for paper in A4 Letter; do
  for folder in "$examples" "$fifty"; do
    pdf=$(print "$folder" "paper-$paper" "$print_line")
    measure "$pdf" "$paper, $(basename "$folder"), lp -d:" || failures=$((failures + 1))
  done
  # The printer and its margins made the defaults, as the daily runs' plain `lp -s` needs them.
  sh -c "${defaults_line//NAME/paper-$paper}"
  pdf=$(print "$fifty" "paper-$paper" "ostrevan | lp -s")
  measure "$pdf" "$paper, fifty, after lpoptions:" || failures=$((failures + 1))
done

# The README's printer for cups-pdf, added by its line as written but for sudo, prints the page on
# one sheet, words and all; -m everywhere, which the README says wants an IPP printer, is refused.
pdf_line=$(grep -E '^sudo lpadmin -p PDF -E -v cups-pdf:/ -m ' "$readme")
[ -n "$pdf_line" ] || { echo "the README has no line that adds cups-pdf"; exit 1; }
sh -c "${pdf_line#sudo }" 2>/dev/null
pdf=$(print "$examples" PDF "ostrevan | lp -d NAME")
# Without margins given, the text lies at the edges: only the sheets and the words count here.
{ measure "$pdf" "the README's cups-pdf printer, no margins given:" || true; } | grep -E ', 1 sheet\(s\), [1-9]' ||
  { echo "the README's cups-pdf printer did not print the page on one sheet"; failures=$((failures + 1)); }
if lpadmin -p refused -E -v cups-pdf:/ -m everywhere 2>"$private/refused"; then
  echo "lpadmin took -m everywhere for cups-pdf"; failures=$((failures + 1))
fi
grep -F 'IPP Everywhere driver requires an IPP connection' "$private/refused" ||
  { echo "lpadmin said: $(cat "$private/refused")"; failures=$((failures + 1)); }
[ "$failures" == 0 ] || { echo "$failures printed pages lay outside the margins or on more sheets"; exit 1; }
