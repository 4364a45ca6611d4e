#!/usr/bin/env bash
# Makes a release from a commit: ostrevan-X.Y.Z.tar.gz and its SHA256SUMS, the same bytes each
# time from the same commit, after checking that every file naming the version names the same one.
# Usage: packaging/release.sh [COMMIT [FOLDER]]   (HEAD, and out/ at the top of the tree, by default)
set -euo pipefail
cd "$(dirname "$0")/.."
release=${1:-HEAD}
folder=${2:-out}
if ! commit=$(git rev-parse --verify -q "$release^{commit}"); then
  if [[ $release =~ ^v([0-9]+\.[0-9]+\.[0-9]+)$ ]]; then
    echo "release.sh: there is no tag $release here; with the release's commit checked out, make it" >&2
    echo "with the line below, then run this again (or fetch it: git fetch --tags):" >&2
    echo "  git tag -a $release -m \"Ostrevan ${BASH_REMATCH[1]}\"" >&2
  else
    echo "release.sh: $release names no commit here" >&2
  fi
  exit 1
fi

shown() {  # shown FILE SED_SCRIPT: what the script prints of FILE at the commit
  git show "$commit:$1" | sed -nE "$2"
}
version=$(shown CMakeLists.txt 's/^project\(ostrevan VERSION ([0-9]+\.[0-9]+\.[0-9]+) .*/\1/p')
[ -n "$version" ] || { echo "release.sh: no version in CMakeLists.txt" >&2; exit 1; }
declare -A named=(
  [ostrevan.1]=$(shown ostrevan.1 's/^\.TH OSTREVAN 1 [^ ]+ "ostrevan ([^"]*)".*/\1/p')
  [changelog]=$(shown changelog '1s/^ostrevan \(([^)]*)\).*/\1/p')
  [packaging/debian/changelog]=$(shown packaging/debian/changelog '1s/^ostrevan \(([^)-]*)-[^)]*\).*/\1/p')
  [packaging/rpm/ostrevan.spec]=$(shown packaging/rpm/ostrevan.spec 's/^Version:[[:space:]]*//p')
)
for file in "${!named[@]}"; do
  if [ "${named[$file]}" != "$version" ]; then
    echo "release.sh: $file names version '${named[$file]}', CMakeLists.txt $version" >&2
    exit 1
  fi
done
if tagged=$(git rev-parse --verify -q "refs/tags/v$version^{commit}") && [ "$tagged" != "$commit" ]; then
  echo "release.sh: the tag v$version is on another commit" >&2
  exit 1
fi

# git archive gives every file the commit's time, owner root and the mode git keeps; gzip is told
# to store no name or time of its own.
mkdir -p "$folder"
tarball=ostrevan-$version.tar.gz
git -c tar.umask=0022 -c core.autocrlf=false archive --format=tar --prefix="ostrevan-$version/" "$commit" |
  gzip -9n >"$folder/$tarball"
(cd "$folder" && sha256sum "$tarball" >SHA256SUMS && cat SHA256SUMS)
