// The master stories: 400 starts the rest of a campaign, 401 deals the opening stories, 402 to 406 are the
// campaign-wide episodes (nova bomb, siege, refit yard, surrender, defeat); then the developer stories.
#include "sources_base/story/master_stories.h"

#include "sources_base/galaxy/star3d.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/messages/messages.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/sound.h"
#include "sources_base/story/campaign_setup.h"
#include "sources_base/story/side_stories.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_data.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_end.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/story/story_format.h"
#include "sources_base/story/story_video.h"
#include "sources_base/trade/trade.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fate.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_wormhole.h"
#include "sources_base/world/texts_builtin.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double MASTER_PI = 3.141592;

// Draws from stream 5 of rndlog. The file and line passed on are those of this helper, so draws
// made through it all carry the same position.
int master_rnd(int low, int high) {
    return rndlog(5, low, high, __FILE__, __LINE__);
}

// Whole days of game time: the integer division drops the part of a day, so an Ido of 149 is day
// 2.
int master_today() {
    return Ido / 50;
}

// Turns campaign types 1 to 3 into table rows 0 to 2. Any other type falls back to row 0, so the
// result can index the story tables without a check.
int master_row() {
    return CampaignType >= 1 && CampaignType <= 3 ? CampaignType - 1 : 0;
}

// --- 400: campaign master ----------------------------------------------------------------------------------------

void start_heroes(int row) {
    // Row layout: h[0] is the number of candidates, h[1] the number of heroes to draw, and the
    // story ids begin at h[2].
    const int32_t* h = StoryHosok[row];
    std::vector<int> chosen;
    // One hero is drawn a pass, with a fresh RndClass. Candidates have equal weight and the last
    // one for which Next returns true wins, so the whole list must be walked before pick is final.
    for (int pass = 0; pass < h[1]; ++pass) {
        RndClass choice(5);
        int pick = 0;
        for (int k = 0; k < h[0]; ++k) {
            const int story = h[2 + k];
            // A story that st_Story already reports is out, and so is one drawn in an earlier
            // pass; the chosen list keeps duplicates out without relying on StartStory having
            // taken effect.
            bool taken = st_Story(story, 0);
            for (int c : chosen) taken = taken || c == story;
            if (!taken && choice.Next(1)) pick = story;
        }
        // No candidate was left. Story 0 must not be started.
        if (!pick) continue;
        chosen.push_back(pick);
        StartStory(pick, false);
    }
}

// Walks two levels of tables, each with its count in element 0 and entries from 1: the row lists
// pool numbers, each pool lists story ids. Entries of 0 or below are skipped. Every remaining
// entry has weight 1, so an id listed twice is twice as likely.
void draw_side_story(int row) {
    RndStoryCounts();
    RndClass choice(5);
    int pick = 0;
    const int32_t* pools = RndStoryValasztas[row];
    for (int k = 1; k <= pools[0]; ++k) {
        const int32_t* pool = RndStoryk[pools[k]];
        for (int i = 1; i <= pool[0]; ++i)
            if (pool[i] > 0 && choice.Next(1)) pick = pool[i];
    }
    // A pick already in HistoryVodor is dropped, not drawn again, so a round may start nothing.
    // The counter is restarted either way, which keeps the side stories coming.
    if (pick && !HistoryVodor.isElem(pick)) StartStory(pick, false);
    st_szStart(4003, master_rnd(600, 900));
}

