#!/usr/bin/env bash
# The layering test finds each kind of upward reach: a small tree and a legacy archive that commit one of each.
# Usage: layers_test_check.sh <C++ compiler>
set -euo pipefail
compiler=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/src/kxlib" "$work/src/interface" "$work/src/sources_base"
printf '#include "sources_base/shell/qtvmain.h"\n' >"$work/src/kxlib/reach.cpp"
printf '#include "sources_new/qtvscreen.h"\n#include "sources_new/input_bridge.h"\n' >"$work/src/sources_base/reach.cpp"
cat >"$work/calls.cpp" <<'CPP'
extern "C" int SDL_ShowCursor(int);
extern "C" void glClear(unsigned);
extern "C" unsigned SDL_GetTicks();
int calls() {
    glClear(1);
    return SDL_ShowCursor(0) + int(SDL_GetTicks());
}
CPP
"$compiler" -c "$work/calls.cpp" -o "$work/calls.cpp.o"
ar rc "$work/liblegacy.a" "$work/calls.cpp.o"

status=0
output=$(bash "$here/layers_test.sh" "$work/src" "$work/liblegacy.a") || status=$?
expected='the library reaches up to the game: kxlib/reach.cpp:1:#include "sources_base/shell/qtvmain.h"
the legacy game includes a port-layer header that is not the bridge'"'"'s: sources_base/reach.cpp:1:#include "sources_new/qtvscreen.h"
the legacy library calls SDL_ShowCursor (in calls.cpp.o): GL and SDL video go through the bridge
the legacy library calls glClear (in calls.cpp.o): GL and SDL video go through the bridge'
if [ "$status" -ne 1 ] || [ "$(sort <<<"$output")" != "$(sort <<<"$expected")" ]; then
  echo "expected exit 1 and:"
  echo "$expected"
  echo "got exit $status and:"
  echo "$output"
  exit 1
fi
echo "each reach found, nothing else"
