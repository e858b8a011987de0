// The opening stories 1 to 9 and 51: the raids from a fortified planet, the plague ship, the hunter fleet, the base
// of empire 10, the tank order, the design on the exchange and the trade agreement.
#include "sources_base/story/opening_stories.h"

#include "sources_base/messages/messages.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_data.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/story/story_geometry.h"
#include "sources_base/story/story_planets.h"
#include "sources_base/trade/trade.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"
#include "sources_base/world/texts_builtin.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Numbers in a block are tied to its story: 11 is at once a planet, a fleet, a message, a counter,
// a flag and an information line of story 1. These live apart, so resetting counter 11 leaves flag
// 11 alone; check which call a number is passed to before changing it.
constexpr const char* ModulOpeningStories = "opening_stories_1.cpp";
constexpr int OP_RAIDERS = 10, OP_HUNTERS = 13;

// Gives 0 when no planet is bound to the id, so the result has to be tested before it indexes
// Bolygok.
int op1_planet(int id) {
    return st_bSearch(id, 1);
}
// A missing or unbound planet counts as not owned, so a negated call is true both when the planet
// changed hands and when there is none.
bool op1_owned_by(int id, int empire) {
    const int p = op1_planet(id);
    return LetezoBolygo(p) && Bolygok[p].pTulaj == empire;
}
// The table can hold unused slots up to OsszHanyFlotta, hence the FlottaHasznalt test before the
// owner counts.
bool op1_player_has_fleet() {
    for (int f = 1; f <= OsszHanyFlotta; ++f)
        if (FlottaHasznalt(f) && Flottak[f].fTulaj == EN) return true;
    return false;
}
bool op1_player_has_planet() {
    for (int p = 1; p <= BolygokSzama(); ++p)
        if (Bolygok[p].pTulaj == EN) return true;
    return false;
}
// An attack on the player: a random fleet of the player, or a random planet when the player has no fleet.
void op1_attack_player(int id) {
    // Callers may pass the id of a fleet that is already destroyed: nothing happens then. In the
    // orders below a negative target names an empire, where a positive one would be a story id.
    if (!st_fSearch(id)) return;
    if (op1_player_has_fleet())
        st_fAttackFleet(id, -EN);
    else
        st_fAttackPlanet(id, -EN);
}
// Belongs after the NewMessage whose parameter k it fills.
void op1_param_planet(int k, int id) {
    const int p = op1_planet(id);
    SetParamStr(k, LetezoBolygo(p) ? Bolygok[p].pNev : "");
}
// The pointer leads into the planet's own name buffer, not to a copy; a missing planet gives an
// empty text, never null.
const char* op1_planet_name(int id) {
    const int p = op1_planet(id);
    return LetezoBolygo(p) ? Bolygok[p].pNev : "";
}
// One pass can meet two end conditions; the st_Story test keeps the second from ending the story
// again. Where a block must stop at once, it throws CStoryWinException instead, which skips the
// rest of its steps.
void op1_end(int story) {
    if (st_Story(story, 0)) WIN(story, true);
}

// --- 1: raids from a fortified planet ----------------------------------------------------------------------------
// The first sighting or fight starts the delay of the third wave; later ones do not restart it.
void story1_first_contact(int days) {
    // Flag 11 is the latch: the first call sets it and later calls return here. Counter 12 then
    // brings message 11, which names the raiders' planet, one day after a sighting or five after a
    // fight; counter 11 brings the third wave 250 to 500 days on.
    if (!st_lIsFalse(11)) return;
    st_lSetToTrue(11);
    st_szStart(12, days);
    st_szStart(11, st_Diff(500, 350, 350, 250));
}