// Setup starts the fixed stories and the heroes. Campaign 3 then waits on counter 4001, the others
// on the end of story 401. Either gate starts counter 4002 for the main storyline and 4003 for
// side stories; 4002 is not restarted here, while 4003 renews itself in draw_side_story.
void story400() {
    StoryBlock(400, [](bool setUp) {
        const int row = master_row();
        if (setUp) {
            if (CampaignType != 3) StartStory(118, false);
            StartStory(142, false);
            StartStory(199, false);
            if (CampaignType == 2) StartStory(865, false);
            if (CampaignType == 3) StartStory(837, false);
            start_heroes(row);
            if (CampaignType == 3) {
                st_szStart(4001, master_rnd(300, 450));
            } else {
                StartStory(401, false);
                StartStory(242, false);
            }
            // Variable 4001 is the chosen storyline. It is separate from counter 4001 started just
            // above, although they share the number.
            if (CampaignType == 3 && st_vGet(4001) == 1) StartStory(842, false);
        }
        if (st_StoryFinish(401) || st_Counter(4001)) {
            st_szStart(4002, master_rnd(120, 180));
            st_szStart(4003, master_rnd(600, 650));
        }
        if (st_Counter(4002)) {
            int s = st_vGet(4001);
            // Only storylines 1 and 2 exist: anything else is drawn, as a missing choice is.
            if (s != 1 && s != 2) s = master_rnd(1, StoryLine[row][0]);
            // Element 0 of the row is the number of storylines, so s counts from 1. The value
            // saved below is the one really used, also when it was drawn.
            StartStory(StoryLine[row][s], false);
            SaveRegistrySetting(StoryRegString(CampaignType), s);
        }
        if (st_Counter(4003)) draw_side_story(row);
    });
}

// --- 401: opening stories ----------------------------------------------------------------------------------------

bool known_rival_alive() {
    // Only empires 1 to 8 count as rivals, and the knowledge is read from the player's side: the
    // player must know the rival, not the other way round.
    for (int e = 1; e <= 8; ++e)
        if (e != EN && BirodalomEl[e] && BirodalomIsmeri[EN][e]) return true;
    return false;
}

// Deals one opening story each time counter 4011 runs out. Variable 4011 is the step, 0 to 3 for
// the four stories; the fifth expiry finds 4 and ends the story, which is what story 400 waits for
// before it starts the main storyline.
void story401() {
    StoryBlock(401, [](bool setUp) {
        if (setUp) {
            st_szStart(4011, master_rnd(220, 280));
            st_vSet(4011, 0);
        }
        if (!st_Counter(4011)) return;
        const int e = st_vGet(4011);
        st_vSet(4011, e + 1);
        // Extra colonizers come with the third deal only: none below difficulty 2, one at 2, two
        // above.
        if (e == 2 && Nehezseg >= 2) st_AddKolonizalo(Nehezseg == 2 ? 1 : 2);
        // This test must stay ahead of the lookup below, which is indexed by CampaignType - 1 and
        // the step.
        if (e >= 4 || CampaignType < 1 || CampaignType > 2) {
            WIN(0, true);
            return;
        }
        // The sequence table names the pool for this step. The same p also picks the wait before
        // the next deal: pool 0 uses st_GetValue(1).
        const int p = StoryElejeSeq[CampaignType - 1][e];
        const bool rival = known_rival_alive();
        int story = 0;
        // Story 9 needs a rival the player knows; a pool of nothing but story 9 would draw for ever.
        for (int tries = 0; tries < 1000; ++tries) {
            story = StoryEleje[p][master_rnd(1, StoryEleje[p][0])];
            if (story != 9 || rival) break;
        }
        if (story == 9 && !rival) return;
        st_vSet(4012, story);
        StartStory(story, false);
        st_szStart(4011, st_GetValue(p + 1));
    });
}

// --- 402: nova bomb ----------------------------------------------------------------------------------------------

void nova_info(int planet, int days) {
    // Sixteen characters hold any 32-bit int: the longest, with its sign and the closing zero,
    // takes 12.
    char text[16];
    std::snprintf(text, sizeof text, "%d", days);
    st_AddGameInfo(4021, Bolygok[planet].pNev, text, nullptr, 1, 402);
}

