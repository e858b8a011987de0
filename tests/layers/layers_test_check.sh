#!/usr/bin/env bash
# The layering test finds each kind of upward reach: a small tree and a legacy archive that commit one of each.
# Usage: layers_test_check.sh <C++ compiler>
set -euo pipefail
compiler=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/src/kxlib" "$work/src/interface" "$work/src/sources_base" "$work/src/tests/layers"
printf '#include "sources_base/shell/qtvmain.h"\n' >"$work/src/kxlib/reach.cpp"
printf '#include "sources_new/qtvscreen.h"\n#include "sources_new/input_bridge.h"\n' >"$work/src/sources_base/reach.cpp"
# Rules apart from screens: a rules module of a domain reaching a drawing header, a screen of its domain and a
# screen of the shell; a world module reaching sound; one reach that is a listed exception, a screen that draws,
# and an exception that no longer happens.
mkdir -p "$work/src/sources_base/"{world,shell,draw2d,sound,galaxy}
printf '#include "sources_base/draw2d/grafika.h"\n#include "sources_base/galaxy/starmap_screen.h"\n#include "sources_base/shell/mouse.h"\n#include "sources_base/shell/qtvmain.h"\n#include "sources_base/galaxy/starmap_gen.h"\n' >"$work/src/sources_base/galaxy/starmap_tick.cpp"
printf '#include "sources_base/sound/sound.h"\n#include "sources_base/world/inter.h"\n' >"$work/src/sources_base/world/file.cpp"
printf '#include "sources_base/draw2d/grafika.h"\n' >"$work/src/sources_base/galaxy/starmap_gen.h"
printf '#include "sources_base/draw2d/grafika.h"\n#include "sources_base/sound/sound.h"\n' >"$work/src/sources_base/galaxy/starmap_screen.cpp"
cat >"$work/src/tests/layers/rules_apart.txt" <<'LIST'
# a test list
rules galaxy/starmap_tick
rules galaxy/starmap_gen
screen shell/mouse
allow galaxy/starmap_gen draw2d/grafika | the planted exception
allow galaxy/starmap_tick sound/sound | an exception that no longer happens
LIST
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
a rules file includes a drawing, sound or screen header: sources_base/galaxy/starmap_tick.cpp:1:#include "sources_base/draw2d/grafika.h"
a rules file includes a drawing, sound or screen header: sources_base/galaxy/starmap_tick.cpp:2:#include "sources_base/galaxy/starmap_screen.h"
a rules file includes a drawing, sound or screen header: sources_base/galaxy/starmap_tick.cpp:3:#include "sources_base/shell/mouse.h"
a rules file includes a drawing, sound or screen header: sources_base/world/file.cpp:1:#include "sources_base/sound/sound.h"
a known exception of rules_apart.txt no longer happens (remove it): allow galaxy/starmap_tick sound/sound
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
