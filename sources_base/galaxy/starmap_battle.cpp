// Battle starts and the unseen space battle; see the header.
#include "sources_base/galaxy/starmap_battle.h"
#include "sources_base/network/lobby.h"

#include "sources_base/galaxy/battle_news.h"

#include "sources_base/colony/colony_economy.h"
#include "sources_base/computer/mi.h"
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/galaxy/starmap.h"
#include "sources_base/galaxy/starmap_tick.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/information/info_charts.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar_battles.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fate.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"
#include "sources_base/world/texts_builtin.h"

#include <SDL_log.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

// Starts battles on the galaxy map and settles at once those that are not shown.
// Starmap_BolygoTamadas chooses between space and ground; SpaceWarIndit and GroundWarIndit each
// weigh the two sides and then open a battle or settle it. SimulateSpBattle copies ships,
// fighters, bases and guns into unit lists, lets Csata fight on the copies and writes the losses
// back. An attacker who survives a settled space battle at a target planet goes on to the landing.
// The result globals hold the last settled battle, so they must be read before the next one.
spwsflotta StoryFlottak[2];
int32_t SpWarKiNyert = 0;
// Attack strength lost in the last settled battle, by the attacker in 1 and the defender in 2.
int32_t CTF_value[3];
// 1 is the attacker and 2 the defender, as in Csata; StoryFlottak counts the same sides from 0.
sp_battle_side_t SpBattleSides[3];

namespace {

int tulaj_starmap_battle(int f) {
    return FlottaHasznalt(f) ? Flottak[f].fTulaj : 0;
}
int bolygoTulaj(int p) {
    return LetezoBolygo(p) ? Bolygok[p].pTulaj : 0;
}

// Story marks of planets whose attack goes straight to the ground, and the one the story handles itself.
constexpr int JEL_FOLDIHARC1 = -8080, JEL_FOLDIHARC2 = -8241, JEL_8620 = -8620;
// Buildings that defend a planet from space: the guns 28 to 31 and the shields 36 to 38.
constexpr int VEDO_EPULETEK[] = {28, 29, 30, 31, 36, 37, 38};
constexpr int GUN_ELSO = 28, GUN_UTOLSO = 31;

// The one-shot story switch spares the attacker the diplomatic consequence (never in a network game); every battle
// start clears it.
void diplomaciaiKovetkezmeny(int tamado, int aldozat) {
    if (!(StoryAdat.NoAttackRecord != 0 && !MultiPlayerMode)) DiplomaciaMegtamadas(tamado, aldozat, false, 0);
    StoryAdat.NoAttackRecord = 0;
}

void nyertCsatat(int e) {
    // Empires count from 1 and the table from 0: a win of empire 3 goes to entry 2. A winner
    // outside 1 to 18 is not counted.
    if (e >= 1 && e <= 18) ++BattlesWon[e - 1];
}


// --- The unseen space battle ---------------------------------------------------------------------------------

enum EgysegFajta { HAJO = 1, VADASZ = 2, URBAZIS = 3, AGYU = 4 };

// One combatant, copied from the game's tables so that the fight can run without touching them.
// What forras points to depends on fajta, and the write-back after the battle relies on it.
struct Egyseg {
    EgysegFajta fajta;
    int32_t ero;    // attack
    int64_t hp;     // hit points
    int32_t forras; // ship entry, stack, space-base position or building slot
    int32_t stackTulaj, stackTerv; // a fighter's stack, as it was when listed
    bool el = true;                // alive: a hit that leaves it at 0 or less kills it, even a hit of 0
};

// A side of more units than this is listed only this far: the unit lists live in memory for the call.
constexpr size_t EGYSEG_MAX = 1000000;

// The three counters must follow the el flags of the units, because the end of the battle is
// decided from them alone. The lock belongs to the side being shot at and outlasts a strike:
// successive attackers work on the same target until it dies or one of them cannot hurt it.
struct Oldal {
    std::vector<Egyseg> egysegek;
    int el = 0, elVadasz = 0, elAgyu = 0; // units, fighters and guns alive
    int lock = 0;                         // the engaged unit (1-based), 0 none

