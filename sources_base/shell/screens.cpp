// The screen chrome; see the header.
#include "sources_base/shell/screens.h"

#include "sources_base/colony/colony_scene.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/design/design_screen.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/espionage/spy_screen.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/information/info_screen.h"
#include "sources_base/menus/drawover.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/messages/messages.h"
#include "sources_base/messages/messages_screen.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/research/research.h"
#include "sources_base/research/research_screen.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/control_config.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/kxlibutils.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options_screen.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/story/story.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/cstr.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_texts.h"
#include "sources_base/world/texts_builtin.h"
#include "sources_new/main.h"
#include "sources_new/qtv_bridge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

// Handles the mouse on the strip along the top of the game screens and draws its menus, money,
// date, hints and panels. Mouse_Init lays out the hot zones, Mouse_Init2 switches them to suit the
// current screen, and MOUSE_SelectScreens passes the slot in AktIkon to one handler for each
// pop-up. The handlers leave the open menu's position, size and hovered entry in SelectX to
// Selected; GFX_SelectScreens and GFX_DateMoneyScrollFade draw text and panels from these same
// values, so hit boxes and drawing must change together. The two GFX_Allando callbacks draw the
// strip's layers from nodes that a screen adds and removes.
bool ScreensSelectScreenMode = false;
bool ScreensSelectFastResearchMode = false;
bool ScreensScrollHistoryMode = false;
// Both menus share these, so Selected is a screen number while the screen menu is open and an
// invention number while the research menu is. The screen menu sets SelectX, SelectY and Selected
// but leaves the three sizes as they were.
int32_t SelectX = 0, SelectY = 0, SelectSz = 0, SelectMa = 0, SelectChr = 0, Selected = -1;
// Indexed by screen number: entry 0 is unused and 11 and 12 are blank because the menu skips those
// screens.
const char* const Taskbar_Key_Names[HanyTaskbarElem + 1] = {"",    "F1-", "F2-", "F3-", "F4-", "F5-", "F6-",
                                                            "F7-", "F8-", "F9-", "F10", "",    "",    "o -"};
// Indexed by group, (n - 1) / 16 + 1, so entry 0 is unused: inventions 1 to 80 go to column 0, 81
// to 144 to column 1, 145 to 192 to column 2. The columns must not fall as the group rises, or
// research_items would restart its rows in the wrong place.
const int32_t FastResearchHanyadikSor[13] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2};
meshid GFXAllandoHordozo1, GFXAllandoHordozo2;
// KilepesElott stops both overlay layers and the panels. KilepesElott2 stops the speed icons,
// money, date, chat line and panels, while the ticker and the menu texts are still drawn.
bool KilepesElott = false, KilepesElott2 = false;

