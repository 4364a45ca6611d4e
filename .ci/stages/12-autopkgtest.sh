#!/usr/bin/env bash
# the Debian package's autopkgtest, in a throwaway root made by mmdebstrap, under unshare
# needs: git cmake make g++ libgtest-dev faketime dpkg-dev debhelper autopkgtest mmdebstrap uidmap
source "$(dirname "$0")/../lib.sh"
debian_package
# Root's subordinate IDs, which the unshare runner maps, are given in a mount namespace of this
# stage alone, and the machine's own packages stay as they were.
dpkg-query -W -f '${Package} ${Version}\n' >build-debian/packages-before
printf 'root:100000:65536\n' >build-debian/subids
unshare --mount --propagation private bash -c '
  set -e
  mount --bind build-debian/subids /etc/subuid
  mount --bind build-debian/subids /etc/subgid
  mmdebstrap --quiet --variant=apt --skip=cleanup/apt/lists bookworm build-debian/bookworm.tar
  autopkgtest --no-built-binaries "$1" -- unshare --tarball build-debian/bookworm.tar' - "$changes" \
  >build-debian/autopkgtest.log 2>&1 || { tail -n 60 build-debian/autopkgtest.log; exit 1; }
sed -n '/test command1: \[/,/@@@@ summary/p' build-debian/autopkgtest.log
grep -qE '^command1 +PASS' build-debian/autopkgtest.log || { echo "the autopkgtest did not pass"; exit 1; }
dpkg-query -W -f '${Package} ${Version}\n' | cmp - build-debian/packages-before &&
  echo "the machine's packages are as they were"
rm build-debian/bookworm.tar
