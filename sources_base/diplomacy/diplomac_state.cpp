// The local player's diplomacy state, meetings, attacks and special offers; see the header.
#include "sources_base/diplomacy/diplomac_state.h"

#include "sources_base/diplomacy/diplomac_menu.h"
#include "sources_base/diplomacy/diplomac_messages.h"
#include "sources_base/diplomacy/diplomac_screen.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/espionage/spy.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/texts_builtin.h"

#include <SDL_log.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

// Keeps what the local player EN knows of other empires and applies the diplomatic results of
// attacks, deaths and offers. Contacts fill AktPlayerek from 0 to MaxPlayerek - 1 and are found by
// empire number through KeresPlayer, while relations and the rulers' data are indexed by empire
// directly. NEWGAME_Diplomacy fills the state and opens the tick, FRISSIT_Diplomacy then ages the
// rulers and lets dead offers lapse, and Diplomacy_Save passes the state through a checked image.
// Special offers have two tables: descriptors read from a file, and the active list that points
// into them.
DipPlayerTipus AktPlayerek[DIP_KAPCSOLAT_MAX];
// PlayerSelected is an index into AktPlayerek, not an empire number, and -1 means no selection. An
// index therefore goes stale when an earlier contact is removed.
int32_t MaxPlayerek, MostHanyPlayerVan, PlayerSelected, PlayerSelectedOld;
// Sized 19 so that empire numbers 1 to 18 index them directly; the new-game set-up and the yearly
// step leave entry 0 alone.
int32_t BirodalmiMacskak[19], BirodalmiPapagajok[19], BirodalmiEvfordulok[19], BirodalmiGyengesegek[19],
    HanyevesAzUralkodo[19];
uint8_t VoltmarUdvozloUzenetEbbenAzEvben[19];
DiplomaciaiUzenetTipus AktDipUzenet;
DiplomaciaiValaszTipus AktDipValasz;
bool Keszazajanlat, Lehetseges, DipVoltMarSzovegBeolvasva;
int32_t OldDipIdo;
int32_t DipOldNap = -1;
// Indexed by sender, then recipient. PendingOfferSet tells whether the entry holds an offer, so a
// zeroed message is not mistaken for one.
DiplomaciaiUzenetTipus PendingOffer[19][19];
uint8_t PendingOfferSet[19][19];

// Distrust added to the attacker. The row is its earlier relation to the victim: alliance,
// non-aggression, state 3, anything else. The columns are declared war as seen by the victim,
// declared as seen by others, then undeclared for the same two.
const int32_t Megbizhatatlansag_DeclareWar[4][4] = {
    {8000, 0, 10000, 6000},
    {5000, 0, 6000, 4000},
    {3000, 0, 4000, 3000},
    {1500, 0, 3000, 2000},
};

char CsaladtagSzovegek[5][35];
char CsaladtagSzovegek2[5][35];
char Beszolasok[13][65];
char StatuszNevek[6][25];
char Menunevek[6][20];
const char* const Macskanevek[10] = {"Mirr", "Bolyh", "Cirmos", "Pamacs", "Zsemle",
                                     "Korom", "Morzsa", "Bajusz", "Tappancs", "Szotyi"};
const char* const Papagajnevek[10] = {"Kikeri", "Csoro", "Rikacs", "Tollas", "Zoldi",
                                      "Csacsogo", "Fecsi", "Kakadu", "Pityu", "Szivi"};
char CsaladtagString[100], CsaladtagString2[100];

SpecialTipus SpecialLeiro[SPECIAL_LEIRO_MAX];
int32_t SpecialLeiroMut;
// Entries can be free in the middle: Azon 0 marks a hole, and SpecialListaMut is the end of the
// used range, not the number of active offers.
SpecialListaElem SpecialLista[SPECIAL_LISTA_MAX];
int32_t SpecialListaMut;

namespace {

constexpr const char* NevDiplomacState = "Diplomacy_Save";
constexpr const char* SPECIAL_FAJL = "diplomac\\special.eng";
constexpr int FAJ_TILTOTT_DIPLOMAC_STATE = 5; // the race that takes no part in diplomacy
constexpr int HABORU_DIPLOMAC_STATE = 1, TUZSZUNET_DIPLOMAC_STATE = 2, MEGNEMTAMADASI_DIPLOMAC_STATE = 4,
              SZOVETSEG_DIPLOMAC_STATE = 5;
constexpr int TICKER_HADUZENET = 6, TICKER_FELFEDEZES = 26;

bool specialBeolvasva; // the descriptors have been read in this program run

int faj_diplomac_state(int e) {
    return e >= 0 && e <= 18 ? PlayerFaj[e] : 0;
}

// Copies a text cut to the width of its array (with the terminator).
template <int N> void masol_diplomac_state(char (&to)[N], const char* from) {
    // A null text is stored as an empty string.
    const char* s = from ? from : "";
    // The search stops at N - 1, so a 35-byte array takes at most 34 bytes of text and the
    // terminator still fits.
    const size_t n = strnlen(s, N - 1);
    std::memcpy(to, s, n);
    to[n] = 0;
}

// The format with name in place of its first %s; the format comes from the text files, so it is never handed to
// printf.
std::string kitolt(const char* format, const char* name) {
    std::string s = format;
    // Further %s marks stay as they are, and a format without one comes back unchanged.
    const size_t hol = s.find("%s");
    if (hol != std::string::npos) s.replace(hol, 2, name);
    return s;
}

void menukAlaphelyzet() { Almenuksel = Almenuksel0 = ActFomenu = ActFomenuSzam = -1; }

} // namespace

