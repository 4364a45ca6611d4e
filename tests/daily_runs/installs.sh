#!/usr/bin/env bash
# Installs the program by the README's lines, as root into /usr/local and as a fresh account into
# ~/.local, from the account's own build, in private namespaces over a throwaway /usr, /etc and
# /home: each install works after the other, in either order, and again over itself; each
# uninstall line removes its own prefix's install and no other, and every folder that install
# made, keeping a folder that holds something else; and after the first install into ~/.local,
# the program and its manual are found in a new login, and until then by the README's line.
# Usage: installs.sh BUILD_DIR README   (as root)
source "$(dirname "$0")/lib.sh"
daily_run_arguments "$@"
source "$here/private_root.sh"
throwaway /usr /etc /home "$build"
hide /root
useradd --create-home --shell /bin/bash alice
home=/home/alice
alice=(setpriv --reuid=alice --regid=alice --init-groups env -i HOME="$home" USER=alice LOGNAME=alice
  PATH=/usr/local/bin:/usr/bin:/bin)
# The build is the account's, as the README's build line makes it, with nothing an install wrote.
rm -f "$build/install_manifest.txt" "$build/autostart/ostrevan.desktop"
chown alice: "$build"
[ ! -d "$build/autostart" ] || chown alice: "$build/autostart"

# Every path under the prefixes' roots, with its owner and mode.
tree() { find /usr/local "$home" -printf '%p %u %m\n' | LC_ALL=C sort; }
installed() {  # installed PREFIX: the files of PREFIX that name ostrevan, one line
  find "$1" -path '*ostrevan*' -type f -printf '%P ' | tr ' ' '\n' | LC_ALL=C sort | tr '\n' ' '
}
expected="bin/ostrevan bin/ostrevan-ics bin/ostrevan-notify share/man/man1/ostrevan-ics.1 \
share/man/man1/ostrevan-notify.1 share/man/man1/ostrevan.1 share/ostrevan/ostrevan.desktop \
share/ostrevan/uninstall.cmake "
install_into() {  # install_into PREFIX: the README's install line for PREFIX, by whom it names
  case $1 in
    /usr/local) readme_install "$readme" "$build" /usr/local ;;
    "~/.local") readme_install "$readme" "$build" "~/.local" "${alice[@]}" ;;
  esac || fail "the README's install into $1 failed, after: ${done_steps[*]}"
  done_steps+=("install $1")
}
uninstall() {  # uninstall PREFIX: the README's uninstall line for PREFIX, by whom it names
  case $1 in
    /usr/local) readme_uninstall "$readme" /usr/local ;;
    "~/.local") readme_uninstall "$readme" "~/.local" "${alice[@]}" ;;
  esac || fail "the README's uninstall of $1 failed, after: ${done_steps[*]}"
  done_steps+=("uninstall $1")
}
folder_of() { [ "$1" == /usr/local ] && echo /usr/local || echo "$home/.local"; }
holds() {  # holds PREFIX yes|no: whether PREFIX holds the whole install, or nothing of it
  local want=$expected
  [ "$2" == yes ] || want=""
  [ "$(installed "$(folder_of "$1")" 2>/dev/null)" == "$want" ] ||
    fail "after ${done_steps[*]}: $1 holds $(installed "$(folder_of "$1")" 2>/dev/null)"
}

before=$(tree)
# first|second: installed in that order, each install then done again, then uninstalled the other
# way round: each uninstall leaves the other prefix's install whole.
for order in "/usr/local|~/.local" "~/.local|/usr/local"; do
  first=${order%|*} second=${order#*|}
  done_steps=()
  install_into "$first"
  install_into "$second"
  install_into "$first"
  holds "$first" yes
  holds "$second" yes
  uninstall "$first"
  holds "$first" no
  holds "$second" yes
  uninstall "$second"
  holds "$second" no
  [ "$(tree)" == "$before" ] || fail "after ${done_steps[*]}, these differ: $(diff <(echo "$before") <(tree) || true)"
  [ "$failures" == 0 ] && echo "installs: ${done_steps[*]}: each prefix as before"
done

# A ~/.local/bin of the account's own keeps what else is in it, and so the folder itself.
done_steps=("~/.local/bin of the account's")
"${alice[@]}" mkdir -p "$home/.local/bin"
"${alice[@]}" touch "$home/.local/bin/their-own"
kept=$(tree)
install_into "~/.local"
uninstall "~/.local"
[ "$(tree)" == "$kept" ] || fail "after ${done_steps[*]}, these differ: $(diff <(echo "$kept") <(tree) || true)"
rm -r "$home/.local"

# The first install into ~/.local, from a login that began without ~/.local/bin: a new login finds
# the program and its manual; the login it was installed from, only with the README's line.
path_line=$(readme_line "$readme" '^export PATH="\$HOME/\.local/bin:\$PATH"' "puts ~/.local/bin on the PATH")
install=$(readme_prefix_line "$readme" install "~/.local")
found='command -v ostrevan; man -w ostrevan 2>/dev/null || echo "no manual"'
shown=$(cd "$(dirname "$build")" && su - alice -c "cd '$(dirname "$build")' &&
  ${install/ build / $(basename "$build") } >/dev/null && { $found; } && $path_line && { $found; }")
[ "$shown" == "no manual
$home/.local/bin/ostrevan
$home/.local/share/man/man1/ostrevan.1" ] || fail "the install from a login, then the README's line, found: $shown"
shown=$(su - alice -c "$found")
[ "$shown" == "$home/.local/bin/ostrevan
$home/.local/share/man/man1/ostrevan.1" ] || fail "the next login found: $shown"
[ "$failures" == 0 ] && echo "installs: ~/.local/bin of the account's kept; ostrevan and its manual found in the next login, and by the README's line until then"
[ "$failures" == 0 ]
