// The opening stories 10 to 24: the new colony, the penalty for new colonies, the research tip, sabotage, the
// technology theft, the double agent, the lost colony site, the fugitive ship and the stranded trader.
#include "sources_base/story/opening_stories.h"

#include "sources_base/espionage/spy.h"
#include "sources_base/messages/messages.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/story/story_format.h"
#include "sources_base/story/story_geometry.h"
#include "sources_base/story/story_planets.h"
#include "sources_base/story/story_video.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/texts_builtin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Owner number given to the fleets created in story 23 and looked for among the traders in story
// 24.
constexpr int OP_TRADERS = 9;

// Turns a story label into a planet number. The result can be no planet at all, so callers test it
// with LetezoBolygo before they index Bolygok.
int op10_planet(int id) {
    return st_bSearch(id, 1);
}
// Falls back to an empty text when the label leads to no planet, so message parameters can be
// filled without a separate check.
const char* op10_planet_name(int id) {
    const int p = op10_planet(id);
    return LetezoBolygo(p) ? Bolygok[p].pNev : "";
}
// Accepts 0 to 18 and gives an empty text outside that range, so a bad empire number does not
// index the name table.
const char* op10_empire_name(int e) {
    return e >= 0 && e <= 18 ? static_cast<const char*>(Birodalom_Nev[e]) : "";
}
const char* op10_invention_name(int n) {
    return n >= 1 && n <= 192 ? Talalmanyok[n].rNev : "";
}
// Ends the story only while it is still running, so a second call in the same pass does nothing.
// Control returns to the caller afterwards, which is why the blocks test st_Story again before
// later steps.
void op10_end(int story) {
    if (st_Story(story, 0)) WIN(story, true);
}
// Guards the rows of Kemek: EN is used as the first index there only after this range test.
bool op10_spies() {
    return EN >= 0 && EN <= 8;
}

// --- 10: the new colony ------------------------------------------------------------------------------------------
void story10_info() {
    st_RemoveGameInfo(101);
    st_RemoveGameInfo(102);
    st_RemoveGameInfo(105);
    const int p = op10_planet(101);
    if (LetezoBolygo(p) && st_eSearch3(p, 1)) {
        const int d = st_szGet(101);
        if (d > 30)
            st_AddGameInfo(101, std::to_string((d + 29) / 30).c_str(), op10_planet_name(101), "", 0, -1);
        else if (d >= 2)
            st_AddGameInfo(102, std::to_string(d).c_str(), op10_planet_name(101), "", 0, -1);
    } else {
        st_AddGameInfo(105, op10_planet_name(101), "", "", 0, -1);
    }
}

// Fleet slots are numbered from 1 and may be unused, so FlottaHasznalt is tested before the owner
// and the coloniser count.
bool story10_player_has_coloniser() {
    for (int f = 1; f <= OsszHanyFlotta; ++f)
        if (FlottaHasznalt(f) && Flottak[f].fTulaj == EN && Flottak[f].fHanyKolonizalo > 0) return true;
    return false;
}