namespace {

// Zone numbers of the chrome.
enum : int {
    // ZONE_FIRST and ZONE_LAST bound the range Mouse_Init2 switches off; Mouse_Init defines the
    // zones between them, -28 to -22.
    ZONE_FIRST = -29,
    ZONE_PAUSE = -28,
    ZONE_SPEED3 = -25,
    ZONE_SCREEN_MENU = -24,
    ZONE_MESSAGE_LINE = -23,
    ZONE_RESEARCH_MENU = -22,
    ZONE_LAST = -21,
};
// Their slots, as the hit test answers them in AktIkon.
constexpr int SLOT_SCREEN_MENU = ZONE_SCREEN_MENU + 30;
// A slot is the zone number plus 30, so zone -23 is slot 7.
constexpr int SLOT_MESSAGE_LINE = ZONE_MESSAGE_LINE + 30;
constexpr int SLOT_RESEARCH_MENU = ZONE_RESEARCH_MENU + 30;

std::string text_screens(int section, int group, int item) {
    return std::string(GetString(section, group, item));
}

// The x shift of the chrome with the toolbar.
int shift() { return QTV_TOOLBAR ? 40 : 0; }

// The screen menu's entries: 1 to 10, then 13.
constexpr int menu_screens[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13};
constexpr int menu_entries = int(sizeof menu_screens / sizeof menu_screens[0]);

// In load-only mode the options screen loses the strip as well, since there is no game to leave it
// for through the menus.
bool chrome_hidden() { return AktKep > SCREEN_OPTIONS || (AktKep == SCREEN_OPTIONS && OptionsCsakLoadLehet); }

// Subtracting as unsigned lets the clock wrap without signed overflow: from 2147483647 to
// -2147483647 is 2.
int32_t since_screens(int32_t now, int32_t then) { return int32_t(uint32_t(now) - uint32_t(then)); }

// Why a rule slowed the game to normal speed, under the speed icons: the texts (18, 2, 10 + reason), the slowdown
// last seen and when the view first saw it.
constexpr int SPEED_NOTE_ITEMS = 10;
constexpr int32_t speed_note_ms = 4000;
int32_t speed_note_seen = 0, speed_note_since = 0;

void speed_note() {
    if (const std::string note = ScreensSpeedNote(); !note.empty()) KiirStr(note.c_str(), 4, 22, 60, 2, 4, 3);
}

// State 3 can be started and is listed in the menu. has_open_research also accepts state 4, so the
// research icon can be lit by inventions that the menu does not list.
bool researchable(int e, int n) { return Talalmanyok[n].rProjectAllapot[e] == 3; }

bool has_open_research(int e) {
    for (int n = 1; n <= 192; ++n) {
        const int s = Talalmanyok[n].rProjectAllapot[e];
        if (s == 3 || s == 4) return true;
    }
    return false;
}

// ResearchAktFejlesztett holds the number of the invention being developed, with 0 for none.
bool research_running() { return ResearchAktFejlesztett[EN] != 0; }

// The invention's three laboratory levels are reached, or the scenario editor ignores them.
bool labs_suffice(int n) {
    // The editor's switch is tested first, so the levels do not matter while it is set.
    if (DebugData[DEBUG_SCENEDIT]) return true;
    for (int k = 1; k <= 3; ++k)
        if (LaborSzint[EN][k] < Talalmanyok[n].rKutatasSzint[k]) return false;
    return true;
}

// An invention of the quick research menu with its column and row.
struct menu_item_t {
    int invention, column, row;
};

// The researchable inventions in invention order, placed in their columns; answers the count and the longest column.
int research_items(menu_item_t* items, int* longest) {
    // The caller's array needs room for 192 items. If inventions 3, 20 and 90 are researchable,
    // they get column and row (0, 0), (0, 1) and (1, 0), the count is 3 and longest is 2.
    int count = 0, row = 0, column = -1;
    *longest = 0;
    for (int n = 1; n <= 192; ++n) {
        const int c = FastResearchHanyadikSor[(n - 1) / 16 + 1];
        // The row restarts before the researchable test, so a column starts at row 0 even when its
        // first inventions are skipped.
        if (c != column) column = c, row = 0;
        if (!researchable(EN, n)) continue;
        items[count++] = menu_item_t{n, c, row++};
        *longest = std::max(*longest, row);
    }
    return count;
}

float race_time_factor() { return FajSzorzo(FajSpeckoKutatasIdoSzorzo, PlayerFaj[EN]); }

float race_money_factor() { return FajSzorzo(FajSpeckoKutatasMoneySzorzo, PlayerFaj[EN]); }

// Rounded to the nearest whole percent: 13 done of 40 gives 32.5 + 0.5, so 33. A total of zero or
// less answers 0 instead of dividing by it. The result is not capped at 100.
int progress_percent(int n) {
    const float total = Talalmanyok[n].rKutatasIdo * race_time_factor();
    if (total <= 0) return 0;
    return int(Talalmanyok[n].rKutatasAktIdo[EN] * 100 / total + 0.5);
}

// The price shrinks in proportion to the time still to go, and urgent research doubles what is
// left. With a price of 1000, a race factor of 1 and 10 done of 40, 750 is left, or 1500 when
// urgent. The fraction is cut off.
int cost_left(int n) {
    const float total = Talalmanyok[n].rKutatasIdo * race_time_factor();
    if (total <= 0) return 0;
    float cost = float(Talalmanyok[n].rKutatasMoney) * race_money_factor() *
                 (total - float(Talalmanyok[n].rKutatasAktIdo[EN])) / total;
    if (KutatasSurgos[EN]) cost *= 2;
    return int(cost);
}

// The cancel button of the quick research menu (edges included).
bool on_cancel_button() {
    // The same rectangle as the cancel panel in GFX_DateMoneyScrollFade, where h - 62 is also 16 *
    // SelectMa + 16. With the menu at 320, 20 and 4 rows it covers x 563 to 618 and y 100 to 125.
    const int x = SelectX + 102 * SelectSz - 63, y = SelectY + 16 * SelectMa + 16;
    return Mouse_x >= x && Mouse_x <= x + 55 && Mouse_y >= y && Mouse_y <= y + 25;
}

// A request is a number left in AktKepKell. During tutorial event 28 it is dropped while AktPlanet
// carries the tutorial's home planet name; on another planet it is stored first and the event is
// reported after it.
void request_screen(int screen) {
    if (TutorialEvent == 28) {
        // The tutorial waits for the player to leave its home planet's colony through the menu.
        if (std::strcmp(Bolygok[AktPlanet].pNev, Tutorial_MainBolygoNeve) == 0) return;
        AktKepKell = screen;
        TutorialCheckEvent(28);
        return;
    }
    AktKepKell = screen;
}

// A press opens the menu, the passes while it is held track the hovered entry, and letting go acts
// on it. The release branch does not test the position again, so it uses the Selected of the pass
// before.
void screen_menu() {
    if (!ScreensSelectScreenMode && !Mouse_Bal) {
        // The right button on the menu button goes straight to the galaxy map.
        if (Mouse_Lenyom && AktKep != SCREEN_GALAXY_MAP && !KepernyokLetiltva[SCREEN_GALAXY_MAP])
            AktKepKell = SCREEN_GALAXY_MAP;
        return;
    }
    if (!ScreensSelectScreenMode && !Mouse_Lenyom) return;
    if (Mouse_Felenged) {
        // Selected is -1 when no entry is hovered, so letting go outside the list just closes the
        // menu. The bounds also guard the index into KepernyokLetiltva.
        if (Selected > 0 && Selected != AktKep && Selected < 20 && !KepernyokLetiltva[Selected]) request_screen(Selected);
        // Let go on a greyed screen: one shut for the race or the game says why.
        if (Selected > 0 && Selected != AktKep && Selected < 20 && KepernyokLetiltva[Selected]) {
            // An empty reason means the screen is greyed for some other cause, and the menu closes
            // without a message.
            const std::string why = ScreenBanReason(Selected);
            if (!why.empty()) ScrollHibaUzenet(why.c_str());
        }
        ScreensSelectScreenMode = false;
        return;
    }
    if (!ScreensSelectScreenMode) {
        // Set on the opening pass alone, so the menu does not follow the mouse. It opens to the
        // left of the pointer: at Mouse_x 630 the entries run from 501 to 627, inside the 640
        // pixel screen.
        SelectX = Mouse_x - 129;
        SelectY = 20;
    }
    Selected = -1;
    // Rows are 16 pixels high and exclude their lower edge, so a height belongs to one row at
    // most. With SelectY at 20, Mouse_y 185 falls in row 10, which menu_screens turns into screen
    // 13.
    for (int r = 0; r < menu_entries; ++r)
        if (Mouse_x >= SelectX && Mouse_x <= SelectX + 126 && Mouse_y >= SelectY + 16 * r &&
            Mouse_y < SelectY + 16 * r + 16)
            Selected = menu_screens[r];
    ScreensSelectScreenMode = true;
    Mouse_Megfogva = true;
}

// Without gestures, the left button opens waiting messages and a press otherwise shows the history
// until it is let go. With gestures, a press either opens the messages or toggles the history,
// which then stays open after the release.
void message_line() {
    const bool waiting = AktKep != SCREEN_MESSAGES && VanUzenet();
    if (!ControlConfig.gesture_enabled) {
        // The history flag is tested here so that a message arriving while the history is held
        // open does not jump to the messages screen.
        if (Mouse_Bal && !ScreensScrollHistoryMode && waiting && !ScreensBattleView() && !ScreensMessageChoiceOpen()) {
            AktKepKell = SCREEN_MESSAGES;
            Mouse_FelengedesMajdMegvar = true;
        } else if (Mouse_Lenyom || ScreensScrollHistoryMode) {
            if (Mouse_Felenged) {
                ScreensScrollHistoryMode = false;
            } else {
                ScreensScrollHistoryMode = true;
                Mouse_Megfogva = true;
            }
        }
        return;
    }
    // ScreensMessageChoiceOpen needs no test in this mode: it can be true on the messages screen
    // alone, and there waiting is already false.
    if (!Mouse_Lenyom) return;
    if (waiting && !ScreensBattleView()) {
        AktKepKell = SCREEN_MESSAGES;
        ScreensScrollHistoryMode = false;
    } else {
        ScreensScrollHistoryMode = !ScreensScrollHistoryMode;
    }
    Mouse_FelengedesMajdMegvar = true;
}

// Works by press, hold and release like screen_menu, but a release can also cancel the running
// research. The layout is worked out again on each held pass, so the list follows changes in the
// research states.
void research_menu() {
    if (!ScreensSelectFastResearchMode && !Mouse_Lenyom) return;
    if (Mouse_Felenged) {
        // All conditions are checked again at the release, because greyed inventions and those
        // listed while another is running can be hovered too.
        if (Selected >= 1 && Selected <= 192 && !research_running() && researchable(EN, Selected) &&
            labs_suffice(Selected)) {
            ResearchAtvaltTalalmanyra(Selected);
            // Multi_Send takes the address of a 4-byte value, hence the local copy.
            const int32_t invention = Selected;
            Multi_Send(MULTI_RESEARCH_START, EN, 4, &invention, 0);
            if (ResearchTalalmany == Selected) {
                ResMelyikGombot = 204;
                ResGombNew = true;
                ButtonPressed = true;
            }
        } else if (Selected < 1 && research_running() && on_cancel_button()) {
            // The cancel button starts 2 pixels below the last row's hit box, so no invention is
            // hovered when the mouse is on it. This branch sends the stop and changes no research
            // state itself.
            const int32_t invention = ResearchAktFejlesztett[EN];
            Multi_Send(MULTI_RESEARCH_STOP, EN, 4, &invention, 0);
        }
        ScreensSelectFastResearchMode = false;
        return;
    }
    menu_item_t items[192];
    int longest = 0;
    const int count = research_items(items, &longest);
    SelectChr = 16;
    SelectSz = 3;
    SelectMa = longest;
    SelectX = std::max(320, 6);
    SelectY = std::max(20, 2);
    // 6 * (SelectChr + 1) is the 102 pixel column step used by the hit test and the drawing. Three
    // columns from 320 end at 623, so this shift takes effect only if the sizes above change.
    if (SelectX + 6 * (SelectChr + 1) * SelectSz - 3 > 640) SelectX = 640 - 6 * (SelectChr + 1) * SelectSz + 3;
    // A long list moves up to fit the 480 pixel height: 28 rows end at 470 and stay at 20, while
    // 29 would end at 486 and move SelectY to 14. Still longer lists can start above the screen.
    if (SelectY + 16 * SelectMa + 2 > 480) SelectY = 478 - 16 * SelectMa;
    // Closing here also keeps SelectMa above zero for the remainder taken in the loop below.
    if (count == 0) {
        ScreensSelectFastResearchMode = false;
        return;
    }
    Selected = -1;
    for (int i = 0; i < count; ++i) {
        // The 14 pixels leave room for the column headings. A hit box ends at x + 96 of a 102
        // pixel step, so the gap between columns selects nothing.
        const int x = SelectX + 102 * items[i].column, y = SelectY + 16 * (items[i].row % SelectMa) + 14;
        if (Mouse_x >= x && Mouse_x <= x + 96 && Mouse_y >= y && Mouse_y < y + 16) Selected = items[i].invention;
    }
    ScreensSelectFastResearchMode = true;
    Mouse_Megfogva = true;
}

// A panel of the chrome in the given pass; pass 1 is restored afterwards.
void panel_screens(int pass, int x, int y, int w, int h, const int (&style)[8]) {
    FaderHanyadikMenet = pass;
    FadeKerettelKerekit(x, y, w, h, style[0], style[1], style[2], style[3], style[4], style[5], style[6], style[7],
                        false, 0, 0, 0, 0);
    FaderHanyadikMenet = 1;
}
constexpr int tooltip_style[8] = {0, 10, 30, 30, 0, 13, 31, 15};
constexpr int menu_style[8] = {0, 10, 0, 60, 0, 5, 0, 30};

bool chrome_layers_off() {
    return (AktKep == SCREEN_OPTIONS && SelfPlaying) || KilepesElott || chrome_hidden();
}

} // namespace

