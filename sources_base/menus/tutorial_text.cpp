// The tutorial's typing text window, its glide and blink, the narration that paces it, and its drawing; see
// tutorial.h.
#include "sources_base/menus/tutorial.h"

#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/sound.h"
#include "sources_base/sound/speech.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/legacy_reset.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Types queued text into a grid of 8 rows by 40 columns that glides over the screen. Text enters
// through TutorialQueueAppend; TutorialTextType takes it from the front of the queue, obeys the
// colour and blink codes and writes on row 7, and TKTombSoremeles pushes the rows up when a line
// ends. Blink and glide change only the brightness and position that the drawing reads.
// TutorialKeretFrissit draws the frame, and TutorialSzovegFrissit the text, the cursor and the
// counter displays.
uint8_t TKTomb[8][40][2];
int8_t TKTombSorPtr = 0;
char TKQueue[3000];
int32_t TKQueueLen = 0;
int32_t TKTCol = 1;
bool TKTVil = false;
float TKActX = 398, TKActY = 220, TKXAdder = 0, TKYAdder = 0;
int32_t TKTargetX = 398, TKTargetY = 220;
float Tutorial_Szoveg_Counter = 0, Tutorial_Szoveg_Counter_Max = 100, Tutorial_Szoveg_Counter_Novelo = 15;
int32_t TutorialLastSzovegHossz = 0, Tutorial_LastMp2_Length = 0;
int32_t TutorialSzinVillogtato = 0;
bool TutorialSzinVillogtatoDir = true;
bool TutorialTextShown = true;
bool TutorialDisableTextWindow = false;
int32_t aktct2 = 0;

namespace {

// The state of the program's start: the grid and queue empty until a run resets them.
void reset_text_window() {
    TutorialTextReset();
    // Has to follow TutorialTextReset, which fills the grid with spaces; the other way round the
    // cells would not end as zeros.
    std::memset(TKTomb, 0, sizeof TKTomb);
    std::memset(TKQueue, 0, sizeof TKQueue);
    TutorialDisableTextWindow = false;
    TutorialLastSzovegHossz = 0;
    aktct2 = 0;
}

QTV_AT_START(Legacy_RegisterReset(reset_text_window));

void blank_row(int row) {
    for (auto& cell : TKTomb[row]) {
        cell[0] = ' ';
        cell[1] = 1;
    }
}

void remove_front(int n) {
    // Callers may ask for more than is queued; the queue is then simply emptied.
    n = std::min(n, TKQueueLen);
    std::memmove(TKQueue, TKQueue + n, size_t(TKQueueLen - n));
    TKQueueLen -= n;
}

// Length of the word at the head of the queue, the colour and blink codes left out.
int word_length() {
    // The closing space or '\r' is counted too, and a word still without one counts as far as it
    // is queued. "#V#Fleet " gives 6: the V between two '#' is left out.
    int n = 0;
    for (int p = 0; p < TKQueueLen; ++p) {
        const char c = TKQueue[p];
        const bool enclosed = p > 0 && p + 1 < TKQueueLen && TKQueue[p - 1] == '#' && TKQueue[p + 1] == '#';
        if (c != '#' && !enclosed) ++n;
        if (c == ' ' || c == '\r') break;
    }
    return n;
}

// Drops characters up to and including the next '#'.
void drop_through_hash() {
    int p = 0;
    while (p < TKQueueLen && TKQueue[p] != '#') ++p;
    // Without a closing '#' p ends at the queue's length, and remove_front clamps the extra one,
    // so the whole queue goes.
    remove_front(p + 1);
}

} // namespace

void TutorialTextReset() {
    TKActX = 398;
    TKActY = 220;
    TKTargetX = 398;
    TKTargetY = 220;
    TKXAdder = TKYAdder = 0;
    // The length alone empties the queue; old bytes past it are not read.
    TKQueueLen = 0;
    TKTombSorPtr = 0;
    TutorialSzinVillogtato = 0;
    TutorialSzinVillogtatoDir = true;
    Tutorial_Szoveg_Counter = 0;
    Tutorial_Szoveg_Counter_Max = 100;
    Tutorial_Szoveg_Counter_Novelo = 15;
    TKTCol = 1;
    TKTVil = false;
    for (int row = 0; row < 8; ++row) blank_row(row);
    TutorialTextShown = true;
    Tutorial_LastMp2_Length = 0;
}

