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
expected="/usr/bin/ostrevan /usr/bin/ostrevan-ics /usr/bin/ostrevan-notify $docs $docs/README.md $docs/changelog \
$docs/examples $docs/examples/crontab $docs/examples/dates $docs/examples/okay $docs/examples/ostrevan.desktop \
$docs/examples/ostrevan.service $docs/examples/ostrevan.timer $docs/examples/profile \
/usr/share/licenses/ostrevan /usr/share/licenses/ostrevan/LICENSE \
/usr/share/man/man1/ostrevan-ics.1.gz /usr/share/man/man1/ostrevan-notify.1.gz /usr/share/man/man1/ostrevan.1.gz \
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
# PACKAGING.md's lines for the RPM, as written but for -bs: the source RPM, whose digest each RPM
# carries, is what the modes change. In a clone made under umask 022 and in one under 002, each
# with its tarball made by PACKAGING.md's first line, the same home: the same source RPM.
release_line=$(grep -m 1 -E '^packaging/release\.sh ' PACKAGING.md | sed 's/ *#.*//')
put_in_place=$(sed -n '/^mkdir -p ~\/rpmbuild\/SOURCES ~\/rpmbuild\/SPECS$/,/^install -m 644 .*SPECS\/$/p' PACKAGING.md)
build_line=$(grep -m 1 -E '^rpmbuild -ba --nodeps --load packaging/rpm/fedora\.macros ~/rpmbuild/SPECS/ostrevan\.spec$' PACKAGING.md)
[ -n "$release_line" ] && [ "$(wc -l <<<"$put_in_place")" == 2 ] && [ -n "$build_line" ] ||
  { echo "PACKAGING.md lacks the lines of the RPM"; exit 1; }
umasked=$(mktemp -d)
for mask in 022 002; do
  rm -rf "$umasked/tree" "$umasked/home" && mkdir "$umasked/home"
  (umask "$mask" && git clone -q . "$umasked/tree" && cd "$umasked/tree" && bash -euc "$release_line" >/dev/null &&
    HOME=$umasked/home bash -euc "$put_in_place"$'\n'"${build_line/ -ba / -bs }" >/dev/null)
  mv "$umasked/home/rpmbuild/SRPMS/ostrevan-$version-1.src.rpm" "$umasked/$mask.src.rpm"
done
cmp "$umasked/022.src.rpm" "$umasked/002.src.rpm" || { echo "PACKAGING.md's lines gave another source RPM under umask 002"; exit 1; }
echo "PACKAGING.md's lines gave the same source RPM under umask 022 and 002"
rm -rf "$umasked"
