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
# screen of the shell; a world module reaching sound and the network; the set-up lobby taking a step of the running
# game's admission (in code; not in a comment or a text); one reach that is a listed exception, a screen that draws,
# and an exception that no longer happens. Then what a rules module must not reach beyond the game's headers: the
# library's and the port layer's drawing, video and input headers, SDL's and GL's video and input headers (the
# log, file and clock headers beside them are fine); and the view state, included or passed on by a neutral header,
# read in code but not in a comment, a text or a member of the same name; a reach of each kind allowed. And what a
# rules module reaches through the game's headers it includes: a drawing, library and platform header two neutral
# headers down (the includes in a circle), a port-layer header a rules header passes on, a header reached both
# directly and through another (told once), a reach of a header the list says passes it on, and such a line that
# no longer happens. And reads of the view state granted name by name: a module granted one read of a name and
# reading it once in its header passes, a second read of it and a read of another name in its source are found,
# and a granted name it does not read is told; a grant of the view state by an allow line is refused.
mkdir -p "$work/src/sources_base/"{world,shell,draw2d,draw3d,sound,galaxy}
cat >"$work/src/sources_base/galaxy/starmap_tick.cpp" <<'CPP'
#include "sources_base/draw2d/grafika.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/galaxy/starmap_gen.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/stdh/clock.h"
#include <SDL_events.h>
#include <SDL2/SDL_video.h>
#include <SDL_log.h>
#include <GL/gl.h>
#include "sources_base/shell/chain.h"
int shown_screen() { return AktKep; }
// AktPlanet in a comment
const char* name = "AktPlanet";
struct S;
bool entering(const S& s) { return s.Belep; }
CPP
cat >"$work/src/sources_base/world/file.cpp" <<'CPP'
#include "sources_base/sound/sound.h"
#include "sources_base/world/inter.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/shell/ticks.h"
#include "sources_base/network/multi_link.h"
CPP
printf '#include "sources_base/shell/chain_end.h"\n' >"$work/src/sources_base/shell/chain.h"
cat >"$work/src/sources_base/shell/chain_end.h" <<'CPP'
#include "sources_base/shell/chain.h"
#include "sources_base/draw3d/scene.h"
#include "kxlib/kx3d/material.h"
#include <SDL_mouse.h>
#include "sources_base/draw2d/grafika.h"
CPP
cat >"$work/src/sources_base/shell/ticks.h" <<'CPP'
#include <cstdint>
#include "sources_base/draw3d/rotate.h"
CPP
cat >"$work/src/sources_base/galaxy/starmap_gen.h" <<'CPP'
#include "sources_base/draw2d/grafika.h"
#include "sources_new/cutscene.h"
inline int shown_planet() { return AktPlanet; }
CPP
cat >"$work/src/sources_base/galaxy/starmap_gen.cpp" <<'CPP'
#include "sources_base/galaxy/starmap_gen.h"
int planet_on_view() { return shown_planet() == AktPlanet ? 1 : 0; }
// AktKep in a comment, and again "AktKep" in a text
bool on_galaxy_map() { return AktKep == 2; }
CPP
cat >"$work/src/sources_base/galaxy/starmap_screen.cpp" <<'CPP'
#include "sources_base/draw2d/grafika.h"
#include "sources_base/sound/sound.h"
#include "sources_base/shell/view_state.h"
#include <SDL_events.h>
int screen_shown() { return AktKep; }
CPP
cat >"$work/src/sources_base/shell/view_state.h" <<'CPP'
#include <cstdint>
extern int32_t AktKep;    // the current screen
extern int32_t AktPlanet; // the shown planet
extern bool Belep;
CPP
printf '#include "sources_base/shell/view_state.h"\n' >"$work/src/sources_base/shell/qtvmain.h"
# The set-up lobby taking a step of the running game's admission, once in code (found) and in a comment and a text.
mkdir -p "$work/src/sources_base/network"
cat >"$work/src/sources_base/network/lobby.cpp" <<'CPP'
// SeatKeys_CheckClaim in a comment, and "Multi_JoinDecision" in a text
void take_claim() { SeatKeys_CheckClaim(1, nullptr, 0, nullptr); }
const char* line = "Multi_JoinSeated";
CPP
cat >"$work/src/tests/layers/rules_apart.txt" <<'LIST'
# a test list
rules galaxy/starmap_tick
rules galaxy/starmap_gen
screen shell/mouse
allow galaxy/starmap_gen draw2d/grafika | the planted exception
allow galaxy/starmap_gen sources_new/cutscene | a planted exception of the port layer
reads galaxy/starmap_gen AktPlanet Belep | a planted read of the view state, and a name no longer read
allow galaxy/starmap_tick shell/view_state | a grant of every read at once
allow galaxy/starmap_tick sound/sound | an exception that no longer happens
allow galaxy/starmap_gen SDL_mouse | a platform exception that no longer happens
passes shell/ticks draw3d/rotate | a planted header that passes drawing on
passes shell/ticks sound/sound | a header that no longer passes it on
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
a rules file includes a library drawing, sound, video or input header: sources_base/galaxy/starmap_tick.cpp:6:#include "kxlib/kx3d/kx3d.h"
a rules file includes a platform video, input or sound header: sources_base/galaxy/starmap_tick.cpp:8:#include <SDL_events.h>
a rules file includes a platform video, input or sound header: sources_base/galaxy/starmap_tick.cpp:9:#include <SDL2/SDL_video.h>
a rules file includes a platform video, input or sound header: sources_base/galaxy/starmap_tick.cpp:11:#include <GL/gl.h>
a rules file reads the view state (AktKep): sources_base/galaxy/starmap_tick.cpp:13
a rules file reads the view state (AktKep): sources_base/galaxy/starmap_gen.cpp:4
a rules module reads the view state (AktPlanet) 2 times where rules_apart.txt grants 1: sources_base/galaxy/starmap_gen.cpp:2 sources_base/galaxy/starmap_gen.h:3
a granted read of rules_apart.txt no longer happens (remove it): reads galaxy/starmap_gen Belep:1 (0 found)
rules_apart.txt: reads of the view state are granted name by name (reads <module> <name>[:<count>]...): allow galaxy/starmap_tick shell/view_state | a grant of every read at once
a rules file reaches a drawing, sound or screen header through the game'"'"'s headers: sources_base/galaxy/starmap_tick.cpp:12:#include "sources_base/shell/chain.h" -> sources_base/shell/chain.h:1:#include "sources_base/shell/chain_end.h" -> sources_base/shell/chain_end.h:2:#include "sources_base/draw3d/scene.h"
a rules file reaches a library drawing, sound, video or input header through the game'"'"'s headers: sources_base/galaxy/starmap_tick.cpp:12:#include "sources_base/shell/chain.h" -> sources_base/shell/chain.h:1:#include "sources_base/shell/chain_end.h" -> sources_base/shell/chain_end.h:3:#include "kxlib/kx3d/material.h"
a rules file reaches a platform video, input or sound header through the game'"'"'s headers: sources_base/galaxy/starmap_tick.cpp:12:#include "sources_base/shell/chain.h" -> sources_base/shell/chain.h:1:#include "sources_base/shell/chain_end.h" -> sources_base/shell/chain_end.h:4:#include <SDL_mouse.h>
a rules file reaches a library drawing, sound, video or input header through the game'"'"'s headers: sources_base/galaxy/starmap_tick.cpp:5:#include "sources_base/galaxy/starmap_gen.h" -> sources_base/galaxy/starmap_gen.h:2:#include "sources_new/cutscene.h"
a known exception of rules_apart.txt no longer happens (remove it): passes shell/ticks sound/sound
a rules file includes a drawing, sound or screen header: sources_base/world/file.cpp:1:#include "sources_base/sound/sound.h"
a rules file includes the view state: sources_base/world/file.cpp:3:#include "sources_base/shell/view_state.h"
the world includes a network header (the network calls the world): sources_base/world/file.cpp:5:#include "sources_base/network/multi_link.h"
the set-up lobby takes a step of the running game'"'"'s admission (network/multi_join decides a join): sources_base/network/lobby.cpp:2 (SeatKeys_CheckClaim)
a rules file includes a drawing, sound or screen header: sources_base/world/file.cpp:5:#include "sources_base/network/multi_link.h"
a known exception of rules_apart.txt no longer happens (remove it): allow galaxy/starmap_tick sound/sound
a known exception of rules_apart.txt no longer happens (remove it): allow galaxy/starmap_gen SDL_mouse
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
