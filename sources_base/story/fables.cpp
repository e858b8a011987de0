// The fables of st_Fable_include: the trader convoy episodes 301 to 305, the wormhole map, the listening posts, the
// three ways to the upgrade merchant, the planet improvement, the rich deposit, the planet in trouble, the
// laboratory setback and the radar failure (307 to 316).
#include "sources_base/story/fables.h"

#include "sources_base/espionage/spy.h"
#include "sources_base/messages/messages.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/story/side_stories.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_data.h"
#include "sources_base/story/story_end.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/story/story_geometry.h"
#include "sources_base/story/story_planets.h"
#include "sources_base/story/story_video.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_wormhole.h"
#include "sources_base/world/texts_builtin.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Owner numbers of two powers outside the player's control. Negated, they ask a fleet search for a
// fleet by owner.
constexpr int TRADERS = 9, PIRATES = 10;

// Message kind K, or K3 in campaign type 3.
int fable_kind(int k, int k3) {
    return CampaignType == 3 ? k3 : k;
}

// A convoy is known by its id, 10000 to 11000 inclusive. A story that gives one its own id, such
// as 3031, therefore takes it out of the draws of all the other fables.
bool fable_convoy(int f) {
    if (!FlottaHasznalt(f)) return false;
    const FlottaTipus& fl = Flottak[f];
    return fl.fTulaj == TRADERS && fl.fAzonosito >= 10000 && fl.fAzonosito <= 11000;
}

// Reads the record without a range check, so the caller must have checked the fleet number.
bool fable_hidden(int f) {
    return (Flottak[f].fAllapot & fHidden) != 0;
}

// Clearing is applied last, so a flag named in both arguments ends up off.
void fable_flags(int f, uint16_t set, uint16_t clear) {
    Flottak[f].fFlags = uint16_t((Flottak[f].fFlags | set) & ~clear);
}

// An unused fleet gives an empty text. As the call names no message, it has to come after the
// NewMessage it belongs to.
void fable_param_fleet(int k, int f) {
    SetParamStr(k, FlottaHasznalt(f) ? Flottak[f].fNev : "");
}

void fable_param_planet(int k, int p) {
    SetParamStr(k, LetezoBolygo(p) ? Bolygok[p].pNev : "");
}

// A negative amount is a charge. Nothing here checks whether the player can pay it.
void fable_money(int amount) {
    st_AddMoney(amount, -1);
}

// Up to 100 draws of a fleet of the traders; only the first 99 can find a convoy. 0 when none was found.
int fable_draw_convoy() {
    int n = 100, f = 0;
    // The draws are independent and may hit the same fleet again, so a result of 0 does not prove
    // that no convoy exists.
    do {
        f = st_fSearch(-TRADERS, 0);
        --n;
    } while (!fable_convoy(f) && n > 0);
    return n > 0 ? f : 0;
}

// The visible convoy nearest to the player's planets, the first among equals; 0 when none.
int fable_nearest_convoy(int* distance = nullptr) {
    int best = 0, bestDist = 0;
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        if (!fable_convoy(f) || fable_hidden(f)) continue;
        const int d = st_fDistFromBir(f, -1);
        // The strict comparison keeps the earlier fleet when two are equally far.
        if (!best || d < bestDist) best = f, bestDist = d;
    }
    // The distance is 0 when no convoy was found, so callers must test the fleet before trusting
    // it.
    if (distance) *distance = bestDist;
    return best;
}

bool fable_player_owns(int p) {
    return LetezoBolygo(p) && Bolygok[p].pTulaj == EN;
}

// A random planet of the player bound to the story planet id; the story ends when the player has none.
int fable_player_planet(int id) {
    const int p = st_bSearch(-EN, 0);
    if (!p) throw CStoryWinException(0);
    st_bAddNewAzonosito(p, id);
    return p;
}

