// The heroes of the third campaign (stories 220 to 229): a named fleet offered once the player's research and fleet
// strength are far enough, bought or refused through a message; while a ship of its story design lives, a battle
// started with its fleet on one side gives the player's ships a bonus for that battle. Story 227 sends an enemy
// hero instead when refused.
#include "sources_base/story/heroes_third.h"

#include "sources_base/messages/messages.h"
#include "sources_base/story/side_stories.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/story/story_geometry.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"

namespace {

struct hero_t {
    int id;
    int price;          // 0: given
    int waitLow, waitHigh; // the first wait, days
    int invention;      // to be developed for the offer; 0 none
    int divisor, above; // fleet strength / divisor must exceed above; divisor 0: no condition
    int retry;          // days until the next test when the condition failed
    int reminder;       // days until the reminder after "later"; 0: no reminder, reply 3 refuses
    int hit, damage;    // per-battle bonuses, percent
};

constexpr hero_t heroes[] = {
    {220, 80000, 500, 1000, 7, 3, 2020, 500, 360, 0, 20},
    {221, 200000, 500, 1000, 8, 3, 2520, 500, 360, 10, 0},
    {222, 0, 500, 1000, 4, 3, 1020, 500, 0, 0, 0},
    {223, 27000, 2000, 3000, 0, 3, 720, 50, 360, 0, 5},
    {224, 230000, 500, 1000, 8, 3, 1520, 500, 360, 0, 12},
    {226, 0, 2500, 3500, 0, 2, 520, 50, 0, 10, 10},
    {227, 10000, 1500, 2000, 0, 0, 0, 0, 60, 0, 0},
    {228, 24000, 500, 1000, 6, 3, 250, 500, 360, 12, 0},
    {229, 250000, 500, 1000, 9, 2, 3520, 500, 360, 16, 10},
};

bool offer_due(const hero_t& h) {
    if (h.invention && !(EN >= 0 && EN <= 18 && Talalmanyok[h.invention].rProjectAllapot[EN] == 5)) return false;
    return h.divisor == 0 || st_GetOsszFlottaEro() / h.divisor > h.above;
}

void buy(const hero_t& h) {
    const int m = h.id * 10;
    // Booked whatever the treasury holds: the hero comes all the same.
    if (h.price) st_AddMoney(-h.price, EN);
    const int f = st_fNewEx(_s(5, m), EN, m, 0, 1, 0);
    FlottaMozgat(f, 1, 1, float(last_fn_b), 0);
    st_RemoveFlottaAzonosito(m);
    st_vSet(m + 9, 1);
}

// Story 227 refused: the enemy hero hunts the player's nearest fleet, looked at again every 4 days.
void enemy_hero(bool created) {
    if (!created && !st_Counter(2272)) return;
    const int f = st_fSearch(2270);
    if (!f) {
        side_end(227);
    } else {
        const int target = st_fGetNearest(int(Flottak[f].fx), int(Flottak[f].fy), EN);
        if (!target) {
            st_fEliminate(2270);
            side_end(227);
        } else {
            FlottaMozgat(f, 2, 2, float(target), 0);
        }
    }
    st_szStart(2272, 4);
}

void hero_block(const hero_t& h) {
    StoryBlock(h.id, [&h](bool setUp) {
        const int m = h.id * 10;
        if (setUp) {
            st_szStart(m + 9, rndlog(5, h.waitLow, h.waitHigh, __FILE__, __LINE__));
            st_vSet(m + 9, 0);
        }
        if (st_Counter(m + 9)) {
            if (offer_due(h))
                NewMessage(m, 160);
            else
                st_szStart(m + 9, h.retry);
        }
        bool refused;
        if (h.reminder) {
            if (st_Message(m, 3) || st_Message(m + 1, 3)) st_szStart(m + 1, h.reminder);
            if (st_Counter(m + 1)) NewMessage(m + 1, 160);
            refused = st_Message(m, 4) || st_Elevul(m) || st_Message(m + 1, 4) || st_Elevul(m + 1);
        } else {
            refused = st_Message(m, 3) || st_Elevul(m);
        }
        if (st_Message(m, 2) || (h.reminder && st_Message(m + 1, 2))) buy(h);
        if (h.id == 227) {
            if (refused) st_fNewEx(_s(5, 2270), 10, 2270, 0, 1, 0);
            enemy_hero(refused);
        } else if (refused) {
            side_end(h.id);
        }
        if (st_SpWarStart(0) && st_vGet(m + 9) != 0) {
            const int f = st_hSearch(EN, m + 1);
            if (!f) {
                side_end(h.id);
            } else if (st_SpWarStartID(f)) {
                StoryAdat.BattleHitBonus += h.hit;
                StoryAdat.BattleDamageBonus += h.damage;
            }
        }
    });
}

// The player dismissed ships of a design that cannot be sold: a hero's go from that fleet only, the design stays.
void dismissal() {
    if (!st_Special(25, 0, 0, 0)) return;
    const int fleet = SpecialData1, design = SpecialData2;
    if (EN < 1 || EN > 18 || design < 1 || design > OsszHanyTerv[EN]) return;
    const int story = Tervek[EN][design].tStorySzin / 10;
    if (story >= 220 && story <= 229) TervDelete(EN, design, fleet, true);
}

} // namespace

void st_BRnd_heroes() {
    dismissal();
    for (const hero_t& h : heroes) hero_block(h);
    // Story 225 runs without doing anything.
}
