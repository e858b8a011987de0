// The lobby's drawing; see the header.
#include "sources_base/menus/start_drawing.h"

#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_effects.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/mainscr3d.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/menus/start_screen.h"
#include "sources_base/network/lobby.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/texts_builtin.h"
#include "sources_new/qtv_bridge.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

// T is the one clock of the fade-in. Each frame StartGfx2D_1 turns it into the visibilities below,
// and StartGfx2D_2, draw_chat and GFX_Start read those instead of working out bands of their own.
// The start value 1 means that nothing shows yet.
float MainMainAtlatszosaga = 1;
bool StartElindult = false;
bool MainKilepes = false;
float MainKilepesValtozo = 0;
float MainBlokk1 = 0, MainBlokk2 = 0, MainBlokk3 = 0, MainBlokk4 = 0;
float StartBlokkFelso[7], StartBlokkBal[4], StartBlokkJobb[2];
CString StartFajInfo[9][10];

namespace {

// The lobby draws its pictures by slot; its brush table has no entry of its own in use.
constexpr int START_BRUSHES = 35;
// Start_AddLayers makes this table the current one through AktBrushok; its entries stay zeroed.
BrushTipus StartBrushok[START_BRUSHES] = {};

// The three carriers of the lobby's layers in the main menu's scene.
meshid start_carrier1, start_carrier2, start_carrier3;

// The panels take consecutive slots of the menu's fader set in drawing order within a frame.
int start_panel_slot = 0;

void draw_nothing() {}

// Puts the lobby back to its state at program start: T at 1, no fade running, texts empty. It runs
// through the registration below.
void reset_start_drawing() {
    MainMainAtlatszosaga = 1;
    StartElindult = MainKilepes = false;
    MainKilepesValtozo = 0;
    MainBlokk1 = MainBlokk2 = MainBlokk3 = MainBlokk4 = 0;
    std::fill(std::begin(StartBlokkFelso), std::end(StartBlokkFelso), 0.0f);
    std::fill(std::begin(StartBlokkBal), std::end(StartBlokkBal), 0.0f);
    std::fill(std::begin(StartBlokkJobb), std::end(StartBlokkJobb), 0.0f);
    for (auto& race : StartFajInfo)
        for (CString& line : race) line = CString("");
    // Only the handles are cleared here; taking the carriers out of the scene is the work of
    // Start_RemoveLayers.
    start_carrier1 = start_carrier2 = start_carrier3 = meshid();
    start_panel_slot = 0;
}

QTV_AT_START(Legacy_RegisterReset(reset_start_drawing));

// A panel's visibility this frame: its band of T, or 1 - E for every panel while leaving.
float visibility(float high, float low) {
    // The bands are ignored while leaving, so the panels go out together instead of in stages: at
    // E 0.25 each stands at 0.75.
    if (MainKilepes) return 1 - MainKilepesValtozo;
    return Start_PanelVisibility(MainMainAtlatszosaga, high, low);
}

// One panel in the frame's next slot of the fader set, cut in by the laser while T is inside its band.
void panel(float x, float y, float w, float h, float v, float high, float low, bool laser, int lx, int ly) {
    // Each call uses up a slot, so leaving a panel out moves the later ones down by one. Past the
    // set's end a fixed brightness of 0.9 stands in for reading beyond the array.
    const int n = start_panel_slot++;
    const float k = n < FADER_PANELS ? mainf.fenyesseg[n] : 0.9f;
    // The fourth value of each group runs against v: a hidden panel (v 0) has 255 in both, a full
    // one (v 1) has 100 and 30.
    KirakFader(n, &mainf, x, y, w, h, 0, 54 * k, 90 * k, 100 + 155 * (1 - v), 0, 90 * k, 130 * k, 30 + 225 * (1 - v),
               false, 0.005f, 0.005f);
    const float t = MainMainAtlatszosaga;
    // Both comparisons are strict, so no laser is drawn for a panel that is still wholly hidden or
    // already complete.
    if (laser && t > low && t < high) {
        LaserPosX = lx;
        LaserPosY = ly;
        DrawLaser(int(x), int(y), int(w), int(h), 60, 80, 250, v);
    }
}

// Asked by both the panel and the text layer, so that the button and its caption appear together.
bool start_button_shown() { return SuperVisor || !YouAreReadyToJoin; }

// Turns a visibility of 0..1 into the text brightness in percent, cutting off the fraction; 100 is
// full.
int factor(float v) { return int(100 * v); }

int text_colour(bool lit) { return lit ? 2 : 1; }

// The seat's picture slot: the own picture, a received one, else the race's head (dim for an empty seat).
int seat_picture_slot(int s) {
    // The clamp keeps the slot inside the loaded heads whatever the seat's race holds. Race 3
    // gives slot 67, or 37 for an empty seat.
    const int race = std::clamp<int>(PlayerFaj[s], 1, 8);
    if (Start_HumanSeat(s)) {
        if (s == EN) return 98;
        const int p = Start_PictureOf(s);
        // A received picture counts only once its download flag is set; until then the race's head
        // is shown. The test for p above 0 must come before the lookup.
        if (p > 0 && KepLetoltve[p]) return 98 + p;
        return 64 + race;
    }
    return Start_ComputerSeat(s) ? 64 + race : 34 + race;
}

void draw_seats() {
    KiirStrSzinSzorzo = factor(1 - MainMainAtlatszosaga);
    // The slide follows E while leaving and T otherwise, the same choice as for the remove buttons
    // in StartGfx2D_1, which keeps each button with its seat.
    const float t = MainKilepes ? MainKilepesValtozo : MainMainAtlatszosaga;
    const int seats = std::clamp<int>(ProgramPlayers, 0, LOBBY_SEATS);
    for (int s = 1; s <= seats; ++s) {
        const int d = GetKivo(s, t);
        // A negative offset means that the seat is not drawn at all in this frame.
        if (d < 0) continue;
        // Seats 1 to 4 stand on the left and the rest on the right, and d pushes each towards its
        // own edge. Seat 6 at rest is at x 560 in row 1, so its picture is at y 141.
        const int x = s <= 4 ? 25 - d : 560 + d;
        const int r = s <= 4 ? s - 1 : s - 5;
        const int flags = 5 | (d != 0 ? 8 : 0);
        const int slot = seat_picture_slot(s);
        Copy3(slot, 0, 0, x, 28 + 113 * r, std::min(64, GetKepXSize(slot)), std::min(64, GetKepYSize(slot)), false);
        const bool human = Start_HumanSeat(s), computer = Start_ComputerSeat(s);
        const int race = PlayerFaj[s] <= 14 ? PlayerFaj[s] : 0;
        KiirStr(Faj_Nev[race], x, 113 * r + 98, 12, 2, flags, human ? 2 : 12);
        // An empty seat shows just its head and race name.
        if (!human && !computer) continue;
        char name[LOBBY_NAME_SIZE];
        // The precision bounds the read as well as the copy, so a name that fills its field
        // without a terminator is not overrun.
        std::snprintf(name, sizeof name, "%.*s", LOBBY_NAME_SIZE - 1, PlayerNev[s]);
        const int colour = !human ? 12 : s == ServerBirodalom ? 7 : 37;
        KiirStr(name, x, 113 * r + 108, 12, 2, flags, colour);
        // The host's remove button under another player's name: red, white under the pointer.
        if (Start_SeatRemovable(s)) {
            const int lit = AktIkon2 == START_REMOVE_ZONE + s - 1 ? 2 : 6;
            KiirStr(GetString(14, 5, 13), x + 2, Start_RemoveButton(s).y + 3, 10, 2, flags, lit);
        }
    }
}

void draw_chat() {
    // The lines take the fade of the next stage, not that of the panel behind them, so they appear
    // once that panel is complete. At T 0.5 the panel is at 1 and the text at about a quarter.
    KiirStrSzinSzorzo = factor(MainBlokk1);
    const int lines = std::clamp<int>(StartHanyChatSzoveg, 0, LOBBY_CHAT_LINES);
    for (int i = 1; i <= lines; ++i)
        KiirStr(StartChatSzovegek[i], 200, 32 + 10 * (i - 1), LOBBY_CHAT_SHOWN, 2, 4, StartChatColor[i]);
    // The line being typed is drawn only while the chat entry owns the text input and has a
    // buffer.
    if (!IOMode || IOAzonosito != START_CHAT_ENTRY || !IOString) return;
    const int name = int(strnlen(MultiplayerNev, sizeof MultiplayerNev));
    const std::string line = std::string(MultiplayerNev, size_t(name)) + ": " + IOString;
    KiirStr(line.c_str(), 200, 342, name + IOMaxLen + 2, 2, 4, 34);
    if (!AktIdo200) return;
    const int cursor = std::max(0, std::min<int>(IOKurzor, IOMaxLen - 1));
    // The name counts as 6 pixels a character and the colon with its blank as 12. With a
    // five-letter name and the cursor at 0 the block is at x 242.
    FillToScreen(200 + cursor * CharXMeret[2] + 6 * name + 12, 342, CharXMeret[2], CharYMeret[2], 1, false);
}

} // namespace