// Runs in two phases: wait for the player to found a colony (timer 109), then wait for that colony
// to reach the target population (timer 101). Progress lives in story variables and timers,
// because the lambda's locals are lost between calls.
void story10() {
    StoryBlock(10, [](bool setUp) {
        // Counted in thousands of people: a target of 5 is met at a pLakossag of 5000.
        const int target = st_Diff(5, 7, 8, 10);
        if (setUp) {
            // The range test comes first because EN indexes the planet count. An empire with three
            // or more planets does not get this story.
            if (EN < 0 || EN > 18 || BirodalomHanyBolygo[EN] >= 3) throw CStoryWinException(10);
            st_szStart(109, st_Diff(2000, 1600, 1200, 1000));
            // Variable 101 says a colony has been labelled, 102 that its message 101 was read, and
            // 103 that the opening message 111 was read.
            st_vSet(101, 0);
            st_vSet(102, 0);
            NewMessage(111, 0);
            st_vSet(103, 0);
        }
        if (st_Olvas(111)) st_vSet(103, 1);
        // The first phase ran out with no colony. Founding one stops this timer below, so the
        // branch cannot fire during the second phase.
        if (st_Counter(109)) {
            NewMessage(113, 0);
            op10_end(10);
        }
        // The test of variable 101 ties the story to the first colony founded; later ones neither
        // move the label nor restart the clock. SpecialData2 is the planet of the event and is
        // checked before it is labelled.
        if (st_Story(10, 0) && st_Special(10, EN, 0, 0) && st_vIsEqual(101, 0) && LetezoBolygo(SpecialData2)) {
            st_szStop(109);
            st_bAddNewAzonosito(SpecialData2, 101);
            st_szStart(101, 1080);
            NewMessage(101, 0);
            SetParamStr(1, op10_planet_name(101));
            SetParamInt(2, target);
            st_bShow(101, -1);
            st_vSet(101, 1);
            st_RemoveGameInfo(103);
        }
        if (st_Olvas(101)) st_vSet(102, 1);
        // The notice is drawn at once when the message is read and then refreshed daily. Until the
        // message is read, variable 102 is 0 and the daily refresh stays off.
        if (st_Story(10, 0) && (st_Olvas(101) || (st_Daily() && !st_vIsEqual(102, 0)))) story10_info();
        // Kept in a variable because the answer is needed twice: to enter the check on the last
        // day and to tell failure from "not yet" inside it.
        const bool ranOut = st_Counter(101);
        if (st_Story(10, 0) && ((st_Daily() && st_szGet(101) > 0) || ranOut)) {
            const int p = op10_planet(101);
            const int people = LetezoBolygo(p) ? Bolygok[p].pLakossag : 0;
            if (people < target * 1000) {
                if (ranOut) {
                    NewMessage(104, 0);
                    op10_end(10);
                }
            } else {
                // The division comes first, so only full blocks of 90 days count. With 200 days
                // left this is 2 * 5000 + 20000 = 30000, and the message is given 30.
                const int reward = st_szGet(101) / 90 * 5000 + 20000;
                NewMessage(102, 0);
                st_AddMoney(reward, EN);
                SetParamInt(1, reward / 1000);
                op10_end(10);
            }
        }
        if (st_Story(10, 0) && st_Daily()) {
            const int p = op10_planet(101);
            // The colony was labelled but has since vanished or changed owner, so the story ends
            // without a reward. Message 101 goes to KiszedUzenet only if the player has not read
            // it yet.
            if (!st_vIsEqual(101, 0) && !(LetezoBolygo(p) && Bolygok[p].pTulaj == EN)) {
                if (st_vIsEqual(102, 0)) KiszedUzenet(101);
                op10_end(10);
            } else if (!st_vIsEqual(103, 0)) {
                if (!st_vIsEqual(101, 0)) {
                    st_RemoveGameInfo(103);
                    st_RemoveGameInfo(104);
                } else if (story10_player_has_coloniser()) {
                    st_AddGameInfo(104, "", "", "", 0, -1);
                    st_RemoveGameInfo(103);
                } else {
                    st_AddGameInfo(103, "", "", "", 0, -1);
                    st_RemoveGameInfo(104);
                }
            }
        }
    });
}

// --- 11: a penalty for new colonies ------------------------------------------------------------------------------
void story11() {
    StoryBlock(11, [](bool setUp) {
        if (setUp) NewMessage(111, 90);
        // Reading the message starts the waiting period. Variable 111 records it, and a colony
        // founded before that moment does not count below.
        if (st_Olvas(111)) {
            st_szStart(111, 920);
            st_vSet(111, 1);
        }
        if (st_Elevul(111)) op10_end(11);
        if (st_Story(11, 0) && st_Special(10, EN, 0, 0) && !st_vIsEqual(111, 0)) {
            NewMessage(112, 0);
            st_GlobalMoralValt(30);
            op10_end(11);
        }
        // No colony was founded in time: the story closes with its own message and leaves morale
        // untouched.
        if (st_Story(11, 0) && st_Counter(111)) {
            NewMessage(113, 0);
            op10_end(11);
        }
    });
}

