// The chat screen; see the header.
#include "sources_base/menus/irc_screen.h"

#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_effects.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/mainscr3d.h"
#include "sources_base/network/irc_text.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_new/qtv_bridge.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

// Rows are indexed by the IRC_FIELD_ constants. The last value is the field's mouse zone, which
// irc_lit compares with the pointed one. Password and join share the place 200, 414, and their
// zones 4 and 5 overlap there.
const IrcIOLeiroTipus IrcIOLeiro[IRC_FIELDS] = {
    {IOStringIrc, 200, 338, 44, 44, 6},  {IOStringNick, 200, 384, 9, 20, 2}, {IOStringChan, 345, 384, 15, 20, 3},
    {IOStringPass, 200, 414, 20, 20, 4}, {IOStringJoin, 200, 414, 20, 42, 5},
};
// Row of IrcIOLeiro being edited. Irc_ChangeFocus sets it together with IOAzonosito; the two must
// agree, as irc_entry_open tests one and the drawing uses the other.
int32_t Irc_io = IRC_FIELD_MESSAGE;
// Set by the first GFX_Irc after entry, cleared again on entering and leaving.
bool IrcElindult = false;
bool IrcKilepes = false;
// Progress of the closing fade, 0 to 1; Irc_Kilep runs frames until it reaches 1.
float IrcKilepesValtozo = 0;
// Visibility of each block, 0 hidden to 1 full. IrcGfx2D_1 refreshes them and IrcGfx2D_2 reads
// them for its texts.
float IrcBlokk1 = 0, IrcBlokk2 = 0, IrcBlokk10 = 0, IrcBlokk11 = 0, IrcBlokk12 = 0, IrcBlokk13 = 0;