// Three waves leave the raiders' planet: fleet 11 at the start, fleet 12 when counter 18 runs out,
// fleet 14 when counter 11 does. The story is won when the planet is taken and no wave is left. As
// either can happen last, both the ground battle step and the space battle step test for it.
void story1() {
    StoryBlock(1, [](bool setUp) {
        if (setUp) {
            // The map is expected to bind planet 11. If it did not, that is reported and a planet
            // picked by distance is bound instead; when none is found, the story ends before it
            // has changed any planet or fleet.
            int p = op1_planet(11);
            if (!p) {
                LEGACY_REPORT("planet 11 bound by the map", ModulOpeningStories);
                p = st_bGetFromDist(35, 80);
                if (!LetezoBolygo(p)) throw CStoryWinException(1);
                st_bAddNewAzonosito(p, 11);
            }
            st_bUnhide(11);
            st_SetBolygoTulaj(p, OP_RAIDERS, -1);
            st_bSetRadarMsg(11, true);
            AutoAddBuilding(11);
            AutoAddtank(11);
            Bolygok[p].pFelderites[EN] = 0;
            // Fleet 11 starts on the planet, so the last argument is the planet's index p, not its
            // story id. Ships and tanks are added by the fleet's story id, which works only once
            // the fleet has been made.
            st_fNewEx(_s(5, 11), OP_RAIDERS, 11, 0.06f, 2, p);
            st_fAddShip(11, 3, 2);
            st_fAddShip(11, 2, 3);
            st_fAddTank(11, 1, 2);
            st_szStart(18, 30);
            op1_attack_player(11);
            st_lSetToFalse(11);
            st_szStart(19, 10);
        }
        if (st_Counter(18) && LetezoBolygo(op1_planet(11))) {
            st_fNewEx(_s(5, 12), OP_RAIDERS, 12, 0.06f, 2, op1_planet(11));
            st_fAddShip(12, 3, 2);
            st_fAddShip(12, 2, 3);
            st_fAddTank(12, 1, 2);
            op1_attack_player(12);
        }
        // No message if the planet fell while the counter ran: there is nothing left to reveal.
        if (st_Counter(12) && op1_owned_by(11, OP_RAIDERS)) {
            st_lSetToTrue(11);
            NewMessage(11, 0);
            op1_param_planet(1, 11);
        }
        if (st_Olvas(11)) {
            st_bShow(11, -1);
            st_AddGameInfo(11, op1_planet_name(11), "", "", 0, -1);
        }
        if (st_SpWarStart(11) || st_SpWarStart(12)) StoryAdat.NoComputerRetreat = 1;
        // The 12000 is paid for the planet even while raider fleets remain; the story then stays
        // open until the battle step below sees the last of them gone.
        if (GrWarAttackerWin && st_GrWarPart(0, 11)) {
            NewMessage(12, 0);
            st_AddMoney(12000, EN);
            st_RemoveGameInfo(11);
            if (!st_fSearch(11) && !st_fSearch(12) && !st_fSearch(14)) op1_end(1);
        }
        // Every ten days a wave that has come to a stand gets a new target. The counter runs out
        // once only, so it has to be started again here or the waves would stay idle.
        if (st_Counter(19)) {
            for (int id : {11, 12, 14})
                if (st_FlottaAll(id)) op1_attack_player(id);
            st_szStart(19, 10);
        }
        if (st_Counter(11)) {
            // The third wave starts on the raiders' planet: the place named was fleet 11's index, not a planet.
            const int p = op1_planet(11);
            if (LetezoBolygo(p)) {
                st_fNewEx(_s(5, 14), OP_RAIDERS, 14, 0.06f, 2, p);
                st_fAddShip(14, 3, 3);
                st_fAddShip(14, 2, 5);
                st_fAddTank(14, 1, 4);
                op1_attack_player(14);
            }
            NewMessage(13, 0);
        }
        if (st_RangeB(11)) story1_first_contact(1);
        if (st_SpWarPart(11) || st_SpWarPart(12) || st_SpWarPart(14)) {
            story1_first_contact(5);
            if (!st_fSearch(11) && !st_fSearch(12) && !st_fSearch(14) && !op1_owned_by(11, OP_RAIDERS)) op1_end(1);
        }
        // A wave that won its battle goes straight for its next target without waiting for counter
        // 19. The story is asked again because the step above may just have ended it.
        for (int id : {14, 12, 11})
            if (st_SpWarWin(id) && st_Story(1, 0)) op1_attack_player(id);
    });
}