bool ScreensBattleView() {
    if (DEBUGX) return false;
    return AktKep == SCREEN_SPACE_BATTLE || (AktKep == SCREEN_COLONY && GetWarfareStatus(AktPlanet) == 1) ||
           (AktKep == SCREEN_OPTIONS && (OptionsCsakLoadLehet || OptionsHarcFolyik));
}

bool ScreensMessageChoiceOpen() { return AktKep == SCREEN_MESSAGES && (AktValasztasok != 0 || !KiirtaMar); }

// --- Zones -------------------------------------------------------------------------------------------------------

void Mouse_Init() {
    // Switches off the whole slot table, not just the strip's part, so it has to run before zones
    // that should stay on are defined.
    MouseSzovegSzam = 0;
    for (int slot = 0; slot <= 150; ++slot) MouseSzoveg[slot].tipus = MOUSESZOVEG_OFF;
    // Each layout gives x, y, width and height; a negative x leaves the zone undefined in that
    // layout. The tooltip is an item of text group (18, 1).
    struct zone_t {
        int zone;
        int plain[4], toolbar[4];
        int tooltip;
        bool once;
    } const zones[] = {
        // The pause and speed icons where their brushes (1008 to 1015) are drawn, in each layout: no icon's
        // zone reaches onto its neighbour's face.
        {ZONE_PAUSE, {0, 0, 15, 20}, {0, 0, 29, 18}, 1, true},
        {-27, {15, 0, 14, 20}, {29, 0, 29, 18}, 2, true},
        {-26, {29, 0, 21, 20}, {58, 0, 29, 18}, 3, true},
        {ZONE_SPEED3, {50, 0, 23, 20}, {87, 0, 29, 18}, 4, true},
        {ZONE_SCREEN_MENU, {619, 0, 21, 20}, {-1, 0, 0, 0}, 5, false},
        {ZONE_MESSAGE_LINE, {270, 0, 323, 20}, {310, 0, 323, 18}, 6, false},
        {ZONE_RESEARCH_MENU, {598, 0, 21, 20}, {-1, 0, 0, 0}, 7, false},
    };
    for (const zone_t& z : zones) {
        const int* r = QTV_TOOLBAR ? z.toolbar : z.plain;
        if (r[0] < 0) continue; // the toolbar carries these menus
        Mouse_Szoveg_Set(z.zone, 0, r[0], r[1], r[2], r[3], text_screens(18, 1, z.tooltip).c_str(), z.once,
                         1);
    }
    ScreensSelectScreenMode = ScreensSelectFastResearchMode = ScreensScrollHistoryMode = false;
}