// --- 301: the avenger -------------------------------------------------------------------------------------------
void fable301() {
    // A battle between the player and a trader convoy sends another convoy after the player, once
    // per story. From then on the avenger is steered anew every 10 counts and after each battle it
    // fights, until it is destroyed or the player has no fleet left to hunt.
    StoryBlock(301, [](bool) {
        bool hired = false;
        if (st_SpWarPart(0) && st_SpWarPartTulaj(EN) && st_SpWarPartTulaj(TRADERS) && st_vGet(3011) == 0) {
            int attacked = -1;
            // The same id range as in fable_convoy, read here from the battle's own fleet list.
            for (int k = 0; k < SpwFlottaNum; ++k)
                if (SpwFlottak[k].flottaErtek >= 10000 && SpwFlottak[k].flottaErtek <= 11000) {
                    attacked = k;
                    break;
                }
            if (attacked >= 0) {
                int avenger = 0, best = 0;
                // Up to 100 random draws keep the nearest convoy that is still more than 60 away
                // from the player's planets, so the avenger does not appear on the doorstep. The
                // attacked convoy itself is left out.
                for (int k = 0; k < 100; ++k) {
                    const int f = st_fSearch(-TRADERS, 0);
                    if (!fable_convoy(f) || f == SpwFlottak[attacked].flotta) continue;
                    const int d = st_fDistFromBir(f, -1);
                    if (d > 60 && (!avenger || d < best)) avenger = f, best = d;
                }
                if (!avenger) {
                    side_end(301);
                    return;
                }
                // Keeps a later battle from hiring a second avenger.
                st_vSet(3011, 1);
                NewMessage(fable_kind(3011, 4011), 0);
                fable_param_fleet(1, avenger);
                SetParamStr(2, SpwFlottak[attacked].nev);
                fable_flags(avenger, fNeveLatszik, fBarat);
                Flottak[avenger].fAllapot = uint8_t(Flottak[avenger].fAllapot & ~fHidden);
                // With id 3011 the fleet no longer counts as a convoy, and every later check finds
                // it by this number.
                Flottak[avenger].fAzonosito = 3011;
                AutoAddship(avenger, 3011);
                st_szStart(3011, 10);
                hired = true;
            }
        }
        if (st_Counter(3011) || st_SpWarPart(3011) || hired) {
            // Restarted on every path, so the chase goes on whichever of the three events led
            // here. A freshly hired avenger gets its first target in the same pass.
            st_szStart(3011, 10);
            const int f = st_fSearch(3011);
            if (!f) {
                side_end(301);
                return;
            }
            const int target = st_fGetNearest(int(Flottak[f].fx), int(Flottak[f].fy), EN);
            if (target) {
                // Target type 2 takes a fleet number, where type 1, used elsewhere, takes a
                // planet.
                FlottaMozgat(f, 2, 2, float(target), 0);
            } else {
                st_fEliminate(3011);
                side_end(301);
            }
        }
    });
}

// --- 302: the convoy bounty -------------------------------------------------------------------------------------
void fable302() {
    StoryBlock(302, [](bool setUp) {
        if (setUp) {
            // Gives way to story 304, which also sets a convoy as a target.
            if (st_Story(304, 0)) {
                side_end(302, false);
                return;
            }
            const int f = fable_draw_convoy();
            if (!f) throw CStoryWinException(0);
            NewMessage(fable_kind(3021, 4021), 0);
            fable_param_fleet(1, f);
            fable_flags(f, fNeveLatszik, 0);
            // The convoy keeps its own id here, and the variable remembers it; story 304 renames
            // its convoy instead.
            st_vSet(3021, Flottak[f].fAzonosito);
        }
        const int id = st_vGet(3021);
        if (id && st_SpWarLose(id)) {
            // Whatever is left of the beaten convoy is removed, whoever beat it.
            if (const int f = st_fSearch(id)) FlottaDelete(f);
            // Only a battle the player took part in earns the bounty; otherwise the story ends
            // unpaid.
            if (st_SpWarPartTulaj(EN))
                NewMessage(fable_kind(3022, 4022), 0);
            else
                side_end(302);
        }
        // The money comes when the message is read, so the story stays open until then. Both
        // numbers are tested because the message has two kinds, chosen by campaign type.
        if (st_Olvas(4022) || st_Olvas(3022)) {
            fable_money(24000);
            side_end(302);
        }
    });
}