float Start_PanelVisibility(float t, float high, float low) {
    // The two end tests also keep the division from ever seeing a band of zero width. For the band
    // 1.0 to 0.6, T 0.8 gives 0.5.
    if (t >= high) return 0;
    if (t <= low) return 1;
    return (high - t) / (high - low);
}

// --- Scene layers ------------------------------------------------------------------------------------------------

void LoadMultiplayerFejek() {
    char name[64];
    for (int n = 1; n <= 8; ++n) {
        std::snprintf(name, sizeof name, "../textures/main/fejek/%da.bmp", n);
        // The new name is set first, then the slot's old picture is dropped before the load.
        SetKepName(64 + n, name);
        UnLoadKep(64 + n);
        LoadKepToMemory(64 + n);
        std::snprintf(name, sizeof name, "../textures/main/fejek2/%d.bmp", n);
        SetKepName(34 + n, name);
        UnLoadKep(34 + n);
        LoadKepToMemory(34 + n);
    }
}

void Start_LoadFajInfo() {
    for (int race = 1; race <= 8; ++race)
        for (int line = 0; line <= 5; ++line) StartFajInfo[race][line] = _s(10, 10 * race + line);
}

void Start_LoadOwnPicture() {
    UnLoadKep(98);
    // The file is opened only to see whether it exists; the picture itself is loaded through slot
    // 98 below.
    if (FILE* f = std::fopen("mypic.bmp", "rb")) {
        std::fclose(f);
        SetKepFilename(98, "../mypic.bmp", false);
        StartVoltKepem = 1;
    } else {
        SetKepFilename(98, "Defpic.bmp", true);
    }
    LoadKepToMemory(98);
}

