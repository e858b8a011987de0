// Stand-in for the campaign set-up and the story operations with presentation; see the header.
#include "sources_base/placeholders/story_operations.h"

#include "sources_base/placeholders/call_log.h"
#include "sources_base/story/story.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"

void InitStory(int mode) {
    Placeholder_Record("InitStory", mode);
    // The engine's part of the set-up; the storyline and map choice are the later issue's.
    Story_ClearLists();
}

std::vector<std::string> st_ShowAnimLog;
void st_ShowAnim(const char* name) {
    st_ShowAnimLog.emplace_back(name ? name : "");
    Placeholder_Record("st_ShowAnim");
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] { st_ShowAnimLog.clear(); }));
} // namespace
