// The random side stories 134 to 144: discoveries and encounters (planets revealed or given to the player, a raider
// who sells what he knows, the shape changers' planet that offers spies, the first wormhole, unrest on planets).
#include "sources_base/story/side_stories.h"

#include "sources_base/espionage/spy.h"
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
#include "sources_base/world/routines_wormhole.h"
#include "sources_base/world/texts_builtin.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Empire number under which the raider fleet of story 136 is created. The relation changes of 136
// are booked against it, and so is one outcome of 147.
constexpr int RAIDER_EMPIRE = 10;

// --- 134: a planet revealed --------------------------------------------------------------------------------------
void story134() {
    // The same block body serves for starting a story and for each later check. setUp marks the
    // starting pass, and unless a block returns or throws, that pass runs on into the checks below
    // it.
    StoryBlock(134, [](bool setUp) {
        if (setUp) {
            st_bAddNewAzonosito(st_bGetNearestUnknown(), 1341);
            AutoAddBuilding(1341);
            NewMessage(1341, 0);
            side_param_planet(1, 1341);
            st_bShow(1341, -1);
        }
        // The reveal loses its point once the planet has an owner, so the story then closes
        // without a further message. Message 1342 is for a player's fleet that gets there while
        // the planet is still unowned.
        if (st_Daily() && side_has_owner(1341)) side_end(134);
        if (side_player_fleet_at(1341)) {
            if (!side_has_owner(1341)) NewMessage(1342, 0);
            side_end(134);
        }
    });
}

// --- 136: raider with a secret -----------------------------------------------------------------------------------
void send_raider_away136() {
    st_fEliminate(1362);
}

// Variable 1360 remembers that the offer was made. Timer 1364 limits the wait for a first meeting,
// 1361 the trip to the secret planet after a second meeting, and 1362 the stay at that planet.
// Planet 1361 holds the secret, planet 1362 is the raider's home, and fleet 1362 is the raider.
// Planets, fleets, timers and messages are numbered separately, so the same number may stand for
// several things.
void story136() {
    StoryBlock(136, [](bool setUp) {
        if (setUp) {
            st_bAddNewAzonosito(st_bGetNearestUnknown(), 1361);
            const int f = st_fNewEx(_s(5, 1362), RAIDER_EMPIRE, 1362, 0.07f, 1, 0);
            const int home = last_fn_b;
            // last_fn_b is read straight after the fleet is created and serves as its home planet.
            // Without a fleet or a valid home there is nobody to meet, so the set-up is abandoned.
            if (!f || !LetezoBolygo(home)) throw CStoryWinException(136);
            st_bAddNewAzonosito(home, 1362);
            float x = 0, y = 0;
            // The raider is sent to a free point worked out from its home, its own position and
            // the distance 25. The 0 in the FlottaMozgat call means that x and y are coordinates;
            // story 151 passes 1 there and a planet number in place of x.
            make_point_in_dist(&x, &y, Bolygok[home].px, Bolygok[home].py, Flottak[f].fx, Flottak[f].fy, 25);
            FlottaMozgat(f, 1, 0, x, y);
            st_fSetRadarMsg(1362, true);
            st_szStart(1364, 600);
        }
        // The raider was not met within 600 days, so the story closes without a message.
        if (st_Counter(1364)) {
            send_raider_away136();
            side_end(136);
        }
        if (st_RangeF(1362)) {
            st_szStop(1364);
            // On the first meeting the offer is sent with a limit of 120 and 1360 becomes 1. When
            // the raider is met again, no second offer is made; the 30 days for reaching the
            // secret planet start instead.
            if (st_vGet(1360) == 1) {
                st_szStart(1361, 30);
            } else {
                NewMessage(1361, 120);
                side_param_planet(1, 1361);
                st_vSet(1360, 1);
            }
        }
        // Answer 2 accepts the offer: the planet is shown and the raider flies to a spot at most
        // 10 units away from it on each axis, so that the two can meet there.
        if (st_Message(1361, 2)) {
            st_bShow(1361, -1);
            const int p = st_bSearch(1361, 1), f = st_fSearch(1362);
            const float x = Bolygok[p].px + float(side_rnd(-10, 10));
            const float y = Bolygok[p].py + float(side_rnd(-10, 10));
            if (f && p) FlottaMozgat(f, 1, 0, x, y);
        }
        if (st_Message(1361, 3)) {
            send_raider_away136();
            side_end(136);
        }
        // Letting the offer lapse costs one point of relation, while turning it down with answer 3
        // costs nothing.
        if (st_Elevul(1361)) {
            st_ViszonyValt(EN, RAIDER_EMPIRE, -1);
            send_raider_away136();
            side_end(136);
        }
        // The player kept the appointment, so the 30 day limit must be stopped or it would still
        // end the story with message 1367. The outcome follows after 14 days.
        if (side_player_fleet_at(1361)) {
            st_szStop(1361);
            st_szStart(1362, 14);
            if (const int p = st_bSearch(1361, 1)) BolygoInfoRemove(p, -1361);
        }
        if (st_SpWarPart(1362) && st_SpWarPartTulaj(EN)) {
            st_ViszonyValt(EN, RAIDER_EMPIRE, -5);
            // st_SpWarWin tells whether the fleet with this story number won. A raider that won
            // still has to be removed, while after its defeat only the message is sent.
            if (st_SpWarWin(1362)) {
                NewMessage(1368, 0);
                send_raider_away136();
            } else {
                NewMessage(1369, 0);
            }
            side_end(136);
        }
        if (st_Counter(1361)) {
            NewMessage(1367, 0);
            send_raider_away136();
            side_end(136);
        }
        if (st_Counter(1362)) {
            // One case in ten brings message 1363 and ends the story at once. In the other nine
            // the player gains an invention, if one is left to give, and then 1362 or 1363 follows
            // with equal chance, so each comes in 45 cases of 100 with the story still waiting for
            // an answer.
            if (side_rnd(1, 10) == 1) {
                NewMessage(1363, 0);
                send_raider_away136();
                side_end(136);
            } else {
                if (const int i = st_GetRandomTalalmany(EN, 0)) st_SetTalalmanyAllapot(i, 5, EN);
                NewMessage(side_rnd(0, 1) == 0 ? 1363 : 1362, 0);
            }
        }
        if (st_Message(1362, 2) || st_Message(1362, 3)) {
            st_ViszonyValt(EN, RAIDER_EMPIRE, -7);
            send_raider_away136();
            side_end(136);
        }
        if (st_Message(1362, 4)) {
            st_ViszonyValt(EN, RAIDER_EMPIRE, 9);
            send_raider_away136();
            // This flag outlives the story: story 147 reads it and opens with message 1479 in
            // place of 1471.
            st_lSetToTrue(1361);
            side_end(136);
        }
        // What the raider's secret is worth, by the answer to message 1363.
        static constexpr struct {
            // One row for each answer that settles the matter: the more money the player takes,
            // the more the relation suffers. Answer 6 brings 50000 for 17 points, while answer 4
            // brings no money and gains 9 points.
            int answer, relation, money;
        } fizetsegek[] = {{2, -7, 25000}, {5, -10, 30000}, {6, -17, 50000}, {4, 9, 0}};
        for (const auto& f : fizetsegek)
            if (st_Message(1363, f.answer)) {
                st_ViszonyValt(EN, RAIDER_EMPIRE, f.relation);
                if (f.money) st_AddMoney(f.money, EN);
                send_raider_away136();
                side_end(136);
            }
    });
}

