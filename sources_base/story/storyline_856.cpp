// The storyline chapters 856, 857 and 858, the closing chain of campaign type 1. 856 sends the player's fleets to
// land on a mysterious planet that no coloniser may keep, 857 buys an alliance from a strong empire, and 858 takes
// a planet of empire 5, rallies the other empires against it and wins the campaign once empire 5 is gone.
#include "sources_base/story/storyline_852.h"

#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/galaxy/starmap.h"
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
#include "sources_base/story/storyline_common.h"
#include "sources_base/world/cstr.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fate.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"
#include "sources_base/world/texts_builtin.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace line856 {

// Each chapter is polled as one block: StoryBlock passes setUp for the first-time work, and the
// body then tests counters, message answers, arrivals and battles in a fixed order. Steps are not
// called in sequence but start a counter or set a story variable that a later test picks up. One
// number may name a variable, a counter, a message, a planet and a fleet at once, so the call used
// tells which is meant. Variable 8589 links the chapters: 857 records there whether it found a
// partner, and 858 refuses to start without one.
constexpr const char* Modul = "st_Elem_include";

// __FILE__ and __LINE__ expand here, so rndlog gets this helper's position for every draw, not the
// caller's. Callers count on both ends being reachable, as in draw(0, 1) == 1.
int draw(int low, int high) {
    return rndlog(5, low, high, __FILE__, __LINE__);
}

// The range test comes first, so 0 from an unset story variable counts as not alive.
bool alive(int e) {
    return e >= 1 && e <= 18 && EloBirodalom(e);
}

// An index outside 0 to 18 yields 0, which passes both for "not 5" in 857 and for "below 4" in
// 858.
int treaty(int e) {
    return EN >= 0 && EN <= 18 && e >= 0 && e <= 18 ? Viszony[EN][e].vSzovetsegiAllapot : 0;
}

// --- 856: the expedition to the mysterious planet ----------------------------------------------------------------

// Carried fighter units of the fleet (the owner's designs with the fighter flag).
int fighters(int f) {
    if (!FlottaHasznalt(f)) return 0;
    int n = 0;
    for (int k = 1; k <= OsszHanyTank; ++k) {
        const TankTipus& s = Tankok[k];
        // The unit table is shared by all fleets and has free slots, so both tests are needed
        // before the design is looked up.
        if (s.kTerv == SZABAD_TERV || s.kTulaj != f) continue;
        const TervTipus* t = TervRekord(Flottak[f].fTulaj, s.kTerv);
        if (t && t->tVadasz) n += s.kDarab;
    }
    return n;
}

// The chance in percent that a landing fighter is lost, by its hull. The table knows hulls 1 to 4 only: another
// hull is reported and risks nothing.
int fighter_loss_chance(int hull) {
    // Index 0 is a filler that lets the hull number index directly. A unit is lost when a draw
    // from 0 to 99 is below the value, so hull 1 is lost on 92 of 100 values.
    static constexpr int chance[5] = {0, 92, 80, 70, 50};
    if (hull >= 1 && hull <= 4) return chance[hull];
    LEGACY_REPORT("a fighter's hull 1 to 4", Modul);
    return 0;
}

// The expedition fleet leaves the planet's story: seen again, no story id.
void release(int f) {
    // Only the hidden bit is cleared; the other state bits of the fleet stay.
    Flottak[f].fAllapot &= uint8_t(~fHidden);
    Flottak[f].fAzonosito = 0;
}

// The expedition fleet lands: released, the planet free for the next one. Missing: the story ends.
int landing_fleet() {
    // The fleet number is fetched before release() clears the story id it is searched by; callers
    // go on with the returned number.
    const int f = st_fSearch(8562);
    if (!f) st_ChapterCannotGoOn();
    release(f);
    st_vSet(8562, 0);
    return f;
}

