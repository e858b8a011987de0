// The storyline chapters 863 to 868, the end of campaign type 2. 863 is the war on empire 5 at the side of empire 1,
// which wins the campaign; 864 the alliance with empire 5 and its demands; 865 and 866 watch the alliances and pause
// the surrender offer (867) when the ally falls; 868 is started by nothing in the campaign.
#include "sources_base/story/storyline_860.h"

#include "kxlib/String/stringhelper.h"
#include "sources_base/messages/messages.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_end.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/story/story_geometry.h"
#include "sources_base/story/story_planets.h"
#include "sources_base/story/story_video.h"
#include "sources_base/story/storyline_common.h"
#include "sources_base/world/cstr.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_fate.h"
#include "sources_base/world/texts_builtin.h"

#include <string>

namespace line863 {

// Drives chapters 863 to 868 by counters, answers and daily tests. In 863 the player's money at
// the deadline picks one of two roads, which set one or four target planets and check them again
// every 20 days, while a separate daily test turns the fall of empire 5 into the win. Shared
// variables link the rest: 8651 tells 865 whether to watch at all, and 8661 tells 866 that empire
// 5 has already fallen. Both watchers end in the same step when empire 1 falls first, and 867
// later undoes the pause which that step begins.
void require_both_empires() {
    if (!BirodalomEl[1] || !BirodalomEl[5]) st_ChapterCannotGoOn();
}

// Also false when the planet no longer lives, so a destroyed target counts as lost to empire 5.
bool held_by_empire5(int storyPlanetId) {
    const int p = st_bSearch(storyPlanetId, 1);
    return LetezoBolygo(p) && Bolygok[p].pTulaj == 5;
}

double player_money() {
    return MoneyMennyi(EN, 0);
}

// --- 863: the war against empire 5 -------------------------------------------------------------------------------

// Empire 1's planet nearest to empire 5 that the player has not lost sight of; a later one only when strictly
// nearer.
int front_planet() {
    int best = 0, least = 0;
    for (int p = 1; p <= BolygokSzama(); ++p) {
        if (Bolygok[p].pTulaj != 1 || EN < 0 || EN > 18 || Bolygok[p].pFelderites[EN] < 0) continue;
        const int d = st_bDistFromBir(p, 5);
        // A best of 0 means none found yet, so the first candidate is taken whatever its distance.
        if (!best || d < least) {
            best = p;
            least = d;
        }
    }
    return best;
}

// The target's story block flags, undone by the end of story 863.
void mark(int planet) {
    st_bSetExtra(-planet, true);
    st_Ozonviz(8, planet, 863);
}

void set_up_863() {
    require_both_empires();
    // Arms the daily test for the fall of empire 5, which clears the variable when it fires so
    // that the win is announced once.
    st_vSet(8639, 1);
    if (st_bSearch(-5, 1) == 0) return st_EndChapter();
    const int p = front_planet();
    if (!p) return st_EndChapter();
    st_bAddNewAzonosito(p, 8631);
    NewMessage(8630, 0);
    st_szStart(8630, 360);
    // The date shown is one year ahead: year 12, month 3, day 7 becomes 13. 3. 7, as the format
    // pads with a space and not with a zero.
    const std::string date = stringhelper::format("%d.%2d.%2d", Ev + 1, Honap, Nap);
    st_AddGameInfo(8631, date.c_str(), nullptr, nullptr, 1, -1);
}

void deadline() {
    st_RemoveGameInfo(8631);
    // Exactly 500000 is not enough. The paid road looks for its target after 80 days, the other
    // one after 40.
    if (player_money() > 500000) {
        NewMessage(8631, 0);
        st_szStart(8631, 80);
        st_AddMoney(-500000, -1);
        // Bought from empire 1: once filled it is an ordinary fleet of empire 1.
        st_fNewEx(_s(5, 8638), 1, 8631, 0.09f, 2, 0);
        st_RemoveFlottaAzonosito(8631);
    } else {
        NewMessage(8632, 0);
        st_szStart(8632, 40);
    }
}

// Empire 5's planet nearest to the centre of the player's planets.
void single_target() {
    float x = 0, y = 0;
    st_GetBirodalomSulypont(x, y, EN);
    const int t = st_bGetNearest(int(x), int(y), 5);
    if (!t) st_ChapterCannotGoOn();
    st_bAddNewAzonosito(t, 8633);
    mark(t);
    NewMessage(8633, 0);
    SetParamStr(1, st_PlanetName(t));
    st_szStart(8633, 20);
    st_AddGameInfo(8632, st_PlanetName(t), nullptr, nullptr, 1, -1);
}

void four_targets() {
    const int* targets = st_bGet4Brutal();
    if (!targets) st_ChapterCannotGoOn();
    NewMessage(8634, 0);
    std::string names;
    // Targets take the ids 8632 to 8635 and the message parameters 2 to 5, so i = 1 gives id 8633
    // and parameter 3. four_stage_check walks the same id range.
    for (int i = 0; i < 4; ++i) {
        const int t = targets[i];
        SetParamStr(i + 2, st_PlanetName(t));
        st_bAddNewAzonosito(t, 8632 + i);
        mark(t);
        if (i) names += ", ";
        names += st_PlanetName(t);
    }
    st_AddGameInfo(8633, names.c_str(), nullptr, nullptr, 1, -1);
    st_szStart(8634, 20);
}

void single_stage_check() {
    // While empire 5 holds the target the check puts itself off by another 20 days; otherwise the
    // stage closes and its info goes.
    if (held_by_empire5(8633)) {
        st_szStart(8633, 20);
        return;
    }
    NewMessage(8635, 0);
    st_szStart(8635, 20);
    st_RemoveGameInfo(8632);
}

void four_stage_check() {
    // One target still held is enough to wait another 20 days; the stage closes only when empire 5
    // holds none of the four.
    for (int id = 8632; id <= 8635; ++id) {
        if (held_by_empire5(id)) {
            st_szStart(8634, 20);
            return;
        }
    }
    // The message is posted only while empire 5 lives, since its fall has messages of its own in
    // the daily test.
    if (BirodalomEl[5]) {
        NewMessage(8635, 0);
        st_RemoveGameInfo(8633);
        st_szStart(8635, 20);
    } else {
        st_szStart(8635, 1);
    }
}

void story863() {
    StoryBlock(863, [](bool setUp) {
        if (setUp) set_up_863();
        if (st_Counter(8630)) deadline();
        if (st_Counter(8631)) {
            const int n = BirodalomHanyBolygo[5];
            if (n >= 3)
                single_target();
            else if (n >= 1)
                st_szStart(8633, 20);
            else
                st_EndChapter();
        }
        if (st_Counter(8632)) {
            // Empire 5's size sets the scale: with 2 planets the question is put again in 20 days,
            // 3 to 5 give one target, and 6 or more give four.
            const int n = BirodalomHanyBolygo[5];
            if (n < 3)
                st_szStart(8632, 20);
            else if (n <= 5)
                single_target();
            else
                four_targets();
        }
        // A ground war may have changed the target's owner, so the check is made at once instead
        // of on the 20th day. A counter that is not zero shows that this stage is running.
        if (st_Counter(8633) || (st_GrWarPart(0, 0) && st_szGet(8633) != 0)) single_stage_check();
        if (st_Counter(8634) || (st_GrWarPart(0, 0) && st_szGet(8634) != 0)) four_stage_check();
        // Tested apart from the target stages, so the win does not depend on how far they have
        // come. The messages follow 10 days apart and the videos 2 days after the second.
        if (st_Daily() && st_vGet(8639) && !BirodalomEl[5]) {
            NewMessage(8636, 0);
            st_szStart(8636, 10);
            st_vSet(8639, 0);
        }
        if (st_Counter(8636)) {
            NewMessage(8637, 0);
            st_szStart(8638, 2);
        }
        if (st_Counter(8638)) {
            st_ShowAnim("politikus_win.bik");
            st_ShowAnim("misc/end_campaign_win.bik");
            MEGNYERES(false);
            st_EndChapter();
        }
    });
}

// --- 864: the alliance with empire 5 -----------------------------------------------------------------------------

// The player pays the share of the money to empire 5.
void pay_empire5(double share) {
    // Worked out once, before any money moves, so both sides change by the same sum: 200000 at a
    // share of 0.75 takes 150000 from the player and gives empire 5 the same.
    const int a = int(player_money() * share);
    st_AddMoney(-a, -1);
    st_AddMoney(a, 5);
}

void story864() {
    StoryBlock(864, [](bool setUp) {
        if (setUp) {
            require_both_empires();
            // Keeps watcher 865 idle, since it is meant for the side of empire 1, where chapter
            // 862 sets this to 1.
            st_vSet(8651, 0);
            NewMessage(8640, 0);
            st_szStart(8640, 200);
            st_SetSzovetsegesViszony(EN, 5);
        }
        // War with the ally breaks the alliance, and 866 takes over the watch. Variable 8460 keeps
        // the break from being handled twice.
        if (st_Daily() && st_HaborubanAllE(EN, 5) && st_vGet(8460) == 0) {
            st_vSet(8460, 1);
            NewMessage(8649, 0);
            StartStory(866, false);
            st_EndChapter();
        }
        if (st_Counter(8640)) {
            if (player_money() > 100000) {
                NewMessage(8641, 0);
                SetParamStr(1, st_EmpireName(5));
            } else {
                // A player with 100000 or less is not asked; the money is looked at again after 52
                // days.
                st_szStart(8640, 52);
            }
        }
        if (st_Message(8641, 2)) pay_empire5(0.75);
        if (st_Message(8641, 3)) pay_empire5(0.4);
        // A refusal or silence brings the demand back after 100 days, while the two paying answers
        // do not restart the counter.
        if (st_Message(8641, 4) || st_Elevul(8641)) st_szStart(8640, 100);
        if (st_Message(8644, 2)) st_szStart(8642, 60);
        if (st_Message(8644, 3) || st_Elevul(8644)) st_szStart(8643, 200);
        if (st_ArrivedS(8642)) st_fAttackFleet(8642, 8640);
        if (st_Daily()) {
            // The fall of the common enemy turns empire 5 against the player. The fall of empire 5
            // hands over to 866 with 8661 already 1, so that 866 waits only for empire 1 to fall.
            if (!BirodalomEl[1]) {
                NewMessage(8645, 0);
                st_SetHaborusViszony(EN, 5);
                st_EndChapter();
            } else if (!BirodalomEl[5]) {
                NewMessage(8646, 0);
                st_vSet(8661, 1);
                StartStory(866, false);
                st_EndChapter();
            }
        }
    });
}

// --- 865 to 868: the watchers, the pause of the surrender offer, and 868 --------------------------------------------

// The ally empire 1 has fallen while empire 5 lives: unless the surrender offer already runs, the player hears of
// it and the offer waits 120 days. Ends the watcher either way.
void ally_fell() {
    if (!st_Story(405, 0)) {
        NewMessage(8622, 0);
        // Chapter 867 clears this flag again, so the two steps belong together: without 867
        // started here the flag would stay set.
        StoryAdat.NoSurrenderOffer = 1;
        StartStory(867, false);
    }
    st_EndChapter();
}

void story865() {
    StoryBlock(865, [](bool) {
        if (!st_Daily() || st_vGet(8651) == 0) return;
        if (!BirodalomEl[5]) {
            NewMessage(8623, 0);
            st_EndChapter();
        } else if (!BirodalomEl[1]) {
            ally_fell();
        }
    });
}

void story866() {
    StoryBlock(866, [](bool) {
        if (!st_Daily()) return;
        if (st_vGet(8661) == 0) {
            if (!BirodalomEl[5]) {
                NewMessage(8646, 0);
                st_vSet(8661, 1);
            } else if (!BirodalomEl[1]) {
                ally_fell();
            }
        }
        // Tested after the stage above may have changed, so when both empires are gone on the same
        // day both messages come and the watcher ends at once.
        if (st_vGet(8661) != 0 && !BirodalomEl[1]) {
            NewMessage(8647, 0);
            st_EndChapter();
        }
    });
}

void story867() {
    StoryBlock(867, [](bool setUp) {
        if (setUp) st_szStart(8671, 120);
        if (st_Counter(8671)) {
            StoryAdat.NoSurrenderOffer = 0;
            st_EndChapter();
        }
    });
}

void story868() {
    StoryBlock(868, [](bool setUp) {
        if (setUp) st_vSet(8681, 0);
    });
}

} // namespace line863

void st_Elem_863() {
    line863::story863();
}
void st_Elem_864() {
    line863::story864();
}
void st_Elem_865() {
    line863::story865();
}
void st_Elem_866() {
    line863::story866();
}
void st_Elem_867() {
    line863::story867();
}
void st_Elem_868() {
    line863::story868();
}
