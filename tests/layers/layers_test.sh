#!/usr/bin/env bash
# The layers keep to their places: the library (kxlib/, interface/) includes nothing of the game; the legacy game
# (sources_base/) includes of the port layer only the headers that make the bridge; its world (world/) includes
# nothing of the network; its set-up lobby takes no step of the running game's admission; and the legacy library calls
# no GL and no SDL video function (it queues commands that the port layer executes). Inside the legacy game, rules
# stay apart from screens: a rules module includes no drawing, sound or screen header of the game, no drawing, sound,
# video or input header of the library, the port layer or the platform, and reads no view state
# (tests/layers/rules_apart.txt of the source folder says which modules are which, and lists the known exceptions).
# What the game's headers that a rules module includes include in turn counts as the module's own reach.
# Usage: layers_test.sh <source folder> <legacy library archive>
set -uo pipefail
src=$1
legacy_library=$2
failed=0

report() {
  echo "$1"
  failed=1
}

# The port layer's headers that the legacy game may include: the bridge between the two, and the file loader that
# fetches the legacy animations, and the lock-step hand-over whose idle loop the relay client runs while it connects.
bridge_headers="main.h qtv_bridge.h qtv_commands.h input_bridge.h cutscene.h remotefile.h qtv_lockstep.h"

include_lines() { # folder, pattern
  grep -rnE --include='*.cpp' --include='*.h' "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]$2" "$src/$1" |
    sed "s|^$src/||"
}

while IFS= read -r line; do
  [ -n "$line" ] && report "the library reaches up to the game: $line"
done < <(include_lines kxlib 'sources_'; include_lines interface 'sources_')

while IFS= read -r line; do
  [ -n "$line" ] || continue
  header=$(echo "$line" | sed -E 's|.*sources_new/([^">]*)[">].*|\1|')
  case " $bridge_headers " in
    *" $header "*) ;;
    *) report "the legacy game includes a port-layer header that is not the bridge's: $line" ;;
  esac
done < <(include_lines sources_base 'sources_new/')

# The network calls the world, never the other way round: no module of world/ includes a header of network/ (what the
# lock-step turns ask of the network is world/multipl_transport.h, which the network fills in).
while IFS= read -r line; do
  [ -n "$line" ] && report "the world includes a network header (the network calls the world): $line"
done < <(include_lines sources_base/world 'sources_base/network/')

