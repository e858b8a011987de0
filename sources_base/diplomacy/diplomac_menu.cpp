// The diplomacy screen's menus and texts; see the header.
#include "sources_base/diplomacy/diplomac_menu.h"

#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/espionage/spy.h"
#include "sources_base/information/info_screen.h"
#include "sources_base/research/research.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/texts_builtin.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

// Builds the diplomacy menus, lays them out, hit-tests and draws them, and turns choices and text
// files into message lines. All menus live in the table Menuk and open one another by index
// through Almenu, where -1 means no list. The Pre functions set style and place, then the fill
// functions rebuild the entries for the selected empire. KirakMenu runs in two passes chosen by
// MenuMelyikMenet: the first records the menu and settles the highlight, the second draws the
// text. The choice kept in Kijelolt feeds the amount and item functions, while GetSzoveg composes
// a paragraph from the loaded buffers.
MenuTipus Menuk[DIP_MENU_DARAB];
int32_t ActFomenu = -1, ActFomenuSzam = -1, ActMenu = -1, Almenuksel = -1, Almenuksel0 = -1, Exchangemode = 0;
int32_t MenuMelyikMenet = 1;
// Filled by KirakMenu in pass 1, including menus that turn out closed or empty. Only ten fit; a
// menu shown after that is not recorded and so misses the pass 2 loop of GFX_Diplomacy.
int32_t MenuKirakottak[10], MenuHanyVan = 0;
int32_t MoneyToSend = 0;
char MoneyString[20];
int32_t Predata1, Predata2, Predata3, Predata4;
char UjParameterSzoveg1[100], UjParameterSzoveg2[100], ParameterSzoveg2[100];
// The value -1 means no override. Any other value in the first one replaces the real treaty state
// when menus 41 and 19 are filled.
int32_t ViszonyOverrider1 = -1, ViszonyOverrider2 = -1;
int32_t SzinallitoDesignTablazat[10];
bool LenyomasraVarni = false;
KirakoTombTipus KeszAjanlat, dipUzenetSzoveg, ValaszSzoveg, ViszontValaszSzoveg, ViszontValaszraValaszSzoveg;
const char* const DiplomaciaFilenevek[4] = {"diplomac/ajanlat.eng", "diplomac/ajanlat.eng",
                                            "diplomac/valaszok.eng", "diplomac/viszontv.eng"};
std::vector<char> DiplomaciaFilePufferek[4];
int32_t DiplomaciaFilePufferMeretek[4];