// --- 303: the stranded convoy -----------------------------------------------------------------------------------
void fable303() {
    StoryBlock(303, [](bool setUp) {
        // The first search for a convoy waits 10 counts, and a failed one is repeated at the same
        // interval.
        if (setUp) st_szStart(3031, 10);
        if (st_Counter(3031)) {
            int d = 0;
            const int f = fable_nearest_convoy(&d);
            // The convoy must be closer than 80 to the player's planets, so that help can reach
            // it.
            if (f && d < 80) {
                // The id and the target planet are saved before both are overwritten, because the
                // closing branch gives them back.
                st_vSet(3031, Flottak[f].fAzonosito);
                st_vSet(3032, int(Flottak[f].fCelX));
                Flottak[f].fAzonosito = 3031;
                fable_flags(f, fBarat | fNeveLatszik | fMindigLathato, 0);
                // A zero movement type and target stop the fleet where it is.
                FlottaMozgat(f, 0, 0, 0, 0);
                NewMessage(3031, 0);
                fable_param_fleet(1, f);
                st_szStart(3032, 240);
            } else {
                st_szStart(3031, 10);
            }
        }
        const bool lapsed = st_Counter(3032);
        // The arriving fleet must belong to the player; its number is checked for use before the
        // owner is read.
        const bool met = st_ArrivedF(0, 3031) && FlottaHasznalt(ErkezettFlottaNumber) &&
                         Flottak[ErkezettFlottaNumber].fTulaj == EN;
        if (!lapsed && !met) return;
        // A convoy lost meanwhile leaves nothing to give back: the story just ends.
        if (const int f = st_fSearch(3031)) {
            // Undoes the set-up in full: old id, flags cleared, course set again for the saved
            // planet. With its id restored, the fleet counts as a convoy again.
            Flottak[f].fAzonosito = int16_t(st_vGet(3031));
            fable_flags(f, 0, fBarat | fNeveLatszik | fMindigLathato);
            FlottaMozgat(f, 1, 1, float(st_vGet(3032)), 0);
            // When time runs out in the same pass as the rescue, the lapse wins and nothing is
            // paid.
            if (lapsed) {
                NewMessage(3032, 0);
            } else {
                fable_money(10000);
                NewMessage(3033, 0);
            }
        }
        side_end(303);
    });
}

// --- 304: the convoy target -------------------------------------------------------------------------------------
void fable304() {
    StoryBlock(304, [](bool setUp) {
        if (setUp) {
            // Gives way to story 305, in which the player hires a convoy.
            if (st_Story(305, 0)) {
                side_end(304, false);
                return;
            }
            const int f = fable_draw_convoy();
            if (!f) throw CStoryWinException(0);
            NewMessage(fable_kind(3041, 4041), 0);
            fable_param_fleet(1, f);
            fable_flags(f, fNeveLatszik, 0);
            // The battle test below looks for 3041, so the convoy must carry that id from now on.
            Flottak[f].fAzonosito = 3041;
        }
        if (st_SpWarLose(3041)) {
            if (st_SpWarPartTulaj(EN)) {
                NewMessage(fable_kind(3042, 4042), 0);
                // Paid as soon as the battle is decided, unlike story 302, where the message has
                // to be read first. If others beat the convoy, the story ends without pay.
                fable_money(36000);
            }
            side_end(304);
        }
    });
}

