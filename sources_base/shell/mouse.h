// The legacy game's hot zones and mouse: the zone table every screen fills, the once-per-frame latch of the
// pointer and the buttons, the hit test that finds the zone under the pointer, the tutorial's recording and
// playback of the pointer, and the developer overlay of the zones. Legacy thread; the live values are written by
// the event handler on the main thread while the legacy thread is parked.
#pragma once

#include <cstdint>

// One hot zone. Zone number n lives at slot n + 30 of MouseSzoveg.
struct MouseSzovegTipus {
    int32_t x, y;                // top-left corner in logical pixels
    int32_t szelesseg, magassag; // covers x .. x + szelesseg - 1 and y .. y + magassag - 1
    char szoveg[100];            // tooltip, at most 99 characters
    bool egyszer;                // acts once on the press edge; otherwise while held and on a release over it
    int32_t tipus;               // pointer shape (0 to 9) in the low bits; bit 6 set = disabled; 64 and up never hit
    int32_t szin;                // 0: the rectangle; otherwise every hit-map pixel of this value
};

constexpr int MOUSESZOVEG_SLOTS = 155;
constexpr int32_t MOUSESZOVEG_OFF = 64; // bit 6 of tipus

// Slot 0 is never hit; slots 1 to 9 are the common zones of every game screen; slots 30 up the current screen's.
extern MouseSzovegTipus MouseSzoveg[MOUSESZOVEG_SLOTS];
// The current screen's highest zone number (at most 124): slots above MouseSzovegSzam + 30 are not tested.
extern int32_t MouseSzovegSzam;

// The screen's hit map: its picture slot (0 none), its pixels, bytes per row and bytes per pixel. The hit test
// reads a map only when it is 640 pixels of one byte per row; the picture layer keeps only 640 x 480 x 1 maps.
extern int32_t MouseHanyasIkonKep;
extern uint8_t* MouseIkonKep;
extern int32_t MouseIkonKepSzelesseg;
extern int32_t MouseIkonPixelMeret;

// Live pointer and buttons (logical coordinates), and the button changes since the last latch with the live state
// as it stood just before the latest change (saved by the event handler from the second change on).
extern int32_t Mouse_Akt_x, Mouse_Akt_y;
extern bool Mouse_Akt_Gomb, Mouse_Akt_Bal, Mouse_Akt_Jobb;
extern int32_t Mouse_LastValtozas_Hanyadik;
extern bool Mouse_LastValtozas_Gomb, Mouse_LastValtozas_Bal, Mouse_LastValtozas_Jobb;
extern int32_t Mouse_LastValtozas_x, Mouse_LastValtozas_y;

// The latched state of this frame, which everything else reads, and its edges.
extern int32_t Mouse_x, Mouse_y;
extern bool Mouse_Gomb, Mouse_Bal, Mouse_Jobb;
extern bool Mouse_Valtozas;                                   // any-button state changed since the last latch
extern bool Mouse_Lenyom, Mouse_Lenyom_Bal, Mouse_Lenyom_Jobb; // press edges
extern bool Mouse_Felenged, Mouse_Felenged_Bal, Mouse_Felenged_Jobb; // release edges
extern bool Mouse_VoltFelengedes;                             // set by a latch with the buttons up; reader clears it
extern int32_t LastMouseMove;                                 // AktIdo of the last latch that moved more than 1 pixel
extern int32_t Mouse_LastPressed_Bal_x, Mouse_LastPressed_Bal_y;
extern int32_t Mouse_LastPressed_Jobb_x, Mouse_LastPressed_Jobb_y;
extern bool KeyAlt, KeyShift, KeyCtrl;
// The last pointer position in window pixels, as the event handler saw it.
extern int32_t Mouse_Phys_x, Mouse_Phys_y;
// The pointer has left the window: it stands at no edge until it moves in it again. Its last position inside lies
// at the edge it left by, where the maps and battles would go on scrolling while the player works elsewhere.
void Mouse_LeftWindow();
// The pointer is grabbed: motion accumulates in Mouse_Megfogva_Valtozas_x/_y instead of moving it freely.
extern bool Mouse_Megfogva_Fizikailag;
extern int32_t Mouse_Megfogva_Valtozas_x, Mouse_Megfogva_Valtozas_y;

// Kept by the main loop: a screen that drags sets Mouse_Megfogva (no hit test until the button is up); a pass
// that acted on an act-once zone arms Mouse_FelengedesMajdMegvar, and the next pass waits for the release
// (Mouse_FelengedesMegvar). A new press disarms it.
extern bool Mouse_Megfogva;
extern bool Mouse_FelengedesMajdMegvar;
extern bool Mouse_FelengedesMegvar;

// The frame's latched pointer, buttons and edges (Mouse_x to Mouse_Felenged_Jobb above), kept while a screen acts
// on another press and put back after.
struct MouseLatch {
    int32_t x, y;
    bool button, left, right, changed;
    bool press, press_left, press_right;
    bool release, release_left, release_right;
};
MouseLatch Mouse_SaveLatch();
void Mouse_RestoreLatch(const MouseLatch& latch);

// Zone operations. A zone number whose slot would lie outside the table is ignored (false for the query).
void Mouse_Szoveg_Set(int n, int szin, int x, int y, int szelesseg, int magassag, const char* szoveg, bool egyszer,
                      int tipus);
void Mouse_Csak_Szoveg_Set(int n, const char* szoveg);
// Moves the zone; the width and height change only when they are 0 or more.
void Mouse_Csak_Pos_Set(int n, int x, int y, int szelesseg, int magassag);
void Mouse_Szoveg_Off(int n);
// Clears bit 6 and every bit above bit 7 of the type word.
void Mouse_Szoveg_On(int n);
void Mouse_Szoveg_On_Range(int a, int b);
void Mouse_Szoveg_Off_Range(int a, int b);
void Mouse_Szoveg_OnOff(int n, bool on);
// True when bit 6 of the zone's type word is clear.
bool Mouse_Szoveg_OnOff_Lekerdez(int n);

// Whether a slot acts once on the press edge; false for slot 0 and slots outside the table.
bool Mouse_Egyszer(int slot);

// Sets the live position; the third argument has no effect.
void Mouse_Move(int x, int y, bool);
// Latches this frame's pointer and buttons: a press and a release within one frame are seen as a press in this
// frame and a release in the next.
void Mouse_Lekerdez();
// The lowest enabled slot under the latched pointer (clamped into the screen), 0 for none.
int Mouse_Darabol();
// Records or plays back the pointer for the tutorial; once per sub-tick.
void Mouse_Tutorial_Kezel();
// Outlines the zones and their numbers while the developer switch "dmouse" is on.
void Mouse_Debug_Kiir();
