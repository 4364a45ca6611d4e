# Sourced by the benchmark scripts: the tools they need, the program built as the release preset
# builds it, and the median of their rounds.
set -euo pipefail
for tool in hyperfine /usr/bin/time cmake; do
  command -v "$tool" >/dev/null || { echo "bench: needs $tool (apt-get install hyperfine time cmake)"; exit 2; }
done
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

build_release() {  # the programs and the generators, link-time optimisation included, in $build
  build="$repo/build-bench"
  (cd "$repo" && cmake --preset release -B "$build" -DOSTREVAN_BUILD_BENCH=ON -DBUILD_TESTING=OFF >/dev/null)
  cmake --build "$build" -j >/dev/null
}

# median VALUES...: the median of the numbers given
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# paired_ratio FOLDER OUTPUT PREPARE COMMAND OTHER WARMUP RUNS: $rounds rounds of hyperfine on
# COMMAND and OTHER in FOLDER, their output going to OUTPUT (pipe or null), PREPARE (where not
# empty) run before each run. Prints the medians over rounds of the wall-time ratio and of the
# processor-time ratio, then COMMAND's and OTHER's wall and processor times in ms.
paired_ratio() {
  local walls=() cpus=() our_wall=() our_cpu=() other_wall=() other_cpu=() csv
  csv=$(mktemp)
  for ((round = 0; round < rounds; round++)); do
    (cd "$1" && hyperfine -N --style none --output="$2" ${3:+--prepare "$3"} --warmup "$6" \
      --min-runs "$7" --export-csv "$csv" "$4" "$5" >/dev/null 2>&1)
    # Columns: command, mean, stddev, median, user, system, min, max; user and system are means.
    read -r a ac b bc <<<"$(awk -F, 'NR == 2 {a = $4; ac = $5 + $6} NR == 3 {b = $4; bc = $5 + $6}
      END {print a, ac, b, bc}' "$csv")"
    walls+=("$(awk -v a="$a" -v b="$b" 'BEGIN {print a / b}')")
    cpus+=("$(awk -v a="$ac" -v b="$bc" 'BEGIN {print (b > 0) ? a / b : 0}')")
    our_wall+=("$a") our_cpu+=("$ac") other_wall+=("$b") other_cpu+=("$bc")
  done
  rm -f "$csv"
  printf '%.3f %.3f' "$(median "${walls[@]}")" "$(median "${cpus[@]}")"
  for values in our_wall our_cpu other_wall other_cpu; do
    local -n list=$values
    printf ' %.1f' "$(awk -v s="$(median "${list[@]}")" 'BEGIN {print s * 1000}')"
  done
}
