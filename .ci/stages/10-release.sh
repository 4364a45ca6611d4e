#!/usr/bin/env bash
# the release: the same tarball and SHA256SUMS twice from the commit, the versions agreeing, PACKAGING.md's first line in a clone without tags, and a missing tag told with the line that makes it
# needs: git
source "$(dirname "$0")/../lib.sh"
rm -rf build-tarball build-tarball-again
bash packaging/release.sh HEAD build-tarball
bash packaging/release.sh HEAD build-tarball-again >/dev/null
cmp build-tarball/SHA256SUMS build-tarball-again/SHA256SUMS || { echo "a second run gave another tarball"; exit 1; }
echo "a second run gave the same tarball"
(cd build-tarball && sha256sum -c SHA256SUMS)
version=$(sed -nE 's/^project\(ostrevan VERSION ([0-9.]+) .*/\1/p' CMakeLists.txt)
# In a clone without the release's tag: the tag is said to be missing, with the line that makes it,
# and once that line has run, the release is the commit's.
untagged=$(mktemp -d)
git clone -q --no-tags . "$untagged"
git -C "$untagged" tag -d "v$version" >/dev/null 2>&1 || true
# PACKAGING.md's first line, as written, gives there the commit's release in out/.
first=$(grep -m 1 -E '^packaging/release\.sh' PACKAGING.md | sed 's/ *#.*//')
echo "$first"
(cd "$untagged" && bash -euc "$first" >/dev/null)
cmp "$untagged/out/SHA256SUMS" build-tarball/SHA256SUMS || { echo "PACKAGING.md's first line gave another release"; exit 1; }
echo "PACKAGING.md's first line gave the commit's release"
rm -r "$untagged/out"
status=0
(cd "$untagged" && bash packaging/release.sh "v$version" out) 2>"$untagged/told" || status=$?
cat "$untagged/told"
[ "$status" == 1 ] || { echo "release.sh without its tag: status $status"; exit 1; }
grep -q "there is no tag v$version here" "$untagged/told" || { echo "release.sh did not say the tag is missing"; exit 1; }
make_tag=$(grep -E '^  git tag -a ' "$untagged/told")
(cd "$untagged" && eval "git -c user.name=CI -c user.email=ci@ostrevan.example ${make_tag#  git }")
(cd "$untagged" && bash packaging/release.sh "v$version" out >/dev/null)
cmp "$untagged/out/SHA256SUMS" build-tarball/SHA256SUMS || { echo "tagged with the line it gave, the release is another"; exit 1; }
echo "tagged with the line it gave, the release is the commit's"
rm -rf "$untagged"