    void hozzaad(const Egyseg& e) {
        if (egysegek.size() >= EGYSEG_MAX) return;
        egysegek.push_back(e);
        ++el;
        if (e.fajta == VADASZ) ++elVadasz;
        if (e.fajta == AGYU) ++elAgyu;
    }
    int n() const { return int(egysegek.size()); }
};

void flottaEgysegei(Oldal& oldal, int f) {
    if (!FlottaHasznalt(f)) return;
    const int o = Flottak[f].fTulaj;
    for (int h = 1; h <= OsszHanyHajo; ++h) {
        if (Hajok[h].hTerv == SZABAD_TERV || Hajok[h].hFlotta != f || Hajok[h].hTerv < 1) continue;
        // Hit points count thirtyfold in battle while attack is taken as it is: a design with 20
        // HP enters with 600. A ship whose design has no record takes no part.
        if (const TervTipus* t = TervRekord(o, Hajok[h].hTerv))
            oldal.hozzaad({HAJO, t->tEro, int64_t(t->tHP) * 30, h, 0, 0});
    }
    for (int k = 1; k <= OsszHanyTank; ++k) {
        const TankTipus& s = Tankok[k];
        if (s.kTerv == SZABAD_TERV || s.kTulaj != f || s.kTerv < 1) continue;
        const TervTipus* t = TervRekord(o, s.kTerv);
        // Only stacks of design type 1 fight in space; the other troops aboard are not listed.
        if (!t || t->tTipus != 1) continue;
        // Each fighter becomes a unit of its own, so a stack of 12 gives 12 targets and 12 strikes
        // a round. The size test ends the loop early, since hozzaad would merely ignore the rest.
        for (int i = 0; i < s.kDarab && oldal.egysegek.size() < EGYSEG_MAX; ++i)
            oldal.hozzaad({VADASZ, t->tEro, int64_t(t->tHP) * 30, k, s.kTulaj, s.kTerv});
    }
}

void bolygoEgysegei(Oldal& oldal, int p, int tulajdonos) {
    const BolygoTipus& b = Bolygok[p];
    // The base list has its entries at 1 to 10; the clamp keeps a stored count outside that from
    // reading past them.
    for (int i = 1; i <= std::clamp(b.pSpBaseHany, 0, 10); ++i)
        if (const TervTipus* t = b.pSpBase[i] >= 1 ? TervRekord(tulajdonos, b.pSpBase[i]) : nullptr)
            oldal.hozzaad({URBAZIS, t->tEro, int64_t(t->tHP) * 30, i, 0, 0});
    for (int s = 1; s <= BuildingSlots(p); ++s) {
        const EpuletTipus& e = Epuletek[p][s];
        // A gun still under construction (eEpIdo not 0) does not fight.
        if (e.eTipus < GUN_ELSO || e.eTipus > GUN_UTOLSO || e.eEpIdo != 0) continue;
        // A gun's attack and hit points come from the invention behind the building, not from a
        // ship design.
        const int inv = EpuletekLeiro[e.eTipus].Talalmany;
        oldal.hozzaad({AGYU, TalalmanyokrEro[inv], int64_t(Talalmanyok[inv].rHP) * 30, s, 0, 0});
    }
}

// Fighters and guns cannot hurt each other, in either direction. Target choice, hits and the
// stalemate test all rest on this.
bool vadaszAgyuPar(const Egyseg& a, const Egyseg& b) {
    return (a.fajta == VADASZ && b.fajta == AGYU) || (a.fajta == AGYU && b.fajta == VADASZ);
}

// The r-th living unit of a side (1-based), in list order.
int elo_starmap_battle(const Oldal& oldal, int r) {
    for (int i = 0; i < oldal.n(); ++i)
        if (oldal.egysegek[size_t(i)].el && --r == 0) return i + 1;
    return 0;
}

// Index 0 stays unused, so that a side's number is its index and 3 minus it is the opponent.
struct Csata {
    Oldal o[3];
    // Neither side can hurt the other: only fighters left on one side, only guns on the other.
    bool patt() const {
        // Taking the fighters off one side and the guns off the other leaves the units that could
        // still do harm. Four fighters against two guns give 4 - 4 = 0 and 2 - 2 = 0, a stalemate.
        // An empty side can pass this test too, so the callers also ask for living units on both
        // sides.
        return (o[1].el - o[1].elVadasz <= 0 && o[2].el - o[2].elAgyu <= 0) ||
               (o[2].el - o[2].elVadasz <= 0 && o[1].el - o[1].elAgyu <= 0);
    }
    bool folyik() const { return o[1].el > 0 && o[2].el > 0 && !patt(); }
    // Unit numbers count from 1, since 0 means "no target" in lock.
    Egyseg& egyseg(int s, int i) { return o[s].egysegek[size_t(i - 1)]; }