// --- 305: the hired convoy --------------------------------------------------------------------------------------
void fable305() {
    // The offer names the nearest visible convoy. Variable 3051 holds its id, 3052 tells whether
    // it was hired, and StoryAdat.ScoutFleet holds the fleet slot during service. Reply 4 brings
    // the same offer back after a count of 60.
    StoryBlock(305, [](bool setUp) {
        if (setUp) {
            const int f = fable_nearest_convoy();
            if (!f) throw CStoryWinException(0);
            NewMessage(3051, 100);
            fable_param_fleet(1, f);
            st_vSet(3051, Flottak[f].fAzonosito);
        }
        const int id = st_vGet(3051);
        // Before the hire, a convoy beaten in battle makes the offer pointless, so the message is
        // withdrawn and the story ends.
        if (st_SpWarPart(0) && st_vGet(3052) == 0 && id && st_SpWarLose(id)) {
            KiszedUtolsoUzenet(3051, 0);
            side_end(305);
        }
        if (st_Message(3051, 3)) {
            st_vSet(3052, 1);
            fable_money(-14000);
            // The fleet is looked up again by id, since its slot was not stored when the offer was
            // made.
            const int f = id ? st_fSearch(id) : 0;
            StoryAdat.ScoutFleet = f;
            st_Ozonviz(14, 0, 305);
            if (f) fable_flags(f, fNeveLatszik, 0);
            st_szStart(3051, 1440);
        }
        if (st_Message(3051, 4)) st_szStart(3053, 60);
        if (st_Message(3051, 5) || st_Elevul(3051)) side_end(305);
        if (st_Counter(3053)) {
            NewMessage(3051, 100);
            const int f = id ? st_fSearch(id) : 0;
            // The convoy may have vanished during the wait, and the story then ends.
            if (!f) throw CStoryWinException(0);
            fable_param_fleet(1, f);
        }
        if (st_Counter(3051)) {
            const int h = StoryAdat.ScoutFleet;
            if (h < 1 || h > OsszHanyFlotta) {
                side_end(305);
            } else if (fable_hidden(h)) {
                fable_flags(h, 0, fNeveLatszik);
                StoryAdat.ScoutFleet = 0;
                NewMessage(3052, 0);
                fable_param_fleet(1, h);
                side_end(305);
            } else {
                st_szStart(3051, 10);
            }
        }
        if (st_Daily()) {
            const int h = StoryAdat.ScoutFleet;
            // The slot may by now be out of range or in other hands. Checking the owner as well
            // ends the service when the slot no longer holds a trader fleet.
            if (h != 0 && (h < 1 || h > OsszHanyFlotta || Flottak[h].fTulaj != TRADERS)) {
                StoryAdat.ScoutFleet = 0;
                side_end(305);
            }
        }
    });
}

// --- 307: the wormhole map --------------------------------------------------------------------------------------
void fable307() {
    StoryBlock(307, [](bool setUp) {
        if (setUp) {
            int pick = 0;
            // Every wormhole with an undiscovered end and fleets at both ends enters the draw; the
            // last one accepted stays as the pick.
            RndInitValasztas();
            for (int w = 1; w <= OsszHanyWormhole && w <= MAX_WORMHOLE; ++w) {
                const WormholeTipus& h = Wormhole[w];
                const bool known = h.felfedezve1 && h.felfedezve2;
                if (!known && h.flotta1 >= 1 && h.flotta2 >= 1 && RndValasztas(5, 1)) pick = w;
            }
            if (!pick) throw CStoryWinException(0);
            // Stored so that the reply reveals the wormhole chosen in set-up, not a new draw.
            st_vSet(3071, pick);
            NewMessage(3071, 100);
        }
        if (st_Message(3071, 4)) {
            fable_money(-12000);
            const int w = st_vGet(3071);
            if (w >= 1 && w <= OsszHanyWormhole && w <= MAX_WORMHOLE) {
                WormholeTipus& h = Wormhole[w];
                // Both ends are marked, and the fleets standing for them become permanently
                // visible.
                h.felfedezve1 = h.felfedezve2 = 1;
                for (int f : {int(h.flotta1), int(h.flotta2)})
                    if (FlottaHasznalt(f)) fable_flags(f, fMindigLathato, 0);
            }
            side_end(307);
        }
        if (st_Message(3071, 3) || st_Message(3071, 5) || st_Elevul(3071)) side_end(307);
    });
}