// Special 18 launches the bomb at the selected planet, which is marked with id 4021. Variable 4021
// says a bomb is under way and counter 4022 holds the days left. There is no StoryBlock here, so
// CStoryWinException is caught in the function and turned into WIN.
void story402() {
    if (!st_Story(402, 1)) return;
    if (st_StoryStart(0)) {
        StoryAdat.NovaBombReady = 1;
        st_vSet(4021, 0);
    }
    try {
        // The target must exist and belong to another empire. Otherwise nothing changes and
        // NovaBombReady stays 1, so the player can choose again; a valid launch clears it.
        if (st_Special(18, 0, 0, 0) && LetezoBolygo(AktPlanet) && Bolygok[AktPlanet].pTulaj != 0 &&
            Bolygok[AktPlanet].pTulaj != EN) {
            PlaySoundGlobal(0);
            StoryAdat.NovaBombReady = 0;
            st_szStart(4022, 60);
            st_vSet(4021, 1);
            st_bAddNewAzonosito(AktPlanet, 4021);
            nova_info(AktPlanet, 60);
        }
        if (st_Daily() && st_vGet(4021)) {
            // The old countdown line goes first, so there is one line at most and none is left
            // when the story ends.
            st_RemoveGameInfo(4021);
            const int d = st_szGet(4022);
            const int p = st_bSearch(4021, 1);
            // A planet that has vanished or lost its owner in the meantime ends the story without
            // a blast.
            if (!LetezoBolygo(p) || Bolygok[p].pTulaj == 0) throw CStoryWinException(402);
            if (d > 0) {
                nova_info(p, d);
                PlaySoundGlobal(0);
            } else {
                st_BolygoDestroy(p);
                st_ShowAnim(_s(6, 4021));
                WIN(0, true);
            }
        }
    } catch (const CStoryWinException&) {
        WIN(0, true);
    }
}

// --- 403: siege by empire 10 -------------------------------------------------------------------------------------

constexpr int SIEGE_EMPIRE = 10;

// One of the four siege fleets, rebuilt on each use and not kept between checks. A fleet of 0
// means the slot is empty; a target of 0 means no prey. Each guard has its own RndClass, so the
// guards choose their prey independently.
struct SiegeGuard {
    int fleet = 0;
    RndClass choice{5};
    int target = 0; // fleet index; -1 busy
};

bool besieged_held() {
    const int p = st_bSearch(4031, 1);
    return LetezoBolygo(p) && Bolygok[p].pTulaj == SIEGE_EMPIRE;
}

// The fleet's id gives its slot: 4032 goes to g[2]. Slots without a fleet keep 0, which every user
// must test before indexing Flottak.
void find_guards(SiegeGuard (&g)[4]) {
    for (int f = 1; Flottak && f <= OsszHanyFlotta; ++f) {
        const FlottaTipus& fl = Flottak[f];
        if (fl.fTulaj == SIEGE_EMPIRE && fl.fAzonosito >= 4030 && fl.fAzonosito <= 4033) g[fl.fAzonosito - 4030].fleet = f;
    }
}

// Squared distance, which spares the root. Limits must be squared as well: 2500 below stands for
// 50 map units.
float master_dist2(float x1, float y1, float x2, float y2) {
    return (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2);
}

