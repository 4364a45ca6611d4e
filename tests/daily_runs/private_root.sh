# Sourced by the daily-run tests: reruns the test in private mount, network and process
# namespaces, where the folders a real runner writes to are scratch ones, so that the machine is
# left as it was; scratch files are in $private. When the test ends, its namespace and every process in it end too.
# A test may ask for more namespaces, in the array private_namespaces.
if [ "$$" != 1 ]; then
  exec unshare --mount --net --pid --fork --mount-proc --propagation private \
    "${private_namespaces[@]}" bash "$0" "$@"
fi
set -euo pipefail
# /run holds the sockets and process files of the daemons the tests start, and the scratch files;
# mounted without the mount table, whose lock would otherwise be made in the machine's own /run.
mount --no-mtab -t tmpfs run /run
private=/run/private
mkdir "$private"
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
throwaway() {  # throwaway DIR...: each DIR stays as it is but takes writes that vanish afterwards
  local dir
  for dir; do
    mkdir -p "$private/upper$dir" "$private/work$dir"
    mount -t overlay overlay -o "lowerdir=$dir,upperdir=$private/upper$dir,workdir=$private/work$dir" "$dir"
  done
}
stand_in() {  # stand_in FILE LINE: FILE, on a throwaway folder, becomes a script that runs LINE
  printf '%s\n' '#!/bin/sh' "$2" >"$1"
  chmod 755 "$1"
}
readme_install() {  # readme_install README BUILD PREFIX [AS...]: BUILD installed into PREFIX,
  # /usr/local or ~/.local, by the README's line for it, as written but for sudo (run as root
  # here) and the build folder's name, run by bash through AS (setpriv ... env HOME=...), if given.
  local line
  case $3 in
    /usr/local) line=$(grep -m 1 -E '^sudo cmake --install build --strip( |$)' "$1") ;;
    "~/.local") line=$(grep -m 1 -E '^cmake --install build --strip --prefix ~/\.local$' "$1") ;;
  esac
  [ -n "$line" ] || { echo "the README has no line that installs into $3"; return 1; }
  line=${line%%#*}
  line=${line#sudo }
  (cd "$(dirname "$2")" && "${@:4}" bash -euc "${line/ build / $(basename "$2") }") >/dev/null
}
readme_copy() {  # readme_copy README EXAMPLES: the README's line that makes ~/reminders, run in EXAMPLES
  local line
  line=$(grep -m 1 -E '^mkdir -p ~/reminders && cp ' "$1")
  [ -n "$line" ] || { echo "the README has no line that makes ~/reminders"; return 1; }
  (cd "$2" && bash -euc "$line")
}