namespace {

constexpr int DM_SZEKCIO = 6;
// Parallel to the rows of menus 2 and 22: the row index picks the amount, so the order must match
// the labels in dm_osszeg_lista.
constexpr int dm_osszegek[6] = {10000, 20000, 50000, 100000, 200000, 400000};

bool dm_menu(int m) {
    return m >= 0 && m < DIP_MENU_DARAB;
}
bool dm_birodalom(int e) {
    return e >= 1 && e <= 18;
}
bool dm_el(int e) {
    return dm_birodalom(e) && (BirodalomEl[e] & 1);
}
int dm_kivalasztott_birodalom() {
    return GetPlayerNr(PlayerSelected);
}

void dm_masol(char* cel, int meret, const char* forras) {
    std::snprintf(cel, size_t(meret), "%s", forras ? forras : "");
}

// Appends an entry; a full menu takes no more.
void dm_pont(int m, const char* szoveg, int kod, int almenu, int vag = 51) {
    MenuTipus& mt = Menuk[m];
    if (mt.Hany < 0) mt.Hany = 0;
    if (mt.Hany >= DIP_MENUPONT_MAX) return;
    MenupontTipus& p = mt.Pontok[mt.Hany++];
    // strncpy writes no terminator when the label is cut, so the zero fill supplies it.
    std::memset(p.Szoveg, 0, sizeof p.Szoveg);
    std::strncpy(p.Szoveg, szoveg ? szoveg : "", size_t(std::clamp(vag, 0, 51)));
    p.Kod = kod;
    p.Almenu = almenu;
    p.Tiltott = 0;
}

void dm_pont_szoveg(int m, int group, int item, int kod, int almenu) {
    dm_pont(m, GetString(DM_SZEKCIO, group, item), kod, almenu);
}

// Only the count is reset. The highlight and the kept choice stay as row indexes over a refill,
// which is why their readers compare them with Hany again.
void dm_urit(int m) {
    Menuk[m].Hany = 0;
}

void dm_hely(int m, int x, int y) {
    Menuk[m].X = x;
    Menuk[m].Y = y;
}

// The label of menu m's kept entry; empty when none.
const char* dm_kijelolt_szoveg(int m) {
    if (!dm_menu(m)) return "";
    const MenuTipus& mt = Menuk[m];
    if (mt.Kijelolt < 0 || mt.Kijelolt >= std::min(mt.Hany, int(DIP_MENUPONT_MAX))) return "";
    return mt.Pontok[mt.Kijelolt].Szoveg;
}

int dm_kijelolt_kod(int m) {
    if (!dm_menu(m)) return -1;
    const MenuTipus& mt = Menuk[m];
    if (mt.Kijelolt < 0 || mt.Kijelolt >= std::min(mt.Hany, int(DIP_MENUPONT_MAX))) return -1;
    return mt.Pontok[mt.Kijelolt].Kod;
}

// An amount of the gift list (menu 2) that the local empire's treasury does not hold: drawn disabled and never
// chosen, as the gift could not be paid.
bool dm_tobb_mint_a_kincstar(int m, int i) {
    return m == 2 && i >= 0 && i < 6 && dm_birodalom(EN) && dm_osszegek[i] > MoneyMennyi(EN, 0);
}

// Goes by the kept row, not by the entry's code, because the codes in menu 2 are all 0. Row 2
// gives 50000; no choice gives 0. It does not check that m is a money list, so row 2 of any other
// menu also gives 50000.
int dm_osszeg(int m) {
    if (!dm_menu(m)) return 0;
    const int k = Menuk[m].Kijelolt;
    return k >= 0 && k < 6 ? dm_osszegek[k] : 0;
}

// The treaty state of a toward b (0 outside the tables).
int dm_allapot(int a, int b) {
    return dm_birodalom(a) && dm_birodalom(b) ? Viszony[a][b].vSzovetsegiAllapot : 0;
}

// An empire list: contacts in list order that pass the test, then the race-5 empires 1 to 8 known as asked.
template <class Proba>
void dm_birodalom_lista(int m, int s, bool kivalasztott_is, bool faj5, int ismeri, Proba proba) {
    for (int i = 0; i < std::clamp(KigyujtPlayerek(), 0, int(DIP_KAPCSOLAT_MAX)); ++i) {
        const int e = GetPlayerNr(i);
        if (!dm_el(e) || (e == s && !kivalasztott_is) || !proba(e)) continue;
        dm_pont(m, Birodalom_Nev[e], e, -1);
    }
    if (!faj5) return;
    for (int e = 1; e <= 8; ++e) {
        if (PlayerFaj[e] != 5 || !dm_el(e) || e == EN || (e == s && !kivalasztott_is) || !proba(e)) continue;
        const bool en = dm_birodalom(EN) && BirodalomIsmeri[EN][e];
        const bool o = dm_birodalom(s) && BirodalomIsmeri[s][e];
        if ((ismeri == 0 && !en) || (ismeri == 1 && !o) || (ismeri == 2 && !(en && o))) continue;
        dm_pont(m, Birodalom_Nev[e], e, -1);
    }
}

void dm_osszeg_lista(int m, int beszolas, bool kod) {
    static const char* const nevek[6] = {"10.000 ", "20.000 ", "50.000 ", "100.000 ", "200.000 ", "400.000 "};
    dm_urit(m);
    for (int i = 0; i < 6; ++i) {
        const std::string s = std::string(nevek[i]) + Beszolasok[beszolas];
        dm_pont(m, s.c_str(), kod ? i : 0, -1);
    }
}

// Here kie is the empire whose relative was taken and akinel the one holding that relative. There
// is one entry at most, with the relative's number as its code. If there is none, the count stays
// -1, which the layout, drawing and choice functions treat like an empty menu.
void dm_csaladtag_lista(int m, int kie, int akinel) {
    dm_urit(m);
    Menuk[m].Hany = -1;
    if (kie < 1 || kie > 8) return;
    const int tag = CsaladtagElrabolvaKi[kie];
    if (tag <= 0 || CsaladtagElrabolvaKialtal[kie] != akinel) return;
    // This fills the shared CsaladtagString, so the entry has to be copied from it before another
    // call overwrites it.
    GetCsaladtagString(kie, tag);
    Menuk[m].Hany = 0;
    dm_pont(m, CsaladtagString, tag, -1);
}

void dm_bolygo_lista(int m, int tulaj, bool felderitett) {
    dm_urit(m);
    if (!dm_birodalom(tulaj)) return;
    // Planets are numbered from 1 and no more than 200 are looked at. With felderitett set, those
    // the local empire has not explored are skipped. The planet number becomes the entry's code.
    for (int p = 1; p <= std::min(HanyBolygo, 200); ++p) {
        if (Bolygok[p].pTulaj != tulaj) continue;
        if (felderitett && (!dm_birodalom(EN) || Bolygok[p].pFelderites[EN] == 0)) continue;
        dm_pont(m, Bolygok[p].pNev, p, -1, 20);
    }
}

// The inventions of one area: the local empire's own ones the selected empire is not known to have (give), or
// those it lacks and knows the selected empire to have (want).
void dm_talalmany_lista(int m, int terulet, bool sajat, int s) {
    dm_urit(m);
    if (EN < 1 || EN > 8) return;
    // Each area holds 16 inventions, numbered from 1: area 0 covers 1 to 16 and area 11 covers 177
    // to 192. An s outside 1 to 8 counts as not knowing any, so the give list then shows all own
    // inventions and the want list is empty.
    for (int t = terulet * 16 + 1; t <= terulet * 16 + 16; ++t) {
        const bool kifejlesztve = Talalmanyok[t].rProjectAllapot[EN] == 5;
        const bool tudja = s >= 1 && s <= 8 && Talalmanyok[t].rKemkedeshezIsmeri[EN][s];
        if (sajat ? (kifejlesztve && !tudja) : (!kifejlesztve && tudja))
            dm_pont(m, Talalmanyok[t].rNev, t, -1, 16);
    }
}

// Builds the top list of the give side (menu 1) or the want side (menu 21). The two sides use
// parallel list numbers: area 1 opens menu 5 when giving and menu 25 when asking, area 12 opens 16
// or 36.
void dm_adok_kerek(int m, bool kerek) {
    dm_urit(m);
    dm_pont_szoveg(m, 10, 1, 0, kerek ? 22 : 2);
    dm_pont_szoveg(m, 10, 4, 300, kerek ? 61 : 60);
    dm_pont_szoveg(m, 10, 3, 0, kerek ? 24 : 4);
    for (int a = 1; a <= 12; ++a)
        dm_pont(m, Terulet_Nev[a], 0, (kerek ? 24 : 4) + a);
}

// Menus 41 and 19 by the treaty state.
void dm_szerzodes_beszelgetes(int s) {
    int allapot = ViszonyOverrider1 != -1 ? ViszonyOverrider1 : GetPlayerViszony(s);
    const bool kereskedelem = dm_birodalom(EN) && dm_birodalom(s) && (Viszony[EN][s].vTradeAgreement & 1);
    dm_urit(41);
    dm_urit(19);
    struct sor_t {
        int item, kod, lista;
    };
    // Each triple holds the text item, the entry's code and the list it opens. The row of an entry
    // shifts with the treaty state, so only the code identifies it: in menu 41 code 3 is row 1 in
    // state 3, and state 4 does not have it.
    auto tolt = [](int m, int group, std::initializer_list<sor_t> sorok) {
        for (const sor_t& r : sorok)
            dm_pont_szoveg(m, group, r.item, r.kod, r.lista);
    };
    switch (allapot) {
    case 1:
        tolt(41, 8, {{1, 0, -1}, {2, 1, -1}});
        tolt(19, 9, {{1, 0, -1}, {2, 1, -1}, {3, 4, -1}});
        break;
    case 2:
        tolt(41, 8, {{2, 1, -1}});
        tolt(19, 9, {{1, 0, -1}, {2, 1, -1}, {4, 3, -1}, {5, 6, 49}, {3, 4, -1}});
        break;
    case 3:
        tolt(41, 8, {{3, 2, -1}, {4, 3, -1}, {5, 7, 63}});
        tolt(19, 9, {{6, 2, -1}, {4, 3, -1}, {5, 6, 49}, {3, 4, -1}, {2, 1, -1}});
        break;
    case 4:
        tolt(41, 8, {{3, 2, -1}, {6, 4, -1}, {7, 5, -1}, {5, 7, 63}});
        // The entry with code 8 is offered only in states 4 and 5, and only while no trade
        // agreement is in force with s.
        if (!kereskedelem) tolt(41, 8, {{8, 8, -1}});
        tolt(19, 9, {{6, 2, -1}, {4, 3, -1}, {5, 6, 49}, {7, 9, -1}});
        break;
    case 5:
        tolt(41, 8, {{3, 2, -1}, {9, 6, -1}, {5, 7, 63}});
        if (!kereskedelem) tolt(41, 8, {{8, 8, -1}});
        tolt(19, 9, {{6, 2, -1}, {4, 3, -1}, {8, 6, 49}});
        // Added only in the month of the empire's anniversary, and only while this year's greeting
        // has not been sent.
        if (dm_birodalom(s) && BirodalmiEvfordulok[s] == Honap && !VoltmarUdvozloUzenetEbbenAzEvben[s])
            tolt(19, 9, {{9, 8, -1}});
        break;
    default:
        break;
    }
}

// Font cells: fonts 2 and 3 are 6 x 7 and 8 x 10 pixels.
int dm_betu_szel(int font) {
    return font == 3 ? 8 : 6;
}
int dm_betu_mag(int font) {
    return font == 3 ? 10 : 7;
}

// Tells whether an entry is drawn as disabled because the list it opens is empty. Only the lists
// named here count: an entry that opens an empty menu 60 or 61 keeps its normal colour, as does
// one that opens no list.
bool dm_tiltott_lista(int almenu) {
    if (!dm_menu(almenu) || Menuk[almenu].Hany >= 1) return false;
    return almenu == 3 || (almenu >= 4 && almenu <= 16) || almenu == 23 || (almenu >= 24 && almenu <= 36) ||
           almenu == 49 || almenu == 50 || almenu == 52 || (almenu >= 62 && almenu <= 65);
}

struct dm_cella {
    int x, y; // the text's corner
};
// Entries run down the first column and then down the next. With 7 rows, entry 9 lands in column
// 1, row 2. The lower bound of 1 avoids a division by zero, since an empty menu is laid out with 0
// rows.
dm_cella dm_cella_of(int m, const MenuElrendezes& e, int i) {
    const int o = i / std::max(e.sorok, 1), r = i % std::max(e.sorok, 1);
    return {Menuk[m].X + o * e.oszlopszel, Menuk[m].Y + r * e.sormagassag};
}

// The entry of menu m under the pointer, -1 none.
int dm_eger_alatt(int m, const MenuElrendezes& e) {
    const MenuTipus& mt = Menuk[m];
    const int fel = mt.Sorkoz / 2;
    for (int i = 0; i < std::min(mt.Hany, int(DIP_MENUPONT_MAX)); ++i) {
        const dm_cella c = dm_cella_of(m, e, i);
        if (Mouse_x >= c.x - 4 && Mouse_x < c.x - 4 + e.oszlopszel && Mouse_y >= c.y - fel &&
            Mouse_y < c.y - fel + e.sormagassag)
            return i;
    }
    return -1;
}

void dm_reset() {
    for (MenuTipus& m : Menuk) {
        // Clearing raw memory works only while MenuTipus holds plain data; a member with its own
        // constructor, such as std::string, would be corrupted. The same holds for the text blocks
        // cleared below.
        std::memset(&m, 0, sizeof m);
        m.Kivalasztott = m.Kijelolt = -1;
    }
    ActFomenu = ActFomenuSzam = ActMenu = Almenuksel = Almenuksel0 = -1;
    Exchangemode = 0;
    MenuMelyikMenet = 1;
    MenuHanyVan = 0;
    MoneyToSend = 0;
    MoneyString[0] = 0;
    Predata1 = Predata2 = Predata3 = Predata4 = 0;
    UjParameterSzoveg1[0] = UjParameterSzoveg2[0] = ParameterSzoveg2[0] = 0;
    ViszonyOverrider1 = ViszonyOverrider2 = -1;
    for (int32_t& v : SzinallitoDesignTablazat)
        v = 100;
    LenyomasraVarni = false;
    for (KirakoTombTipus* b :
         {&KeszAjanlat, &dipUzenetSzoveg, &ValaszSzoveg, &ViszontValaszSzoveg, &ViszontValaszraValaszSzoveg})
        std::memset(b, 0, sizeof *b);
    Diplomacy_FreeTexts();
}
QTV_AT_START(dm_reset(), Legacy_RegisterReset(&dm_reset));

} // namespace