// While empire 10 holds the planet, the guards chase player fleets that come near it. Once it is
// lost, guards with tanks go back to the planet and the rest keep chasing, under a 60-day limit.
// With the planet lost and no guard left, the siege is over.
void siege_day() {
    SiegeGuard g[4];
    find_guards(g);
    const int planet = st_bSearch(4031, 1);
    const bool held = besieged_held();
    bool someWithoutTanks = false;
    if (held) {
        if (st_vGet(4035)) {
            st_szStop(4035);
            st_vSet(4035, 0);
        }
    } else {
        bool any = false;
        for (SiegeGuard& k : g) {
            if (!k.fleet) continue;
            any = true;
            if (Flottak[k.fleet].fHanyTank > 0) {
                if (LetezoBolygo(planet)) FlottaMozgat(k.fleet, 2, 1, float(planet), 0);
                k.target = -1;
            }
        }
        if (!any) throw CStoryWinException(403);
        // Variable 4035 marks the limit as running. Without it the daily call would start the 60
        // days afresh each time and they would never run out.
        if (st_vGet(4035) == 0) {
            st_szStart(4035, 60);
            st_vSet(4035, 1);
        }
    }
    for (const SiegeGuard& k : g) someWithoutTanks = someWithoutTanks || (k.fleet && Flottak[k.fleet].fHanyTank == 0);
    if (!(held || someWithoutTanks) || !LetezoBolygo(planet)) return;
    const BolygoTipus& b = Bolygok[planet];
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        const FlottaTipus& fl = Flottak[f];
        // Only player fleets within 50 units of the planet are prey, so guards are not lured away
        // from it.
        if (fl.fTulaj != EN || int(master_dist2(fl.fx, fl.fy, b.px, b.py)) >= 2500) continue;
        for (SiegeGuard& k : g) {
            if (!k.fleet || k.target == -1) continue;
            const FlottaTipus& gf = Flottak[k.fleet];
            const int d = int(master_dist2(gf.fx, gf.fy, fl.fx, fl.fy));
            // Nearer prey is likelier: the weight is 2505 at distance 0 and 6 at a squared
            // distance of 2499, so it is always positive.
            if (d < 2500 && k.choice.Next(2505 - d)) k.target = f;
        }
    }
    for (SiegeGuard& k : g) {
        if (!k.fleet || k.target == -1) continue;
        FlottaTipus& gf = Flottak[k.fleet];
        // A guard already after a fleet is not redirected, even if today's draw named another one.
        // Without prey, a chasing guard is stopped where it stands; other movements are left
        // alone.
        if (k.target > 0 && gf.fCelTipus != 2)
            FlottaMozgat(k.fleet, 2, 2, float(k.target), 0);
        else if (k.target == 0 && gf.fCelTipus == 2)
            FlottaMozgat(k.fleet, 0, 0, gf.fx, gf.fy);
    }
}

// Every 30 days the guards move an eighth of a turn along a circle of radius 60 around the planet.
// The offsets keep them a quarter turn or more apart. At step 3, guard 1 gets (4 + 3) * 45 = 315
// degrees, about 42 units up in x and 42 down in y.
void siege_patrol() {
    st_szStart(4038, 30);
    const int step = (st_vGet(4039) + 1) % 8;
    st_vSet(4039, step);
    if (!besieged_held()) return;
    const BolygoTipus& b = Bolygok[st_bSearch(4031, 1)];
    static const int a[4] = {0, 4, 2, 6};
    SiegeGuard g[4];
    find_guards(g);
    for (int k = 0; k < 4; ++k) {
        // Guards on the move, such as those chasing or landing, keep their orders.
        if (!g[k].fleet || Flottak[g[k].fleet].fMozgasTipus != 0) continue;
        const double angle = (a[k] + step) * MASTER_PI / 4;
        FlottaMozgat(g[k].fleet, 1, 0, float(int(b.px + 60 * std::cos(angle))), float(int(b.py + 60 * std::sin(angle))));
    }
}

// Fills at most one empty slot every 150 days, drawn with equal weights, and only while the planet
// is held. The counter is restarted before any return, so a round without a new fleet does not
// stop later ones.
void siege_replace() {
    st_szStart(4039, 150);
    SiegeGuard g[4];
    find_guards(g);
    RndClass choice(5);
    int pick = -1;
    for (int k = 0; k < 4; ++k)
        if (!g[k].fleet && choice.Next(1)) pick = k;
    if (pick < 0 || !besieged_held()) return;
    // A keyed text that is not the expected format names the fleet as it stands.
    const CString format = _s(5, 4030);
    const CString name = st_FormatChecked(format, {static_cast<const char*>(_s(5, 4031 + pick))})
                             .value_or(std::string(static_cast<const char*>(format)))
                             .c_str();
    // The id 4030 + pick is what lets find_guards put the new fleet in its slot; the name texts
    // are numbered one higher.
    const int f = st_fNewEx(name, SIEGE_EMPIRE, 4030 + pick, 0.08f, 2, st_bSearch(4031, 1));
    if (!f) return;
    st_fAddShip(-f, 3, 3);
    st_fAddShip(-f, 2, 8);
    st_fAddTank(-f, 1, 3);
}