namespace {

// Highest zone number, counting those without a rectangle, so the table below has fewer rows than
// this.
constexpr int IRC_ZONES = 19;

// The tooltip is the last index of GetString(16, 2, ...), not the zone number: zone 12 shows text
// 10.
struct irc_zone_t {
    int zone, x, y, w, h, tooltip;
};

// The zones with a rectangle; 10, 11, 13 and 14 have none. Only the scroll bars (12, 15) repeat while held.
const irc_zone_t irc_zones[] = {
    {1, 485, 323, 73, 27, 1},  {2, 195, 379, 130, 17, 2}, {3, 340, 379, 130, 17, 3},  {4, 195, 409, 130, 17, 4},
    {5, 195, 409, 274, 17, 5}, {6, 280, 396, 350, 20, 6}, {7, 21, 422, 110, 24, 7},    {8, 195, 439, 276, 17, 8},
    {9, 105, 323, 73, 27, 9},  {12, 61, 96, 11, 157, 10}, {15, 574, 96, 11, 157, 10}, {16, 77, 95, 100, 157, 11},
    {17, 485, 95, 85, 157, 12}, {18, 105, 278, 73, 27, 13}, {19, 485, 278, 73, 27, 14},
};

// The chat draws no brush of its own.
BrushTipus IrcBrushok[1] = {};

// Empty scene boxes whose render callbacks draw the 2D panels and the texts, so the chat is drawn
// as part of the 3D scene.
meshid irc_carrier1, irc_carrier2;
// Number of the next panel within a frame, also its index into mainf.fenyesseg. IrcGfx2D_1
// restarts it at 0.
int irc_panel_slot = 0;

// Forgets the carrier ids without removing the boxes from the scene; Irc_Kilep is the place that
// removes them.
void reset_irc_screen() {
    Irc_io = IRC_FIELD_MESSAGE;
    IrcElindult = IrcKilepes = false;
    IrcKilepesValtozo = 0;
    IrcBlokk1 = IrcBlokk2 = IrcBlokk10 = IrcBlokk11 = IrcBlokk12 = IrcBlokk13 = 0;
    irc_carrier1 = irc_carrier2 = meshid();
    irc_panel_slot = 0;
}

QTV_AT_START(Legacy_RegisterReset(reset_irc_screen));

// True when the shared line editor is on and belongs to one of the chat's fields rather than to
// another screen's entry.
bool irc_entry_open() { return IOMode && IOAzonosito >= IRC_IO_FIRST && IOAzonosito < IRC_IO_FIRST + IRC_FIELDS; }

// Copies at most max_length characters and always terminates, so a field's buffer needs max_length
// + 1 bytes. Longer text is cut.
void irc_copy_field(int index, const char* text) {
    const IrcIOLeiroTipus& f = IrcIOLeiro[index];
    const size_t n = strnlen(text, size_t(f.max_length));
    std::memcpy(f.buffer, text, n);
    f.buffer[n] = 0;
}

// While leaving, all blocks fade together and the staggered opening order is ignored.
float irc_visibility(int block) {
    if (IrcKilepes) return 1 - IrcKilepesValtozo;
    return Irc_BlockVisibility(block, IrcMainAtlatszosaga);
}

// The starting point goes through the globals LaserPosX and LaserPosY, so it must be set before
// DrawLaser. Callers pass a corner of the 640 by 480 screen.
void irc_laser(int x, int y, int w, int h, int from_x, int from_y, float p) {
    LaserPosX = from_x;
    LaserPosY = from_y;
    DrawLaser(x, y, w, h, 60, 80, 250, p);
}

// Strictly between 0 and 1: a hidden or completed block gets no laser, nor does a closing screen.
bool irc_appearing(float p) { return !IrcKilepes && p > 0 && p < 1; }

// The two transparencies fall as p rises: at p = 0 both are 255, at 0.5 they are 177.5 and 142.5,
// at 1 they are 100 and 30. Panels beyond FADER_PANELS have no brightness entry and use 0.9.
void irc_panel(int x, int y, int w, int h, float p) {
    const int n = irc_panel_slot++;
    const float k = n < FADER_PANELS ? mainf.fenyesseg[n] : 0.9f;
    KirakFader(n, &mainf, float(x), float(y), float(w), float(h), 0, 54 * k, 90 * k, 100 + 155 * (1 - p), 0, 90 * k,
               130 * k, 30 + 225 * (1 - p), false, 0.005f, 0.005f);
}

// A scroll thumb of a list's bar at x.
void irc_thumb(int x, const IrcThumb& t, float p) { irc_panel(x, t.y, 10, t.height, p); }

// Visibility as the percentage that KiirStrSzinSzorzo takes: 0.6 becomes 60.
int irc_factor(float v) { return int(100 * v); }

int irc_lit(int zone) { return AktIkon2 == zone ? 2 : 1; }

void irc_draw_message_lines() {
    KiirStrSzinSzorzo = irc_factor(IrcBlokk1);
    const int lines = std::clamp<int>(IrcHanyChatSzoveg, 0, IRC_LINES);
    for (int r = 1; r <= lines; ++r) {
        const std::string& line = IrcChatSzovegek[r];
        const IrcColorRecord& c = IrcChatColor[r];
        const int y = 18 + 10 * r;
        // A split outside 0 to IRC_FIRST_LINE_WIDTH marks a line of a single colour.
        if (c.split < 0 || c.split > IRC_FIRST_LINE_WIDTH) {
            KiirStr(line.c_str(), 199, y, IRC_FIRST_LINE_WIDTH, 2, 4, c.colour);
            continue;
        }
        // The split may lie beyond the end of a short line; substr would throw there, so it is
        // limited to the length.
        const size_t split = std::min(size_t(c.split), line.size());
        KiirStr(line.substr(0, split).c_str(), 199, y, int(split), 2, 4, c.colour);
        // Characters are 6 pixels apart: with a split of 10 the second colour starts at x 259 and
        // has 10 fewer columns.
        KiirStr(line.substr(split).c_str(), 199 + 6 * int(split), y, IRC_FIRST_LINE_WIDTH - int(split), 2, 4,
                c.colour2);
    }
}

// The rows of a list: 15 from its first row, the chosen one framed.
template <typename Text>
void irc_draw_list(int count, int32_t& first, int32_t chosen, int x, int field, int frame_x, int frame_w, Text text) {
    // Corrects the caller's own scroll position, since the list may have shrunk: with 20 rows and
    // 15 shown, first is at most 5; with 15 or fewer it is 0.
    first = std::clamp<int32_t>(first, 0, std::max(0, count - IRC_LIST_ROWS));
    for (int r = 0; r < IRC_LIST_ROWS && first + r < count; ++r) {
        KiirStr(text(first + r), x, 100 + 10 * r, field, 2, 5, 2);
        if (first + r != chosen) continue;
        const int y = 98 + 10 * r;
        // The frame is 11 pixels high on a 10-pixel row step, so its bottom line lies on the top
        // line of the next row's frame.
        FillToScreen(frame_x, y, frame_w, 1, 34, false);
        FillToScreen(frame_x, y + 10, frame_w, 1, 34, false);
        FillToScreen(frame_x, y, 1, 11, 34, false);
        FillToScreen(frame_x + frame_w - 1, y, 1, 11, 34, false);
    }
}

void irc_draw_lists() {
    KiirStrSzinSzorzo = irc_factor(IrcBlokk11);
    // While the game list is still arriving, two lines of notice take its place.
    if (ActiveGames.receiving) {
        KiirStr(GetString(16, 3, 7), 25, 220, 15, 2, 1, 6);
        KiirStr(GetString(16, 3, 8), 25, 230, 15, 2, 1, 6);
    } else {
        // The announced count and the stored entries can differ; the smaller one keeps the row
        // index inside the vector. The player list does the same.
        const int count = std::min<int>(ActiveGames.count, int(ActiveGames.games.size()));
        irc_draw_list(count, Irc_games_mut, Irc_games_act, 82, 15, 80, 94,
                  [](int row) { return ActiveGames.games[size_t(row)].text.c_str(); });
    }
    KiirStrSzinSzorzo = irc_factor(IrcBlokk12);
    const int players = std::min<int>(ActivePlayers.count, int(ActivePlayers.names.size()));
    irc_draw_list(players, Irc_players_mut, Irc_players_act, 490, 12, 488, 80,
              [](int row) { return ActivePlayers.names[size_t(row)].c_str(); });
}

void irc_draw_fields() {
    // Without an open chat entry no field is drawn at all, not even the unfocused ones.
    if (!irc_entry_open()) return;
    for (int i = 0; i < IRC_FIELDS; ++i) {
        // The focused field is left to the end of the function, where it is drawn from the line
        // editor's state with its cursor.
        if (i == Irc_io) continue;
        const IrcIOLeiroTipus& f = IrcIOLeiro[i];
        KiirStrSzinSzorzo = irc_factor(i == IRC_FIELD_MESSAGE ? IrcBlokk1 : IrcBlokk2);
        std::string text = f.buffer;
        if (i == IRC_FIELD_NICK) text = std::string(GetString(16, 3, 9)) + text;
        if (i == IRC_FIELD_CHANNEL) text = std::string(GetString(16, 3, 10)) + text;
        // An empty join field shows a centred prompt instead of its text.
        if (i == IRC_FIELD_JOIN && text.empty()) {
            KiirStr(GetString(16, 3, 12), 333, f.y, 42, 2, 7, irc_lit(f.zone));
            continue;
        }
        KiirStr(text.c_str(), f.x, f.y, f.width, 2, 5, irc_lit(f.zone));
    }
    KiirStrSzinSzorzo = irc_factor(Irc_io == IRC_FIELD_MESSAGE ? IrcBlokk1 : IrcBlokk2);
    if (!IOString) return;
    KiirStr(IOString, IOX, IOY, IOMaxLen, 2, 4, IOColor);
    if (!AktIdo200) return;
    // With a full field the cursor position equals IOMaxLen; it is then drawn over the last
    // column, for example 19 of 20.
    const int cursor = std::max(0, std::min<int>(IOKurzor, IOMaxLen - 1));
    FillToScreen(IOX + cursor * CharXMeret[2], IOY, CharXMeret[2], CharYMeret[2], 1, false);
}

} // namespace