// --- 137: a free planet found ------------------------------------------------------------------------------------
void story137() {
    StoryBlock(137, [](bool setUp) {
        if (setUp) {
            const int p = st_bNearOutRR(0, true);
            // Zero means that no suitable planet was found, and the story cannot start without
            // one.
            if (!p) throw CStoryWinException(137);
            st_bAddNewAzonosito(p, 1371);
            // Campaign types 2 and 3 have their own wording. The parameter is set after NewMessage
            // because it belongs to the message just created; the same order holds throughout
            // these stories.
            NewMessage(CampaignType == 3 ? 4371 : CampaignType == 2 ? 5371 : 1371, 0);
            side_param_planet(1, 1371);
            st_bShow(1371, -1);
            st_bSetRadarMsg(1371, true);
        }
        if (st_Daily() && side_has_owner(1371)) side_end(137);
        if (st_RangeB(1371) && side_has_owner(1371)) {
            // Somebody else was faster: message 1375 tells the player so. If the owner is the
            // player, the story just ends.
            if (Bolygok[st_bSearch(1371, 1)].pTulaj != EN) NewMessage(1375, 0);
            side_end(137);
        }
        if (side_player_fleet_at(1371)) {
            const int d = side_rnd(1, 10);
            const int i = st_GetRandomTalalmany(EN, 0);
            if (!i && d > 5) side_rnd(1, 5);
            // The reward depends on an invention being left to give. Without one the story ends
            // with no animation or message.
            if (i) {
                st_ShowAnim(_s(6, 1374));
                st_SetTalalmanyAllapot(i, 5, EN);
                NewMessage(1372, 0);
                SetParamStr(1, side_invention_name(i));
            }
            side_end(137);
        }
    });
}

// --- 138: the shape changers' planet -----------------------------------------------------------------------------
constexpr int ALAKVALTO = 14; // the shape changers' race
constexpr const char* alakvalto_nevek[7] = {"Tivva", "Morro", "Shape", "Shift", "Swift", "Changer", "Alter"};

// Template for a recruited shape changer. The value initialisation leaves the fields not set here,
// the name among them, at zero. uj_alakvalto replaces the experience and the arrival mark and
// fills in the name.
KemTipus alakvalto_kem() {
    KemTipus k{};
    k.sStatusz = 1;
    k.sFaj = ALAKVALTO;
    k.sKep = 4;
    k.sUjonnanJelentkezett = 100;
    k.sKuldetes = 4;
    k.sCelFaj = 3;
    k.sIdo = 1000;
    const uint8_t tudas[6] = {5, 2, 6, 1, 0, 0};
    std::copy(tudas, tudas + 6, k.sTudas);
    k.sXP = 9740;
    k.sRang = 2;
    return k;
}

// Guards the first index of Kemek. When EN lies outside 0 to 8 the loops below do not run at all,
// and uj_alakvalto returns before it touches a record.
bool player_spies() {
    return EN >= 0 && EN <= 8;
}

// Counts the shape changers in the player's spy slots 1 to 12. Slots with sStatusz at zero or
// below are not counted, so old data left in a slot does no harm. The offers of story 138 are
// sized by this number.
int alakvaltok() {
    int n = 0;
    for (int k = 1; player_spies() && k <= 12; ++k) n += Kemek[EN][k].sFaj == ALAKVALTO && Kemek[EN][k].sStatusz > 0;
    return n;
}

// Compares only with active shape changers, so a name becomes free again when its bearer's slot is
// no longer active. Spies of other races may bear the same name.
bool nev_foglalt(const char* nev) {
    for (int k = 1; player_spies() && k <= 12; ++k) {
        const KemTipus& s = Kemek[EN][k];
        if (s.sFaj == ALAKVALTO && s.sStatusz > 0 && std::strcmp(s.sNev, nev) == 0) return true;
    }
    return false;
}

