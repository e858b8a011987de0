cmake_minimum_required(VERSION 3.25)
# The build's identity (cmake/build_identity.cmake): the digest changes with an input's content and with its name,
# and with nothing else (a run over unchanged inputs leaves the source as it was, so nothing compiles again); and the
# game's list of inputs holds the lock-step rules and the data generator, not the screens.
# cmake -DSCRIPT=<build_identity.cmake> -DWORK=<folder> -DLISTED=<the game's input list> -P build_identity_test.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/root")
set(failures "")

function(digest_of out)
  execute_process(COMMAND ${CMAKE_COMMAND} -DINPUTS=${WORK}/inputs.txt -DROOT=${WORK}/root
                          -DOUTPUT=${WORK}/identity.cpp -P ${SCRIPT} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "build_identity.cmake failed: ${result}")
  endif()
  file(STRINGS "${WORK}/identity.cpp" line REGEX "MultiBuildDigest")
  string(REGEX MATCH "\\{[^}]*\\}" bytes "${line}")
  set(${out} "${bytes}" PARENT_SCOPE)
endfunction()

file(WRITE "${WORK}/root/rules.cpp" "int rule = 1;\n")
file(WRITE "${WORK}/root/data.h" "int data = 2;\n")
file(WRITE "${WORK}/inputs.txt" "rules.cpp\ndata.h\n")
digest_of(first)
string(REGEX MATCHALL "0x[0-9a-f][0-9a-f]" first_bytes "${first}")
list(LENGTH first_bytes first_count)
if(NOT first_count EQUAL 8)
  string(APPEND failures "the digest is not 8 bytes: ${first}\n")
endif()

file(TIMESTAMP "${WORK}/identity.cpp" made "%s")
execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.1)
digest_of(again)
file(TIMESTAMP "${WORK}/identity.cpp" remade "%s")
if(NOT again STREQUAL first OR NOT made STREQUAL remade)
  string(APPEND failures "unchanged inputs changed the source (${first} ${made}, ${again} ${remade})\n")
endif()

file(WRITE "${WORK}/inputs.txt" "data.h\nrules.cpp\n")
digest_of(reordered)
if(NOT reordered STREQUAL first)
  string(APPEND failures "the order of the list changed the digest\n")
endif()

file(WRITE "${WORK}/root/rules.cpp" "int rule = 3;\n")
digest_of(changed)
if(changed STREQUAL first)
  string(APPEND failures "a changed rule kept the digest\n")
endif()
file(WRITE "${WORK}/root/rules.cpp" "int rule = 1;\n")
digest_of(back)
if(NOT back STREQUAL first)
  string(APPEND failures "the rule changed back gave another digest\n")
endif()

file(RENAME "${WORK}/root/rules.cpp" "${WORK}/root/rule.cpp")
file(WRITE "${WORK}/inputs.txt" "rule.cpp\ndata.h\n")
digest_of(renamed)
if(renamed STREQUAL first)
  string(APPEND failures "a renamed file kept the digest\n")
endif()

file(STRINGS "${LISTED}" listed)
foreach(input sources_base/world/multipl_turns.cpp sources_base/galaxy/starmap_tick.cpp
              sources_base/space_battle/spwc_mozgas.cpp sources_base/shell/qtvmain.cpp tools/datagen/texts.cpp
              tools/writers/pvr_writer.cpp)
  if(NOT input IN_LIST listed)
    string(APPEND failures "the game's identity leaves out ${input}\n")
  endif()
endforeach()
foreach(screen sources_base/shell/screens.cpp sources_base/galaxy/starmap_screen.cpp sources_base/draw2d/grafika.cpp)
  if(screen IN_LIST listed)
    string(APPEND failures "the game's identity holds the screen ${screen}\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