void TutorialQueueAppend(const char* text, int n) {
    const int room = int(sizeof TKQueue) - TKQueueLen;
    // With 2990 characters queued and 25 arriving, 10 are copied. A zero or negative n must return
    // before the cast to size_t.
    n = std::min(n, room);
    if (n <= 0) return;
    std::memcpy(TKQueue + TKQueueLen, text, size_t(n));
    TKQueueLen += n;
}

void TKTombSoremeles() {
    // The top row is lost, and row 7 keeps its old text until it is blanked.
    std::memmove(TKTomb[0], TKTomb[1], sizeof TKTomb[0] * 7);
    blank_row(7);
    TKTombSorPtr = 0;
}

void SlideQueue() { remove_front(1); }

// Swings between 30 and 100, 70 calls each way. After a reset it starts from 0, so the first climb
// takes 100 calls.
void TutorialTextBlink() {
    if (TutorialSzinVillogtatoDir) {
        if (++TutorialSzinVillogtato >= 100) {
            TutorialSzinVillogtato = 100;
            TutorialSzinVillogtatoDir = false;
        }
    } else if (--TutorialSzinVillogtato <= 30) {
        TutorialSzinVillogtato = 30;
        TutorialSzinVillogtatoDir = true;
    }
}

void TutorialTextGlide() {
    // Moves the window on every sixth call. The min and max stop it exactly on the target: from
    // 398 to 404 with an adder of 4 it goes 402, 404.
    if (++aktct2 <= 5) return;
    aktct2 = 0;
    auto step = [](float& act, int target, float adder) {
        if (act < float(target)) act = std::min(act + adder, float(target));
        else if (act > float(target)) act = std::max(act - adder, float(target));
    };
    step(TKActX, TKTargetX, TKXAdder);
    step(TKActY, TKTargetY, TKYAdder);
}

void TutorialTextType() {
    // Types at most one character a call. With a step of 15 and a limit of 100 the seventh call
    // reaches 105 and types; the 5 left over is carried on, which keeps the average rate exact.
    Tutorial_Szoveg_Counter += Tutorial_Szoveg_Counter_Novelo;
    if (Tutorial_Szoveg_Counter <= Tutorial_Szoveg_Counter_Max) return;
    Tutorial_Szoveg_Counter -= Tutorial_Szoveg_Counter_Max;
    // Each '\r' scrolls once, so two in a row leave an empty line.
    while (TKQueueLen > 0 && TKQueue[0] == '\r') {
        SlideQueue();
        TKTombSoremeles();
    }
    if (TKQueueLen > 0) {
        // Only a word's first character moves it to a new line: a word longer than a line is then broken at column
        // 40 instead of being wrapped one character a line.
        const bool word_start = TKTombSorPtr > 0 && TKTomb[7][TKTombSorPtr - 1][0] == ' ';
        // At column 35 five cells are free, and "Fleet " with its space counts 6, so it moves to a
        // new line; at column 34 it stays.
        if (word_start && word_length() > 40 - TKTombSorPtr) TKTombSoremeles();
        while (TKTombSorPtr == 0 && TKQueueLen > 0 && TKQueue[0] == ' ') SlideQueue();
        // A loop, because a colour and a blink code can stand one after the other.
        while (TKQueueLen > 0 && TKQueue[0] == '#') {
            const char kind = TKQueueLen > 1 ? TKQueue[1] : 0;
            if (kind == 'C') {
                // Removes the opening '#', so that drop_through_hash stops at the closing one.
                SlideQueue();
                char code[32] = {};
                // At most 31 bytes are copied, which leaves a terminating zero for GetInt; the
                // queue itself has none.
                std::memcpy(code, TKQueue, size_t(std::min<int>(TKQueueLen, 31)));
                TKTCol = GetInt(code, 0);
                drop_through_hash();
            } else if (kind == 'V') {
                SlideQueue();
                drop_through_hash();
                // Blinking stays on for the text that follows; a later colour code changes TKTCol
                // alone.
                TKTVil = true;
            } else {
                // Not a code: the '#' is typed as it stands.
                break;
            }
        }
        // The codes may have used up the queue.
        if (TKQueueLen > 0) {
            TKTomb[7][TKTombSorPtr][0] = uint8_t(TKQueue[0]);
            // Colour 3 blinking is stored as 67, so plain colours must stay below 64.
            TKTomb[7][TKTombSorPtr][1] = uint8_t(TKTVil ? TKTCol + 64 : TKTCol);
            SlideQueue();
            ++TKTombSorPtr;
        }
    }
    // Scrolling as soon as column 40 is reached keeps the next write inside the row.
    if (TKTombSorPtr >= 40) TKTombSoremeles();
}

