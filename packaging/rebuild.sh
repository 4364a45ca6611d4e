#!/usr/bin/env bash
# Builds every package of the commit checked out again, from a clone of it, under the variations
# given, to check that each comes out the same bytes: the release tarball and SHA256SUMS, the
# CPack .deb, the Debian source package with its .deb and -dbgsym, the RPMs and source RPM, the
# Windows zip and MSI. Without a variation: LC_ALL=C, TZ=UTC, umask 022, JOBS jobs (nproc by
# default), the clone in FOLDER/tree; SOURCE_DATE_EPOCH is the commit's time either way.
# Usage: packaging/rebuild.sh FOLDER [VARIATION...]
#   path    the clone in another folder, deeper: FOLDER/another/much/deeper/tree
#   clock   the whole build under faketime, 400 days and some hours ahead (as reprotest does it)
#   locale  LC_ALL=fr_FR.UTF-8, made by localedef in FOLDER
#   umask   umask 002
#   tz      TZ=Pacific/Kiritimati
#   jobs    one job
#   all     all of them at once
# Writes the packages into FOLDER/packages and their sums into FOLDER/SHA256SUMS. PACKAGES, a
# list of tarball cpack-deb debian rpm windows, builds those alone (all by default). The Debian
# package is built with DEB_BUILD_OPTIONS=nocheck, the RPM with --nocheck: the tests change no
# byte of them, and reprotest builds the Debian package with its tests. The RPMs are built at the
# _topdir rpm beside the clone (FOLDER/rpm, or FOLDER/another/much/deeper/rpm), which the source
# RPM's spec file names, and each RPM through its digest (see PACKAGING.md).
set -euo pipefail
source_tree=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
folder=$(realpath -m "$1")
shift
jobs=${JOBS:-$(nproc)}
read -r -a packages <<<"${PACKAGES:-tarball cpack-deb debian rpm windows}"
variations=" $* "
[[ $variations == *" all "* ]] && variations=" path clock locale umask tz jobs "
for variation in $variations; do
  case $variation in
    path | clock | locale | umask | tz | jobs) ;;
    *) echo "rebuild.sh: no variation $variation" >&2; exit 2 ;;
  esac
done
varied() { [[ $variations == *" $1 "* ]]; }

rm -rf "$folder"
mkdir -p "$folder/packages"
tree=$folder/tree
varied path && tree=$folder/another/much/deeper/tree
git clone -q --no-hardlinks "$source_tree" "$tree"
git -C "$tree" checkout -q "$(git -C "$source_tree" rev-parse HEAD)"
SOURCE_DATE_EPOCH=$(git -C "$tree" log -1 --format=%ct)
export SOURCE_DATE_EPOCH LC_ALL=C TZ=UTC
unset LANG LANGUAGE
umask 022
if varied locale; then
  mkdir -p "$folder/locale"
  localedef -i fr_FR -c -f UTF-8 "$folder/locale/fr_FR.UTF-8"
  export LOCPATH="$folder/locale"
  export LC_ALL=fr_FR.UTF-8 LANG=fr_FR.UTF-8 LANGUAGE=fr 2>/dev/null
fi
varied umask && umask 002
varied tz && export TZ=Pacific/Kiritimati
varied jobs && jobs=1
clock=()
# faketime's own wrapper, as reprotest runs it; file times are not faked, as make compares them.
varied clock && clock=(env NO_FAKE_STAT=1 faketime +400days+7hours)
export JOBS=$jobs CMAKE_BUILD_PARALLEL_LEVEL=$jobs

built() {  # built NAME COMMAND...: COMMAND run in the tree, its output in FOLDER/NAME.log
  (cd "$tree" && "${clock[@]}" "${@:2}") >"$folder/$1.log" 2>&1 ||
    { tail -n 40 "$folder/$1.log"; echo "rebuild.sh: $1 failed; $folder/$1.log"; exit 1; }
}
version=$(sed -nE 's/^project\(ostrevan VERSION ([0-9.]+) .*/\1/p' "$tree/CMakeLists.txt")
tarball=$folder/tarball/ostrevan-$version.tar.gz
for package in "${packages[@]}"; do
  case $package in
    tarball)
      built tarball bash packaging/release.sh HEAD "$folder/tarball"
      cp "$folder/tarball/SHA256SUMS" "$tarball" "$folder/packages/" ;;
    cpack-deb)
      built cpack-deb sh -c 'cmake --preset release-hardened -DBUILD_TESTING=OFF &&
        cmake --build build-release-hardened && cd build-release-hardened && cpack -G DEB'
      cp "$tree"/build-release-hardened/ostrevan_*.deb "$folder/packages/" ;;
    debian)
      [ -e "$tarball" ] || built tarball bash packaging/release.sh HEAD "$folder/tarball"
      debian=$(dirname "$tree")/debian
      mkdir -p "$debian"
      cp "$tarball" "$debian/ostrevan_$version.orig.tar.gz"
      tar -xzf "$tarball" -C "$debian"
      cp -r "$debian/ostrevan-$version/packaging/debian" "$debian/ostrevan-$version/debian"
      built debian sh -c "cd '$debian/ostrevan-$version' &&
        DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -us -uc -J$jobs"
      # The .buildinfo and the .changes that lists it tell of the build itself: its folder,
      # time and environment.
      cp "$debian"/*.deb "$debian"/*.dsc "$debian"/*.debian.tar.* "$folder/packages/" ;;
    rpm)
      [ -e "$tarball" ] || built tarball bash packaging/release.sh HEAD "$folder/tarball"
      rpm=$(dirname "$tree")/rpm
      mkdir -p "$rpm/SOURCES" "$rpm/tmp"
      # The source RPM keeps the modes of the spec file and the sources as they are: 0644, as the
      # tarball's are, whatever the umask.
      install -m 0644 "$tarball" "$rpm/SOURCES/"
      install -m 0644 "$tree/packaging/rpm/ostrevan.spec" "$rpm/ostrevan.spec"
      built rpm rpmbuild -ba --nocheck --nodeps --load packaging/rpm/fedora.macros \
        --define "_topdir $rpm" --define "_tmppath $rpm/tmp" --define "_smp_build_ncpus $jobs" "$rpm/ostrevan.spec"
      cp "$rpm"/RPMS/*/*.rpm "$rpm"/SRPMS/*.rpm "$folder/packages/" ;;
    windows)
      built windows sh -c 'cmake --preset windows -DBUILD_TESTING=OFF && cmake --build build-windows &&
        cd build-windows && cpack -G ZIP && cmake --build . --target msi'
      cp "$tree"/build-windows/ostrevan-*.zip "$tree"/build-windows/ostrevan-*.msi "$folder/packages/" ;;
    *) echo "rebuild.sh: no package $package" >&2; exit 2 ;;
  esac
done
(cd "$folder/packages" && sha256sum -- * >"$folder/SHA256SUMS")
cat "$folder/SHA256SUMS"