// --- 4: the plague ship ------------------------------------------------------------------------------------------
void story4() {
    StoryBlock(4, [](bool setUp) {
        if (setUp) {
            // Picks the player's planet with the highest HanyEpulet; planets with 0 are left out
            // and a tie keeps the lower number. With 4, 6 and 6 on planets 3, 7 and 9 the choice
            // is 7. Without a candidate the story ends before message 41 is sent.
            int best = 0;
            for (int p = 1; p <= BolygokSzama(); ++p)
                if (Bolygok[p].pTulaj == EN && HanyEpulet[p] > 0 && (!best || HanyEpulet[p] > HanyEpulet[best]))
                    best = p;
            if (!best) throw CStoryWinException(4);
            st_bAddNewAzonosito(best, 41);
            NewMessage(41, 100);
            st_lSetToFalse(41);
        }
        // Answer 7 buys the ship off for 7000. It stands before the next step so that the st_Story
        // test there finds the story closed and sends no ship.
        if (st_Message(41, 7)) {
            st_AddMoney(-7000, EN);
            op1_end(4);
        }
        if (st_Story(4, 0) && (st_Message(41, 4) || st_Message(41, 6) || st_Elevul(41))) {
            const int p = op1_planet(41);
            if (!op1_owned_by(41, EN)) throw CStoryWinException(4);
            // The place packs two numbers: the planet index above the low 16 bits and 20 within
            // them. Planet 5 gives 5 * 65536 + 20 = 327700.
            const int f = st_fNewEx(_s(5, 41), OP_RAIDERS, 41, 0.04f, 1, (p << 16) | 20);
            st_AddGameInfo(41, op1_planet_name(41), "", "", 0, -1);
            if (f) {
                // The ship halts short of the planet, on the straight line between them, at a
                // distance of 1 to 25. Example: 12 and 16 away on the two axes gives d = 20; with
                // stop = 5 the target lies 3 and 4 from the planet. The test for d = 0 avoids a
                // division by zero.
                const float stop = float(st_Diff(1, 5, 15, 25));
                const float dx = Flottak[f].fx - Bolygok[p].px, dy = Flottak[f].fy - Bolygok[p].py;
                float d = std::sqrt(dx * dx + dy * dy);
                if (d == 0) d = 1;
                FlottaMozgat(f, 1, 0, Bolygok[p].px + dx * stop / d, Bolygok[p].py + dy * stop / d);
            }
        }
        // Arrival only starts the countdown of 10 to 60 days; until it runs out the player can
        // still destroy the ship and prevent the outbreak.
        if (st_ArrivedS(41)) st_szStart(49, st_Diff(60, 30, 20, 10));
        if (st_Counter(49)) {
            const int p = op1_planet(41);
            // If the ship is gone or the planet is no longer the player's, the throw leaves the
            // block before anything is infected.
            if (!st_fSearch(41) || !op1_owned_by(41, EN)) throw CStoryWinException(4);
            st_RemoveGameInfo(41);
            st_AddGameInfo(42, op1_planet_name(41), "", "", 0, -1);
            st_fEliminate(41);
            // Adds to a virus time already running rather than replacing it. Flag 41, set below,
            // records that the outbreak happened; the later steps tell the two outcomes apart by
            // it.
            Bolygok[p].pVirusIdo = int16_t(Bolygok[p].pVirusIdo + 20);
            Virus_CheckAdd(p);
            st_lSetToTrue(41);
            NewMessage(44, 0);
        }
        // After the outbreak the story waits for the ship to be gone, since st_fEliminate may
        // leave it in the table for a while; a ship found standing gets the order again.
        if (st_Daily() && st_lIsTrue(41) && st_Story(4, 0)) {
            if (!st_fSearch(41))
                op1_end(4);
            else if (st_FlottaAll(41))
                st_fEliminate(41);
        }
        if (st_Story(4, 0) && st_SpWarLose(41) && !st_fSearch(41)) {
            // Destroying the ship after the outbreak shortens the virus time to at most 5: 20
            // becomes 5, while 3 stays 3. Before the outbreak there is nothing to shorten and
            // message 42 is sent instead.
            if (st_lIsTrue(41)) {
                const int p = op1_planet(41);
                if (LetezoBolygo(p) && Bolygok[p].pVirusIdo > 0 && Bolygok[p].pTulaj == EN) {
                    NewMessage(46, 0);
                    Bolygok[p].pVirusIdo = std::min<int16_t>(Bolygok[p].pVirusIdo, 5);
                }
            } else {
                NewMessage(42, 0);
            }
            op1_end(4);
        }
    });
}

