// The scrolling message line; see the header.
#include "sources_base/shell/scroll.h"

#include "sources_base/colony/colony_elements.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/messages/messages.h"
#include "sources_base/messages/messages_screen.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/sound.h"
#include "sources_base/sound/speech.h"
#include "sources_base/story/story.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/cstr.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_new/main.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

ScrollUzenetTipus ScrollUzenetek[11];
int32_t UzenetekDb;
ScrollUzenetTipus ScrollUzenetekHistory[11];
int32_t UzenetekDbHistory;
char UzenetSzoveg[SCROLL_SZOVEG_MERET];
bool UzenetFontos;
float UzenetStart;
float UzenetHatar;
float UzenetSebesseg;
char HibaUzenetSzoveg[SCROLL_SZOVEG_MERET];
int32_t HibaUzenetHolTart;

namespace {

constexpr float GYORSULAS = 0.0146f; // the speed lost while entering and gained while leaving, per sub-tick
constexpr float MIN_SEBESSEG = 0.02f;
constexpr float SZUNET = 400.0f;     // sub-ticks a line rests centred
constexpr int HIBA_IDO = 300;        // sub-ticks an error line stays at the least
// A longer line stays longer, so that a player reads it whole: 10 sub-ticks (0.1 s) a character beyond 20.
constexpr int HIBA_IDO_BETUNKENT = 10, HIBA_IDO_BETUK = 20;
// The line blinks for its first second and then stays lit: a line that blinked all its time was dark half of it,
// and frames slower than its 200 ms phases could miss every lit phase.
constexpr int HIBA_VILLOG = 100;
bool hiba_tartva = false;            // the error line stays until taken away

int hiba_ido() {
    const int betuk = int(strnlen(HibaUzenetSzoveg, sizeof HibaUzenetSzoveg));
    return HIBA_IDO + HIBA_IDO_BETUNKENT * std::max(betuk - HIBA_IDO_BETUK, 0);
}

// A saved game restores the counts: keep them within the tables whatever the file said.
int sorban() { return std::clamp(UzenetekDb, 0, int(SCROLL_SORBAN_MAX)); }
int historyban() { return std::clamp(UzenetekDbHistory, 0, int(SCROLL_SORBAN_MAX)); }

// The record's text, at most 53 characters even when a loaded record lacks its terminator.
std::string rekord_szoveg(const ScrollUzenetTipus& r) {
    return std::string(r.szoveg, strnlen(r.szoveg, std::min<size_t>(sizeof r.szoveg, SCROLL_SOR_HOSSZ)));
}

void rekord_beir(ScrollUzenetTipus& r, const std::string& text, int number, bool important) {
    r = {};
    std::memcpy(r.szoveg, text.data(), std::min<size_t>(text.size(), SCROLL_SOR_HOSSZ));
    r.szam = number;
    r.fontos = important ? 1 : 0;
}

void masol_scroll(char (&dest)[SCROLL_SZOVEG_MERET], const char* text) {
    std::snprintf(dest, sizeof dest, "%s", text ? text : "");
}

// The ticker waits: an unseen in-game message is pending (except on the messages and options screens and in a
// single-player space battle; in a multiplayer space battle and during the shown planet's ground battle only in
// developer mode), or the story hides it on the colony screen.
bool ScrollVar() {
    if (VanUzenet() && AktKep != SCREEN_MESSAGES && AktKep != SCREEN_OPTIONS &&
        !(AktKep == SCREEN_SPACE_BATTLE && !MultiPlayerMode)) {
        const bool csatanal =
            AktKep == SCREEN_SPACE_BATTLE || (AktKep == SCREEN_COLONY && GetWarfareStatus(AktPlanet) == 1);
        if (!csatanal || DEBUGX) return true;
    }
    return AktKep == SCREEN_COLONY && StoryAdat.NoColonyTicker != 0;
}

// The first occurrence of key in text replaced by value.
void csere_scroll(std::string& text, const char* key, const char* value) {
    const size_t at = text.find(key);
    if (at != std::string::npos) text.replace(at, std::strlen(key), value ? value : "");
}

void sablon(int number, const char* p1, const char* p2, bool important, bool interrupt) {
    NewTextFile file;
    file.Reset("uzenet.txt");
    while (!file.Eof()) {
        const CString line = NewTextReadLn(&file);
        if (std::atoi(line) != number) continue;
        std::string text = line.GetLength() > 5 ? std::string(static_cast<const char*>(line) + 5) : std::string();
        csere_scroll(text, "%1", p1);
        if (p2) csere_scroll(text, "%2", p2);
        // Templates and parameters of any length: the line is bounded here and cut to 53 when queued.
        if (text.size() >= SCROLL_SZOVEG_MERET) text.resize(SCROLL_SZOVEG_MERET - 1);
        ScrollUzenet(text.c_str(), number, important, interrupt);
        return;
    }
}

void kovetkezo_sor() {
    const ScrollUzenetTipus& r = ScrollUzenetek[1];
    masol_scroll(UzenetSzoveg, rekord_szoveg(r).c_str());
    UzenetFontos = r.fontos != 0;
    const int hossz = int(std::strlen(UzenetSzoveg));
    UzenetStart = -float(SCROLL_SOR_HOSSZ);
    UzenetSebesseg = std::sqrt(float(hossz + SCROLL_SOR_HOSSZ) * GYORSULAS);
    UzenetHatar = -float((SCROLL_SOR_HOSSZ - hossz) / 2);
    const int szam = r.szam;
    if (szam != 1 && szam != 20 && szam != 21 && szam != 26 && SOUND) {
        char nev[64];
        std::snprintf(nev, sizeof nev, "SOUNDS/SCROLL/%s/%04d.WAV", EN == 5 ? "BRUTAL" : "HUMAN", szam);
        PlayWav(nev, 1);
    }
    const int db = sorban();
    for (int i = 1; i < db; ++i) ScrollUzenetek[i] = ScrollUzenetek[i + 1];
    UzenetekDb = std::max(db - 1, 0);
}

} // namespace

