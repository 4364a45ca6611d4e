#!/usr/bin/env bash
# the Debian package's autopkgtest, in a throwaway root made by mmdebstrap, by PACKAGING.md's lines as root runs them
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
dpkg-query -W -f '${Package} ${Version}\n' | cmp - build-debian/packages-before &&
  echo "the machine's packages are as they were"
rm -rf build-autopkgtest