// --- 5: the hunter fleet -----------------------------------------------------------------------------------------
void story5_setup() {
    // Both checks come before the fleet is made: the hunt needs a fleet of the player to chase,
    // and the opening attack needs a planet to bind as 51.
    if (!op1_player_has_fleet()) throw CStoryWinException(5);
    const int p = st_bSearch(-EN, 1);
    if (!p) throw CStoryWinException(5);
    st_bAddNewAzonosito(p, 51);
    st_fNewEx(_s(5, 51), OP_HUNTERS, 51, float(st_Diff(5, 6, 7, 8)), 1, 120);
    st_fAttackPlanet(51, 51);
    NewMessage(51, 0);
    op1_param_planet(1, 51);
    // Three latches: 51 is set once message 54 has told of a planet lost, 52 once message 53 has
    // told of a battle, and 53 once the hunters have been ordered away.
    st_vSet(51, 0);
    st_vSet(52, 0);
    st_vSet(53, 0);
}

// The player's fleet fleet 51 goes for: the lowest class, then the nearest, then the lower number; 0 none.
int story5_target(int hunter, bool byClass) {
    int best = 0, bestClass = 0, bestDist = 0;
    const int half = Flottak[hunter].fOsszEro / 2;
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        if (!FlottaHasznalt(f) || Flottak[f].fTulaj != EN) continue;
        const int ero = Flottak[f].fOsszEro;
        // Class 1 is up to half the hunter's strength, class 2 up to its full strength, class 3
        // beyond. For a hunter of 100, fleets of 50, 100 and 101 fall into classes 1, 2 and 3, so
        // a fleet of 40 far off is preferred to one of 80 close by. Without byClass all are class
        // 0 and distance alone decides.
        const int cls = !byClass ? 0 : ero <= half ? 1 : ero <= Flottak[hunter].fOsszEro ? 2 : 3;
        const int d = st_tav(int(Flottak[f].fx), int(Flottak[f].fy), int(Flottak[hunter].fx), int(Flottak[hunter].fy));
        // Strict comparisons keep the earlier fleet on a full tie, which makes the lower number
        // win.
        if (!best || cls < bestClass || (cls == bestClass && d < bestDist)) best = f, bestClass = cls, bestDist = d;
    }
    return best;
}

// With no fleet of the player left to chase, the hunters are ordered off and hidden, and value 53
// lets the daily step of story5 repeat the order should they come to a stand.
void story5_hunt(int hunter, bool byClass) {
    if (const int t = story5_target(hunter, byClass)) {
        // The target travels as a fleet index in the argument that holds a coordinate in story 4's
        // move. The choice is made afresh each day, so the hunters switch when a better target
        // appears.
        FlottaMozgat(hunter, 2, 2, float(t), 0);
        return;
    }
    st_fEliminate(51);
    st_fHide(51);
    st_vSet(53, 1);
}