void Start_AddLayers() {
    // The carriers are added between the fader's own set-up steps, panels before texts. The text
    // layer uses visibilities that the panel layer computes, so keep this order.
    AktBrushok = StartBrushok;
    GFX_AllandoInit1();
    InitFader1();
    AddNullBox(mainxvb, &start_carrier1);
    SetRenderOther(&start_carrier1, StartGfx2D_1, 0);
    InitFader2();
    AddNullBox(mainxvb, &start_carrier2);
    SetRenderOther(&start_carrier2, StartGfx2D_2, 0);
    AddNullBox(mainxvb, &start_carrier3);
    SetRenderOther(&start_carrier3, draw_nothing, 0);
    GFX_AllandoInit2();
    InitFader3();
}

void Start_RemoveLayers() {
    RemoveFader();
    GFX_AllandoRemove();
    for (meshid* carrier : {&start_carrier1, &start_carrier2, &start_carrier3}) {
        // A carrier without a scene slot is skipped, and its handle is cleared in either case.
        if (scene_slot(carrier)) RemoveFromScene(carrier);
        *carrier = meshid();
    }
}

void Start_LeaveFade() {
    MainKilepes = true;
    // E starts at T, so that seats caught halfway through the fade-in slide back out from where
    // they are instead of jumping.
    MainKilepesValtozo = MainMainAtlatszosaga;
    // The screen being entered is already current; the lobby stays on screen until its fade is over.
    const int32_t next = AktKep;
    AktKep = SCREEN_MULTIPLAYER_SETUP;
    while (qtv_running && !KilepesKell) {
        // Sampled before the frame is drawn, so the last frame, with E at 1, still reaches the
        // screen before the loop ends. E is not moved in this function: the loop relies on the
        // tick for that, and also ends when the program is quitting.
        const bool done = MainKilepesValtozo >= 1;
        ForceUpdateFrame = true;
        UpdateFrame();
        if (done) break;
        FRISSITES();
    }
    // Reached on quitting too, so the screen being entered is current again however the loop
    // ended.
    AktKep = next;
    MainKilepes = false;
}

