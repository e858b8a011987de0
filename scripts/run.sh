#!/usr/bin/env bash
# Installs what is missing, builds the game and its data generator, writes the generated data set when it is
# missing or older than the generator, and starts the game in a folder that holds both data/ and that set.
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$ROOT/scripts/deps.sh"
configure_and_build

BUILD="$(cd "$BUILD_DIR" && pwd)"
QTV="$BUILD/qtv"
DATAGEN="$BUILD/qtv_datagen"
GENERATED="$BUILD/datagen"
GAME="$BUILD/game"

"$ROOT/scripts/generated_set.sh" "$DATAGEN" "$GENERATED"

# The game's folder: links to every file we author and to every generated one; a file of data/ wins over a
# generated one of the same name. Made again on every start, so that files added or removed on either side show.
rm -rf "$GAME"
mkdir -p "$GAME"
cp -rs "$ROOT/data/." "$GAME/"
cp -rsn "$GENERATED/." "$GAME/"

trap stop_display EXIT
start_display
cd "$GAME"
"$QTV" "$@"