// --- Building the menus
// ------------------------------------------------------------------------------------------

void InitFomenuTipus(int menu, int open, int count) {
    if (!dm_menu(menu)) return;
    MenuTipus& m = Menuk[menu];
    m.SzinFolotte = 34;
    m.SzinAlap = 2;
    m.Font = 3;
    m.X = MenukKezdX;
    m.Y = MenukKezdY;
    m.Sorkoz = 6;
    m.Nyitva = open;
    m.Hany = count;
}

void InitAlmenuTipus(int menu, int open) {
    if (!dm_menu(menu)) return;
    MenuTipus& m = Menuk[menu];
    m.SzinFolotte = 34;
    m.SzinAlap = 2;
    m.Font = 2;
    m.Sorkoz = 4;
    m.Nyitva = open;
}

// Drops the highlight and the choice of the lists that this menu's entries open directly. Lists
// one level further down keep theirs.
void InitAlmenuk(int menu) {
    if (!dm_menu(menu)) return;
    const MenuTipus& m = Menuk[menu];
    for (int i = 0; i < std::min(m.Hany, int(DIP_MENUPONT_MAX)); ++i) {
        const int a = m.Pontok[i].Almenu;
        if (dm_menu(a)) Menuk[a].Kivalasztott = Menuk[a].Kijelolt = -1;
    }
}

