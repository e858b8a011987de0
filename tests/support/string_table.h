// Puts a text into the loaded string table at (section, group, item), counted from 1 as the game's lookups are; the
// table keeps a copy of it.
#pragma once

#include "sources_base/world/file.h"

namespace testsupport {

inline void string_entry(int section, int group, int item, const char* text) {
    Stringek[(section - 1) * STRING_GROUPS * STRING_ITEMS + (group - 1) * STRING_ITEMS + (item - 1)] = text;
}

} // namespace testsupport
