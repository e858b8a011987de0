// Stand-in for the speech and effect files; see the header.
#include "sources_base/placeholders/sound_wav.h"

#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"

std::vector<std::string> PlayWav_Log;

int PlayWav(const char* name, int release) {
    PlayWav_Log.emplace_back(name ? name : "");
    Placeholder_Record("PlayWav", release);
    return -1;
}

namespace {
const bool registered = (Legacy_RegisterReset([] { PlayWav_Log.clear(); }), true);
} // namespace