// Up to 30 random draws look for a name not in use. If each of them is taken, the last one drawn
// is used anyway, so a duplicate name is possible but the loop cannot hang.
void uj_alakvalto() {
    const char* nev = alakvalto_nevek[0];
    for (int k = 0; k < 30; ++k) {
        nev = alakvalto_nevek[std::clamp(side_rnd(0, 6), 0, 6)];
        if (!nev_foglalt(nev)) break;
    }
    const int slot = Spy_New(EN);
    // Spy_New may yield no usable slot. Only 1 to 12 may index the record, and otherwise the
    // player simply gets no spy.
    if (slot < 1 || slot > 12 || !player_spies()) return;
    KemTipus& s = Kemek[EN][slot];
    // The whole record is overwritten by the template, so the name, the arrival mark and the
    // experience must be set after this line.
    s = alakvalto_kem();
    std::snprintf(s.sNev, sizeof s.sNev, "%s", nev);
    s.sUjonnanJelentkezett = 1;
    // The rank is used as an index together with the rank after it, hence the limit of 19. With
    // the template's rank 2 the experience is drawn between KemRangXPHatar[2] and
    // KemRangXPHatar[3].
    const int rang = std::clamp<int>(s.sRang, 0, 19);
    s.sXP = rndlog(4, KemRangXPHatar[rang], KemRangXPHatar[rang + 1], __FILE__, __LINE__);
    // The report must not start a story check of its own inside this one.
    Story_check_locked = 1;
    Spy_Beszolas(2, slot, 0, false, 0, 0, EN, 0, 0, 0, 0, 0, 0, 0);
    Story_check_locked = 0;
}

// Variable 1381 is 1 until the first visit, 1382 is 1 while an offer waits for its answer, 1383
// holds the number of spies offered, and 1384 marks the first offer, which is not yet used up.
// Timer 1381 is the pause after a visit for which there was no room.
void story138() {
    StoryBlock(138, [](bool setUp) {
        const int p0 = setUp ? st_bGetNearestUnknown() : 0;
        if (setUp) {
            st_bAddNewAzonosito(p0, 1381);
            NewMessage(1381, 0);
            side_param_planet(1, 1381);
            st_bShow(1381, -1);
            st_vSet(1381, 1);
            // The planet's discovery value is set to -1 for empires 1 to 18 other than the player,
            // which keeps it the player's secret. st_bUnhide lifts this when the planet gets an
            // owner.
            for (int e = 1; e <= 18; ++e)
                if (e != EN) Bolygok[p0].pFelderites[e] = -1;
            st_vSet(1382, 0);
        }
        const int p = st_bSearch(1381, 1);
        if (st_Daily() && side_has_owner(1381)) {
            st_bUnhide(1381);
            side_end(138);
        }
        // An offer needs three things: no earlier one waiting for an answer, no pause running, and
        // a player's fleet at the planet.
        if (st_vGet(1382) == 0 && st_szGet(1381) == 0 && side_player_fleet_at(1381)) {
            const bool first = st_vGet(1381) == 1;
            if (first) {
                st_vSet(1381, 0);
                st_vSet(1384, 1);
                // Only the mark -1381 is removed. The planet must keep its number 1381, because
                // later visits still look it up by that.
                BolygoInfoRemove(p, -1381);
                // The keyed name is copied bounded: a long text would run past the planet's name.
                std::snprintf(Bolygok[p].pNev, sizeof Bolygok[p].pNev, "%s", static_cast<const char*>(_s(5, 1381)));
            }
            // The player may have two shape changers at a time. With one in service the room is 1;
            // with two or more it is 0, never negative.
            const int room = std::max(0, 2 - alakvaltok());
            if (first || room == 2) {
                NewMessage(1382, 0);
                st_vSet(1382, 1);
            } else if (room == 1) {
                NewMessage(1383, 0);
                st_vSet(1382, 1);
            } else {
                NewMessage(1384, 0);
                // No offer was made, so 1382 stays 0. Without this pause of 7 days the same
                // refusal would come again at the next check while the fleet stays there.
                st_szStart(1381, 7);
            }
            st_vSet(1383, room);
        }
        if (st_Message(1382, 3) || st_Message(1383, 3)) st_vSet(1382, 0);
        if (st_Message(1382, 2) || st_Message(1383, 2)) {
            st_vSet(1382, 0);
            // The room is counted again, since it may have changed between the offer and the
            // answer, and the number offered is the upper limit. If 2 were offered and one shape
            // changer is in service by now, k becomes min(1, 2) = 1.
            int k = 2 - std::min(alakvaltok(), 2);
            k = std::min(k, st_vGet(1383));
            // The first accepted offer brings two spies whatever the count says. The mark is
            // cleared here and not on a refusal, so the privilege waits until an offer is
            // accepted.
            if (st_vGet(1384) == 1) {
                st_vSet(1384, 0);
                k = 2;
            }
            for (int n = 0; n < k; ++n) uj_alakvalto();
        }
    });
}

