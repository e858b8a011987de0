// The computer players' state, set-up, shared figures, designs and research choice; see the header.
#include "sources_base/computer/mi.h"

#include "sources_base/design/design.h"
#include "sources_base/diplomacy/diplomac.h"
#include "sources_base/research/research.h"
#include "sources_base/shell/console.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/texts_builtin.h"

#include <algorithm>
#include <cstring>
#include <string>

// Holds the computer empires' tables and makes their recurring decisions. INIT_MI gives all
// empires their starting state, FRISSIT_MI_SZAMOLAS renews the centre and main fleet of living
// ones, FRISSIT_MI_DESIGN keeps the designs for each hull up to date, and FRISSIT_MI_FEJLESZTES
// starts the next research. Empires, planets, fleets, designs and hulls are numbered from 1 and 0
// means none, hence the extra element in the tables. MiMennyiIdeigNemLehetTervUpgrade links set-up
// to design work: while it is not 0, existing designs are recalculated but not refilled.
int32_t MiFoBolygo[19];
int32_t MiFoFlotta[19];
int32_t MiBirodalomKozeppontX[19], MiBirodalomKozeppontY[19];
int32_t MiUtolsoSzarKolonizalas[19];
int32_t MiMennyiIdeigNemPakolhatFelTankot[19];
int32_t MiMennyiIdeigTartATankPakoloFazis[19];
int32_t MiMennyiIdeigNemLehetTervUpgrade[19];
uint8_t VanUresBolygo[19];
// The design number used for each hull, 0 for none; the second table holds the special variants.
int16_t MiTervMutato[19][25];
int16_t MiTervMutatoSpec[19][25];
uint8_t MiFelderitesRacs[19][21][21];
MiGyarthatoCuccTipus MiGyarthatoCuccok[19][11];

namespace {

constexpr int HAJOTESTEK = 24;
// Designs 1 to 40 are the initial and story designs: the computer adopts and refits only those above.
constexpr int ELSO_SAJAT_TERV = 41;

// Taking the array by reference lets sizeof cover the whole table. It writes raw zero bytes, so it
// suits plain data only.
template <typename T>
void torol(T& tabla) {
    std::memset(static_cast<void*>(&tabla), 0, sizeof tabla);
}

void tervtablakTorol(int e) {
    for (int l = 1; l <= HAJOTESTEK; ++l) MiTervMutato[e][l] = MiTervMutatoSpec[e][l] = 0;
}

// The state an empire starts with; the refit block as given.
void allapotTorol(int e, int tervBlokk) {
    VanUresBolygo[e] = 0;
    MiFoBolygo[e] = MiFoFlotta[e] = 0;
    MiVeszelyAllapot[e] = 1;
    MiBirodalomKozeppontX[e] = MiBirodalomKozeppontY[e] = 0;
    MiUtolsoSzarKolonizalas[e] = 0;
    MiMennyiIdeigNemPakolhatFelTankot[e] = MiMennyiIdeigTartATankPakoloFazis[e] = 0;
    MiMennyiIdeigNemLehetTervUpgrade[e] = tervBlokk;
    tervtablakTorol(e);
}

// Fields not named here start at zero. Alliance state 3 is not the 1 that MI_HannyalHarcol counts,
// so a fresh relation adds nothing there.
ViszonyTipus ujViszony() {
    ViszonyTipus r{};
    r.vRegiHaboruk = r.vStoryViszony = r.vDiplomViszony = 5000;
    r.vAlapDiplomViszony = r.vErzekeltEro = r.vSzivessegEgyenleg = 5000;
    r.vEroviszony = r.vSzovetsegiRendszer = r.vViszony = 5000;
    r.vSzovetsegiAllapot = 3;
    return r;
}

// Null unless the fleet exists and still belongs to e, since a remembered number may by now refer
// to another empire's fleet.
const FlottaTipus* sajatFlotta(int e, int f) {
    const FlottaTipus* fl = f >= 1 ? FlottaRekord(f) : nullptr;
    return fl && fl->fTulaj == e ? fl : nullptr;
}

// The main fleet's name: the format with the race's name in place of its %s, at most 20 characters. The format
// comes from the text files, so it is never handed to printf.
void foFlottaNev(int e, FlottaTipus& fl) {
    std::string nev(static_cast<const char*>(MiFoFlottaNev));
    const int faj = PlayerFaj[e];
    const std::string fajNev = faj >= 1 && faj <= 14 ? std::string(static_cast<const char*>(Faj_Nev[faj])) : "";
    // Only the first %s is replaced; a format without one is used as it is.
    if (const size_t hol = nev.find("%s"); hol != std::string::npos) nev.replace(hol, 2, fajNev);
    std::memset(fl.fNev, 0, sizeof fl.fNev);
    // One byte less than the field is copied, so the zero written by memset still ends a cut name.
    std::memcpy(fl.fNev, nev.data(), std::min(nev.size(), sizeof fl.fNev - 1));
}

} // namespace

