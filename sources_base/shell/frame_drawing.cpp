// The drawing of one legacy frame; see the header.
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/menus/start_screen.h"

#include "kxlib/stdh/clock.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/colony/colony_zones.h"
#include "sources_base/design/design_screen.h"
#include "sources_base/diplomacy/diplomac_screen.h"
#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/espionage/spy_screen.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/galaxy/starmap_zones.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/ground_battle/utkeresg.h"
#include "sources_base/help/help_screen.h"
#include "sources_base/information/info_screen.h"
#include "sources_base/menus/drawover.h"
#include "sources_base/menus/irc_screen.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/start_drawing.h"
#include "sources_base/messages/messages_screen.h"
#include "sources_base/research/research_screen.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/control_config.h"
#include "sources_base/shell/kxlibutils.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options_screen.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/routines_music.h"
#include "sources_base/sound/sound.h"
#include "sources_base/sound/soundenginemain.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/trade/trade_screen.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/cstr.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_texts.h"
#include "sources_base/world/texts_builtin.h"

#include <cmath>
#include <cstring>
#include <numbers>

bool AktIdo100 = false, AktIdo200 = false, AktIdo300 = false;
int32_t AktIdo100Szazalek = 0, AktIdo200Szazalek = 0, AktIdo300Szazalek = 0;
int32_t Mouse_Kiiras_x = 0, Mouse_Kiiras_y = 0;
int32_t OldIkonKiir = 0;
int32_t HatarBX1 = 0, HatarBX2 = 639, HatarBY1 = 0, HatarBY2 = 479, HatarBXm = 640, HatarBYm = 480;
int32_t Mouse_Akt_x2 = 0, Mouse_Akt_y2 = 0, Mouse_Old_x2 = 0, Mouse_Old_y2 = 0;
int32_t Mouse_Tipus = 0;
int32_t Mouse_Akt_Pos = 0;
bool MouseKirajzolasLetiltva = false;
bool ForceUpdateFrame = false;
int32_t FrameKeptForScreen = -1;
int HangLejatszasID = -1;
uint32_t VerzioKiirasIdo = 0;