# A join is decided in one place: the running game's admission (network/multi_join) challenges a program, judges its
# claim, seats it, takes its Ready, makes room for it and sends it the game; the set-up lobby takes none of those
# steps (the transport hands a running game's links and items to the admission, which asks the lobby through
# lobby.h). Comments and quoted texts are left out.
admission_steps='Start_ClientJoined|ReadyToJoinClient|SeatKeys_Challenge|SeatKeys_Challenged|SeatKeys_CheckClaim|SeatKeys_NoteName|SeatKeys_SendToJoiner|Multi_JoinDecision|Multi_JoinSeated|Multi_JoinerReady|Multi_LetJoinerIn|Multi_MakeRoomInARunningGame'
for file in "$src/sources_base/network/lobby.cpp" "$src/sources_base/network/lobby.h"; do
  [ -f "$file" ] || continue
  while IFS=: read -r number text; do
    code=${text%%//*}
    code=$(sed -E 's/"([^"\\]|\\.)*"/""/g' <<<"$code")
    [[ $code =~ (^|[^A-Za-z0-9_])($admission_steps)([^A-Za-z0-9_]|$) ]] &&
      report "the set-up lobby takes a step of the running game's admission (network/multi_join decides a join): ${file#"$src/"}:$number (${BASH_REMATCH[2]})"
  done < <(grep -nwE "$admission_steps" "$file")
done

# --- Rules apart from screens -------------------------------------------------------------------------------------
legacy="$src/sources_base"
rules_list="$src/tests/layers/rules_apart.txt"
declare -A is_rules=() is_screen=() allowed=() allow_used=() passes=() passes_used=()
declare -A granted_reads=() reading_module=() # "module name" -> the reads granted; module -> 1 when it has any
declare -A found_reads=() found_sites=()     # "module name" -> the reads found, and where
view_header=shell/view_state
if [ ! -f "$rules_list" ]; then
  report "no list of rules modules: $rules_list"
else
  while IFS= read -r line; do
    line=${line%%#*}
    read -r kind first second _ <<<"${line%%|*}"
    case "$kind" in
      '') ;;
      rules) is_rules[$first]=1 ;;
      screen) is_screen[$first]=1 ;;
      allow)
        if [ "$second" = "$view_header" ]; then
          report "rules_apart.txt: reads of the view state are granted name by name (reads <module> <name>[:<count>]...): $line"
        else
          allowed["$first $second"]=1
        fi
        ;;
      reads)
        read -r -a fields <<<"${line%%|*}"
        [ ${#fields[@]} -gt 2 ] || report "rules_apart.txt: a reads line that names no read: $line"
        for entry in "${fields[@]:2}"; do
          name=${entry%%:*}
          count=1
          [[ $entry == *:* ]] && count=${entry#*:}
          if [[ ! $count =~ ^[1-9][0-9]*$ ]]; then
            report "rules_apart.txt: a read count that is not a number: $line"
            continue
          fi
          granted_reads["$first $name"]=$((${granted_reads["$first $name"]:-0} + count))
          reading_module[$first]=1
        done
        ;;
      passes) passes["$first $second"]=1 ;;
      *) report "rules_apart.txt: an unknown line: $line" ;;
    esac
  done <"$rules_list"
fi
for module in "${!is_rules[@]}"; do
  [ -e "$legacy/$module.cpp" ] || [ -e "$legacy/$module.h" ] || report "rules_apart.txt names a rules module that is not there: $module"
done
# Every module of world/ is rules.
while IFS= read -r file; do
  module=${file#"$legacy/"}
  is_rules[${module%.*}]=1
done < <(find "$legacy/world" -name '*.cpp' -o -name '*.h' 2>/dev/null)

presentation() { # header module (folder/name): is it drawing, sound or a screen?
  case "$1" in
    draw2d/* | draw3d/* | sound/*) return 0 ;;
    world/* | shell/*) [ -n "${is_screen[$1]:-}" ] ;;
    */*) [ -z "${is_rules[$1]:-}" ] ;;
    *) return 1 ;;
  esac
}

# What of the library, the port layer and the platform draws, sounds, plays video or takes input: the renderer, the
# application frame with its screens and entities, the sound module, text and image rendering, the video bridge and
# the port layer's drawing, input and cut-scene bridges; SDL's and GL's video, render, event, input and audio headers.
library_presentation='^(kxlib/(kx3d|Game|Tools/kxsnd|SDL_ttf|SDL_image)/.*|kxlib/Multiplatform/(PlatformUtils_text|camera)|interface/.*|sources_new/(qtv_commands|qtv_bridge|input_bridge|cutscene|qtvscreen))$'
platform_presentation='^((SDL2/)?SDL|(SDL2/)?SDL_(video|render|opengl.*|vulkan|metal|syswm|surface|pixels|blendmode|shape|events|keyboard|keycode|scancode|mouse|touch|gesture|joystick|gamecontroller|haptic|sensor|clipboard|messagebox|audio|mixer|image|ttf)|GL/.*|GLES.*/.*|EGL/.*)$'

# The view state's names, one declaration a line of its header: a rules module that names one reads or sets what the
# local player looks at, whichever header brought it.
view_names=$(sed -nE 's/^extern [A-Za-z_][A-Za-z0-9_:<> ]* ([A-Za-z_][A-Za-z0-9_]*)(\[[^]]*\])*;.*/\1/p' \
  "$legacy/$view_header.h" 2>/dev/null | paste -sd'|' -)