void FeltoltMenupontokPre() {
    for (int m = 0; m < DIP_MENU_DARAB; ++m) {
        InitAlmenuTipus(m, 0);
        Menuk[m].Hany = 0;
        Menuk[m].Kivalasztott = Menuk[m].Kijelolt = -1;
        dm_hely(m, MenukKezdX, MenukKezdY);
    }
    dm_urit(0);
    static constexpr int fo_almenuk[6] = {41, 19, 1, 21, 1, -1};
    for (int i = 0; i < 6; ++i)
        dm_pont_szoveg(0, 6, i + 1, 0, fo_almenuk[i]);
    dm_pont_szoveg(40, 7, 1, 0, -1);
    dm_pont_szoveg(40, 7, 2, 0, -1);
    for (int m : {42, 43}) {
        dm_pont_szoveg(m, 7, 3, 0, -1);
        dm_pont_szoveg(m, 7, 4, 0, -1);
    }
    dm_pont_szoveg(43, 7, 5, 0, 21);
    dm_pont(44, Menunevek[0], 0, 41);
    dm_pont_szoveg(46, 7, 6, 0, -1);
    dm_pont_szoveg(47, 7, 7, 0, -1);
    dm_pont_szoveg(48, 7, 8, 0, -1);
    for (int m : {0, 40, 42, 43, 44, 46, 47, 48})
        InitFomenuTipus(m, 1, Menuk[m].Hany);
    // Must follow the loop above, which passes on the full count. The third entry of menu 43 stays
    // stored but hidden, and a count of 3 would show it again.
    Menuk[43].Hany = 2;

    dm_hely(1, 168, 350);
    dm_hely(2, 265, 289);
    dm_hely(3, 265, 301);
    dm_hely(4, 265, 313);
    // Continues the 12 pixel steps of the lists above: menu 5 is at 325 and menu 16 at 457.
    // MenuElrendez later moves up a list that would not fit on the screen.
    for (int m = 5; m <= 16; ++m)
        dm_hely(m, 265, 12 * m + 265);
    for (int m : {49, 50, 51, 52, 60, 61, 62, 63, 64, 65})
        InitAlmenuTipus(m, 1);
    Menuk[61].Nyitva = 0;
}

void FeltoltMenupontokExchangeModePre(bool) {
    dm_urit(20);
    dm_pont_szoveg(20, 10, 5, 0, 21);
    dm_pont_szoveg(20, 10, 6, 0, -1);
    InitFomenuTipus(20, 1, 2);
    dm_hely(21, 168, 350);
    dm_hely(22, 265, 289);
    dm_hely(23, 265, 301);
    dm_hely(24, 265, 313);
    for (int m = 25; m <= 36; ++m)
        dm_hely(m, 265, 12 * (m - 20) + 265);
    InitAlmenuTipus(61, 1);
    FeltoltMenupontokExchangeMode();
}

// Refills the want side from PlayerSelected, so it has to run again when another empire is
// selected. Menu 23 looks for the local empire's relative held by s, the reverse of menu 3 on the
// give side.
void FeltoltMenupontokExchangeMode() {
    const int s = dm_kivalasztott_birodalom();
    dm_adok_kerek(21, true);
    dm_osszeg_lista(22, 10, true);
    dm_csaladtag_lista(23, EN, s);
    dm_bolygo_lista(24, s, true);
    for (int k = 0; k < 12; ++k)
        dm_talalmany_lista(25 + k, k, false, s);
    dm_urit(61);
    dm_birodalom_lista(61, s, true, true, 0, [](int) { return true; });
}

void FeltoltMenupontok(bool) {
    const int s = dm_kivalasztott_birodalom();
    dm_urit(0);
    static constexpr int fo_almenuk[6] = {41, 19, 1, 21, 1, -1};
    for (int i = 0; i < 6; ++i)
        dm_pont_szoveg(0, 6, i + 1, 0, fo_almenuk[i]);
    // Menu 50 is filled by FeltoltMenupontokSpecials and is not emptied here. The link is set
    // again because the main menu has just been rebuilt with -1 in this entry.
    if (Menuk[50].Hany > 0) Menuk[0].Pontok[5].Almenu = 50;
    Menuk[0].Hany = 6;

    dm_adok_kerek(1, false);
    dm_osszeg_lista(2, 12, false);
    dm_csaladtag_lista(3, s, EN);
    dm_bolygo_lista(4, EN, false);
    for (int k = 0; k < 12; ++k)
        dm_talalmany_lista(5 + k, k, true, s);
    dm_szerzodes_beszelgetes(s);

    const auto mind = [](int) { return true; };
    dm_urit(49);
    dm_birodalom_lista(49, s, false, true, 0, mind);
    dm_urit(51);
    dm_birodalom_lista(51, s, false, false, 0, mind);
    dm_urit(52);
    const int a = GetPlayerViszony(s);
    // The only entry is the local empire itself, and only in treaty state 1 or 4 with s; otherwise
    // the list stays empty and its entry is drawn as disabled.
    if (dm_birodalom(EN) && (a == 1 || a == 4)) dm_pont(52, Birodalom_Nev[EN], EN, -1);
    dm_urit(60);
    if (dm_birodalom(EN)) dm_pont(60, Birodalom_Nev[EN], EN, -1);
    dm_birodalom_lista(60, s, false, true, 0, [](int e) { return VanRolaInfom(e); });
    dm_urit(62);
    dm_birodalom_lista(62, s, false, true, 0, [](int e) { return dm_allapot(EN, e) != 1; });
    dm_urit(63);
    // Lists 63 and 64 need race-5 empires known to both sides and not in state 1 with the local
    // empire. They differ in the state between s and e: 63 takes all but state 1, 64 takes only
    // state 1.
    dm_birodalom_lista(63, s, false, true, 2,
                       [s](int e) { return dm_allapot(EN, e) != 1 && dm_allapot(s, e) != 1; });
    dm_urit(64);
    dm_birodalom_lista(64, s, false, true, 2,
                       [s](int e) { return dm_allapot(EN, e) != 1 && dm_allapot(s, e) == 1; });
    dm_urit(65);
    dm_birodalom_lista(65, s, false, true, 1, [s](int e) { return dm_allapot(s, e) != 1; });
}