// --- 12: the research tip ----------------------------------------------------------------------------------------
int story12_level(int n) {
    int level = 0;
    for (int k = 1; k <= 3; ++k) level = std::max<int>(level, Talalmanyok[n].rKutatasSzint[k]);
    return level == 0 ? 20 : level;
}

// Picks the available invention with the lowest level; the strict comparison lets the lowest
// number win a tie. With nothing available the story ends by exception before any cost is changed.
void story12_choose() {
    int best = 0;
    for (int n = 1; n <= 192; ++n)
        if (st_TalalmanyAdhato(n, -1) && (!best || story12_level(n) < story12_level(best))) best = n;
    if (!best) throw CStoryWinException(12);
    st_vSet(121, best);
    NewMessage(121, 0);
    SetParamStr(1, op10_invention_name(best));
    TalalmanyTipus& t = Talalmanyok[best];
    // The time is cut to a whole number: 100 becomes 33. Time and money are not stored per empire,
    // so the cheaper price applies to the invention itself, not just to the player.
    t.rKutatasIdo = float(int(t.rKutatasIdo) / 3);
    t.rKutatasMoney /= 3;
    // The player's own time entry for this invention is scaled by the same factor, which keeps it
    // in proportion to the shortened total.
    t.rKutatasAktIdo[EN] /= 3;
}

void story12() {
    StoryBlock(12, [](bool setUp) {
        bool choose = false;
        if (setUp) {
            st_vSet(121, 0);
            // While the player is busy with a research, the tip is held back. Variable 129 marks
            // the wait, which ends with event 13 or after timer 129, whichever comes first.
            if (EN >= 0 && EN <= 18 && ResearchAktFejlesztett[EN] != 0) {
                st_vSet(129, 1);
                st_szStart(129, 180);
            } else {
                choose = true;
            }
        }
        if (st_Counter(129) && !st_vIsEqual(129, 0)) {
            st_vSet(129, 0);
            choose = true;
        }
        // The timer branch above clears variable 129, so when both happen in one pass the tip is
        // still chosen just once.
        if (st_Special(13, EN, 0, 0) && !st_vIsEqual(129, 0)) {
            st_vSet(129, 0);
            choose = true;
        }
        if (choose) story12_choose();
        // Read after the choice, so a tip chosen in this pass is already visible here. Zero means
        // none has been chosen yet, and the checks below are skipped.
        const int tip = st_vGet(121);
        if (tip && st_Special(13, EN, tip, 0)) {
            NewMessage(122, 0);
            op10_end(12);
        }
        // A daily fallback for a tip whose project state is already 5 although the event was not
        // seen here: the story closes without a message.
        if (tip && st_Story(12, 0) && st_Daily() && tip <= 192 && Talalmanyok[tip].rProjectAllapot[EN] == 5)
            op10_end(12);
    });
}

// --- 19: sabotage --------------------------------------------------------------------------------------------------
// A building of the player is damaged, never destroyed; the ticker names the building's invention and the planet.
void story19_sabotage(bool first) {
    int planet = 0, slot = 0;
    if (!st_eSearch(EN, &planet, &slot, first ? 1 : 0) || !LetezoBolygo(planet)) throw CStoryWinException(19);
    st_bAddNewAzonosito(planet, 191);
    EpuletTipus& b = Epuletek[planet][slot];
    const int hp = EpuletekLeiro[b.eTipus].HP;
    // Adds 40 to 90 percent of the full HP and stops one point short of it. With 200 HP, 50 damage
    // and a roll of 60, the result is 50 + 120 = 170; a roll of 90 would give 230 and is held at
    // 199. The inner max keeps the limit from going below 0.
    b.eDamage = std::min(b.eDamage + hp * rndlog(5, 40, 90, __FILE__, __LINE__) / 100, std::max(hp - 1, 0));
    // The text comes from a data file: it is filled only when its conversions are the two texts expected.
    const std::optional<std::string> line = st_FormatChecked(
        _s(5, 191), {op10_invention_name(EpuletekLeiro[b.eTipus].Talalmany), Bolygok[planet].pNev});
    if (line) ScrollUzenet(line->c_str(), 1, false, false);
}

