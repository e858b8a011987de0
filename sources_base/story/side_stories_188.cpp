// The random side stories 188 to 199 and 242: a costly matter in three rounds, two empires (unfinished), a convoy
// crossing the player's space, rain over a planet, a year of cheap trade, the terraforming video and the hero ships
// for hire.
#include "sources_base/story/side_stories.h"

#include "sources_base/messages/messages.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_data.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/story/story_geometry.h"
#include "sources_base/story/story_planets.h"
#include "sources_base/story/story_video.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"
#include "sources_base/world/texts_builtin.h"

#include <string>

// Runs a set of random side stories as small event-driven state machines. Each story hands
// StoryBlock a callback whose setUp flag marks the run that sends the first message or starts the
// first timer. Later runs test for an answer, an expired message, a finished counter or a battle
// event, and react by starting the next counter or calling side_end. What must outlast a run is
// kept in story variables, not in locals. Message, counter and variable numbers are separate sets,
// so one number can mean a different step in each.
const SideHero RndHosok[SIDE_HERO_COUNT] = {
    {2431, 2, 10, 0, 0, 4, 150},    {2432, 2, 5, 8, 0, 5, 100},     {2433, 3, 12, 0, 18, 11, 500},
    {2434, 3, 0, 15, 20, 13, 560},  {2435, 3, 12, 10, 0, 17, 560},  {2436, 5, 15, 0, 22, 26, 1480},
    {2437, 5, 0, 18, 20, 29, 1760}, {2438, 5, 17, 15, 0, 39, 1950}, {2439, 7, 22, 24, 0, 100, 2330},
};

