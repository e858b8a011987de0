// The storyline chapters 860, 861 and 862 of campaign type 2. 860 is a trade pact with empire 1 paid from a share of
// three planets' production; 861 is the spy mission after which the player sides with empire 1 or empire 5; 862
// follows the side of empire 1: empire 5 besieges one of its own planets until empire 1's relief fleet frees it.
#include "sources_base/story/storyline_860.h"

#include "sources_base/messages/messages.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_data.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/story/story_format.h"
#include "sources_base/story/story_geometry.h"
#include "sources_base/story/story_planets.h"
#include "sources_base/story/storyline_common.h"
#include "sources_base/world/cstr.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/texts_builtin.h"

#include <optional>
#include <string>

namespace line860 {

// Each check of chapters 860 to 862 runs a block of separate reactions, in which a ringing
// counter, an answered message or an event starts the next counter or message. The plot's position
// therefore lives in story counters and variables. The setup leaves by exception when an empire is
// missing. 860 loops on counter 8601 to pay, 861 leaves the chosen side in variable 8611, and 862
// keeps the siege's stage in variable 8621, which the daily step and the relief fleet's arrival
// advance. One number may name a message, a counter, a variable, a planet and a fleet at once.
void require_both_empires() {
    if (!BirodalomEl[1] || !BirodalomEl[5]) st_ChapterCannotGoOn();
}

// Planet record 0's name for an unbound story planet, as the message has always shown it.
const char* planet_name(int p) {
    return p >= 0 && p <= BolygokSzama() ? Bolygok[p].pNev : "";
}

int treaty(int a, int b) {
    return Viszony[a][b].vSzovetsegiAllapot;
}

// --- 860: the trade pact with empire 1 ---------------------------------------------------------------------------

void bind_pact_planets() {
    // Empire 1 can have fallen in the 80 days since the setup, so it is tested again before its
    // planets are looked up.
    if (!BirodalomEl[1]) st_ChapterCannotGoOn();
    const int* nearest = st_bGet3Nearest(1);
    if (!nearest) st_ChapterCannotGoOn();
    for (int i = 0; i < 3; ++i) st_bAddNewAzonosito(nearest[i], 8600 + i);
    // The parameter calls name no message, so they have to follow the NewMessage they fill in,
    // before another one is made.
    NewMessage(8601, 100);
    for (int i = 0; i < 3; ++i) SetParamStr(i + 1, planet_name(nearest[i]));
    SetParamStr(4, EN >= 0 && EN <= 18 ? PlayerNev[EN] : "");
    SetParamStr(5, st_EmpireName(EN));
}

// Level k: each pact planet the player still holds gives up its share of production from now on.
void choose_level(int k) {
    st_szStart(8601, 30);
    for (int id = 8600; id <= 8602; ++id) {
        // A planet lost since the offer is skipped. The planet goes in as its negated number, not
        // as its story id; level 2 gives it info 202.
        const int p = st_bSearch(id, 1);
        if (LetezoBolygo(p) && Bolygok[p].pTulaj == EN) st_bAddInfo(-p, 200 + k, -1);
    }
    // The sum starts from zero so that the first payment counts only what is lost from now on.
    StoryAdat.ProblemLossSum = 0;
    st_AddDiplomacia(8601, 1, -1);
}

// Pays for the loss summed since the last payment. A sum of 1000 pays int(1000 * 1.2 / 10) = 120,
// and the loss shown beside it is 1000 / 10 = 100.
void payment() {
    if (!BirodalomEl[1]) st_ChapterCannotGoOn();
    const int s = StoryAdat.ProblemLossSum;
    const int pay = int(double(s) * 1.2 / 10);
    st_AddMoney(pay, -1);
    StoryAdat.ProblemLossSum = 0;
    // Variable 8600 counts the payments: from 0, eleven of them raise it to 11 and restart the
    // counter, and the twelfth ends the chapter with a message in place of the ticker line.
    if (st_vGet(8600) > 10) {
        NewMessage(8604, 0);
        SetParamInt(1, s / 10);
        SetParamInt(2, pay);
        return st_EndChapter();
    }
    // The ticker line's format is a data-file text: only its two numbers may go into it.
    const std::optional<std::string> line = st_FormatChecked(_s(5, 8601), {s / 10, pay});
    if (line) ScrollUzenet(line->c_str(), 1, false, false);
    st_vSet(8600, st_vGet(8600) + 1);
    st_szStart(8601, 30);
}

void story860() {
    StoryBlock(860, [](bool setUp) {
        if (setUp) {
            require_both_empires();
            st_SetBirodalomVedelem(1, -1);
            NewMessage(8600, 0);
            st_szStart(8600, 80);
            st_FelfedezBirodalom(1);
            if (st_HaborubanAllE(EN, 1)) st_SetSemlegesViszony(EN, 1);
        }
        if (st_Counter(8600)) bind_pact_planets();
        // Answer 5 or no answer leaves 300 days before the chapter ends; answers 6 to 9 below
        // choose levels 1 to 4.
        if (st_Message(8601, 5) || st_Elevul(8601)) st_szStart(8602, 300);
        for (int k = 1; k <= 4; ++k)
            if (st_Message(8601, 5 + k)) choose_level(k);
        if (st_Diplomacia(8601, 0)) {
            // Ending the chapter does not stop the tests below in this check, so the counter is
            // stopped to keep another payment from following.
            st_szStop(8601);
            st_EndChapter();
        }
        if (st_Counter(8601)) payment();
        if (st_Counter(8602)) st_EndChapter();
    });
}

// --- 861: the spy mission and the choice of side -----------------------------------------------------------------

void mission_succeeded() {
    // A disabled mission counts as failed. Success disables it and removes its info, so the
    // mission cannot succeed a second time.
    KemkedesValasz = st_IsKemKuldetesEnabled(8611) ? st_KemEsely(2, 50, 20, 100, true) : 0;
    if (KemkedesValasz != 1) return;
    st_DisableKemKuldetes(8611);
    st_RemoveGameInfo(8611);
    if (st_vGet(8610) == 5)
        st_szStart(8612, 10);
    else
        NewMessage(8611, 200);
}

// The player sides with `friendEmpire` against `foe`: variable 8611 holds the choice for the controllers.
void choose_side(int friendEmpire, int foe, int choice) {
    // Stored before the chapter ends, because the controllers read it after the end of 861 to
    // start 862 (1) or 864 (0).
    st_vSet(8611, choice);
    // A treaty value of 4 or more with the chosen empire is kept; a lower one becomes neutrality.
    if (treaty(EN, friendEmpire) < 4) st_SetSemlegesViszony(EN, friendEmpire);
    st_SetHaborusViszony(EN, foe);
    st_EndChapter();
}

void story861() {
    StoryBlock(861, [](bool setUp) {
        if (setUp) {
            require_both_empires();
            st_SetBirodalomVedelem(1, -1);
            NewMessage(8610, 0);
            st_EnableKemKuldetes(8611);
            st_AddGameInfo(8611, nullptr, nullptr, nullptr, 1, -1);
        }
        if (st_KemElkap(8611)) KemkedesValasz = st_KemEsely(1, 30, 50, 100, true) ? 0 : 1;
        if (st_KemSiker(8611)) mission_succeeded();
        // Answers 2 and 4 bring message 8613 after 100 days. Answers 3 and 5 take a longer road:
        // 100 days to message 8612, then another 100 to 8613.
        if (st_Message(8611, 2) || st_Message(8611, 4)) {
            st_AddMoney(200000, -1);
            st_szStart(8611, 100);
        }
        if (st_Message(8611, 3) || st_Message(8611, 5)) st_szStart(8612, 100);
        if (st_Elevul(8611)) st_szStart(8612, 10);
        if (st_Counter(8612)) {
            NewMessage(8612, 0);
            st_szStart(8611, 100);
        }
        if (st_Counter(8611)) {
            require_both_empires();
            NewMessage(8613, 120);
            SetParamStr(1, st_EmpireName(5));
        }
        if (st_Message(8613, 2)) choose_side(1, 5, 1);
        if (st_Message(8613, 3) || st_Elevul(8613)) choose_side(5, 1, 0);
    });
}

// --- 862: the siege of empire 5's planet -------------------------------------------------------------------------

void set_up_862() {
    require_both_empires();
    StoryAdat.ProtectEmpire5 = 0;
    StoryAdat.ProtectEmpire1 = 0;
    st_SetHaborusViszony(1, 5);
    st_vSet(8651, 1);
    const int p = st_WeakestPlanetInSight(5);
    if (!p) st_ChapterCannotGoOn();
    st_bAddNewAzonosito(p, 8620);
    st_bShow(8620, -1);
    // The siege fleet belongs to empire 5 and is placed by the negated planet number. Its ships
    // are added through id 8621, so the fleet has to be made first.
    st_fNewEx(_s(5, 8621), 5, 8621, 0.12f, -p, 0);
    st_fAddShip(8621, st_GetTerv(5, 8621, 3), 50);
    NewMessage(8620, 0);
    SetParamStr(1, planet_name(p));
    st_bSetExtra(8620, true);
    st_SetSzovetsegesViszony(EN, 1);
}

// Empire 1's relief fleet, 50 beyond the planet on the line from the siege fleet (or the origin) through it.
void send_relief(int f, int p) {
    // Stage 2 keeps siege_day from sending a second fleet, since it asks for a stage below 1.
    st_vSet(8621, 2);
    const float fx = FlottaHasznalt(f) ? Flottak[f].fx : 0.0f, fy = FlottaHasznalt(f) ? Flottak[f].fy : 0.0f;
    float x = 0, y = 0;
    // With the siege fleet at (0, 0) and the planet at (30, 40), the relief starts at (60, 80), so
    // the planet lies between the two.
    make_point_in_dist(&x, &y, Bolygok[p].px, Bolygok[p].py, fx, fy, -50);
    st_fNewPos(_s(5, 8623), 1, 8623, int(x), int(y), 0.07f);
    st_fSetBarat(8623, true);
    st_fAddShip(8623, 3, 20);
    st_fAddTank(8623, 1, 20);
    st_fMoveToPlanet(8623, 8620);
    st_fAttackFleet(8621, 8623);
}

// The player's fleet nearest to f with a squared distance below 1600; a later one only when strictly nearer.
int player_fleet_near(int f) {
    int best = 0, least = 1600;
    for (int k = 1; k <= OsszHanyFlotta; ++k) {
        if (!FlottaHasznalt(k) || Flottak[k].fTulaj != EN) continue;
        // The squared distance is cut to a whole number: a distance of 39.9 gives 1592 and counts,
        // 40 gives 1600 and does not.
        const int d = int(distsq(Flottak[f].fx, Flottak[f].fy, Flottak[k].fx, Flottak[k].fy));
        if (d < least) {
            best = k;
            least = d;
        }
    }
    return best;
}

// Works on the stage in variable 8621: 0 is the siege, 1 the end because empire 1 is gone, 2 the
// relief on its way, 3 the planet handed to empire 1. An empire counts as gone when it has neither
// a planet nor a fleet.
void siege_day() {
    if (st_bSearch(-1, 1) == 0 && st_fSearch(-1, 0) == 0 && st_vGet(8621) == 0) {
        st_vSet(8621, 1);
        st_RemoveFlottaAzonosito(8621);
        return st_EndChapter();
    }
    if (st_bSearch(-5, 1) == 0 && st_fSearch(-5, 0) == 0) return st_EndChapter();
    const int f = st_fSearch(8621, 0);
    const int p = st_bSearch(8620, 1);
    if (!LetezoBolygo(p)) return;
    const BolygoTipus& planet = Bolygok[p];
    if (!f && st_vGet(8628)) {
        st_RemoveGameInfo(8621);
        st_vSet(8628, 0);
    }
    // Relief comes once the siege fleet is gone or more than 100 from the planet. The stage is
    // then 2, so the branch below is skipped on the same day.
    if ((!f || dist(Flottak[f].fx, Flottak[f].fy, planet.px, planet.py) > 100) && st_vGet(8621) < 1)
        send_relief(f, p);
    if (f && st_vGet(8621) < 2) {
        if (const int k = player_fleet_near(f)) {
            FlottaMozgat(f, 2, 2, float(k), 0);
        } else {
            // With nobody to chase, the fleet heads for the point 30 from the planet on its own
            // side, which brings it back after a chase.
            float x = 0, y = 0;
            make_point_in_dist(&x, &y, planet.px, planet.py, Flottak[f].fx, Flottak[f].fy, 30);
            FlottaMozgat(f, 1, 0, x, y);
        }
    } else if (st_vGet(8621) == 3) {
        // In stage 3 the chapter lasts until the siege fleet is gone; until then it hunts the
        // player's nearest fleet at any distance.
        if (!f) return st_EndChapter();
        if (const int k = st_fGetNearest(int(Flottak[f].fx), int(Flottak[f].fy), EN))
            FlottaMozgat(f, 2, 2, float(k), 0);
    }
}

void relief_arrived() {
    st_fDelete(8623);
    st_vSet(8621, 3);
    const int p = st_bSearch(8620, 1);
    st_SetBolygoTulaj(p, 1, -1);
    st_bSetExtra(8620, false);
    if (LetezoBolygo(p)) BolygoInfoRemove(p, -8620, false);
    if (const int f = st_fSearch(8621, 0)) {
        Flottak[f].fAbszolutSebesseg = 0.09f;
        // Only ships of the siege design change to the new one. The fleets are recomputed after
        // the loop, when all the designs are in place.
        const int before = st_GetTerv(5, 8621, 3), after = st_GetTerv(5, 8622, 3);
        for (int h = 1; h <= OsszHanyHajo; ++h)
            if (Hajok[h].hFlotta == f && Hajok[h].hTerv == before) Hajok[h].hTerv = int16_t(after);
        FlottakUjraSzamol();
    }
    NewMessage(8621, 0);
    st_RemoveGameInfo(8621);
}

void story862() {
    StoryBlock(862, [](bool setUp) {
        if (setUp) set_up_862();
        if (st_Olvas(8620)) {
            st_AddGameInfo(8621, planet_name(st_bSearch(8620, 1)), nullptr, nullptr, 1, -1);
            // Tells siege_day that there is an info to remove when the siege fleet is gone.
            st_vSet(8628, 1);
        }
        if (st_Daily()) siege_day();
        if (st_ArrivedB(8623, 8620)) relief_arrived();
        if (st_GrWarStart(0, 8620)) {
            FlottaDelete(GrWarFlotta);
            if (st_vGet(8622) == 0) {
                st_vSet(8622, 1);
                NewMessage(8624, 0);
                SetParamStr(1, planet_name(st_bSearch(8622, 1)));
            }
        }
    });
}

} // namespace line860

void st_Elem_860() {
    line860::story860();
}
void st_Elem_861() {
    line860::story861();
}
void st_Elem_862() {
    line860::story862();
}