// The sum is made in int and clamped before narrowing, so 30000 + 8000 gives 32767 instead of
// wrapping to a negative value.
void add_saturated(int16_t& v, int d) { v = int16_t(std::clamp(int(v) + d, -32768, 32767)); }

// --- Contacts ------------------------------------------------------------------------------------------------

int KeresPlayer(int empire) {
    // The loop does not stop at a hit, so if an empire were listed twice the later index would
    // win. -1 means unknown, which DiplomaciaIsmeremE relies on.
    int talalt = -1;
    // The count is clamped because a damaged one would otherwise carry the loop past the array.
    for (int i = 0; i < std::clamp(MaxPlayerek, 0, int(DIP_KAPCSOLAT_MAX)); ++i)
        if (AktPlayerek[i].Birodalom == empire) talalt = i;
    return talalt;
}

// The reverse of KeresPlayer: contact index to empire number, or -1 outside the live part of the
// list.
int GetPlayerNr(int index) {
    if (index < 0 || index >= std::clamp(MaxPlayerek, 0, int(DIP_KAPCSOLAT_MAX))) return -1;
    return AktPlayerek[index].Birodalom;
}

int KigyujtPlayerek() { return MaxPlayerek; }

bool DiplomaciaIsmeremE(int empire) { return KeresPlayer(empire) >= 0; }

int GetPlayerViszony(int empire) {
    // An invalid number on either side gives 0, so the caller gets a value without the relation
    // table being read out of range.
    if (!ErvenyesBirodalom(EN) || !ErvenyesBirodalom(empire)) return 0;
    return Viszony[EN][empire].vSzovetsegiAllapot;
}

bool VanRolaInfom(int empire) {
    if (!ErvenyesBirodalom(EN) || !ErvenyesBirodalom(empire)) return false;
    // One planet of the empire with a scouting value above 0 for EN is enough. Planets count from
    // 1, and the bound of 200 guards the table.
    for (int p = 1; p <= std::clamp(HanyBolygo, 0, 200); ++p)
        if (Bolygok[p].pTulaj == empire && Bolygok[p].pFelderites[EN] > 0) return true;
    return false;
}

// Prepares a slot for use but leaves Iranyito and FogadottAjanlat as they were. An old offer left
// there is ignored, since the tick and the load look at AjanlatVan first.
void InitBirodalom(int index) {
    if (index < 0 || index >= DIP_KAPCSOLAT_MAX) return;
    DipPlayerTipus& k = AktPlayerek[index];
    k.Birodalom = 0;
    k.Tartalek = 0.0f;
    k.UzenetElkuldve = 0;
    k.UtolsoUzenetIdo = 0;
    k.HivasEngedelyezve = 1;
    k.HivasTiltva = k.ValaszraVar = k.AjanlatVan = k.ValaszVan = k.ViszontvalaszFolyamatban = 0;
    for (int32_t& r : k.reserved) r = -1;
}

void FelfedezBirodalom(int empire, bool show) {
    // Repeated discovery is harmless: a known empire returns here, so it gets neither a second
    // entry nor a second ticker message.
    if (!ErvenyesBirodalom(empire) || faj_diplomac_state(empire) == FAJ_TILTOTT_DIPLOMAC_STATE ||
        DiplomaciaIsmeremE(empire))
        return;
    if (empire == EN) return;
    // Higher empire numbers are valid but never enter the contact list; the call simply ends for
    // them.
    if (empire <= 8) {
        // Seven other players fit; a damaged list that is already full takes no more.
        if (MaxPlayerek < 0 || MaxPlayerek >= DIP_KAPCSOLAT_MAX) return;
        // Must come before the two assignments, because it sets Birodalom back to 0. The count
        // grows last, when the entry is complete.
        InitBirodalom(MaxPlayerek);
        AktPlayerek[MaxPlayerek].Iranyito = PlayerKi[empire];
        AktPlayerek[MaxPlayerek].Birodalom = empire;
        ++MaxPlayerek;
        if (show) ScrollUzenetG1(TICKER_FELFEDEZES, Birodalom_Nev[empire], false, false);
    }
}