void Mouse_Init2() {
    // Everything goes off first, so a return for hidden chrome leaves no zone active and the lines
    // below need only switch on what applies.
    Mouse_Szoveg_Off_Range(ZONE_FIRST, ZONE_LAST);
    if (chrome_hidden()) return;
    Mouse_Szoveg_On_Range(ZONE_PAUSE, ZONE_SPEED3);
    Mouse_Szoveg_On(ZONE_MESSAGE_LINE);
    const bool free = !ScreensBattleView() && !ScreensMessageChoiceOpen();
    if (!QTV_TOOLBAR) Mouse_Szoveg_OnOff(ZONE_SCREEN_MENU, !OptionsCsakLoadLehet && free);
    const bool hint = AktKep != SCREEN_MESSAGES && VanUzenet() && free;
    // While messages wait, text 8 is put in front of the usual text 9, so the tooltip mentions
    // them only when a click can open them.
    Mouse_Csak_Szoveg_Set(ZONE_MESSAGE_LINE,
                          ((hint ? text_screens(18, 1, 8) : std::string()) + text_screens(18, 1, 9)).c_str());
    if (!QTV_TOOLBAR) Mouse_Szoveg_OnOff(ZONE_RESEARCH_MENU, has_open_research(EN) && free);
}

void MOUSE_SelectScreens() {
    if (!QTV_TOOLBAR && AktIkon == SLOT_SCREEN_MENU) screen_menu();
    if (AktIkon == SLOT_MESSAGE_LINE) message_line();
    if (QTV_TOOLBAR) return;
    if (AktIkon == SLOT_RESEARCH_MENU) research_menu();
    // Must follow research_menu: on the pass of the release the flag has to be still set, or the
    // handler would return early and lose the choice. Afterwards this closes a menu whose release
    // it did not see.
    if (!Mouse_Gomb) ScreensSelectFastResearchMode = false;
}

