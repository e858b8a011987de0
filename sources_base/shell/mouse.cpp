// Hot zones and the legacy mouse: zone table, latch, hit test, tutorial pointer and the developer overlay.
#include "sources_base/shell/mouse.h"

#include "sources_base/draw2d/grafika.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"

#include <SDL_assert.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Turns the live pointer and buttons into one steady state per frame and finds which zone of the
// screen that state falls on. The Mouse_Akt_ values are the live side; Mouse_Lekerdez copies them
// into the latched Mouse_ values and derives press and release edges by comparing with the
// previous latch. Mouse_Darabol then tests the latched position against MouseSzoveg, by rectangle
// or by hit-map pixel, and returns a slot, not a zone number. Mouse_Tutorial_Kezel stores the live
// values or replaces them with stored ones, so a played step reaches the screens only through the
// next latch. Everything is shared global state, which reset_mouse puts back to its starting
// values.
MouseSzovegTipus MouseSzoveg[MOUSESZOVEG_SLOTS];
int32_t MouseSzovegSzam = 0;

int32_t MouseHanyasIkonKep = 0;
uint8_t* MouseIkonKep = nullptr;
int32_t MouseIkonKepSzelesseg = 0;
// Starts at 3, so the hit test ignores the map until a one-byte picture sets this to 1.
int32_t MouseIkonPixelMeret = 3;

int32_t Mouse_Akt_x = 0, Mouse_Akt_y = 0;
bool Mouse_Akt_Gomb = false, Mouse_Akt_Bal = false, Mouse_Akt_Jobb = false;
int32_t Mouse_LastValtozas_Hanyadik = 0;
bool Mouse_LastValtozas_Gomb = false, Mouse_LastValtozas_Bal = false, Mouse_LastValtozas_Jobb = false;
int32_t Mouse_LastValtozas_x = 0, Mouse_LastValtozas_y = 0;

int32_t Mouse_x = 0, Mouse_y = 0;
bool Mouse_Gomb = false, Mouse_Bal = false, Mouse_Jobb = false;
bool Mouse_Valtozas = false;
bool Mouse_Lenyom = false, Mouse_Lenyom_Bal = false, Mouse_Lenyom_Jobb = false;
bool Mouse_Felenged = false, Mouse_Felenged_Bal = false, Mouse_Felenged_Jobb = false;
bool Mouse_VoltFelengedes = false;
int32_t LastMouseMove = 0;
int32_t Mouse_LastPressed_Bal_x = 0, Mouse_LastPressed_Bal_y = 0;
int32_t Mouse_LastPressed_Jobb_x = 0, Mouse_LastPressed_Jobb_y = 0;
bool KeyAlt = false, KeyShift = false, KeyCtrl = false;
// Until the window reports the pointer it stands at no edge: at (0, 0) the maps would scroll to their corner at
// once, before the player has moved the pointer at all (a game loaded at start-up opened on empty space).
constexpr int32_t POINTER_NOT_SEEN = 8;
int32_t Mouse_Phys_x = POINTER_NOT_SEEN, Mouse_Phys_y = POINTER_NOT_SEEN;
// Only the window position is forgotten; the live and latched logical positions stay as they were.
void Mouse_LeftWindow() { Mouse_Phys_x = Mouse_Phys_y = POINTER_NOT_SEEN; }
bool Mouse_Megfogva_Fizikailag = false;
int32_t Mouse_Megfogva_Valtozas_x = 0, Mouse_Megfogva_Valtozas_y = 0;

// Mouse_Lekerdez neither reads nor changes these three; here they are only defined and reset.
bool Mouse_Megfogva = false;
bool Mouse_FelengedesMajdMegvar = false;
bool Mouse_FelengedesMegvar = false;