void FeltoltMenupontokSpecials() {
    const int s = dm_kivalasztott_birodalom();
    dm_urit(50);
    for (int i = 0; i < std::clamp(SpecialListaMut, 0, int(SPECIAL_LISTA_MAX)); ++i) {
        const SpecialListaElem& e = SpecialLista[i];
        if (e.Azon == 0 || e.Birodalom != s || e.Leiro < 0 || e.Leiro >= SPECIAL_LEIRO_MAX) continue;
        dm_pont(50, SpecialLeiro[e.Leiro].Nev, e.Leiro, -1, 20);
        // A full menu drops the new entry without notice. Comparing the code keeps the flag from
        // landing on the entry that was last before.
        if (Menuk[50].Hany > 0 && Menuk[50].Pontok[Menuk[50].Hany - 1].Kod == e.Leiro)
            Menuk[50].Pontok[Menuk[50].Hany - 1].Tiltott =
                e.Azon == 8571 && dm_birodalom(EN) && Money[EN] < 2000000.0;
    }
    if (Menuk[0].Hany >= 6) Menuk[0].Pontok[5].Almenu = 50;
}

// --- Layout, drawing, hit test
// -----------------------------------------------------------------------------------

MenuElrendezes MenuElrendez(int menu) {
    // Works out columns, rows and cell size, and may also change the menu: Y moves up when the
    // bottom would pass the screen. A column of 15 rows of 11 pixels at Y 350 needs 350 + 165 + 31
    // = 546, more than 480, so Y becomes 449 - 165 = 284. Read Y only after this call.
    MenuElrendezes e{0, 0, 0, 0};
    if (!dm_menu(menu)) return e;
    MenuTipus& m = Menuk[menu];
    const int n = std::clamp(m.Hany, 0, int(DIP_MENUPONT_MAX));
    e.oszlopok = std::max(1, (n + MenuMaxSorokO - 1) / MenuMaxSorokO);
    // With several columns the rows are rounded up generously: 21 entries in 2 columns give 23 / 2
    // = 11 rows, and 20 entries also give 11.
    e.sorok = n > MenuMaxSorokO ? (n + e.oszlopok) / e.oszlopok : n;
    e.sormagassag = m.Sorkoz + dm_betu_mag(m.Font);
    int leghosszabb = 0;
    for (int i = 0; i < n; ++i)
        leghosszabb = std::max(leghosszabb, int(strnlen(m.Pontok[i].Szoveg, 52)));
    e.oszlopszel = leghosszabb * dm_betu_szel(m.Font) + 5;
    if (m.Y + e.sorok * e.sormagassag + 31 > 480) m.Y = 449 - e.sorok * e.sormagassag;
    return e;
}

// Puts a list to the right of its parent, level with the first parent entry that opens it, or with
// row 0 if none does. The last call is made only for its side effect of pulling the list up onto
// the screen.
void Igazitmenu(int menu, int parent) {
    if (!dm_menu(menu) || !dm_menu(parent)) return;
    const MenuElrendezes p = MenuElrendez(parent);
    int hanyadik = 0;
    for (int i = 0; i < std::clamp(Menuk[parent].Hany, 0, int(DIP_MENUPONT_MAX)); ++i)
        if (Menuk[parent].Pontok[i].Almenu == menu) {
            hanyadik = i;
            break;
        }
    Menuk[menu].X = Menuk[parent].X + 5 + p.oszlopok * p.oszlopszel - 5;
    Menuk[menu].Y = Menuk[parent].Y + hanyadik * p.sormagassag;
    MenuElrendez(menu);
}

bool Menufolottvan(int menu) {
    if (!dm_menu(menu) || Menuk[menu].Hany < 1) return false;
    const MenuElrendezes e = MenuElrendez(menu);
    const MenuTipus& m = Menuk[menu];
    const int fel = m.Sorkoz / 2;
    return Mouse_x >= m.X - 5 && Mouse_x < m.X + e.oszlopok * e.oszlopszel && Mouse_y >= m.Y - fel &&
           Mouse_y < m.Y + e.sorok * e.sormagassag - fel;
}