// The caught spy names a spy of another empire: the last one of b's list that is out.
void story19_caught() {
    try {
        const int b = GetRndBirodalom(5, 1, 0);
        if (b < 1 || b > 8) return;
        int spy = 0;
        for (int k = 1; k <= std::min(OsszHanyKem[b], 12); ++k)
            if (Kemek[b][k].sStatusz > 0) spy = k;
        // CounterIntelligence_kem belongs to the st_CounterIntelligence check made just before in
        // story19_try, so no other check may come between the two.
        if (spy) Spy_Beszolas(3, CounterIntelligence_kem, 0, false, 0, 0, b, spy, 0, 0, 0, 0, 0, 0);
    } catch (const CStoryWinException&) {
        // No empire to name: the story has ended already.
    }
}

// One attempt: either counter-intelligence succeeds and the story ends, or a building is damaged.
// The check gets 20 for the first attempt and 40 for later ones.
void story19_try(bool first) {
    if (st_CounterIntelligence(first ? 20 : 40)) {
        op10_end(19);
        story19_caught();
    } else {
        story19_sabotage(first);
    }
}

// The first attempt comes at once. If it is not stopped, the player is told 10 days later, and
// from then on timers 195, 197 and 198 bring further attempts at 80, 140 and 200 until timer 191
// closes the story at 300.
void story19() {
    StoryBlock(19, [](bool setUp) {
        if (setUp) {
            story19_try(true);
            if (st_Story(19, 0)) st_szStart(196, 10);
        }
        if (st_Story(19, 0) && st_Counter(196)) {
            NewMessage(191, 0);
            st_ShowAnim(_s(6, 191));
            SetParamStr(1, op10_planet_name(191));
            st_szStart(191, 300);
            st_szStart(195, 80);
            st_szStart(197, 140);
            st_szStart(198, 200);
        }
        if (st_Story(19, 0) && (st_Counter(195) || st_Counter(198) || st_Counter(197))) story19_try(false);
        if (st_Story(19, 0) && st_Counter(191)) {
            // A last check when the time is up. Success adds message 193 with the face of the spy;
            // the story ends either way.
            if (st_CounterIntelligence(40)) {
                NewMessage(193, 0);
                const int spy = CounterIntelligence_kem;
                // Both indexes are tested before Kemek is read; outside the table the face falls
                // back to 1.
                SetMessageFajOverride(op10_spies() && spy >= 1 && spy <= 12 ? Kemek[EN][spy].sFaj : 1);
            }
            op10_end(19);
        }
    });
}

// --- 20: the technology theft --------------------------------------------------------------------------------------
int story20_known_empire() {
    for (int e = 1; e <= 8; ++e)
        if (e != EN && BirodalomEl[e] && BirodalomIsmeri[EN][e]) return e;
    return 0;
}

