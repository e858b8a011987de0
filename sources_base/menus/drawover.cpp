// The waiting overlay's loop, panels, texts and buttons; see the header.
#include "sources_base/menus/drawover.h"

#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_join.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/network/multi_migrate.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/event_handling.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines_texts.h"
#include "sources_base/world/texts_builtin.h"
#include "sources_new/qtv_bridge.h"

#include "kxlib/stdh/clock.h"

#include <string>

namespace {

constexpr int frame_style[8] = {0, 20, 30, 60, 0, 15, 25, 30};
constexpr int box_style[8] = {0, 10, 0, 60, 0, 5, 0, 30};
// The overlay's texts: section 18, group 5.
constexpr int TEXT_SECTION = 18, TEXT_GROUP = 5;
constexpr int COLOUR_LIT = 37, COLOUR_PLAIN = 1;

uint32_t now() { return kxclock::ticks(); }

// Whether the left button was down at the overlay's last look.
bool button_was_down = false;

QTV_AT_START(Legacy_RegisterReset([] { button_was_down = false; }));

void panel(int x, int y, int w, int h, const int (&s)[8]) {
    FadeKerettelKerekit(x, y, w, h, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], false, 0, 0, 0, 0);
}

CString text(int item) { return GetString(TEXT_SECTION, TEXT_GROUP, item); }

int lit(int button) { return DrawOverSelected == button ? COLOUR_LIT : COLOUR_PLAIN; }

// A line of the join prompt: the label, then the name, "???" while nobody is joining yet.
void join_line(int item, const char* name, int y) {
    const CString line = text(item) + (MultiPlayer_ClientJoinNo == 0 ? "???" : name);
    KiirStr(line, 320, y, 70, 3, 7, COLOUR_PLAIN);
}

} // namespace

void HANDLE_DrawOver() {
    DrawOverSelected = 0;
    // A button held as the overlay opens was pressed for what lay beneath.
    button_was_down = Mouse_Bal;
    DrawOver_Open(now(), DEBUGX);
    // The loop also ends when the program shuts down, so that the legacy thread can reach its exit.
    while (DrawOverMode > 0 && qtv_running) {
        DeleteMenus();
        AktIkonKiir = 0;
        HANDLEMESSAGES();
        if (KilepesKell) {
            // A quit leaves through the program's own shut-down, which ends the game and its links in order.
            FlushLogfiles();
            DrawOverMode = 0;
            qtv_running = false;
            return;
        }
        FRISSITES();
        if (IsActive) UpdateFrame();
        Mouse_Lekerdez();
        MOUSE_DrawOver();
    }
}

void FADER_DrawOver() {
    if (DrawOverMode <= 0) return;
    DrawOver_Geometry();
    const bool late = DrawOver_ButtonsShown(now());
    FaderHanyadikMenet = 3;
    panel(DrawOverX, DrawOverY, DrawOverXm, DrawOverYm, frame_style);
    if (DrawOverMode == 1) {
        if (late) panel(40, 330, 560, 30, frame_style);
        DrawOverBox boxes[8];
        const int n = DrawOver_Boxes(boxes, DEBUGX);
        for (int i = 0; i < n; ++i) {
            panel(boxes[i].x, boxes[i].y, DRAWOVER_BOX_W, DRAWOVER_BOX_H, box_style);
            if (late && SuperVisor) panel(boxes[i].x, boxes[i].y + 80, DRAWOVER_BOX_W, DRAWOVER_KICK_H, box_style);
        }
    } else if (late) {
        if (SuperVisor && Multi_JoinQuestionOpen()) {
            panel(40, 150, 560, 30, frame_style);
            panel(40, 190, 560, 30, frame_style);
        }
        panel(40, 240, 560, 30, frame_style);
    }
    FaderHanyadikMenet = 1;
}

void GFX_DrawOver() {
    if (MultiPlayerReconnectingMode) KiirStr(text(2), 40, 40, 40, 4, 4, 3);
    if (DrawOverMode <= 0) return;
    const bool late = DrawOver_ButtonsShown(now());
    if (DrawOverMode == 1) {
        DrawOverBox boxes[8];
        const int n = DrawOver_Boxes(boxes, DEBUGX);
        for (int i = 0; i < n; ++i) {
            const int x = boxes[i].x, y = boxes[i].y, e = boxes[i].empire;
            KiirStr(text(3), x, y + 10, 20, 2, 5, COLOUR_LIT);
            KiirStr(Birodalom_Nev[e], x, y + 30, 20, 2, 5, COLOUR_LIT);
            KiirStr(PlayerNev[e], x, y + 50, 20, 2, 5, COLOUR_LIT);
            if (late && SuperVisor) KiirStr(text(4), x, y + 90, 20, 2, 5, lit(e));
        }
        if (late) KiirStr(text(5), 320, 340, 70, 3, 7, lit(DRAWOVER_EXIT));
    } else {
        // How long the host's question has before it ends refused by itself.
        const int seconds = DrawOver_JoinSecondsLeft(now(), SuperVisor);
        const std::string left = FillTemplate(text(14), std::to_string(seconds).c_str());
        const bool question = SuperVisor && Multi_JoinQuestionOpen();
        if (!SuperVisor) {
            KiirStr(text(8), 320, 90, 70, 3, 7, COLOUR_PLAIN);
        } else {
            const int joining = MultiPlayer_ClientJoinNo >= 1 && MultiPlayer_ClientJoinNo <= 18 ? MultiPlayer_ClientJoinNo : 0;
            KiirStr(text(question ? 6 : 7), 320, 110, 70, 3, 7, COLOUR_PLAIN);
            if (seconds >= 0) KiirStr(left.c_str(), 320, 128, 70, 3, 7, COLOUR_PLAIN);
            // The name he asks under: the empire's own stays until he is let in.
            join_line(9, *Multi_JoinerName() ? Multi_JoinerName() : PlayerNev[joining], 70);
            join_line(10, Birodalom_Nev[joining], 90);
            if (late && question) {
                KiirStr(text(11), 320, 160, 70, 3, 7, lit(DRAWOVER_ACCEPT));
                KiirStr(text(12), 320, 200, 70, 3, 7, lit(DRAWOVER_REFUSE));
            }
        }
        if (late) KiirStr(text(13), 320, 250, 70, 3, 7, lit(DRAWOVER_EXIT));
    }
    Mouse_Tipus = DrawOverSelected ? 1 : 0;
}

void MOUSE_DrawOver() {
    if (!DrawOver_StaysOpen(DEBUGX)) DrawOverMode = 0;
    DrawOver_Select(Mouse_x, Mouse_y, now(), SuperVisor, DEBUGX, Mouse_Bal);
    // A press counts as it begins: one held from before (a click on the map as the question opened) takes nothing.
    const bool pressed = Mouse_Bal && !button_was_down;
    button_was_down = Mouse_Bal;
    if (!DrawOverSelected || !pressed) return;
    const int selected = DrawOverSelected;
    switch (DrawOver_Press()) {
    case DrawOverPress::exit:
        ExitToMainScreen();
        AktKep = SCREEN_MAIN_MENU;
        Atlepes = true;
        break;
    case DrawOverPress::kick:
        MultiKickClient(PlayerHanyasKliens[selected], MULTI_REASON_KICKED_BY_HOST);
        break;
    case DrawOverPress::refuse:
        Multi_KickJoiningPlayer();
        break;
    case DrawOverPress::accept:
        Multi_LetJoinerIn();
        break;
    case DrawOverPress::none:
        break;
    }
}

void FRISSIT_DrawOver() {}

bool ISNOTACTIVE_DrawOver() { return DrawOverMode == 0; }
