#!/usr/bin/env bash
# the CPack .deb of the hardened release: its tests, contents, the README's copy line in its examples, hardening, lintian, and the same bytes from a second build without tests
# needs: cmake make g++ libgtest-dev faketime dpkg-dev file devscripts lintian
source "$(dirname "$0")/../lib.sh"
cmake --preset release-hardened >/dev/null
cmake --build --preset release-hardened -j "$jobs" >/dev/null
ctest --preset release-hardened -j "$jobs" >build-release-hardened/ctest.log ||
  { cat build-release-hardened/ctest.log; exit 1; }
tail -n 3 build-release-hardened/ctest.log
ctest_lines_fit build-release-hardened/ctest.log
(cd build-release-hardened && cpack -G DEB)
deb=$(ls build-release-hardened/ostrevan_*.deb)
dpkg-deb -c "$deb"
root=$(mktemp -d)
dpkg-deb -x "$deb" "$root"
for file in usr/bin/ostrevan usr/share/man/man1/ostrevan.1.gz usr/bin/ostrevan-notify \
  usr/share/man/man1/ostrevan-notify.1.gz usr/share/ostrevan/ostrevan.desktop usr/bin/ostrevan-ics \
  usr/share/man/man1/ostrevan-ics.1.gz usr/bin/ostrevan-import usr/share/man/man1/ostrevan-import.1.gz; do
  [ -s "$root/$file" ] || { echo "the package lacks /$file"; exit 1; }
done
gzip -dc "$root/usr/share/man/man1/ostrevan.1.gz" | cmp - ostrevan.1
grep -qx 'Exec=/usr/bin/ostrevan-notify' "$root/usr/share/ostrevan/ostrevan.desktop" ||
  { echo "the package's autostart entry does not name /usr/bin/ostrevan-notify"; exit 1; }
[ "$(dpkg-deb -f "$deb" Recommends)" == libnotify-bin ] || { echo "the package does not recommend libnotify-bin"; exit 1; }
page=$(cd examples && "$root/usr/bin/ostrevan")
grep -q "^Ostrevan - Ver 1.0$" <<<"$page" || { echo "the packaged program printed no page"; exit 1; }
for example in dates crontab ostrevan.desktop ostrevan.service ostrevan.timer profile; do
  [ -s "$root/usr/share/doc/ostrevan/examples/$example" ] || { echo "the package lacks the example $example"; exit 1; }
done
check_readme_copy "$root/usr/share/doc/ostrevan/examples" "$root/usr/bin/ostrevan"
check_hardening "$root/usr/bin/ostrevan"
rm -rf "$root"
lintian --fail-on error,warning "$deb"
rm -rf build-release-hardened-again
cmake --preset release-hardened -B build-release-hardened-again -DBUILD_TESTING=OFF >/dev/null
cmake --build build-release-hardened-again -j "$jobs" >/dev/null
(cd build-release-hardened-again && cpack -G DEB >/dev/null)
cmp "$deb" build-release-hardened-again/"$(basename "$deb")" && echo "a second build gave the same package"
