// Stand-in for the screen chrome: common zones, screen menu, quick research and ticker history; see the header.
#include "sources_base/placeholders/screens.h"

#include "sources_base/placeholders/call_log.h"
#include "sources_base/legacy_reset.h"

void Mouse_Init() { Placeholder_Record("Mouse_Init"); }
void MOUSE_SelectScreens() { Placeholder_Record("MOUSE_SelectScreens"); }
void Mouse_Init2() { Placeholder_Record("Mouse_Init2"); }

bool ScreensSelectScreenMode = false;
bool ScreensSelectFastResearchMode = false;
bool ScreensScrollHistoryMode = false;

namespace {
const bool registered = (Legacy_RegisterReset([] {
        ScreensSelectScreenMode = false;
        ScreensSelectFastResearchMode = false;
        ScreensScrollHistoryMode = false;
    }), true);
} // namespace

void DeleteMenus() { Placeholder_Record("DeleteMenus"); }