void story403() {
    if (!st_Story(403, 1)) return;
    if (st_StoryStart(0)) {
        st_szStart(4039, 25);
        st_szStart(4038, 12);
    }
    try {
        if (st_Daily()) siege_day();
        // The limit set in siege_day has run out with the planet still lost: the remaining guards
        // are removed and the story ends.
        if (st_Counter(4035)) {
            SiegeGuard g[4];
            find_guards(g);
            for (const SiegeGuard& k : g)
                if (k.fleet) FlottaDelete(k.fleet);
            throw CStoryWinException(403);
        }
        if (st_Counter(4038)) siege_patrol();
        if (st_Counter(4039)) siege_replace();
    } catch (const CStoryWinException&) {
        WIN(0, true);
    }
}

// --- 404: travelling refit yard ----------------------------------------------------------------------------------

constexpr int YARD_EMPIRE = 9;

// The price of refitting a ship of the owner's design to its upgrade; 0 when it has none.
int refit_price(int owner, int design, int* upgrade) {
    // The result can be 0 or negative when the upgrade costs no more than the design. The upgrade
    // is written only when there is one, so a caller that must tell the cases apart should preset
    // it to 0 and test that, not the price.
    const TervTipus* t = TervRekord(owner, design);
    if (!t || t->tUpgradeMire <= 0) return 0;
    const TervTipus* u = TervRekord(owner, t->tUpgradeMire);
    if (!u) return 0;
    if (upgrade) *upgrade = t->tUpgradeMire;
    return u->tAr - t->tAr;
}

// The yard earns a credit of 40 a day, kept not as money but as a starting day in variable 4041.
// Each day it heads for the nearest player fleet with a ship it can afford to refit; on arrival it
// refits what the credit allows and moves the starting day to match what is left.
void story404() {
    StoryBlock(404, [](bool setUp) {
        if (setUp) {
            // A yard fleet already present is taken over and only gets its speed set, so there are
            // never two after setup.
            if (const int f = st_fSearch(4041); f > 0) {
                Flottak[f].fSebesseg = 0.1f;
            } else {
                st_fNewEx(_s(5, 4041), YARD_EMPIRE, 4041, 0.1f, 1, 0);
            }
            st_vSet(4041, master_today());
        }
        const int yard = st_fSearch(4041);
        const int credit = (master_today() - st_vGet(4041)) * 40;
        if (st_Daily()) {
            if (yard <= 0) throw CStoryWinException(404);
            int best = 0;
            float nearest = 0;
            for (int h = 1; h <= OsszHanyHajo; ++h) {
                const int f = Hajok[h].hFlotta;
                if (Hajok[h].hTerv == SZABAD_TERV || !FlottaHasznalt(f) || Flottak[f].fTulaj != EN) continue;
                const int price = refit_price(EN, Hajok[h].hTerv, nullptr);
                if (price <= 0 || price > credit) continue;
                const float d = master_dist2(Flottak[f].fx, Flottak[f].fy, Flottak[yard].fx, Flottak[yard].fy);
                // The first match is taken whatever its distance, since nearest starts at 0 and
                // nothing would be below it.
                if (!best || d < nearest) best = f, nearest = d;
            }
            if (best) FlottaMozgat(yard, 1, 2, float(best), 0);
        }
        if (yard > 0 && st_ArrivedF(4041, 0)) {
            const int f = FleetArrivedCel;
            int left = credit;
            for (int h = 1; FlottaHasznalt(f) && h <= OsszHanyHajo; ++h) {
                if (Hajok[h].hTerv == SZABAD_TERV || Hajok[h].hFlotta != f) continue;
                int upgrade = 0;
                // The price comes from the designs of the fleet's present owner, who need not be
                // the player by the time the yard arrives.
                const int price = refit_price(Flottak[f].fTulaj, Hajok[h].hTerv, &upgrade);
                if (!upgrade || price > left) continue;
                Hajok[h].hTerv = int16_t(upgrade);
                left -= price;
            }
            // Turns the remaining credit back into days. After 100 days the credit is 4000;
            // spending 2970 leaves 1030, so the start becomes 25 days ago and the credit 1000. The
            // odd 30 is lost to the division.
            st_vSet(4041, master_today() - left / 40);
            // The ships' designs were changed directly, so the fleet figures have to be computed
            // again.
            FlottakUjraSzamol();
            FlottaMozgat(yard, 0, 0, Flottak[yard].fx, Flottak[yard].fy);
        }
    });
}