// --- 308: the listening posts -----------------------------------------------------------------------------------
void fable308_unbind(bool all) {
    // With all set, every bound planet loses its post; otherwise only those no longer owned by the
    // rival in variable 3081. The info entry and the radar range always go together, as they were
    // set together.
    for (int id = 3081; id <= 3084; ++id) {
        const int p = st_bSearch(id, 1);
        if (!LetezoBolygo(p) || (!all && Bolygok[p].pTulaj == st_vGet(3081))) continue;
        BolygoInfoRemove(p, -3081);
        Bolygok[p].pRadarRange = 0;
    }
}

void fable308() {
    StoryBlock(308, [](bool setUp) {
        if (setUp) {
            const int rival = GetBarmilyenBirodalom(5, 1, 3);
            st_vSet(3081, rival);
            NewMessage(3081, 100);
            SetParamStr(1, Birodalom_Nev[rival]);
        }
        if (st_Message(3081, 2)) {
            fable_money(-2000);
            const int rival = st_vGet(3081);
            int bound = 0;
            // Stops after four posts or 100 draws, so a rival with two planets gets two posts and
            // the loop still ends.
            for (int k = 0; k < 100 && bound < 4 && rival > 0; ++k) {
                const int p = st_bSearch(-rival, 0);
                // The info entry marks planets already chosen, so one drawn twice is not bound
                // twice.
                if (!LetezoBolygo(p) || BolygoInfoIs(p, -3081)) continue;
                // The planets take ids 3081 to 3084 in order of the draw, the range
                // fable308_unbind goes through.
                st_bAddNewAzonosito(p, 3081 + bound++);
                BolygoInfoAdd(p, -3081, false);
                Bolygok[p].pRadarRange = 4;
            }
            st_szStart(3082, 90);
        }
        if (st_Message(3081, 3) || st_Elevul(3081)) side_end(308);
        if (st_Counter(3082)) {
            fable308_unbind(true);
            ScrollUzenet(_s(5, 3081), 1, false, false);
            side_end(308);
        }
        // Takes the posts from planets the rival has lost, day by day.
        if (st_Daily()) fable308_unbind(false);
    });
}

// --- 309, 310 and 311: the ways to the upgrade merchant ---------------------------------------------------------
// At most one of the three runs in a game: the first to reach its set-up claims variable 3099.
void fable_claim_merchant() {
    // Variable 3099 is never reset here, so even a refused offer keeps the other two ways closed.
    if (st_vGet(3099) != 0) throw CStoryWinException(0);
    st_vSet(3099, 1);
}

void fable309() {
    StoryBlock(309, [](bool setUp) {
        if (setUp) fable_claim_merchant();
        // The same message serves as first offer and as reminder; reply 3 brings it back after 90
        // counts, as often as the player chooses.
        if (setUp || st_Counter(3091)) NewMessage(3091, 120);
        if (st_Message(3091, 2)) {
            fable_money(-20000);
            StartStory(404, false);
            side_end(309);
        }
        if (st_Message(3091, 3)) st_szStart(3091, 90);
        if (st_Message(3091, 4)) side_end(309);
    });
}

// The agent's name as the spy record holds it (cut to its field).
std::string fable_agent_name() {
    // The buffer is as large as the record's field, so a long name is cut at the same place as the
    // stored one and the comparisons with strcmp still match.
    char name[sizeof(KemTipus::sNev)];
    std::snprintf(name, sizeof name, "%s", static_cast<const char*>(_s(5, 3092)));
    return name;
}

bool fable_player_spies() {
    // The spy tables are indexed by player number, and this range is tested before any of them is
    // read.
    return EN >= 1 && EN <= 8;
}

// The agent is recognised by name alone, since no slot is stored. A record counts only while its
// status is above 0.
bool fable_agent_serves() {
    if (!fable_player_spies()) return false;
    for (int s = 1; s <= OsszHanyKem[EN] && s <= 12; ++s)
        if (Kemek[EN][s].sStatusz > 0 && std::strcmp(Kemek[EN][s].sNev, fable_agent_name().c_str()) == 0) return true;
    return false;
}