    // One strike: the attacker's whole attack, spilling over onto new targets as its target dies. Answers whether
    // it hurt or killed anything.
    bool csapas(int s, const Egyseg& tamado) {
        const int t = 3 - s;
        Oldal& cel = o[t];
        int64_t sebzes = tamado.ero;
        bool hatott = false;
        // An attack of 700 on units with 600 and 300 hit points kills the first, takes the
        // remaining 100 to the second and leaves it at 200. Damage left over when the battle is
        // decided is lost.
        while (sebzes > 0 && folyik()) {
            if (cel.lock == 0) {
                int r = rndlog(7, 1, cel.el, __FILE__, __LINE__);
                cel.lock = elo_starmap_battle(cel, r);
                // Starts from a random living unit and steps round the living ones until it meets
                // one the attacker can hurt, trying each at most once. With three alive and r = 3,
                // the next r is 1.
                for (int probak = 1; probak < cel.el && vadaszAgyuPar(tamado, egyseg(t, cel.lock)); ++probak) {
                    r = r % cel.el + 1;
                    cel.lock = elo_starmap_battle(cel, r);
                }
                // Nothing on the other side can be hurt by this attacker, so its strike ends here.
                if (vadaszAgyuPar(tamado, egyseg(t, cel.lock))) sebzes = 0;
            }
            Egyseg& celpont = egyseg(t, cel.lock);
            int64_t talalat = std::min(sebzes, celpont.hp);
            // The lock may come from an earlier attacker of another kind, such as a ship that
            // engaged a gun before a fighter strikes. The hit then counts 0 and the lock is
            // dropped, but the damage is kept, so the next pass looks for a target that fits.
            if (vadaszAgyuPar(tamado, celpont)) {
                talalat = 0;
                cel.lock = 0;
            }
            celpont.hp -= talalat;
            sebzes -= talalat;
            hatott = hatott || talalat > 0;
            if (celpont.hp <= 0) {
                celpont.el = false;
                hatott = true;
                // The counters must go down together with the el flag, or patt and the random
                // target choice would work with units that are gone.
                --cel.el;
                if (celpont.fajta == VADASZ) --cel.elVadasz;
                if (celpont.fajta == AGYU) --cel.elAgyu;
                cel.lock = 0;
            }
        }
        return hatott;
    }

    // Strikes in a fixed rotation from the cursor until one side is down or neither can hurt the other. A round in
    // which every living unit struck without damage would repeat for ever (units of attack 0, or fighters facing
    // only guns beside units that cannot hurt): the battle ends there.
    void harc() {
        const int n1 = o[1].n(), n = n1 + o[2].n();
        // The cursor starts at random, and the loop below steps before it looks, so the first to
        // strike is the next living unit after it.
        int c = rndlog(7, 1, n, __FILE__, __LINE__);
        int64_t osszTamadas = 0;
        for (int s = 1; s <= 2; ++s)
            for (const Egyseg& e : o[s].egysegek) osszTamadas += e.ero;
        // With no attack on either side no strike could do damage, so the battle ends before it
        // begins.
        if (osszTamadas <= 0) return;
        int hiabavalo = 0;
        while (folyik() && hiabavalo < o[1].el + o[2].el) {
            // The cursor runs over both lists as one: with 3 attackers and 2 defenders, 4 is the
            // first defender, and 1 follows 5. The dead are skipped; folyik has just made sure
            // that someone is alive, so the search ends.
            do c = c % n + 1;
            while (!(c <= n1 ? egyseg(1, c) : egyseg(2, c - n1)).el);
            const int s = c <= n1 ? 1 : 2;
            const Egyseg tamado = s == 1 ? egyseg(1, c) : egyseg(2, c - n1);
            hiabavalo = csapas(s, tamado) ? 0 : hiabavalo + 1;
        }
    }
};

// Must run before the losses are written back, because eroKezdet keeps the hit points the fleet
// started with. SimulateSpBattle fills in ero and allapot afterwards.
void storyRekord(spwsflotta& r, int f, int tulajdonos) {
    r = {};
    r.tulaj = tulajdonos;
    if (!FlottaHasznalt(f)) return;
    std::memcpy(r.nev, Flottak[f].fNev, sizeof Flottak[f].fNev);
    r.flotta = f;
    r.flottaErtek = Flottak[f].fAzonosito;
    r.eroKezdet = Flottak[f].fOsszHP;
}

std::string birodalomNev(int e) {
    // Human empires up to 8 go by the player's name, the others by the empire's name; a number
    // outside 0 to 18 gives an empty text.
    if (EmberiBirodalom(e) && e <= 8)
        return std::string(PlayerNev[e], strnlen(PlayerNev[e], sizeof PlayerNev[e]));
    return e >= 0 && e <= 18 ? std::string(static_cast<const char*>(Birodalom_Nev[e])) : std::string();
}

// The ground units aboard the empire's fleets.
int fleet_troops(int empire) {
    int n = 0;
    for (int f = 1; f <= OsszHanyFlotta; ++f)
        if (FlottaHasznalt(f) && Flottak[f].fTulaj == empire) n += Flottak[f].fHanyTank;
    return n;
}

bool nincsHajo(int f) {
    return !FlottaHasznalt(f) || Flottak[f].fHanyHajo <= 0;
}

// Runs after the losses are written back, so nincsHajo sees who is left; the strengths from before
// the battle therefore have to come in as parameters. A stalemate reads as a defeat of the
// attacker.
void jelentes(int A, int D, int P, int tulajA, int tulaj2, int32_t eroA, int32_t hpA, int32_t eroD, int32_t hpD,
              bool patt) {
    const bool aVesztett = nincsHajo(A);
    const std::string bolygoResz = P > 0 ? " Planet: " + std::to_string(BolygoMennyiIonGunEro[P]) : "";
    const std::string dResz = " (pwr:" + std::to_string(eroD) + " HP:" + std::to_string(hpD) + bolygoResz + ").";
    const std::string aResz = " (pwr:" + std::to_string(eroA) + " HP:" + std::to_string(hpA) + ") ";
    std::string szoveg;
    int szin;
    if (tulajA == EN) {
        szoveg = "You" + aResz + "have " + (aVesztett || patt ? "been defeated by " : "vanquished ") + birodalomNev(tulaj2);
        if (D != 0) szoveg += dResz;
        szin = aVesztett ? 6 : 7;
    } else {
        szoveg = birodalomNev(tulajA) + aResz + "has " +
                 (aVesztett || patt ? "been defeated by our forces" : "vanquished you") + dResz;
        if (D == 0)
            szin = aVesztett ? 7 : 6;
        else
            szin = nincsHajo(D) ? 6 : 7;
    }
    AddSzoveg(CString(szoveg.c_str()), szin);
}


} // namespace