// --- 405, 406: surrender and defeat ------------------------------------------------------------------------------

void story405() {
    // Offers the surrender of StoryAdat.SurrenderEmpire in message 9200; reply 2 leads to
    // MEGNYERES through a counter of one day. A nonzero variable 4059 suppresses the offer.
    StoryBlock(405, [](bool setUp) {
        if (setUp && st_vGet(4059) == 0) {
            const int e = StoryAdat.SurrenderEmpire;
            if (e < 1 || e > 18) throw CStoryWinException(405);
            NewMessage(9200, 0);
            // Neither of these calls names a message, so keep them right after NewMessage.
            SetParamStr(1, Birodalom_Nev[e]);
            SetMessageFajOverride(e);
        }
        if (st_Message(9200, 2)) st_szStart(4051, 1);
        if (st_Counter(4051)) MEGNYERES(true);
    });
}

// The defeat comes through a counter of one day, not in the check that starts the story.
void story406() {
    if (!st_Story(406, 1)) return;
    if (st_StoryStart(0)) st_szStart(4061, 1);
    try {
        if (st_Counter(4061)) {
            DIE();
            WIN(0, true);
        }
    } catch (const CStoryWinException&) {
        WIN(0, true);
    }
}

// --- 902 to 918: developer stories, started from the console ---------------------------------------------------

// The selected fleet of the galaxy map, 0 when none is in use.
int dev_fleet() {
    return FlottaHasznalt(AktFleet) ? AktFleet : 0;
}

// Each special 17 opens a wormhole from the fleet in SpecialData1 to a point 20 to 28 units from
// the planet marked 9021. With r = 20 and a = 90 it ends 20 units from the planet along y. The
// story does not end itself, so this can be repeated.
void story902() {
    StoryBlock(902, [](bool setUp) {
        if (setUp) {
            if (const int f = dev_fleet()) st_fAddShip(-f, 28, 1);
            st_bAddNewAzonosito(st_bSearch(-EN, 0), 9021);
        }
        if (st_Special(17, 0, 0, 0)) {
            const int r = master_rnd(20, 28), a = master_rnd(1, 360);
            const int p = st_bBinding(9021), f = SpecialData1;
            if (LetezoBolygo(p) && FlottaHasznalt(f)) {
                const double angle = a * MASTER_PI / 180;
                AddWormhole(int(Flottak[f].fx), int(Flottak[f].fy), int(Bolygok[p].px + r * std::cos(angle)),
                            int(Bolygok[p].py + r * std::sin(angle)));
                Wormhole3DSettings();
            }
        }
    });
}

void story903() {
    StoryBlock(903, [](bool setUp) {
        if (!setUp) return;
        const int p = st_bSearch(0, 0);
        // Story 403 finds its planet by id 4031 and gives up if empire 10 has neither the planet
        // nor a guard. Both the mark and the owner must therefore be set before it starts; the
        // first guard comes only after 25 days.
        st_bAddNewAzonosito(p, 4031);
        st_SetBolygoTulaj(p, SIEGE_EMPIRE, -1);
        StartStory(403, false);
        WIN(0, true);
    });
}