// --- Shared figures ----------------------------------------------------------------------------------------------

void FRISSIT_MI_SZAMOLAS() {
    for (int e = 1; e <= 18; ++e) {
        if (!EloBirodalom(e)) continue;
        float x = 0.0f, y = 0.0f;
        int n = 0;
        for (int p = 1; p <= std::min(HanyBolygo, 200); ++p)
            if (Bolygok[p].pTulaj == e) {
                x += Bolygok[p].px;
                y += Bolygok[p].py;
                ++n;
            }
        // The plain average of the planets' positions: (10, 20) and (30, 40) give (20, 30).
        // Without planets the centre is (0, 0), which also avoids dividing by zero.
        MiBirodalomKozeppontX[e] = n > 0 ? int32_t(x / float(n)) : 0;
        MiBirodalomKozeppontY[e] = n > 0 ? int32_t(y / float(n)) : 0;

        int fo = 0;
        int32_t legerosebb = 0;
        for (int f = 1; f <= OsszHanyFlotta; ++f) {
            const FlottaTipus& fl = Flottak[f];
            if (fl.fTulaj != e || (fl.fFlags & (fSpecKolonizalo | fSpecTerraformalo)) || fl.fAzonosito != 0) continue;
            // The first suitable fleet is taken whatever its strength, and after that only a
            // stronger one replaces it. With strengths 40, 90 and 90 the second is chosen, so a
            // tie keeps the lower number.
            if (fo == 0 || fl.fOsszEro > legerosebb) {
                fo = f;
                legerosebb = fl.fOsszEro;
            }
        }
        // Must come before MiFoFlotta is overwritten, because the old main fleet loses its visible
        // name here. If the same fleet is chosen again, the flag is set once more below.
        if (!EmberJatszik(e) && sajatFlotta(e, MiFoFlotta[e]))
            Flottak[MiFoFlotta[e]].fFlags &= uint16_t(~fNeveLatszik);
        MiFoFlotta[e] = fo;
        if (fo > 0) {
            Flottak[fo].fFlags &= uint16_t(~fSpecAtiranyitott);
            if (!EmberJatszik(e)) {
                foFlottaNev(e, Flottak[fo]);
                Flottak[fo].fFlags |= fNeveLatszik;
            }
        }

        for (int m = 1; m <= 18; ++m)
            if (EloBirodalom(m) && (BirodalomIsmeri[e][m] & 1)) --BirodalomMiotaIsmeri[e][m];
    }
}

// Counts the other empires whose relation to e is in state 1; an invalid empire gives 0.
int MI_HannyalHarcol(int e) {
    if (!ErvenyesBirodalom(e)) return 0;
    int n = 0;
    for (int l = 1; l <= std::min(ProgramPlayers2, 18); ++l)
        if (l != e && Viszony[e][l].vSzovetsegiAllapot == 1) ++n;
    return n;
}

// --- Set-up ------------------------------------------------------------------------------------------------------

void INIT_MI() {
    for (int e = 1; e <= 18; ++e) {
        // Every empire counts as living during set-up, even one without planets; those are marked
        // out only after the relations are done.
        BirodalomEl[e] = 1;
        BirodalomVisszaSzamlalas[e] = 100;
        allapotTorol(e, 0);
        torol(MiFelderitesRacs[e]);
        if (BirodalomMIzik[e] & 1) FRISSIT_MI_DESIGN(e, true);
    }
    for (int e = 1; e <= 18; ++e)
        for (int m = 1; m <= 18; ++m) {
            Viszony[e][m] = ujViszony();
            if (e <= 8 && m <= 8) DiplomaciaMikorHivtaUtoljara[e][m] = 0;
        }
    // Called once every pair has its starting values, so it does not meet a half-filled table.
    FRISSIT_Viszony();
    for (int e = 1; e <= 18; ++e)
        if (BirodalomHanyBolygo[e] == 0) BirodalomEl[e] = 0;
    for (int e = 1; e <= 18; ++e)
        for (int c = 1; c <= 10; ++c) MiGyarthatoCuccok[e][c] = {};
}