void story5() {
    StoryBlock(5, [](bool setUp) {
        if (setUp || st_Counter(59)) story5_setup();
        if (st_Olvas(51)) {
            st_AddGameInfo(51, op1_planet_name(51), "", "", 0, -1);
            st_fShow(51);
        }
        if (st_Daily()) {
            const int f = st_fSearch(51);
            if (!f) throw CStoryWinException(5);
            // Difficulty 1 chases the nearest fleet, 2 weighs strength as well. Above that the
            // hunters first go for planet 51, as long as they do not hold it and fMaxTank is not
            // 0; from 4 on they return to that planet when the player has no fleet, instead of
            // leaving.
            if (Nehezseg == 1) {
                story5_hunt(f, false);
            } else if (Nehezseg == 2) {
                story5_hunt(f, true);
            } else if (!op1_owned_by(51, OP_HUNTERS) && Flottak[f].fMaxTank != 0) {
                st_fAttackPlanet(51, 51);
            } else if (Nehezseg >= 4 && !op1_player_has_fleet()) {
                st_fMoveToPlanet(51, 51);
            } else {
                story5_hunt(f, true);
            }
        }
        if (st_Daily() && !st_vIsEqual(53, 0) && st_FlottaAll(51)) st_fEliminate(51);
        if (st_Special(16, 51, 0, 0)) op1_end(5);
        if (st_Story(5, 0) && st_SpWarPart(51) && st_SpWarPartTulaj(EN)) {
            // Beating the hunters starts story 51, whose block pays the reward. Story 5 is closed
            // last, and the ground battle step below then skips itself through its own st_Story
            // test.
            if (st_SpWarLose(51)) {
                st_GlobalMoralValt(20);
                NewMessage(52, 0);
                StartStory(51, false);
                op1_end(5);
            } else if (Nehezseg >= 3 && st_vIsEqual(52, 0) && op1_player_has_planet()) {
                st_vSet(52, 1);
                NewMessage(53, 0);
            }
        }
        if (st_Story(5, 0) && st_GrWarPart(0, 51)) {
            if (GrWarAttackerWin) {
                if (st_vIsEqual(51, 0) && op1_player_has_planet()) {
                    st_vSet(51, 1);
                    NewMessage(54, 0);
                }
            } else if (st_fSearch(51)) {
                // The assault failed but the fleet survived, so it withdraws as in story5_hunt. If
                // the fleet perished with the assault, the player gets the same reward as for a
                // victory in space.
                st_fEliminate(51);
                st_fHide(51);
                st_vSet(53, 1);
            } else {
                NewMessage(52, 0);
                StartStory(51, false);
                op1_end(5);
            }
        }
    });
}

// --- 6: the base of empire 10 ------------------------------------------------------------------------------------
void story6() {
    StoryBlock(6, [](bool setUp) {
        if (setUp) {
            const int p = op1_planet(61);
            if (!p) {
                // Without its base the story has nothing to stand on; planet 0 is the new-planet template.
                LEGACY_REPORT("planet 61 bound by the map", ModulOpeningStories);
                throw CStoryWinException(6);
            }
            st_SetBolygoTulaj(p, OP_RAIDERS, -1);
            AutoAddBuilding(61);
            AutoAddtank(61);
            st_fNewEx(_s(5, 61), OP_RAIDERS, 61, 0.1f, 2, p);
            st_fAddShip(61, 3, 2);
            st_fAddShip(61, 2, 4);
            // Two dates run from the start: after 150 days the raiders send fleet 63 against the
            // player, after 250 days the nearest empire sends fleet 69 against the base, provided
            // the raiders still hold it.
            st_szStart(61, 250);
            st_szStart(62, 150);
            NewMessage(61, 0);
            op1_param_planet(1, 61);
            // Value 61 follows the information line: 0 before message 61 is read, 2 while the line
            // is up, 1 after the daily step took it down because the raiders lost the base. Should
            // they hold it again, the daily step puts the line back and returns to 2.
            st_vSet(61, 0);
        }
        if (st_Olvas(61)) {
            st_bShow(61, -1);
            st_AddGameInfo(61, op1_planet_name(61), "", "", 0, -1);
            st_vSet(61, 2);
        }
        if (st_Daily()) {
            // Unlike op1_attack_player, this prefers a planet and falls back on a fleet.
            if (st_FlottaAll(63)) {
                if (op1_player_has_planet())
                    st_fAttackPlanet(63, -EN);
                else
                    st_fAttackFleet(63, -EN);
            }
            if (st_FlottaAll(69)) {
                if (op1_owned_by(61, OP_RAIDERS))
                    st_fAttackPlanet(69, 61);
                else
                    st_fDelete(69);
            }
            if (st_vIsEqual(61, 1) && op1_owned_by(61, OP_RAIDERS)) {
                st_AddGameInfo(61, op1_planet_name(61), "", "", 0, -1);
                st_vSet(61, 2);
            } else if (st_vIsEqual(61, 2) && !op1_owned_by(61, OP_RAIDERS)) {
                st_RemoveGameInfo(61);
                st_vSet(61, 1);
            }
        }
        // Fleet 69 fighting on the base ends the story without a reward, whatever the result. It
        // has to be tested first, because the next branch accepts a ground battle by anyone there.
        if (st_GrWarPart(69, 61)) {
            st_fDelete(69);
            op1_end(6);
        } else if (st_GrWarPart(0, 61) && GrWarAttackerWin) {
            // Value 69 tells whether the other empire's fleet was sent: if so the base brings
            // 10000 instead of 15000, and a smaller gain with empire 9.
            if (st_vIsEqual(69, 1)) {
                NewMessage(64, 0);
                st_AddMoney(10000, EN);
                st_ViszonyValt(EN, 9, 8);
            } else {
                NewMessage(62, 0);
                st_AddMoney(15000, EN);
                st_ViszonyValt(EN, 9, 10);
            }
            st_fEliminate(69);
            op1_end(6);
        }
        if (st_Story(6, 0) && st_Counter(62) && op1_owned_by(61, OP_RAIDERS)) {
            st_fNewEx(_s(5, 63), OP_RAIDERS, 63, 0.09f, 2, op1_planet(61));
            st_fAddShip(63, 3, 1);
            st_fAttackPlanet(63, -EN);
        }
        if (st_Story(6, 0) && st_Counter(61)) {
            if (op1_owned_by(61, OP_RAIDERS)) {
                NewMessage(63, 0);
                const int p = op1_planet(61);
                // This call goes before the fleet is made, which starts at nearest_bir_planet. The
                // index p is sound here because op1_owned_by has just found the planet.
                const int e = st_GetNearestBir(int(Bolygok[p].px), int(Bolygok[p].py));
                if (!e) throw CStoryWinException(6);
                st_fNewEx(_s(5, 69), e, 69, 0.1f, 2, nearest_bir_planet);
                st_fAddShip(69, 3, 3);
                st_fAddShip(69, 2, 6);
                st_fAddTank(69, 1, 6);
                st_fAttackPlanet(69, 61);
                st_vSet(69, 1);
            } else {
                NewMessage(62, 0);
                st_AddMoney(15000, EN);
                st_ViszonyValt(EN, 9, 10);
                op1_end(6);
            }
        }
    });
}

