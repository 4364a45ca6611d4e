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
readme_line() {  # readme_line README REGEX WHAT: README's first line that matches the extended
  # REGEX, without its comment and a sudo before it (run as root here); where there is none, says
  # that the README has no line that WHAT
  local line
  line=$(grep -m 1 -E "$2" "$1") || { echo "the README has no line that $3" >&2; return 1; }
  line=${line%%#*}
  echo "${line#sudo }"
}
readme_prefix_line() {  # readme_prefix_line README install|uninstall PREFIX: the README's line
  # for it, PREFIX /usr/local or ~/.local, as readme_line gives it
  local regex
  case "$2 $3" in
    "install /usr/local") regex='^sudo cmake --install build --strip( |$)' ;;
    "install ~/.local") regex='^cmake --install build --strip --prefix ~/\.local( |$)' ;;
    "uninstall /usr/local") regex='^sudo cmake -P /usr/local/share/ostrevan/uninstall\.cmake( |$)' ;;
    "uninstall ~/.local") regex='^cmake -P ~/\.local/share/ostrevan/uninstall\.cmake( |$)' ;;
  esac
  readme_line "$1" "$regex" "${2}s $3"
}
readme_install() {  # readme_install README BUILD PREFIX [AS...]: BUILD installed into PREFIX,
  # /usr/local or ~/.local, by the README's line for it, as written but for sudo and the build
  # folder's name, run by bash through AS (setpriv ... env HOME=...), if given
  local line
  line=$(readme_prefix_line "$1" install "$3") || return 1
  (cd "$(dirname "$2")" && "${@:4}" bash -euc "${line/ build / $(basename "$2") }") >/dev/null
}
readme_uninstall() {  # readme_uninstall README PREFIX [AS...]: the README's line that removes the
  # install into PREFIX, /usr/local or ~/.local, as written but for sudo, run by bash through AS
  local line
  line=$(readme_prefix_line "$1" uninstall "$2") || return 1
  "${@:3}" bash -euc "$line" >/dev/null
}
readme_copy() {  # readme_copy README EXAMPLES: the README's line that makes ~/reminders, run in EXAMPLES
  # (self-contained, as systemd.sh hands it to the account's own shell)
  local line
  line=$(grep -m 1 -E '^mkdir -p ~/reminders && cp ' "$1")
  [ -n "$line" ] || { echo "the README has no line that makes ~/reminders"; return 1; }
  (cd "$2" && bash -euc "$line")
}