void INIT_MI_KIESETT(int e) {
    if (!ErvenyesBirodalom(e) || !EloBirodalom(e) || EmberJatszik(e)) return;
    // The reset empties the design tables and the block of 720 stops refilling. The design call
    // below therefore adopts a suitable existing design with its contents, and fills only those it
    // newly creates.
    allapotTorol(e, 720);
    if (BirodalomMIzik[e] & 1) FRISSIT_MI_DESIGN(e, true);
}

// --- Designs -----------------------------------------------------------------------------------------------------

namespace {

// Null for 0 or a number past the empire's design count. The helpers below use the result
// untested, so they must be given a valid number.
TervTipus* terv_mi(int e, int d) {
    return d >= 1 && d <= OsszHanyTerv[e] ? TervRekord(e, d) : nullptr;
}

// The production lines building design d take the change of its production time, never below 0.
void gyartasIdoValtozott(int e, int d, int32_t regi) {
    const int32_t uj = terv_mi(e, d)->tGyartasIdo;
    // An old time of 0 marks a design just entered in the tables, and its lines are left alone.
    if (regi <= 0) return;
    for (int p = 1; p <= std::min(HanyBolygo, 200); ++p) {
        if (Bolygok[p].pTulaj != e) continue;
        BolygoGyartasTipus& gy = Bolygok[p].pGyartas;
        // The remaining time shifts by the difference. If the time goes from 100 to 130, a line
        // with 40 left gets 70; if it drops to 50, the result -10 becomes 0.
        for (int sor = 0; sor < 2; ++sor)
            if (gy.pProdTerv[sor][0] == d) gy.pProdHatra[sor] = std::max(gy.pProdHatra[sor] + (uj - regi), 0);
    }
}

void ujraTervez(int e, int d, int valtozat, bool tolt) {
    // Read before the redesign, which replaces the value that the production lines are compared
    // with.
    const int32_t regi = terv_mi(e, d)->tGyartasIdo;
    if (tolt) TervAutoDesign(e, d, valtozat);
    TervUjraSzamol(e, d, false, true);
    gyartasIdoValtozott(e, d, regi);
}

// The role flags that keep a hull from having a special design.
bool nincsSpecialis(int l) {
    const AlapTipus& a = Alapok[l];
    const int t = a.aTalalmany;
    const bool fix = t >= 0 && t <= 192 && (Talalmanyok[t].rHajotestFix & 1);
    // The flags are joined and bit 0 tested, so one of them is enough.
    return fix || ((a.aKolonizalo | a.aTerraformalo | a.aVadasz | a.aUrbazis | a.aUrbazisMozgathato) & 1);
}

bool sajatTervben(int e, int d) {
    for (int l = 1; l <= HAJOTESTEK; ++l)
        if (MiTervMutato[e][l] == d || MiTervMutatoSpec[e][l] == d) return true;
    return false;
}

} // namespace