void story20() {
    StoryBlock(20, [](bool setUp) {
        if (setUp) {
            int r = story20_known_empire();
            // With no known empire, the owner of the nearest planet becomes the target. Planets
            // owned by 0, by the player or by 5 are passed over. The planet is shown and its owner
            // discovered before message 201 names them.
            if (!r) {
                int best = 0, bestDist = 0;
                for (int p = 1; p <= BolygokSzama(); ++p) {
                    const int owner = Bolygok[p].pTulaj;
                    if (owner == 0 || owner == EN || owner == 5) continue;
                    const int d = st_bDistFromBir(p, -1);
                    if (!best || d < bestDist) best = p, bestDist = d;
                }
                if (!best) throw CStoryWinException(20);
                st_bAddNewAzonosito(best, 201);
                st_bShow(201, -1);
                r = Bolygok[best].pTulaj;
                st_FelfedezBirodalom(r);
                NewMessage(201, 0);
                SetParamStr(1, op10_empire_name(r));
                SetParamStr(2, Bolygok[best].pNev);
            }
            st_szStart(201, 20);
            // The target must be stored, as the local is gone on the next call; later passes read
            // it back from variable 201.
            st_vSet(201, r);
        }
        const int r = st_vGet(201);
        if (st_Counter(201)) {
            NewMessage(202, 0);
            SetParamStr(1, op10_empire_name(r));
            st_vSet(202, 1);
        }
        // Steps of the story: 0 before the request, 1 after message 202, 2 after one list with
        // nothing new, 3 once an invention is chosen. The value is read once, so a step made below
        // does not trigger a second one in the same block.
        const int state = st_vGet(202);
        // Entries 9 to 13 of the spy report hold the listed inventions and entry 6 the empire.
        // Those the player lacks become candidates, and one is drawn. The first list without any
        // brings a notice, the second ends the story.
        if (st_KemTalalmanyLista() && StoryKemParameterek[6] == r && (state == 1 || state == 2)) {
            std::vector<int> candidates;
            for (int k = 9; k <= 13; ++k)
                if (st_TalalmanyNincsMeg(StoryKemParameterek[k], -1)) candidates.push_back(StoryKemParameterek[k]);
            if (!candidates.empty()) {
                const int n = candidates[rndlog(5, 0, int(candidates.size()) - 1, __FILE__, __LINE__)];
                NewMessage(203, 0);
                SetParamStr(1, op10_invention_name(n));
                st_vSet(203, n);
                st_vSet(202, 3);
            } else if (state == 1) {
                NewMessage(206, 0);
                st_vSet(202, 2);
            } else {
                NewMessage(207, 0);
                op10_end(20);
            }
        }
        // Reads the variable afresh, so an invention chosen just above is checked in the same
        // pass.
        if (st_Story(20, 0) && st_vIsEqual(202, 3)) {
            const int n = st_vGet(203);
            if (st_KemTalalmany() && StoryKemParameterek[6] == r && StoryKemParameterek[7] == n) {
                NewMessage(204, 0);
                const int spy = StoryKemParameterek[1];
                SetMessageFajOverride(op10_spies() && spy >= 1 && spy <= 12 ? Kemek[EN][spy].sFaj : 1);
                op10_end(20);
            } else if (n >= 1 && n <= 192 && Talalmanyok[n].rProjectAllapot[EN] == 5) {
                NewMessage(205, 0);
                op10_end(20);
            }
        }
    });
}

// --- 21: the double agent ------------------------------------------------------------------------------------------
void story21() {
    StoryBlock(21, [](bool setUp) {
        if (setUp) {
            RndClass empires(5);
            int r = 0;
            // An accepted empire replaces the earlier pick, so the last accepted one stays. Known
            // empires enter with weight 10 and unknown ones with 1.
            for (int e = 1; e <= 8; ++e)
                if (e != EN && e != 5 && BirodalomEl[e] && empires.Next(BirodalomIsmeri[EN][e] ? 10 : 1)) r = e;
            if (!r || !op10_spies()) throw CStoryWinException(21);
            int spy = 0;
            // A spy who already works for another side is preferred. The loop stops at the first
            // one, and r becomes the empire he really serves, which replaces the draw above.
            for (int k = 1; k <= std::min(OsszHanyKem[EN], 12) && !spy; ++k)
                if (Kemek[EN][k].sStatusz != 0 && Kemek[EN][k].sKinekKettosKem)
                    spy = k, r = Kemek[EN][k].sKinekKettosKem;
            if (!spy) {
                RndClass spies(5);
                // With no such spy, one is drawn from those in use; status 1 has weight 10, other
                // nonzero statuses 1.
                for (int k = 1; k <= std::min(OsszHanyKem[EN], 12); ++k)
                    if (Kemek[EN][k].sStatusz != 0 && spies.Next(Kemek[EN][k].sStatusz == 1 ? 10 : 1)) spy = k;
            }
            if (!spy) throw CStoryWinException(21);
            Kemek[EN][spy].sKinekKettosKem = uint8_t(r);
            st_vSet(211, spy);
            NewMessage(211, 0);
            st_szStart(211, 360);
        }
        // The agent was not dealt with in time: morale drops by 4 and the story ends. The checks
        // below then fail on st_Story.
        if (st_Counter(211)) {
            NewMessage(213, 0);
            st_GlobalMoralValt(-4);
            op10_end(21);
        }
        const int spy = st_vGet(211);
        // The death is tested first, so a dead agent brings message 214. Message 215 is left for
        // one whose slot turned to status 0 without a death being seen in that pass.
        if (st_Story(21, 0) && spy && st_KemMeghalt(spy)) {
            NewMessage(214, 0);
            op10_end(21);
        } else if (st_Story(21, 0) && st_Daily() && op10_spies() && spy >= 1 && spy <= 12 &&
                   Kemek[EN][spy].sStatusz == 0) {
            NewMessage(215, 0);
            op10_end(21);
        }
    });
}

