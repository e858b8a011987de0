// The storyline chapters 814 to 818: empire 10's planet with the self-destruct building, the deadly triangle of
// empire 12, empire 10's outpost, empire 11's raider and the outpost chapter with its marker.
#include "sources_base/story/storyline_808.h"

#include "sources_base/ground_battle/grwar.h"
#include "sources_base/messages/messages.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_data.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/story/story_format.h"
#include "sources_base/story/story_planets.h"
#include "sources_base/story/storyline_common.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"

#include <optional>
#include <string>

// The point-in-triangle test of the 3D routines (an edge point counts by the triangle's winding). Declared here:
// their header is a drawing header, which the rules do not include.
bool benne(float x1, float y1, float x2, float y2, float x3, float y3, float px, float py);

// A named namespace: the unity build puts this file into one unit with the other chapters' helpers.
namespace line814 {

// Resolves a story id to a planet index and turns a binding that points at no existing planet into
// 0, so the callers can test the result as a truth value before indexing Bolygok.
int planet(int id) {
    const int p = st_bBinding(id);
    return LetezoBolygo(p) ? p : 0;
}

const char* planet_name(int p) {
    return p ? Bolygok[p].pNev : "";
}

// A planet the chapter cannot go without: reported, and the chapter goes on without it.
int required_planet(int id) {
    const int p = planet(id);
    if (!p) LEGACY_REPORT("the chapter's story planet is bound", "st_Elem_include");
    return p;
}

// Index 0 gives false for whichever empire is asked about, so an unbound planet counts as lost
// wherever the chapters test !owned_by.
bool owned_by(int p, int empire) {
    return p && Bolygok[p].pTulaj == empire;
}

// --- 814: empire 10's planet with the self-destruct building -----------------------------------------------------

bool stands_finished(int p, int type) {
    // Building slots start at 1, and a planet without a building array ends the loop at once. A
    // building of the right type whose eEpIdo is not yet 0 does not count.
    for (int s = 1; Epuletek[p] && s <= HanyEpuletLefoglalva[p]; ++s)
        if (Epuletek[p][s].eTipus == type && Epuletek[p][s].eEpIdo == 0) return true;
    return false;
}

void set_countdown(int p, int value) {
    // With no battlefield for the planet there is nothing to set, and the call passes without
    // effect.
    if (WF* field = battlefield_of(p)) field->selfdestruct = value;
}

void rig_battle_ends(int p) {
    // The countdown is taken back to -1 before the outcome is judged, so each of the three exits
    // below leaves the same value behind.
    set_countdown(p, -1);
    const bool lost = !owned_by(p, EN);
    const bool razed = !stands_finished(p, 43);
    // The razed building is tested before the lost battle: if the building is gone the chapter
    // ends with 8141, even when the player holds the planet.
    if (razed) {
        NewMessage(8141, 0);
        return st_EndChapter();
    }
    // After a lost battle the chapter stays open and counter 8140 keeps running, so a later ground
    // battle gets the countdown of 3000 again.
    if (lost) {
        NewMessage(8142, 0);
        return;
    }
    BolygoInfoRemove(p, -8140, false);
    NewMessage(8140, 0);
    // The planet is won with its building standing. The time limit has to stop here, since
    // story814 would otherwise end the chapter when counter 8140 comes through.
    st_szStop(8140);
    st_RemoveGameInfo(8141);
}

// The monthly income: the keyed text is a data file's format, so only its one number is filled in; a text that asks
// for anything else shows no line, and the money comes all the same.
void rig_income() {
    // The amount is a multiple of 100: a draw of 150 pays 15000.
    const int m = rndlog(5, 100, 200, __FILE__, __LINE__) * 100;
    const std::optional<std::string> line = st_FormatChecked(_s(5, 8140), {m});
    if (line) ScrollUzenet(line->c_str(), 1, false, false);
    st_AddMoney(m, -1);
    // The counter starts itself again, so one start in story814 is enough to keep the income
    // coming every 30.
    st_szStart(8141, 30);
}

void story814() {
    StoryBlock(814, [](bool setUp) {
        if (setUp) {
            const int p = required_planet(8140);
            if (p) st_SetBolygoTulaj(p, 10, -1);
            st_szStart(8140, 720);
            AutoAddtank(8140);
            AutoAddBuilding(8140);
            st_AddGameInfo(8141, planet_name(p), nullptr, nullptr, 1, -1);
            st_bShow(8140, -1);
        }
        const int p = planet(8140);
        // Counter 8140 is the limit of 720 set above. It comes through only while the planet has
        // not been won, because rig_battle_ends stops it on a win.
        if (st_Counter(8140)) st_EndChapter();
        if (p && st_GrWarStart(0, 8140)) set_countdown(p, 3000);
        if (p && st_GrWarPart(0, 8140)) rig_battle_ends(p);
        // Story814Flag1 is set by the branch for answer 2 below, so LetiltReszlet(2) is not
        // reached before that branch has run.
        if (st_Letilt(8140, 0) && StoryAdat.Story814Flag1) LetiltReszlet(2);
        // Message 8140 comes from a won battle and its answers are alternatives: 2 closes the
        // chapter, 3 makes the market cheap, 4 pays money now and each month. The value passed to
        // st_ViszonyValt for empire 9 differs too: 100, 80 and 90.
        if (st_Message(8140, 2)) {
            StoryAdat.Story814Flag2 = 1;
            st_ViszonyValt(EN, 9, 100);
            StoryAdat.Story814Flag1 = 1;
            st_EndChapter();
        }
        // A message for which st_Elevul holds is handled exactly like answer 3.
        if (st_Message(8140, 3) || st_Elevul(8140)) {
            // Never switched off again: the market stays cheap for the rest of the game.
            st_SetTozsdeOlcso(true);
            st_ViszonyValt(EN, 9, 80);
        }
        if (st_Message(8140, 4)) {
            st_AddMoney(500000, -1);
            st_ViszonyValt(EN, 9, 90);
            st_AddGameInfo(8140, nullptr, nullptr, nullptr, 1, -1);
            // The first monthly payment follows 30 after the lump sum, and rig_income renews the
            // counter from then on.
            st_szStart(8141, 30);
        }
        if (st_Counter(8141)) rig_income();
    });
}

// --- 815: the deadly triangle ------------------------------------------------------------------------------------

constexpr int triangle_planets[3] = {8150, 8151, 8152};

void triangle_set_up() {
    st_AddGameInfo(8151, nullptr, nullptr, nullptr, 1, -1);
    StoryAdat.BermudaShown = 1;
    // Variable 8158 switches the daily swallowing on; triangle_broken sets it back to 0.
    st_vSet(8158, 1);
    StoryAdat.BermudaColour = CampaignType == 3 ? 1 : 0;
    int corners[3] = {};
    for (int k = 0; k < 3; ++k) {
        corners[k] = st_bSearch(triangle_planets[k], 1);
        if (!corners[k]) {
            LEGACY_REPORT("the triangle's story planet is bound", "st_Elem_include");
            // Going on with the next corner keeps the writes below away from planet index 0. The
            // unbound corner stays 0 and later gets the coordinates 0, 0.
            continue;
        }
        st_SetBolygoTulaj(corners[k], 12, -1);
        // The corner planets' discovery value for the player is set to -1 here, and
        // triangle_broken raises it to 1.
        Bolygok[corners[k]].pFelderites[EN] = -1;
    }
    for (int id : triangle_planets) AutoAddtank(id);
    float cx = 0, cy = 0;
    for (int k = 0; k < 3; ++k) {
        StoryAdat.BermudaX[k] = corners[k] ? Bolygok[corners[k]].px : 0;
        StoryAdat.BermudaY[k] = corners[k] ? Bolygok[corners[k]].py : 0;
        // Each corner adds a third of its coordinates, so cx and cy end up as the centre of the
        // triangle.
        cx += StoryAdat.BermudaX[k] / 3;
        cy += StoryAdat.BermudaY[k] / 3;
    }
    // A fifth smaller towards the centre, so that the corner planets themselves lie outside.
    for (int k = 0; k < 3; ++k) {
        // With the centre at 100 and a corner at 200 the result is (200 + 1600) / 10 = 180, so the
        // distance from the centre drops from 100 to 80. The centre must be complete before this
        // loop changes the corners.
        StoryAdat.BermudaX[k] = (2 * cx + 8 * StoryAdat.BermudaX[k]) / 10;
        StoryAdat.BermudaY[k] = (2 * cy + 8 * StoryAdat.BermudaY[k]) / 10;
    }
}

bool inside_triangle(const FlottaTipus& f) {
    const float* x = StoryAdat.BermudaX;
    const float* y = StoryAdat.BermudaY;
    return benne(x[0], y[0], x[1], y[1], x[2], y[2], f.fx, f.fy);
}

void triangle_swallows() {
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        // Unused fleet slots are skipped first, and of the fleets inside only the player's are
        // taken.
        if (Flottak[f].fTulaj == SZABAD_FLOTTA || !inside_triangle(Flottak[f]) || Flottak[f].fTulaj != EN) continue;
        // Variable 8159 lets one loss start one message, however many fleets vanish before it
        // arrives. Counter 8151 clears it again, counter 8150 does not, so losses after the second
        // message are silent.
        if (st_vGet(8159) != 1) {
            // The first loss starts counter 8151, whose branch sets variable 8150 to 1. The next
            // loss therefore starts counter 8150, which brings the research project.
            st_szStart(st_vGet(8150) != 1 ? 8151 : 8150, 1);
            st_vSet(8159, 1);
            StoryAdat.BermudaColour = 1;
        }
        FlottaDelete(f);
    }
}

