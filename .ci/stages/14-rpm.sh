#!/usr/bin/env bash
# the RPM: rpmbuild from the release tarball with Fedora's macros, its tests run, rpmlint, its files, the README's copy line in its examples
# needs: git cmake make g++ libgtest-dev faketime rpm rpmlint elfutils cpio file
source "$(dirname "$0")/../lib.sh"
rpm_packages
grep -E '^100% tests passed|^cli: ' build-rpm/build.log || { echo "the RPM's build ran no tests"; exit 1; }
ls "build-rpm/RPMS/x86_64/ostrevan-debuginfo-$version-1.x86_64.rpm"
rpmlint -c packaging/rpm/rpmlint.toml "$rpm_file" build-rpm/SRPMS/ostrevan-"$version"-1.src.rpm \
  build-rpm/ostrevan.spec
listed=$(rpm -qlp "$rpm_file" | grep -v '^/usr/lib/\.build-id' | tr '\n' ' ')
# The docs under the bare name, as on Fedora and as the README names them.
docs=/usr/share/doc/ostrevan
expected="/usr/bin/ostrevan /usr/bin/ostrevan-ics /usr/bin/ostrevan-import /usr/bin/ostrevan-notify $docs $docs/README.md $docs/changelog \
$docs/examples $docs/examples/crontab $docs/examples/dates $docs/examples/okay $docs/examples/ostrevan.desktop \
$docs/examples/ostrevan.service $docs/examples/ostrevan.timer $docs/examples/profile \
/usr/share/licenses/ostrevan /usr/share/licenses/ostrevan/LICENSE \
/usr/share/man/man1/ostrevan-ics.1.gz /usr/share/man/man1/ostrevan-import.1.gz /usr/share/man/man1/ostrevan-notify.1.gz /usr/share/man/man1/ostrevan.1.gz \
/usr/share/ostrevan \
/usr/share/ostrevan/ostrevan.desktop "
[ "$listed" == "$expected" ] || { echo "the RPM holds: $listed"; exit 1; }
for recommended in cups-client libnotify; do
  rpm -qp --recommends "$rpm_file" | grep -qx "$recommended" || { echo "the RPM does not recommend $recommended"; exit 1; }
done
if rpm -qp --requires "$rpm_file" | grep -q 'libstdc++'; then echo "the RPM requires the C++ runtime"; exit 1; fi
root=$(mktemp -d)
(cd "$root" && rpm2cpio "$OLDPWD/$rpm_file" | cpio -idm --quiet)
file "$root/usr/bin/ostrevan" | grep -q ', stripped' || { echo "the RPM's program is not stripped"; exit 1; }
page=$(cd examples && "$root/usr/bin/ostrevan")
grep -q "^Ostrevan - Ver 1.0$" <<<"$page" || { echo "the RPM's program printed no page"; exit 1; }
check_readme_copy "$root$docs/examples" "$root/usr/bin/ostrevan"
rm -rf "$root"