// --- 139: a free colony ------------------------------------------------------------------------------------------
void story139() {
    StoryBlock(139, [](bool setUp) {
        if (setUp) {
            bool van = false;
            // This scan only proves that an unowned planet exists that the player sees and that
            // lies outside the range tested by st_IsInRR. The planet itself is picked afterwards
            // by st_bSearch.
            for (int p = 1; p <= BolygokSzama() && !van; ++p)
                van = Bolygok[p].pTulaj == 0 && st_bLatjaAJatekos(p) &&
                      !st_IsInRR(int(Bolygok[p].px), int(Bolygok[p].py), 3);
            if (!van) throw CStoryWinException(139);
            st_bAddNewAzonosito(st_bSearch(0, 0), 1391);
            AutoAddBuilding(1391);
            st_bSetRadarMsg(1391, true);
        }
        // Coming into range is enough to get the colony, no landing is needed. If it has an owner
        // by then, nothing is handed over, and the story ends in both cases.
        if (st_RangeB(1391)) {
            if (!side_has_owner(1391)) {
                NewMessage(1391, 0);
                const int p = st_bSearch(1391, 1);
                st_SetBolygoTulaj(p, EN, -1);
                side_param_planet(1, 1391);
            }
            side_end(139);
        }
        if ((st_Daily() || st_Special(10, 0, 0, 0)) && side_has_owner(1391)) side_end(139);
    });
}

// --- 142: the first wormhole -------------------------------------------------------------------------------------
int wormholes() {
    // The stored count is limited to the size of the table, so the loops below cannot run past it
    // even if the count is out of range.
    return std::clamp<int>(OsszHanyWormhole, 0, MAX_WORMHOLE);
}
bool wormhole_end_found() {
    for (int w = 1; w <= wormholes(); ++w)
        if (Wormhole[w].felfedezve1 || Wormhole[w].felfedezve2) return true;
    return false;
}
// Both ends must belong to the same wormhole; one end each of two different wormholes does not
// count.
bool wormhole_both_ends_found() {
    for (int w = 1; w <= wormholes(); ++w)
        if (Wormhole[w].felfedezve1 && Wormhole[w].felfedezve2) return true;
    return false;
}

void story142() {
    StoryBlock(142, [](bool setUp) {
        if (setUp) {
            // The story is about a first discovery, so it needs at least one wormhole and no end
            // found so far.
            if (wormholes() == 0 || wormhole_end_found()) throw CStoryWinException(142);
            st_vSet(1421, 0);
        }
        // Variable 1421 lets the discovery message through only once. If both ends of a wormhole
        // are already known at this daily check, there is nothing left to search for and the story
        // ends without it.
        if (!setUp && st_Daily() && st_vGet(1421) == 0 && wormhole_end_found()) {
            if (wormhole_both_ends_found()) {
                side_end(142);
            } else {
                st_vSet(1421, 1);
                NewMessage(CampaignType == 3 ? 4421 : 1421, 0);
            }
        }
        if (st_Special(20, EN, 0, 0)) {
            // Event 20 for the player with the value 1 closes the story. With another value a
            // message is sent and the story goes on, so this may happen repeatedly.
            if (SpecialData2 == 1) {
                NewMessage(1425, 0);
                side_end(142);
            } else {
                NewMessage(CampaignType == 3 ? 4423 : 1423, 0);
            }
        }
    });
}

// --- 144: unrest on a planet -------------------------------------------------------------------------------------
void story144() {
    StoryBlock(144, [](bool setUp) {
        if (setUp) {
            st_szStart(1441, 30);
            st_vSet(1441, 0);
        }
        if (st_Counter(1441)) {
            RndClass valaszto(5);
            int jelolt = 0;
            // Each planet that the picker accepts replaces the one before, so one pass is enough
            // and no list is needed. The mood is compared after an integer division by ten: 1999
            // gives 199 and qualifies, 2000 does not.
            for (int p = 1; p <= BolygokSzama(); ++p)
                if (Bolygok[p].pHangulat / 10 < 200 && valaszto.Next(1)) jelolt = p;
            if (jelolt) {
                NewMessage(1441, 0);
                SetParamStr(1, Bolygok[jelolt].pNev);
                st_szStart(1442, 120);
                st_bAddNewAzonosito(jelolt, 1441);
            } else {
                // No planet is discontented enough at present, so the search is repeated in 30
                // days.
                st_szStart(1441, 30);
            }
        }
        const int p = st_bSearch(1441, 1);
        // The 120 days count only for a planet the player holds. Once the timer is stopped,
        // message 1446 can no longer come from it.
        if (st_Daily() && st_szGet(1442) > 0 && LetezoBolygo(p) && Bolygok[p].pTulaj != EN) st_szStop(1442);
        // The division drops the remainder, so 3009 gives 300 and fails, while 3010 gives 301 and
        // passes.
        if (st_Counter(1442) && LetezoBolygo(p) && Bolygok[p].pHangulat / 10 > 300) {
            NewMessage(1446, 0);
            SetParamStr(1, Bolygok[p].pNev);
        }
        // Events 21 and 22 share variable 1441: whichever comes first sends its message and shuts
        // out both from then on. SpecialData1 is checked because it is used as a planet index.
        if (st_vGet(1441) == 0 && st_Special(21, 0, 0, 0) && LetezoBolygo(SpecialData1)) {
            NewMessage(1444, 0);
            SetParamStr(1, Bolygok[SpecialData1].pNev);
            st_vSet(1441, 1);
        }
        if (st_vGet(1441) == 0 && st_Special(22, 0, 0, 0) && LetezoBolygo(SpecialData1)) {
            NewMessage(1445, 0);
            SetParamStr(1, Bolygok[SpecialData1].pNev);
            side_param_empire(2, Bolygok[SpecialData1].pTulaj);
            st_vSet(1441, 1);
        }
    });
}

