#!/usr/bin/env bash
# the same bytes: every package built again at once in another folder (the RPMs at another _topdir, the tree's own packages from a commit re-authored a day earlier), under umask 002, TZ=Pacific/Kiritimati, fr_FR.UTF-8, one job and a clock ahead; reprotest on the Debian source package
# needs: git cmake make g++ libgtest-dev faketime dpkg-dev debhelper file rpm elfutils cpio debugedit g++-mingw-w64-x86-64-posix wine64 googletest wixl msitools python3 python3-gi gir1.2-libmsi-1.0 locales util-linux reprotest diffoscope-minimal disorderfs fuse3
source "$(dirname "$0")/../lib.sh"
# The packages as the earlier stages made them, or as they make them where they are missing.
release_tarball
debian_package
rpm_packages
preset release-hardened
(cd build-release-hardened && cpack -G DEB >/dev/null)
windows_build
(cd build-windows && cpack -G ZIP >/dev/null)
cmake --build build-windows --target msi >/dev/null
rm -rf build-reproducible && mkdir -p build-reproducible/first
cp build-tarball/SHA256SUMS "$tarball" build-release-hardened/ostrevan_"$version"_amd64.deb \
  build-rpm/RPMS/x86_64/*.rpm build-rpm/SRPMS/*.rpm build-windows/ostrevan-"$version"-windows-x86_64.zip \
  build-windows/ostrevan-"$version"-windows-x86_64.msi build-reproducible/first/

# Again, from a clone of the commit, with every variation at once. The packages made from the
# commit's tree alone (the CPack .deb and the Windows ones) are made from a commit whose author time
# is a day before its commit time, as an amend or a cherry-pick leaves it, with the same tree and
# commit time: SOURCE_DATE_EPOCH is the commit time, theirs as HEAD's. The tarball names its commit,
# and the RPMs are made from it. The Debian package's second build is reprotest's, below.
PACKAGES="tarball rpm" bash packaging/rebuild.sh build-reproducible/again all >/dev/null
reauthored=$PWD/build-reproducible/reauthored
git clone -q --no-hardlinks . "$reauthored"
(cd "$reauthored" && GIT_COMMITTER_DATE="@$(git log -1 --format=%ct)" git -c user.name=CI \
  -c user.email=ci@ostrevan.example commit -q --amend --no-edit --date="@$(($(git log -1 --format=%at) - 86400))")
PACKAGES="cpack-deb windows" bash "$reauthored/packaging/rebuild.sh" build-reproducible/again-reauthored all >/dev/null
# The RPMs are built at another _topdir, the clone's: the source RPM keeps its spec file with the
# folders of the build, and each RPM the source RPM's digest (Sourcepkgid), which the signature's
# digests then cover. Every other tag is compared, the files' digests and the payload's among them,
# with a word in place of either _topdir.
rpm_tags() {  # rpm_tags RPM TOPDIR: the tags of RPM's header, as rpm -qp --xml writes them
  rpm -qp --xml "$1" | sed "s|$2|TOPDIR|g" | awk 'match($0, /<rpmTag name="[^"]*">/) {
      name = substr($0, RSTART + 14, RLENGTH - 16)
      skip = name ~ /^(Sigsize|Sigmd5|Sha1header|Sha256header|Sourcepkgid)$/
    }
    !skip { print }
    /<\/rpmTag>/ { skip = 0 }'
}
differ=()
for first in build-reproducible/first/*; do
  name=${first##*/}
  again=build-reproducible/again/packages/$name
  [ -e "$again" ] || again=build-reproducible/again-reauthored/packages/$name
  if cmp -s "$first" "$again"; then
    echo "the same: $name"
  elif [[ $name == *.rpm ]] &&
    cmp -s <(rpm_tags "$first" "$PWD/build-rpm") <(rpm_tags "$again" "$PWD/build-reproducible/again/another/much/deeper/rpm"); then
    echo "the same but for the _topdir it names: $name"
  else
    differ+=("$name")
    diffoscope --text - "$first" "$again" 2>&1 | head -n 60 || true
  fi
done
[ ${#differ[@]} -eq 0 ] || { echo "another build gave other bytes: ${differ[*]}"; exit 1; }

# reprotest: the Debian source package built again under every variation but another user and
# group, of which this machine has none to give, compared with the packages made above. Its tests
# are run, the command-line test among them, on a clock 400 days ahead: left to choose, reprotest
# now and then fakes none.
mkdir -p build-reproducible/debian build-reproducible/control/source-root
cp build-debian/ostrevan_"$version"*.dsc build-debian/ostrevan_"$version"*.debian.tar.* \
  build-debian/ostrevan_"$version".orig.tar.gz build-reproducible/debian/
cp build-debian/*.deb build-reproducible/control/source-root/
(cd build-reproducible/debian && reprotest --verbosity=1 --vary=-user_group,time.faketimes+=+400days+7hours --min-cpus="$JOBS" \
  --control-build ../control --store-dir ../reprotest ostrevan_"$version"-*.dsc -- null) \
  >build-reproducible/reprotest.log 2>&1 || { tail -n 80 build-reproducible/reprotest.log; exit 1; }
grep -E 'variation: |^[0-9]+: cli: |^100% tests passed' build-reproducible/reprotest.log
grep -E '^Reproduction successful' build-reproducible/reprotest.log ||
  { tail -n 40 build-reproducible/reprotest.log; echo "reprotest did not say: Reproduction successful"; exit 1; }