// Works in two passes. The first goes through the hulls, ordinary variant before special, finds or
// creates a design for an empty entry and recalculates it. The second refits the empire's
// remaining visible designs. Fleets are recalculated last, when all designs have their final
// figures.
void FRISSIT_MI_DESIGN(int e, bool force) {
    if (!ErvenyesBirodalom(e) || EmberJatszik(e) || DebugData[DEBUG_AI_OFF] != 0) return;
    for (int l = 1; l <= HAJOTESTEK; ++l) {
        for (int v = 0; v <= 1; ++v) {
            if (v == 1 && MultiPlayerMode) continue;
            // Hulls 13 and 14 are handled only when VanUresBolygo is set or the call is forced.
            if ((l == 13 || l == 14) && !(VanUresBolygo[e] & 1) && !force) continue;
            int16_t& bejegyzes = v == 0 ? MiTervMutato[e][l] : MiTervMutatoSpec[e][l];
            if (v == 1 && nincsSpecialis(l)) {
                bejegyzes = 0;
                continue;
            }
            bool tolt = MiMennyiIdeigNemLehetTervUpgrade[e] == 0;
            // Must precede the reading of the entry below: a number outside the design list
            // becomes 0 and is then treated as empty.
            for (int16_t* x : {&MiTervMutato[e][l], &MiTervMutatoSpec[e][l]})
                if (*x < 0 || *x > OsszHanyTerv[e]) *x = 0;

            int d = bejegyzes;
            const int talalmany = Alapok[l].aTalalmany;
            if (d == 0 && talalmany >= 1 && talalmany <= 192 && Talalmanyok[talalmany].rProjectAllapot[e] == 5) {
                // Only the ordinary variant adopts an existing design. The search does not stop at
                // a match, so the highest number wins: of 45 and 60 it takes 60.
                if (v == 0)
                    for (int x = ELSO_SAJAT_TERV; x <= OsszHanyTerv[e]; ++x) {
                        const TervTipus& t = *terv_mi(e, x);
                        if (t.tTipus >= 0 && (t.tLathato & 1) && !(t.tNemLehetModositani & 1) && t.tAlap == l) d = x;
                    }
                if (d == 0) {
                    d = TervNew(e, 0);
                    tolt = true;
                }
                if (TervTipus* t = terv_mi(e, d)) {
                    // A new design is always cleared; an adopted one keeps its contents while the
                    // upgrade block runs.
                    if (tolt) TervClear(e, d);
                    t = terv_mi(e, d);
                    t->tAlap = l;
                    // 21 bytes are cleared and the multiplayer copy takes at most 20, so the name
                    // stays terminated.
                    std::memset(t->tNev, 0, 21);
                    if (!MultiPlayerMode)
                        DesignPoenosanElnevez(e, l, t->tNev, v);
                    else
                        std::memcpy(t->tNev, Talalmanyok[talalmany].rNev, strnlen(Talalmanyok[talalmany].rNev, 20));
                    bejegyzes = int16_t(d);
                    // Makes gyartasIdoValtozott see an old time of 0, so the first calculation
                    // does not shift the production lines.
                    t->tGyartasIdo = 0;
                } else {
                    d = 0;
                }
            }
            if (d > 0) ujraTervez(e, d, v, tolt);
        }
    }
    // Designs in the tables were already handled above, so sajatTervben leaves them out here.
    if (MiMennyiIdeigNemLehetTervUpgrade[e] == 0)
        for (int d = ELSO_SAJAT_TERV; d <= OsszHanyTerv[e]; ++d) {
            const TervTipus& t = *terv_mi(e, d);
            if (t.tTipus >= 0 && (t.tLathato & 1) && !sajatTervben(e, d)) ujraTervez(e, d, 0, true);
        }
    FlottakUjraSzamol();
}

// --- Research ----------------------------------------------------------------------------------------------------

void FRISSIT_MI_FEJLESZTES(int e) {
    if (!ErvenyesBirodalom(e) || EmberJatszik(e)) return;
    // A number outside the table (a damaged save) researches nothing, as the research tick reads it.
    if (ResearchAktFejlesztett[e] >= 1 && ResearchAktFejlesztett[e] <= 192) return;
    // Races above 8 use the priorities of column 1.
    const int faj = PlayerFaj[e] > 8 ? 1 : PlayerFaj[e];
    const bool szerkeszto = e == EN && DebugData[DEBUG_SCENEDIT] != 0;
    int valasztott = 0, prioritas = 0;
    for (int a = 1; a <= 192; ++a) {
        const TalalmanyTipus& t = Talalmanyok[a];
        if (t.rProjectAllapot[e] != 3 || !(szerkeszto || LaborokElegendok(e, a))) continue;
        const int p = t.rMiPrioritas[faj];
        // The smallest positive priority wins and the first of equals stays. Zero is the weakest:
        // priorities 0, 7, 3 end with the third, but a lone project with 0 is still chosen.
        if (valasztott == 0 || (p > 0 && (prioritas == 0 || p < prioritas))) {
            valasztott = a;
            prioritas = p;
        }
    }
    if (valasztott == 0) return;
    // State 3 becomes 4 together with the stored number, and that number makes later calls return
    // early until it is cleared.
    Talalmanyok[valasztott].rProjectAllapot[e] = 4;
    ResearchAktFejlesztett[e] = valasztott;
}

namespace {
// Clears all the tables defined at the top, index 0 included; a table added there needs a line
// here.
QTV_AT_START(Legacy_RegisterReset([] {
    torol(MiFoBolygo);
    torol(MiFoFlotta);
    torol(MiBirodalomKozeppontX);
    torol(MiBirodalomKozeppontY);
    torol(MiUtolsoSzarKolonizalas);
    torol(MiMennyiIdeigNemPakolhatFelTankot);
    torol(MiMennyiIdeigTartATankPakoloFazis);
    torol(MiMennyiIdeigNemLehetTervUpgrade);
    torol(VanUresBolygo);
    torol(MiTervMutato);
    torol(MiTervMutatoSpec);
    torol(MiFelderitesRacs);
    torol(MiGyarthatoCuccok);
}));
} // namespace