// --- Overlay layers ----------------------------------------------------------------------------------------------

void GFX_AllandoInit1() {
    // The colony screen has its own scenes for the bottom and top layers; the other screens put
    // both in mainxvb.
    AddNullBox(AktKep == SCREEN_COLONY ? mainxvb1 : mainxvb, &GFXAllandoHordozo1);
    SetRenderOther(&GFXAllandoHordozo1, GFX_AllandoCallBack1, 0);
}

void GFX_AllandoInit2() {
    AddNullBox(AktKep == SCREEN_COLONY ? mainxvb3 : mainxvb, &GFXAllandoHordozo2);
    SetRenderOther(&GFXAllandoHordozo2, GFX_AllandoCallBack2, 0);
}

// Nodes are removed only when their handle is filled, and the handles are emptied afterwards, so a
// second call does nothing.
void GFX_AllandoRemove() {
    if (GFXAllandoHordozo1.xvbp) RemoveFromScene(&GFXAllandoHordozo1);
    if (GFXAllandoHordozo2.xvbp) RemoveFromScene(&GFXAllandoHordozo2);
    GFX_AllandoSetToNotInitialised();
}

void GFX_ScreenNullBoxes(meshid* const (&carriers)[3], void (*const (&callbacks)[3])()) {
    // Removing first means a screen set up twice does not hang the same carriers in the scene
    // twice.
    GFX_ScreenRemoveNullBoxes(carriers);
    GFX_AllandoInit1();
    void (*const passes[3])() = {InitFader1, InitFader2, InitFader3};
    for (int i = 0; i < 3; ++i) {
        AddNullBox(mainxvb, carriers[i]);
        SetRenderOther(carriers[i], callbacks[i], 0);
        // The second overlay layer goes in between the third carrier and the third fader. The full
        // order is layer 1, carrier 1, fader 1, carrier 2, fader 2, carrier 3, layer 2, fader 3,
        // so fader 3 comes after the strip's texts.
        if (i == 2) GFX_AllandoInit2();
        passes[i]();
    }
}

void GFX_ScreenRemoveNullBoxes(meshid* const (&carriers)[3]) {
    RemoveFader();
    GFX_AllandoRemove();
    for (meshid* carrier : carriers) {
        if (carrier->xvbp) RemoveFromScene(carrier);
        *carrier = meshid();
    }
}

bool ScreenAnimacioNelkul(int screen) {
    return screen == SCREEN_MESSAGES || screen == SCREEN_HELP || screen == SCREEN_OPTIONS;
}

void GFX_ScreenKeep(int screen, int slot) {
    const int32_t most = AktKep;
    AktKep = screen;
    // The old value is put back instead of false, so a caller that is already forcing frames keeps
    // doing so.
    const bool forced = ForceUpdateFrame;
    ForceUpdateFrame = true;
    UpdateFrameKept(slot);
    ForceUpdateFrame = forced;
    AktKep = most;
    SaveScreen(slot);
}

void GFX_ScreenKeepForOverlay(int screen) {
    KilepesElott = true;
    GFX_ScreenKeep(screen, 2);
    // Ends as false whatever it was at the call.
    KilepesElott = false;
}

// The counter must be passed as the live variable that the scheduler passes change; the reference
// is read afresh on each round.
void GFX_ScreenCloseLoop(int screen, const float& frame) {
    const int32_t cel = AktKep;
    AktKep = screen;
    const bool forced = ForceUpdateFrame;
    bool volt_nulla = false;
    while (qtv_running && !KilepesKell) {
        const bool nulla = frame <= 0;
        // Zero has to be seen on two passes. With the counter read as 2, 1, 0, 0, three frames are
        // drawn, the last in the closed state, and the fourth pass leaves.
        if (volt_nulla && nulla) break;
        volt_nulla = volt_nulla || nulla;
        ForceUpdateFrame = true;
        UpdateFrame();
        FRISSITES();
        ForceUpdateFrame = false;
    }
    ForceUpdateFrame = forced;
    AktKep = cel;
}

void GFX_ScreenView(float ycentre) {
    fxn = 30;
    fyn = 25;
    fzn = -210;
    zbm = 0.1f;
    xcenter = 320;
    ycenter = ycentre;
    ModifyViewPort();
}