// --- 145: a planet seized by the traders -------------------------------------------------------------------------
void story145() {
    StoryBlock(145, [](bool setUp) {
        if (setUp) {
            const int r = GetRndBirodalom(0, 0, 0);
            st_vSet(1459, r);
            // A negative number makes st_bSearch look for a planet of that empire, a positive one
            // for a planet with that story number. The empire is kept in 1459 because later passes
            // need it after the planet has changed hands.
            const int p = st_bSearch(-r, 1);
            if (!p) throw CStoryWinException(145);
            st_bAddNewAzonosito(p, 1451);
            st_SetBolygoTulaj(p, 9, -1);
            // The planet is seized at once, but the player hears of it only when these 30 days are
            // over.
            st_szStart(1451, 30);
        }
        const int r = st_vGet(1459);
        const int p = st_bSearch(1451, 1);
        if (st_Counter(1451)) {
            NewMessage(1451, 0);
            side_param_planet(1, 1451);
            side_param_empire(2, r);
        }
        // The price and the chance in tenths of each answer.
        static constexpr struct {
            int answer, price, chance, days;
        } ajanlatok[] = {{2, 50000, 7, 15}, {3, 10000, 2, 15}, {4, 0, 0, 5}};
        for (const auto& a : ajanlatok)
            if (st_Message(1451, a.answer)) {
                // The price is taken when the answer is given and is not returned if the attempt
                // fails. The chance waits in variable 1451 until timer 1452 runs out.
                if (a.price) st_AddMoney(-a.price, EN);
                st_vSet(1451, a.chance);
                st_szStart(1452, a.days);
            }
        if (st_Counter(1452)) {
            const int d = side_rnd(1, 10);
            // The roll is 1 to 10 and succeeds when it does not exceed the chance. A chance of 7
            // wins on 1 to 7, that is in 70 percent, a chance of 2 in 20 percent, and a chance of
            // 0 cannot win.
            if (st_vGet(1451) < d) {
                st_szStart(1453, 15);
            } else {
                st_SetBolygoTulaj(p, EN, -1);
                st_ViszonyValt(EN, r, -10);
                NewMessage(1452, 0);
                side_param_planet(1, 1451);
                side_param_empire(2, EN);
                side_end(145);
            }
        }
        if (st_Counter(1453)) {
            st_fNewEx(_s(5, 1451), r, 1451, 0.05f, 2, 0);
            // The first number names the fleet, the second the planet. The former owner sets out
            // to take the planet back by itself.
            st_fMoveToPlanet(1451, 1451);
        }
        if (st_ArrivedB(1451, 0)) {
            // The owner's fleet got through, so the planet returns to it and the fleet has done
            // its work.
            st_SetBolygoTulaj(p, r, -1);
            st_fDelete(1451);
        }
        if (st_SpWarPart(1451)) {
            // The owner's fleet was beaten: the planet goes to the player, at a higher price in
            // relations (18 points) than the 10 of a successful bargain.
            if (!st_SpWarWin(1451)) {
                st_SetBolygoTulaj(p, EN, -1);
                NewMessage(1453, 0);
                st_ViszonyValt(EN, r, -18);
            }
            side_end(145);
        }
    });
}

// --- 146: report of unrest ---------------------------------------------------------------------------------------
void story146() {
    StoryBlock(146, [](bool setUp) {
        if (setUp) {
            st_vSet(1469, 0);
            st_szStart(1469, 10);
        }
        if (st_Counter(1469)) {
            RndClass valaszto(5);
            int jelolt = 0;
            for (int p = 1; p <= BolygokSzama(); ++p)
                if (Bolygok[p].pTulaj == EN && Bolygok[p].pFelderites[EN] > 0 && Bolygok[p].pHangulat < 350 &&
                    valaszto.Next(1))
                    jelolt = p;
            if (jelolt) {
                st_bAddNewAzonosito(jelolt, 1461);
                st_szStart(1461, 2);
            } else if (st_vGet(1469) < 11) {
                st_vInc(1469);
                st_szStart(1469, 360);
            } else {
                side_end(146);
            }
        }
        if (st_Counter(1461)) {
            NewMessage(1461, 0);
            side_param_planet(1, 1461);
            st_szStart(1462, 30);
        }
    });
}

// --- 147 and 148: a planet offered by an empire ------------------------------------------------------------------
// The empire and two different planets of it; false when it has one planet only (100 draws).
bool offer_planets(int empireVar, int fromId, int toId) {
    const int r = GetRndBirodalom(0, 0, 0);
    st_vSet(empireVar, r);
    const int a = st_bSearch(-r, 1);
    // Starting with b equal to a makes the loop draw at least once. An empire without planets
    // gives 0 each time and is rejected below. The story numbers are given out only on success,
    // but the empire's variable is set in any case.
    int b = a;
    for (int k = 0; k < 100 && b == a; ++k) b = st_bSearch(-r, 1);
    if (!a || b == a) return false;
    st_bAddNewAzonosito(a, fromId);
    st_bAddNewAzonosito(b, toId);
    return true;
}