// Fighters lost on the surface, stack by stack in table order; with a limit (0 or more) only that many are at risk.
int fighter_losses(int f, int limit) {
    const int owner = Flottak[f].fTulaj;
    int lost = 0;
    for (int k = 1; k <= OsszHanyTank; ++k) {
        const TankTipus& s = Tankok[k];
        if (s.kTerv == SZABAD_TERV || s.kTulaj != f) continue;
        const TervTipus* t = TervRekord(owner, s.kTerv);
        if (!t || !t->tVadasz) continue;
        int n = s.kDarab;
        if (limit >= 0) {
            // The limit is used up across stacks. With limit 5 and stacks of 3 and 4, the first
            // risks 3, the second 2, and later ones none. A negative limit skips this and risks
            // every unit.
            n = std::min(n, limit);
            limit -= n;
        }
        const int design = s.kTerv;
        // A stack with nothing at risk skips the hull lookup, so an unknown hull there is not
        // reported.
        const int chance = n > 0 ? fighter_loss_chance(t->tAlap) : 0;
        int gone = 0;
        for (int u = 0; u < n; ++u) gone += draw(0, 99) < chance;
        // The draws are totalled first, then the stack shrinks in one call that names fleet and
        // design rather than the table slot.
        if (gone) TankDelete(f, design, gone);
        lost += gone;
    }
    return lost;
}

// Every ship of the fleet draws; at most the drawn limit of them are lost.
int ship_losses(int f) {
    const int limit = draw(5, 10);
    int lost = 0;
    for (int h = 1; h <= OsszHanyHajo; ++h) {
        if (Hajok[h].hTerv == SZABAD_TERV || Hajok[h].hFlotta != f) continue;
        // The draw stands before the limit test, so the number of draws depends on the size of the
        // fleet alone. Swapping the two would shift the random sequence once the limit is reached.
        if (draw(0, 99) < 65 && lost < limit) {
            HajoDelete(h);
            ++lost;
        }
    }
    return lost;
}

// Gives the player one of two designs at even odds. 8561 and 8562 are design numbers here, not the
// guard and expedition fleets.
void reward() {
    st_GetTerv(EN, draw(0, 1) == 1 ? 8561 : 8562, 3);
}

// Fighters left alive after the landing find the secret (the message posted by the caller); else the story waits
// for another landing.
bool fighters_survived(int f) {
    // Counted afresh, so this must run after the losses are applied.
    if (fighters(f) > 0) {
        st_ShowAnim(_s(6, 8566));
        return true;
    }
    NewMessage(8559, 0);
    return false;
}

// When no fighter survives, the chapter stays open: landing_fleet() has already cleared variable
// 8562, so another fleet may try.
void fighters_land() {
    const int f = landing_fleet();
    const int commitment = st_vGet(8563);
    // Commitment 1 risks at most 5 fighters, 2 at most 20, and 3 (answer 7) the whole force.
    const int lost = fighter_losses(f, commitment == 1 ? 5 : commitment == 2 ? 20 : -1);
    if (!fighters_survived(f)) return;
    NewMessage(8566, 0);
    SetParamInt(1, lost);
    reward();
    st_EndChapter();
}

// A search by ships alone brings no reward and does not end the chapter, whatever its losses.
void ships_search() {
    const int f = landing_fleet();
    const int lost = ship_losses(f);
    NewMessage(8565, 0);
    SetParamInt(1, lost);
}

// Both losses are applied before the survivors are counted. The message takes the fighters as
// parameter 1 and the ships as 2, the reverse of the order in which they are drawn.
void ships_and_fighters_land() {
    const int f = landing_fleet();
    const int ships = ship_losses(f);
    const int lost = fighter_losses(f, -1);
    if (!fighters_survived(f)) return;
    NewMessage(8568, 0);
    SetParamInt(1, lost);
    SetParamInt(2, ships);
    reward();
    st_EndChapter();
}

// Empire 5's guard fleet heads for a point within 10 of the planet on each axis. Mode 1 of
// FlottaMozgat takes coordinates here, while guard_watch() uses mode 2 with a fleet number in the
// same place.
void guard_comes(int planet) {
    const int g = st_fNewEx(_s(5, 8561), 5, 8561, 0.08f, 2, 0);
    const int dx = draw(-10, 10);
    const int dy = draw(-10, 10);
    if (g && LetezoBolygo(planet))
        FlottaMozgat(g, 1, 0, float(int(Bolygok[planet].px) + dx), float(int(Bolygok[planet].py) + dy));
    NewMessage(8569, 0);
}

