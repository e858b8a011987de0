// The local player's news of battles; see the header.
#include "sources_base/galaxy/battle_news.h"

#include "sources_base/messages/messages.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_fleets.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Room the stories keep in the queue: battle news is not queued past it.
constexpr int STORY_ROOM = 10;

// The bounds are the enum's first and last kinds, 9401 to 9416; a kind numbered outside them would
// be neither counted nor dropped by BattleNews.
bool battle_kind(int kind) { return kind >= BATTLE_NEWS_FIRST && kind <= BATTLE_NEWS_LAST; }

// An order of the local player's fleet that a shown battle stopped.
struct stopped_order_t {
    // The fleet index is the key of the list: an older entry is erased before a new one is added,
    // so a fleet has one at most.
    int fleet, opponent;
    int16_t type, target_type;
    // For an order aimed at a planet or a fleet, x carries the target's index instead of a
    // coordinate.
    float x, y;
};
std::vector<stopped_order_t> stopped;

// Fleet indexes mean nothing in another game, so the list is emptied with the other registered
// resets.
QTV_AT_START(Legacy_RegisterReset(BattleNewsReset));

} // namespace

void BattleNewsReset() { stopped.clear(); }

bool BattleNews(int kind, std::initializer_list<std::string> params) {
    int kept = 0;
    // The scan stops at the queue's capacity even if the counter stands higher.
    for (int i = 0; i < std::min(UzenetekSzama, int(UZENET_MAX)); ++i) kept += battle_kind(Uzenetek[i].Fajta);
    // The search has no end test, so it may run only while a battle message is queued; the lowest
    // index counts as the oldest.
    const auto drop_oldest = [] {
        int oldest = 0;
        while (!battle_kind(Uzenetek[oldest].Fajta)) ++oldest;
        KiszedUzenet(Uzenetek[oldest].Fajta);
    };
    // With the queue nearly full the news takes the place of the oldest battle message, or waits for none.
    if (UzenetekSzama >= UZENET_MAX - STORY_ROOM) {
        // Nothing but battle news may be pushed out, and drop_oldest would run off the queue here.
        if (kept == 0) return false;
        drop_oldest();
    } else {
        // Makes room before adding: with 8 kept, one is dropped, and the new message brings the
        // count back to 8.
        for (; kept >= BATTLE_NEWS_KEPT; --kept) drop_oldest();
    }
    NewMessage(kind, 0);
    // Slot 0 is left for the caller; the parameters fill the slots from 1 in list order.
    int k = 1;
    for (const std::string& p : params) SetParamStr(k++, p.c_str());
    return true;
}

// Thousands are cut, not rounded: 1500 lost of 123456 gives "1500 of 123K", while 99999 is still
// written in full.
std::string BattleNewsLostOf(int64_t lost, int64_t brought) {
    if (brought <= 0) return "none";
    // A figure beyond five digits in thousands, as the battle's result writes it: the slot holds 19 characters.
    const auto figure = [](int64_t v) { return v > 99999 ? std::to_string(v / 1000) + "K" : std::to_string(v); };
    return figure(lost) + " of " + figure(brought);
}