// Answers the winning empire, or 0 when the attacker cannot fight. The order matters: the starting
// strengths are noted, the battle runs on copies, the tally is taken, the losses are written back,
// and after the reports the beaten fleet is moved and empty ones are deleted.
int SimulateSpBattle(int A, int D, int P) {
    if (A < 0 || D < 0) return 0;
    if (!FlottaHasznalt(A)) {
        SDL_Log("SimulateSpBattle: attacker %d is no fleet in use", A);
        return 0;
    }
    // A defender that is no fleet in use, or a planet outside the galaxy, does not take part.
    if (!FlottaHasznalt(D)) D = 0;
    if (!LetezoBolygo(P)) P = 0;

    const int tulajA = tulaj_starmap_battle(A), tulaj2 = D ? tulaj_starmap_battle(D) : bolygoTulaj(P);
    storyRekord(StoryFlottak[0], A, tulajA);
    storyRekord(StoryFlottak[1], D, tulaj2);
    // Deleting ships and tanks lowers the fleets' totals, so the starting values are kept for the
    // report and for CTF_value.
    const int32_t eroA = Flottak[A].fOsszEro, hpA = Flottak[A].fOsszHP;
    const int32_t eroD = D ? Flottak[D].fOsszEro : 0, hpD = D ? Flottak[D].fOsszHP : 0;
    rndlog(7, 0, 100, __FILE__, __LINE__);

    Csata cs;
    flottaEgysegei(cs.o[1], A);
    flottaEgysegei(cs.o[2], D);
    // The planet's guns and bases fire for its owner: the attacker's own planet listed with the defender would have
    // the attacker's fleet destroy them.
    if (const int bolygoOldal = SpBattlePlanetSide(A, D, P)) bolygoEgysegei(cs.o[bolygoOldal], P, bolygoTulaj(P));
    cs.harc();
    // harc can also stop because a whole round did no damage. That is not a stalemate in this
    // sense and is decided further down like an ordinary battle.
    const bool patt = cs.o[1].el > 0 && cs.o[2].el > 0 && cs.patt();
    for (int s = 1; s <= 2; ++s) {
        sp_battle_side_t& t = SpBattleSides[s];
        t = {};
        t.owner = s == 1 ? tulajA : tulaj2;
        for (const Egyseg& e : cs.o[s].egysegek) {
            const bool lost = e.hp <= 0;
            // Both tables are indexed by EgysegFajta, which starts at 1, hence the null in front.
            // A new kind of unit needs an entry in each.
            int* in[] = {nullptr, &t.ships_in, &t.fighters_in, &t.bases_in, &t.guns_in};
            int* out[] = {nullptr, &t.ships_lost, &t.fighters_lost, &t.bases_lost, &t.guns_lost};
            ++*in[e.fajta];
            *out[e.fajta] += lost;
            t.strength_in += e.ero;
            if (lost) t.strength_lost += e.ero;
        }
    }

    for (int s = 1; s <= 2; ++s)
        for (const Egyseg& e : cs.o[s].egysegek) {
            if (e.hp > 0) continue;
            switch (e.fajta) {
            case HAJO: HajoDelete(e.forras); break;
            // Fighters are taken away one at a time by owner and design as noted when they were
            // listed, because the stack's own entry can change while its tanks go.
            case VADASZ: TankDelete(e.stackTulaj, e.stackTerv, 1); break;
            // The slot is only emptied here. Closing the gap at once would shift the later bases,
            // and their stored positions would then hit the wrong ones.
            case URBAZIS: Bolygok[P].pSpBase[e.forras] = 0; break;
            case AGYU: EpuletDelete(P, e.forras); break;
            }
        }
    if (P > 0) {
        BolygoTipus& b = Bolygok[P];
        int megmarad = 0;
        // Moves the remaining bases to the front once all losses are in: designs 5, 0, 7 become 5,
        // 7, 0 with a count of 2.
        for (int i = 1; i <= std::clamp(b.pSpBaseHany, 0, 10); ++i)
            if (b.pSpBase[i] != 0) b.pSpBase[++megmarad] = b.pSpBase[i];
        for (int i = megmarad + 1; i <= 10; ++i) b.pSpBase[i] = 0;
        b.pSpBaseHany = megmarad;
    }

    if ((tulajA == EN || tulaj2 == EN) && Lang == 1) jelentes(A, D, P, tulajA, tulaj2, eroA, hpA, eroD, hpD, patt);

    // A fleet that is gone has lost its whole starting strength.
    CTF_value[1] = eroA - (FlottaHasznalt(A) ? Flottak[A].fOsszEro : 0);
    CTF_value[2] = D ? eroD - (FlottaHasznalt(D) ? Flottak[D].fOsszEro : 0) : 0;
    StoryFlottak[0].ero = FlottaHasznalt(A) ? Flottak[A].fOsszHP : 0;
    StoryFlottak[1].ero = D && FlottaHasznalt(D) ? Flottak[D].fOsszHP : 0;

    // With both sides alive and no stalemate the attacker is taken as the winner.
    int w = cs.o[1].el > 0 ? 1 : 2;
    // In a stalemate the side with the guns wins. That is usually the defender, but side 1 when
    // the planet fights for the attacker.
    if (patt) {
        if (cs.o[1].el - cs.o[1].elVadasz <= 0 && cs.o[2].el - cs.o[2].elAgyu <= 0) w = 2;
        if (cs.o[2].el - cs.o[2].elVadasz <= 0 && cs.o[1].el - cs.o[1].elAgyu <= 0) w = 1;
    }
    SpWarKiNyert = w == 1 ? tulajA : tulaj2;
    // The winner is marked 3 and the loser 1. A stalemate marks the attacker 2 and the defender 3,
    // whichever of them is the winner above.
    StoryFlottak[0].allapot = patt ? 2 : (w == 1 ? 3 : 1);
    StoryFlottak[1].allapot = patt ? 3 : (w == 2 ? 3 : 1);
    Story_SpaceBattleFinished(StoryFlottak, 2, 0);

    // The loser is moved off towards home before fleets without hit points are deleted. D may be 0
    // here, which FlottaArrebPakol ignores.
    FlottaArrebPakol(w == 1 ? D : A);
    if (FlottaHasznalt(A) && Flottak[A].fOsszHP <= 0) FlottaDelete(A);
    if (D && FlottaHasznalt(D) && Flottak[D].fOsszHP <= 0) FlottaDelete(D);
    return SpWarKiNyert;
}