void ScrollUzenet(const char* text, int number, bool important, bool interrupt) {
    if (TutorialActive || TutorialPaused) return;
    std::string sor = static_cast<const char*>(a2az(text ? text : ""));
    if (sor.size() > SCROLL_SOR_HOSSZ) sor.resize(SCROLL_SOR_HOSSZ);

    int h = historyban();
    if (h == SCROLL_SORBAN_MAX) {
        for (int i = 1; i < h; ++i) ScrollUzenetekHistory[i] = ScrollUzenetekHistory[i + 1];
        --h;
    }
    rekord_beir(ScrollUzenetekHistory[h + 1], sor, number, important);
    UzenetekDbHistory = h + 1;

    int db = sorban();
    if (sor == UzenetSzoveg) return;
    for (int i = 1; i <= db; ++i)
        if (rekord_szoveg(ScrollUzenetek[i]) == sor) return;
    if (important && db == SCROLL_SORBAN_MAX) --db;
    UzenetekDb = db;
    if (db >= SCROLL_SORBAN_MAX) return;

    int hely = db + 1;
    if (important) {
        int utolso_fontos = 0;
        for (int i = 1; i <= db; ++i)
            if (ScrollUzenetek[i].fontos) utolso_fontos = i;
        hely = utolso_fontos + 1;
        for (int i = db; i >= hely; --i) ScrollUzenetek[i + 1] = ScrollUzenetek[i];
    }
    rekord_beir(ScrollUzenetek[hely], sor, number, important);
    UzenetekDb = db + 1;

    if ((!UzenetFontos && important) || interrupt) UzenetSzoveg[0] = 0;
}

void ScrollUzenetG1(int number, const char* p1, bool important, bool interrupt) {
    sablon(number, p1, nullptr, important, interrupt);
}

void ScrollUzenetG2(int number, const char* p1, const char* p2, bool important, bool interrupt) {
    sablon(number, p1, p2 ? p2 : "", important, interrupt);
}

int UzenetTorol(const char* pattern) {
    int db = sorban();
    for (int i = 1; i <= db;) {
        if (rekord_szoveg(ScrollUzenetek[i]).find(pattern ? pattern : "") != std::string::npos) {
            for (int j = i; j < db; ++j) ScrollUzenetek[j] = ScrollUzenetek[j + 1];
            --db;
        } else {
            ++i;
        }
    }
    UzenetekDb = db;
    return 1;
}

void ScrollHibaUzenet(const char* text) {
    PlaySoundGlobal(6);
    masol_scroll(HibaUzenetSzoveg, text);
    HibaUzenetHolTart = 0;
    hiba_tartva = false;
}

void ScrollHibaUzenetTart() { hiba_tartva = HibaUzenetSzoveg[0] != 0; }