namespace {

constexpr int recording_steps = 50000;
constexpr int32_t hit_map_width_mouse = 640;

// The zone record of number n, or null when its slot lies outside the table: screens' zone numbers are not
// checked by their callers, and an unchecked one wrote past the table.
MouseSzovegTipus* zone_mouse(int n) {
    // Valid zone numbers run from -30 to 124: -21 gives slot 9, 0 gives slot 30 and 124 gives slot
    // 154, the last one.
    const int slot = n + 30;
    if (slot < 0 || slot >= MOUSESZOVEG_SLOTS) return nullptr;
    return &MouseSzoveg[slot];
}

// Null is stored as an empty tooltip. A text of 100 characters is reported and its first 99 are
// kept.
void copy_tooltip(MouseSzovegTipus& z, const char* szoveg) {
    const size_t length = szoveg ? std::strlen(szoveg) : 0;
    if (length >= sizeof z.szoveg) {
        // Reported as the game always reported it; the stored text is cut to fit the field.
        static SDL_AssertData data = {0, 0, "strlen(szoveg)<100", nullptr, 0, nullptr, nullptr};
        // SDL counts triggers in the record and links it into its list of raised assertions, so it
        // must be static and outlive this call. The returned choice is not used; the copy below
        // goes on with the shortened text.
        SDL_ReportAssertion(&data, "Mouse_Szoveg_Set", "../sources_base/mouse", 427);
    }
    const size_t kept = std::min(length, sizeof z.szoveg - 1);
    // With nothing to copy the source may be null, which memcpy must not be given even for zero
    // bytes.
    if (kept) std::memcpy(z.szoveg, szoveg, kept);
    z.szoveg[kept] = 0;
}

// True while recording as well as while playing. The latch then takes the live state as it stands,
// the same state that Mouse_Tutorial_Kezel stores or sets.
bool tutorial_drives_pointer() { return (TutorialMouseSave || TutorialActive) && AktKep != SCREEN_OPTIONS; }

// Must match the initial values of the definitions above; a new global needs a line here too, or
// it carries over a reset. The hit-map pixels are only let go of, not freed.
void reset_mouse() {
    for (MouseSzovegTipus& z : MouseSzoveg) z = {};
    MouseSzovegSzam = 0;
    MouseHanyasIkonKep = 0;
    MouseIkonKep = nullptr;
    MouseIkonKepSzelesseg = 0;
    MouseIkonPixelMeret = 3;
    Mouse_Akt_x = Mouse_Akt_y = 0;
    Mouse_Akt_Gomb = Mouse_Akt_Bal = Mouse_Akt_Jobb = false;
    Mouse_LastValtozas_Hanyadik = 0;
    Mouse_LastValtozas_Gomb = Mouse_LastValtozas_Bal = Mouse_LastValtozas_Jobb = false;
    Mouse_LastValtozas_x = Mouse_LastValtozas_y = 0;
    Mouse_x = Mouse_y = 0;
    Mouse_Gomb = Mouse_Bal = Mouse_Jobb = false;
    Mouse_Valtozas = false;
    Mouse_Lenyom = Mouse_Lenyom_Bal = Mouse_Lenyom_Jobb = false;
    Mouse_Felenged = Mouse_Felenged_Bal = Mouse_Felenged_Jobb = false;
    Mouse_VoltFelengedes = false;
    LastMouseMove = 0;
    Mouse_LastPressed_Bal_x = Mouse_LastPressed_Bal_y = 0;
    Mouse_LastPressed_Jobb_x = Mouse_LastPressed_Jobb_y = 0;
    KeyAlt = KeyShift = KeyCtrl = false;
    Mouse_Phys_x = Mouse_Phys_y = POINTER_NOT_SEEN;
    Mouse_Megfogva_Fizikailag = false;
    Mouse_Megfogva_Valtozas_x = Mouse_Megfogva_Valtozas_y = 0;
    Mouse_Megfogva = Mouse_FelengedesMajdMegvar = Mouse_FelengedesMegvar = false;
}

QTV_AT_START(Legacy_RegisterReset(&reset_mouse));

} // namespace

// Replaces the whole type word, so setting a disabled zone with a type below 64 enables it again.
// MouseSzovegSzam is not raised: a zone numbered above it stays untested until the screen raises
// it.
void Mouse_Szoveg_Set(int n, int szin, int x, int y, int szelesseg, int magassag, const char* szoveg, bool egyszer,
                      int tipus) {
    MouseSzovegTipus* z = zone_mouse(n);
    if (!z) return;
    z->x = x;
    z->y = y;
    z->szelesseg = szelesseg;
    z->magassag = magassag;
    z->egyszer = egyszer;
    z->tipus = tipus;
    z->szin = szin;
    copy_tooltip(*z, szoveg);
}

void Mouse_Csak_Szoveg_Set(int n, const char* szoveg) {
    if (MouseSzovegTipus* z = zone_mouse(n)) copy_tooltip(*z, szoveg);
}

void Mouse_Csak_Pos_Set(int n, int x, int y, int szelesseg, int magassag) {
    MouseSzovegTipus* z = zone_mouse(n);
    if (!z) return;
    z->x = x;
    z->y = y;
    // Zero is stored like any other size and leaves a rectangle that the hit test can never match.
    if (szelesseg >= 0) z->szelesseg = szelesseg;
    if (magassag >= 0) z->magassag = magassag;
}