// t runs down from 1 (all hidden) to 0 (all shown), each block having its own stretch: 10 from 1
// to 0.75, 11 to 0.5, 12 to 0.25, 13 to 0, while 1 takes the first half and 2 the second. At t =
// 0.6 block 1 is at 0.8, block 10 at 1, block 11 at 0.6 and the rest at 0.
float Irc_BlockVisibility(int block, float t) {
    switch (block) {
    case 1: return t > 0.5f ? 2 * (1 - t) : 1;
    case 2: return t >= 0.5f ? 0 : 2 * (0.5f - t);
    case 10: return t > 0.75f ? 1 - 4 * (t - 0.75f) : 1;
    case 11: return t >= 0.75f ? 0 : t > 0.5f ? 1 - 4 * (t - 0.5f) : 1;
    case 12: return t >= 0.5f ? 0 : t > 0.25f ? 1 - 4 * (t - 0.25f) : 1;
    case 13: return t > 0.25f ? 0 : 1 - 4 * t;
    default: return 0;
    }
}

// --- Focus and the Enter key -------------------------------------------------------------------------------------

void Irc_ChangeFocus(int index) {
    // An index outside the table leaves the present focus untouched.
    if (index < 0 || index >= IRC_FIELDS) return;
    const IrcIOLeiroTipus& f = IrcIOLeiro[index];
    Irc_io = index;
    IOMode = true;
    IOAzonosito = IRC_IO_FIRST + index;
    IOX = f.x;
    IOY = f.y;
    IOMaxLen = f.max_length;
    // The editor works directly in the field's buffer, so typed text is there without a copy back;
    // this is why an abandoned nick or channel has to be restored by Irc_CancelIO.
    IOString = f.buffer;
    IOCharSize = 2;
    IOColor = 2;
    // The cursor starts behind the text already present, so typing continues it.
    IOKurzor = int32_t(std::strlen(f.buffer));
    IOGombnyomasraTorles = false;
}

