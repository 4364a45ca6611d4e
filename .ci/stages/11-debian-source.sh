#!/usr/bin/env bash
# the Debian source package: dpkg-buildpackage from the release tarball, source and binary, its tests run, the README's copy line in its examples, lintian, the watch file
# needs: git cmake make g++ libgtest-dev faketime dpkg-dev debhelper devscripts lintian file
source "$(dirname "$0")/../lib.sh"
debian_package
grep -E '^100% tests passed|^cli: ' build-debian/build.log || { echo "the package's build ran no tests"; exit 1; }
grep -E '^ [0-9a-f]{64} ' "$changes"
dbgsym=$(ls build-debian/ostrevan-dbgsym_*_amd64.deb)
dpkg-deb -c "$dbgsym" | grep -E '/usr/lib/debug/\.build-id/.*\.debug$' || { echo "no debug information"; exit 1; }
dpkg-deb -c "$deb" | awk '{print $6}' | tee build-debian/contents
for file in ./usr/bin/ostrevan ./usr/share/man/man1/ostrevan.1.gz ./usr/share/doc/ostrevan/copyright \
  ./usr/share/doc/ostrevan/changelog.gz ./usr/share/doc/ostrevan/changelog.Debian.gz \
  ./usr/share/doc/ostrevan/examples/dates ./usr/share/doc/ostrevan/examples/okay \
  ./usr/share/doc/ostrevan/examples/crontab \
  ./usr/share/doc/ostrevan/examples/ostrevan.service ./usr/share/doc/ostrevan/examples/ostrevan.timer \
  ./usr/share/doc/ostrevan/examples/profile ./usr/share/doc/ostrevan/examples/ostrevan.desktop \
  ./usr/bin/ostrevan-notify ./usr/share/man/man1/ostrevan-notify.1.gz ./usr/share/ostrevan/ostrevan.desktop \
  ./usr/bin/ostrevan-ics ./usr/share/man/man1/ostrevan-ics.1.gz; do
  grep -qx "$file" build-debian/contents || { echo "the package lacks $file"; exit 1; }
done
# dh_compress compresses a README of more than 4 KiB.
grep -qxE '\./usr/share/doc/ostrevan/README\.md(\.gz)?' build-debian/contents || { echo "the package lacks the README"; exit 1; }
dpkg-deb -f "$deb" Depends Recommends Suggests
[ "$(dpkg-deb -f "$deb" Recommends)" == libnotify-bin ] || { echo "the package does not recommend libnotify-bin"; exit 1; }
if dpkg-deb -f "$deb" Depends | grep -q 'libstdc++6'; then echo "the package depends on the C++ runtime"; exit 1; fi
root=$(mktemp -d)
dpkg-deb -x "$deb" "$root"
file "$root/usr/bin/ostrevan" | grep -q ', stripped' || { echo "dh_strip left the program unstripped"; exit 1; }
check_hardening "$root/usr/bin/ostrevan"
check_readme_copy "$root/usr/share/doc/ostrevan/examples" "$root/usr/bin/ostrevan"
rm -rf "$root"
lintian --fail-on error,warning --display-info "$changes"
# The watch file, pointed at a clone of this commit tagged as its release, finds the release.
tagged=$(mktemp -d)
git clone -q --bare . "$tagged/ostrevan.git" && git -C "$tagged/ostrevan.git" tag "v$version" HEAD
sed "s|https://ostrevan.example/ostrevan.git|file://$tagged/ostrevan.git|" packaging/debian/watch >"$tagged/watch"
(cd "$tagged" && uscan --report --watchfile watch --package ostrevan --upstream-version 1.0.0) |
  tee build-debian/uscan.log
grep -q "^Newest version of ostrevan on remote site is $version," build-debian/uscan.log ||
  { echo "the watch file did not find the tag v$version"; exit 1; }
rm -rf "$tagged"