// --- 7: the tank order -------------------------------------------------------------------------------------------
constexpr int STORY7_PRICE = 15000;

// The tanks on the planet that suit the order: tank designs of hull 19 of the planet's owner.
bool story7_suits(int owner, int design) {
    // The ranges and the null test come before the lookup: an unowned planet has owner 0, and an
    // empire may have no design table. Such cases simply do not suit.
    if (owner < 1 || owner > 18 || !Tervek[owner] || design < 1 || design > OsszHanyTerv[owner]) return false;
    return Tervek[owner][design].tTipus == 2 && Tervek[owner][design].tAlap == 19;
}

void story7() {
    StoryBlock(7, [](bool setUp) {
        // Worked out anew on each pass, because the offer quotes it and the acceptance, on a later
        // pass, starts the deadline with it.
        const int delivery = st_Diff(1000, 780, 630, 500);
        if (setUp) {
            st_szStart(71, 20);
            NewMessage(71, 0);
            st_lSetToFalse(71);
        }
        if (st_Counter(71)) {
            // The customer planet is the visible one of the player's with the highest sum of
            // capacity and HanyEpulet; a tie keeps the lower number.
            int best = 0, bestSum = 0;
            for (int p = 1; p <= BolygokSzama(); ++p) {
                if (Bolygok[p].pTulaj != EN || !st_bLatjaAJatekos(p)) continue;
                const int sum = int(Bolygok[p].pTermelesKapacitas1) + HanyEpulet[p];
                if (!best || sum > bestSum) best = p, bestSum = sum;
            }
            if (!best) throw CStoryWinException(7);
            st_bAddNewAzonosito(best, 73);
            st_vSet(71, 4);
            NewMessage(72, 150);
            SetParamInt(1, st_vGet(71));
            // Four tanks at 15000 each make 60000, the sum paid on delivery.
            SetParamInt(2, STORY7_PRICE * st_vGet(71));
            op1_param_planet(3, 73);
            SetParamInt(4, delivery);
        }
        if (st_Message(72, 2)) {
            st_szStart(72, delivery);
            st_lSetToTrue(71);
        }
        if (st_Daily() && st_lIsTrue(71)) {
            // The line is taken down and put up again daily to show the days left. This stands
            // before the delivery step, which removes it for good; the other way round a filled
            // order would leave it showing.
            st_RemoveGameInfo(71);
            st_AddGameInfo(71, op1_planet_name(73), std::to_string(st_szGet(72)).c_str(), "", 0, -1);
        }
        if (st_Message(72, 3) || st_Elevul(72)) op1_end(7);
        if (st_Story(7, 0) && st_Daily() && st_lIsTrue(71)) {
            const int p = op1_planet(73);
            const int owner = LetezoBolygo(p) ? Bolygok[p].pTulaj : 0;
            const int wanted = st_vGet(71);
            int have = 0;
            // A tank stack stands on planet p when its kTulaj is -p. A stack counts with its
            // kDarab, so one large stack can fill the order.
            for (int t = 1; t <= OsszHanyTank; ++t)
                if (LetezoBolygo(p) && Tankok[t].kTulaj == -p && story7_suits(owner, Tankok[t].kTerv))
                    have += Tankok[t].kDarab;
            if (wanted > 0 && have >= wanted) {
                int need = wanted;
                // Takes only what was ordered. With 4 wanted and stacks of 3 and 2, the first pass
                // takes 3, the second 1, and one tank remains. The planet needs no new test: have
                // could not have reached wanted without it.
                for (int t = 1; t <= OsszHanyTank && need > 0; ++t) {
                    if (Tankok[t].kTulaj != -p || Tankok[t].kDarab <= 0 || !story7_suits(owner, Tankok[t].kTerv))
                        continue;
                    const int n = std::min<int>(need, Tankok[t].kDarab);
                    TankDelete(-p, Tankok[t].kTerv, n);
                    need -= n;
                }
                // Stopping the deadline matters: left running, counter 72 would later report the
                // filled order as missed and close the story during the second offer.
                st_szStop(72);
                st_AddMoney(STORY7_PRICE * wanted, EN);
                st_lSetToFalse(71);
                st_RemoveGameInfo(71);
                const int site = st_bGetFromDist(80, 0);
                if (LetezoBolygo(site))
                    NewMessage(73, 0);
                else
                    op1_end(7);
            }
        }
        if (st_Message(73, 2)) {
            st_AddGameInfo(73, "", "", "", 0, -1);
            st_szStart(73, 360);
            // The switch stays on for 360 days. The story remains open for that time so that
            // counter 73 can turn it off again below.
            StoryAdat.DoubleSaleKind5 = 1;
        }
        if (st_Message(73, 3)) op1_end(7);
        if (st_Counter(72)) {
            NewMessage(74, 0);
            op1_end(7);
        }
        if (st_Counter(73)) {
            StoryAdat.DoubleSaleKind5 = 0;
            op1_end(7);
        }
    });
}