// Answers 2 when the planet fights with the defence, 1 when with the attacker, and 0 when it
// belongs to a third party or does not exist. Without a defending fleet the answer is 2 whoever
// owns the planet, since the planet itself is then the target.
int SpBattlePlanetSide(int A, int D, int P) {
    if (!LetezoBolygo(P)) return 0;
    const int owner = bolygoTulaj(P);
    if (!FlottaHasznalt(D) || owner == tulaj_starmap_battle(D)) return 2;
    return owner == tulaj_starmap_battle(A) ? 1 : 0;
}

float FlottaArrebPakol(int f) {
    if (!FlottaHasznalt(f)) return 0.0f;
    FlottaTipus& fl = Flottak[f];
    const int o = fl.fTulaj <= 18 ? fl.fTulaj : 0;
    const float cx = float(MiBirodalomKozeppontX[o]), cy = float(MiBirodalomKozeppontY[o]);
    const double dx = double(cx) - fl.fx, dy = double(cy) - fl.fy;
    // The small addend keeps the division below from failing when the fleet stands exactly on the
    // centre.
    const float d = float(std::sqrt(dx * dx + dy * dy) + 0.001);
    // Moves the fleet 6 units along the straight line to its empire's centre: with the centre 30
    // and 40 away the distance is 50 and the step 3.6 and 4.8. A fleet closer than 6 passes the
    // centre.
    fl.fx += 6.0f * (cx - fl.fx) / d;
    fl.fy += 6.0f * (cy - fl.fy) / d;
    return fl.fy;
}

// --- Battle starts -------------------------------------------------------------------------------------------

