#!/usr/bin/env bash
# Writes the generated data set into the folder when it is missing or older than the generator: once per build of
# the generator, for scripts/run.sh and for the tests that start the game (the CTest fixture generated_set).
# Usage: generated_set.sh <qtv_datagen> <folder>
set -euo pipefail
DATAGEN="$1"
GENERATED="$2"
# The generator writes the stamp last, after every step succeeded.
if [ ! -e "$GENERATED/datagen.stamp" ] || [ "$DATAGEN" -nt "$GENERATED/datagen.stamp" ]; then
  "$DATAGEN" "$GENERATED"
fi