void GFX_AllandoRemoveStarmap() {
    // On the galaxy map the first node stays in the scene but its handle is emptied below, so a
    // later GFX_AllandoRemove does not reach it.
    if (GFXAllandoHordozo1.xvbp && AktKep != SCREEN_GALAXY_MAP) RemoveFromScene(&GFXAllandoHordozo1);
    if (GFXAllandoHordozo2.xvbp) RemoveFromScene(&GFXAllandoHordozo2);
    GFX_AllandoSetToNotInitialised();
}

// Forgets the nodes without taking them out of a scene; remove them first where they are still
// hung in one.
void GFX_AllandoSetToNotInitialised() {
    GFXAllandoHordozo1 = meshid{};
    GFXAllandoHordozo2 = meshid{};
}

void GFX_AllandoCallBack1() {
    if (chrome_layers_off()) return;
    const bool busy = ScreensBattleView() || ScreensMessageChoiceOpen();
    BrushToScreenMelyik(1003, busy ? 2 : 1);
    // Frame 2 stands for a menu that cannot be opened, 1 for open research and 3 for research
    // under way. The test matches the one Mouse_Init2 uses for the research zone, so picture and
    // zone agree.
    int frame = 2;
    if (!busy && has_open_research(EN)) frame = research_running() ? 3 : 1;
    BrushToScreenMelyik(1005, frame);
}

void GFX_AllandoCallBack2() {
    if (chrome_layers_off()) return;
    if (ScreensScrollHistoryMode) GFX_ScrollHistory();
    GFX_Scroll();
    GFX_IdospeedPenzDatum();
    GFX_SelectScreens();
    const bool free = !ScreensBattleView() && !ScreensMessageChoiceOpen();
    // The chat line is typed in the ticker's place, where the hint stands too: it waits, as the ticker does, for
    // it pulsed over the letters typed.
    if (HibaUzenetSzoveg[0] == 0 && !Keyboard_ChatLineOpen()) {
        std::string hint;
        if (AktKep == SCREEN_COLONY && StoryAdat.NoColonyTicker)
            hint = std::string(_s(5, 8541));
        else if (AktKep != SCREEN_MESSAGES && AktKep != SCREEN_OPTIONS &&
                 (AktKep != SCREEN_SPACE_BATTLE || MultiPlayerMode) && VanUzenet() && free)
            hint = text_screens(18, 2, 1);
        if (!hint.empty()) {
            // The brightness swings between 0 and 100, once in about 628 units of AktIdo.
            KiirStrSzinSzorzo = int32_t(50 + 50 * std::sin(AktIdo / 100.0));
            KiirStr(hint.c_str(), 268, 7, 54, 2, 5, 6);
            // The factor is global, so leaving it changed would dim the texts drawn after this
            // one.
            KiirStrSzinSzorzo = 100;
        }
    }
    speed_note();
    if (ScreensNoPlanetBanner()) {
        // On the colony screen the lines' own place is the picture box's and the landing's captions', which a
        // planetless empire needs to land its troops: there they stand in a smaller font over the view, above the
        // information box and under the planet panel.
        const bool colony = AktKep == SCREEN_COLONY;
        const int font = colony ? 3 : 4, x = colony ? 8 : 10;
        KiirStr(text_screens(18, 2, 3).c_str(), x, colony ? 366 : 30, 40, font, 4, 3);
        // The text comes from a data file: as a printf format a stray conversion would read past the arguments.
        const std::string line = InfoFormaz(text_screens(18, 2, 2).c_str(), {int(BirodalomVisszaSzamlalas[EN])});
        KiirStr(line.c_str(), x, colony ? 382 : 50, 48, font, 4, 3);
    }
}

// The range check on EN stands before the two array reads and guards their index.
bool ScreensNoPlanetBanner() {
    // The options screen's panels stand where the two lines would go: there, as the message hint, they are left off.
    return AktKep != SCREEN_OPTIONS && EN >= 1 && EN <= 18 && BirodalomEl[EN] && BirodalomHanyBolygo[EN] == 0;
}

std::string ScreensSpeedNote() {
    // A change in the count restarts the time, so a second slowdown shows its note anew. Time runs
    // from when this function first sees the slowdown: noticed at 10000, the note shows up to
    // 13999.
    if (SpeedDropCount != speed_note_seen) {
        speed_note_seen = SpeedDropCount;
        speed_note_since = AktIdo;
    }
    // Shown while the slowed speed holds, for a few seconds; a speed the player chooses again ends it.
    if (SpeedDropCount == 0 || IdoSpeed != 1 || since_screens(AktIdo, speed_note_since) >= speed_note_ms)
        return {};
    // The clamp keeps an unexpected reason within the texts that exist for the note.
    const int item = std::clamp<int>(SpeedDropReason, SPEED_DROP_BATTLE_OVER, SPEED_DROP_RESEARCH_DONE);
    return text_screens(18, 2, SPEED_NOTE_ITEMS + item);
}

