#!/usr/bin/env bash
# the Debian package's autopkgtest by PACKAGING.md's lines as root runs them, and the Quick start by the README's lines from the release tarball on, each in a bare root made by mmdebstrap
# needs: git cmake make g++ libgtest-dev faketime dpkg-dev debhelper autopkgtest mmdebstrap uidmap
source "$(dirname "$0")/../lib.sh"
debian_package
# PACKAGING.md's lines, as written but for sudo, run in a folder of their own where build-debian
# is this one's: the root made by mmdebstrap, then the autopkgtest with root's subordinate IDs
# given in a mount namespace of its own. The machine's own packages stay as they were.
make_root=$(grep -m 1 -E '^mmdebstrap ' PACKAGING.md)
run_test=$(grep -m 1 -E "^printf 'root:.* autopkgtest " PACKAGING.md)
[ -n "$make_root" ] && [ -n "$run_test" ] || { echo "PACKAGING.md lacks the autopkgtest's lines"; exit 1; }
[[ $run_test == *" $changes "* ]] || { echo "PACKAGING.md's autopkgtest line names another .changes than $changes"; exit 1; }
dpkg-query -W -f '${Package} ${Version}\n' >build-debian/packages-before
rm -rf build-autopkgtest && mkdir build-autopkgtest
ln -s ../build-debian build-autopkgtest/build-debian
echo "$make_root"
echo "$run_test"
(cd build-autopkgtest && bash -euc "$make_root" && bash -euc "${run_test//sudo /}") \
  >build-debian/autopkgtest.log 2>&1 || { tail -n 60 build-debian/autopkgtest.log; exit 1; }
sed -n '/test command1: \[/,/@@@@ summary/p' build-debian/autopkgtest.log
grep -qE '^command1 +PASS' build-debian/autopkgtest.log || { echo "the autopkgtest did not pass"; exit 1; }
dpkg-query -W -f '${Package} ${Version}\n' | cmp - build-debian/packages-before ||
  { echo "the machine's packages changed"; exit 1; }
echo "the machine's packages are as they were"
rm -rf build-autopkgtest
# On a bare root, where cmake comes without its Recommends and apt has no lists of packages yet, as
# in a container's fresh Debian: the Quick start's lines for the release, then its install line,
# then its first command, as written but for sudo, apt-get's -y and the parallel jobs, show the
# example's page.
release=$(grep -m 1 -E '^sha256sum -c SHA256SUMS && tar -xzf ' README.md | sed 's/ *#.*//')
install=$(grep -m 1 -E '^sudo apt-get update && sudo apt-get install cmake ' README.md | sed 's/ *#.*//')
show=$(grep -m 1 -F -e "(cd examples && ../build/ostrevan)" README.md | grep -E '^cmake -S \. -B build && ')
[ -n "$release" ] && [ -n "$install" ] && [ -n "$show" ] ||
  { echo "the README's Quick start lacks its lines for the release, its install line or its first command"; exit 1; }
[[ $release == *" ostrevan-$version.tar.gz "* ]] || { echo "the README's Quick start names another release: $release"; exit 1; }
echo "$release"
echo "$install"
echo "$show"
bare=$PWD/build-bare-root
rm -rf "$bare" && mkdir -p "$bare/src"
cp "$tarball" build-tarball/SHA256SUMS "$bare/src/"
mmdebstrap --quiet --variant=apt --mode=root --customize-hook='mkdir "$1/src"' \
  --customize-hook="sync-in $bare/src /src" \
  --customize-hook="chroot \"\$1\" sh -euc 'rm -rf /var/lib/apt/lists/* && { ${install//sudo /} -y; } >/dev/null && cd /src && $release && ${show// -j / -j $JOBS }' >$bare/page" \
  bookworm /dev/null >"$bare/log" 2>&1 || { tail -n 30 "$bare/log"; exit 1; }
grep -E ' days before ' "$bare/page"
grep -q -- ' days before ' "$bare/page" || { echo "the Quick start on a bare root gave no page"; exit 1; }
echo "the Quick start's lines for the release, its install line and first command gave the page on a bare root"
rm -rf "$bare"
