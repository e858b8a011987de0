// The seed corpus of the harnesses: small valid inputs made by the tests' fixture writers.
#pragma once

#include <map>
#include <string>

namespace fuzz {

using seeds_t = std::map<std::string, std::string>; // file name -> bytes

// Every harness's seeds, by harness name.
std::map<std::string, seeds_t> make_corpus();

} // namespace fuzz
