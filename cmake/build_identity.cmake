# The build's identity, which the game's greeting carries (cmake -P, run by the build whenever one of its inputs
# changes): a SHA-256 over the inputs' paths and contents, of which the first 8 bytes go into the source OUTPUT.
# INPUTS names a file that lists the inputs, one path a line relative to ROOT. The source is rewritten only when the
# digest changes, so that a build whose inputs are unchanged compiles nothing again.
cmake_minimum_required(VERSION 3.25)
if(NOT INPUTS OR NOT ROOT OR NOT OUTPUT)
  message(FATAL_ERROR "build_identity.cmake needs INPUTS, ROOT and OUTPUT")
endif()

file(STRINGS "${INPUTS}" files)
list(SORT files)
set(listing "")
foreach(file IN LISTS files)
  if(NOT EXISTS "${ROOT}/${file}")
    message(FATAL_ERROR "build_identity.cmake: ${file} is listed but missing")
  endif()
  file(SHA256 "${ROOT}/${file}" hash)
  string(APPEND listing "${file} ${hash}\n")
endforeach()
string(SHA256 digest "${listing}")

set(bytes "")
foreach(at RANGE 0 14 2)
  string(SUBSTRING "${digest}" ${at} 2 byte)
  string(APPEND bytes "0x${byte}, ")
endforeach()
string(REGEX REPLACE ", $" "" bytes "${bytes}")
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT
"// Made by cmake/build_identity.cmake from the lock-step rules' and the data generator's sources: do not edit.
#include \"sources_base/network/multi_link.h\"

const uint8_t MultiBuildDigest[MULTI_BUILD_DIGEST_SIZE] = {${bytes}};
")