void Mouse_Szoveg_Off(int n) {
    // The shape in the low bits is kept, so switching on restores it: 5 becomes 69, and 69 & 0xBF
    // is 5 again.
    if (MouseSzovegTipus* z = zone_mouse(n)) z->tipus |= MOUSESZOVEG_OFF;
}

void Mouse_Szoveg_On(int n) {
    if (MouseSzovegTipus* z = zone_mouse(n)) z->tipus &= 0xBF;
}

// Both ends are included, a range with a above b does nothing, and numbers outside the table are
// skipped one by one.
void Mouse_Szoveg_On_Range(int a, int b) {
    for (int n = a; n <= b; ++n) Mouse_Szoveg_On(n);
}

void Mouse_Szoveg_Off_Range(int a, int b) {
    for (int n = a; n <= b; ++n) Mouse_Szoveg_Off(n);
}

void Mouse_Szoveg_OnOff(int n, bool on) {
    if (on)
        Mouse_Szoveg_On(n);
    else
        Mouse_Szoveg_Off(n);
}

bool Mouse_Szoveg_OnOff_Lekerdez(int n) {
    const MouseSzovegTipus* z = zone_mouse(n);
    return z && (z->tipus & MOUSESZOVEG_OFF) == 0;
}

// Takes a slot as Mouse_Darabol returns it, not a zone number: zone 5 is asked for as 35.
bool Mouse_Egyszer(int slot) { return slot > 0 && slot < MOUSESZOVEG_SLOTS && MouseSzoveg[slot].egyszer; }

void Mouse_Move(int x, int y, bool) {
    Mouse_Akt_x = x;
    Mouse_Akt_y = y;
}

void Mouse_Lekerdez() {
    // Must run before the copy below, while Mouse_x and Mouse_y still hold the previous latch. A
    // pointer creeping one pixel per latch never counts as moved.
    if (std::abs(Mouse_Akt_x - Mouse_x) > 1 || std::abs(Mouse_Akt_y - Mouse_y) > 1) LastMouseMove = AktIdo;
    // The edges below compare against these, so they must be taken before the new state overwrites
    // them.
    const bool volt_gomb = Mouse_Gomb, volt_bal = Mouse_Bal, volt_jobb = Mouse_Jobb;
    if (Mouse_LastValtozas_Hanyadik >= 2 && !tutorial_drives_pointer()) {
        // Two or more changes since the last latch: take the state before the latest one, so a press and a
        // release within one frame show as a press now and a release at the next latch.
        Mouse_x = Mouse_LastValtozas_x;
        Mouse_y = Mouse_LastValtozas_y;
        Mouse_Gomb = Mouse_LastValtozas_Gomb;
        Mouse_Bal = Mouse_LastValtozas_Bal;
        Mouse_Jobb = Mouse_LastValtozas_Jobb;
    } else {
        Mouse_x = Mouse_Akt_x;
        Mouse_y = Mouse_Akt_y;
        Mouse_Gomb = Mouse_Akt_Gomb;
        Mouse_Bal = Mouse_Akt_Bal;
        Mouse_Jobb = Mouse_Akt_Jobb;
    }
    // Without this the next latch would take the saved state again, and the release of a quick
    // click would not show.
    Mouse_LastValtozas_Hanyadik = 0;
    // Follows the any-button flag alone: going from left to right without letting go of both
    // leaves it false, while the left and right edges below still appear.
    Mouse_Valtozas = volt_gomb != Mouse_Gomb;
    Mouse_Lenyom = !volt_gomb && Mouse_Gomb;
    Mouse_Lenyom_Bal = !volt_bal && Mouse_Bal;
    Mouse_Lenyom_Jobb = !volt_jobb && Mouse_Jobb;
    Mouse_Felenged = volt_gomb && !Mouse_Gomb;
    Mouse_Felenged_Bal = volt_bal && !Mouse_Bal;
    Mouse_Felenged_Jobb = volt_jobb && !Mouse_Jobb;
    if (!Mouse_Gomb) Mouse_VoltFelengedes = true;
}