void triangle_broken() {
    st_RemoveGameInfo(8152);
    // Clearing 8152 keeps the daily test in story815 from coming here a second time.
    st_vSet(8152, 0);
    NewMessage(8153, 0);
    for (int id : triangle_planets) {
        st_bUnhide(id);
        if (const int p = planet(id)) Bolygok[p].pFelderites[EN] = 1;
    }
    st_vSet(8158, 0);
    st_SendSignal(815, 2);
    // Counter 8159 is separate from the variable of the same number: it brings message 5920 and
    // 100000 in money after 30, but not in campaign type 3.
    if (CampaignType != 3) st_szStart(8159, 30);
}

void story815() {
    StoryBlock(815, [](bool setUp) {
        if (setUp) triangle_set_up();
        if (st_Daily() && StoryAdat.BermudaShown && st_vGet(8158)) triangle_swallows();
        if (st_Counter(8151)) {
            NewMessage(8151, 0);
            st_vSet(8150, 1);
            st_vSet(8159, 0);
        }
        if (st_Counter(8150)) {
            NewMessage(8152, 0);
            // SetParamStr takes no message id, so it has to follow the NewMessage it belongs to.
            SetParamStr(1, Talalmanyok[177].rNev);
            st_SetTalalmanyAllapot(177, 3, EN);
            st_SelectTalalmany(177);
            // From now on the chapter checks daily whether the player's project 177 has reached
            // state 5, which breaks the triangle.
            st_vSet(8152, 1);
            st_RemoveGameInfo(8151);
            st_AddGameInfo(8152, nullptr, nullptr, nullptr, 1, -1);
        }
        if (st_Daily() && st_vGet(8152) && Talalmanyok[177].rProjectAllapot[EN] == 5) triangle_broken();
        if (st_Counter(8159)) {
            NewMessage(5920, 0);
            st_AddMoney(100000, -1);
        }
        if (st_GrWarPart(0, 8150) || st_GrWarPart(0, 8151) || st_GrWarPart(0, 8152)) {
            bool lost = false;
            // One corner out of empire 12's hands is enough. An unbound corner counts as lost as
            // well, since planet gives 0 for it.
            for (int id : triangle_planets) lost = lost || !owned_by(planet(id), 12);
            if (lost) {
                StoryAdat.BermudaShown = 0;
                st_EndChapter();
            }
        }
    });
}

