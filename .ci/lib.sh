# Sourced by each stage of .ci/run: the shell's settings, the parallel jobs, and what stages make
# for themselves when they need it: a build, the release tarball, the Debian package, the Windows
# build. Each is made where it is missing or out of date, so that a stage runs alone as well.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
# JOBS caps the parallel jobs of builds and tests, nproc by default.
JOBS=${JOBS:-$(nproc)}
jobs=$JOBS
export JOBS CMAKE_BUILD_PARALLEL_LEVEL=$JOBS CTEST_PARALLEL_LEVEL=$JOBS
# Packages and archives take their times from the commit, so that two builds are byte-identical.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
export SOURCE_DATE_EPOCH

quick_start_build() {  # the Quick start's build, in build/
  cmake -S . -B build >/dev/null && cmake --build build -j "$JOBS" >/dev/null
}

preset() {  # preset NAME: configures and builds the preset, in build-NAME/
  cmake --preset "$1" >/dev/null && cmake --build --preset "$1" -j "$JOBS" >/dev/null
}

ctest_lines_fit() {  # ctest_lines_fit LOG...: ctest's own lines in LOG (its tests' results,
  # starts and the lists of those that did not run or failed) fit a terminal of 80 columns. ctest
  # pads each result line to its longest test name, so one name too long widens every line.
  local wide
  wide=$(expand "$@" | grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: |^ +Start +[0-9]+: |^ +[0-9]+ - ' |
    awk 'length($0) > 80' || true)
  [ -z "$wide" ] || { echo "ctest wrote lines wider than 80 columns:"; echo "$wide"; return 1; }
}

release_tarball() {  # the release tarball of the commit, in build-tarball/; sets version and tarball
  bash packaging/release.sh HEAD build-tarball >/dev/null
  version=$(sed -nE 's/^project\(ostrevan VERSION ([0-9.]+) .*/\1/p' CMakeLists.txt)
  tarball="$PWD/build-tarball/ostrevan-$version.tar.gz"
}

unpack_debian() {  # unpack_debian FOLDER: the release as Debian unpacks it, with its debian/
  rm -rf "$1" && mkdir -p "$1"
  cp "$tarball" "$1/ostrevan_$version.orig.tar.gz"
  tar -xzf "$tarball" -C "$1"
  cp -r "$1/ostrevan-$version/packaging/debian" "$1/ostrevan-$version/debian"
}

debian_package() {  # the Debian source and binary packages of the release, in build-debian/;
  # sets changes and deb. They are made again when the tarball they were made from has changed.
  release_tarball
  local made_from
  made_from=$(sha256sum <"$tarball")
  if [ "$(cat build-debian/made-from 2>/dev/null)" != "$made_from" ]; then
    unpack_debian build-debian
    (cd "build-debian/ostrevan-$version" && dpkg-buildpackage -us -uc -J"$JOBS") >build-debian/build.log 2>&1 ||
      { tail -n 60 build-debian/build.log; return 1; }
    echo "$made_from" >build-debian/made-from
  fi
  changes=$(ls build-debian/ostrevan_*.changes)
  deb=$(ls build-debian/ostrevan_*_amd64.deb)
}

rpm_packages() {  # the RPMs and the source RPM of the release, in build-rpm/; sets rpm_file.
  # They are made again when the tarball they were made from has changed.
  release_tarball
  local made_from
  made_from=$(sha256sum <"$tarball")
  rpm_file=build-rpm/RPMS/x86_64/ostrevan-$version-1.x86_64.rpm
  [ "$(cat build-rpm/made-from 2>/dev/null)" != "$made_from" ] || return 0
  # Debian's rpm has no database of the build's needs (--nodeps), nor Fedora's cmake macros and
  # debuginfo step, which packaging/rpm/fedora.macros defines as Fedora does; the distribution's
  # build system sets the packager.
  rm -rf build-rpm && mkdir -p build-rpm/SOURCES build-rpm/tmp
  # The source RPM keeps the modes of both: the same under any umask.
  install -m 644 "$tarball" build-rpm/SOURCES/
  tar -xzOf "$tarball" "ostrevan-$version/packaging/rpm/ostrevan.spec" >build-rpm/ostrevan.spec
  chmod 644 build-rpm/ostrevan.spec
  rpmbuild -ba --nodeps --load packaging/rpm/fedora.macros --define "_topdir $PWD/build-rpm" \
    --define "_tmppath $PWD/build-rpm/tmp" --define "_smp_build_ncpus $JOBS" \
    build-rpm/ostrevan.spec >build-rpm/build.log 2>&1 || { tail -n 60 build-rpm/build.log; return 1; }
  echo "$made_from" >build-rpm/made-from
}

check_readme_copy() {  # check_readme_copy EXAMPLES PROGRAM: the README's line that makes
  # ~/reminders, run as written in a package's EXAMPLES folder for a scratch home, gives a folder
  # where PROGRAM prints the example's page, which lists something on any day
  local line home
  line=$(grep -m 1 -E '^mkdir -p ~/reminders && cp ' README.md)
  [ -n "$line" ] || { echo "the README has no line that makes ~/reminders"; return 1; }
  home=$(mktemp -d)
  (cd "$1" && HOME=$home bash -euc "$line") || { echo "the README's line failed in $1: $line"; return 1; }
  (cd "$home/reminders" && "$2") | grep -q -- ' days before ' ||
    { echo "no page listed in the folder the README's line made"; return 1; }
  rm -rf "$home"
  echo "$line: the page of the example"
}

# Its exit status counts the stack-clash and control-flow lines too. Control-flow protection is
# marked on a program only when every object linked into it has the mark, and the start files
# of Debian 12's C library (crt1.o, crti.o) lack it: the lines that must say yes are checked one
# by one.
check_hardening() {  # check_hardening PROGRAM
  local report
  report=$(hardening-check "$1" || true)
  echo "$report"
  for feature in "Position Independent Executable" "Stack protected" "Fortify Source functions" \
    "Read-only relocations" "Immediate binding"; do
    grep -q "^ $feature: yes" <<<"$report" || { echo "the packaged program lacks: $feature"; exit 1; }
  done
}

windows_build() {  # the Windows build, in build-windows/, its tests run under wine in WINEPREFIX
  export WINEDEBUG=-all WINEPREFIX="$PWD/build-windows/wine"
  mkdir -p build-windows
  setarch x86_64 -R /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
  preset windows
}