// Empire 1479 wants to go from planet 1471 to planet 1472. Variable 1471 holds the course chosen:
// 2 lets a fleet set out after 25 days, 1 lets the matter drop, and 0 is set by the diplomatic
// entry. Messages 1471 and 1479 differ only in which one opens the story; their answers are
// treated alike.
void story147() {
    StoryBlock(147, [](bool setUp) {
        if (setUp) {
            if (!offer_planets(1479, 1471, 1472)) throw CStoryWinException(147);
            const int r = st_vGet(1479);
            NewMessage(st_lIsTrue(1361) ? 1479 : 1471, 0);
            side_param_empire(1, r);
            side_param_empire(2, r);
            side_param_planet(3, 1471);
            side_param_planet(4, 1472);
        }
        const int r = st_vGet(1479);
        if (st_Message(1471, 2) || st_Message(1479, 2)) {
            st_szStart(1471, 25);
            st_vSet(1471, 2);
            st_AddDiplomacia(1471, r, -1);
        }
        if (st_Message(1471, 3) || st_Message(1479, 3)) {
            st_vSet(1471, 1);
            st_szStart(1471, 25);
            st_AddDiplomacia(1471, r, -1);
        }
        if (st_Counter(1471)) {
            const int choice = st_vGet(1471);
            if (choice == 1) {
                side_end(147);
            } else if (choice == 0) {
                // Choice 0 comes from the diplomatic entry below: it gained 10 points with the
                // offering empire but costs 6 with the raiders' empire.
                st_ViszonyValt(EN, RAIDER_EMPIRE, -6);
                side_end(147);
            } else {
                // Only choice 2 gets here. The fleet starts at planet 1471, given as the last
                // argument, and heads for 1472.
                st_fNewEx(_s(5, 1471), r, 1471, 0.05f, 2, st_bSearch(1471, 1));
                st_fMoveToPlanet(1471, 1472);
            }
        }
        if (st_Diplomacia(1471, 0)) {
            st_ViszonyValt(EN, r, 10);
            // This overwrites the answer given earlier. Timer 1471 keeps running, and when it ends
            // no fleet sets out.
            st_vSet(1471, 0);
        }
        if (st_SpWarPart(1471) && st_SpWarPartTulaj(EN) && !st_SpWarWin(1471)) {
            NewMessage(1472, 0);
            side_end(147);
        }
    });
}

// Runs like story 147, with three differences: the message lapses if it is not answered in time,
// the wait is 20 days, and beating the fleet brings the player money.
void story148() {
    StoryBlock(148, [](bool setUp) {
        if (setUp) {
            if (!offer_planets(1489, 1481, 1482)) throw CStoryWinException(148);
            NewMessage(1481, 15);
            side_param_empire(1, st_vGet(1489));
            side_param_planet(2, 1481);
            side_param_planet(3, 1482);
        }
        const int r = st_vGet(1489);
        if (st_Message(1481, 2) || st_Message(1481, 3)) {
            st_vSet(1481, st_Message(1481, 2) ? 2 : 1);
            st_szStart(1481, 20);
            st_AddDiplomacia(1481, r, -1);
        }
        if (st_Elevul(1481)) side_end(148);
        if (st_Counter(1481)) {
            // Covers both the answer 3, stored as 1, and the diplomatic outcome, stored as 0: in
            // neither case does a fleet set out.
            if (st_vGet(1481) < 2) {
                side_end(148);
            } else {
                st_fNewEx(_s(5, 1481), r, 1481, 0.05f, 2, st_bSearch(1481, 1));
                st_fMoveToPlanet(1481, 1482);
            }
        }
        if (st_Diplomacia(1481, 0)) {
            st_ViszonyValt(EN, r, 10);
            st_vSet(1481, 0);
        }
        if (st_SpWarPart(1481) && st_SpWarPartTulaj(EN)) {
            // The winner meant here is the empire's fleet. If it beats the player, the relation
            // drops by 15; if the player beats it, 100000 is paid and the story ends.
            if (st_SpWarWin(1481)) {
                NewMessage(1484, 0);
                st_ViszonyValt(EN, r, -15);
            } else {
                NewMessage(1482, 0);
                st_AddMoney(100000, EN);
                side_end(148);
            }
        }
    });
}

// --- 149: marked planets -----------------------------------------------------------------------------------------
constexpr int JEL149 = 1491;

void story149() {
    StoryBlock(149, [](bool setUp) {
        if (setUp) {
            // At least eight planets are needed, so that at most half of the player's planets get
            // marked.
            if (side_player_planets() <= 7) throw CStoryWinException(149);
            const int c = st_bSearch(-EN, 1);
            if (!c) throw CStoryWinException(149);
            // The names are listed in full; the message keeps what fits its parameter.
            std::string lista;
            // Each round marks the nearest planet that has no mark yet, so four rounds give the
            // four planets closest to c. The planet c has distance 0 and comes first itself,
            // unless its surface type 7 rules it out. At equal distance the lower number wins.
            for (int k = 0; k < 4; ++k) {
                int valasztott = 0, legjobb = 0;
                for (int p = 1; p <= BolygokSzama(); ++p) {
                    const BolygoTipus& b = Bolygok[p];
                    if (b.pTulaj != EN || b.pFelszin == 7 || BolygoInfoIs(p, JEL149)) continue;
                    const int d2 = int(distsq(b.px, b.py, Bolygok[c].px, Bolygok[c].py));
                    if (!valasztott || d2 < legjobb) valasztott = p, legjobb = d2;
                }
                // Fewer than four planets fit. The story goes on with those already marked, and
                // only an empty list cancels it.
                if (!valasztott) break;
                BolygoInfoAdd(valasztott, JEL149, true);
                if (!lista.empty()) lista += ", ";
                lista += Bolygok[valasztott].pNev;
            }
            if (lista.empty()) throw CStoryWinException(149);
            NewMessage(1491, 0);
            SetParamStr(1, lista.c_str());
            st_szStart(1491, 150);
        }
        if (st_Counter(1491)) {
            RndClass valaszto(5);
            int n = 0, valasztott = 0;
            for (int p = 1; p <= BolygokSzama(); ++p)
                if (BolygoInfoIs(p, JEL149)) {
                    ++n;
                    if (valaszto.Next(1)) valasztott = p;
                }
            if (valasztott) BolygoInfoRemove(valasztott, JEL149);
            // n was counted before the removal, so 1 means that the last mark has just gone. With
            // four planets the marks go after 150, 170, 190 and 210 days, and the story ends with
            // the last.
            if (n <= 1) {
                NewMessage(1492, 0);
                side_end(149);
            } else {
                st_szStart(1491, 20);
            }
        }
    });
}