void ScrollHibaUzenetVege() {
    if (!hiba_tartva) return;
    hiba_tartva = false;
    HibaUzenetSzoveg[0] = 0;
    HibaUzenetHolTart = 0;
}

void FRISSIT_Scroll2() {
    if (Keyboard_ChatLineOpen() || Belep || Atlepes) return;
    if (HibaUzenetSzoveg[0]) {
        // A kept line stays lit.
        if (++HibaUzenetHolTart >= hiba_ido()) {
            if (hiba_tartva)
                HibaUzenetHolTart -= 40;
            else
                HibaUzenetSzoveg[0] = 0;
        }
        return;
    }
    if (ScrollVar()) return;

    if (!UzenetSzoveg[0] || UzenetStart >= float(std::strlen(UzenetSzoveg))) {
        UzenetSzoveg[0] = 0;
        if (sorban() == 0) return;
        kovetkezo_sor();
    }
    if (!UzenetSzoveg[0]) return;

    if (UzenetStart < UzenetHatar) {
        UzenetStart += UzenetSebesseg;
        UzenetSebesseg = std::max(UzenetSebesseg - GYORSULAS, MIN_SEBESSEG);
        if (UzenetStart >= UzenetHatar) {
            UzenetStart = UzenetHatar;
            UzenetSebesseg = SZUNET;
        }
    } else if (UzenetStart == UzenetHatar) {
        UzenetSebesseg -= 1.0f;
        if (UzenetSebesseg <= 0.0f) {
            UzenetStart += 0.01f;
            UzenetSebesseg = 0.2f;
        }
    } else {
        UzenetStart += UzenetSebesseg;
        UzenetSebesseg += GYORSULAS;
    }
}

void GFX_Scroll() {
    if (Keyboard_ChatLineOpen()) return;
    const int w = QTV_TOOLBAR ? 40 : 0;
    const int32_t x1 = HatarX1, y1 = HatarY1, x2 = HatarX2, y2 = HatarY2;
    HatarX1 = 270 + w;
    HatarX2 = 593 + w;
    HatarY1 = 5;
    HatarY2 = 16;

    if (HibaUzenetSzoveg[0]) {
        // Blinks in 200 ms phases, starting invisible, for its first second; lit after that.
        if (HibaUzenetHolTart > 0 && (HibaUzenetHolTart >= HIBA_VILLOG || (HibaUzenetHolTart / 20) % 2 == 1))
            KiirStrAlap(HibaUzenetSzoveg, 281 + w, 7, 52, 2, 5, 6);
    } else if (UzenetSzoveg[0] && !ScrollVar()) {
        const int o = int((float(SCROLL_SOR_HOSSZ) + UzenetStart) * 6.0f);
        const int k = o / 6;
        const std::string sor = std::string(SCROLL_SOR_HOSSZ, ' ') + UzenetSzoveg;
        std::string ablak;
        for (int i = k - 1; i < k - 1 + SCROLL_SOR_HOSSZ + 1; ++i) {
            if (i >= int(sor.size())) break;
            ablak += i < 0 ? ' ' : sor[size_t(i)];
        }
        if (UzenetFontos) KiirStrSzinSzorzo = AktIdo300Szazalek;
        KiirStrAlap(ablak.c_str(), 280 + w - (o % 6), 7, 52, 2, 12, UzenetFontos ? 6 : 33);
        KiirStrSzinSzorzo = 100;
    }

    HatarX1 = x1;
    HatarY1 = y1;
    HatarX2 = x2;
    HatarY2 = y2;
}

void GFX_ScrollHistory() {
    const int w = QTV_TOOLBAR ? 40 : 0;
    const int db = historyban();
    for (int l = 1; l <= db; ++l)
        KiirStrAlap(rekord_szoveg(ScrollUzenetekHistory[l]).c_str(), 268 + w, 16 + 10 * l, 54, 2, 5, 33);
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    for (ScrollUzenetTipus& r : ScrollUzenetek)
        r = {};
    for (ScrollUzenetTipus& r : ScrollUzenetekHistory)
        r = {};
    UzenetekDb = UzenetekDbHistory = 0;
    UzenetSzoveg[0] = HibaUzenetSzoveg[0] = 0;
    UzenetFontos = false;
    UzenetStart = UzenetHatar = UzenetSebesseg = 0.0f;
    HibaUzenetHolTart = 0;
    hiba_tartva = false;
}));
} // namespace