void DiplomaciaMegtamadas(int a, int b, bool declared, int x) {
    // a attacks b; declared tells whether war was announced, and x is an empire whose opinion of a
    // is spared.
    if (!ErvenyesBirodalom(a) || !ErvenyesBirodalom(b) || a == b) return;
    if (a == 9 || a == 10 || b == 9 || b == 10) return;
    // A pair already at war stops here, so repeated attacks do not add the penalties again.
    if (Viszony[a][b].vSzovetsegiAllapot == HABORU_DIPLOMAC_STATE) return;
    // Done before the loop below, which passes over empires that do not know the attacker;
    // otherwise a victim meeting a for the first time would be passed over on that ground.
    BirodalomIsmeri[a][b] = BirodalomIsmeri[b][a] = 1;
    // Read before the state is overwritten with war further down, since the row of the penalty
    // table depends on what the attack broke.
    const int g = Viszony[a][b].vSzovetsegiAllapot;
    const int sor = g == SZOVETSEG_DIPLOMAC_STATE        ? 0
                    : g == MEGNEMTAMADASI_DIPLOMAC_STATE ? 1
                    : g == 3                             ? 2
                                                         : 3;
    ViszonyTipus& aldozat = Viszony[b][a];
    // Caps the victim's basic relation at 2000 and leaves a lower one alone: 7000 becomes 2000,
    // -500 stays.
    aldozat.vAlapDiplomViszony = std::min<int16_t>(aldozat.vAlapDiplomViszony, 2000);
    for (int l = 1; l <= 18; ++l) {
        // This is l's relation to the victim, not to the attacker. Empires at war or in a
        // ceasefire with the victim do not hold the attack against a.
        const int allapot = Viszony[b][l].vSzovetsegiAllapot;
        if (allapot == HABORU_DIPLOMAC_STATE || allapot == TUZSZUNET_DIPLOMAC_STATE ||
            !BirodalomIsmeri[l][a] || l == a || l == x)
            continue;
        // Suppose a breaks an alliance with b undeclared, and l is another ally of b who knows a.
        // Then the row is 0 and the column 2 + 1 = 3, so l's distrust of a rises by 6000 and its
        // basic relation drops by 5000.
        const int oszlop = (declared ? 0 : 2) + (l == b ? 0 : 1);
        ViszonyTipus& r = Viszony[l][a];
        add_saturated(r.vMegbizhatatlan, Megbizhatatlansag_DeclareWar[sor][oszlop]);
        if (allapot == SZOVETSEG_DIPLOMAC_STATE)
            add_saturated(r.vAlapDiplomViszony, -5000);
        else if (allapot == MEGNEMTAMADASI_DIPLOMAC_STATE)
            add_saturated(r.vAlapDiplomViszony, -2000);
    }
    Viszony[a][b].vSzovetsegiAllapot = Viszony[b][a].vSzovetsegiAllapot = HABORU_DIPLOMAC_STATE;
    // Clears the lowest trade bit in both directions and keeps the other bits.
    Viszony[a][b].vTradeAgreement &= uint8_t(~1u);
    Viszony[b][a].vTradeAgreement &= uint8_t(~1u);
    // Knowing one of the two sides is enough for the local player to get the news.
    const bool latja = ErvenyesBirodalom(EN) && (BirodalomIsmeri[EN][a] || BirodalomIsmeri[EN][b]);
    if ((latja || DEBUGX) && a <= 8 && b <= 8)
        ScrollUzenetG2(TICKER_HADUZENET, Birodalom_Nev[a], Birodalom_Nev[b], false, false);
    // When the local player is one of the sides, the opponent becomes a contact too; whichever of
    // the two calls applies depends on who attacked.
    if (a == EN && !DiplomaciaIsmeremE(b)) FelfedezBirodalom(b, true);
    if (b == EN && !DiplomaciaIsmeremE(a)) FelfedezBirodalom(a, true);
}

// Each partner is passed as x in the other's call, so a joint war does not make the two distrust
// each other for it.
void DiplomaciaMegtamadasHaduzenettelTogether(int a, int b, int target) {
    DiplomaciaMegtamadas(a, target, true, b);
    DiplomaciaMegtamadas(b, target, true, a);
}

void BirodalomMeghalDiplomacia(int empire) {
    if (empire < 1 || empire > 8) return;
    // The contact must still be listed, so this has to run before MeghalBirodalom removes it;
    // afterwards the lookup gives -1 and the open dialogue would not be closed.
    const int i = KeresPlayer(empire);
    if (i < 0 || i != PlayerSelected) return;
    DipVoltMarSzovegBeolvasva = false;
    AktPlayerek[i].ViszontvalaszFolyamatban = 0;
    DeInitSajatKeszulobenLevoUzenetDolgait();
    menukAlaphelyzet();
    Exchangemode = 0;
    PlayerSelected = -1;
}