// --- Drawing -----------------------------------------------------------------------------------------------------

void StartGfx2D_1() {
    WaitForDrawing();
    // The slots are handed out anew each frame; without this the count would run on past the fader
    // set.
    start_panel_slot = 0;
    FaderHanyadikMenet = 2;
    MainBlokk2 = visibility(1.0f, 0.6f);
    panel(185, 15, 295, 344, MainBlokk2, 1.0f, 0.6f, true, 0, 0);
    panel(195, 337, 275, 17, MainBlokk2, 1.0f, 0.6f, false, 0, 0);
    MainBlokk1 = visibility(0.6f, 0.2f);
    panel(185, 369, 295, 90, MainBlokk1, 0.6f, 0.2f, true, 639, 479);
    for (int k = 0; k < 7; ++k) {
        // The seven bands split T evenly, so the buttons come in one after another from the left.
        // At T 0.5 buttons 0 to 2 are complete, button 3 is half there and 4 to 6 are hidden.
        const float high = float(7 - k) / 7, low = float(6 - k) / 7;
        StartBlokkFelso[k] = visibility(high, low);
        panel(float(220 + 36 * k), 8, 15, 15, StartBlokkFelso[k], high, low, true, 227 + 36 * k, 15);
    }
    // Planet-count and speed-rule buttons interleaved: planet 0, speed 0, planet 1, speed 1, planet 2, planet 3.
    for (int k = 0; k < 4; ++k) {
        // Each planet button takes a sixth of T, the last one finishing at 2/6; the two speed
        // buttons take a fifth each, finishing at 3/5.
        const float high = float(6 - k) / 6, low = float(5 - k) / 6;
        StartBlokkBal[k] = visibility(high, low);
        panel(120, float(62 + 55 * k), 70, 17, StartBlokkBal[k], high, low, true, 0, 240);
        if (k < 2) {
            const float high2 = float(5 - k) / 5, low2 = float(4 - k) / 5;
            StartBlokkJobb[k] = visibility(high2, low2);
            panel(475, float(62 + 55 * k), 77, 28, StartBlokkJobb[k], high2, low2, true, 639, 240);
        }
    }
    MainBlokk3 = visibility(0.2f, 0.1f);
    // The visibility is set even when the button is left out. The two panels after it then move
    // down one slot.
    if (start_button_shown()) panel(120, 394, 70, 27, MainBlokk3, 0.2f, 0.1f, true, 0, 479);
    MainBlokk4 = visibility(0.1f, 0.0f);
    panel(475, 394, 70, 27, MainBlokk4, 0.1f, 0.0f, true, 639, 479);
    panel(185, 462, 295, 17, MainBlokk4, 0.1f, 0.0f, false, 0, 0);
    // The remove buttons come with their seats, after every panel above so that those keep their slots.
    const float t = MainKilepes ? MainKilepesValtozo : MainMainAtlatszosaga;
    for (int s = 1; s <= LOBBY_SEATS; ++s) {
        const int d = GetKivo(s, t);
        if (d < 0 || !Start_SeatRemovable(s)) continue;
        const StartRect b = Start_RemoveButton(s);
        const int x = s <= 4 ? b.x - d : b.x + d;
        // No laser is asked for, so the band given here has no effect; the visibility is passed
        // directly.
        panel(float(x), float(b.y), float(b.w), float(b.h), 1 - t, 1.0f, 0.0f, false, 0, 0);
    }
    DrawSparks();
    FaderHanyadikMenet = 1;
}

