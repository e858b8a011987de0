#!/usr/bin/env bash
# Writes the saved games of older versions of the game that the save tests load. Each version's tree is checked out
# from the repository's history into a temporary worktree, write_older_save.cpp is built there against that
# version's legacy game and test helpers, and the slot file it writes is kept in this folder under the name of the
# stream it holds. Run it again only to add a version; the files are committed as they were written.
# Usage: make_older_saves.sh   (JOBS: build jobs, 3 by default)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(git -C "$here" rev-parse --show-toplevel)
jobs=${JOBS:-3}
work=$(mktemp -d)
trees=()
cleanup() {
  for tree in "${trees[@]}"; do git -C "$root" worktree remove --force "$tree" >/dev/null 2>&1 || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# name of the file, the last commit whose game wrote that stream
versions=(
  "v106 071c5d22^"         # stream 106, the first the game wrote
  "v107-offers 91afad17"   # stream 107 with the pending diplomatic offers, before the charts' months joined it
  "v107 b01ccb69^"         # stream 107 with the charts' and the exchange's months
)
for entry in "${versions[@]}"; do
  read -r name commit <<<"$entry"
  tree="$work/$name"
  git -C "$root" worktree add --detach "$tree" "$commit" >/dev/null
  trees+=("$tree")
  mkdir -p "$tree/tests/older_save"
  cp "$here/write_older_save.cpp" "$tree/tests/older_save/"
  cat >>"$tree/tests/CMakeLists.txt" <<'CMAKE'
add_executable(write_older_save older_save/write_older_save.cpp)
target_link_libraries(write_older_save PRIVATE sources_base test_support)
CMAKE
  # The cache of earlier builds serves the files that version shares with them.
  export CCACHE_BASEDIR="$tree" CCACHE_NOHASHDIR=1
  cmake -S "$tree" -B "$tree/build" -G Ninja -DQTV_BUILD_BENCH=OFF >/dev/null
  cmake --build "$tree/build" -j "$jobs" --target write_older_save
  "$tree/build/tests/write_older_save" "$here/$name.sav"
  echo "$name.sav: written by $(git -C "$root" rev-parse --short "$commit")"
done