// --- 22: the lost colony site --------------------------------------------------------------------------------------
void story22() {
    StoryBlock(22, [](bool setUp) {
        if (setUp) {
            // Variable 500 holds the number of candidate sites, labelled 500, 501 and so on. The
            // story needs at least one site and one player fleet.
            const int n = st_vGet(500);
            bool hasFleet = false;
            for (int f = 1; f <= OsszHanyFlotta && !hasFleet; ++f)
                hasFleet = FlottaHasznalt(f) && Flottak[f].fTulaj == EN;
            if (!hasFleet || n <= 0) throw CStoryWinException(22);
            int best = 0, bestK = 0, bestDist = 0;
            for (int k = 0; k < n; ++k) {
                const int p = op10_planet(500 + k);
                if (!LetezoBolygo(p)) throw CStoryWinException(22);
                // Sites the player has already explored are skipped; the nearest of the rest wins.
                // If none is left, the story ends below.
                if (Bolygok[p].pFelderites[EN] != 0) continue;
                const int d = st_bDistFromBir(p, -1);
                if (!best || d < bestDist) best = p, bestK = k, bestDist = d;
            }
            if (!best) throw CStoryWinException(22);
            st_bAddNewAzonosito(best, 221);
            NewMessage(CampaignType == 2 ? 9221 : 221, 0);
            // The texts are numbered from 1 while k starts at 0, so the site labelled 502 uses
            // text 3.
            SetParamStr(1, _s(29, bestK + 1));
        }
        const int p = op10_planet(221);
        const bool colony = st_Special(10, EN, 0, 0) && LetezoBolygo(p) && SpecialData2 == p;
        bool arrived = false;
        // The arrival check takes a fleet of whatever owner, so the owner is tested separately
        // through ErkezettFlottaNumber, once that slot is known to be in use.
        if (st_ArrivedB(0, 221) && FlottaHasznalt(ErkezettFlottaNumber))
            arrived = Flottak[ErkezettFlottaNumber].fTulaj == EN;
        if (colony || arrived) {
            // The reward needs a planet that is free or already the player's. If another empire
            // holds it on arrival, the story ends without message or money.
            if (LetezoBolygo(p) && (Bolygok[p].pTulaj == 0 || Bolygok[p].pTulaj == EN)) {
                NewMessage(CampaignType == 2 ? 9223 : 223, 0);
                st_AddMoney(20000, EN);
                SetParamStr(1, Bolygok[p].pNev);
            }
            op10_end(22);
        } else if (st_Special(10, 0, 0, 0) && LetezoBolygo(p) && SpecialData2 == p) {
            op10_end(22);
        }
    });
}

// --- 23: the fugitive ship -----------------------------------------------------------------------------------------
// Fleet 231 turns away from a point: 30 units on, turned by up to 50 degrees either way.
void story23_flee(int f, float fromX, float fromY) {
    float dx = Flottak[f].fx - fromX, dy = Flottak[f].fy - fromY;
    float len = std::sqrt(dx * dx + dy * dy);
    // A fleet standing on the point has no direction, and the division would fail. These values
    // give a ratio of 0.5, hence a start angle of 60 degrees.
    if (len < 0.1f) dx = 0.05f, len = 0.1f;
    // Rounding can push the ratio slightly past 1, where acos gives no number; the clamp prevents
    // that. As acos covers only the upper half circle, a negative dy is mirrored in the next step.
    double angle = std::acos(std::clamp(double(dx / len), -1.0, 1.0));
    if (dy < 0) angle = 2 * 3.141592 - angle;
    angle += rndlog(5, -50, 50, __FILE__, __LINE__) * 3.141592 / 180;
    // The target is the present position plus the offset from the point plus 30 units along the
    // turned angle. A fleet at (100, 100) fleeing (90, 100) with no turn heads for (100 + 10 + 30,
    // 100) = (140, 100).
    FlottaMozgat(f, 1, 0, float(Flottak[f].fx + dx + 30 * std::cos(angle)),
                 float(Flottak[f].fy + dy + 30 * std::sin(angle)));
}