void MeghalBirodalom(int empire) {
    if (empire < 1) return;
    const int i = KeresPlayer(empire);
    if (i < 0) return;
    // Later contacts move down one place, which keeps their order and leaves no gap.
    for (int j = i; j + 1 < MaxPlayerek; ++j) AktPlayerek[j] = AktPlayerek[j + 1];
    --MaxPlayerek;
    // An index below the removed one still fits. With contact 2 removed, selection 1 stays but
    // selection 4 is dropped, as its contact now sits at 3.
    if (PlayerSelected >= i) {
        PlayerSelected = -1;
        DipVoltMarSzovegBeolvasva = false;
    }
}

// Integer division keeps whole hundreds of Ido: 1234 gives 12.
void MI_Diplomacy() { OldDipIdo = Ido / 100; }

void PendingOffersClear() {
    std::memset(PendingOffer, 0, sizeof PendingOffer);
    std::memset(PendingOfferSet, 0, sizeof PendingOfferSet);
}

void DeInitSajatKeszulobenLevoUzenetDolgait() { Keszazajanlat = false; }

void DeinitMenuk() {
    ActFomenu = ActFomenuSzam = Almenuksel = -1;
    LenyomasraVarni = true;
}

// --- Texts ---------------------------------------------------------------------------------------------------

void Diplomacy_LoadStrings() {
    constexpr int SZEKCIO = 6;
    // Text numbers start at 1 and the arrays at 0, hence i + 1. The loop bounds must match the
    // array rows.
    for (int i = 0; i < 5; ++i) {
        masol_diplomac_state(CsaladtagSzovegek[i], GetString(SZEKCIO, 2, i + 1));
        masol_diplomac_state(CsaladtagSzovegek2[i], GetString(SZEKCIO, 3, i + 1));
    }
    for (int i = 0; i < 13; ++i)
        masol_diplomac_state(Beszolasok[i], GetString(SZEKCIO, 4, i + 1));
    for (int i = 0; i < 6; ++i) {
        masol_diplomac_state(StatuszNevek[i], GetString(SZEKCIO, 5, i + 1));
        masol_diplomac_state(Menunevek[i], GetString(SZEKCIO, 6, i + 1));
    }
}

void GetCsaladtagString(int empire, int kind) {
    // An unknown kind leaves CsaladtagString with its previous text, so a caller cannot tell from
    // the string that nothing was done.
    if (kind < 1 || kind > 5) return;
    const char* nev = empire >= 1 && empire <= 14 ? static_cast<const char*>(Faj_Nev[empire]) : "";
    std::string s;
    // Kinds 4 and 5 put a pet's name in front of the family text. The name tables hold ten
    // entries, so a number outside 0 to 9 gives the text without a name.
    if (kind == 4 || kind == 5) {
        const char* const* nevek = kind == 4 ? Macskanevek : Papagajnevek;
        if (empire >= 0 && empire < 10) s = nevek[empire];
    }
    s += kitolt(CsaladtagSzovegek[kind - 1], nev);
    masol_diplomac_state(CsaladtagString, s.c_str());
}

void GetCsaladtagString2(int, int kind) {
    if (kind >= 1 && kind <= 5) masol_diplomac_state(CsaladtagString2, CsaladtagSzovegek2[kind - 1]);
}

void SetKiirStrSzorzo(int step) {
    // Steps from 10 up have full strength at once; lower ones follow the table that
    // FRISSIT_Diplomacy2 raises towards 100, and a negative step reads entry 0.
    if (step >= 10) {
        KiirStrSzinSzorzo = 100;
        return;
    }
    KiirStrSzinSzorzo = std::max(SzinallitoDesignTablazat[std::max(step, 0)], 0);
}

// --- Special offers ------------------------------------------------------------------------------------------