// Story 404, started when the agent was accepted, ends with him, and the fleet with id 4041 is
// removed.
void fable310_dismiss() {
    st_fEliminate(4041);
    side_end(310);
    side_end(404);
}

// Accepting the agent puts him on the spy list and starts story 404. From then on his death, his
// removal or a lapsed application ends both stories. Variable 3101 switches the daily watch on.
void fable310() {
    StoryBlock(310, [](bool setUp) {
        if (setUp) {
            // The full spy list is tested before the claim is made, so a player without room for
            // the agent leaves the merchant open to the other two stories.
            if (st_vGet(3099) != 0 || (fable_player_spies() && OsszHanyKem[EN] >= 12))
                throw CStoryWinException(0);
            st_vSet(3099, 1);
            NewMessage(3092, 120);
            st_vSet(3101, 0);
        }
        if (st_Message(3092, 2)) {
            const int slot = fable_player_spies() ? Spy_New(EN) : -1;
            // The list may have filled up since the offer; without a usable slot the story ends
            // before any record is written.
            if (slot < 1 || slot > 12) throw CStoryWinException(0);
            KemTipus& s = Kemek[EN][slot];
            // The record is emptied first, so nothing of a former spy in this slot survives.
            s = KemTipus{};
            std::snprintf(s.sNev, sizeof s.sNev, "%s", fable_agent_name().c_str());
            s.sStatusz = 1;
            s.sFaj = 1;
            s.sKep = 4;
            s.sUjonnanJelentkezett = 1;
            s.sKuldetes = 4;
            s.sCelFaj = 3;
            s.sIdo = 1000;
            s.sTudas[1] = 1;
            s.sRang = 1;
            // The experience is drawn between the limits of ranks 1 and 2, to fit the rank set
            // above.
            s.sXP = rndlog(5, KemRangXPHatar[1], KemRangXPHatar[2], __FILE__, __LINE__);
            // The report's spy event must not run a story check inside this one.
            Story_check_locked = 1;
            Spy_Beszolas(2, slot, 0, false, 0, 0, EN, 0, 0, 0, 0, 0, 0, 0);
            Story_check_locked = 0;
            StartStory(404, false);
            st_szStart(3101, 180);
            // Set only now that the agent exists; the daily test would otherwise dismiss him
            // before he was taken on.
            st_vSet(3101, 1);
        }
        if (st_Counter(3101) && fable_player_spies())
            for (int k = 1; k <= OsszHanyKem[EN] && k <= 12; ++k) {
                KemTipus& s = Kemek[EN][k];
                // If the newcomer flag is still set after 180 counts, the agent is struck off by
                // setting his status to 0. The daily test then finds no serving agent and closes
                // both stories.
                if (s.sStatusz > 0 && s.sUjonnanJelentkezett != 0 && std::strcmp(s.sNev, fable_agent_name().c_str()) == 0)
                    s.sStatusz = 0;
            }
        if (st_KemMeghalt(0) && fable_player_spies()) {
            const int slot = StoryKemParameterek[1];
            // The event may concern any spy, so the name decides whether it was this one. The slot
            // is checked before it is used as an index.
            if (slot >= 1 && slot <= 12 && std::strcmp(Kemek[EN][slot].sNev, fable_agent_name().c_str()) == 0) {
                NewMessage(3093, 0);
                fable310_dismiss();
            }
        }
        if (st_Daily() && st_vGet(3101) != 0 && !fable_agent_serves()) fable310_dismiss();
        if (st_Message(3092, 3)) side_end(310);
    });
}