void GFX_IdospeedPenzDatum() {
    if (chrome_hidden() || KilepesElott2) return;
    const int dx = shift();
    // The lit icon is 1 for pause and IdoSpeed + 1 otherwise; lit brushes are 1008 to 1011 and
    // unlit ones 1012 to 1015. At speed 2 the four icons drawn are 1012, 1013, 1010 and 1015.
    const int lit = IdoPause ? 1 : IdoSpeed + 1;
    for (int i = 1; i <= 4; ++i) BrushToScreen(i == lit ? 1007 + i : 1011 + i);
    char money[40];
    std::snprintf(money, sizeof money, "$%lld", (long long)std::llround(MoneyMennyi(EN, 0)));
    KiirStrAlap(money, 78 + dx, 4, 10, 3, 5, 33);
    if (DEBUGX) {
        for (int area = 1; area <= 5; ++area) {
            KiirIntAlap(int(std::floor(MoneyTeruletenkent[EN][area])), 70 + dx, 10 * area + 8, 10, 1, 6, 1);
            KiirIntAlap(int(std::floor(MoneyHatar[EN][area])), 120 + dx, 10 * area + 8, 10, 1, 6, 1);
        }
        if (MultiPlayerMode) {
            char line[80];
            std::snprintf(line, sizeof line, "mspeed: %d stock: %d", Multiplayer_speed,
                          Multi_GetStockSize(Multi_ido));
            KiirStrAlap(line, 170, 68, 21, 1, 6, 1);
        }
    }
    KiirIntAlap(Ev, 171 + dx, 4, 4, 3, 6, 33);
    KiirStrAlap(":", 205 + dx, 4, 1, 3, 6, 2);
    KiirIntAlap(Honap, 215 + dx, 4, 2, 3, 6, 33);
    KiirStrAlap(":", 233 + dx, 4, 1, 3, 6, 2);
    KiirIntAlap(Nap, 243 + dx, 4, 2, 3, 6, 33);
    if (Keyboard_ChatLineOpen()) {
        KiirStrAlap(IOString, IOX, IOY, IOMaxLen, IOCharSize, 4, IOColor);
        // The size indexes the character tables, so it is held to 1 to 4. The cursor is held to
        // the last cell in the same way: with room for 20 characters, position 20 is drawn in cell
        // 19.
        const int font = std::clamp(int(IOCharSize), 1, 4);
        if (AktIdo200)
            FillToScreen(IOX + std::min(int(IOKurzor), int(IOMaxLen) - 1) * CharXMeret[font], IOY + CharYMeret[font],
                         CharXMeret[font], 2, 1, false);
    }
}

void GFX_SelectScreens() {
    if (ScreensSelectScreenMode) {
        for (int r = 0; r < menu_entries; ++r) {
            const int screen = menu_screens[r];
            // A barred screen stays in colour 1 even when hovered, because that test comes last.
            int colour = screen == Selected ? 6 : 33;
            if (KepernyokLetiltva[screen]) colour = 1;
            KiirStr(Taskbar_Key_Names[screen], SelectX, SelectY + 16 * r + 6, 13, 1, 4, colour);
            KiirStr(Taskbar_Names[screen], SelectX + 19, SelectY + 16 * r + 3, 13, 3, 4, colour);
        }
    }
    if (!ScreensSelectFastResearchMode) return;
    for (int c = 1; c <= 3; ++c) KiirStr(FastResearch_Terulet_Nev[c], SelectX + 102 * (c - 1), SelectY + 4, 16, 2, 5, 6);
    menu_item_t items[192];
    int longest = 0;
    // Built by the same function as the hit test's list, so a name stands in the row where the
    // mouse finds it.
    const int count = research_items(items, &longest);
    for (int i = 0; i < count; ++i) {
        const int n = items[i].invention;
        // Later tests win: missing laboratory levels override running research, which overrides
        // the hover colour.
        int colour = 3;
        if (n == Selected) colour = 6;
        if (research_running()) colour = 33;
        if (!labs_suffice(n)) colour = 1;
        KiirStr(Talalmanyok[n].rNev, SelectX + 102 * items[i].column, SelectY + 16 * items[i].row + 17, 16, 2, 4,
                colour);
    }
    int y0 = 16 * SelectMa + 18;
    char line[200];
    if (!research_running() && Selected >= 1 && Selected <= 192 && labs_suffice(Selected)) {
        y0 += 30;
        std::snprintf(line, sizeof line, "%s:   %d", text_screens(18, 3, 4).c_str(), cost_left(Selected));
        KiirStr(line, SelectX + 9, SelectY + y0 - 23, 0, 2, 4, 3);
    } else if (research_running()) {
        const int n = std::clamp(int(ResearchAktFejlesztett[EN]), 1, 192);
        y0 += 30;
        std::snprintf(line, sizeof line, "%s:  %s  %d%%", text_screens(18, 3, 1).c_str(), Talalmanyok[n].rNev,
                      progress_percent(n));
        KiirStr(line, SelectX + 9, SelectY + y0 - 23, 40, 2, 4, 3);
        KiirStr(text_screens(18, 3, 2).c_str(), SelectX + 102 * SelectSz - 34, SelectY + y0 - 23, 10, 2, 7,
                on_cancel_button() ? 6 : 3);
        y0 += 30;
        std::snprintf(line, sizeof line, "%s   %d", text_screens(18, 3, 3).c_str(), cost_left(n));
        KiirStr(line, SelectX + 9, SelectY + y0 - 23, 0, 2, 4, 3);
    }
}

