// The storyline controllers: each starts its storyline's chapters in order, on counters of story values, on
// chapters' ends and signals and on the player's answers; 501 and 502 post the news of the running storyline.
#include "sources_base/story/storyline_controllers.h"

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
#include "sources_base/story/story_video.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/texts_builtin.h"


namespace {

// A chapter (or story) start: queued, begun by the next top-level check.
void line_chapter(int id) {
    // Drives the campaigns by chaining ids: a ringing counter usually starts a chapter and the
    // next counter, and the end of a chapter, an answer or a signal can start more. Each
    // controller is a row of separate tests, so its branches may overlap, and a chapter can still
    // be running when the next counter rings. The news stories react to counters that the
    // controllers start. Choices that later steps need are kept in story variables, such as 8611
    // for the chosen side. A controller ends through WIN, or by exception when an empire it needs
    // is dead.
    StartStory(id, false);
}
// A counter that runs for its own story value in days.
void line_counter(int id) {
    // One id names both the counter and the story value that holds its length, so a new counter of
    // this kind needs a value under the same number.
    st_szStart(id, st_GetValue(id));
}
// A step that needs the empires alive ends the controller when one is dead.
void line_require(int a, int b = 0) {
    // A b of 0 means that only empire a is needed. The exception leaves the reaction at once, so
    // the steps after the call are not begun.
    if (!BirodalomEl[a] || (b && !BirodalomEl[b])) throw CStoryWinException(0);
}
bool line_knows(int e) {
    return EN >= 0 && EN <= 18 && BirodalomIsmeri[EN][e];
}
void line_param_empire(int k, int e) {
    SetParamStr(k, e >= 0 && e <= 18 ? static_cast<const char*>(Birodalom_Nev[e]) : "");
}
// A story planet's name; an unbound id is reported and the step goes on with no name.
void line_param_planet(int k, int id) {
    const int p = st_bBinding(id);
    if (!LetezoBolygo(p)) {
        LEGACY_REPORT("the story planet whose name the message shows is bound", "st_Line_include");
        SetParamStr(k, "");
        return;
    }
    SetParamStr(k, Bolygok[p].pNev);
}
bool line_settled(int p) {
    // Either info marks a planet that settlers_leave will change.
    return BolygoInfoIs(p, 8001) || BolygoInfoIs(p, 8002);
}
int line_planet_count() {
    return BolygokSzama();
}

// --- 501, 502: news ----------------------------------------------------------------------------------------------

void story501() {
    StoryBlock(501, [](bool) {
        for (int k = 0; k < 7; ++k)
            if (st_Counter(5011 + k)) NewMessage(8550 + k, 0);
    });
}

void story502() {
    StoryBlock(502, [](bool) {
        // The message numbers are not consecutive, so they come from a table: counter 5022 posts
        // 8594.
        static const int news[3] = {8590, 8594, 8595};
        for (int k = 0; k < 3; ++k)
            if (st_Counter(5021 + k) && line_knows(1) && BirodalomEl[1]) NewMessage(news[k], 0);
    });
}

// --- 530: storyline 2 of campaign type 2 -------------------------------------------------------------------------

void settlers_leave() {
    for (int p = 1; p <= line_planet_count(); ++p) {
        BolygoTipus& b = Bolygok[p];
        if (b.pTulaj != EN || !line_settled(p)) continue;
        if (BolygoInfoIs(p, 8001)) {
            st_SetBolygoTulaj(p, 0, -1); // empire 0: the planet loses its owner
            BolygoInfoRemove(p, 8001);
            continue;
        }
        // Info 8002 costs 9200 people. A population of 10000 keeps 800 and the planet stays; 9400
        // would keep 200, below 300, so the planet is emptied and given up. Setting 0 also catches
        // a negative rest.
        b.pLakossag -= 9200;
        if (b.pLakossag < 300) {
            b.pLakossag = 0;
            st_SetBolygoTulaj(p, 0, -1); // empire 0: the planet loses its owner
        }
        // The info goes even when the planet stays, so the same settlers are not taken off twice.
        BolygoInfoRemove(p, 8002);
    }
}

void offer_808() {
    st_szStart(5021, 300);
    st_vSet(1921, 1);
    const int e = st_GetBirodalom808hoz();
    if (e) {
        // Variable 5208 keeps the empire that makes the offer and 5207 that the offer is open; the
        // daily test in story530 reads both.
        st_vSet(5208, e);
        st_vSet(5207, 1);
        const int p = st_bSearch(-e, 0);
        if (p) {
            st_bAddNewAzonosito(p, 8080);
            EpuletNewSearchLocation(p, 16, true, 0, -1, -1);
            EpuletNewSearchLocation(p, 14, true, 0, -1, -1);
            NewMessage(6300, 200);
            SetMessageFajOverride(e);
            line_param_empire(1, e);
            SetParamStr(2, Bolygok[p].pNev);
        }
    }
    // Started with or without an offer, so the storyline goes on when no empire is found.
    line_counter(5302);
}

// Chapter 861 needs the player to know both empires. Until then the same counter rings again every
// 10 days and the storyline waits here, unless one of the empires dies, which ends the controller.
void acquaintance_check(int retry) {
    line_require(5, 1);
    if (line_knows(5) && line_knows(1))
        line_chapter(861);
    else
        st_szStart(retry, 10);
}

void story530() {
    StoryBlock(530, [](bool setUp) {
        if (setUp && Story_SkipFirst == 0) {
            line_chapter(502);
            line_chapter(801);
            line_counter(5301);
        }
        if (st_Counter(5301)) offer_808();
        if (st_StoryFinish(801)) {
            st_bSetBarat(8010, false);
            st_bSetBarat(8011, false);
        }
        // An open offer is withdrawn when its planet is gone or no longer belongs to the empire
        // that made it. Clearing 5207 keeps this from repeating each day.
        if (st_Daily() && st_vGet(5207) != 0) {
            const int p = st_bBinding(8080);
            if (!LetezoBolygo(p) || Bolygok[p].pTulaj != st_vGet(5208)) {
                KiszedUzenet(6300);
                st_vSet(5207, 0);
            }
        }
        if (st_Message(6300, 2) || st_Message(6300, 3)) {
            st_vSet(5207, 0);
            // Both answers lead to chapter 808; only answer 2 leaves this mark, set before the
            // chapter is queued.
            if (st_Message(6300, 2)) st_vSet(8089, 1);
            line_chapter(808);
        }
        if (st_Elevul(6300)) {
            st_vSet(5207, 0);
            const int e = st_vGet(5208);
            NewMessage(6301, 0);
            SetMessageFajOverride(e);
            line_param_empire(1, e);
            line_chapter(808);
        }
        if (st_Counter(5302)) {
            line_chapter(824);
            line_counter(5303);
        }
        if (st_Counter(5303)) {
            st_szStart(5022, 300);
            // At 2 the player is asked through message 8039, and the answer decides when counter
            // 5304 starts. Otherwise chapter 817 and the counter start right away.
            if (st_vGet(8001) == 2) {
                NewMessage(8039, 0);
            } else {
                NewMessage(8037, 0);
                line_chapter(817);
                line_counter(5304);
            }
        }
        // Answers 4 and 5 both make the settlers leave, so they are disabled when no planet of the
        // player has settlers.
        if (st_Letilt(8039, 0)) {
            bool any = false;
            for (int p = 1; p <= line_planet_count() && !any; ++p) any = Bolygok[p].pTulaj == EN && line_settled(p);
            if (!any) {
                LetiltReszlet(4);
                LetiltReszlet(5);
            }
        }
        // A flag lets both answers share one call of settlers_leave, made after their own steps.
        bool leave = false;
        if (st_Message(8039, 4)) {
            st_AddMoney(-500000, -1);
            line_counter(5304);
            leave = true;
        }
        if (st_Message(8039, 5)) {
            // A draw of 50 or more goes on as if the player had paid. A draw of 49 brings message
            // 8038 and chapter 817 after 30 days, and only then does counter 5304 start.
            if (rndlog(5, 0, 99, __FILE__, __LINE__) >= 50)
                line_counter(5304);
            else
                st_szStart(5308, 30);
            leave = true;
        }
        if (st_Counter(5308)) {
            NewMessage(8038, 0);
            line_chapter(817);
            line_counter(5304);
        }
        if (leave) settlers_leave();
        // These answers, and silence, leave the settled planets as they are. Chapter 817 starts at
        // once, and message 5031 follows after 30 days.
        if (st_Message(8039, 3) || st_Message(8039, 6) || st_Elevul(8039)) {
            line_chapter(817);
            line_counter(5304);
            st_szStart(5309, 30);
        }
        if (st_Counter(5309)) NewMessage(5031, 0);
        if (st_Counter(5304)) {
            line_require(5, 1);
            line_chapter(850);
            st_szStart(5023, 300);
            line_counter(5305);
        }
        // The acquaintance check has a counter of its own because it restarts itself every 10
        // days, while 5305 runs once for its story value.
        if (st_Counter(5305)) st_szStart(5310, 5);
        if (st_Counter(5310)) acquaintance_check(5310);
        if (st_StoryFinish(861)) st_szStart(5306, 60);
        if (st_Counter(5306)) {
            line_require(5, 1);
            // Chapter 861 left its choice in 8611: 1 for the side of empire 1 leads to 862, 0 for
            // empire 5 leads to 864.
            line_chapter(st_vGet(8611) >= 1 ? 862 : 864);
        }
        // The side of empire 1 has two chapters: 862 ends, 90 days pass, then 863 starts. The side
        // of empire 5 has only 864, whose end closes the controller.
        if (st_StoryFinish(862)) st_szStart(5307, 90);
        if (st_Counter(5307)) {
            line_require(5, 1);
            line_chapter(863);
        }
        if (st_StoryFinish(863) || st_StoryFinish(864)) WIN(0, true);
    });
}

// --- 550: storyline 1 of campaign type 2 -------------------------------------------------------------------------

void story550() {
    StoryBlock(550, [](bool setUp) {
        if (setUp && Story_SkipFirst == 0) {
            line_chapter(502);
            line_chapter(802);
            line_counter(5501);
        }
        if (st_Counter(5501)) {
            st_szStart(5021, 300);
            const int e = st_GetBirodalom852hoz();
            if (e) {
                // The player gets to know the empire before its message arrives.
                if (!line_knows(e)) st_FelfedezBirodalom(e);
                NewMessage(6601, 0);
                SetMessageFajOverride(e);
                line_param_empire(1, e);
                st_vSet(8521, e);
            }
            line_counter(5503);
        }
        // Only answer 2 starts chapter 852. Counter 5503 runs on regardless, so another answer
        // merely leaves that chapter out.
        if (st_Message(6601, 2)) line_chapter(852);
        if (st_Counter(5503)) {
            st_szStart(5022, 300);
            NewMessage(5021, 0);
            // The story planet is prepared before chapter 816 is queued, as in the other
            // controllers that start 816.
            StoryInit8160();
            line_chapter(816);
            line_counter(5505);
        }
        if (st_StoryFinish(816)) {
            NewMessage(5532, 0);
            line_chapter(813);
        }
        if (st_StoryFinish(813)) st_vSet(1921, 1);
        if (st_Counter(5505)) {
            NewMessage(5540, 0);
            line_param_planet(1, 8140);
            line_counter(5506);
            st_szStart(5023, 300);
        }
        if (st_Message(5540, 4) || st_Message(5541, 4)) {
            st_AddMoney(200000, -1);
            line_chapter(814);
        }
        if (st_Counter(5506)) {
            line_chapter(860);
            line_counter(5507);
        }
        if (st_Counter(5507)) st_szStart(5519, 5);
        if (st_Counter(5519)) acquaintance_check(5519);
        if (st_StoryFinish(861)) st_szStart(5510, 60);
        if (st_Counter(5510)) {
            if (st_vGet(8611) >= 1) {
                line_chapter(862);
                // Storyline 530 waits for the end of 862, but here the counter runs beside it, so
                // 863 starts when 5508 rings even if the siege is still going on.
                line_counter(5508);
            } else {
                line_chapter(864);
            }
        }
        if (st_Counter(5508)) line_chapter(863);
        if (st_StoryFinish(863)) WIN(0, true);
        if (st_StoryFinish(864) || (setUp && Story_SkipFirst == 8)) WIN(0, true);
    });
}

// --- 560, 680: the storylines of campaign type 1 -----------------------------------------------------------------

// The closing chain: counter a starts 856, whose end starts counter b; b starts 857, whose end starts c; c starts
// 858, whose end ends the controller.
void closing_chain(int a, int b, int c) {
    if (st_Counter(a)) line_chapter(856);
    if (st_StoryFinish(856)) line_counter(b);
    if (st_Counter(b)) line_chapter(857);
    if (st_StoryFinish(857)) line_counter(c);
    if (st_Counter(c)) line_chapter(858);
    if (st_StoryFinish(858)) WIN(0, true);
}

void story560() {
    StoryBlock(560, [](bool setUp) {
        if (setUp && Story_SkipFirst == 0) {
            line_chapter(501);
            line_chapter(802);
            st_szStart(5011, 300);
            line_counter(5609);
        }
        if (st_Counter(5609)) {
            st_szStart(5012, 300);
            if (st_vGet(8020) == 1) {
                // The bonus is lowered while chapter 816 runs, and its outcome decides whether the
                // 25 come back. A bonus of 10 becomes -15; outcome 1 leaves it there, any other
                // outcome returns it to 10.
                StoryAdat.ResearchBonus -= 25;
                StoryInit8160();
                NewMessage(5610, 0);
                line_param_planet(1, 8160);
                line_chapter(816);
            } else {
                StoryInit804();
                // StoryInit804 comes before chapter 804 is queued; story720 keeps the same order.
                NewMessage(5611, 0);
                line_chapter(804);
            }
            line_counter(5602);
        }
        if (st_StoryFinish(816)) {
            // Outcomes 0 and 1 both go on to chapter 402; any other value gives the bonus back and
            // starts nothing.
            const int outcome = st_vGet(8181);
            if (outcome == 0) {
                NewMessage(5612, 0);
                StoryAdat.ResearchBonus += 25;
                line_chapter(402);
            } else if (outcome == 1) {
                NewMessage(5613, 0);
                line_chapter(402);
            } else {
                NewMessage(5617, 0);
                StoryAdat.ResearchBonus += 25;
            }
        }
        if (st_Counter(5602)) {
            line_chapter(810);
            st_szStart(5014, 300);
            line_counter(5603);
        }
        if (st_Counter(5603)) {
            st_szStart(5016, 300);
            NewMessage(5691, 0);
            st_ShowAnim(_s(6, 5691));
            line_chapter(809);
            line_counter(5604);
        }
        closing_chain(5604, 5605, 5606);
    });
}

void story680() {
    StoryBlock(680, [](bool setUp) {
        if (setUp) {
            line_chapter(501);
            line_chapter(854);
            st_szStart(5011, 300);
            line_counter(6801);
        }
        if (st_Counter(6801)) {
            line_chapter(806);
            st_szStart(5013, 300);
            line_counter(6802);
        }
        if (st_Counter(6802)) {
            line_chapter(820);
            st_szStart(5015, 300);
            line_counter(6803);
        }
        if (st_Counter(6803)) {
            st_szStart(5016, 300);
            StoryInit8160();
            NewMessage(6833, 0);
            line_chapter(816);
            line_counter(6805);
        }
        // Chapter 807 hangs on the end of 816, while counter 6805 was started together with 816.
        // The closing chain can therefore begin before 807 does.
        if (st_StoryFinish(816)) line_chapter(807);
        closing_chain(6805, 6806, 6807);
    });
}

// --- 710, 720: the storylines of campaign type 3 -----------------------------------------------------------------

// The enemy of chapter 835: the second strongest enemy of empire 1; none ends the controller, whose later reactions
// of the check still run.
void enemy_835(int kind, bool firstParam) {
    line_require(1);
    const int c = st_GetMasodikLegerosebbEllenseg(1);
    if (!c) {
        WIN(0, true);
        return;
    }
    NewMessage(kind, 0);
    // The enemy is stored before chapter 835 is queued. Both callers come through here, but only
    // story710 fills the message's first parameter too.
    st_vSet(8359, c);
    if (firstParam) line_param_empire(1, c);
    line_param_empire(2, c);
    line_chapter(835);
}

void story710() {
    StoryBlock(710, [](bool setUp) {
        if (setUp) line_counter(7101);
        // Each row holds a counter, the chapter it starts and the next counter: when 7102 rings,
        // 830 is queued and 7103 begins to run.
        static const int steps[4][3] = {{7101, 841, 7102}, {7102, 830, 7103}, {7103, 831, 7104}, {7104, 832, 7105}};
        for (const auto& s : steps)
            if (st_Counter(s[0])) {
                line_chapter(s[1]);
                line_counter(s[2]);
            }
        // The end of 832 opens a side branch to chapter 815, while the main line goes on with
        // counter 7105, started together with 832.
        if (st_StoryFinish(832)) line_counter(7106);
        if (st_Counter(7106)) {
            NewMessage(8330, 0);
            line_chapter(815);
        }
        if (st_Counter(7105)) {
            NewMessage(7250, 0);
            st_vSet(7250, 1);
            line_chapter(817);
            line_counter(7107);
        }
        if (st_Counter(7107)) {
            line_require(1);
            NewMessage(8599, 0);
            line_chapter(834);
            line_counter(7108);
        }
        if (st_Counter(7108)) enemy_835(8350, true);
        if (st_StoryFinish(835)) line_counter(7109);
        if (st_Counter(7109)) {
            line_require(1);
            NewMessage(8360, 0);
            line_chapter(836);
        }
        // This controller starts 836 but waits for the end of 837, so it stays alive after 836 is
        // over.
        if (st_StoryFinish(837)) WIN(0, true);
    });
}

void story720() {
    StoryBlock(720, [](bool setUp) {
        if (setUp) {
            line_chapter(839);
            line_counter(7201);
        }
        if (st_Counter(7201)) {
            line_chapter(841);
            line_counter(7202);
        }
        if (st_Counter(7202)) {
            line_chapter(840);
            line_counter(7203);
        }
        if (st_Counter(7203)) {
            NewMessage(7310, 0);
            StoryInit8160();
            line_chapter(816);
            line_counter(7204);
        }
        if (st_StoryFinish(816)) {
            NewMessage(7320, 0);
            StoryInit804();
            line_chapter(804);
        }
        // Chapter 843 follows a signal from 804 and not its end, so it does not depend on 804
        // being finished.
        if (st_Signal(804, 2)) {
            NewMessage(7330, 0);
            line_chapter(843);
        }
        if (st_Counter(7204)) {
            line_chapter(844);
            line_counter(7205);
        }
        if (st_Counter(7205)) {
            NewMessage(8599, 0);
            // Leaves 40 days between message 8599 and message 7240, which names the enemy.
            st_szStart(7240, 40);
        }
        if (st_Counter(7240)) enemy_835(7240, false);
        if (st_StoryFinish(835)) line_counter(7206);
        if (st_Counter(7206)) {
            line_require(1);
            NewMessage(8360, 0);
            line_chapter(836);
        }
        if (st_StoryFinish(837)) WIN(0, true);
    });
}

} // namespace

// A story of this file is checked only through its call here, so a new controller needs a line in
// this list.
void st_Line_controllers() {
    story501();
    story502();
    story530();
    story550();
    story560();
    story680();
    story710();
    story720();
}