// --- 8: a design on the exchange ---------------------------------------------------------------------------------
constexpr int TRADE_MAX_OFFERS = 40;

// The exchange slot the offer goes to: a free slot among the offers, else one past them; 0 when all 40 are live.
int story8_slot() {
    // Slots count from 1 here while the array counts from 0, leaving 0 free to mean full. With
    // five offers of which the third is dead the answer is 3; with all five live it is 6.
    for (int s = 0; s < std::min(TradeHanyTradeCuccVan, TRADE_MAX_OFFERS); ++s)
        if (TradeTervek[s].tTipus <= 0) return s + 1;
    return TradeHanyTradeCuccVan < TRADE_MAX_OFFERS ? TradeHanyTradeCuccVan + 1 : 0;
}

void story8() {
    StoryBlock(8, [](bool setUp) {
        if (setUp) {
            // A full exchange has no room for the offer: the story ends before it changes anything.
            const int slot = story8_slot();
            if (!slot) throw CStoryWinException(8);
            const int d = st_GetTerv(EN, 81, 3);
            if (EN < 1 || EN > 18 || !Tervek[EN] || d < 1 || d > OsszHanyTerv[EN]) throw CStoryWinException(8);
            NewMessage(81, 0);
            TervTipus& t = Tervek[EN][d];
            t.tKamuDarab = 3;
            t.tKamuBeadasiEv = Ev;
            t.tKamuBeadasiHonap = Honap;
            t.tKamuBeadasiNap = Nap;
            // The price cut and the date fields come before the copy, so that the offer on the
            // exchange carries them. A price of 9000 is offered at 3000.
            t.tAr /= 3;
            TradeTervek[slot - 1] = t;
            // Only a slot past the end lengthens the list; a reused one lies within it already.
            if (slot > TradeHanyTradeCuccVan) TradeHanyTradeCuccVan = slot;
            st_vSet(89, 0);
        }
        if (st_Olvas(81)) st_AddGameInfo(81, "", "", "", 0, -1);
        if (st_Daily()) {
            // The offer is recognised by its story mark 81, not by the slot it was put in. Once no
            // live offer bears the mark, message 82 closes the story.
            bool offered = false;
            for (int s = 0; s < std::min(TradeHanyTradeCuccVan, TRADE_MAX_OFFERS); ++s)
                offered = offered || (TradeTervek[s].tTipus > 0 && TradeTervek[s].tStorySzin == 81);
            if (!offered) {
                NewMessage(82, 0);
                op1_end(8);
            }
        }
        // Value 89 lets message 83 go out only once, even if further records of this kind name the
        // design.
        if (st_Special(19, EN, 0, 0) && st_vIsEqual(89, 0)) {
            const int d = SpecialData2;
            if (Tervek[EN] && d >= 1 && d <= OsszHanyTerv[EN] && Tervek[EN][d].tStorySzin == 81) {
                st_vSet(89, 1);
                NewMessage(83, 0);
            }
        }
    });
}

