#!/usr/bin/env bash
# Benchmarks ostrevan against wc -l, cat and true on generated reminder files, in wall time and in
# processor time (user plus system), with the page going into a pipe that is read to its end (as
# when it goes to lp) and to /dev/null; ostrevan-ics against cat of its own calendar; then their
# peak memory against cat's, and ostrevan's on hostile files.
# Prints a table of medians of paired runs, as ratios on the same file.
# Needs cmake, a C++ compiler, hyperfine and GNU time (apt-get install hyperfine time).
# Usage: bench/run.sh [ROUNDS]   (each round: hyperfine's runs of both commands, back to back)
set -euo pipefail
rounds=${1:-7}
repo=$(cd "$(dirname "$0")/.." && pwd)
for tool in hyperfine /usr/bin/time cmake; do
  command -v "$tool" >/dev/null || { echo "bench: needs $tool (apt-get install hyperfine time cmake)"; exit 2; }
done

build="$repo/build-bench"
# The program as the release preset builds it, link-time optimisation included.
(cd "$repo" && cmake --preset release -B "$build" -DOSTREVAN_BUILD_BENCH=ON -DBUILD_TESTING=OFF >/dev/null)
cmake --build "$build" -j >/dev/null
ostrevan="$build/ostrevan"
generate="$build/bench/generate_dates"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seed=20261222
read -r month day <<<"$(date +'%-m %-d')"
make_case() {  # make_case NAME ENTRIES [in-window]
  mkdir "$work/$1"
  touch "$work/$1/okay"
  if [ "${3:-}" == in-window ]; then
    "$generate" "$2" "$seed" "$month" "$day" >"$work/$1/dates"
  else
    "$generate" "$2" "$seed" >"$work/$1/dates"
  fi
}
make_case e50 50
make_case e1m 1000000
make_case e1m_window 1000000 in-window
make_case e4m 4000000

# median VALUES...: the median of the numbers given
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# ratio CASE OUTPUT COMMAND OTHER_COMMAND: rounds of hyperfine on COMMAND and OTHER in CASE's folder,
# their output going to OUTPUT (pipe or null). Prints the medians over rounds of the wall-time ratio
# and of the processor-time ratio, then COMMAND's and OTHER's wall and processor times in ms.
ratio() {
  local walls=() cpus=() our_wall=() our_cpu=() other_wall=() other_cpu=()
  for ((round = 0; round < rounds; round++)); do
    (cd "$work/$1" && hyperfine -N --style none --output="$2" --warmup 3 --min-runs 20 \
      --export-csv "$work/round.csv" "$3" "$4" >/dev/null 2>&1)
    # Columns: command, mean, stddev, median, user, system, min, max; user and system are means.
    read -r a ac b bc <<<"$(awk -F, 'NR == 2 {a = $4; ac = $5 + $6} NR == 3 {b = $4; bc = $5 + $6}
      END {print a, ac, b, bc}' "$work/round.csv")"
    walls+=("$(awk -v a="$a" -v b="$b" 'BEGIN {print a / b}')")
    cpus+=("$(awk -v a="$ac" -v b="$bc" 'BEGIN {print (b > 0) ? a / b : 0}')")
    our_wall+=("$a") our_cpu+=("$ac") other_wall+=("$b") other_cpu+=("$bc")
  done
  printf '%.2f %.2f' "$(median "${walls[@]}")" "$(median "${cpus[@]}")"
  for values in our_wall our_cpu other_wall other_cpu; do
    local -n list=$values
    printf ' %.1f' "$(awk -v s="$(median "${list[@]}")" 'BEGIN {print s * 1000}')"
  done
}

# verdict RATIO TARGET: whether the ratio meets the target, if there is one
verdict() {
  [ -n "$2" ] || { echo "-"; return; }
  awk -v r="$1" -v t="$2" 'BEGIN {print (r <= t) ? "<= " t " met" : "<= " t " NOT met"}'
}

peak_kib() { (cd "$work/$1" && /usr/bin/time -f %M "${@:2}" 2>&1 >/dev/null | tail -n 1); }

echo "ostrevan benchmark, $(date -u +%Y-%m-%d), $(nproc) cores, $(uname -m); $rounds rounds;" \
  "load $(cut -d ' ' -f 1-3 /proc/loadavg 2>/dev/null)"
echo "file sizes in bytes: $(for c in e50 e1m e1m_window e4m; do printf '%s=%s ' "$c" "$(wc -c <"$work/$c/dates")"; done)"
echo "(listed: $(cd "$work/e1m" && "$ostrevan" | grep -c ' days before ') entries of e1m," \
  "$(cd "$work/e1m_window" && "$ostrevan" | grep -c ' days before ') of e1m_window)"