// --- 816: empire 10's outpost ------------------------------------------------------------------------------------

void story816() {
    StoryBlock(816, [](bool setUp) {
        if (setUp) {
            st_bShow(8160, -1);
            const int p = planet(8160);
            st_bAddNewAzonosito(p, 4031);
            AutoAddtank(8160);
            AutoAddBuilding(8160);
            StartStory(403, false);
            st_AddGameInfo(8161, planet_name(p), nullptr, nullptr, 1, -1);
            // Variable 8161 remembers that the game info and the planet's marker are still there,
            // so they are taken down once although the test below can hold after several battles.
            st_vSet(8161, 1);
        }
        const int p = planet(8160);
        if ((st_GrWarPart(0, 0) || st_SpWarPart(0)) && !owned_by(p, 10)) {
            if (st_vGet(8161)) {
                st_RemoveGameInfo(8161);
                if (p) BolygoInfoRemove(p, -8160, false);
                st_vSet(8161, 0);
            }
            bool fleets = false;
            // The chapter waits for the ten fleet ids 4030 to 4039. If one is still found, the
            // question comes up again only after a later battle.
            for (int id = 4030; id <= 4039; ++id) fleets = fleets || st_fSearch(id, 1) != 0;
            if (!fleets) st_EndChapter();
        }
        // If the outpost is no longer empire 10's when counter 8183 comes through, the fleet is
        // never prepared. Otherwise it starts from the outpost 80 later.
        if (st_Counter(8183) && owned_by(p, 10)) {
            NewMessage(5614, 0);
            st_szStart(8189, 80);
        }
        if (st_Counter(8189)) {
            st_fNewEx(_s(5, 8185), 10, 8185, 0.06f, 2, p);
            st_fEliminate(8185);
            // Variable 8181 records the fleet's fate: 1 once it has set out, 2 after a battle with
            // the player. An arrival ends the chapter with the value still at 1.
            st_vSet(8181, 1);
        }
        if (st_ArrivedS(8185)) st_EndChapter();
        if (st_SpWarPartTulaj(EN) && st_SpWarPart(8185)) {
            NewMessage(5615, 0);
            st_szStart(5619, 10);
        }
        if (st_Counter(5619)) {
            st_vSet(8181, 2);
            st_EndChapter();
        }
    });
}

