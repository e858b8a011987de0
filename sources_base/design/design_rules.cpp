// Production prices, times and planet capacity; the equipment-slot tables and rules. See the header.
#include "sources_base/design/design_rules.h"

#include "sources_base/design/design_screen.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines_buildings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// --- Production price, time and planet capacity -----------------------------------------------------------------

const float FajSpeckoGyartasKapacitasSzorzo[15] = {0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.25f, 1.0f, 1.0f,
                                                   1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

namespace {

// An empire number outside 0 to 18 counts as race 0, so PlayerFaj is not read out of range and
// none of the race rules below applies to it.
int faj_design_rules(int e) {
    return e >= 0 && e <= 18 ? PlayerFaj[e] : 0;
}
// The bounds of the invention table. The price, time and slot questions test an item with this
// before they index Talalmanyok.
bool talalmany_design_rules(int a) {
    return a >= 0 && a <= 192;
}

} // namespace

int GetGyartasAr(int e, int a) {
    return GetGyartasArFaj(faj_design_rules(e), a);
}

// Both discounts are truncated to whole money: a base price of 50 for item 13 costs race 4
// int(37.5) = 37.
int GetGyartasArFaj(int r, int a) {
    if (!talalmany_design_rules(a)) return 0;
    const int ar = Talalmanyok[a].rGyartasAr;
    if ((r == 4 || r == 7) && a == 13) return int(double(ar) * 0.75);
    const bool epulet = a >= 81 && a <= 144;
    // Items 13 and 14 and the buildings keep the full price for race 5. The factor sits a hair
    // above 0.7 so that a whole result does not fall just below itself and lose 1 in the
    // truncation: 90 gives 63.000009, thus 63.
    if (r == 5 && a != 13 && a != 14 && !epulet) return int(double(ar) * 0.7000001);
    return ar;
}

int GetGyartasIdo(int e, int a) {
    if (!talalmany_design_rules(a)) return 0;
    const int ido = Talalmanyok[a].rGyartasIdo;
    // Whole-number halving: a colony ship time of 5 becomes 2 for race 4, and a time of 1 becomes
    // 0.
    return faj_design_rules(e) == 4 && a == 13 ? ido / 2 : ido;
}

int GetBolygoGazdagsag(int p) {
    if (p < 1 || p > 200) return 0;
    const BolygoTipus& b = Bolygok[p];
    // Only the race factor depends on the owner. An unowned planet is rated as if the local player
    // held it, so two peers can see different values for it.
    const int tulaj = b.pTulaj ? b.pTulaj : EN;
    int bonusz = 0;
    if (!MultiPlayerMode && BolygoInfoIsAny(p)) {
        // The marks do not add up. Each later test overwrites the bonus, so a planet with both
        // 3130 and 2331 gets 15, not 35, and the order of these three lines decides.
        if (BolygoInfoIs(p, 3130) || BolygoInfoIs(p, 8001)) bonusz = 20;
        if (BolygoInfoIs(p, 8002)) bonusz = 10;
        if (BolygoInfoIs(p, 2331)) bonusz = 15;
    }
    // A race outside the table (a damaged record) counts with the common factor 1.
    const int r = faj_design_rules(tulaj);
    const float szorzo = r <= 14 ? FajSpeckoGyartasKapacitasSzorzo[r] : 1.0f;
    // The bonus is added after the race factor and is not scaled by it: a value of 80 under race 5
    // with a bonus of 20 gives 80 x 1.25 + 20 = 120.
    return int(float(b.pGazdagsag) * szorzo * 1.0f + float(bonusz));
}

// --- Equipment slots ------------------------------------------------------------------------------------------------

PodTipus PodTipusok[POD_TIPUSOK] = {
    {1, "", {57, 58, 59}},
    {2, "", {57, 58, 59, 60}},
    {3, "", {57, 58, 59, 60, 61}},
    {7, "", {17, 18, 19, 20, 21}},
    {8, "", {22, 23, 26}},
    {9, "", {22, 23, 24, 26}},
    {10, "", {22, 23, 24, 25, 26, 27, 28}},
    {11, "", {22, 23, 24, 25, 26, 27, 28, 29}},
    {12, "", {22, 23, 24, 26, 27, 28}},
    {13, "", {22, 23, 24, 26, 27, 28, 29}},
    {20, "", {65, 66, 67}},
    {21, "", {68}},
    {22, "", {68, 69}},
    {31, "", {33, 34}},
    {32, "", {33, 34, 35}},
    {33, "", {33, 34, 35, 36}},
    {34, "", {49}},
    {35, "", {65}},
    {36, "", {49, 65}},
    {37, "", {49, 50, 65, 66}},
    {38, "", {49, 50, 51}},
    {39, "", {49, 50, 51, 65, 66}},
    {40, "", {49, 50, 51, 52, 53, 65, 66, 68}},
    {41, "", {49, 50, 51, 52, 53, 54, 65, 66, 67, 68}},
    {42, "", {49, 50, 51, 52, 53, 54, 65, 66, 67, 68, 69}},
    {43, "", {49, 50, 51, 52, 53, 68}},
    {44, "", {49, 50, 51, 52, 53, 54, 68}},
    {45, "", {49, 50, 51, 52, 53, 54, 68, 69}},
    {46, "", {65, 66, 68}},
    {47, "", {49, 50, 51, 52, 65, 66, 67}},
    {48, "", {65, 66, 67, 68}},
    {49, "", {65, 66, 67, 68, 69}},
    {50, "", {161, 162, 163}},
    {51, "", {49, 50, 51, 52, 53, 65, 66, 67}},
    {52, "", {49, 50, 51, 52, 53, 54, 65, 66, 67}},
    {53, "", {49, 50, 51, 52, 65, 66}},
    {57, "", {161, 162, 163}},
    {58, "", {161, 162, 163, 166, 168}},
    {59, "", {161, 162, 163, 164, 166, 167, 168, 169, 156, 157}},
    {60, "", {161, 162, 163, 164, 165, 166, 167, 168, 169, 156, 157}},
    {73, "", {40, 55, 56}},
    {75, "", {40, 42, 55, 56, 37, 39, 30}},
    {76, "", {40, 42, 55, 56, 37, 39, 30, 31}},
    {77, "", {30, 31}},
    {78, "", {49}},
    {79, "", {49, 50}},
    {90, "", {170, 171, 172, 173}},
    {92, "", {40, 41, 42, 55, 56, 37, 39, 30, 31}},
    {93, "", {37, 39, 30, 31, 55, 56}},
    {94, "", {40, 41, 42}},
    {95, "", {150, 153, 154, 155, 158}},
    {96, "", {154, 153, 152, 151, 160}},
    {97, "", {154, 152, 151, 160, 159, 155}},
    {98, "", {154, 155, 158, 152}},
    {99, "", {159, 153, 151, 160, 150}},
};

// Races 9 to 18 share layout 1. Race 0 has no layout, so pod() answers null for it and all the
// slot questions come out empty.
const int32_t HanyasFajPodTablazatatHasznalja[19] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

// All zero until the start-up block below writes the rows of POD_SOROK into it. A zero type marks
// a slot that does not exist, which is also what layouts 9 to 14 hold.
PodHelyTipus PodFajok[14][27][12];

namespace {

// A hull's slots in a layout, written "type:maximum" from slot 1 on.
struct PodSor {
    int layout; // 0: every layout 1 to 8 (layout 1's rows, the base of the others)
    int hull;
    const char* podok;
};

// The order matters: the rows with layout 0 come first and fill all eight layouts, then a later
// row replaces the whole hull in its own layout. Hull 8 gets six slots everywhere, and the row {2,
// 8} then gives it seven in layout 2. A layout 0 row placed after the special ones would wipe them
// out.
constexpr PodSor POD_SOROK[] = {
    {0, 5, "1:1 31:1 7:3 35:1"},
    {0, 6, "1:1 31:1 7:5 36:2"},
    {0, 7, "2:1 32:1 7:6 39:3 8:2 73:1"},
    {0, 8, "2:1 32:1 7:7 40:5 9:4 75:1"},
    {0, 9, "3:1 33:1 7:4 7:4 41:6 10:3 10:3 92:1"},
    {0, 10, "3:1 33:1 7:6 7:6 42:7 11:5 11:5 92:1"},
    {0, 11, "3:1 33:1 7:10 7:10 42:10 11:7 11:7 93:1 94:1"},
    {0, 15, "7:8 10:6 20:5"},
    {0, 16, "7:18 10:8 20:10 94:1"},
    {0, 17, "7:40 10:16 20:20 94:1"},
    {0, 18, "7:18 10:10 3:1"},
    {0, 19, "50:1"},
    {0, 20, "58:1 96:1"},
    {0, 21, "59:1 97:1"},
    {0, 22, "60:1 57:1 98:1 99:1"},
    {0, 23, "90:1 95:1"},

    {2, 8, "2:1 32:1 7:7 40:5 9:4 75:1 78:1"},
    {2, 9, "3:1 33:1 7:4 7:4 41:6 10:3 10:3 92:1 78:1"},
    {2, 10, "3:1 33:1 7:6 7:6 42:7 11:5 11:5 92:1 79:1"},
    {2, 11, "3:1 33:1 7:10 7:10 42:10 11:7 11:7 93:1 94:1 79:1"},

    {3, 5, "1:1 31:1 7:3"},
    {3, 6, "1:1 31:1 7:5 34:1"},
    {3, 7, "2:1 32:1 7:6 38:1 8:3 73:1"},
    {3, 8, "2:1 32:1 7:7 43:5 9:4 75:1"},
    {3, 9, "3:1 33:1 7:5 7:5 44:6 12:5 12:5 92:1"},
    {3, 10, "3:1 33:1 7:8 7:8 45:7 13:8 13:8 92:1"},
    {3, 11, "3:1 33:1 7:7 7:7 7:7 45:10 13:8 13:8 13:8 93:1 94:1"},

    {4, 5, "1:1 31:1 7:4 35:1"},
    {4, 6, "1:1 31:1 7:6 36:3"},
    {4, 7, "2:1 32:1 7:8 37:4 8:1 73:1"},
    {4, 8, "2:1 32:1 7:12 39:5 46:5 9:2 76:1"},
    {4, 9, "3:1 33:1 7:8 7:8 47:6 48:6 10:1 10:1 92:1"},
    {4, 10, "3:1 33:1 7:11 7:11 51:7 49:7 11:3 11:3 92:1"},
    {4, 11, "3:1 33:1 7:18 7:18 51:10 49:10 11:3 11:3 94:1 93:1"},

    {5, 5, "1:1 31:1 7:4 35:1"},
    {5, 6, "1:1 31:1 7:6 36:3"},
    {5, 7, "2:1 32:1 7:7 37:4 8:2 73:1"},
    {5, 8, "2:1 32:1 7:8 39:5 9:4 46:5 76:1"},
    {5, 9, "3:1 33:1 7:9 47:6 48:6 10:3 10:3 92:1 77:1"},
    {5, 10, "3:1 33:1 7:6 7:6 47:7 49:7 11:5 11:5 92:1 77:1"},
    {5, 11, "3:1 33:1 7:10 7:10 47:10 49:10 11:7 11:7 94:1 93:1 77:1"},

    {6, 5, "1:1 31:1 7:4 35:1"},
    {6, 6, "1:1 31:1 7:6 36:3"},
    {6, 7, "2:1 32:1 7:7 37:4 8:2 73:1"},
    {6, 8, "2:1 32:1 7:8 53:5 9:4 46:5 76:1 78:1"},
    {6, 9, "3:1 33:1 7:9 52:6 48:6 10:3 10:3 92:1 78:1"},
    {6, 10, "3:1 33:1 7:6 7:6 52:7 49:7 11:3 11:3 11:3 92:1 79:1"},
    {6, 11, "3:1 33:1 7:9 7:9 52:10 49:10 11:6 11:6 94:1 93:1 79:1"},

    {7, 5, "1:1 31:1 7:3"},
    {7, 6, "1:1 31:1 7:5 34:1"},
    {7, 7, "2:1 32:1 7:6 38:1 8:3 73:1"},
    {7, 8, "2:1 32:1 7:7 43:5 9:4 75:1"},
    {7, 9, "3:1 33:1 7:10 44:6 10:3 10:3 92:1"},
    {7, 10, "3:1 33:1 7:8 7:8 45:7 11:3 11:3 11:3 92:1"},
    {7, 11, "3:1 33:1 7:10 7:10 45:10 11:8 11:8 93:1 94:1"},

    {8, 8, "2:1 32:1 7:7 40:5 9:4 75:1 21:5"},
    {8, 9, "3:1 33:1 7:4 7:4 41:6 10:3 10:3 92:1 21:6"},
    {8, 10, "3:1 33:1 7:6 7:6 42:7 11:5 11:5 92:1 22:7"},
    {8, 11, "3:1 33:1 7:10 7:10 42:10 11:7 11:7 93:1 94:1 22:10"},
};

void sor_beir(PodHelyTipus (&podok)[12], const char* szoveg) {
    // The old row is cleared first because a replacing row can be shorter: hull 5 has four slots
    // in the base rows but three in layout 3, and the fourth would otherwise remain.
    for (PodHelyTipus& p : podok) p = {};
    for (int s = 0; s < 12 && *szoveg; ++s) {
        char* vege = nullptr;
        // Each entry must be a number, one separator character and a number. strtol leaves vege on
        // the colon, and vege + 1 steps over it to the maximum: "7:3 35:1" gives type 7 with 3,
        // then type 35 with 1.
        podok[s].tipus = int32_t(std::strtol(szoveg, &vege, 10));
        podok[s].maxDarab = int32_t(std::strtol(vege + 1, &vege, 10));
        szoveg = vege;
        while (*szoveg == ' ') ++szoveg;
    }
}

// Runs once at program start, walking the rows in table order so that the later, layout-specific
// rows win.
QTV_AT_START([] {
    for (const PodSor& sor : POD_SOROK)
        for (int l = 1; l <= 8; ++l)
            if (sor.layout == 0 || sor.layout == l) sor_beir(PodFajok[l - 1][sor.hull], sor.podok);
}());

// The slot entry of the race's layout; null where the race has no layout or the hull or slot is outside the table.
const PodHelyTipus* pod(int race, int hull, int slot) {
    // The one place where race, hull and slot are checked before PodFajok is indexed. Slots count
    // from 1 outside and from 0 in the table.
    if (race < 0 || race > 18 || hull < 0 || hull > 26 || slot < 1 || slot > 12) return nullptr;
    const int l = HanyasFajPodTablazatatHasznalja[race];
    if (l < 1 || l > 14) return nullptr;
    return &PodFajok[l - 1][hull][slot - 1];
}

} // namespace

// Turns an id into an index of PodTipusok. The ids have gaps, so the two differ: id 20 is at index
// 10. Id 0, the missing slot, is not in the table and gives -1.
int KeresPod(int id) {
    for (int i = 0; i < POD_TIPUSOK; ++i)
        if (PodTipusok[i].azonosito == id) return i;
    return -1;
}

// Counts the existing slots. Callers also use the result as the number of the last slot, which
// holds because sor_beir fills a hull from slot 1 on without gaps. Hull 5 in layout 1 gives 4.
int GetMaxPodok(int race, int hull) {
    int n = 0;
    for (int s = 1; s <= 12; ++s) {
        const PodHelyTipus* p = pod(race, hull, s);
        n += p && p->tipus > 0;
    }
    return n;
}

// This is the limit of the slot alone. An item has a maximum of its own, and the design screen
// takes the smaller of the two.
int GetMaxRarakhato(int race, int hull, int slot) {
    const PodHelyTipus* p = pod(race, hull, slot);
    return p ? p->maxDarab : 0;
}

const char* GetPodName(const TervTipus& terv, int slot) {
    const PodHelyTipus* p = pod(terv.tEredetiTulaj, terv.tAlap, slot);
    const int i = p ? KeresPod(p->tipus) : -1;
    return i >= 0 ? PodTipusok[i].nev : "";
}

bool TalalmanyRarakhato(int h, int a, int s, int level, int e, int r) {
    // Comes before the other tests, so with the switch on a turret passes whatever its research
    // state, hull, slot, race or empire.
    if (a >= 161 && a <= 169 && DesignBarmiRarakhato) return true;
    if (!talalmany_design_rules(a) || e < 0 || e > 18) return false;
    // The design screen asks with level 5. The state is the one of empire e, while the slot layout
    // comes from race r, and the two need not belong together.
    if (Talalmanyok[a].rProjectAllapot[e] < level) return false;
    const PodHelyTipus* p = pod(r, h, s);
    const int i = p ? KeresPod(p->tipus) : -1;
    if (i < 0) return false;
    const int32_t* elfogad = PodTipusok[i].talalmanyok;
    // Searches all 16 entries, the zero padding included. No list fills the 16, so item 0 is
    // accepted by any existing slot once its research state passes; the design screen uses item 0
    // to empty a slot.
    return std::find(elfogad, elfogad + 16, a) != elfogad + 16;
}

void PodTipusNevekBetolt() {
    for (PodTipus& t : PodTipusok) {
        // Id 50 reads group 1 item 50, id 60 reads group 2 item 10.
        const CString szoveg = t.azonosito > 50 ? GetString(19, 2, t.azonosito - 50) : GetString(19, 1, t.azonosito);
        const size_t n = size_t(std::clamp(szoveg.GetLength(), 0, 14));
        std::memcpy(t.nev, static_cast<const char*>(szoveg), n);
        // With at most 14 characters in the 16 bytes the name stays terminated, and the cleared
        // tail leaves nothing of a longer earlier name.
        std::memset(t.nev + n, 0, sizeof t.nev - n);
    }
}

namespace {
// The names hold nothing until a new game fills them.
QTV_AT_START(Legacy_RegisterReset([] {
    // Only the names are cleared. The ids and item lists are constant data and must survive a new
    // game, as the slot rules read them.
    for (PodTipus& t : PodTipusok)
        std::memset(t.nev, 0, sizeof t.nev);
}));
} // namespace