void BattleNewsSpace(int kind, bool won, int other, const sp_battle_side_t& ours, const sp_battle_side_t& theirs) {
    // Slot 0 is written only after a successful queueing, as SetParamStr would otherwise change
    // some earlier message.
    if (BattleNews(kind, {BattleNewsEmpire(other), BattleNewsLostOf(ours.ships_lost, ours.ships_in),
                          BattleNewsLostOf(theirs.ships_lost, theirs.ships_in),
                          BattleNewsLostOf(ours.strength_lost, ours.strength_in),
                          BattleNewsLostOf(theirs.strength_lost, theirs.strength_in)}))
        SetParamStr(0, won ? "won" : "lost");
    // Tests what was brought, not lost, so forces that came through whole are reported too.
    const bool fighters = ours.fighters_in > 0 || theirs.fighters_in > 0;
    const bool planet_ours = ours.bases_in > 0 || ours.guns_in > 0, planet_theirs = theirs.bases_in > 0 || theirs.guns_in > 0;
    if (!fighters && !planet_ours && !planet_theirs) return;
    // Only the side of the planet's owner fields its bases and guns.
    const sp_battle_side_t& planet = planet_ours ? ours : theirs;
    if (BattleNews(BATTLE_NEWS_SPACE_MORE,
                   {BattleNewsEmpire(other), BattleNewsLostOf(ours.fighters_lost, ours.fighters_in),
                    BattleNewsLostOf(theirs.fighters_lost, theirs.fighters_in),
                    BattleNewsLostOf(planet.bases_lost, planet.bases_in),
                    BattleNewsLostOf(planet.guns_lost, planet.guns_in)}))
        SetParamStr(0, planet_ours ? "ours" : planet_theirs ? "theirs" : "none fought");
}

std::string BattleNewsEmpire(int empire) {
    if (empire < 1 || empire > 18) return "";
    return std::string(static_cast<const char*>(Birodalom_Nev[empire]));
}

std::string BattleNewsPlanet(int planet) {
    if (!LetezoBolygo(planet)) return "";
    // The length is bounded by the array, so a name that fills it without a terminator is not read
    // past its end.
    const char* n = Bolygok[planet].pNev;
    return std::string(n, strnlen(n, sizeof Bolygok[planet].pNev));
}

std::string BattleNewsFleet(int fleet) {
    if (!FlottaHasznalt(fleet)) return "";
    const char* n = Flottak[fleet].fNev;
    return std::string(n, strnlen(n, sizeof Flottak[fleet].fNev));
}

void BattleNewsFleetStopped(int fleet, int opponent) {
    if (!FlottaHasznalt(fleet) || Flottak[fleet].fTulaj != EN || Flottak[fleet].fMozgasTipus == 0) return;
    const FlottaTipus& f = Flottak[fleet];
    BattleNewsForget(fleet);
    // The order is copied now because the fleet's own fields may no longer hold it when the battle
    // ends.
    stopped.push_back({fleet, opponent, f.fMozgasTipus, f.fCelTipus, f.fCelX, f.fCelY});
}

void BattleNewsForget(int fleet) {
    std::erase_if(stopped, [fleet](const stopped_order_t& o) { return o.fleet == fleet; });
}

void BattleNewsBattleEnded(const spwsflotta* fleets, int count) {
    for (int i = 0; fleets && i < count; ++i) {
        const int fleet = fleets[i].flotta;
        const auto it = std::find_if(stopped.begin(), stopped.end(), [fleet](const stopped_order_t& o) { return o.fleet == fleet; });
        if (it == stopped.end()) continue;
        // Copied before the erase invalidates the iterator; the entry is used up even if the
        // checks below tell nothing.
        const stopped_order_t o = *it;
        stopped.erase(it);
        // A fleet destroyed, or given new orders since, needs no word.
        if (!FlottaHasznalt(fleet) || Flottak[fleet].fTulaj != EN || Flottak[fleet].fMozgasTipus != 0) continue;
        const int target = int(o.x);
        const std::string bound = o.target_type == 1 ? BattleNewsPlanet(target)
                                  : o.target_type == 2 ? BattleNewsFleet(target)
                                                       : std::string();
        // Also taken when the target planet or fleet ceased to exist during the battle, since its
        // name then comes back empty.
        if (bound.empty())
            BattleNews(BATTLE_NEWS_ORDERS_ENDED_AWAY, {BattleNewsFleet(fleet), BattleNewsEmpire(o.opponent)});
        else
            BattleNews(BATTLE_NEWS_ORDERS_ENDED, {BattleNewsFleet(fleet), BattleNewsEmpire(o.opponent), bound});
    }
}