namespace {

// Reads the descriptors: a header "#id/n", then "- " lines: the name, two offer lines, and n pairs of an option
// and its answer. Lines that fit nowhere are skipped without moving on in the record.
void specialOlvas() {
    NewTextFile file;
    file.Reset(SPECIAL_FAJL);
    // s is the line expected next, with 0 for a header, and o is the current option. For "#7/2" s
    // goes 1, 2, 3, 4, 5; the first answer sets it to 3 and the common step makes it 4 again. The
    // second answer leaves it at 5, the step makes 6, and the record is complete after eight
    // lines.
    int s = 0, o = 0, n = 0;
    bool tele = false;
    char sor[STRING_LINE_MAX + 1];
    while (!file.Eof()) {
        file.ReadLn(sor);
        // Trailing characters below 32, such as a carriage return, are cut before the empty-line
        // test; trailing spaces stay.
        int hossz = int(std::strlen(sor));
        while (hossz > 0 && static_cast<unsigned char>(sor[hossz - 1]) < 32) sor[--hossz] = 0;
        if (hossz == 0 || sor[0] == ';') continue;
        // Tested before the reference to the next descriptor is taken, so a full table is never
        // written past its end.
        if (SpecialLeiroMut >= SPECIAL_LEIRO_MAX) {
            // The table holds 100 descriptors: the rest of the file is left unread.
            tele = true;
            break;
        }
        SpecialTipus& d = SpecialLeiro[SpecialLeiroMut];
        if (s == 0 && sor[0] == '#') {
            const char* per = std::strchr(sor, '/');
            if (!per) continue;
            d.Azon = std::atoi(sor + 1);
            n = std::atoi(per + 1);
            // s is still 0 after a header without a slash or with a count outside 1 to 5, so the
            // lines that follow are skipped until a good header, which reuses the same slot.
            if (n < 1 || n > 5) continue;
            d.Lehetosegek.assign(size_t(n), std::string());
            d.Valaszok.assign(size_t(n), std::string());
            o = 0;
        } else if (s > 0 && hossz > 1 && sor[0] == '-') {
            // Skips the dash and the character after it. The test for a length above 1 keeps this
            // pointer within the string.
            const char* szoveg = sor + 2;
            switch (s) {
            case 1:
                masol_diplomac_state(d.Nev, szoveg);
                break;
            case 2: d.AjanlatSor1 = szoveg; break;
            case 3: d.AjanlatSor2 = szoveg; break;
            case 4: d.Lehetosegek[size_t(o)] = szoveg; break;
            default:
                d.Valaszok[size_t(o)] = szoveg;
                if (++o < n) s = 3;
                break;
            }
        } else {
            continue;
        }
        // A descriptor counts once its last answer is in; one cut off by the end of the file stays
        // outside the count and is not found by Diplomacy_AddSpecial.
        if (++s == 6) {
            ++SpecialLeiroMut;
            s = 0;
        }
    }
    if (tele) SDL_Log("Diplomacy_ReadSpecials: more than %d special offers; the rest are ignored", SPECIAL_LEIRO_MAX);
}

void specialTorol() {
    for (SpecialTipus& d : SpecialLeiro) d = SpecialTipus();
    SpecialLeiroMut = 0;
}

} // namespace

void Diplomacy_ReadSpecials() {
    // The active list is emptied on each call, even when the descriptors are already in memory and
    // the file is not read again.
    Diplomacy_ClearSpecials();
    if (specialBeolvasva) return;
    specialBeolvasva = true;
    specialOlvas();
}

void Diplomacy_ClearSpecials() { SpecialListaMut = 0; }

void Diplomacy_AddSpecial(int id, int empire) {
    // Id 0 marks a free entry, so it cannot be an active offer.
    if (id == 0) return;
    // The list stores the descriptor's index, so an id without a descriptor is refused. The first
    // match wins if an id occurs twice.
    int leiro = -1;
    for (int i = 0; i < SpecialLeiroMut && leiro < 0; ++i)
        if (SpecialLeiro[i].Azon == id) leiro = i;
    if (leiro < 0) return;
    // A hole is filled before the list grows, so active offers keep their places.
    int hely = -1;
    for (int i = 0; i < SpecialListaMut && hely < 0; ++i)
        if (SpecialLista[i].Azon == 0) hely = i;
    if (hely < 0) {
        if (SpecialListaMut >= SPECIAL_LISTA_MAX) {
            SDL_Log("Diplomacy_AddSpecial: the %d entries of the active list are in use; offer %d not added",
                    SPECIAL_LISTA_MAX, id);
            return;
        }
        hely = SpecialListaMut++;
    }
    SpecialLista[hely] = {id, empire, leiro};
}

void Diplomacy_RemoveSpecial(int id, int empire) {
    for (int i = 0; i < SpecialListaMut; ++i) {
        if (SpecialLista[i].Azon != id || SpecialLista[i].Birodalom != empire) continue;
        // Freed in place rather than shifted. With three entries, removing the second leaves the
        // end at 3; removing the third then trims both free places and the end falls to 1.
        SpecialLista[i].Azon = 0;
        while (SpecialListaMut > 0 && SpecialLista[SpecialListaMut - 1].Azon == 0) --SpecialListaMut;
        return;
    }
}

// --- Saved games ---------------------------------------------------------------------------------------------

