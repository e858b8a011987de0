// The record of calls into the stand-ins; see the header.
#include "sources_base/placeholders/call_log.h"

#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"

#include <cstring>

void (*Placeholder_Hook)(const PlaceholderCall& call) = nullptr;
bool Placeholder_Recording = true;

std::vector<PlaceholderCall>& Placeholder_Calls() {
    // Built on first use, so a call made during another file's static initialisation still finds a
    // constructed list.
    static std::vector<PlaceholderCall> calls;
    return calls;
}

void Placeholder_Record(const char* name, int64_t a, int64_t b) {
    const PlaceholderCall call{name, a, b};
    if (Placeholder_Recording) Placeholder_Calls().push_back(call);
    // The hook runs even with recording off; with it on, the call is already in the log.
    if (Placeholder_Hook) Placeholder_Hook(call);
}

int Placeholder_Count(const char* name) {
    int n = 0;
    for (const PlaceholderCall& call : Placeholder_Calls())
        if (std::strcmp(call.name, name) == 0) ++n;
    return n;
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    Placeholder_Calls().clear();
    Placeholder_Hook = nullptr;
    Placeholder_Recording = true;
}));
} // namespace