// Covers the latched values only. Live values, the change count, LastMouseMove, the last press
// positions and Mouse_VoltFelengedes are left out, so changes to them survive a restore.
MouseLatch Mouse_SaveLatch() {
    // Designated initialisers must follow the member order of MouseLatch.
    return {.x = Mouse_x,
            .y = Mouse_y,
            .button = Mouse_Gomb,
            .left = Mouse_Bal,
            .right = Mouse_Jobb,
            .changed = Mouse_Valtozas,
            .press = Mouse_Lenyom,
            .press_left = Mouse_Lenyom_Bal,
            .press_right = Mouse_Lenyom_Jobb,
            .release = Mouse_Felenged,
            .release_left = Mouse_Felenged_Bal,
            .release_right = Mouse_Felenged_Jobb};
}

// Edges are put back as saved, not worked out again, so a press that was pending at the save is
// pending again.
void Mouse_RestoreLatch(const MouseLatch& latch) {
    Mouse_x = latch.x;
    Mouse_y = latch.y;
    Mouse_Gomb = latch.button;
    Mouse_Bal = latch.left;
    Mouse_Jobb = latch.right;
    Mouse_Valtozas = latch.changed;
    Mouse_Lenyom = latch.press;
    Mouse_Lenyom_Bal = latch.press_left;
    Mouse_Lenyom_Jobb = latch.press_right;
    Mouse_Felenged = latch.release;
    Mouse_Felenged_Bal = latch.release_left;
    Mouse_Felenged_Jobb = latch.release_right;
}

int Mouse_Darabol() {
    // Clamping keeps the map index inside 640 x 480 bytes: the far corner gives 479 * 640 + 639 =
    // 307199, the last byte.
    const int x = std::clamp<int>(Mouse_x, 0, 639);
    const int y = std::clamp<int>(Mouse_y, 0, 479);
    // No map byte is negative, so without a usable map a zone with szin from 1 to 255 cannot
    // match.
    int ertek = -1;
    // Only a map of 640 one-byte pixels per row is read: the picture layer keeps no other, and a smaller one was
    // read past its end.
    if (MouseHanyasIkonKep > 0 && MouseIkonKep && MouseIkonKepSzelesseg == hit_map_width_mouse &&
        MouseIkonPixelMeret == 1)
        ertek = MouseIkonKep[y * hit_map_width_mouse + x];
    // With MouseSzovegSzam at 0 this is still 30, so the common slots are tested on such a screen
    // too; anything above 124 is held at slot 154.
    const int utolso = std::clamp<int>(MouseSzovegSzam + 30, 0, MOUSESZOVEG_SLOTS - 1);
    // The lowest hit slot wins, so walking up the first hit is the answer.
    for (int slot = 1; slot <= utolso; ++slot) {
        const MouseSzovegTipus& z = MouseSzoveg[slot];
        if (z.tipus >= MOUSESZOVEG_OFF) continue;
        if (z.szin == 0) {
            // The right and bottom edges are exclusive: x 100 with width 20 covers 100 to 119, so
            // zones laid side by side do not overlap.
            if (x >= z.x && x <= z.x + z.szelesseg - 1 && y >= z.y && y <= z.y + z.magassag - 1) return slot;
        } else if (z.szin == ertek) {
            return slot;
        }
    }
    return 0;
}