namespace {

// The saved state, read whole and checked before anything is taken.
struct DiplomaciaKep {
    DipPlayerTipus kapcsolatok[DIP_KAPCSOLAT_MAX];
    int32_t macskak[19], papagajok[19], evfordulok[19], gyengesegek[19], korok[19];
    uint8_t udvozolt[19];
    DiplomaciaiUzenetTipus uzenet;
    DiplomaciaiValaszTipus valasz;
    int32_t listaMut, listaMut2, regi;
    int32_t kivalasztott, kivalasztottRegi, mostHany;
    SpecialListaElem lista[SPECIAL_LISTA_MAX];
    int32_t maxPlayerek;
};

// Every item of the save order, in order; reg is the extra word of old saves.
template <typename F> bool sorrend(DiplomaciaKep& k, int version, F elem) {
    // Saving and loading both walk this one list, so their order cannot drift apart. After the
    // first failure ok stays false and no further item is passed on. The 76 bytes are 19 values of
    // 4.
    bool ok = elem(k.kapcsolatok, int(sizeof k.kapcsolatok));
    for (int32_t* t : {k.macskak, k.papagajok, k.evfordulok, k.gyengesegek, k.korok}) ok = ok && elem(t, 76);
    ok = ok && elem(k.udvozolt, 19) && elem(&k.uzenet, 52) && elem(&k.valasz, 48);
    ok = ok && elem(&k.listaMut, 4) && elem(&k.listaMut2, 4);
    // Streams before version 96 carry this word. Leaving it out there would shift all later fields
    // by 4 bytes.
    if (version < 96) ok = ok && elem(&k.regi, 4);
    ok = ok && elem(&k.kivalasztott, 4) && elem(&k.kivalasztottRegi, 4) && elem(&k.mostHany, 4);
    return ok && elem(k.lista, int(sizeof k.lista)) && elem(&k.maxPlayerek, 4);
}

void kepKeszit(DiplomaciaKep& k) {
    std::memcpy(k.kapcsolatok, AktPlayerek, sizeof AktPlayerek);
    std::memcpy(k.macskak, BirodalmiMacskak, 76);
    std::memcpy(k.papagajok, BirodalmiPapagajok, 76);
    std::memcpy(k.evfordulok, BirodalmiEvfordulok, 76);
    std::memcpy(k.gyengesegek, BirodalmiGyengesegek, 76);
    std::memcpy(k.korok, HanyevesAzUralkodo, 76);
    std::memcpy(k.udvozolt, VoltmarUdvozloUzenetEbbenAzEvben, 19);
    k.uzenet = AktDipUzenet;
    k.valasz = AktDipValasz;
    // Both words get the same count, and kepHiba refuses an image where they differ, which catches
    // a shifted stream.
    k.listaMut = k.listaMut2 = SpecialListaMut;
    k.regi = 0;
    k.kivalasztott = PlayerSelected;
    k.kivalasztottRegi = PlayerSelectedOld;
    k.mostHany = MostHanyPlayerVan;
    std::memcpy(k.lista, SpecialLista, sizeof SpecialLista);
    k.maxPlayerek = MaxPlayerek;
}

// The first value of the image that no peer could have saved, nullptr when there is none.
const char* kepHiba(const DiplomaciaKep& k, int& ertek) {
    auto hiba = [&ertek](const char* mi, int v) {
        ertek = v;
        return mi;
    };
    // Checked first because the contact loop and the range of the selections below depend on it.
    if (k.maxPlayerek < 0 || k.maxPlayerek > DIP_KAPCSOLAT_MAX) return hiba("contact count", k.maxPlayerek);
    for (int i = 0; i < k.maxPlayerek; ++i)
        if (!ErvenyesBirodalom(k.kapcsolatok[i].Birodalom))
            return hiba("contact empire", k.kapcsolatok[i].Birodalom);
    if (k.mostHany < 0 || k.mostHany > DIP_KAPCSOLAT_MAX) return hiba("refreshed contact count", k.mostHany);
    // -1 is accepted as no selection; any other value must name a listed contact.
    for (int32_t v : {k.kivalasztott, k.kivalasztottRegi})
        if (v < -1 || v >= k.maxPlayerek) return hiba("selected contact", v);
    for (int32_t v : {k.listaMut, k.listaMut2})
        if (v < 0 || v > SPECIAL_LISTA_MAX) return hiba("special-offer count", v);
    if (k.listaMut != k.listaMut2) return hiba("second special-offer count", k.listaMut2);
    for (int i = 0; i < k.listaMut; ++i) {
        const SpecialListaElem& e = k.lista[i];
        // Free entries may hold leftovers in their other fields, so they are not checked.
        if (e.Azon == 0) continue;
        if (e.Leiro < 0 || e.Leiro >= SPECIAL_LEIRO_MAX) return hiba("special-offer descriptor", e.Leiro);
        if (!ErvenyesBirodalom(e.Birodalom)) return hiba("special-offer empire", e.Birodalom);
    }
    return nullptr;
}

} // namespace