// Adds up to five ships of design 4, one a pass, to the selected fleet; with none selected it does
// nothing.
void story904() {
    if (!st_Story(904, 1) || !st_StoryStart(0)) return;
    for (int k = 0; k < 5; ++k) {
        try {
            const int f = dev_fleet();
            if (f) st_fAddShip(-f, 4, 1);
        } catch (const CStoryWinException&) {
            WIN(0, true);
            break;
        }
    }
}

void story905() {
    StoryBlock(905, [](bool setUp) {
        if (!setUp) return;
        const int f = st_fNewEx(_s(5, 8072), SIEGE_EMPIRE, 8072, 0, 1, 0);
        if (f > 0 && LetezoBolygo(last_fn_b)) FlottaMozgat(f, 1, 1, float(last_fn_b), 0);
        WIN(0, true);
    });
}

// Runs act once, at the start of the story, and ends it. A plain function pointer is taken, so
// only lambdas without captures fit.
void dev_once(int id, void (*act)()) {
    StoryBlock(id, [act](bool setUp) {
        if (!setUp) return;
        act();
        WIN(0, true);
    });
}

void dev_designs() {
    for (int e = 1; e <= 18; ++e) {
        if (!Tervek[e] || OsszHanyTervLefoglalva[e] < 40) continue;
        // Overwrites designs 0 to 40 of each empire with the common templates and stamps them with
        // its race. All are copied before the second loop designs and recalculates them one by
        // one, from 1 on.
        for (int d = 0; d <= 40; ++d) {
            Tervek[e][d] = Tervek0[d];
            Tervek[e][d].tEredetiTulaj = PlayerFaj[e];
        }
        for (int d = 1; d <= 40; ++d) {
            TervAutoDesign(e, d, 0);
            TervUjraSzamol(e, d, false, true);
        }
    }
}

void story917() {
    if (!st_Story(917, 1) || !st_StoryStart(0)) return;
    for (const auto& hero : RndHosok) {
        try {
            const int f = dev_fleet();
            // Asked again on each pass, so every hero's ship goes to a fleet that is in use at
            // that moment.
            if (f) st_fAddShip(-f, st_GetTerv(EN, hero.id, 3), 1);
        } catch (const CStoryWinException&) {
            WIN(0, true);
            break;
        }
    }
}

// Gives each of the empires 1 to 17 a new fleet with one ship of design 3, for those where a fleet
// could be made.
void story918() {
    if (!st_Story(918, 1) || !st_StoryStart(0)) return;
    for (int e = 1; e <= 17; ++e) {
        try {
            const int f = st_fNewEx("Flotta", e, 0, 0, 1, 0);
            if (f > 0) st_fAddShip(-f, 3, 1);
        } catch (const CStoryWinException&) {
            WIN(0, true);
            break;
        }
    }
}

} // namespace

// Runs on each story check in this fixed order. Story 400 comes first because it starts others,
// 401 among them; each function tests for itself whether its story is running.
void st_Master_include() {
    story400();
    story401();
    story402();
    story403();
    story404();
    story405();
    story406();
    story902();
    story903();
    story904();
    story905();
    dev_once(906, [] { st_AddMoney(-100000, -1); });
    if (st_Story(908, 1) && st_StoryStart(0)) {
        dev_designs();
        StoryBlock(908, [](bool) { WIN(0, true); });
    }
    dev_once(909, [] { Story_VulkanKitores(AktPlanet); });
    if (st_Story(910, 1) && st_StoryStart(0)) st_AddDiplomacia(8571, 2, -1);
    dev_once(911, [] {
        const int f = dev_fleet();
        if (f && Flottak[f].fTulaj == EN) AutoAddship(f, 9999);
    });
    dev_once(913, [] { DestoryerATradereTutorialhoz(); });
    story917();
    story918();
}