// A named namespace: the unity build puts these files into one unit with the other groups' helpers.
namespace side188 {

// Takes a positive cost and flips its sign, so 20000 lowers EN's money by 20000; a negative amount
// would credit it.
void pay(int amount) {
    st_AddMoney(-amount, EN);
}

// Called after NewMessage wherever this file uses it, never before.
void speaker(int empire) {
    SetMessageFajOverride(empire);
}

// --- 188: a costly matter in three rounds ------------------------------------------------------------------------
void story188() {
    StoryBlock(188, [](bool setUp) {
        if (setUp) NewMessage(1881, 60);
        if (st_Message(1881, 3) || st_Message(1881, 6)) {
            pay(20000);
            side_end(188);
        }
        // Refused, the matter goes on with a chance of 6 in 10; ignored, of 8 in 10.
        const bool refused = st_Message(1881, 5) || st_Message(1881, 7);
        // An ignored message rolls here too, only with a lower limit for ending. If the matter
        // goes on, the delay is a multiple of ten from 40 to 100.
        if (refused || st_Elevul(1881)) {
            if (side_rnd(1, 10) <= (refused ? 4 : 2))
                side_end(188);
            else
                st_szStart(1881, 10 * side_rnd(4, 10));
        }
        // The second round has three ways out: paying leads to counter 1885, answer 3 to the third
        // message by way of counter 1883, and answer 5 or silence straight to the roll on counter
        // 1884.
        if (st_Counter(1881)) NewMessage(1882, 60);
        if (st_Message(1882, 2) || st_Message(1882, 6)) {
            pay(45000);
            st_szStart(1885, 30);
        }
        if (st_Message(1882, 3)) st_szStart(1883, 20);
        if (st_Message(1882, 5)) st_szStart(1884, 30);
        if (st_Elevul(1882)) st_szStart(1884, 10);
        // Counter 1883 brings message 1884, while counter 1884 is the later roll on the outcome.
        // Mixing up the two numbers would skip the third round.
        if (st_Counter(1883)) NewMessage(1884, 60);
        if (st_Message(1884, 2)) {
            pay(45000);
            st_szStart(1885, 20);
        }
        if (st_Message(1884, 3)) st_szStart(1884, 20);
        if (st_Elevul(1884)) st_szStart(1884, 10);
        // Everyone who has not paid by now ends up here. Half the time the matter closes with
        // message 1886; otherwise message 1887 warns and counter 1886 brings the loss of morale 25
        // later.
        if (st_Counter(1884)) {
            if (side_rnd(1, 10) <= 5) {
                NewMessage(1886, 0);
                side_end(188);
            } else {
                NewMessage(1887, 0);
                st_szStart(1886, 25);
            }
        }
        // Both payments of 45000, from the second and the third round, meet here, so a player who
        // pays never reaches the rolls below.
        if (st_Counter(1885)) {
            NewMessage(1885, 0);
            side_end(188);
        }
        if (st_Counter(1886)) {
            // The roll only decides how bad the loss is, 8 or 6; morale falls in both cases.
            if (side_rnd(1, 10) <= 5) {
                NewMessage(1889, 0);
                st_GlobalMoralValt(-8);
            } else {
                NewMessage(1888, 0);
                st_GlobalMoralValt(-6);
            }
            side_end(188);
        }
    });
}

// --- 189: two empires (unfinished) -------------------------------------------------------------------------------
int other_empire189() {
    const int e = side_rnd(1, 8);
    // Steps to the next empire when the draw hits EN, wrapping from 8 to 1: with EN 3 a draw of 3
    // gives 4, with EN 8 a draw of 8 gives 1.
    return e == EN ? e % 8 + 1 : e;
}

void story189() {
    StoryBlock(189, [](bool setUp) {
        if (setUp) {
            NewMessage(1891, 60);
            st_vSet(1898, other_empire189());
            st_vSet(1899, other_empire189());
            side_param_empire(1, st_vGet(1898));
            side_param_empire(2, EN);
        }
        if (st_Olvas(1891)) {
            st_szStart(1891, 200);
            st_szStart(1892, 40);
        }
        if (st_Elevul(1891)) {
            NewMessage(1899, 0);
            st_szStart(1891, 10);
        }
        if (st_Counter(1892)) side_rnd(1, 10);
    });
}

// --- 190: a convoy crossing the player's space -------------------------------------------------------------------
// The convoy's target: 1000 units from P away from G, pulled back along the line from G onto the square of the
// galaxy, then scattered by up to 20 units each way.
void convoy_target190(int p, int g, float& tx, float& ty) {
    const float gx = int(Bolygok[g].px), gy = int(Bolygok[g].py);
    make_point_in_dist(&tx, &ty, Bolygok[p].px, Bolygok[p].py, Bolygok[g].px, Bolygok[g].py, -1000);
    // Scales the other coordinate by the share of the way from G that is kept. With G at 0,0 and a
    // target of 600,200, the edge 300 gives ty = 200 * 300 / 600 = 100. ty must be worked out
    // before tx is overwritten, since the slope uses the old tx. The small addend covers a zero
    // difference.
    const auto pull_x = [&](float edge) {
        ty = gy + (ty - gy) * (edge - gx) / (tx - gx + 0.0001f);
        tx = edge;
    };
    const auto pull_y = [&](float edge) {
        tx = gx + (tx - gx) * (edge - gy) / (ty - gy + 0.0001f);
        ty = edge;
    };
    // The y checks work on the point already pulled in x, so a corner case is cut twice: from G at
    // 0,0 the target 600,900 becomes 300,450 and then 200,300.
    if (tx < -300) pull_x(-300);
    if (tx > 300) pull_x(300);
    if (ty < -300) pull_y(-300);
    if (ty > 300) pull_y(300);
    // The scatter comes after the clipping, so the final target may lie up to 20 units beyond the
    // 300 edge.
    tx += float(side_rnd(-20, 20));
    ty += float(side_rnd(-20, 20));
}

void story190() {
    StoryBlock(190, [](bool setUp) {
        if (setUp) {
            const int rr = GetIsmertBirodalom(5, 0, 0);
            st_vSet(1909, rr);
            const int p = st_bSearch(-EN, 0);
            float cx = 0, cy = 0;
            st_GetBirodalomSulypont(cx, cy, EN);
            // The convoy starts from the planet of rr nearest to the point computed for EN. With
            // no known empire g stays 0, and the check below leaves the story by exception before
            // any fleet exists.
            const int g = rr ? st_bGetNearest(int(cx), int(cy), rr) : 0;
            if (!p || !g) throw CStoryWinException(190);
            if (st_IsInRR(int(Bolygok[g].px), int(Bolygok[g].py), 3)) {
                side_end(190, false);
                return;
            }
            const int c = st_fNewPos(_s(5, 1901), 10, 1901, int(Bolygok[g].px), int(Bolygok[g].py), 0.08f);
            st_fSetRadarMsg(1901, true);
            float tx = 0, ty = 0;
            convoy_target190(p, g, tx, ty);
            // The target is stored because the convoy needs a fresh move order after a battle, in
            // a later run where tx and ty no longer exist. Only whole units survive.
            st_vSet(1902, int(tx));
            st_vSet(1903, int(ty));
            if (c) FlottaMozgat(c, 1, 0, tx, ty);
            st_fSetEltunes(1901);
            NewMessage(1901, 0);
            st_ShowAnim(_s(6, 1901));
            speaker(rr);
            side_param_empire(1, rr);
        }
        // Reads back the empire chosen at set-up, since rr exists only in that run.
        const int r = st_vGet(1909);
        if (st_RangeF(1901)) NewMessage(1909, 0);
        if (st_Special(16, 1901, 0, 0)) {
            // Variable 1901 becomes 1 once the player has fought a battle with the convoy, so
            // message 1908 is sent only if no such battle took place. The story ends either way.
            if (st_vGet(1901) == 0) {
                NewMessage(1908, 0);
                speaker(r);
            }
            side_end(190);
        }
        if (st_SpWarStart(1901) && st_SpWarStartTulaj(EN)) {
            // The player's battle with the convoy draws in a second fleet, 1902, created from the
            // convoy fleet c. The relation entry 9 matches the number given to st_fNewEx for that
            // fleet. Both retreat flags are set so that the fight is decided by who survives,
            // which the next block reads.
            const int c = st_fSearch(1901);
            const int e = c ? st_fNewEx(_s(5, 1902), 9, 1902, 0.06f, 4, c) : 0;
            if (e) st_AddFleetToSpWar(e);
            StoryUrharcViszony[9] = 1;
            StoryAdat.NoAttackRecord = 1;
            StoryAdat.NoComputerRetreat = 1;
            StoryAdat.NoPlayerRetreat = 1;
        }
        if (st_SpWarPart(1901) && st_SpWarPartTulaj(EN)) {
            // Four outcomes. With both fleets left, the convoy travels on and 1902 is removed.
            // With only the convoy left, it is removed and the story ends without a message. With
            // only 1902 left, counter 1901 leads to message 1902. With neither left, counter 1903
            // brings the closing message.
            const int c = st_fSearch(1901), e = st_fSearch(1902);
            if (c && e) {
                FlottaMozgat(c, 1, 0, float(st_vGet(1902)), float(st_vGet(1903)));
                st_fDelete(1902);
            } else if (c) {
                st_fEliminate(1901);
                side_end(190);
            } else if (e) {
                st_szStart(1901, 5);
                st_fDelete(1902);
            } else {
                st_szStart(1903, 5);
            }
            st_vSet(1901, 1);
        }
        if (st_Counter(1903)) {
            NewMessage(1903, 0);
            side_end(190);
        }
        if (st_Counter(1901)) {
            NewMessage(1902, 70);
            if (CampaignType == 2 || CampaignType == 3) st_ShowAnim(_s(6, 1902));
            side_param_empire(1, r);
        }
        // Answer 2 leads to the reward and answer 3 to the loss of relations. Silence counts as
        // answer 3, but with message 1907 first and a wait of 5 instead of 20.
        if (st_Message(1902, 2)) st_szStart(1902, 10);
        if (st_Message(1902, 3)) st_szStart(1904, 20);
        if (st_Elevul(1902)) {
            NewMessage(1907, 0);
            st_szStart(1904, 5);
        }
        if (st_Counter(1902)) {
            // An even chance between 30000, and 5000 plus an invention set to state 5 if one is
            // found. Relations with r rise by 15 in both cases.
            const bool rich = side_rnd(0, 1) == 1;
            NewMessage(rich ? 1904 : 1905, 0);
            speaker(r);
            side_param_empire(1, r);
            st_AddMoney(rich ? 30000 : 5000, EN);
            if (!rich)
                if (const int i = st_GetRandomTalalmany(-1, 0)) st_SetTalalmanyAllapot(i, 5, EN);
            st_ViszonyValt(EN, r, 15);
            side_end(190);
        }
        if (st_Counter(1904)) {
            NewMessage(1906, 0);
            speaker(r);
            side_param_empire(2, r);
            st_ViszonyValt(EN, r, -8);
            side_end(190);
        }
    });
}

// --- 191: rain over a planet -------------------------------------------------------------------------------------
void story191() {
    StoryBlock(191, [](bool setUp) {
        if (!setUp) return;
        // Tries at most 20 planets for a surface of type 1, 2 or 5, so the search cannot run
        // forever when none fits. Everything happens in the set-up run, and the story closes there
        // whether or not a planet was found.
        for (int k = 0; k < 20; ++k) {
            const int p = st_bSearch(-EN, 0);
            if (!p) throw CStoryWinException(191);
            const int felszin = Bolygok[p].pFelszin;
            if (felszin != 1 && felszin != 2 && felszin != 5) continue;
            if (k < 19) BolygoInfoAdd(p, 1910, true);
            break;
        }
        side_end(191);
    });
}

// --- 192: a year of cheap trade ----------------------------------------------------------------------------------
void story192() {
    StoryBlock(192, [](bool setUp) {
        if (setUp) {
            // Variable 1921 is the precondition: at zero the story ends before the cheap prices
            // are switched on.
            if (st_vGet(1921) == 0) {
                side_end(192, false);
                return;
            }
            NewMessage(8130, 0);
            st_szStart(8131, 360);
            st_SetTozsdeOlcso(true);
        }
        // This is the only place here that switches the cheap prices off again, so ending the
        // story earlier without the same call would leave them on.
        if (st_Counter(8131)) {
            st_SetTozsdeOlcso(false);
            NewMessage(8131, 0);
            side_end(192);
        }
    });
}

// --- 199: terraforming video -------------------------------------------------------------------------------------
void story199() {
    StoryBlock(199, [](bool setUp) {
        if (setUp) st_vSet(1991, 0);
        // The campaign type decides only whether the video is shown. The end test runs on each
        // such event in any campaign, and needs variable 1991 to be exactly 3.
        if (st_Special(24, EN, 0, 0)) {
            if (CampaignType == 2 || CampaignType == 3) st_ShowAnim(_s(6, 1991));
            if (st_vGet(1991) == 3) side_end(199);
        }
    });
}

// --- 242: hero ships for hire ------------------------------------------------------------------------------------
bool eligible242(const SideHero& h, int strength) {
    // A hero's variable is 0 before the offer, 1 from the offer on and 2 once the ship is lost or
    // sold, so no hero is offered twice. The level opens and closes the window: level 3 needs
    // side_developed(6) and drops out at side_developed(10), level 5 needs side_developed(8) and
    // never drops out, and level 2 has no lower bound.
    return st_vGet(h.id) == 0 && (h.level < 3 || side_developed(h.level + 3)) &&
           (h.level > 4 || !side_developed(h.level + 7)) && h.threshold < strength;
}

// "Damage: +10%, Hit: +18%": the non-zero figures, each with its keyed label.
std::string figures242(const SideHero& h) {
    std::string s;
    const int figures[3] = {h.damage, h.shown, h.hit};
    // The label key follows k even when a figure is skipped, so each percentage keeps its own
    // label.
    for (int k = 0; k < 3; ++k) {
        if (!figures[k]) continue;
        if (!s.empty()) s += ", ";
        s += std::string(static_cast<const char*>(_s(5, 2421 + k))) + ": +" + std::to_string(figures[k]) + "%";
    }
    return s;
}

void offer242() {
    const int s = side_strength();
    RndClass picker(5);
    int choice = -1;
    // A later pick replaces an earlier one. If no row is picked, choice stays -1 and only the next
    // attempt is scheduled.
    for (int i = 0; i < SIDE_HERO_COUNT; ++i)
        if (eligible242(RndHosok[i], s) && picker.Next(1)) choice = i;
    if (choice >= 0) {
        const SideHero& h = RndHosok[choice];
        st_vInc(2421);
        // The answer arrives in a later run, so the table index is stored. Reordering the table
        // while an offer is open would hire a different hero.
        st_vSet(2422, choice);
        // Set when the offer is made, not when it is accepted; a refused hero is therefore also at
        // 1, and later steps must look for the ship itself.
        st_vSet(h.id, 1);
        NewMessage(2421, 120);
        const TervTipus* d = TervRekord(EN, st_GetTerv(EN, h.id, 3));
        SetParamStr(1, d ? d->tNev : "");
        // Longer texts are cut to what a parameter holds.
        SetParamStr(2, ("1 " + std::string(side_invention_name(d ? d->tAlapTalalmany : 0))).c_str());
        SetParamInt(3, h.price);
        SetParamStr(4, figures242(h).c_str());
    }
    // Only offers really made raise variable 2421, so after the fourth no more attempts are
    // scheduled. The wait is 7 to 10 times 360.
    if (st_vGet(2421) < 4) st_szStart(2421, side_rnd(2520, 3600));
}

void story242() {
    StoryBlock(242, [](bool setUp) {
        if (setUp) st_szStart(2421, side_rnd(1800, 2880));
        if (st_Counter(2421)) offer242();
        if (st_Message(2421, 2)) {
            const int i = st_vGet(2422);
            if (i < 0 || i >= SIDE_HERO_COUNT) throw CStoryWinException(242);
            const SideHero& h = RndHosok[i];
            // The price is held in thousands: 150 costs 150000. The first fee is due at once, and
            // the counter below, numbered by the hero's id, calls for the next one after 360.
            pay(h.price * 1000);
            const int d = st_GetTerv(EN, h.id, 3);
            const TervTipus* t = TervRekord(EN, d);
            const int f = st_fNewEx(t ? t->tNev : "", EN, 0, 0, 1, 0);
            if (f) {
                HajoNew(f, d);
                FlottaMozgat(f, 1, 1, float(last_fn_b), 0);
            }
            st_szStart(h.id, 360);
        }
        // Counter 0 stands for any finished counter, and SzamlaloMelyikVegzett tells which one it
        // was. The fee recurs as long as the hero's ship is found; once it is gone the variable
        // goes to 2 and the counter is not restarted.
        if (st_Counter(0)) {
            for (const SideHero& h : RndHosok) {
                if (SzamlaloMelyikVegzett != h.id || st_vGet(h.id) != 1) continue;
                if (st_hSearch(EN, h.id)) {
                    pay(h.price * 1000);
                    st_szStart(h.id, 360);
                } else {
                    st_vSet(h.id, 2);
                }
            }
        }
        // First asks whether any battle starts, then whether each hero's own fleet is in it. The
        // bonuses are added up, so two heroes in the same battle both count.
        if (st_SpWarStartID(0)) {
            for (const SideHero& h : RndHosok) {
                if (st_vGet(h.id) != 1) continue;
                const int f = st_hSearch(EN, h.id);
                if (!f || !st_SpWarStartID(f)) continue;
                StoryAdat.BattleDamageBonus += h.damage;
                StoryAdat.BattleHitBonus += h.hit;
            }
        }
        if (const int id = side_sale_attempt()) {
            for (const SideHero& h : RndHosok) {
                if (h.id != id) continue;
                const int d = st_GetTerv(EN, id, 3);
                // Without the hero's design in the design data the default design comes back: its ships stay, and
                // so does every other ship (no design matches).
                const TervTipus* t = TervRekord(EN, d);
                const bool hero = t && t->tStorySzin == id;
                // Removes every ship of this design in EN's fleets, not just one. The fleet is
                // checked for being in use before its owner is read.
                for (int s = 1; hero && s <= OsszHanyHajo; ++s) {
                    const int f = Hajok[s].hFlotta;
                    if (Hajok[s].hTerv == d && FlottaHasznalt(f) && Flottak[f].fTulaj == EN) HajoDelete(s);
                }
                // State 2 makes the fee and battle steps above pass over this hero from now on.
                st_vSet(id, 2);
            }
        }
    });
}

} // namespace side188

// Entry point for the whole group: a story block added to this file runs only if it is also called
// here.
void st_Rnd_188() {
    using namespace side188;
    story188();
    story189();
    story190();
    story191();
    story192();
    story199();
    story242();
}
