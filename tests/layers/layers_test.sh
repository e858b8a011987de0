#!/usr/bin/env bash
# The layers keep to their places: the library (kxlib/, interface/) includes nothing of the game; the legacy game
# (sources_base/) includes of the port layer only the headers that make the bridge; and the legacy library calls
# no GL and no SDL video function (it queues commands that the port layer executes). Inside the legacy game, rules
# stay apart from screens: a rules module includes no drawing, sound or screen header of the game, no drawing, sound,
# video or input header of the library, the port layer or the platform, and reads no view state
# (tests/layers/rules_apart.txt of the source folder says which modules are which, and lists the known exceptions).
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

# --- Rules apart from screens -------------------------------------------------------------------------------------
legacy="$src/sources_base"
rules_list="$src/tests/layers/rules_apart.txt"
declare -A is_rules=() is_screen=() allowed=() allow_used=()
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
      allow) allowed["$first $second"]=1 ;;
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
view_header=shell/view_state
view_names=$(sed -nE 's/^extern [A-Za-z_][A-Za-z0-9_:<> ]* ([A-Za-z_][A-Za-z0-9_]*)(\[[^]]*\])*;.*/\1/p' \
  "$legacy/$view_header.h" 2>/dev/null | paste -sd'|' -)
[ -n "$view_names" ] || report "no view state names in $legacy/$view_header.h"

any_header='["<]([^">]*)\.h[">]'
view_name="(^|[^A-Za-z0-9_.:>])($view_names)([^A-Za-z0-9_]|\$)"

# An exception that covers the reach, or a report of it.
reach() { # module header message
  if [ -n "${allowed["$1 $2"]:-}" ]; then
    allow_used["$1 $2"]=1
  else
    report "$3"
  fi
}

# One grep over every rules file and matching in the shell: a process a file or a line made this test the slowest of
# the suite on a busy machine.
rules_files=()
for module in "${!is_rules[@]}"; do
  for file in "$legacy/$module.cpp" "$legacy/$module.h"; do
    [ -f "$file" ] && rules_files+=("$file")
  done
done
if [ ${#rules_files[@]} -gt 0 ]; then
  while IFS=: read -r file number include; do
    module=${file#"$legacy/"}
    module=${module%.*}
    where="${file#"$src/"}:$number:$include"
    if [[ $include =~ \"sources_base/([^\"]*)\.h\" ]]; then
      header=${BASH_REMATCH[1]}
      if [ "$header" = "$view_header" ]; then
        reach "$module" "$header" "a rules file includes the view state: $where"
      elif presentation "$header"; then
        reach "$module" "$header" "a rules file includes a drawing, sound or screen header: $where"
      fi
    elif [[ $include =~ $any_header ]]; then
      header=${BASH_REMATCH[1]}
      if [[ $header =~ $library_presentation ]]; then
        reach "$module" "$header" "a rules file includes a library drawing, sound, video or input header: $where"
      elif [[ $include == *'<'* && $header =~ $platform_presentation ]]; then
        reach "$module" "$header" "a rules file includes a platform video, input or sound header: $where"
      fi
    fi
  done < <(grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "${rules_files[@]}")
  if [ -n "$view_names" ]; then
    # Comments and quoted texts are left out, and so is a member of the same name (f.Belep, p->AktPlanet).
    while IFS=: read -r file number text; do
      module=${file#"$legacy/"}
      module=${module%.*}
      code=${text%%//*}
      code=$(sed -E 's/"([^"\\]|\\.)*"/""/g' <<<"$code")
      [[ $code =~ $view_name ]] || continue
      reach "$module" "$view_header" "a rules file reads the view state (${BASH_REMATCH[2]}): ${file#"$src/"}:$number"
    done < <(grep -HnwE "$view_names" "${rules_files[@]}")
  fi
fi
for pair in "${!allowed[@]}"; do
  [ -n "${allow_used[$pair]:-}" ] || report "a known exception of rules_apart.txt no longer happens (remove it): allow $pair"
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