void TutorialStartMp2_2(const char* file) {
    char path[320];
    std::snprintf(path, sizeof path, "mfx/tutorial/%s", file ? file : "");
    DatFile narration;
    // The file is opened here for its length only; one that cannot be opened gives 0.
    Tutorial_LastMp2_Length = narration.dopen2(path) ? narration.dfilelength() : 0;
    narration.dclose();
    GlobalSoundVolume = 100;
    PlayMp2(path);
    // Set to a fixed 60, not back to the value before the call.
    GlobalSoundVolume = 60;
}

void TutorialKeretFrissit() {
    if (AktKep == SCREEN_OPTIONS || TutorialDisableTextWindow || !TutorialTextShown) return;
    if (!TutorialActive && !TutorialPaused) return;
    const int x = int(TKActX) - 5;
    const int y = int(TKActY) - 5;
    // 40 columns of 6 pixels plus a margin of 5 on both sides make 250. At the starting position x
    // is 393, so the width is cut to 246 to end at 639.
    const int w = std::min(40 * 6 + 10, 639 - x);
    FadeKerettelKerekit(x, y, w, (7 + 3) * 8 + 10, 0, 54, 90, 30, 0, 90, 130, 0, false, 0, 0, 0, 0);
}

namespace {

void draw_counter() {
    KiirStr("Tutorial Counter:", 280, 4, 18, 3, 4, 2);
    KiirInt(Counter - TutorialStartCounter, 420, 4, 10, 3, 4, 34);
}

} // namespace

void TutorialSzovegFrissit() {
    if (AktKep == SCREEN_OPTIONS) return;
    if ((!TutorialActive && !TutorialPaused) || (KilepesElott && !KilepesElott2)) {
        // TutorialStartMouseSave refuses to start during an active script, so the recording
        // display belongs to this branch.
        if (TutorialMouseSave) {
            draw_counter();
            if (AktIdo200) KiirStr("RECORDING", 280, 22, 18, 3, 4, 6);
        }
        return;
    }
    if (TutorialTextShown && !TutorialDisableTextWindow) {
        for (int row = 0; row < 8; ++row) {
            for (int col = 0; col < 40; ++col) {
                const uint8_t ch = TKTomb[row][col][0];
                if (ch == ' ') continue;
                const char text[2] = {char(ch), 0};
                const int code = TKTomb[row][col][1];
                const int x = int(TKActX) + col * 6, y = int(TKActY) + row * 10;
                if (code < 64) {
                    KiirStr(text, x, y, 1, 2, 4, code);
                } else {
                    KiirStrSzinSzorzo = TutorialSzinVillogtato;
                    KiirStr(text, x, y, 1, 2, 4, code - 64);
                    // Back to full brightness at once, or the text drawn next would be dimmed too.
                    KiirStrSzinSzorzo = 100;
                }
            }
        }
        // The cursor blinks while the queue is empty. During typing it is shown steadily, except
        // after a space, and a paused run has none.
        if (!TutorialPaused) {
            const int col = TKTombSorPtr;
            // At column 0 the preceding character is the last cell of the row above.
            const uint8_t before = col > 0 ? TKTomb[7][col - 1][0] : TKTomb[6][39][0];
            if ((TKQueueLen == 0 && AktIdo200) || (TKQueueLen > 0 && before != ' '))
                DDFillToScreen3d(int(TKActX) + col * 6, int(TKActY) + 70, 6, 7, 8, false);
        }
    }
    if (TutorialKellCounterKirakas) {
        draw_counter();
        KiirStr("Latest commands: ", 280, 22, 18, 3, 4, 2);
        for (int i = 0; i < 5; ++i) KiirStr(TutorialLastCommands[i], 420, 22 + 18 * i, 40, 2, 4, 34);
    }
}