// The guard attacks the player's fleet nearest to the planet once it comes within 40.
void guard_watch(int planet) {
    const int guard = st_fSearch(8561);
    if (!guard) {
        // With the guard gone, clearing the variable stops the daily calls.
        st_vSet(8561, 0);
        return;
    }
    if (!LetezoBolygo(planet)) return;
    int best = 1000, nearest = 0;
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        if (Flottak[f].fTulaj != EN) continue;
        // The distance is cut to a whole number, so 39.9 still counts as within 40. On a tie the
        // lower fleet number stays chosen.
        const int d = int(dist(Bolygok[planet].px, Bolygok[planet].py, Flottak[f].fx, Flottak[f].fy));
        if (d < best) {
            best = d;
            nearest = f;
        }
    }
    if (nearest && best < 40) FlottaMozgat(guard, 2, 2, float(nearest), 0);
}

void fleet_arrives() {
    const int a = ErkezettFlottaNumber;
    // Variable 8562 admits one expedition at a time; fleets arriving while it is set are ignored.
    if (!FlottaHasznalt(a) || Flottak[a].fTulaj != EN || st_vGet(8562) != 0) return;
    // The story id lets the later steps find this fleet through st_fSearch(8562); it stays hidden
    // until release().
    Flottak[a].fAzonosito = int16_t(8562);
    Flottak[a].fAllapot |= fHidden;
    // Variable 8560 is 1 once the player has paid. A paid expedition gets message 8563 with
    // fighters or 8564 without; an unpaid one gets 8567.
    if (st_vGet(8560) == 1)
        NewMessage(fighters(a) > 0 ? 8563 : 8564, 0);
    else
        NewMessage(8567, 0);
    st_vSet(8562, 1);
}

void story856() {
    StoryBlock(856, [](bool setUp) {
        if (setUp) {
            st_szStart(8560, 130);
            NewMessage(8560, 0);
            st_bSetExtra(8560, true);
        }
        const int planet = st_bSearch(8560, 1);
        // SpecialData2 holds the planet and SpecialData1 the empire. The owner goes back to 0
        // whichever empire it was, but only the player gets the text.
        if (st_Special(10, 0, 0, 0) && planet && SpecialData2 == planet) {
            st_SetBolygoTulaj(planet, 0, -1);
            if (SpecialData1 == EN) AddSzoveg(_s(5, 8560), 1);
        }
        if (st_Counter(8560)) {
            NewMessage(8561, 0);
            st_ShowAnim(_s(6, 8561));
            st_szStart(8561, 330);
        }
        if (st_Counter(8561)) NewMessage(8562, 0);
        bool answered = false;
        // Answers 2 and 3 differ only in price. Answer 4 below costs nothing and leaves variable
        // 8560 alone, so fleets then get message 8567.
        for (const auto& [answer, price] : {std::pair{2, 50000}, std::pair{3, 30000}}) {
            if (!st_Message(8562, answer)) continue;
            st_AddMoney(-price, -1);
            st_vSet(8560, 1);
            st_szStart(8569, 1200);
            answered = true;
        }
        if (st_Message(8562, 4)) {
            st_szStart(8569, 1200);
            answered = true;
        }
        if (answered) {
            if (!planet) LEGACY_REPORT("st_bSearch(8560, 1)", Modul);
            st_bShow(8560, -1);
            st_AddGameInfo(8561, st_PlanetName(planet), nullptr, nullptr, 1, -1);
        }
        if (st_Counter(8569) && alive(5)) guard_comes(planet);
        // The guard starts watching only after its first arrival; from then on guard_watch() runs
        // daily.
        if (st_ArrivedS(8561) && st_vGet(8561) == 0) st_vSet(8561, 1);
        if (st_Daily() && st_vGet(8561)) guard_watch(planet);
        if (planet && st_ArrivedB(0, 8560)) fleet_arrives();
        if (st_Letilt(8563, 0) && st_fSearch(8562)) {
            const int n = fighters(st_fSearch(8562));
            // With 12 fighters, answer 6 (up to 20) is barred while answer 5 (up to 5) stays open.
            if (n < 5) LetiltReszlet(5);
            if (n < 20) LetiltReszlet(6);
        }
        for (int answer = 5; answer <= 7; ++answer) {
            if (!st_Message(8563, answer)) continue;
            // Answers 5, 6 and 7 become commitments 1, 2 and 3, which fighters_land() reads when
            // the counter ends.
            st_vSet(8563, answer - 4);
            st_szStart(8563, 15);
        }
        if (st_Message(8563, 3)) st_szStart(8565, 15);
        if (st_Message(8563, 4) || st_Message(8564, 2) || st_Message(8567, 3)) {
            // Cleared even when the fleet no longer exists, or no other fleet could be accepted.
            st_vSet(8562, 0);
            if (const int f = st_fSearch(8562)) release(f);
        }
        if (st_Message(8564, 3)) st_szStart(8564, 15);
        if (st_Message(8567, 2) && st_fSearch(8562)) st_szStart(fighters(st_fSearch(8562)) > 0 ? 8565 : 8564, 15);
        if (st_Counter(8563)) fighters_land();
        if (st_Counter(8564)) ships_search();
        if (st_Counter(8565)) ships_and_fighters_land();
    });
}