// --- 151: the meteor ---------------------------------------------------------------------------------------------
int meteor_message(int base, int campaign3) {
    return CampaignType == 3 ? campaign3 : base;
}

// A design that cannot be found counts as strength 0, so callers need no check of their own.
int design_ero(int empire, int design) {
    const TervTipus* t = TervRekord(empire, design);
    return t ? t->tEro : 0;
}

// The meteor meets the fleet: a weak fleet is wiped out and the meteor goes on lighter; a strong one loses units
// one at a time until the meteor is spent. Answers whether the story ended.
bool meteor_hits_fleet(int target) {
    int m = st_vGet(1511);
    // Example: a meteor of 200 meets a fleet of strength 50. The fleet is lost, 150 remains, and
    // the message reports 50 and 25 percent. Returning false lets the caller carry on to the
    // planet with the lighter meteor.
    if (Flottak[target].fOsszEro < m) {
        m -= Flottak[target].fOsszEro;
        FlottaDelete(target);
        st_vSet(1511, m);
        NewMessage(meteor_message(1513, 4513), 0);
        SetParamInt(1, 200 - m);
        SetParamInt(2, (200 - m) * 100 / 200);
        return false;
    }
    const int owner = Flottak[target].fTulaj;
    int ships = 0, tanks = 0;
    // Each round picks one unit and removes it, or leaves the loop, so it ends even when units of
    // strength 0 are picked and m does not fall.
    while (m > 0) {
        RndClass valaszto(5);
        int hajo = 0, tank = 0;
        for (int h = 1; h <= OsszHanyHajo; ++h) {
            // Freed records are no ships: picked, they would count as lost and keep the meteor going.
            if (Hajok[h].hTerv == SZABAD_TERV || Hajok[h].hFlotta != target) continue;
            // A ship without strength is considered only while nothing else has been picked.
            if (design_ero(owner, Hajok[h].hTerv) == 0 && (hajo || tank)) continue;
            if (valaszto.Next(1)) hajo = h, tank = 0;
        }
        for (int k = 1; k <= OsszHanyTank; ++k) {
            const TankTipus& t = Tankok[k];
            if (t.kTerv == SZABAD_TERV || t.kTulaj != target || t.kDarab <= 0) continue;
            const TervTipus* terv = TervRekord(owner, t.kTerv);
            if (!terv || terv->tTipus == 2) continue;
            // Tanks are drawn with their strength as weight, and one without strength gets in only
            // if there is no other pick. An accepted tank displaces the ship chosen above, so a
            // round never costs two units.
            if (valaszto.Next(std::max(terv->tEro, 0)) || !(hajo || tank)) tank = k, hajo = 0;
        }
        if (tank) {
            m -= design_ero(owner, Tankok[tank].kTerv);
            TankDelete(target, Tankok[tank].kTerv, 1);
            ++tanks;
        } else if (hajo) {
            const int ero = design_ero(owner, Hajok[hajo].hTerv);
            m -= ero;
            // A ship far stronger than what is left of the meteor survives. With 10 left, a ship
            // of 100 gives -90, below -50, and is spared; one of 18 gives -8, not below -9, and is
            // lost. The meteor is spent either way.
            if (m < -(ero / 2)) break;
            HajoDelete(hajo);
            ++ships;
        } else {
            break;
        }
    }
    st_vSet(1511, m);
    // The units ran out before the meteor did, so it flies on with what remains.
    if (m > 0) {
        NewMessage(meteor_message(1513, 4513), 0);
        return false;
    }
    if (CampaignType == 1) st_ShowAnim(_s(6, 1514));
    st_fDelete(1511);
    if (ships || tanks) {
        NewMessage(meteor_message(1514, 4514), 0);
        SetParamInt(1, ships);
        SetParamInt(2, tanks);
    } else {
        // Reached when the first ship picked was strong enough to stop the meteor without being
        // lost.
        NewMessage(1512, 0);
    }
    side_end(151);
    return true;
}