bool Diplomacy_Save(int mode, int version) {
    // The image is static, so it keeps the previous call's contents and two calls must not
    // overlap.
    static DiplomaciaKep k;
    // Mode 1 loads. Any other mode fills the image from the live state and hands it on with that
    // mode.
    if (mode != 1) {
        kepKeszit(k);
        return sorrend(k, version, [mode](void* p, int n) { return LoadSaveVariable(p, n, mode); });
    }
    // The day is not saved, and the game was saved after its tick had seen the day: the day's yearly reset must
    // not run again on the loading or joining peer alone. The date is read before this hook.
    DipOldNap = Nap;
    // Clears what an earlier save or load left, so a version without the extra word does not keep
    // an old value in it.
    k = {};
    if (!sorrend(k, version, [](void* p, int n) { return LoadSaveVariable(p, n, 1); })) {
        SDL_Log("%s: the diplomacy state is cut short; it is not loaded", NevDiplomacState);
        return false;
    }
    // Up to here the live state is untouched except DipOldNap, so a short or damaged stream leaves
    // the contacts and offers of the running game in place.
    int ertek = 0;
    if (const char* hiba = kepHiba(k, ertek)) {
        SDL_Log("%s: %s %d is out of range; the diplomacy state is not loaded", NevDiplomacState, hiba,
                ertek);
        return false;
    }
    std::memcpy(AktPlayerek, k.kapcsolatok, sizeof AktPlayerek);
    std::memcpy(BirodalmiMacskak, k.macskak, 76);
    std::memcpy(BirodalmiPapagajok, k.papagajok, 76);
    std::memcpy(BirodalmiEvfordulok, k.evfordulok, 76);
    std::memcpy(BirodalmiGyengesegek, k.gyengesegek, 76);
    std::memcpy(HanyevesAzUralkodo, k.korok, 76);
    std::memcpy(VoltmarUdvozloUzenetEbbenAzEvben, k.udvozolt, 19);
    AktDipUzenet = k.uzenet;
    AktDipValasz = k.valasz;
    SpecialListaMut = k.listaMut;
    PlayerSelected = k.kivalasztott;
    PlayerSelectedOld = k.kivalasztottRegi;
    MostHanyPlayerVan = k.mostHany;
    std::memcpy(SpecialLista, k.lista, sizeof SpecialLista);
    MaxPlayerek = k.maxPlayerek;
    // Only a single-player game has one view of the waiting offers that every peer shares; a stream that carries
    // them (107 on) brings them all after these records.
    PendingOffersClear();
    if (!MultiPlayerMode)
        for (int i = 0; i < MaxPlayerek; ++i) {
            const DiplomaciaiUzenetTipus& m = AktPlayerek[i].FogadottAjanlat;
            // An offer is taken over if it is still open, comes from a valid empire other than EN
            // and is addressed to EN. The sender check also keeps the table index in range.
            if (!AktPlayerek[i].AjanlatVan || !ErvenyesBirodalom(m.Kitol) || m.Kinek != EN || m.Kitol == EN) continue;
            PendingOffer[m.Kitol][EN] = m;
            PendingOfferSet[m.Kitol][EN] = 1;
        }
    return true;
}

namespace {
void diplomac_state_reset() {
    std::memset(AktPlayerek, 0, sizeof AktPlayerek);
    MaxPlayerek = MostHanyPlayerVan = 0;
    // Zero would select the first contact, so the empty value has to be set explicitly.
    PlayerSelected = PlayerSelectedOld = -1;
    for (int32_t* t : {BirodalmiMacskak, BirodalmiPapagajok, BirodalmiEvfordulok, BirodalmiGyengesegek,
                       HanyevesAzUralkodo})
        std::fill(t, t + 19, 0);
    std::memset(VoltmarUdvozloUzenetEbbenAzEvben, 0, sizeof VoltmarUdvozloUzenetEbbenAzEvben);
    AktDipUzenet = {};
    AktDipValasz = {};
    Keszazajanlat = Lehetseges = DipVoltMarSzovegBeolvasva = false;
    OldDipIdo = 0;
    PendingOffersClear();
    std::memset(CsaladtagSzovegek, 0, sizeof CsaladtagSzovegek);
    std::memset(CsaladtagSzovegek2, 0, sizeof CsaladtagSzovegek2);
    std::memset(Beszolasok, 0, sizeof Beszolasok);
    std::memset(StatuszNevek, 0, sizeof StatuszNevek);
    std::memset(Menunevek, 0, sizeof Menunevek);
    CsaladtagString[0] = CsaladtagString2[0] = 0;
    specialTorol();
    // Goes together with emptying the descriptor table: if the flag stayed set,
    // Diplomacy_ReadSpecials would return early and no special offer could be added.
    specialBeolvasva = false;
    std::memset(SpecialLista, 0, sizeof SpecialLista);
    SpecialListaMut = 0;
}
QTV_AT_START(diplomac_state_reset(), Legacy_RegisterReset(&diplomac_state_reset));
} // namespace

bool DiplomacyStarted = false;