void Starmap_BolygoTamadas(int f, int p) {
    // For these two story marks neither fleets nor defences near the planet are looked at.
    if (BolygoInfoIs(p, JEL_FOLDIHARC1) || BolygoInfoIs(p, JEL_FOLDIHARC2)) {
        GroundWarIndit(f, p);
        return;
    }
    const int d = SearchBolygohozKozeliFlotta(p, 15, true, true, false, false, 0);
    // A base or one defending building is enough for a space battle; the planet then fights
    // without a fleet, with d = 0.
    bool vedett = Bolygok[p].pSpBaseHany > 0;
    for (int t : VEDO_EPULETEK) vedett = vedett || SearchBuilding(p, t, true) > 0;
    if (d == 0 && !vedett)
        GroundWarIndit(f, p);
    else
        SpaceWarIndit(f, d, p);
}

void SpaceWarIndit(int A, int D, int P) {
    if (D == 0 && P == 0) return;
    if (!FlottaHasznalt(A)) return;
    const int a = tulaj_starmap_battle(A), b = D ? tulaj_starmap_battle(D) : bolygoTulaj(P);

    // Without a defending fleet the second entry is filled but not counted.
    SpWarHanyFlotta = D ? 2 : 1;
    spFlottak[1] = {int16_t(A), 1, 0};
    spFlottak[2] = {int16_t(D), 2, 0};
    spFoldiharcElottiUrharc = P != 0;
    spKozeliBolygo = P;
    // For a fight between fleets the planet near the attacker takes part only if one of the two
    // sides owns it; a stranger's planet is left out.
    if (P == 0) {
        const int q = SearchFlottahozKozeliBolygo(A, 20, false, false);
        spKozeliBolygo =
            q && (Bolygok[q].pTulaj == a || (D && Bolygok[q].pTulaj == tulaj_starmap_battle(D))) ? q : 0;
    }
    KemkedesUrharcLekezel();
    Story_SpaceBattleStarted();
    diplomaciaiKovetkezmeny(a, b);
    // Asked after Story_SpaceBattleStarted, where the story has its say. The diplomatic
    // consequence has been applied by then, even if the battle is forbidden.
    if (Story_SpWarTiltas) return;

    const int po = bolygoTulaj(spKozeliBolygo);
    const int ph = EmberiBirodalom(po) ? po : 0;
    bool vanEmber = false, helyi = false;
    // Counts the human empires involved, the planet's owner once at the end and not again for his
    // fleet. If human 1 attacks a fleet of human 2 at 2's planet, the first fleet gives 1, the
    // second is passed over and the planet makes it 2.
    int emberek = 0;
    for (int i = 1; i <= SpWarHanyFlotta; ++i) {
        const int o = tulaj_starmap_battle(spFlottak[i].flotta);
        vanEmber = vanEmber || EmberiBirodalom(o);
        helyi = helyi || o == EN;
        if (EmberiBirodalom(o) && (o != ph || ph == 0)) ++emberek;
    }
    if (ph > 0) ++emberek;
    if (po > 0) {
        vanEmber = vanEmber || EmberiBirodalom(po);
        helyi = helyi || po == EN;
    }

    bool lehengerles = false;
    float arany = 1.0f;
    if (SpWarHanyFlotta <= 2) {
        // The planet's guns count on the side they fire for (SpBattlePlanetSide).
        const int agyuOldal = SpBattlePlanetSide(A, D, spKozeliBolygo);
        const double agyu = agyuOldal ? BolygoMennyiIonGunEro[spKozeliBolygo] : 0;
        // A fleet's weight is the square root of strength times hit points. An attacker with 100
        // and 400 weighs 200, a defender with 25 and 36 weighs 30, and 200 / 30.1 is about 6.6,
        // above 5 and so an overrun. Converting to float before multiplying avoids integer
        // overflow.
        const float szorzatA = float(Flottak[A].fOsszEro) * float(Flottak[A].fOsszHP);
        double nevezo = agyuOldal == 2 ? agyu : 0.0;
        if (D) nevezo += std::sqrt(double(float(Flottak[D].fOsszEro) * float(Flottak[D].fOsszHP)));
        const double szamlalo = std::sqrt(double(szorzatA) + 0.1) + (agyuOldal == 1 ? agyu : 0.0);
        // The 0.1 keeps the ratio finite when the defence has no strength at all.
        arany = float(szamlalo / (nevezo + 0.1));
        // An overrun counts both ways, above 5 for the attacker and below 0.2 for the defender.
        // Either debug switch turns it off, and so does a fleet that KereskedoFlotta recognises.
        lehengerles = !DebugData[DEBUG_OVERRUN] && (arany > 5.0f || arany < 0.2f) && !DebugData[DEBUG_BATTLE];
        if (KereskedoFlotta(Flottak[A]) || (D && KereskedoFlotta(Flottak[D]))) lehengerles = false;
    }

    // In a single game a battle with a human in it is shown unless it is an overrun or switched
    // off, and the story can insist on showing it. In a network game it takes exactly two humans
    // and a battle setting of 0 or 1; overruns play no part there.
    bool mutat;
    if (!MultiPlayerMode)
        mutat = vanEmber && ((!DebugData[DEBUG_BATTLE] && !lehengerles) || Story_SpWarSimulateTiltas);
    else
        mutat = (MultiplayerBattleStatusz == 0 || MultiplayerBattleStatusz == 1) && vanEmber && emberek == 2;

    if (mutat) {
        // The listed fleets stop: an order a fleet of the player's had ends here, and he is told so when the
        // battle is over.
        for (int i = 1; i <= SpWarHanyFlotta; ++i) {
            BattleNewsFleetStopped(spFlottak[i].flotta, i == 1 ? b : a);
            FlottaMozgat(spFlottak[i].flotta, 0, 0, 0.0f, 0.0f);
        }
        // Without a free slot the battle does not start; its fleets stay stopped.
        const int slot = SpaceWar_NewBattle();
        // The notes about stopped orders were made before the slot was known, so they are
        // withdrawn when no battle comes of it.
        if (slot < 0)
            for (int i = 1; i <= SpWarHanyFlotta; ++i) BattleNewsForget(spFlottak[i].flotta);
        // The battle exists in its slot either way, but the screen changes only where the local
        // player is involved or the network setting is 0 or 1.
        if (slot >= 0 && (helyi || MultiplayerBattleStatusz == 0 || MultiplayerBattleStatusz == 1)) {
            AktKepKell = SCREEN_SPACE_BATTLE;
            if (!MultiPlayerMode) {
                SetIdoSpeed(1, false);
                SetIdoPause(true, false);
            } else {
                __X__X__X__SpWar_MultiCsata_folyamatban__X__X__X__ = 1;
                for (int e = 1; e <= 8; ++e) __X__X__X__SpWar_MultiCsata_vegetert__X__X__X__[e] = 0;
            }
        }
        // The landing below belongs to a battle settled at once; a shown battle leaves here
        // without it.
        return;
    }

    // Passes the nearby planet and not P, so a planet of either side also lends its guns to a
    // fight between fleets.
    const int w = SimulateSpBattle(A, D, spKozeliBolygo);
    nyertCsatat(w);
    if (helyi) {
        const bool nyert = w == EN;
        const bool atLehengerles = lehengerles && !MultiPlayerMode;
        if (atLehengerles)
            ScrollUzenetG1(nyert ? 15 : 16, "", false, false);
        else
            ScrollUzenetG1(nyert ? 17 : 18, "", false, false);
        // The ticker's line goes by: a message keeps why the battle was settled at once and what it cost each side,
        // counted unit by unit as the battle fought them.
        const int ours = SpBattleSides[1].owner == EN ? 1 : 2, theirs = 3 - ours;
        // The ratio is seen from the attacker, so it has to be turned round for a defending
        // player: at 0.15 with ours = 2 both comparisons are false, they agree, and he is the
        // stronger one.
        const bool erosebb = (arany > 1.0f) == (ours == 1);
        const int fajta = !atLehengerles ? BATTLE_NEWS_SPACE_SETTLED
                          : erosebb      ? BATTLE_NEWS_SPACE_STRONGER
                                         : BATTLE_NEWS_SPACE_WEAKER;
        BattleNewsSpace(fajta, nyert, ours == 1 ? b : a, SpBattleSides[ours], SpBattleSides[theirs]);
    }
    // The attacker may have been deleted in the battle, so it is checked again. P is asked for and
    // not the nearby planet: a fight between fleets does not lead to a landing.
    if (FlottaHasznalt(A) && Flottak[A].fHanyHajo > 0 && Flottak[A].fHanyTank > 0 && P > 0)
        GroundWarIndit(A, P);
}