int KirakMenu(int menu) {
    // Recording comes before the checks for closed and empty, so such menus use up one of the ten
    // places too.
    if (MenuMelyikMenet == 1 && MenuHanyVan < 10) MenuKirakottak[MenuHanyVan++] = menu;
    if (!dm_menu(menu) || Menuk[menu].Hany < 1 || !Menuk[menu].Nyitva) return 0;
    MenuTipus& m = Menuk[menu];
    const MenuElrendezes e = MenuElrendez(menu);
    const int n = std::min(m.Hany, int(DIP_MENUPONT_MAX));
    auto tiltott = [&](int i) { return (menu == 50 && m.Pontok[i].Tiltott) || dm_tobb_mint_a_kincstar(menu, i); };
    // Read before the press below can set Mouse_Megfogva, so the call that sees the press still
    // follows the hover branch and the held branch starts with the next one.
    const bool fogva = menu == 0 && Mouse_Megfogva;

    if (MenuMelyikMenet == 1) {
        FadeKerettelKerekit(m.X - 4, m.Y - 4, e.oszlopok * e.oszlopszel + 2, e.sorok * e.sormagassag + 5, 0,
                            54, 90, 100, 0, 90, 130, 30, true, 0, 0, 0, 0);
        int alatt = dm_eger_alatt(menu, e);
        // A disabled entry counts as nothing under the pointer, so it can be neither highlighted
        // nor grabbed.
        if (alatt >= 0 && tiltott(alatt)) alatt = -1;
        if (menu == 0 && alatt >= 0 && Mouse_Lenyom && !Mouse_Felenged) Mouse_Megfogva = true;
        int h = alatt;
        if (fogva) {
            // The held entry is the one kept: a list it opened moved its choice into Kijelolt when the pointer
            // reached that list's entries, and with the choice the lists went from the screen.
            if (h < 0) h = m.Kivalasztott >= 0 ? m.Kivalasztott : m.Kijelolt;
            m.Kijelolt = h;
        } else {
            // A highlighted entry makes every menu's highlight its kept choice; a menu without one keeps its
            // own.
            if (h >= 0) {
                // This loop also clears the highlight of m itself, which is set again to h after
                // the branches.
                for (MenuTipus& o : Menuk)
                    if (o.Kivalasztott >= 0) {
                        o.Kijelolt = o.Kivalasztott;
                        o.Kivalasztott = -1;
                    }
            } else if (m.Kijelolt >= 0 && m.Kijelolt < n && !tiltott(m.Kijelolt))
                h = m.Kijelolt;
        }
        m.Kivalasztott = h;
        return 0;
    }

    const int regi = KiirStrSzinSzorzo;
    for (int i = 0; i < n; ++i) {
        const dm_cella c = dm_cella_of(menu, e, i);
        const int sor = i % std::max(e.sorok, 1);
        // Brightness goes by the row within the column, so all columns fade alike. The table has
        // ten entries; rows from 10 on are drawn at 100. The multiplier is shared with other text
        // drawing and is therefore restored at the end.
        KiirStrSzinSzorzo = sor <= 9 ? std::max(SzinallitoDesignTablazat[sor], 0) : 100;
        int szin = i == m.Kivalasztott ? m.SzinFolotte : m.SzinAlap;
        if (dm_tiltott_lista(m.Pontok[i].Almenu) || tiltott(i)) szin = 1;
        KiirStr(m.Pontok[i].Szoveg, c.x, c.y, 0, m.Font, 4, szin);
    }
    KiirStrSzinSzorzo = regi;
    return 0;
}

void Diplomacy_GiftBeyondTreasuryLetGo() {
    // The gift list was the list shown under the held button, and it closed with the release.
    if (!Mouse_Felenged || ActMenu != 2 || Menuk[2].Hany < 1) return;
    // The pointer is tested directly because KirakMenu never highlights a disabled amount. An
    // index of -1 fails the check below, so dm_osszegek is read only with a valid row.
    const int i = dm_eger_alatt(2, MenuElrendez(2));
    if (dm_tobb_mint_a_kincstar(2, i))
        ScrollHibaUzenet(InfoFormaz(GetString(DM_SZEKCIO, 11, 8), {int(MoneyMennyi(EN, 0)), dm_osszegek[i]}).c_str());
}

// Forgets the kept choice once the button is up or just released and the pointer is off the menu.
// While the button is held the choice survives leaving the menu.
void KirakEsInit(int menu) {
    KirakMenu(menu);
    if (dm_menu(menu) && (Mouse_Felenged || !Mouse_Gomb) && !Menufolottvan(menu)) Menuk[menu].Kijelolt = -1;
}

// Shows the list sub beside the main menu's highlighted row, and then the list opened by the
// highlighted entry of sub. It reads the highlight of main, so KirakMenu for main has to run
// before it. Almenuksel ends up naming the second list only if the pointer is on one of its usable
// entries.
void KirakFomenuAlpont(int main, int sub) {
    if (!dm_menu(main)) return;
    const MenuElrendezes fe = MenuElrendez(main);
    if (dm_eger_alatt(main, fe) >= 0 && Exchangemode != 1)
        for (int m = 0; m < DIP_MENU_DARAB; ++m)
            if (m != main || !Mouse_Gomb) Menuk[m].Kijelolt = -1;
    if (!dm_menu(sub)) return;
    if (Menuk[sub].Nyitva && Mouse_Felenged) Menuk[sub].Nyitva = 0;
    const int h = Menuk[main].Kivalasztott;
    if (!Menuk[sub].Nyitva || h < 0) return;
    Menuk[sub].Y = Menuk[main].Y + 18 * h;
    KirakMenu(sub);
    Almenuksel = -1;
    const int sh = Menuk[sub].Kivalasztott;
    if (sh < 0 || sh >= std::min(Menuk[sub].Hany, int(DIP_MENUPONT_MAX))) return;
    ActMenu = Menuk[sub].Pontok[sh].Almenu;
    if (!dm_menu(ActMenu)) return;
    // Cleared on each call, so KirakMenu cannot fall back on an older choice and a highlight
    // afterwards really comes from the pointer.
    Menuk[ActMenu].Kivalasztott = Menuk[ActMenu].Kijelolt = -1;
    Menuk[ActMenu].Nyitva = 1;
    KirakMenu(ActMenu);
    if (Menuk[ActMenu].Kivalasztott >= 0) Almenuksel = ActMenu;
}

// --- Amounts and item texts
// --------------------------------------------------------------------------------------

int GetKnownPlanets(int empire) {
    if (!dm_birodalom(empire) || !dm_birodalom(EN)) return 0;
    int n = 0;
    for (int p = 1; p <= std::min(HanyBolygo, 200); ++p)
        if (Bolygok[p].pTulaj == empire && Bolygok[p].pFelderites[EN] > 0) ++n;
    return n;
}

void GetMoneyString(int amount, char* out, int size) {
    dm_masol(out, size, (std::to_string(amount) + Beszolasok[5]).c_str());
}

void Kiszamolmoney() {
    MoneyToSend = dm_osszeg(Almenuksel);
    GetMoneyString(MoneyToSend, MoneyString, sizeof MoneyString);
}
void Kiszamolmoney2() {
    MoneyToSend = dm_osszeg(Almenuksel0);
}
void Kiszamolmoney3() {
    MoneyToSend = dm_osszeg(Almenuksel);
}