namespace {

bool ds_birodalom(int e) {
    return e >= 1 && e <= 18;
}
bool ds_haboru(int a, int b) {
    return ds_birodalom(a) && ds_birodalom(b) && Viszony[a][b].vSzovetsegiAllapot == 1;
}
bool ds_tulaj(int empire, int planet) {
    // Planet numbers come from message data, so they are checked against the planet count and the
    // table size before use.
    return planet >= 1 && planet <= std::min(HanyBolygo, 200) && Bolygok[planet].pTulaj == empire;
}
// The empire holds a kidnapped family member (the table covers the players 1 to 8).
bool ds_elrabolt(int e) {
    return e >= 1 && e <= 8 && CsaladtagElrabolvaKi[e] > 0;
}

// The subject of a waiting offer has gone: the offer lapses.
bool ds_lejart(const DiplomaciaiUzenetTipus& m) {
    // Data1 and Data2 are the kind and item on the first side; Data3 and Data4 are the same for
    // what an exchange asks in return. If empire 2 offers planet 40 to empire 3 (Data1 2, Data2
    // 40), the offer lapses once 2 no longer owns it.
    const int s = m.Kitol, r = m.Kinek, t = m.Data1, p = m.Data2, u = m.Data3, q = m.Data4;
    switch (m.Tipus) {
    case DIP_SZERZODES:
        // A treaty offer of kind 5 has no point once the two are already allied; other treaty
        // kinds do not lapse here.
        return t == 5 && ds_birodalom(s) && ds_birodalom(r) && Viszony[s][r].vSzovetsegiAllapot == 5;
    case DIP_CSERE:
        // Either half failing ends the whole exchange. Kind 5 asks for a war on a third empire, so
        // it lapses when that war already exists.
        return (t == 4 && !ds_elrabolt(r)) || (t == 2 && !ds_tulaj(s, p)) || (t == 5 && ds_haboru(p, s)) ||
               (u == 4 && !ds_elrabolt(s)) || (u == 2 && !ds_tulaj(r, q)) || (u == 5 && ds_haboru(q, r));
    case DIP_KOVETELES:
        // In a demand the recipient is the one who gives, so planet and war are tested for r and
        // kind 4 for s, the reverse of a gift.
        return (t == 4 && !ds_elrabolt(s)) || (t == 2 && !ds_tulaj(r, p)) || (t == 5 && ds_haboru(p, r));
    case DIP_AJANDEK:
        return (t == 4 && !ds_elrabolt(r)) || (t == 2 && !ds_tulaj(s, p)) || (t == 5 && ds_haboru(p, s));
    default:
        return false;
    }
}

} // namespace

void FRISSIT_Diplomacy() {
    // The tick can run many times a day; remembering the day lets the yearly step happen once on
    // day 1 of month 1.
    if (Nap != DipOldNap) {
        DipOldNap = Nap;
        if (Honap == 1 && Nap == 1)
            for (int e = 1; e <= 18; ++e) {
                VoltmarUdvozloUzenetEbbenAzEvben[e] = 0;
                ++HanyevesAzUralkodo[e];
            }
    }
    // The yearly step above runs even before diplomacy has started; the offer checks do not.
    if (!DiplomacyStarted) return;
    MI_Diplomacy();
    MostHanyPlayerVan = KigyujtPlayerek();
    for (int i = 0; i < std::clamp(MaxPlayerek, 0, int(DIP_KAPCSOLAT_MAX)); ++i) {
        DipPlayerTipus& c = AktPlayerek[i];
        // Setting Visszavonva and clearing AjanlatVan below makes a lapsed offer fail this test
        // next time, so its sender is passed to AutoCancelMessage once.
        if (!c.AjanlatVan || c.FogadottAjanlat.Visszavonva || !ds_lejart(c.FogadottAjanlat)) continue;
        c.FogadottAjanlat.Visszavonva = 1;
        c.AjanlatVan = 0;
        AutoCancelMessage(c.FogadottAjanlat.Kitol);
    }
}

void NEWGAME_Diplomacy() {
    Diplomacy_ReadSpecials();
    MaxPlayerek = 0;
    PendingOffersClear();
    // All slots are prepared, not just live ones, as the list is empty at this point.
    for (int i = 0; i < DIP_KAPCSOLAT_MAX; ++i)
        InitBirodalom(i);
    DiplomacyStarted = true;
    // The rulers' data take part in what the menus offer and the texts say, so every peer must draw the same:
    // the draws come from the rules generator as seeded for the game, not from a clock.
    for (int e = 1; e <= 18; ++e) {
        // The number and order of these draws are part of the game's random sequence. Adding,
        // dropping or swapping one changes the values that follow, and peers that differ here
        // would drift apart.
        BirodalmiMacskak[e] = random(10);
        BirodalmiPapagajok[e] = random(10);
        BirodalmiEvfordulok[e] = random(12) + 1;
        BirodalmiGyengesegek[e] = random(10);
        HanyevesAzUralkodo[e] = random(10) + 30;
        VoltmarUdvozloUzenetEbbenAzEvben[e] = 0;
    }
    // The first tick sees a new day, so a game that begins on day 1 of month 1 adds a year to each
    // reign at once.
    DipOldNap = -1;
    // While this is true the opening animation does not advance, so clearing it lets the screen
    // open anew.
    dipKINYITVA = false;
}