void GFX_PlanetInfoControlBoxes(void (*box)(int x, int y, int w, void* context), void* context) {
    for (int row = 0; row < 3; ++row) {
        // The rows stand at y 288, 310 and 332, and box is called ten times in all: four, two and
        // four. The context is handed through untouched.
        const int y = 288 + 22 * row;
        box(399, y, 102, context);
        box(505, y, 32, context);
        // The middle row has one field and no arrows.
        if (row != 1) {
            box(541, y, 22, context);
            box(567, y, 22, context);
        }
    }
}

void GFX_DateMoneyScrollFade() {
    if ((AktKep == SCREEN_OPTIONS && SelfPlaying) || KilepesElott || KilepesElott2) return;
    FADER_DrawOver();
    if (!ControlConfig.gesture_enabled && AktIkonKiir > 0) {
        // The panel is sized from the text length at 6 pixels a character plus 10, so 12
        // characters give 82.
        int n = int(std::strlen(MouseSzoveg[std::min(AktIkonKiir, MOUSESZOVEG_SLOTS - 1)].szoveg));
        // On the galaxy map a fleet or icon name can replace the slot's text, so the width is
        // taken from that name; the range test guards the index.
        if (AktKep == SCREEN_GALAXY_MAP && AktRopIkon2 > 0 && AktRopIkon2 <= 18 && StarmapRopIkonMod)
            n = StarmapRopIkon_Nev[AktRopIkon2].GetLength();
        if (n > 0) panel_screens(3, Mouse_Kiiras_x + 15, Mouse_Kiiras_y - 1, 6 * n + 10, 13, tooltip_style);
    }
    // Comes after the tooltip, so screens without the strip still get a panel behind their own
    // tooltips.
    if (chrome_hidden()) return;
    if (ScreensSelectScreenMode)
        panel_screens(2, SelectX - 6, SelectY - 2, 136, 16 * menu_entries + 4, menu_style);
    if (ScreensSelectFastResearchMode) {
        const bool hovered = Selected >= 1 && Selected <= 192 && labs_suffice(Selected);
        // Running research is tested first, since it needs two extra lines, for progress and
        // price, whatever is hovered.
        const int h = research_running() ? 16 * SelectMa + 78 : hovered ? 16 * SelectMa + 48 : 16 * SelectMa + 18;
        panel_screens(2, SelectX - 6, SelectY - 2, 102 * SelectSz + 3, h, menu_style);
        if (research_running()) {
            panel_screens(2, SelectX - 1, SelectY + h - 62, 102 * SelectSz - 67, 25, menu_style);
            panel_screens(2, SelectX + 102 * SelectSz - 63, SelectY + h - 62, 55, 25, menu_style);
            panel_screens(2, SelectX - 1, SelectY + h - 32, 102 * SelectSz - 67, 25, menu_style);
        } else if (hovered) {
            panel_screens(2, SelectX - 1, SelectY + h - 32, 102 * SelectSz - 7, 25, menu_style);
        }
    }
    // The tutorial frame is drawn in pass 3, and the pass goes back to 1 as panel_screens leaves
    // it.
    FaderHanyadikMenet = 3;
    TutorialKeretFrissit();
    FaderHanyadikMenet = 1;
    // The height follows the number of history lines at 10 pixels each: 8 lines give 85.
    if (ScreensScrollHistoryMode) panel_screens(2, 268, 22, 326, 10 * UzenetekDbHistory + 5, menu_style);
}

void DeleteMenus() {
    // Lowers flags without acting on a hovered entry, and leaves SelectX to Selected as they are.
    // A new pop-up needs its flag added here to be closed with the rest.
    ScreensSelectScreenMode = ScreensSelectFastResearchMode = ScreensScrollHistoryMode = false;
    StarmapSelectTax = StarmapSelectAutoBuild = StarmapSelectPriority = StarmapSelectRemoveSpaceBase = false;
    StarmapSelectPlanet = StarmapSelectDeleteMode = false;
    ColonySelectEpuletMode = ColonySelectTax = ColonySelectAutoBuild = ColonySelectPriority = false;
    SpyNewKuldetesMode = SpyNewRaceMode = false;
    SpyNewTargetMode = SpyAreYouSureToKillMode = 0;
    DesigndSelectPodMode = DesigndSelectPodMode2 = DesigndSelectAlapMode = DesigndSelectDeleteMode = false;
    DesigndSelectRedesignOkMode = false;
    SelectDestinationMode = false;
    InfoSelectTax = InfoSelectAutoBuild = InfoSelectPriority = false;
    OptionsAreYouSureToQuitMode = false;
}

namespace {
// Registers a function that puts this state back to its starting values on a legacy reset. The
// node handles are just forgotten, not taken out of a scene, and DeleteMenus closes the other
// screens' pop-ups as well.
QTV_AT_START(Legacy_RegisterReset([] {
    ScreensSelectScreenMode = ScreensSelectFastResearchMode = false;
    ScreensScrollHistoryMode = false;
    SelectX = SelectY = SelectSz = SelectMa = SelectChr = 0;
    Selected = -1;
    GFX_AllandoSetToNotInitialised();
    KilepesElott = KilepesElott2 = false;
    speed_note_seen = speed_note_since = 0;
    DeleteMenus();
}));
} // namespace