[ -n "$view_names" ] || report "no view state names in $legacy/$view_header.h"

any_header='["<]([^">]*)\.h[">]'
view_name="(^|[^A-Za-z0-9_.:>])($view_names)([^A-Za-z0-9_]|\$)"

# An exception that covers the reach, or a report of it. A module granted reads of the view state may include it.
reach() { # module header message
  if [ -n "${allowed["$1 $2"]:-}" ]; then
    allow_used["$1 $2"]=1
  elif [ "$2" != "$view_header" ] || [ -z "${reading_module[$1]:-}" ]; then
    report "$3"
  fi
}

# What an include line reaches: sets `reached` (the header, a module of sources_base/ or a path without .h) and
# `kind`: view (the view state), game (a drawing, sound or screen header of the game), library, platform, follow (a
# header of the game that is none of these, whose own includes count too), or empty (nothing to say).
classify() { # include line
  kind=
  reached=
  if [[ $1 =~ \"sources_base/([^\"]*)\.h\" ]]; then
    reached=${BASH_REMATCH[1]}
    if [ "$reached" = "$view_header" ]; then
      kind=view
    elif presentation "$reached"; then
      kind=game
    else
      kind=follow
    fi
  elif [[ $1 =~ $any_header ]]; then
    reached=${BASH_REMATCH[1]}
    if [[ $reached =~ $library_presentation ]]; then
      kind=library
    elif [[ $1 == *'<'* && $reached =~ $platform_presentation ]]; then
      kind=platform
    fi
  fi
}
declare -A what_is=(
  [view]="the view state"
  [game]="a drawing, sound or screen header"
  [library]="a library drawing, sound, video or input header"
  [platform]="a platform video, input or sound header"
)

# The include lines of every header of the game ("number:line" a line), from one grep: a rules module reaches what
# the game's headers it includes reach in turn.
declare -A header_includes=()
while IFS=: read -r file number include; do
  header=${file#"$legacy/"}
  header_includes[${header%.h}]+="$number:$include"$'\n'
done < <(grep -rHnE --include='*.h' '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$legacy" 2>/dev/null)

# One grep over every rules file and matching in the shell: a process a file or a line made this test the slowest of
# the suite on a busy machine.
rules_files=()
for module in "${!is_rules[@]}"; do
  for file in "$legacy/$module.cpp" "$legacy/$module.h"; do
    [ -f "$file" ] && rules_files+=("$file")
  done
done
declare -A follow_from=() # rules file -> the game headers it includes that are followed ("header|where" a line)
declare -A reached_directly=() # "rules file|header" of every direct reach
if [ ${#rules_files[@]} -gt 0 ]; then
  while IFS=: read -r file number include; do
    module=${file#"$legacy/"}
    module=${module%.*}
    where="${file#"$src/"}:$number:$include"
    classify "$include"
    case "$kind" in
      follow) follow_from[$file]+="$reached|$where"$'\n' ;;
      '') ;;
      *)
        reached_directly["$file|$reached"]=1
        reach "$module" "$reached" "a rules file includes ${what_is[$kind]}: $where"
        ;;
    esac
  done < <(grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "${rules_files[@]}")

  # Through the game's other headers, breadth first, so that each reach is told by its shortest chain of includes,
  # once a rules file. The view state that a header passes on is left to the read of its names below.
  for file in "${!follow_from[@]}"; do
    module=${file#"$legacy/"}
    module=${module%.*}
    declare -A seen=() told=()
    queue=()
    while IFS='|' read -r header chain; do
      [ -n "$header" ] && queue+=("$header|$chain")
    done <<<"${follow_from[$file]}"
    for ((i = 0; i < ${#queue[@]}; ++i)); do
      header=${queue[i]%%|*}
      chain=${queue[i]#*|}
      [ -n "${seen[$header]:-}" ] && continue
      seen[$header]=1
      while IFS=: read -r number include; do
        [ -n "$number" ] || continue
        classify "$include"
        link="$chain -> sources_base/$header.h:$number:$include"
        case "$kind" in
          follow) queue+=("$reached|$link") ;;
          '' | view) ;;
          *)
            [ -n "${reached_directly["$file|$reached"]:-}" ] || [ -n "${told[$reached]:-}" ] && continue
            told[$reached]=1
            if [ -n "${passes["$header $reached"]:-}" ]; then
              passes_used["$header $reached"]=1
              continue
            fi
            reach "$module" "$reached" "a rules file reaches ${what_is[$kind]} through the game's headers: $link"
            ;;
        esac
      done <<<"${header_includes[$header]:-}"
    done
    unset seen told
  done
  if [ -n "$view_names" ]; then
    # Every read is counted against the reads its module is granted, so that a new read in a module with grants
    # shows too. Comments and quoted texts are left out, and so is a member of the same name (f.Belep, p->AktPlanet).
    while IFS=: read -r file number text; do
      module=${file#"$legacy/"}
      module=${module%.*}
      code=${text%%//*}
      code=$(sed -E 's/"([^"\\]|\\.)*"/""/g' <<<"$code")
      while [[ $code =~ $view_name ]]; do
        key="$module ${BASH_REMATCH[2]}"
        found_reads[$key]=$((${found_reads[$key]:-0} + 1))
        found_sites[$key]+=" ${file#"$src/"}:$number"
        code=${code#*"${BASH_REMATCH[0]}"}
      done
    done < <(grep -HnwE "$view_names" "${rules_files[@]}")
    for key in "${!found_reads[@]}"; do
      granted=${granted_reads[$key]:-0}
      [ "${found_reads[$key]}" -le "$granted" ] && continue
      if [ "$granted" -eq 0 ]; then
        for site in ${found_sites[$key]}; do
          report "a rules file reads the view state (${key#* }): $site"
        done
      else
        report "a rules module reads the view state (${key#* }) ${found_reads[$key]} times where rules_apart.txt grants $granted:${found_sites[$key]}"
      fi
    done
  fi
fi
for key in "${!granted_reads[@]}"; do
  found=${found_reads[$key]:-0}
  [ "$found" -lt "${granted_reads[$key]}" ] &&
    report "a granted read of rules_apart.txt no longer happens (remove it): reads $key:${granted_reads[$key]} ($found found)"
done
for pair in "${!allowed[@]}"; do
  [ -n "${allow_used[$pair]:-}" ] || report "a known exception of rules_apart.txt no longer happens (remove it): allow $pair"
done
for pair in "${!passes[@]}"; do
  [ -n "${passes_used[$pair]:-}" ] || report "a known exception of rules_apart.txt no longer happens (remove it): passes $pair"
done

# Undefined symbols of every object of the legacy library, with the object that needs them ("archive:object: U name").
gl_or_video='^(gl[A-Z][A-Za-z0-9_]*|glew[A-Za-z0-9_]*|__glew[A-Za-z0-9_]*|SDL_GL_[A-Za-z0-9_]*|SDL_Vulkan_[A-Za-z0-9_]*|SDL_[A-Za-z0-9_]*(Window|Display|Cursor|Renderer|Texture|ScreenSaver|VideoDriver)[A-Za-z0-9_]*|SDL_Video(Init|Quit)|SDL_WarpMouse[A-Za-z0-9_]*|SDL_(Set|Get)RelativeMouseMode|SDL_CaptureMouse)$'
if ! symbols=$(nm -u -A "$legacy_library" 2>&1); then
  report "nm could not read $legacy_library: $symbols"
else
  while IFS= read -r line; do
    [ -n "$line" ] && report "$line"
  done < <(awk -v pattern="$gl_or_video" '$NF ~ pattern {
             split($1, where, ":")
             print "the legacy library calls " $NF " (in " where[2] "): GL and SDL video go through the bridge"
           }' <<< "$symbols")
fi

[ $failed -eq 0 ] && echo "layers kept"
exit $failed