void story23() {
    StoryBlock(23, [](bool setUp) {
        if (setUp) {
            const int f = st_fNewEx(_s(5, 231), OP_TRADERS, 231, float(st_Diff(6, 7, 7, 8)), 1, 0);
            st_fAddShip(231, 3, 2);
            NewMessage(231, 0);
            st_szStart(231, Nehezseg * 40 + 160);
            // With 1 as third argument FlottaMozgat is given a planet number instead of
            // coordinates, as in the daily steering below.
            if (f && LetezoBolygo(last_fn_b)) FlottaMozgat(f, 1, 1, float(last_fn_b), 0);
            // Variable 232 switches the daily steering on. It is cleared once the pursuer catches
            // the fugitive or is destroyed.
            st_vSet(232, 1);
        }
        if (st_Daily() && !st_vIsEqual(232, 0)) {
            const int f = st_fSearch(231);
            if (!f) throw CStoryWinException(23);
            int planet = 0, fleet = 0;
            long long planetD = 0, fleetD = 0;
            for (int p = 1; p <= BolygokSzama(); ++p) {
                if (Bolygok[p].pTulaj != EN || !st_bLatjaAJatekos(p)) continue;
                const long long d = (long long)distsq(Bolygok[p].px, Bolygok[p].py, Flottak[f].fx, Flottak[f].fy);
                if (!planet || d < planetD) planet = p, planetD = d;
            }
            if (!planet) throw CStoryWinException(23);
            for (int g = 1; g <= OsszHanyFlotta; ++g) {
                if (!FlottaHasznalt(g) || Flottak[g].fTulaj != EN) continue;
                const long long d = (long long)distsq(Flottak[g].fx, Flottak[g].fy, Flottak[f].fx, Flottak[f].fy);
                if (!fleet || d < fleetD) fleet = g, fleetD = d;
            }
            // The distances are squared, so 145 is about 12 units and 99 about 10. A player fleet
            // that close is fled from first; otherwise the ship approaches the nearest visible
            // player planet and turns away again once it is near.
            if (fleet && fleetD < 145)
                story23_flee(f, Flottak[fleet].fx, Flottak[fleet].fy);
            else if (planetD > 99)
                FlottaMozgat(f, 1, 1, float(planet), 0);
            else
                story23_flee(f, Bolygok[planet].px, Bolygok[planet].py);
        }
        if (st_Counter(231)) {
            if (!st_fSearch(231)) throw CStoryWinException(23);
            st_fNewEx(_s(5, 232), OP_TRADERS, 232, 0, 2, st_bSearch(-EN, 0));
            st_fAddShip(232, 3, 3);
            st_fAddShip(232, 2, 5);
            st_fFollowFleet(232, 231);
            // Records that the pursuer has appeared, which later decides the size of the reward.
            st_vSet(231, 1);
        }
        if (st_ArrivedF(232, 231)) {
            if (const int pursuer = st_fSearch(232)) Flottak[pursuer].fAzonosito = 231;
            const int f = st_fSearch(231);
            if (!f) throw CStoryWinException(23);
            Flottak[f].fAbszolutSebesseg = 0;
            std::snprintf(Flottak[f].fNev, sizeof Flottak[f].fNev, "%s", static_cast<const char*>(_s(5, 231)));
            NewMessage(232, 0);
            st_fEliminate(231);
            // Stops the steering but does not end the story; the same holds for the branch below.
            st_vSet(232, 0);
        }
        if (st_SpWarPart(232) && !st_fSearch(232)) {
            NewMessage(236, 0);
            st_fEliminate(231);
            st_vSet(232, 0);
        }
        if (st_SpWarPart(231) && !st_fSearch(231)) {
            // Destroying the fugitive pays 25000 before the pursuer has appeared and 14000
            // afterwards.
            if (!st_vIsEqual(231, 0)) {
                NewMessage(233, 0);
                st_AddMoney(14000, EN);
            } else {
                NewMessage(234, 0);
                st_AddMoney(25000, EN);
            }
            op10_end(23);
        }
        if (st_Story(23, 0) && st_Special(16, 231, 0, 0)) {
            NewMessage(235, 0);
            op10_end(23);
        }
    });
}