void fable311() {
    StoryBlock(311, [](bool setUp) {
        if (setUp) {
            fable_claim_merchant();
            if (side_player_planets() < 4) {
                side_end(311, false);
                return;
            }
            st_ShowAnim(_s(6, 3094));
            NewMessage(3094, 0);
            const int merchant = st_fNewEx(_s(5, 4041), TRADERS, 4041, 0.03f, 1, 0);
            // Read before the pirates are created, because another new fleet may change the
            // last_fn values.
            const int p = last_fn_b;
            FlottaMozgat(merchant, 1, 1, float(p), 0);
            st_fShow(4041);
            st_fSetVillogas(4041, true);
            st_fSetBarat(4041, true);
            // Beyond the merchant on the line from the planet, as far from the merchant as the planet is.
            const float px = LetezoBolygo(p) ? Bolygok[p].px : 0, py = LetezoBolygo(p) ? Bolygok[p].py : 0;
            const float fx = float(last_fn_x), fy = float(last_fn_y);
            // Works out as 2 * fx - px: with the planet at 100 and the merchant at 130, the
            // pirates appear at 160. The y line is the same formula in short form.
            st_fNewPos(_s(5, 3111), PIRATES, 3111, int(px + (px - fx) * -2.0f), int(2 * fy - py), 0.07f);
            st_fAttackFleet(3111, 4041);
            // Stays 0 until the merchant is rescued; the daily watch below depends on it.
            st_vSet(3112, 0);
        }
        // Both fleets must be in the starting battle before the escort side is arranged for the
        // merchant.
        if (st_SpWarStart(3111) && st_SpWarStart(4041)) side_escort_join(4041);
        if (st_SpWarPart(3111)) {
            const int pirates = st_fSearch(3111), merchant = st_fSearch(4041);
            // After each battle the survivors decide. If only the pirates are left, they are
            // removed and the story ends; if only the merchant is left, he makes his offer; if
            // neither is left, the story ends. While both live, nothing changes and the next
            // battle decides.
            if (pirates && !merchant) {
                st_fEliminate(3111);
                side_end(311);
            } else if (!pirates) {
                if (merchant) {
                    st_fSetVillogas(4041, false);
                    st_fHide(4041);
                    NewMessage(3095, 0);
                    st_vSet(3112, 1);
                } else {
                    side_end(311);
                }
            }
        }
        // If the merchant vanishes while his message is waiting, the message is withdrawn, since
        // neither reply could be carried out.
        if (st_Daily() && st_vGet(3112) != 0 && !st_fSearch(4041)) {
            KiszedUzenet(3095);
            side_end(311);
        }
        if (st_Message(3095, 2)) {
            StartStory(404, false);
            side_end(311);
        }
        // This reply trades the merchant for money: the fleet is removed and 13,500 is paid.
        if (st_Message(3095, 3)) {
            st_fEliminate(4041);
            fable_money(13500);
            side_end(311);
        }
    });
}

// --- 312: the planet improvement --------------------------------------------------------------------------------
void fable312() {
    StoryBlock(312, [](bool setUp) {
        if (setUp) {
            // Without a planet of the player the offer would improve no planet: the story ends instead.
            const int p = fable_player_planet(3121);
            NewMessage(3120, 100);
            fable_param_planet(1, p);
        }
        // The offer 3120 and its reminder 3121 have the same replies, so each test asks for both.
        if (st_Message(3120, 2) || st_Message(3121, 2)) {
            fable_money(-2000);
            // The planet is found by the id bound in set-up, so the improvement goes to the planet
            // named in the message.
            const int p = st_bSearch(3121, 1);
            if (LetezoBolygo(p)) BolygoInfoAdd(p, 3120, false);
            side_end(312);
        }
        // The reminder can be postponed too, so the offer returns every 70 counts until it is
        // taken, refused or expires.
        if (st_Message(3120, 3) || st_Message(3121, 3)) st_szStart(3120, 70);
        if (st_Message(3120, 4) || st_Message(3121, 4) || st_Elevul(3120) || st_Elevul(3121)) side_end(312);
        if (st_Counter(3120)) {
            NewMessage(3121, 50);
            fable_param_planet(1, st_bSearch(3121, 1));
        }
    });
}