namespace {

constexpr int pointer_picture = 91; // "MOUSE.BMP": 20 x 20 cells, column = type, row = animation phase
constexpr int pointer_cell = 20;
constexpr int tooltip_delay_ms = 400;
constexpr int version_line_ms = 1000;
// The version line stands in the bottom left corner, under the last row of the panels drawn there (the galaxy
// map's and the colony screen's short panels end their rows above y 472): two pixels higher it covered their last
// line's foot.
constexpr int version_line_y = 472;

// Pointer hot spots by type: the arrows point from their corner, the others from their centre.
constexpr int Mouse_HotSpot_X[12] = {0, 0, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10};
constexpr int Mouse_HotSpot_Y[12] = {0, 0, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10};

struct ScreenDrawing {
    void (*MouseInit2)();
    void (*GFX)();
};
// By screen number; screens 0, 12 and 17 have neither.
constexpr ScreenDrawing no_drawing = {nullptr, nullptr};
constexpr ScreenDrawing screen_drawing[17] = {
    no_drawing,
    {Help_MouseInit2, GFX_Help},
    {Starmap_MouseInit2, GFX_Starmap},
    {Colony_MouseInit2, GFX_Colony},
    {Research_MouseInit2, GFX_Research},
    {Design_MouseInit2, GFX_Design},
    {Diplomacy_MouseInit2, GFX_Diplomacy},
    {Spy_MouseInit2, GFX_Spy},
    {Trade_MouseInit2, GFX_Trade},
    {Info_MouseInit2, GFX_Info},
    {Messages_MouseInit2, GFX_Messages},
    {SpaceWar_MouseInit2, GFX_SpaceWar},
    no_drawing,
    {Options_MouseInit2, GFX_Options},
    {Start_MouseInit2, GFX_Start},
    {MainScr_MouseInit2, GFX_MainScr},
    {Irc_MouseInit2, GFX_Irc},
};

const ScreenDrawing& drawing_of(int screen) {
    return screen >= SCREEN_NONE && screen <= SCREEN_CHAT ? screen_drawing[screen] : no_drawing;
}

int32_t since_frame_drawing(int32_t now, int32_t then) {
    return int32_t(uint32_t(now) - uint32_t(then));
}

bool touch_mode() { return ControlConfig.gesture_enabled; }

// The galaxy map's action icon names the tooltip; an icon number outside the name table names none.
bool action_icon_tooltip() {
    return AktKep == SCREEN_GALAXY_MAP && AktRopIkon2 > 0 && AktRopIkon2 <= 18 && StarmapRopIkonMod;
}

// The tooltip text of the zone due (the zone's own or the action icon's); null when the slot has none.
const char* tooltip_text() {
    if (action_icon_tooltip()) return StarmapRopIkon_Nev[AktRopIkon2];
    // The slot comes from the hit test or from code: one outside the zone table has no text.
    if (AktIkonKiir <= 0 || AktIkonKiir >= MOUSESZOVEG_SLOTS) return nullptr;
    return MouseSzoveg[AktIkonKiir].szoveg;
}

int pulse(int32_t t, int n) { return int(50.0 + 50.0 * std::sin(std::numbers::pi * double(t) / double(n))); }

void blink_phases() {
    AktIdo100 = (AktIdo / 100) % 2 == 0;
    AktIdo200 = (AktIdo / 200) % 2 == 0;
    AktIdo300 = (AktIdo / 300) % 2 == 0;
    AktIdo100Szazalek = pulse(AktIdo, 100);
    AktIdo200Szazalek = pulse(AktIdo, 200);
    AktIdo300Szazalek = pulse(AktIdo, 300);
}

void music_restart() {
    if (Zene.Handle < 0 || MainMusicPaused) return;
    int status = 0;
    SE.GetStatus(&Zene.Handle, &status);
    if (status != 2) {
        ZeneEppenJatszott = 0;
        PlayMusicMain(false, true);
    }
}

void spoken_message() {
    if (HangLejatszasID < 0) return;
    int status = 0;
    SE.GetStatus(&HangLejatszasID, &status);
    if (status != 2 || AktKep >= SCREEN_MULTIPLAYER_SETUP) {
        SE.ReleaseWave(&HangLejatszasID);
        GlobalMusicVolumeCsokkento = 0;
        HangLejatszasID = -1;
    }
}

void tooltip_placement() {
    const bool due =
        AktIkonKiir > 0 &&
        (((since_frame_drawing(AktIdo, LastMouseMove) > tooltip_delay_ms || AktIkonKiir == OldIkonKiir) &&
          !Mouse_Gomb) ||
         action_icon_tooltip());
    if (!due) {
        OldIkonKiir = AktIkonKiir = 0;
        if (Mouse_Gomb) LastMouseMove = AktIdo;
        return;
    }
    Mouse_Kiiras_x = Mouse_x;
    Mouse_Kiiras_y = Mouse_y;
    const char* text = tooltip_text();
    // The box under the text reaches 6 x length + 25 pixels right of the pointer (the text from 21): kept whole on
    // the screen with a margin of 4, where the width of 6 x length + 24 left it cut at the edge.
    const int width = 6 * int(text ? std::strlen(text) : 0) + 29;
    if (Mouse_Kiiras_x + width > 640) Mouse_Kiiras_x = 640 - width;
    OldIkonKiir = AktIkonKiir;
}

void reset_clip_rectangle() {
    HatarBX1 = 0;
    HatarBX2 = 639;
    HatarBY1 = 0;
    HatarBY2 = 479;
    HatarBXm = 640;
    HatarBYm = 480;
}

void version_line() {
    if (kxclock::ticks() - VerzioKiirasIdo < uint32_t(version_line_ms) || DEBUGLEHET)
        KiirStr("Not Relevant Anymore", 10, version_line_y, 60, 2, 4, 3);
}

void tooltip_text_drawing() {
    if (touch_mode() || AktIkonKiir <= 0 || AktKep > SCREEN_OPTIONS) return;
    if (!action_icon_tooltip() && OptionsAreYouSureToQuitMode) return;
    if (const char* text = tooltip_text()) KiirStr(text, Mouse_Kiiras_x + 21, Mouse_Kiiras_y + 2, 99, 26, 12, 2);
}

void pointer() {
    MouseKirajzolasLetiltva = true;
    Mouse_Old_x2 = Mouse_Akt_x2;
    Mouse_Old_y2 = Mouse_Akt_y2;
    Mouse_Akt_x2 = Mouse_Akt_x;
    Mouse_Akt_y2 = Mouse_Akt_y;
    if (Mouse_Tipus == -1) {
        Mouse_Akt_Pos = Mouse_Darabol();
        const int32_t tipus =
            Mouse_Akt_Pos >= 0 && Mouse_Akt_Pos < MOUSESZOVEG_SLOTS ? MouseSzoveg[Mouse_Akt_Pos].tipus : 0;
        Mouse_Tipus = tipus > 9 || tipus < 0 ? 0 : tipus;
    }
    if (!touch_mode() && !UseSystemMouse && Mouse_Tipus >= 0) {
        // A type a screen set is drawn as given; one beyond the hot-spot table would read past it: no hot spot.
        const int hx = Mouse_Tipus < 12 ? Mouse_HotSpot_X[Mouse_Tipus] : 0;
        const int hy = Mouse_Tipus < 12 ? Mouse_HotSpot_Y[Mouse_Tipus] : 0;
        const int phase = int((uint32_t(MouseFazis) / 5u) % 40u);
        DDBrushToScreen3d_last(&Kepek[pointer_picture], Mouse_Tipus * pointer_cell, phase * pointer_cell,
                               Mouse_Akt_x2 - hx, Mouse_Akt_y2 - hy, pointer_cell, pointer_cell);
    }
    Mouse_Tipus = -1;
}

void reset_frame_drawing() {
    AktIdo100 = AktIdo200 = AktIdo300 = false;
    AktIdo100Szazalek = AktIdo200Szazalek = AktIdo300Szazalek = 0;
    Mouse_Kiiras_x = Mouse_Kiiras_y = 0;
    OldIkonKiir = 0;
    reset_clip_rectangle();
    Mouse_Akt_x2 = Mouse_Akt_y2 = Mouse_Old_x2 = Mouse_Old_y2 = 0;
    Mouse_Tipus = 0;
    Mouse_Akt_Pos = 0;
    MouseKirajzolasLetiltva = false;
    ForceUpdateFrame = false;
    HangLejatszasID = -1;
    VerzioKiirasIdo = 0;
    FrameKeptForScreen = -1;
}

QTV_AT_START(Legacy_RegisterReset(&reset_frame_drawing));

} // namespace

void UpdateFrame() {
    qtv_update();
    Poll(false);
    if ((Belep || Atlepes) && !ForceUpdateFrame) return;

    music_restart();
    spoken_message();
    blink_phases();
    GFX_DrawOver();
    tooltip_placement();
    reset_clip_rectangle();

    const ScreenDrawing& screen = drawing_of(AktKep);
    Mouse_Init2();
    if (screen.MouseInit2) screen.MouseInit2();
    if (screen.GFX) screen.GFX();
    CheckMemory();
    GFX_DrawOver();

    version_line();
    tooltip_text_drawing();
    pointer();
    if (DEBUGX && DebugData[DEBUG_MEASURE]) MeasureKiir();

    MouseKirajzolasLetiltva = false;
    Mouse_Megfogva_Valtozas_x = 0;
    Mouse_Megfogva_Valtozas_y = 0;
    // After the swap the window holds nothing of this frame any more.
    if (FrameKeptForScreen >= 0) KeepWindowBeforeSwap(FrameKeptForScreen);
    DDLapoz();
}

void UpdateFrameKept(int screen) {
    FrameKeptForScreen = screen;
    UpdateFrame();
    FrameKeptForScreen = -1;
}
