// The waiting overlay's rules; see the header.
#include "sources_base/network/wait_overlay.h"

#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_join.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"

#include <algorithm>

int32_t DrawOverMode = 0;
int32_t DrawOverSelected = 0;
uint32_t acttime = 0;
int32_t DrawOverX = 40, DrawOverY = 50, DrawOverXm = 560, DrawOverYm = 270;

namespace {

// The join question's buttons (accept, refuse, exit): since when the pointer rests on each with no button held (0
// not), whether it is armed, and the question they were armed for (a new one arms afresh).
constexpr int QUESTION_BUTTONS[3] = {DRAWOVER_ACCEPT, DRAWOVER_REFUSE, DRAWOVER_EXIT};
uint32_t resting_since[3];
bool armed[3];
// Whether the pointer has been off the button since the question opened: a pointer resting where the box opened has
// not come to the button.
bool been_off[3];
uint32_t armed_for = 0;
int32_t armed_mode = 0;

void disarm() {
    for (int i = 0; i < 3; ++i) {
        resting_since[i] = 0;
        armed[i] = false;
        been_off[i] = false;
    }
}

QTV_AT_START(Legacy_RegisterReset([] {
    DrawOverMode = DrawOverSelected = 0;
    acttime = 0;
    DrawOverX = 40, DrawOverY = 50, DrawOverXm = 560, DrawOverYm = 270;
    disarm();
    armed_for = 0;
    armed_mode = 0;
}));

bool inside(int x, int y, int x0, int y0, int x1, int y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }

// A bar across the panel, from y0 to y0 + 30.
bool on_bar(int x, int y, int y0) { return inside(x, y, DrawOverX, y0, DrawOverX + DrawOverXm, y0 + 30); }

} // namespace

int DrawOver_Boxes(DrawOverBox (&boxes)[8], bool all) {
    int n = 0;
    // Only the first eight empires are players: the waiting indicator has no more.
    for (int e = 1; e <= std::min<int>(ProgramPlayers, 8); ++e) {
        if (!all && !WaitingForVector[e]) continue;
        boxes[n] = {e, 50 + (n % 4) * 140, 60 + (n / 4) * 140};
        ++n;
    }
    return n;
}

void DrawOver_Open(uint32_t now, bool debug) {
    if (debug) return;
    const bool question = Multi_JoinQuestionOpen();
    if (!WaitingForVector.enabled && !question) return;
    if (DrawOverMode == 0) acttime = now;
    DrawOverMode = MultiPlayerJoinIdo > 0 || question ? 2 : 1;
}

bool DrawOver_StaysOpen(bool debug) { return WaitingForVector.enabled || debug || Multi_JoinQuestionOpen(); }

void DrawOver_Geometry() {
    DrawOverX = 40;
    DrawOverY = 50;
    DrawOverXm = 560;
    DrawOverYm = DrawOverMode == 2 ? 90 : 270;
}

bool DrawOver_ButtonsShown(uint32_t now) {
    return (DrawOverMode == 2 && Multi_JoinQuestionOpen()) || now - acttime >= DRAWOVER_BUTTONS_AFTER_MS;
}

int DrawOver_Select(int x, int y, uint32_t now, bool host, bool all, bool held) {
    DrawOverSelected = 0;
    // A new question, or the overlay opened anew: nothing is armed.
    if (DrawOverMode != armed_mode || (DrawOverMode == 2 && MultiPlayer_JoinAskedAt != armed_for)) {
        disarm();
        armed_mode = DrawOverMode;
        armed_for = MultiPlayer_JoinAskedAt;
    }
    if (!DrawOver_ButtonsShown(now)) return 0;
    if (DrawOverMode == 1) {
        if (host) {
            DrawOverBox boxes[8];
            const int n = DrawOver_Boxes(boxes, all);
            for (int i = 0; i < n; ++i)
                if (inside(x, y, boxes[i].x, boxes[i].y + 80, boxes[i].x + DRAWOVER_BOX_W, boxes[i].y + 110))
                    DrawOverSelected = boxes[i].empire;
        }
        if (on_bar(x, y, 330)) DrawOverSelected = DRAWOVER_EXIT;
    } else if (DrawOverMode == 2) {
        int under = 0;
        if (host && Multi_JoinQuestionOpen()) {
            if (on_bar(x, y, 150)) under = DRAWOVER_ACCEPT;
            if (on_bar(x, y, 190)) under = DRAWOVER_REFUSE;
        }
        if (on_bar(x, y, 240)) under = DRAWOVER_EXIT;
        // The box opens over the map while the game goes on: a button takes a press only once the pointer has come
        // to it and rested there, never one that was under the pointer, or passed over, as the host played.
        for (int i = 0; i < 3; ++i) {
            if (QUESTION_BUTTONS[i] != under) {
                resting_since[i] = 0;
                armed[i] = false;
                been_off[i] = true;
                continue;
            }
            if (armed[i]) continue;
            // A button held is no rest: the rest begins once it is let go.
            if (held || !been_off[i]) {
                resting_since[i] = 0;
                continue;
            }
            if (resting_since[i] == 0) resting_since[i] = now ? now : 1;
            if (int32_t(now - resting_since[i]) >= int32_t(DRAWOVER_ARM_MS)) armed[i] = true;
        }
        for (int i = 0; i < 3; ++i)
            if (QUESTION_BUTTONS[i] == under && armed[i]) DrawOverSelected = under;
    }
    return DrawOverSelected;
}

int DrawOver_JoinSecondsLeft(uint32_t now, bool host) {
    if (DrawOverMode != 2 || !host || !Multi_JoinQuestionOpen()) return -1;
    const int32_t left = int32_t(MultiPlayer_JoinAskedAt + Multi_Waits.join_question_ms - now);
    return left <= 0 ? 0 : int((left + 999) / 1000);
}

DrawOverPress DrawOver_Press() {
    if (DrawOverSelected == 0) return DrawOverPress::none;
    if (DrawOverMode == 1) {
        DrawOverMode = 0;
        return DrawOverSelected == DRAWOVER_EXIT ? DrawOverPress::exit : DrawOverPress::kick;
    }
    if (DrawOverMode != 2) return DrawOverPress::none;
    switch (DrawOverSelected) {
    case DRAWOVER_ACCEPT:
        if (!Multi_JoinQuestionOpen()) return DrawOverPress::none;
        DrawOverMode = 0;
        return DrawOverPress::accept;
    case DRAWOVER_REFUSE:
        if (!Multi_JoinQuestionOpen()) return DrawOverPress::none;
        DrawOverMode = 0;
        return DrawOverPress::refuse;
    case DRAWOVER_EXIT:
        DrawOverMode = 0;
        return DrawOverPress::exit;
    default:
        return DrawOverPress::none;
    }
}