// --- 24: the stranded trader ---------------------------------------------------------------------------------------
constexpr uint16_t STORY24_FLAGS = fMindigLathato | fBarat | fNeveLatszik;

void story24() {
    StoryBlock(24, [](bool setUp) {
        if (setUp) st_szStart(241, 10);
        if (st_Counter(241)) {
            int best = 0, bestDist = 0;
            for (int f = 1; f <= OsszHanyFlotta; ++f) {
                const FlottaTipus& fl = Flottak[f];
                // Only traders with labels 10000 to 11000 that are not hidden qualify.
                if (!FlottaHasznalt(f) || fl.fTulaj != OP_TRADERS || fl.fAzonosito < 10000 || fl.fAzonosito > 11000 ||
                    (fl.fAllapot & fHidden))
                    continue;
                const int d = st_fDistFromBir(f, -1);
                if (!best || d < bestDist) best = f, bestDist = d;
            }
            if (best && bestDist < 80) {
                FlottaTipus& fl = Flottak[best];
                // The label and the destination are saved before the next steps overwrite the
                // label and stop the fleet. They are the sole record from which the trader can be
                // sent on its way again.
                st_vSet(241, fl.fAzonosito);
                st_vSet(242, int(fl.fCelX));
                fl.fAzonosito = 241;
                fl.fFlags = uint16_t(fl.fFlags | STORY24_FLAGS);
                FlottaMozgat(best, 0, 0, 0, 0);
                NewMessage(241, 0);
                SetParamStr(1, fl.fNev);
                st_szStart(242, 400);
            } else {
                // No trader within 80 units: the search is repeated after another 10 days.
                st_szStart(241, 10);
            }
        }
        bool reached = false;
        if (st_ArrivedF(0, 241) && FlottaHasznalt(ErkezettFlottaNumber))
            reached = Flottak[ErkezettFlottaNumber].fTulaj == EN;
        const bool late = st_Counter(242);
        if (reached || late) {
            const int f = st_fSearch(241);
            if (!f) throw CStoryWinException(24);
            FlottaTipus& fl = Flottak[f];
            // Giving the old label back returns the ship to ordinary traffic; from here on a
            // search for 241 no longer finds it, so the fleet is used through f and fl.
            fl.fAzonosito = int16_t(st_vGet(241));
            fl.fFlags = uint16_t(fl.fFlags & ~STORY24_FLAGS);
            const int home = st_vGet(242);
            // A trader bound for no planet stays where it is rather than flying to the template planet.
            if (LetezoBolygo(home)) FlottaMozgat(f, 1, 1, float(home), 0);
            // Lateness is tested first: if help arrives in the very pass in which the timer ends,
            // message 243 is sent and no money is paid.
            if (late) {
                NewMessage(243, 0);
                SetParamStr(1, fl.fNev);
            } else {
                const int own = ErkezettFlottaNumber;
                // Halts the helping fleet at its present position.
                FlottaMozgat(own, 0, 0, Flottak[own].fx, Flottak[own].fy);
                st_szStop(242);
                NewMessage(242, 0);
                SetParamStr(1, fl.fNev);
                st_AddMoney(4000, EN);
            }
            op10_end(24);
        }
    });
}

} // namespace

// Gives each story block its turn, in number order. Event globals such as SpecialData2 and
// ErkezettFlottaNumber are shared between the blocks, so each block reads them right after its own
// event check.
void st_Begin_10() {
    story10();
    story11();
    story12();
    story19();
    story20();
    story21();
    story22();
    story23();
    story24();
}