// --- 313: the rich deposit --------------------------------------------------------------------------------------
void fable313() {
    StoryBlock(313, [](bool setUp) {
        // Everything happens in one pass: the deposit is entered, the player told, and the story
        // closed.
        if (!setUp) return;
        const int p = fable_player_planet(3130);
        BolygoInfoAdd(p, 3130, false);
        NewMessage(fable_kind(3130, 4130), 0);
        fable_param_planet(1, p);
        side_end(313);
    });
}

// --- 314: the planet in trouble ---------------------------------------------------------------------------------
void fable314() {
    StoryBlock(314, [](bool setUp) {
        if (setUp) {
            const int p = fable_player_planet(3140);
            NewMessage(fable_kind(3140, 4140), 0);
            fable_param_planet(1, p);
            st_bShow(3140, -1);
            st_szStart(3140, 30);
        }
        if (st_Counter(3140)) {
            const int p = st_bSearch(3140, 1);
            // A planet lost within the 30 counts brings no second message; the story ends
            // silently.
            if (fable_player_owns(p)) {
                NewMessage(fable_kind(3141, 4141), 0);
                fable_param_planet(1, p);
            }
            side_end(314);
        }
    });
}

// --- 315: the laboratory setback --------------------------------------------------------------------------------
void fable315() {
    StoryBlock(315, [](bool setUp) {
        // The setback waits until there is research to disturb, testing every 10 counts.
        if (setUp) st_szStart(3151, 10);
        if (st_Counter(3151)) {
            const bool ok = EN >= 0 && EN <= 18;
            const bool lab = ok && (LaborSzint[EN][1] || LaborSzint[EN][2] || LaborSzint[EN][3]);
            // Needs a laboratory level above 0 in at least one of three places and a development
            // in progress. The range test before it protects both tables.
            if (lab && ResearchAktFejlesztett[EN] > 0) {
                NewMessage(3150, 0);
                // Subtracted rather than set, so other changes to the bonus survive. The same 30
                // must be added back when counter 3150 runs out.
                StoryAdat.ResearchBonus -= 30;
                st_szStart(3150, 150);
            } else {
                st_szStart(3151, 10);
            }
        }
        if (st_Counter(3150)) {
            NewMessage(3151, 0);
            StoryAdat.ResearchBonus += 30;
            side_end(315);
        }
    });
}

// --- 316: the radar failure -------------------------------------------------------------------------------------
void fable316() {
    StoryBlock(316, [](bool setUp) {
        if (setUp) {
            int p = 0, draws = 0;
            while (draws < 10) {
                p = st_bSearch(-EN, 0);
                ++draws;
                // The test for no planet comes first, so index 0 is never read for a radar range.
                if (!p || Bolygok[p].pRadarRange != 0) break;
            }
            // Only a radar planet found before the tenth draw is taken.
            if (!p || Bolygok[p].pRadarRange == 0 || draws >= 10) throw CStoryWinException(0);
            NewMessage(fable_kind(3160, 4160), 0);
            fable_param_planet(1, p);
            st_szStart(3161, 360);
            st_bAddNewAzonosito(p, 3161);
            st_bShow(3161, -1);
            // Holds for 360 counts; the closing branch then replaces it.
            Bolygok[p].pRadarRange = 2;
        }
        if (st_Counter(3161)) {
            const int p = st_bSearch(3161, 1);
            const bool owned = fable_player_owns(p);
            if (owned) {
                NewMessage(3161, 0);
                fable_param_planet(1, p);
            }
            // Done even when the planet has changed hands: the player's planet goes to 1, any
            // other to 0. Only the owner gets the message.
            if (LetezoBolygo(p)) Bolygok[p].pRadarRange = owned ? 1 : 0;
            side_end(316);
        }
    });
}

} // namespace

// The order matters for 309, 310 and 311: if more than one reaches its set-up in the same pass,
// the earliest here claims the merchant and the others end.
void st_Fable_301() {
    fable301();
    fable302();
    fable303();
    fable304();
    fable305();
    fable307();
    fable308();
    fable309();
    fable310();
    fable311();
    fable312();
    fable313();
    fable314();
    fable315();
    fable316();
}
