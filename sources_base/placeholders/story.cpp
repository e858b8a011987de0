// Stand-in for the story engine's switch that shows every fleet and its design-name colours.
#include "sources_base/placeholders/story.h"

#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"

int32_t Story_Minden_Flotta_Latszik;

int st_GetTervSzin(int) { return 0; }

StoryVodorClass StoryVodor[256];
StoryVodorClass HistoryVodor, OlvasasVodor, VegzesVodor, StartVodor, TalalmanyVodor;

void FRISSIT_Story() { Placeholder_Record("FRISSIT_Story"); }
void StoryVodorClass::Clear() { Placeholder_Record("StoryVodorClass::Clear"); }

namespace {
const bool regisztralva = [] {
    Legacy_RegisterReset([] { Story_Minden_Flotta_Latszik = 0; });
    return true;
}();
} // namespace