// --- 857: the bought alliance ------------------------------------------------------------------------------------

constexpr int AlliancePrice = 2000000;

void set_up_857() {
    const int e = st_GetMasodikLegerosebbEllenseg(5);
    // Stored before the chapter can give up, because set_up_858() reads it.
    st_vSet(8589, e ? 1 : 0);
    if (!e) st_ChapterCannotGoOn();
    st_vSet(8579, e);
    NewMessage(8573, 0);
    SetMessageFajOverride(e);
    SetParamInt(1, AlliancePrice);
    SetParamStr(2, st_EmpireName(e));
    st_szStart(8570, 130);
    st_AddDiplomacia(8571, e, -1);
    st_AddGameInfo(8571, st_EmpireName(e), nullptr, nullptr, 1, -1);
}

void story857() {
    StoryBlock(857, [](bool setUp) {
        if (setUp) set_up_857();
        const int e = st_vGet(8579);
        if (st_Counter(8570)) {
            // A lack of money only brings a message; the next counter starts either way.
            if (MoneyMennyi(EN, 0) < AlliancePrice) {
                NewMessage(8570, 0);
                SetParamStr(1, st_EmpireName(e));
            }
            st_szStart(8571, 100);
        }
        if (st_Diplomacia(8571, 0)) {
            // The price is owed whatever the treasury holds.
            st_AddMoney(-AlliancePrice, -1);
            st_ShowAnim(_s(6, 8572));
            st_EndChapter();
        }
        // First due after 100, then repeated every 3 until the treaty state is 5 or the empire is
        // gone. In the latter case counter 8572 closes the chapter after 300.
        if (st_Counter(8571)) {
            if (alive(e) && treaty(e) == 5) {
                st_ShowAnim(_s(6, 8574));
                NewMessage(8574, 0);
                st_EndChapter();
            } else if (alive(e)) {
                st_szStart(8571, 3);
            } else {
                NewMessage(8579, 0);
                st_szStart(8572, 300);
                st_RemoveGameInfo(8571);
            }
        }
        // A negative argument makes st_bSearch look by owner, so 0 means e has no planet left
        // after the player's landing. The test e != 0 matters because -0 would not name an owner.
        if (st_GrWarPart(0, 0) && GrWarFlottaTulaj == EN && GrWarBolygoRegiTulaj == e && e != 0 &&
            st_bSearch(-e, 0) == 0) {
            NewMessage(8572, 0);
            st_ShowAnim(_s(6, 8572));
            st_EndChapter();
        }
        if (st_Counter(8572)) {
            NewMessage(8571, 0);
            st_ShowAnim(_s(6, 8571));
            st_EndChapter();
        }
    });
}

// --- 858: the final campaign against empire 5 --------------------------------------------------------------------

