#!/usr/bin/env bash
# the Debian package with DEB_BUILD_OPTIONS=nostrip nocheck: no test built or run, the program kept whole, no -dbgsym
# needs: git cmake make g++ dpkg-dev debhelper file
source "$(dirname "$0")/../lib.sh"
release_tarball
unpack_debian build-debian-nostrip
(cd "build-debian-nostrip/ostrevan-$version" &&
  DEB_BUILD_OPTIONS="nostrip nocheck" dpkg-buildpackage -b -us -uc -J"$jobs") \
  >build-debian-nostrip/build.log 2>&1 || { tail -n 60 build-debian-nostrip/build.log; exit 1; }
if grep -E 'Test +#|tests passed|ostrevan_tests' build-debian-nostrip/build.log; then
  echo "nocheck: tests were built or run"; exit 1
fi
[ -z "$(ls build-debian-nostrip/*dbgsym* 2>/dev/null)" ] || { echo "nostrip: a -dbgsym package was made"; exit 1; }
root=$(mktemp -d)
dpkg-deb -x build-debian-nostrip/ostrevan_*_amd64.deb "$root"
described=$(file "$root/usr/bin/ostrevan")
echo "$described"
grep -q 'with debug_info, not stripped' <<<"$described" || { echo "nostrip: the program was stripped"; exit 1; }
rm -rf "$root"