// Acts on the field that still has the focus, so it must be called before Irc_ChangeFocus.
// Message, password and join keep what was typed.
void Irc_CancelIO() {
    if (Irc_io == IRC_FIELD_NICK) irc_copy_field(IRC_FIELD_NICK, Irc_data.nick);
    if (Irc_io == IRC_FIELD_CHANNEL) irc_copy_field(IRC_FIELD_CHANNEL, Irc_data.channel);
}

// Whatever field was closed, the focus returns to the message line, which switches IOMode on
// again.
void Irc_KeyEnter() {
    IOMode = false;
    switch (Irc_io) {
    case IRC_FIELD_MESSAGE:
        // An empty line is not processed.
        if (IOStringIrc[0]) Irc_ProcessMessageLine();
        break;
    // With no chat client there is nobody to send "NICK" or "JOIN" to: the fields only go back to the chat state.
    case IRC_FIELD_NICK: irc_copy_field(IRC_FIELD_NICK, Irc_data.nick); break;
    case IRC_FIELD_CHANNEL: irc_copy_field(IRC_FIELD_CHANNEL, Irc_data.channel); break;
    default: break;
    }
    Irc_ChangeFocus(IRC_FIELD_MESSAGE);
}

// Brings a changed nick or channel into its field, except into the one being edited, where it
// would overwrite the typing.
void FRISSIT_Irc() {
    if (AktKep != SCREEN_CHAT) return;
    const bool focused = irc_entry_open();
    if (Irc_data.nick_changed && !(focused && Irc_io == IRC_FIELD_NICK)) irc_copy_field(IRC_FIELD_NICK, Irc_data.nick);
    if (Irc_data.channel_changed && !(focused && Irc_io == IRC_FIELD_CHANNEL))
        irc_copy_field(IRC_FIELD_CHANNEL, Irc_data.channel);
}

// --- The screen family --------------------------------------------------------------------------------------------

void Irc_Belep() {
    IrcElindult = false;
    IrcKilepes = false;
    IrcKilepesValtozo = 0;
    // Fully transparent at first, so the blocks start hidden.
    IrcMainAtlatszosaga = 1;
    AktBrushok = IrcBrushok;
    GFX_AllandoInit1();
    InitFader1();
    // The first carrier's callback computes the block visibilities that the second one's texts
    // use, so the panels belong before the texts.
    AddNullBox(mainxvb, &irc_carrier1);
    SetRenderOther(&irc_carrier1, IrcGfx2D_1, 0);
    InitFader2();
    AddNullBox(mainxvb, &irc_carrier2);
    SetRenderOther(&irc_carrier2, IrcGfx2D_2, 0);
    GFX_AllandoInit2();
    InitFader3();
    Irc_ChangeFocus(IRC_FIELD_MESSAGE);
}

// Blocks until the closing fade is over, running frames itself, and then takes down what Irc_Belep
// built.
void Irc_Kilep() {
    IrcKilepes = true;
    IrcKilepesValtozo = 0;
    // The screen being entered is already current; the chat stays on screen until its fade is over.
    const int32_t next = AktKep;
    AktKep = SCREEN_CHAT;
    while (qtv_running && !KilepesKell) {
        // Sampled before the frame is drawn, so one last frame still appears with the fade
        // complete.
        const bool done = IrcKilepesValtozo >= 1;
        ForceUpdateFrame = true;
        UpdateFrame();
        if (done) break;
        FRISSITES();
    }
    // Gives back the screen the caller was entering; the loop needed the chat as the current one.
    AktKep = next;
    IrcKilepes = false;
    IrcElindult = false;
    // The fields stay, but no key may go on writing into them from the next screen.
    if (irc_entry_open()) IOMode = false;
    RemoveFader();
    GFX_AllandoRemove();
    for (meshid* carrier : {&irc_carrier1, &irc_carrier2}) {
        // A carrier without a scene slot is skipped; clearing the id afterwards keeps a second
        // exit from removing it again.
        if (scene_slot(carrier)) RemoveFromScene(carrier);
        *carrier = meshid();
    }
}

