# Sourced by the daily-run tests: reruns the test in private mount, network and process
# namespaces, where the folders a real runner writes to are scratch ones, so that the machine is
# left as it was. When the test ends, its namespace and every process in it end too.
if [ "$$" != 1 ]; then
  exec unshare --mount --net --pid --fork --mount-proc --propagation private bash "$0" "$@"
fi
set -euo pipefail
private=$(mktemp -d)
mount -t tmpfs private "$private"
ip link set lo up

hide() {  # hide DIR...: each DIR becomes an empty scratch folder of the same owner and mode
  local dir
  for dir; do
    mkdir -p "$private/hidden$dir"
    chmod --reference="$dir" "$private/hidden$dir"
    chown --reference="$dir" "$private/hidden$dir"
    mount --bind "$private/hidden$dir" "$dir"
  done
}
copy_over() {  # copy_over DIR...: each DIR becomes a scratch copy of itself
  local dir
  for dir; do
    mkdir -p "$private/copied$dir"
    cp -a "$dir/." "$private/copied$dir"
    mount --bind "$private/copied$dir" "$dir"
  done
}
stand_in() {  # stand_in PROGRAM SCRIPT: PROGRAM, an installed file, runs SCRIPT instead
  mkdir -p "$private/stand-ins"
  local file
  file="$private/stand-ins/$(basename "$1")"
  printf '%s\n' "#!/bin/sh" "$2" >"$file"
  chmod 755 "$file"
  mount --bind "$file" "$1"
}
# /run holds the sockets and process files of the daemons the tests start.
mount -t tmpfs run /run