void set_up_858() {
    if (!alive(5) || st_vGet(8589) == 0) st_ChapterCannotGoOn();
    const int p = st_WeakestPlanetInSight(5);
    if (!p) return st_EndChapter();
    st_bAddNewAzonosito(p, 8580);
    int second = p;
    // Repeated searches look for a planet other than p. The cap of 50 ends the loop when empire 5
    // holds only p, which then gets both ids.
    for (int k = 0; k < 50 && second == p; ++k) second = st_bSearch(-5, 0);
    st_bAddNewAzonosito(second, 8581);
    NewMessage(8580, 0);
    SetParamStr(1, st_PlanetName(p));
    st_AddGameInfo(8581, st_PlanetName(p), nullptr, nullptr, 1, -1);
    st_bShow(8580, -1);
    st_fNewEx(_s(5, 8581), 5, 8581, 0.09f, 2, p);
}

// Empires 1 to 8 other than the player and empire 5.
bool other_empire(int e) {
    return e != EN && e != 5;
}

void target_taken() {
    // Marks the target as taken, so a later battle for the same planet does not run this again.
    st_vSet(8582, 1);
    st_RemoveGameInfo(8581);
    const int p = st_bSearch(8580, 1);
    if (LetezoBolygo(p)) BolygoInfoRemove(p, -8580, false);
    NewMessage(8581, 0);
    st_ShowAnim(_s(6, 8581));
    bool offered = false;
    for (int e = 1; e <= 8; ++e) {
        const bool offer = alive(e) && other_empire(e);
        if (offer) st_AddDiplomacia(8581, e, -1);
        // Variables 8591 to 8598 hold one open proposal per empire, so empire 3 uses 8593; 8599 is
        // the flag for the whole round.
        st_vSet(8590 + e, offer ? 1 : 0);
        offered = offered || offer;
    }
    st_vSet(8599, 1);
    if (offered) st_AddGameInfo(8582, nullptr, nullptr, nullptr, 0, -1);
    st_szStart(8580, 30);
}

void proposals_answered() {
    bool outstanding = false, living = false;
    for (int e = 1; e <= 8; ++e) {
        // Empires that died are skipped, so their unanswered proposals do not hold up the round.
        if (!alive(e) || !other_empire(e)) continue;
        living = true;
        outstanding = outstanding || st_vGet(8590 + e) != 0;
    }
    if (outstanding) return;
    st_vSet(8599, 0);
    st_RemoveGameInfo(8582);
    if (living) st_ShowAnim(_s(6, 8582));
}

void story858() {
    StoryBlock(858, [](bool setUp) {
        if (setUp) set_up_858();
        if (st_GrWarPart(0, 8580) && GrWarFlottaTulaj == EN && GrWarAttackerWin && st_vGet(8582) == 0) target_taken();
        if (st_Counter(8580)) {
            // Arms the victory test even if empire 5 is already gone; the daily test below then
            // wins the campaign.
            st_vSet(8588, 1);
            if (alive(5)) {
                st_ShowAnim(_s(6, 8583));
                NewMessage(8582, 0);
            }
        }
        if (st_Diplomacia(8581, 0)) {
            const int e = StoryDiplomaciaBirodalom;
            // The range keeps 8590 + e off the round flag: 9 would clear 8599.
            if (e >= 1 && e <= 8) {
                st_vSet(8590 + e, 0);
                Diplomacy_RemoveSpecial(8581, e);
                // Only a treaty state below 4 is changed, so a higher one is not replaced by
                // non-aggression.
                if (treaty(e) < 4) st_SetNonagressionViszony(EN, e);
            }
        }
        if (st_Daily() && st_vGet(8599)) proposals_answered();
        if (st_Daily() && st_vGet(8588) && !alive(5)) {
            NewMessage(8589, 0);
            // Disarmed at once, so the message is posted a single time while counter 8589 runs
            // down to the victory call.
            st_vSet(8588, 0);
            st_szStart(8589, 1);
            st_vSet(4059, 1);
        }
        if (st_Counter(8589)) {
            MEGNYERES(true);
            st_EndChapter();
        }
    });
}

} // namespace line856

void st_Elem_856() {
    line856::story856();
}
void st_Elem_857() {
    line856::story857();
}
void st_Elem_858() {
    line856::story858();
}