void Irc_MouseInit() {
    MouseSzovegSzam = IRC_ZONES;
    MouseHanyasIkonKep = 0;
    MouseIkonKep = nullptr;
    // All zones are first given an empty rectangle, so the numbers missing from the table cannot
    // keep one of the previous screen.
    for (int n = 1; n <= IRC_ZONES; ++n) Mouse_Szoveg_Set(n, 0, 0, 0, 0, 0, "", true, 1);
    for (const irc_zone_t& z : irc_zones) {
        const bool once = z.zone != 12 && z.zone != 15;
        Mouse_Szoveg_Set(z.zone, 0, z.x, z.y, z.w, z.h, GetString(16, 2, z.tooltip), once, 1);
    }
    // Zones 4, 6 and 7 are switched off although they have rectangles. With 4 off, a click on the
    // shared password and join place goes to zone 5.
    for (int zone : {4, 6, 7, 10, 11, 13, 14}) Mouse_Szoveg_Off(zone);
}

void Irc_MouseInit2() {}

void Irc_Main() {
    // The action codes run parallel to the zones, 30 higher: zone 1 is 31, zone 19 is 49.
    switch (AktIkon) {
    case 31: Irc_Back(); break;
    case 32:
    case 33: {
        const int field = AktIkon == 32 ? IRC_FIELD_NICK : IRC_FIELD_CHANNEL;
        // Restoring comes first: moving from a half-typed nick to the channel puts the old nick
        // back, then empties the channel for new input.
        Irc_CancelIO();
        IrcIOLeiro[field].buffer[0] = 0;
        Irc_ChangeFocus(field);
        break;
    }
    case 34: Irc_CancelIO(); Irc_ChangeFocus(IRC_FIELD_PASSWORD); break;
    case 35: Irc_CancelIO(); Irc_ChangeFocus(IRC_FIELD_JOIN); break;
    case 36: Irc_CancelIO(); Irc_ChangeFocus(IRC_FIELD_MESSAGE); break;
    case 37: break; // the game list comes from a chat client
    case 38: Irc_TogglePrivateTarget(); break;
    case 39: Irc_Host(); break;
    // The arrows step a row a click; the scroll bars hold the pointer so that the action repeats while dragged.
    case 40: Irc_ScrollGames(-1); break;
    case 41: Irc_ScrollGames(1); break;
    case 42: Irc_ScrollGamesTo(Mouse_y); Mouse_Megfogva = true; break;
    case 43: Irc_ScrollPlayers(-1); break;
    case 44: Irc_ScrollPlayers(1); break;
    case 45: Irc_ScrollPlayersTo(Mouse_y); Mouse_Megfogva = true; break;
    case 46: Irc_SelectGameAt(Mouse_y); break;
    case 47: Irc_SelectPlayerAt(Mouse_y); break;
    case 48: Irc_Join(); break;
    case 49: Irc_RequestInfo(); break;
    default: break;
    }
}

// --- Drawing ------------------------------------------------------------------------------------------------------

void GFX_Irc() {
    WaitForDrawing();
    IrcElindult = true;
    // The chat's panels and texts are drawn from here, through the callbacks of the two carriers.
    Mainscreen_Update3D();
}

