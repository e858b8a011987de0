// Stand-in for the start-up configuration; see the header.
#include "sources_base/placeholders/routines.h"

#include "sources_base/legacy_reset.h"

#include <SDL_stdinc.h>

#include <cstdio>
#include <cstring>

// Stores configuration lines as name and value pairs in file order and looks them up by a scan
// from the front. Read appends to what is already held, so earlier entries win over later ones of
// the same name until Clear empties the store.
ConfigFileClass ConfigFile;

namespace {
constexpr size_t max_entries = 30;
const bool registered = (Legacy_RegisterReset([] { ConfigFile.Clear(); }), true);
} // namespace

bool ConfigFileClass::Read(const char* path) {
    FILE* f = path ? std::fopen(path, "r") : nullptr;
    if (!f) return false;
    char line[500];
    while (std::fgets(line, sizeof line, f)) {
        size_t n = std::strlen(line);
        while (n > 1 && static_cast<signed char>(line[n - 1]) < 32) line[--n] = 0;
        const char* const eq = std::strchr(line, '=');
        // Once 30 entries are held, the remaining lines are still read but dropped.
        if (!eq || entries.size() >= max_entries) continue;
        // For "a=b=c" the name is "a" and the value "b=c"; spaces around the sign are kept.
        entries.push_back({std::string(line, size_t(eq - line)), std::string(eq + 1)});
    }
    std::fclose(f);
    return true;
}

const char* ConfigFileClass::GetParam(const char* name, const char* fallback) const {
    // The pointer returned for a match refers to the entry's own string, so it must not be used
    // after Clear or another Read.
    if (name)
        for (const entry_t& e : entries)
            if (SDL_strcasecmp(e.name.c_str(), name) == 0) return e.value.c_str();
    return fallback ? fallback : "";
}

bool ConfigFileClass::IsParam(const char* name, const char* text) const {
    return text && SDL_strcasecmp(GetParam(name, ""), text) == 0;
}

void ConfigFileClass::Clear() { entries.clear(); }