// Reads the mass from variable 1511, which an earlier meeting with a fleet may have reduced. Only
// the player gets a message, but the damage applies to planets of other owners too.
void meteor_hits_planet(int p) {
    const int m = st_vGet(1511);
    static constexpr int vedelem[][2] = {{28, 2}, {29, 3}, {30, 4}, {31, 5}};
    int d = 0;
    // The results for building types 28 to 31 count 2 to 5 points each. Three of type 28 and one
    // of type 31 give 3 * 2 + 5 = 11.
    for (const auto& v : vedelem) d += v[1] * SearchBuilding(p, v[0], true);
    bool uzenet = false;
    if (Bolygok[p].pTulaj == EN) {
        uzenet = true;
        if (d != 0) {
            if (CampaignType != 1) st_ShowAnim(_s(6, 1518));
            NewMessage(d < m ? 1516 : meteor_message(1515, 4515), 0);
        } else {
            if (CampaignType != 1) st_ShowAnim(_s(6, 1519));
            NewMessage(m == 200 ? meteor_message(1519, 4519) : 1517, 0);
        }
    }
    if (d < m) {
        // A full meteor of 200 against no defence gives 50, the highest value possible; with a
        // defence of 40 it gives 40. The same percentage drives destruction, damage and loss of
        // population.
        const int pct = (m - d) * 100 / 400;
        int destroyed = 0, damaged = 0;
        // The null check skips planets that have no building table. Empty slots and unfinished
        // buildings are passed over.
        for (int s = 1; Epuletek[p] && s <= BuildingSlots(p); ++s) {
            EpuletTipus& e = Epuletek[p][s];
            if (e.eEpIdo != 0 || e.eTipus == 0) continue;
            // Type 1 cannot be destroyed, only damaged. Other buildings that survive this roll
            // face a second one for damage: at 50 percent, half are destroyed and a quarter
            // damaged on average.
            if (e.eTipus != 1 && side_rnd(1, 100) <= pct) {
                EpuletDelete(p, s);
                ++destroyed;
                continue;
            }
            if (side_rnd(1, 100) <= pct) {
                const int hp = e.eTipus <= 55 ? EpuletekLeiro[e.eTipus].HP : 0;
                const int a = side_rnd(5, 95);
                if (!(e.eDamage > hp * a / 100)) e.eDamage = hp * side_rnd(5, 95) / 100;
                ++damaged;
            }
        }
        // The product is formed in 64 bits: 50 times a population of 100 million would not fit
        // into 32.
        const int lost = int(int64_t(pct) * Bolygok[p].pLakossag / 100);
        Bolygok[p].pLakossag -= lost;
        if (uzenet) {
            SetParamInt(1, destroyed);
            SetParamInt(2, damaged);
            SetParamInt(3, lost);
        }
    }
    if (FlottaHasznalt(SpecialData1)) FlottaDelete(SpecialData1);
    side_end(151);
}

// Variable 1511 is the remaining mass, starting at 200, and 1512 is 1 until the player has been
// warned. Planet 1511 is the target and fleet 1511 the meteor, which belongs to owner 0 and is
// told apart from ordinary fleets by the fMeteor flag.
void story151() {
    StoryBlock(151, [](bool setUp) {
        if (setUp) {
            const int p = st_bSearch(-EN, 1);
            if (!p) throw CStoryWinException(151);
            st_bAddNewAzonosito(p, 1511);
            const int f = st_fNewEx(_s(5, 1511), 0, 1511, 0.07f, 3, 0);
            last_addship = 0;
            if (!f) throw CStoryWinException(151);
            Flottak[f].fFlags |= fMeteor;
            FlottaMozgat(f, 2, 1, float(p), 0);
            st_vSet(1511, 200);
            st_vSet(1512, 1);
        }
        const int p = st_bSearch(1511, 1);
        const int meteor = st_fSearch(1511);
        // The warning comes once, when the meteor is closer than 150; until then it flies
        // unannounced.
        if (st_Daily() && meteor && st_vGet(1512) != 0 && st_fDistFromBir(meteor, -1) < 150) {
            if (CampaignType != 1) st_ShowAnim(_s(6, 1511));
            st_fShow(1511);
            st_vSet(1512, 0);
            NewMessage(meteor_message(1511, 4511), 0);
            side_param_planet(1, 1511);
            st_AddGameInfo(1511, LetezoBolygo(p) ? Bolygok[p].pNev : "", "", "", 0, -1);
        }
        if (st_Daily() && meteor && p && st_FlottaAll(1511))
            FlottaMozgat(meteor, side_has_owner(1511) ? 2 : 1, 1, float(p), 0);
        if (st_ArrivedB(1511, 1511)) {
            // At an owned planet the order is renewed in mode 2. An unowned planet has nobody to
            // harm, so the meteor vanishes and the story ends quietly.
            if (side_has_owner(1511)) {
                FlottaMozgat(meteor, 2, 1, float(p), 0);
            } else {
                st_fDelete(1511);
                side_end(151);
            }
        }
        if (st_Special(18, 0, 0, 0) && LetezoBolygo(p)) {
            int target = 0;
            // With the value 1 the planet is being hit, and a fleet found within 15 of it takes
            // the blow first. With 2 the meteor has met the fleet in SpecialData3.
            if (SpecialData2 == 1)
                target = SearchBolygohozKozeliFlotta(p, 15, true, true, false, false, 0);
            else if (SpecialData2 == 2)
                target = SpecialData3;
            bool ended = false;
            // The search near the planet could return the meteor itself, so it is excluded as its
            // own opponent.
            if (FlottaHasznalt(target) && target != meteor) ended = meteor_hits_fleet(target);
            // The planet is hit only if the fleet did not stop the meteor and the meteor still
            // exists.
            if (!ended && SpecialData2 == 1 && st_fSearch(1511)) meteor_hits_planet(p);
        }
    });
}

// --- 150: an epidemic --------------------------------------------------------------------------------------------
void story150() {
    StoryBlock(150, [](bool setUp) {
        // The whole story takes place in the starting pass, which also ends it; later passes have
        // nothing to do.
        if (!setUp) return;
        NewMessage(1501, 0);
        const int p = st_bSearch(-EN, 1);
        if (p) {
            st_bAddNewAzonosito(p, 1501);
            // The 50 is added to any virus time already running. The cast is needed because the
            // field holds 16 bits. Virus_CheckAdd comes after it, so it sees the new value.
            Bolygok[p].pVirusIdo = int16_t(Bolygok[p].pVirusIdo + 50);
            Virus_CheckAdd(p);
            SetParamStr(1, Bolygok[p].pNev);
            BolygoInfoAdd(p, 100, false);
        }
        side_end(150);
    });
}

} // namespace

// Runs each block on every call; the number passed to StoryBlock tells the stories apart, so a new
// story needs its own call here.
void st_Rnd_134() {
    story134();
    story136();
    story137();
    story138();
    story139();
    story142();
    story144();
    story145();
    story146();
    story147();
    story148();
    story149();
    story150();
    story151();
}
