#!/usr/bin/env bash
# Debian's architectures, cross-compiled and tested under qemu-user, in parallel (presets debian-ARCH)
# needs: cmake make googletest faketime qemu-user g++-aarch64-linux-gnu g++-arm-linux-gnueabihf g++-i686-linux-gnu g++-mipsel-linux-gnu g++-powerpc64le-linux-gnu g++-s390x-linux-gnu
source "$(dirname "$0")/../lib.sh"
# Debian's release architectures besides amd64 that the sources are built and tested on; armel,
# whose integers, alignment and byte order are armhf's and which differs in its floating point
# alone (none in the programs), keeps its preset but is left to armhf here, for CI's time.
architectures=(arm64 armhf i386 mipsel ppc64el s390x)
# At most JOBS jobs in all: as many architectures at once as there are jobs, up to all of them.
parallel=$((JOBS < ${#architectures[@]} ? JOBS : ${#architectures[@]}))
jobs_each=$((JOBS / parallel))
build_arch() {  # build_arch ARCH: its build, tests and what the command-line test could not do
  (cmake --preset "debian-$1" && cmake --build --preset "debian-$1" -j "$jobs_each" &&
    ctest --preset "debian-$1" -j "$jobs_each" &&
    ctest --preset "debian-$1" -R '^cli' -V | grep -E 'did not run|^[0-9]+: cli[:,]') \
    >"build-debian-$1.log" 2>&1
  echo $? >"build-debian-$1.status"
}
for arch in "${architectures[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n; done
  build_arch "$arch" &
done
wait
failed=()
for arch in "${architectures[@]}"; do
  if [ "$(cat "build-debian-$arch.status")" == 0 ] && ctest_lines_fit "build-debian-$arch.log"; then
    echo "$arch: $(grep -E 'tests passed' "build-debian-$arch.log")"
  else
    failed+=("$arch")
    tail -n 60 "build-debian-$arch.log"
  fi
  rm "build-debian-$arch.status"
  # What the command-line test could not do there, it says.
  grep -E 'did not run|: cli[:,]' "build-debian-$arch.log" | sed "s/^[0-9]*: /$arch: /" || true
done
[ ${#failed[@]} -eq 0 ] || { echo "failed on: ${failed[*]}"; exit 1; }
