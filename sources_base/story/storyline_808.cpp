// The storyline chapters 808 to 813: the ground strike on another empire's planet, the siege ship of empire 13,
// the laboratory partnership, the empty waiting chapter and the cheap market.
#include "sources_base/story/storyline_808.h"

#include "sources_base/ground_battle/grwar.h"
#include "sources_base/messages/messages.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_data.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/story/story_geometry.h"
#include "sources_base/story/story_planets.h"
#include "sources_base/story/story_setup.h"
#include "sources_base/story/storyline_common.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_units.h"
#include "sources_base/world/texts_builtin.h"

#include <vector>

// A named namespace: the unity build puts this file into one unit with the other chapters' helpers.
namespace line808 {

// A message with the empire as its speaker and its name as parameter 1.
void post_from(int kind, int days, int empire) {
    // The message must be made first, since the speaker and the parameter set below apply to it.
    NewMessage(kind, days);
    SetMessageFajOverride(empire);
    SetParamStr(1, st_EmpireName(empire));
}

// The planet bound to the story planet id when it exists, else 0.
int planet(int id) {
    const int p = st_bBinding(id);
    return LetezoBolygo(p) ? p : 0;
}

// Both ends of the type range are included. A planet without a building array is passed over by
// the loop condition.
void remove_buildings(int p, int firstType, int lastType) {
    for (int s = 1; Epuletek[p] && s <= HanyEpuletLefoglalva[p]; ++s) {
        const int type = Epuletek[p][s].eTipus;
        if (type >= firstType && type <= lastType) EpuletDelete(p, s);
    }
}

// --- 808: the ground strike --------------------------------------------------------------------------------------

bool target_type(int type) {
    // The buildings the strike has to destroy: strike_battle_ends goes on to judge the result only
    // when none of them is left.
    return type >= 14 && type <= 16;
}

// The building value (targets at full strength, the others as damaged) and the target value of the planet.
struct building_values_t {
    int value = 0, targets = 0;
};
building_values_t building_values(int p) {
    building_values_t v;
    for (int s = 1; Epuletek[p] && s <= HanyEpuletLefoglalva[p]; ++s) {
        const EpuletTipus& e = Epuletek[p][s];
        if (e.eTipus == 0) continue;
        const int hp = EpuletekLeiro[e.eTipus].HP;
        // Damage on a target is ignored, so it counts in full until it is gone. A target of 500
        // and another building of 300 with 100 damage give value 700 and targets 500.
        if (target_type(e.eTipus)) {
            v.value += hp;
            v.targets += hp;
        } else {
            v.value += hp - e.eDamage;
        }
    }
    return v;
}

// The units of the planet's battlefield, one by one.
template <typename Each>
void each_unit(int p, Each&& each) {
    // Without a battlefield nothing is called, so the callers need no test of their own.
    WF* field = battlefield_of(p);
    if (!field) return;
    for (int s = 0; s < field->TankNum(); ++s)
        if (WF_Tank* unit = field->Unit(s)) each(*unit);
}

// Keeps a planet already bound to 8080, else takes one of empire e. Counter 8080 strengthens the
// defence after 153 days, and 8081 is the deadline at 682.
void strike_set_up(int e) {
    int p = planet(8080);
    if (!p) {
        p = st_bSearch(-e, 0);
        st_bAddNewAzonosito(p, 8080);
    }
    st_bShow(8080, -1);
    st_bSetExtra(8080, true);
    st_szStart(8080, 153);
    st_szStart(8081, 682);
    st_AddGameInfo(8081, st_EmpireName(e), Bolygok[p].pNev, nullptr, 1, -1);
    st_SetBirodalomVedelem(e, -1);
    // The defenders the empire had are replaced by the chapter's own garrison.
    for (int k = 1; k <= OsszHanyTank; ++k)
        if (Tankok[k].kTulaj == -p && Tankok[k].kTerv != SZABAD_TERV) TankDelete(-p, Tankok[k].kTerv, Tankok[k].kDarab);
    // Must follow the loop above, which would delete the new garrison as well.
    AutoAddtank(8080);
}

// Records the planet's building values before the fighting in variables 8083 and 8084, for
// strike_battle_ends to compare with.
void strike_battle_starts(int p) {
    StoryAdat.StoryBattlePlanet = p;
    StoryAdat.NoAttackRecord = 1;
    // Done before the values are taken, so that the loss of these buildings is not counted as
    // damage by the player.
    remove_buildings(p, 28, 31);
    const building_values_t v = building_values(p);
    st_vSet(8083, v.value);
    st_vSet(8084, v.targets);
    if (st_vGet(8080)) TankNew(-p, 1, 10);
    each_unit(p, [](WF_Tank& unit) {
        if (unit.GetSide() != EN && rndlog(5, 0, 1, __FILE__, __LINE__) == 1) unit.SetMadness(true);
    });
}

// The planet goes back to empire e whatever the result. With targets left the chapter stays open;
// otherwise the damage to the other buildings decides between failure and reward.
void strike_battle_ends(int p, int e) {
    each_unit(p, [](WF_Tank& unit) {
        unit.SetMadness(false);
        unit.NoTarget();
    });
    StoryAdat.StoryBattlePlanet = 0;
    st_RemoveGameInfo(8081);
    st_SetBolygoTulaj(p, e, -1);
    const building_values_t now = building_values(p);
    const int vs = st_vGet(8083), ts = st_vGet(8084);
    // A target building still standing: the strike goes on with the next battle.
    if (now.targets >= 1) return;
    // The value vs includes the targets, so the others began at vs - ts. With vs = 10000 and ts =
    // 1500 they began at 8500, and the strike fails below (10000 - 3000) * 4 / 5 = 5600. The first
    // test catches total destruction when that limit is zero or negative.
    if (now.value < 1 || now.value < ((vs - 2 * ts) * 4) / 5) {
        st_ViszonyValt(EN, e, -2);
        post_from(8082, 0, e);
        st_vSet(8530, 2);
        st_vSet(8082, 0);
        st_szStop(8081);
        return st_EndChapter();
    }
    st_ViszonyValt(EN, e, 25);
    if (st_HaborubanAllE(EN, e)) st_SetSemlegesViszony(EN, e);
    post_from(8081, 0, e);
    // The reward of three units goes to the player's planet nearest to the target; without one,
    // the message shows "--" in place of its name.
    const int nearest = st_bGetNearest(int(Bolygok[p].px), int(Bolygok[p].py), EN);
    if (nearest) {
        SetParamStr(2, Bolygok[nearest].pNev);
        TankNew(-nearest, st_GetTerv(Bolygok[nearest].pTulaj, 802, 3), 3);
    } else {
        SetParamStr(2, "--");
    }
    st_vSet(8530, 3);
    st_vSet(8082, 1);
    // story808 tests counter 8081 later in the same pass, so it is stopped to keep the deadline's
    // penalty off a settled strike.
    st_szStop(8081);
    st_EndChapter();
}

void story808() {
    StoryBlock(808, [](bool setUp) {
        const int e = st_vGet(5208);
        if (setUp) strike_set_up(e);
        // Read after the setup, which may only just have bound 8080. It is 0 when the planet does
        // not exist, hence the tests of p below.
        const int p = planet(8080);
        if (st_Daily() && p && Bolygok[p].pTulaj != EN) remove_buildings(p, 32, 35);
        if (st_Counter(8080)) {
            st_vSet(8080, 1);
            if (st_vGet(6400) == 1) st_szStart(8088, 20);
        }
        if (p && st_GrWarStart(0, 8080)) strike_battle_starts(p);
        if (p && st_GrWarPart(0, 8080)) strike_battle_ends(p, e);
        // The deadline passed without a decision: relations with the empire drop by 16 and the
        // chapter ends.
        if (st_Counter(8081)) {
            st_ViszonyValt(EN, e, -16);
            if (st_vGet(8089)) post_from(8083, 0, e);
            st_EndChapter();
        }
        if (st_Counter(8088)) NewMessage(8088, 0);
    });
}

// --- 809: the siege ship -----------------------------------------------------------------------------------------

void siege_set_up() {
    // The planet of the player nearest to 8091 becomes the target and is bound to 8099, where
    // siege_day looks it up.
    StoryInit809();
    for (int id : {8091, 8092, 8093}) AutoAddBuilding(id);
    for (int id : {8091, 8092, 8093}) AutoAddtank(id);
    st_AddGameInfo(8091, nullptr, nullptr, nullptr, 1, -1);
    const int from = planet(8091);
    const int target = st_bGetNearest(int(Bolygok[from].px), int(Bolygok[from].py), EN);
    if (!target) st_ChapterCannotGoOn();
    st_bAddNewAzonosito(target, 8099);
    float x = 0, y = 0;
    make_point_in_dist(&x, &y, Bolygok[target].px, Bolygok[target].py, Bolygok[from].px, Bolygok[from].py, 25);
    st_fNewPos(_s(5, 8091), 13, 8091, int(x), int(y), 0.05f);
    st_fAddShip(8091, 45, 1);
    st_szStart(8099, 5);
    // Pairs of fleet and planet number, shifted by one: fleet 8092 belongs to planet 8091, 8093 to
    // 8092 and 8094 to 8093, as 8091 is the siege ship itself.
    const int garrisons[3][2] = {{8092, 8091}, {8093, 8092}, {8094, 8093}};
    for (const auto& g : garrisons) st_fNewEx(_s(5, g[0]), 13, g[0], 0, 2, planet(g[1]));
}

// Comes back every 5 days while the ship exists and the player holds the target. If the target is
// lost, the ship is removed too.
void siege_day() {
    if (!st_fSearch(8091, 1)) {
        st_szStop(8099);
        return;
    }
    const int p = planet(8099);
    if (p && Bolygok[p].pTulaj == EN) {
        // The limit is tested before the loss, so the population can end slightly under it: 1005
        // less 30 gives 975, and then it stays.
        if (Bolygok[p].pLakossag > 1000) Bolygok[p].pLakossag -= st_Diff(10, 30, 30, 50);
        st_szStart(8099, 5);
        return;
    }
    st_fEliminate(8091);
    st_szStop(8099);
}

void story809() {
    StoryBlock(809, [](bool setUp) {
        if (setUp) siege_set_up();
        if (st_Counter(8099)) siege_day();
        if (st_SpWarStartTulaj(13)) StoryAdat.NoComputerRetreat = 1;
        if (st_SpWarPart(8091) && !st_fSearch(8091, 1)) {
            st_RemoveGameInfo(8091);
            // Variable 8091 lets the loss of the ship start the message chain only once: 8090
            // after 6 days, then 8092 after 30 more.
            if (st_vGet(8091) == 0) {
                st_szStart(8090, 6);
                st_vSet(8091, 1);
            }
        }
        if (st_Counter(8090)) {
            NewMessage(8090, 0);
            st_szStart(8091, 30);
        }
        if (st_Counter(8091)) {
            NewMessage(8092, 0);
            st_AddGameInfo(8092, nullptr, nullptr, nullptr, 1, -1);
        }
        if (st_GrWarPart(0, 0)) {
            // The chapter ends after the ground battle that leaves empire 13 none of the four
            // planets, whether or not the ship still exists.
            bool held = false;
            for (int id : {8091, 8092, 8093, 8094}) held = held || Bolygok[st_bBinding(id)].pTulaj == 13;
            if (!held) st_EndChapter();
        }
    });
}

// --- 810: the laboratory partnership -----------------------------------------------------------------------------

void lab_set_up() {
    // A partner already stored in 8109 is kept; otherwise the choice is saved there, because
    // story810 reads it again on each pass.
    int p = st_vGet(8109);
    if (p == 0) {
        p = st_GetNemEllensegesBirodalom(5, 0);
        // Nobody to offer the partnership: empire 0 would be an empire nobody can meet.
        if (p == 0) st_ChapterCannotGoOn();
        st_vSet(8109, p);
    }
    if (!BirodalomIsmeri[EN][p]) st_FelfedezBirodalom(p);
    post_from(6601, 0, p);
    SetParamStr(2, PlayerNev[EN]);
    SetParamStr(3, st_EmpireName(EN));
    st_SetBirodalomVedelem(p, -1);
}

// Two message kinds can carry the same question, so an answer to either one counts.
bool answered(int kindA, int kindB, int answer) {
    return st_Message(kindA, answer) || st_Message(kindB, answer);
}

void lab_share_ends() {
    st_vSet(8100, 0);
    StoryAdat.LabShareEmpire = 0;
}

void story810() {
    StoryBlock(810, [](bool setUp) {
        if (setUp) lab_set_up();
        const int p = st_vGet(8109);
        // Acceptance starts two clocks: 6011 looks for war every 50 days, and 6602 ends the
        // partnership after 360.
        if (answered(6601, 6800, 2)) {
            st_AddGameInfo(8101, st_EmpireName(p), nullptr, nullptr, 1, -1);
            st_vSet(8100, 1);
            StoryAdat.LabShareEmpire = p;
            st_szStart(6011, 50);
            st_szStart(6602, 360);
        }
        if (answered(6601, 6800, 3) || st_Elevul(6601) || st_Elevul(6800)) {
            st_vSet(8101, 1);
            st_EndChapter();
        }
        // The warning and the war test both follow one run-out of counter 6011.
        const bool term = st_Counter(6011);
        // Clearing 6700 here makes the next test on term true in the same pass, so war is checked
        // at once. Variable 6701 remembers the warning and selects message 6711 over 6011 if war
        // is found.
        if (term && st_vGet(6700) == 1) {
            NewMessage(6701, 100);
            SetMessageFajOverride(EN);
            st_szStart(6011, 50);
            st_vSet(6701, 1);
            st_vSet(6700, 0);
        }
        if (st_Message(6701, 2)) st_szStart(6701, 100);
        if (term && st_vGet(6700) == 0) {
            if (st_HaborubanAllE(EN, p)) {
                if (st_vGet(6701)) {
                    post_from(6711, 0, p);
                    st_vSet(8102, 1);
                } else {
                    post_from(6011, 0, p);
                }
                lab_share_ends();
                st_EndChapter();
            } else {
                st_szStart(6011, 50);
            }
        }
        // The range test comes first so that p is a valid index before BirodalomEl is read.
        if (st_Daily() && !(p >= 0 && p <= 18 && BirodalomEl[p])) st_ChapterCannotGoOn();
        if (st_Counter(6602)) {
            // The partner must be named before lab_share_ends sets LabShareEmpire back to 0.
            post_from(6602, 0, StoryAdat.LabShareEmpire);
            lab_share_ends();
            st_RemoveGameInfo(8101);
        }
        if (answered(6602, 6802, 2) || answered(6602, 6802, 3)) st_EndChapter();
        if (st_Elevul(6602) || st_Elevul(6802)) {
            NewMessage(6603, 0);
            SetMessageFajOverride(p);
            st_EndChapter();
        }
        if (st_Counter(6701)) {
            NewMessage(rndlog(5, 1, 2, __FILE__, __LINE__) == 1 ? 6702 : 6703, 60);
            SetParamStr(1, st_EmpireName(p));
            SetMessageFajOverride(EN);
        }
        if (st_Message(6702, 2) || st_Message(6703, 2)) st_szStart(6705, 10);
        // Ten days after answer 2 to message 6702 or 6703, the partner goes to war with the
        // player, and 8102 is set as in the war case with a warning above.
        if (st_Counter(6705)) {
            NewMessage(6709, 0);
            SetMessageFajOverride(p);
            st_SetHaborusViszony(EN, p);
            st_vSet(8102, 1);
            st_EndChapter();
        }
    });
}

// --- 811, 813 ----------------------------------------------------------------------------------------------------

void story811() {
    // Does nothing but hold the storyline for 30 days.
    StoryBlock(811, [](bool setUp) {
        if (setUp) st_szStart(8110, 30);
        if (st_Counter(8110)) st_EndChapter();
    });
}

// The cheap market is switched on at setup and must be switched off before the chapter ends, since
// counter 8131 is tested only here.
void story813() {
    StoryBlock(813, [](bool setUp) {
        if (setUp) {
            st_szStart(8131, 360);
            st_SetTozsdeOlcso(true);
        }
        if (st_Counter(8131)) {
            st_SetTozsdeOlcso(false);
            NewMessage(8131, 0);
            st_EndChapter();
        }
    });
}

} // namespace line808

void st_Elem_808() { line808::story808(); }
void st_Elem_809() { line808::story809(); }
void st_Elem_810() { line808::story810(); }
void st_Elem_811() { line808::story811(); }
void st_Elem_813() { line808::story813(); }