// --- 9: the trade agreement --------------------------------------------------------------------------------------
void story9_post(int kind) {
    // The kind is the message number itself: 91 for the first offer, 92 for the repeated one. Both
    // quote the price and partner kept in values 91 and 92, as the answer arrives on a later pass
    // than the set-up.
    NewMessage(kind, 120);
    const int e = st_vGet(92);
    SetParamStr(1, e >= 1 && e <= 18 ? static_cast<const char*>(Birodalom_Nev[e]) : "");
    SetParamInt(2, st_vGet(91));
}

void story9() {
    StoryBlock(9, [](bool setUp) {
        if (setUp) {
            const int e = GetIsmertBirodalom(0, 0, 0);
            if (Viszony[EN][e].vTradeAgreement & 1) throw CStoryWinException(9);
            st_vSet(91, 1000);
            st_vSet(92, e);
            story9_post(91);
        }
        const int e = st_vGet(92);
        if (st_Counter(91)) {
            // The partner may have perished in the 300 days since the offer was put off; then it
            // is not repeated.
            if (e < 1 || e > 18 || !BirodalomEl[e]) throw CStoryWinException(9);
            story9_post(92);
        }
        if (st_Message(91, 2) || st_Message(92, 2)) {
            st_AddMoney(-st_vGet(91), EN);
            // Bit 1 is set in both directions, since each empire has its own entry about the
            // other; the or keeps the remaining bits.
            Viszony[EN][e].vTradeAgreement |= 1;
            Viszony[e][EN].vTradeAgreement |= 1;
            // The agreement's building goes to a planet of e the player sees; without one it is not built.
            const int p = st_bSearch(-e, 1);
            if (LetezoBolygo(p)) EpuletNewSearchLocation(p, 48, true, 0, -1, -1);
            st_ViszonyValt(EN, e, 20);
            op1_end(9);
        }
        // Answer 3 puts off the first offer only. Given to the repeated one, message 92, it ends
        // the story on the next line.
        if (st_Message(91, 3)) st_szStart(91, 300);
        if (st_Message(91, 4) || st_Message(92, 3) || st_Message(92, 4) || st_Elevul(91) || st_Elevul(92)) op1_end(9);
    });
}

} // namespace

void st_Begin_1() {
    story1();
    story4();
    story5();
    story6();
    story7();
    story8();
    story9();
}

// --- 51: the reward of story 5 -----------------------------------------------------------------------------------
void st_Begin_51() {
    StoryBlock(51, [](bool setUp) {
        // All the work is done on the set-up pass, which also ends the story, so the price is
        // halved once for each start. If no valid design comes back, the halving is skipped but
        // the text still shows.
        if (!setUp) return;
        const int d = st_GetTerv(EN, 511, 3);
        if (EN >= 1 && EN <= 18 && Tervek[EN] && d >= 1 && d <= OsszHanyTerv[EN]) Tervek[EN][d].tAr /= 2;
        ScrollUzenet(_s(5, 511), 1, true, false);
        WIN(0, true);
    });
}