void IrcGfx2D_1() {
    WaitForDrawing();
    // Must precede the first panel, or the numbers would go on growing from frame to frame and run
    // past the brightness table.
    irc_panel_slot = 0;
    FaderHanyadikMenet = 2;
    const float t = IrcMainAtlatszosaga;
    IrcBlokk1 = irc_visibility(1);
    IrcBlokk2 = irc_visibility(2);
    IrcBlokk10 = irc_visibility(10);
    IrcBlokk11 = irc_visibility(11);
    IrcBlokk12 = irc_visibility(12);
    IrcBlokk13 = irc_visibility(13);
    irc_panel(184, 15, 295, 344, IrcBlokk1);
    irc_panel(195, 333, 275, 17, IrcBlokk1);
    // Unlike irc_appearing, this also lets the laser run at visibility 0.
    if (!IrcKilepes && IrcBlokk1 != 1) irc_laser(184, 15, 295, 344, 0, 0, IrcBlokk1);
    // Block 2 is invisible from 0.5 upwards. Skipping its seven panels also shifts the numbers of
    // the later ones: the next panel is 2 without them and 9 with them.
    if (t < 0.5f) {
        irc_panel(184, 369, 295, 96, IrcBlokk2);
        irc_panel(195, 379, 130, 17, IrcBlokk2);
        irc_panel(340, 379, 130, 17, IrcBlokk2);
        irc_panel(195, 409, 274, 17, IrcBlokk2);
        irc_panel(485, 77, 85, 15, IrcBlokk2);
        irc_panel(77, 77, 99, 15, IrcBlokk2);
        irc_panel(195, 439, 276, 17, IrcBlokk2);
        if (!IrcKilepes && t != 0) irc_laser(184, 369, 295, 96, 640, 480, IrcBlokk2);
    }
    irc_panel(485, 278, 73, 27, IrcBlokk10);
    irc_panel(61, 96, 12, 157, IrcBlokk10);
    irc_thumb(62, Irc_ScrollThumb(ActiveGames.count, Irc_games_mut, ActiveGames.receiving), IrcBlokk10);
    if (irc_appearing(IrcBlokk10)) {
        irc_laser(485, 278, 73, 27, 640, 480, IrcBlokk10);
        irc_laser(61, 96, 12, 157, 0, 0, IrcBlokk10);
    }
    irc_panel(485, 323, 73, 27, IrcBlokk11);
    irc_panel(77, 95, 100, 157, IrcBlokk11);
    if (irc_appearing(IrcBlokk11)) {
        irc_laser(485, 323, 73, 27, 640, 480, IrcBlokk11);
        irc_laser(77, 95, 100, 157, 0, 0, IrcBlokk11);
    }
    irc_panel(105, 278, 73, 27, IrcBlokk12);
    irc_panel(485, 95, 85, 157, IrcBlokk12);
    if (irc_appearing(IrcBlokk12)) {
        irc_laser(105, 278, 73, 27, 0, 480, IrcBlokk12);
        irc_laser(485, 95, 85, 157, 640, 0, IrcBlokk12);
    }
    irc_panel(105, 323, 73, 27, IrcBlokk13);
    irc_panel(574, 96, 12, 157, IrcBlokk13);
    irc_thumb(575, Irc_ScrollThumb(ActivePlayers.count, Irc_players_mut, false), IrcBlokk13);
    if (irc_appearing(IrcBlokk13)) {
        irc_laser(105, 323, 73, 27, 0, 480, IrcBlokk13);
        if (t != 0) irc_laser(574, 96, 12, 157, 640, 0, IrcBlokk13);
    }
    DrawSparks();
    // Back to the value 1 after the panels; 2 holds just for this callback's drawing.
    FaderHanyadikMenet = 1;
}

// KiirStrSzinSzorzo is global and stays in force until changed, so it is set before the texts of
// each block.
void IrcGfx2D_2() {
    KiirStrSzinSzorzo = irc_factor(IrcBlokk13);
    KiirStr(GetString(16, 3, 1), 141, 330, 12, 3, 7, irc_lit(9));
    KiirStrSzinSzorzo = irc_factor(IrcBlokk11);
    KiirStr(GetString(16, 3, 2), 521, 330, 12, 3, 7, irc_lit(1));
    KiirStrSzinSzorzo = irc_factor(IrcBlokk12);
    KiirStr(GetString(16, 3, 3), 141, 285, 12, 3, 7, irc_lit(18));
    KiirStrSzinSzorzo = irc_factor(IrcBlokk10);
    KiirStr(GetString(16, 3, 4), 521, 285, 12, 3, 7, irc_lit(19));
    KiirStrSzinSzorzo = irc_factor(IrcBlokk2);
    // The button's text depends on whether a private target is set.
    KiirStr(GetString(16, 3, Irc_data.private_target[0] ? 5 : 6), 333, 442, 33, 3, 7, irc_lit(8));
    // Both list headings still use the factor of block 2, like the panels behind them.
    KiirStr(GetString(16, 4, 1), 82, 81, 15, 2, 5, 34);
    KiirStr(GetString(16, 4, 2), 490, 81, 13, 2, 5, 34);
    irc_draw_lists();
    irc_draw_message_lines();
    irc_draw_fields();
    // Full brightness again, otherwise texts drawn after the chat would inherit its last fade
    // value.
    KiirStrSzinSzorzo = 100;
}