// Turns the chosen list into a type and a value, with the same type numbers as the switch in
// dm_targy_szoveg. The entry with code 40 in menu 27 gives type 3, value 40. Without a kept choice
// the value is -1, or 0 for money; for a list not named here both fields keep their old values.
void GetPredata34() {
    const int m = Almenuksel;
    if (m == 22) {
        Kiszamolmoney3();
        Predata3 = 0, Predata4 = MoneyToSend;
    } else if (m == 24) {
        Predata3 = 2, Predata4 = dm_kijelolt_kod(24);
    } else if (m >= 25 && m <= 36) {
        Predata3 = 3, Predata4 = dm_kijelolt_kod(m);
    } else if (m == 51) {
        Predata3 = 5, Predata4 = dm_kijelolt_kod(51);
    } else if (m == 52) {
        Predata3 = 6, Predata4 = EN;
    } else if (m == 23) {
        Predata3 = 4, Predata4 = dm_kijelolt_kod(23);
    } else if (m == 61) {
        Predata3 = 1, Predata4 = dm_kijelolt_kod(61);
    }
}

void GetDemandMenuSzoveg() {
    const char* l = dm_kijelolt_szoveg(Almenuksel);
    const int m = Almenuksel;
    const char* elotag = m == 23              ? Beszolasok[2]
                         : m == 24            ? Beszolasok[3]
                         : m == 61            ? Beszolasok[11]
                         : m >= 25 && m <= 36 ? Beszolasok[4]
                                              : "";
    std::snprintf(ParameterSzoveg2, sizeof ParameterSzoveg2, "%s%s", elotag, l);
}

namespace {

const char* dm_faj(int v) {
    return v >= 1 && v <= 14 ? static_cast<const char*>(Faj_Nev[v]) : "";
}

// The buffer behind out must hold 100 bytes. Kinds 1 to 3 use the type switch, two special pairs
// give just a name, and everything else leaves the text empty. A negative value, such as the -1
// for no choice, is treated as 0.
void dm_targy_szoveg(char* out, int empire, int kind, int type, int value, bool elso) {
    char buf[100] = {};
    out[0] = 0;
    value = std::max(value, 0);
    if (kind == 0 && type == 7) {
        dm_masol(out, 100, dm_faj(value));
        return;
    }
    if (kind == 6 && type == 6) {
        dm_masol(out, 100, dm_faj(value));
        return;
    }
    if (kind < 1 || kind > 3) return;
    switch (type) {
    case 0:
        GetMoneyString(value, out, 100);
        break;
    case 1:
        std::snprintf(out, 100, "%s%s", Beszolasok[11], dm_faj(value));
        break;
    case 2:
        std::snprintf(out, 100, "%s%s", Beszolasok[3],
                      value <= std::min(HanyBolygo, 200) ? Bolygok[value].pNev : "");
        break;
    case 3:
        std::snprintf(out, 100, "%s%s", Beszolasok[4],
                      value >= 1 && value <= 192 ? Talalmanyok[value].rNev : "");
        break;
    case 4:
        // Emptied first so that an earlier name cannot show up if the call writes nothing.
        CsaladtagString[0] = 0;
        // The relative belongs to the local empire when it is the first item, and to the other
        // empire when it is the second item or the kind is 3.
        GetCsaladtagString(elso && kind != 3 ? EN : empire, value);
        dm_masol(buf, sizeof buf, CsaladtagString);
        std::snprintf(out, 100, "%s%s", Beszolasok[2], buf);
        break;
    case 5:
        std::snprintf(out, 100, "%s%s", Beszolasok[0], dm_faj(value));
        break;
    case 6:
        std::snprintf(out, 100, "%s%s", Beszolasok[1], dm_faj(value));
        break;
    default:
        break;
    }
}

} // namespace

void GetParameterSzoveg(int empire, int kind, int type1, int value1, int type2, int value2) {
    UjParameterSzoveg1[0] = UjParameterSzoveg2[0] = 0;
    dm_targy_szoveg(UjParameterSzoveg1, empire, kind, type1, value1, true);
    // Only kind 1 has two sides; for the other kinds the second text stays empty.
    if (kind == 1) dm_targy_szoveg(UjParameterSzoveg2, empire, kind, type2, value2, false);
}

// --- Text files
// --------------------------------------------------------------------------------------------------

void Diplomacy_LoadTexts() {
    for (int i = 0; i < 4; ++i) {
        DatFile f;
        f.dopen(DiplomaciaFilenevek[i]);
        const int n = std::max(f.dfilelength(), 0);
        // The 50 extra bytes are zeros beyond the stored length, and the searches stop at that
        // length. A file of length 0 leaves no key to find, so GetSzoveg shows its error text.
        DiplomaciaFilePufferek[i].assign(size_t(n) + 50, 0);
        if (n > 0) f.dread(DiplomaciaFilePufferek[i].data(), unsigned(n));
        DiplomaciaFilePufferMeretek[i] = n;
        f.dclose();
    }
}

void Diplomacy_FreeTexts() {
    for (int i = 0; i < 4; ++i) {
        DiplomaciaFilePufferek[i].clear();
        DiplomaciaFilePufferek[i].shrink_to_fit();
        DiplomaciaFilePufferMeretek[i] = 0;
    }
}