// Lands the troops of fleet F on planet P, then opens the ground battle or settles it. Nothing
// happens for a fleet without troops.
void GroundWarIndit(int F, int P) {
    if (!FlottaHasznalt(F) || !LetezoBolygo(P) || Flottak[F].fHanyTank <= 0) return;
    if (BolygoInfoIs(P, JEL_8620)) {
        Grwar8020hoz(F);
        return;
    }
    KemkedesFoldiharcLekezel(F, P);
    const int64_t vedelem = int64_t(Bolygok[P].pTankEro) + BolygoMennyiErodEro[P];
    // The sum is taken in 64 bits so that two large values cannot overflow. An undefended planet
    // gives a large finite ratio: troops of 50 make 50.1 / 0.1 = 501. Only the attacker can
    // overrun here; a hopeless landing is not cut short by this ratio.
    const double arany = (Flottak[F].fOsszTankEro + 0.1) / (double(vedelem) + 0.1);
    const bool lehengerles = !DebugData[DEBUG_GROVERRUN] && arany > 5.0 && !DebugData[DEBUG_GRBATTLE];
    // Has to come before Story_GrWarSimulateTiltas is read for the choice below.
    Story_GroundBattleSimulateCheck(F, P);

    const int fo = tulaj_starmap_battle(F), po = bolygoTulaj(P);
    bool mutat;
    if (!MultiPlayerMode)
        mutat = ((!DebugData[DEBUG_GRBATTLE] && !lehengerles) || Story_GrWarSimulateTiltas) &&
                (EmberiBirodalom(fo) || EmberiBirodalom(po));
    else
        mutat = (MultiplayerBattleStatusz == 0 || MultiplayerBattleStatusz == 2) && EmberiBirodalom(fo) &&
                EmberiBirodalom(po);

    // The troops that land and the planet's own, for the local player's news of a landing settled at once; the
    // survivors of the landing go back aboard a fleet of their empire when the battle ends.
    const int landed = Flottak[F].fHanyTank, defenders = Bolygok[P].pHanyTank;
    // Taken before the troops leave the fleet. With 50 aboard and 20 landing, 30 stay elsewhere;
    // if 42 are aboard after the battle, 12 came back and 8 fell. Counting over the whole empire
    // also finds survivors who boarded another of its fleets.
    const int aboard_before = fleet_troops(fo) - landed;
    AddTanksToPlanet(F, P, !mutat);
    Story_GroundBattleStarted(F, P);
    diplomaciaiKovetkezmeny(fo, po);

    if (mutat) {
        if (MultiPlayerMode) {
            __X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__ = 1;
            __X__X__X__GrWar_MultiCsata_bolygo__X__X__X__ = P;
        }
        StartGrWar(P);
    } else {
        if (WF* mezo = battlefield_of(P)) mezo->Simulate();
        // Victory is read from the fleet: it must still be in use and have troops aboard again
        // after the battle.
        const bool nyert = FlottaHasznalt(F) && Flottak[F].fHanyTank > 0;
        Story_GroundBattleFinishedSave(F, P, nyert);
        const char* nev = Bolygok[P].pNev;
        // One byte longer than the field and zeroed, so the copy is terminated even when the name
        // fills the field.
        char bolygoNev[sizeof Bolygok[P].pNev + 1] = {};
        std::memcpy(bolygoNev, nev, sizeof Bolygok[P].pNev);
        if (lehengerles) {
            if (po == EN) ScrollUzenetG1(nyert ? 23 : 24, bolygoNev, true, false);
            if (fo == EN) ScrollUzenetG1(nyert ? 22 : 25, bolygoNev, true, false);
        } else if (nyert) {
            if (po == EN) ScrollUzenetG1(11, bolygoNev, true, false);
            if (fo == EN && P != StoryAdat.StoryBattlePlanet) ScrollUzenetG1(12, bolygoNev, true, false);
        }
        if (nyert) {
            // Changes the planet's owner. The lines after it therefore compare with po, noted
            // before the battle, to tell whether the planet was held.
            BolygoElfoglal(P, fo);
            nyertCsatat(fo);
        }
        const std::string planet_name = BattleNewsPlanet(P);
        const bool still_held = bolygoTulaj(P) == po;
        const int returned = std::max(0, fleet_troops(fo) - aboard_before);
        // Once the planet has changed hands, the old owner's troops count as 0 left, whatever now
        // stands there.
        const int defenders_left = still_held ? Bolygok[P].pHanyTank : 0;
        const std::string troops_fell = BattleNewsLostOf(std::max(0, landed - returned), landed);
        const std::string defenders_fell =
            defenders > 0 ? BattleNewsLostOf(std::max(0, defenders - defenders_left), defenders) : "none stood there";
        // After an overrun the attacker was far stronger; else the options or the network game settled it.
        const int settled = lehengerles ? 0 : BATTLE_NEWS_PLANET_LOST_SETTLED - BATTLE_NEWS_PLANET_LOST;
        // One offset serves all four messages, so the settled codes must keep the same order and
        // spacing as the overrun codes.
        if (po == EN)
            BattleNews(settled + (still_held ? BATTLE_NEWS_PLANET_HELD : BATTLE_NEWS_PLANET_LOST),
                       {planet_name, BattleNewsEmpire(fo), troops_fell, defenders_fell});
        if (fo == EN)
            BattleNews(settled + (still_held ? BATTLE_NEWS_LANDING_BEATEN : BATTLE_NEWS_LANDING_WON),
                       {planet_name, BattleNewsEmpire(po), troops_fell, defenders_fell});
    }
    // Runs after a shown battle has been opened as well as after a settled one; the early returns
    // at the top skip it.
    GroundWarSetBattleStatus();
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    StoryFlottak[0] = StoryFlottak[1] = {};
    SpWarKiNyert = 0;
    std::fill(std::begin(CTF_value), std::end(CTF_value), 0);
    std::fill(std::begin(SpBattleSides), std::end(SpBattleSides), sp_battle_side_t{});
}));
} // namespace