// --- 817: empire 11's raider -------------------------------------------------------------------------------------

void story817() {
    StoryBlock(817, [](bool setUp) {
        if (setUp) {
            st_fNewEx(_s(5, 8170), 11, 8170, 0.07f, 3, 0);
            // The raider goes for story planet 8011 only while variable 7250 is unset and the
            // player owns that planet; otherwise -EN names the player as the target instead of one
            // planet.
            const bool refuge = !st_vGet(7250) && owned_by(planet(8011), EN);
            st_fAttackPlanet(8170, refuge ? 8011 : -EN);
            st_szStart(8179, 20);
            st_AddGameInfo(8171, nullptr, nullptr, nullptr, 1, -1);
        }
        // A repeating check, first after 20 and then every 10. While the raider exists it is sent
        // out again whenever st_FlottaAll holds; once it is gone the counter is not renewed and
        // the chapter ends.
        if (st_Counter(8179)) {
            if (st_fSearch(8170, 1)) {
                if (st_FlottaAll(8170)) st_fAttackPlanet(8170, -EN);
                st_szStart(8179, 10);
            } else {
                st_EndChapter();
            }
        }
        // Only at difficulty 4: each day empire 11's planets lose their buildings and pass to
        // owner 0. The buildings go first, while the planet is still empire 11's.
        if (st_Daily() && Nehezseg == 4) {
            for (int p = 1; p <= HanyBolygo; ++p) {
                if (Bolygok[p].pTulaj != 11) continue;
                for (int s = 1; Epuletek[p] && s <= HanyEpuletLefoglalva[p]; ++s)
                    if (Epuletek[p][s].eTipus != 0) EpuletDelete(p, s);
                BolygoElfoglal(p, 0);
            }
        }
    });
}

// --- 818: the outpost chapter with its marker --------------------------------------------------------------------

void story818() {
    StoryBlock(818, [](bool setUp) {
        if (setUp) {
            // The chapter has no events of its own: it sets variable 8189, runs chapter 816 and
            // ends when that one finishes. Counter 8189 in 816 is a different thing from this
            // variable.
            st_vSet(8189, 1);
            StartStory(816, false);
        }
        if (st_StoryFinish(816)) st_EndChapter();
    });
}

} // namespace line814

void st_Elem_814() { line814::story814(); }
void st_Elem_815() { line814::story815(); }
void st_Elem_816() { line814::story816(); }
void st_Elem_817() { line814::story817(); }
void st_Elem_818() { line814::story818(); }