// Keeps one step index, TutorialActMouseAllapot, for both recording and playback. Calls with an
// unchanged TutorialCounter store or play the same step again.
void Mouse_Tutorial_Kezel() {
    const bool recording = TutorialMouseSave;
    const bool playing = TutorialActive;
    if (!recording && !playing) return;
    const bool options = AktKep == SCREEN_OPTIONS;
    // The step moves on by one however far the counter has gone. On the options screen it stands
    // still, and the old counter is left alone so that the first call afterwards advances.
    if (!options && TutorialCounter != TutorialOldCounter) {
        if (recording && TutorialActMouseAllapot < recording_steps - 1) {
            ++TutorialActMouseAllapot;
        } else {
            // In playback this drops the player's own buttons; a valid step then loads its
            // recorded ones below.
            Mouse_Akt_Gomb = Mouse_Akt_Bal = Mouse_Akt_Jobb = false;
        }
        // Stops at the maximum and leaves -1 alone; both mean that no step is played. With a
        // maximum of 100, step 99 is the last one played.
        if (playing && TutorialActMouseAllapot < TutorialActMouseAllapotMax && TutorialActMouseAllapot != -1)
            ++TutorialActMouseAllapot;
        TutorialOldCounter = TutorialCounter;
    }
    const int lepes = TutorialActMouseAllapot;
    // Steps outside the buffer are neither written nor read.
    const bool lepes_ervenyes = lepes >= 0 && lepes < recording_steps;
    if (recording) {
        // Shift with both buttons held ends the recording, and this state is not stored as a step.
        if (KeyShift && Mouse_Akt_Bal && Mouse_Akt_Jobb) {
            TutorialStopMouseSave();
        } else if (lepes_ervenyes) {
            MouseKeyboardAllapot& s = MouseKeyboardAllapotTomb[lepes];
            s.keys_recorded = false;
            s.x = Mouse_Akt_x;
            s.y = Mouse_Akt_y;
            s.gomb = Mouse_Akt_Gomb;
            s.bal = Mouse_Akt_Bal;
            s.jobb = Mouse_Akt_Jobb;
            // Alt is bit 0, Shift bit 1 and Ctrl bit 2, so Alt with Ctrl gives 5. Playback below
            // unpacks the same bits; change both together.
            s.modifiers = uint8_t((KeyAlt ? 1 : 0) | (KeyShift ? 2 : 0) | (KeyCtrl ? 4 : 0));
        }
    }
    // Playback leaves the live state to the player while the options screen is open.
    if (!playing || options) return;
    if (lepes != TutorialActMouseAllapotMax && lepes != -1) {
        if (!lepes_ervenyes) return;
        const MouseKeyboardAllapot& s = MouseKeyboardAllapotTomb[lepes];
        Mouse_Akt_x = s.x;
        Mouse_Akt_y = s.y;
        Mouse_Akt_Gomb = s.gomb;
        Mouse_Akt_Bal = s.bal;
        Mouse_Akt_Jobb = s.jobb;
        // Refreshed on every played step with the button down, not only on the first.
        if (s.bal) {
            Mouse_LastPressed_Bal_x = Mouse_x;
            Mouse_LastPressed_Bal_y = Mouse_y;
        }
        if (s.jobb) {
            Mouse_LastPressed_Jobb_x = Mouse_x;
            Mouse_LastPressed_Jobb_y = Mouse_y;
        }
        KeyAlt = (s.modifiers & 1) != 0;
        KeyShift = (s.modifiers & 2) != 0;
        KeyCtrl = (s.modifiers & 4) != 0;
        Mouse_Move(s.x, s.y, false);
    } else {
        // With no step to play, the latched state is written directly: the pointer rests at (320,
        // 200) with the buttons up until the next Mouse_Lekerdez copies the live values over it.
        // The edge flags are not touched.
        Mouse_x = 320;
        Mouse_y = 200;
        Mouse_Gomb = Mouse_Bal = Mouse_Jobb = false;
        Mouse_Tipus = -2;
    }
}

void Mouse_Debug_Kiir() {
    if (!DebugData[DEBUG_MOUSE]) return;
    // Room for the centres of 22 zones under the pointer; further ones are still outlined but not
    // listed.
    int kozepek[22];
    int hany = 0;
    const int utolso = std::clamp<int>(MouseSzovegSzam + 30, 0, MOUSESZOVEG_SLOTS - 1);
    for (int slot = 1; slot <= utolso; ++slot) {
        const MouseSzovegTipus& z = MouseSzoveg[slot];
        // Zones matched by hit-map value are left out, since their rectangle plays no part in the
        // hit test.
        if ((z.tipus & MOUSESZOVEG_OFF) != 0 || z.szin != 0) continue;
        Keret(z.x, z.y, z.szelesseg, z.magassag, 6);
        KiirInt(slot, z.x + 2, z.y + 2, 5, 1, 4, 6);
        // Collects every listed rectangle under the pointer, not just the lowest slot, so overlaps
        // show up. A zone at x 100 with width 21 lists 110.
        if (Mouse_x >= z.x && Mouse_x <= z.x + z.szelesseg && Mouse_y >= z.y && Mouse_y <= z.y + z.magassag &&
            hany < 22)
            kozepek[hany++] = z.x + z.szelesseg / 2;
    }
    KiirInt(Mouse_x, Mouse_x + 20, Mouse_y, 4, 1, 4, 6);
    KiirInt(Mouse_y, Mouse_x + 20, Mouse_y + 8, 4, 1, 4, 6);
    // Rows are 8 pixels apart below the two coordinates, so the third centre stands at Mouse_y +
    // 32.
    for (int i = 0; i < hany; ++i) KiirInt(kozepek[i], Mouse_x + 20, Mouse_y + 16 + 8 * i, 4, 1, 4, 2);
}
