// Stand-in for the main menu (screen 15) and the developer file; see the header.
#include "sources_base/placeholders/mainscr.h"

#include "sources_base/placeholders/call_log.h"

// Logs the main menu's calls without acting on them, so the panel flags, the notice and the demo
// mode stay as other code set them. Joining a server is the one call with an answer: it keeps the
// address and returns a result chosen beforehand. Three registered resets return the flags, the
// join values and the demo mode to their defaults.
void MainScr_Belep() { Placeholder_Record("MainScr_Belep"); }
void MainScr_Kilep() { Placeholder_Record("MainScr_Kilep"); }
void MainScr_Main() { Placeholder_Record("MainScr_Main"); }
void MainScr_MouseInit() { Placeholder_Record("MainScr_MouseInit"); }
void MainScr_MouseInit2() { Placeholder_Record("MainScr_MouseInit2"); }
void FRISSIT_MainScr() { Placeholder_Record("FRISSIT_MainScr"); }
void FRISSIT_MainScr2() { Placeholder_Record("FRISSIT_MainScr2"); }
void ReadDebugData() { Placeholder_Record("ReadDebugData"); }

#include "sources_base/legacy_reset.h"

bool YouAreDisconnectedVolt = false;
bool Mode_MultiPlayerSelected = false, Mode_SinglePlayerSelected = false;
bool Mode_Tutorial_Valasztas = false, Mode_Scenario_Valasztas = false;

// Closes no panel: the choice flags above are the same after the call as before it.
void MainScr_ESCPressedWhenMultiplayerselect() { Placeholder_Record("MainScr_ESCPressedWhenMultiplayerselect"); }

namespace {
const bool menu_registered = (Legacy_RegisterReset([] {
                                  YouAreDisconnectedVolt = false;
                                  Mode_MultiPlayerSelected = Mode_SinglePlayerSelected = false;
                                  Mode_Tutorial_Valasztas = Mode_Scenario_Valasztas = false;
                              }),
                              true);
} // namespace

void MainScr_IPEntered() { Placeholder_Record("MainScr_IPEntered"); }
void MainScr_CancelIPEnter() { Placeholder_Record("MainScr_CancelIPEnter"); }

int Mainscr_ConnectToServer_Result = 0;
std::string Mainscr_ConnectToServer_Address;

int Mainscr_ConnectToServer(const char* address) {
    Placeholder_Record("Mainscr_ConnectToServer");
    // A null address is kept as an empty string, because a std::string must not be assigned from a
    // null pointer.
    Mainscr_ConnectToServer_Address = address ? address : "";
    return Mainscr_ConnectToServer_Result;
}

namespace {
// After a reset the result is 0 again, which means joined, so a failing join has to be set up
// after the reset and before the call.
const bool join_registered = (Legacy_RegisterReset([] {
                                  Mainscr_ConnectToServer_Result = 0;
                                  Mainscr_ConnectToServer_Address.clear();
                              }),
                              true);
} // namespace

void mainOldalsoFenyekKi() { Placeholder_Record("mainOldalsoFenyekKi"); }
void RemoveFajVLight() { Placeholder_Record("RemoveFajVLight"); }
// Logs the mode as it is at the call and does not change it: with mode 2 the entry carries 2 and
// the mode is still 2 afterwards.
void DemoMode_Init() { Placeholder_Record("DemoMode_Init", DemoMode_Mode); }
int32_t DemoMode_Mode = 0;
void Mainscreen_Update3D() { Placeholder_Record("Mainscreen_Update3D"); }

namespace {
const bool options_registered = (Legacy_RegisterReset([] { DemoMode_Mode = 0; }), true);
} // namespace
