// Stand-in for the screen chrome: common zones, screen menu, quick research and ticker history until its issue
// lands: the calls the legacy runtime makes, recorded in the call log.
#pragma once

void Mouse_Init();
void MOUSE_SelectScreens();
// The common top-bar zones of the frame; recorded.
void Mouse_Init2();

// The three pop-up menus of the common panel.
extern bool ScreensSelectScreenMode;
extern bool ScreensSelectFastResearchMode;
extern bool ScreensScrollHistoryMode;

// Closes the open pop-up menus of every screen; recorded.
void DeleteMenus();