echo
printf '%-12s %-6s %-8s %6s %6s %10s %10s %10s %10s  %-13s %s\n' case output against wall cpu \
  "ours ms" "ours cpu" "other ms" "other cpu" "wall target" "cpu target"
row() {  # row CASE OUTPUT OTHER_LABEL OTHER_COMMAND WALL_TARGET CPU_TARGET [COMMAND LABEL]
  read -r wall cpu a ac b bc <<<"$(ratio "$1" "$2" "${7:-$ostrevan}" "$4")"
  printf '%-12s %-6s %-8s %6s %6s %10s %10s %10s %10s  %-13s %s\n' "${8:-$1}" "$2" "$3" "$wall" "$cpu" \
    "$a" "$ac" "$b" "$bc" "$(verdict "$wall" "$5")" "$(verdict "$cpu" "$6")"
}
row e50 pipe true true 1.2 ""
row e1m pipe "wc -l" "wc -l dates" 3 3
row e1m null "wc -l" "wc -l dates" "" ""
row e1m_window pipe cat "cat dates" 2 2.5
row e1m_window null cat "cat dates" "" ""
# What the all-listed page costs before any reading or formatting: the page itself, made once,
# copied into the pipe by cat. The page is 1.6 times the file, so this alone takes much of the
# ratio that ostrevan has.
(cd "$work/e1m_window" && "$ostrevan" >page)
row e1m_window pipe cat "cat dates" "" "" "cat page" "page by cat"
# The calendar export against cat of the calendar it wrote, both into a pipe that cat reads to its
# end, as when it goes to a file through a pipe; one shell each.
ics="$build/ostrevan-ics"
row e50 pipe true true "" "" "$ics" "ics e50"
(cd "$work/e1m" && "$ics" >calendar.ics)
row e1m null "cat ics" "sh -c 'cat calendar.ics | cat >/dev/null'" 2 2 \
  "sh -c '$ics | cat >/dev/null'" "ics e1m"
echo

printf '%-34s %14s %14s %14s %s\n' "peak memory" "ostrevan KiB" "cat KiB" "difference" target
for c in e1m e4m; do
  ours=$(peak_kib "$c" "$ostrevan")
  theirs=$(peak_kib "$c" cat dates)
  verdict="<= +256 met"
  [ $((ours - theirs)) -le 256 ] || verdict="<= +256 NOT met"
  printf '%-34s %14s %14s %14s %s\n' "$c" "$ours" "$theirs" "$((ours - theirs))" "$verdict"
done
# The export's memory is flat: past 50 records, no more than its tables of names and dates.
ics_e50=$(peak_kib e50 "$ics")
printf '%-34s %14s %14s %14s %s\n' "ics e50" "$ics_e50" "$(peak_kib e50 cat dates)" "" ""
for c in e1m e4m; do
  ours=$(peak_kib "$c" "$ics")
  verdict="<= +512 over ics e50 met"
  [ $((ours - ics_e50)) -le 512 ] || verdict="<= +512 over ics e50 NOT met"
  printf '%-34s %14s %14s %14s %s\n' "ics $c" "$ours" "$(peak_kib "$c" cat dates)" \
    "$((ours - ics_e50))" "$verdict"
done
echo

# Hostile files: peak memory stays within 32 MiB, whatever the file holds or however large it is.
mkdir "$work/hostile"
touch "$work/hostile/okay"
record=$(printf 'Listed;%d;%d' "$month" "$day")
hostile() {  # hostile LABEL: the dates file or FIFO is in place
  local kib
  kib=$(peak_kib hostile "$ostrevan")
  wait
  printf '%-34s %14s %s\n' "$1" "$kib" "$([ "$kib" -le 32768 ] && echo "<= 32768 met" || echo "<= 32768 NOT met")"
  rm -f "$work/hostile/dates"
}
printf '%-34s %14s %s\n' "peak memory, hostile files" "ostrevan KiB" target
ln -s /dev/zero "$work/hostile/dates"
hostile "dates -> /dev/zero"
mkfifo "$work/hostile/dates"
{ printf '%s\n' "$record"; head -c 400M /dev/zero; } >"$work/hostile/dates" 2>/dev/null &
hostile "FIFO: a record, 400 MB of NULs"
printf '%s\n' "$record" >"$work/hostile/dates"
truncate -s 3G "$work/hostile/dates"
hostile "3 GB sparse file"
mkfifo "$work/hostile/dates"
{ printf '%s\nMonth;' "$record"; head -c 400M /dev/zero | tr '\0' 9; } >"$work/hostile/dates" 2>/dev/null &
hostile "a month of 400 MB of digits"
{ head -c 10485760 /dev/zero | tr '\0' 'o'; printf ';%d;%d\n' "$month" "$day"; } >"$work/hostile/dates"
printed=$(cd "$work/hostile" && "$ostrevan" | grep -a ' days before ' | wc -c)
hostile "10 MB occasion (line of $printed B)"