void StartGfx2D_2() {
    if (start_button_shown()) {
        KiirStrSzinSzorzo = factor(MainBlokk3);
        KiirStr(GetString(14, 5, SuperVisor ? 4 : 6), 155, 401, 7, 3, 7, text_colour(AktIkon2 == 38));
    }
    KiirStrSzinSzorzo = factor(MainBlokk4);
    KiirStr(GetString(14, 5, 5), 510, 401, 9, 3, 7, text_colour(AktIkon2 == 37));
    for (int k = 0; k < 4; ++k) {
        KiirStrSzinSzorzo = factor(StartBlokkBal[k]);
        // The lit button is the one matching the chosen count: 20, 40, 60 or 80 for k 0 to 3.
        KiirStr(PlanetsText[k], 120, 67 + 55 * k, 12, 2, 5, text_colour(HanyBolygo == 20 * (k + 1)));
    }
    for (int k = 0; k < 2; ++k) {
        KiirStrSzinSzorzo = factor(StartBlokkJobb[k]);
        // The flag serves as an index: the first speed rule is lit when it is false, the second
        // when it is true.
        const int colour = text_colour(k == int(OnlyServerCanModifyTime));
        KiirStr(SebessegText[2 * k], 477, 67 + 55 * k, 12, 2, 5, colour);
        KiirStr(SebessegText[2 * k + 1], 477, 77 + 55 * k, 12, 2, 5, colour);
    }
    const int seats = std::clamp<int>(ProgramPlayers, 0, LOBBY_SEATS);
    // Recounted from the seats each frame, so the lit digit in the top row follows them without
    // separate bookkeeping.
    HanyGepiJatekos = 0;
    for (int s = 1; s <= seats; ++s)
        if (Start_ComputerSeat(s)) ++HanyGepiJatekos;
    for (int k = 0; k < 7; ++k) {
        KiirStrSzinSzorzo = factor(StartBlokkFelso[k]);
        KiirInt(k, 225 + 36 * k, 12, 1, 2, 4, text_colour(k == HanyGepiJatekos));
    }
    draw_seats();
    draw_chat();
    // Back to full brightness, so that the lobby's fade does not dim texts drawn later.
    KiirStrSzinSzorzo = 100;
}

void GFX_Start() {
    WaitForDrawing();
    StartElindult = true;
    Mainscreen_Update3D();
    const int saved = KiirStrSzinSzorzo;
    // The description uses the last stage's fade, so it appears well after the panel it stands on.
    KiirStrSzinSzorzo = factor(MainKilepes ? 1 - MainKilepesValtozo : MainBlokk4);
    // Outside 1 to 8 this becomes 0, and the loop below then draws nothing.
    const int race = EN >= 1 && EN <= 8 ? EN : 0;
    for (int l = 0; l < 6 && race; ++l) {
        const char* line = StartFajInfo[race][l];
        KiirStr(line, 196, 376 + 13 * l, int(std::strlen(line)), 2, 4, 2);
    }
    // Clamped because it indexes the table of battle texts.
    const int battle = std::clamp<int>(MultiplayerBattleStatusz, 0, 3);
    KiirStr(SimulateText[battle], 185, 466, 49, 2, 5, text_colour(AktIkon2 == 39));
    KiirStrSzinSzorzo = saved;
}

void FRISSIT_Start2() {}