namespace {

constexpr int DM_KIFEJTES_MAX = 500;
constexpr int DM_SOR_HATAR = 70;

// The key's occurrences from the start of the buffer; the n-th one's position in *hol (n -1: count only).
int dm_kulcs_keres(const std::vector<char>& buf, int hossz, const std::string& kulcs, int n, int* hol) {
    int k = 0;
    const int kl = int(kulcs.size());
    for (int i = 0; i + kl <= hossz; ++i)
        if (std::memcmp(buf.data() + i, kulcs.data(), size_t(kl)) == 0) {
            if (k == n) {
                *hol = i;
                return k + 1;
            }
            ++k;
        }
    return k;
}

void dm_hiba_szoveg(KirakoTombTipus& b) {
    static const char* const hibak[2][3] = {
        {"Radio engineers report: - Sir! We are terribly sorry, but due to a",
         "                          deep space storm, we can't send messages into",
         "                          the hyperspace for a few days! (press CANCEL)"},
        {"Due to a sabotage at the intergalactical telecommunication company",
         "all the deep space intercommunical messages are redirected to",
         "/dev/null... Try sending your messages in the next month... (press CANCEL)"}};
    const int r = presentation_random(2);
    for (int i = 0; i < 3; ++i)
        dm_masol(b.Sorok[i], DIP_SZOVEG_HOSSZ, hibak[r][i]);
    b.Hany = 3;
}

// Pads to three digits and cuts longer results: 7 gives 007 and 1234 gives 123.
std::string dm_szam3(int v) {
    char s[16];
    std::snprintf(s, sizeof s, "%03d", v);
    return std::string(s).substr(0, 3);
}

} // namespace

void GetSzoveg(int file, KirakoTombTipus& b, int kind, int topic, int mood, int variant, const char* text1,
               const char* text2, const char* text3, bool fallback, int pick) {
    DipVoltMarSzovegBeolvasva = true;
    std::memset(&b, 0, sizeof b);
    if (file < 0 || file > 3) {
        dm_hiba_szoveg(b);
        return;
    }
    const std::vector<char>& buf = DiplomaciaFilePufferek[file];
    const int hossz = std::min(DiplomaciaFilePufferMeretek[file], int(buf.size()));

    // The parts make a key such as #001/002/003/001. Leaving out mood or variant with -1 shortens
    // the key, so all paragraphs under the shorter beginning become candidates.
    std::string kulcs = "#" + dm_szam3(kind) + "/" + dm_szam3(topic);
    if (mood != -1) kulcs += "/" + dm_szam3(mood);
    if (variant != -1) kulcs += "/" + dm_szam3(variant);

    int hol = -1;
    const int k = dm_kulcs_keres(buf, hossz, kulcs, -1, &hol);
    if (k > 0) {
        // A given pick from 0 to 10000 is spread evenly over the k matches and repeats the same
        // choice: with 4 matches, 5000 gives 1 and 10000 gives 3. The clamp catches values outside
        // that range.
        int r = pick == -1 ? presentation_random(k) : int(float(k) * float(pick) / 10001.0f);
        r = std::clamp(r, 0, k - 1);
        dm_kulcs_keres(buf, hossz, kulcs, r, &hol);
    } else if (fallback) {
        // Only a full key has 16 characters, and index 15 is the last digit of the variant, so
        // #001/002/003/001 is retried as #001/002/003/002. If that fails as well, the general key
        // A003/001 with the unchanged variant is tried.
        if (kulcs.size() >= 16) {
            kulcs[15] = '2';
            dm_kulcs_keres(buf, hossz, kulcs, 0, &hol);
        }
        if (hol < 0) {
            const std::string a = "A" + dm_szam3(mood) + "/" + dm_szam3(variant);
            dm_kulcs_keres(buf, hossz, a, 0, &hol);
        }
    }
    if (hol < 0) {
        dm_hiba_szoveg(b);
        return;
    }

    // The paragraph: text lines begin with '-' and a separator; the text runs from the third character.
    int i = hol;
    while (i < hossz && buf[size_t(i)] != '-')
        ++i;
    std::string egyben;
    // Lines are joined with one blank into a single string. Line ends are skipped in a row, so an
    // empty line does not end the paragraph; the first line that does not begin with '-' does.
    while (i < hossz && buf[size_t(i)] == '-') {
        int j = i + 2;
        while (j < hossz && buf[size_t(j)] != '\r' && buf[size_t(j)] != '\n') {
            egyben += buf[size_t(j)];
            ++j;
        }
        egyben += ' ';
        while (j < hossz && (buf[size_t(j)] == '\r' || buf[size_t(j)] == '\n'))
            ++j;
        i = j;
    }

    const char* helyek[3] = {text1 ? text1 : "", text2 ? text2 : "", text3 ? text3 : ""};
    std::string kesz;
    // The markers #1#, #2# and #3# are replaced by the matching text. If that text is empty, the
    // marker stays as written. Inserted text is not searched for further markers.
    for (size_t p = 0; p < egyben.size() && int(kesz.size()) < DM_KIFEJTES_MAX; ++p) {
        if (egyben[p] == '#' && p + 2 < egyben.size() && egyben[p + 2] == '#' && egyben[p + 1] >= '1' &&
            egyben[p + 1] <= '3' && helyek[egyben[p + 1] - '1'][0]) {
            kesz += helyek[egyben[p + 1] - '1'];
            p += 2;
            continue;
        }
        kesz += egyben[p];
    }
    // The loop checks the length only before adding, so an inserted text can run past 500.
    if (int(kesz.size()) > DM_KIFEJTES_MAX) kesz.resize(DM_KIFEJTES_MAX);

    // Wrapping: a word with its blank joins the line while the two stay below 70 characters; a longer word is
    // cut.
    std::string sor;
    size_t p = 0;
    auto lezar = [&] {
        // Lines that no longer fit into the block are dropped.
        if (b.Hany < DIP_SZOVEG_SOROK) dm_masol(b.Sorok[b.Hany++], DIP_SZOVEG_HOSSZ, sor.c_str());
        sor.clear();
    };
    while (p < kesz.size()) {
        size_t q = kesz.find(' ', p);
        std::string szo = kesz.substr(p, q == std::string::npos ? std::string::npos : q - p + 1);
        p = q == std::string::npos ? kesz.size() : q + 1;
        if (szo.size() >= DM_SOR_HATAR) szo.resize(DM_SOR_HATAR - 1);
        // A line of 60 characters takes a word of 9 with its blank, but one of 10 reaches 70 and
        // starts a new line. The test for an empty line avoids storing a blank first line.
        if (sor.size() + szo.size() >= DM_SOR_HATAR && !sor.empty()) lezar();
        sor += szo;
    }
    if (!sor.empty()) lezar();
}
