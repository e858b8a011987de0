// The storyline chapters 841 to 850: invention 6 made cheap, the two planets after the first coloniser, empire 10's
// three fleets leaving planet 8044, the raider of empire 10 and the convoy of empire 9, and the income deal with a
// friendly empire that pays from the losses of three of the player's planets.
#include "sources_base/story/storyline_841.h"

#include "sources_base/espionage/spy.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/messages/messages.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_data.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/story/story_format.h"
#include "sources_base/story/story_geometry.h"
#include "sources_base/story/story_planets.h"
#include "sources_base/story/story_video.h"
#include "sources_base/story/storyline_common.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/inter_records.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/multipl.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"
#include "sources_base/world/texts_builtin.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

// A named namespace: the unity build puts this file into one unit with the other chapters' helpers.
namespace line841 {

// Runs five story chapters, each a body that StoryBlock calls, first with the set-up flag and
// later to react to events. What must last between checks is held in day counters, story variables
// and story ids, while small helpers check empires, planets and spies before their tables are
// indexed. Chapters 841 to 844 are short chains of counters and fleet events. Chapter 850 branches
// on the player's answers: accepting leads to monthly payments and a possible spy mission, while
// refusing either ends the chapter or later turns the player's own units mad in ground battles.
bool alive(int e) {
    return e >= 1 && e <= 18 && BirodalomEl[e];
}
// Gives -1 for a planet that does not exist, which matches no empire, while 0 stays the answer for
// an unowned planet.
int owner(int p) {
    return LetezoBolygo(p) ? Bolygok[p].pTulaj : -1;
}
// The planet bound to the story planet id when it exists, else 0.
int planet(int id) {
    const int p = st_bBinding(id);
    return LetezoBolygo(p) ? p : 0;
}
// The same offer goes out under one of two message kinds, so an answer to either counts.
bool answered(int kindA, int kindB, int answer) {
    return st_Message(kindA, answer) || st_Message(kindB, answer);
}

// --- 841: invention 6 made cheap ---------------------------------------------------------------------------------

constexpr int CHEAP_INVENTION = 6;

bool invention_developed() {
    return Talalmanyok[CHEAP_INVENTION].rProjectAllapot[EN] == 5;
}

void story841() {
    StoryBlock(841, [](bool setUp) {
        if (setUp) {
            NewMessage(8410, 0);
            if (invention_developed()) {
                st_EndChapter();
            } else {
                // Halved for good: the invention table is global, and no reaction of the chapter restores it.
                TalalmanyTipus& t = Talalmanyok[CHEAP_INVENTION];
                // The time is cut to a whole number before halving, so 7 becomes 3. The player's
                // progress is halved with it, which keeps the share already done: 40 of 100
                // becomes 20 of 50.
                t.rKutatasIdo = float(int(t.rKutatasIdo) / 2);
                t.rKutatasMoney /= 2;
                t.rKutatasAktIdo[EN] /= 2;
                // The name may fill its array without a closing zero, so the length is bounded by
                // the array size.
                const std::string name(t.rNev, strnlen(t.rNev, sizeof t.rNev));
                st_AddGameInfo(8411, name.c_str(), nullptr, nullptr, 1, -1);
                // Kept as the chapter always set them, though nothing answers them yet.
                st_szStart(8411, 280);
                st_vSet(8418, CHEAP_INVENTION);
                st_vSet(8419, 1);
            }
        }
        if (st_Daily() && invention_developed()) {
            NewMessage(8412, 0);
            st_EndChapter();
        }
    });
}

// --- 842: two new planets after the first coloniser --------------------------------------------------------------

bool player_has_coloniser() {
    for (int s = 1; s <= OsszHanyHajo; ++s) {
        const HajoTipus& h = Hajok[s];
        if (h.hTerv == SZABAD_TERV || !FlottaHasznalt(h.hFlotta) || Flottak[h.hFlotta].fTulaj != EN) continue;
        const TervTipus* t = TervRekord(EN, h.hTerv);
        if (t && t->tKolonizalo) return true;
    }
    return false;
}

// Variable 8429 is 1 while the chapter waits for a coloniser and 0 once planets are counted.
// Counter 8429 is the deadline, started when the first coloniser is seen.
void story842() {
    StoryBlock(842, [](bool setUp) {
        if (setUp) st_vSet(8429, 1);
        if (st_Daily() && st_vGet(8429) != 0 && player_has_coloniser()) {
            NewMessage(8420, 0);
            st_szStart(8429, st_Diff(1080, 900, 540, 540));
            st_vSet(8420, 0);
            st_vSet(8429, 0);
            st_AddGameInfo(8421, nullptr, nullptr, nullptr, 1, -1);
        }
        // The variable test keeps planets gained before the coloniser out of the count.
        if (st_Special(10, EN, 0, 0) && st_vGet(8429) == 0) {
            st_vInc(8420);
            const int n = st_vGet(8420);
            // The first planet swaps entry 8421 for 8422, and the second removes 8422 and wins the
            // chapter.
            st_RemoveGameInfo(n == 1 ? 8421 : 8422);
            if (n == 2) {
                NewMessage(8421, 0);
                st_GlobalMoralValt(20);
                st_EndChapter();
            } else {
                st_AddGameInfo(8422, nullptr, nullptr, nullptr, 1, -1);
            }
        }
        if (st_Counter(8429)) {
            NewMessage(8429, 0);
            st_EndChapter();
        }
    });
}

// --- 843: empire 10's three fleets leaving planet 8044 -----------------------------------------------------------

constexpr double PI_843 = 3.141592;

// Fleet k of empire 10 near planet 8044, sent 300 units out in the direction it was placed in.
void leaving_fleet(int k) {
    const int p = st_bSearch(8044, 0);
    // An unbound planet would place the fleet around planet record 0, which is no planet.
    if (!LetezoBolygo(p)) {
        LEGACY_REPORT("the story planet the fleets leave is bound", "st_Elem_include");
        return;
    }
    const int id = 8430 + k;
    const int f = st_fNewEx(_s(5, 8340 + k), 10, id, 0.04f, -p, 5);
    st_fAddShip(id, 2, 5);
    st_fAddShip(id, 3, 2);
    // Without a fleet there is nothing to send, and its record must not be used.
    if (!FlottaHasznalt(f)) return;
    // st_fNewEx leaves the placing angle in last_fn_q, in degrees. At 90 the target is about 300
    // further in y and unchanged in x, so the fleet flies straight away from the planet.
    const double a = last_fn_q * PI_843 / 180;
    FlottaMozgat(f, 1, 0, float(Bolygok[p].px + 300 * std::cos(a)), float(Bolygok[p].py + 300 * std::sin(a)));
}

// The fleets leave on day 0, day 30 and day 50, as counter 8435 starts 8436. Counter 8430 closes
// the chapter on day 300.
void story843() {
    StoryBlock(843, [](bool setUp) {
        if (setUp) {
            st_AddGameInfo(8431, nullptr, nullptr, nullptr, 1, -1);
            leaving_fleet(0);
            st_szStart(8435, 30);
            st_szStart(8430, 300);
        }
        if (st_Counter(8435)) {
            st_szStart(8436, 20);
            leaving_fleet(1);
        }
        if (st_Counter(8436)) leaving_fleet(2);
        if (st_Counter(8430)) {
            NewMessage(8431, 0);
            st_EndChapter();
        }
        // Asked only after a space battle, so fleets that got away and were deleted below do not
        // end the chapter by themselves.
        if (st_SpWarPart(0) && !st_fSearch(8430) && !st_fSearch(8431) && !st_fSearch(8432)) st_EndChapter();
        for (int id : {8430, 8431, 8432})
            if (st_ArrivedS(id)) st_fDelete(id);
    });
}

// --- 844: the raider of empire 10 and the convoy of empire 9 -----------------------------------------------------

void convoy_news(int kind) {
    NewMessage(kind, 0);
    SetParamStr(1, st_EmpireName(st_vGet(8449)));
    SetParamStr(2, st_EmpireName(st_vGet(8448)));
}

// Draws the two empires of the convoy and keeps them in variables 8449 (where it starts) and 8448
// (where it goes), because the later checks need the same pair.
void raider_set_up() {
    const int a = GetRndBirodalom(0, 0, 0);
    st_vSet(8449, a);
    const int b = GetRndBirodalom(a, 0, 0);
    st_vSet(8448, b);
    NewMessage(8441, 0);
    const int f = st_fNewEx(_s(5, 8443), 10, 8443, 8, 1, 0);
    st_fAddShip(8443, 3, 3);
    st_fAddShip(8443, 2, 10);
    if (!FlottaHasznalt(f)) return;
    float cx = 0, cy = 0;
    st_GetBirodalomSulypont(cx, cy, EN);
    // Mirrors the fleet's position through the player's centre: with the centre at 100 and the
    // fleet at 30, the target is 170. The straight path therefore crosses the middle of the
    // player's empire.
    FlottaMozgat(f, 1, 0, 2 * cx - Flottak[f].fx, 2 * cy - Flottak[f].fy);
}

// Binds the destination to planet id 8441, dropping an earlier binding first, so that convoy_day
// can find it again. Variable 8441 then switches the daily care on.
void convoy_leaves(int a, int b) {
    const int f = st_fNewEx(_s(5, 8441), 9, 8441, 6, 2, st_bSearch(-a, 0));
    const int target = st_bSearch(-b, 0);
    st_bRemoveAzonosito(8441);
    st_bAddNewAzonosito(target, 8441);
    if (FlottaHasznalt(f)) FlottaMozgat(f, 1, 1, float(target), 0);
    st_vSet(8441, 1);
}

// Keeps the convoy heading for a planet of empire b, and ends the chapter if the convoy is gone or
// b has no planet left.
void convoy_day(int b) {
    const int f = st_fSearch(8441);
    if (!f) return st_EndChapter();
    if (BirodalomHanyBolygo[b] < 1) {
        st_fDelete(8441);
        return st_EndChapter();
    }
    const FlottaTipus& fl = Flottak[f];
    // An order that already leads to a planet of b is left alone. The target coordinate holds the
    // planet number when the target kind is 1.
    if (fl.fMozgasTipus == 1 && fl.fCelTipus == 1 && owner(int(fl.fCelX)) == b) return;
    // A new destination is picked if b has lost the old one; if b still holds it, the convoy is
    // just sent there again.
    if (owner(planet(8441)) != b) {
        st_bRemoveAzonosito(8441);
        st_bAddNewAzonosito(st_bSearch(-b, 0), 8441);
    }
    const int target = planet(8441);
    if (target) FlottaMozgat(f, 1, 1, float(target), 0);
}

void story844() {
    StoryBlock(844, [](bool setUp) {
        if (setUp) raider_set_up();
        // Read after the set-up, so the first check already sees the empires just drawn.
        const int a = st_vGet(8449), b = st_vGet(8448);
        // The raider's arrival and its defeat both lead to the convoy 90 days later; the two
        // branches differ in the message.
        if (st_ArrivedS(8443)) {
            convoy_news(8442);
            st_fDelete(8443);
            st_szStart(8441, 90);
        }
        if (st_SpWarStart(8443)) StoryAdat.NoComputerRetreat = 0;
        if (st_SpWarLose(8443)) {
            convoy_news(8443);
            st_fDelete(8443);
            st_szStart(8441, 90);
        }
        if (st_Counter(8441)) {
            // Tested again because either empire may have fallen in the 90 days, and the convoy
            // needs a planet of both.
            if (!alive(a) || !alive(b)) st_ChapterCannotGoOn();
            convoy_leaves(a, b);
        }
        if (st_SpWarStart(8441)) {
            // Neither side may retreat from the convoy battle, unlike the raider's battle, where
            // the computer may.
            StoryAdat.NoComputerRetreat = 1;
            StoryAdat.NoPlayerRetreat = 1;
        }
        if (st_SpWarLose(8441)) {
            NewMessage(8444, 0);
            st_AddMoney(100000, -1);
            st_EndChapter();
        }
        // Variable 8441 is set when the convoy leaves. Without this test, convoy_day would find no
        // fleet before that day and end the chapter.
        if (st_Daily() && st_vGet(8441) == 1) convoy_day(b);
        if (st_ArrivedB(8441, 0)) {
            st_fDelete(8441);
            st_EndChapter();
        }
    });
}

// --- 850: the income deal with a friendly empire -----------------------------------------------------------------

constexpr int DEAL_PLANETS[3] = {8500, 8501, 8502};

// A message the partner presents: e speaks.
void partner_message(int kind, int days) {
    NewMessage(kind, days);
    SetMessageFajOverride(st_vGet(8509));
}

// Keeps the partner in variable 8509 for the later messages. It needs both a partner and three
// planets near it; lacking either, the chapter cannot go on.
void deal_set_up() {
    const int e = st_GetNemEllensegesBirodalom(5, 0);
    st_vSet(8509, e);
    if (e == 0) st_ChapterCannotGoOn();
    st_vSet(8507, 0);
    if (!BirodalomIsmeri[EN][e]) st_FelfedezBirodalom(e);
    st_SetBirodalomVedelem(e, -1);
    const int* nearest = st_bGet3Nearest(e);
    if (!nearest) st_ChapterCannotGoOn();
    // The kind decides what a refusal does: 5310 ends the chapter, while 5311 lets it run on and
    // starts a 300-day counter.
    partner_message(st_vGet(8001) == 2 ? 5310 : 5311, 100);
    SetParamStr(4, st_EmpireName(e));
    for (int k = 0; k < 3; ++k) {
        st_bAddNewAzonosito(nearest[k], DEAL_PLANETS[k]);
        SetParamStr(k + 1, Bolygok[nearest[k]].pNev);
    }
}

// One month of the deal: 12 percent of the month's losses paid, the 10-percent base shown beside it.
void deal_month() {
    const int sum = StoryAdat.ProblemLossSum;
    // Losses of 1000 give 120 paid and 100 shown; losses of 55 give 6 and 5, as both are cut to
    // whole numbers.
    const int paid = int(sum * 1.2 / 10);
    const int base = sum / 10;
    st_AddMoney(paid, -1);
    // Cleared once both amounts are taken, so the next month starts from zero.
    StoryAdat.ProblemLossSum = 0;
    st_vInc(8110);
    const int n = st_vGet(8110);
    // The ticker line's text is a data file's format: only its two numbers are filled in, else no line shows.
    const std::optional<std::string> line = st_FormatChecked(_s(5, 8501), {base, paid});
    if (line) ScrollUzenet(line->c_str(), 1, false, false);
    if (n == 84) return st_EndChapter();
    // Returns without starting the next month, so the deal pauses until the player answers message
    // 8112.
    if (n == 12) {
        st_vSet(8508, 1);
        NewMessage(8112, 100);
        SetMessageFajOverride(st_vGet(5809));
        SetParamInt(3, base);
        SetParamInt(4, paid);
        return;
    }
    st_szStart(8110, 30);
    // A draw from 1 to 6 may bring the spy offer, 13 days later. Variable 8508 allows it once, and
    // as month 12 sets the variable too, the offer can be drawn only before that month.
    if (st_vGet(8508) == 0 && rndlog(5, 1, 6, __FILE__, __LINE__) == 1) {
        st_vSet(8508, 1);
        st_szStart(5313, 13);
    }
}

std::string spy_name(int spy) {
    const KemTipus& k = Kemek[EN][spy];
    return std::string(k.sNev, strnlen(k.sNev, sizeof k.sNev));
}
// Must hold before the spy table is indexed with the player and this number.
bool player_spy(int spy) {
    return EN >= 0 && EN <= 8 && spy >= 1 && spy <= KEM_MAX;
}

// A spy with status 1 whose draw is not 0 replaces the one chosen before, so the last to succeed
// is offered. If none does, the message uses a general text and variable 8502 stays 0, which makes
// story850 ignore a yes.
void spy_offer() {
    RndClass draw(5);
    int chosen = 0;
    if (EN >= 0 && EN <= 8)
        for (int s = 1; s <= OsszHanyKem[EN] && s <= KEM_MAX; ++s)
            if (Kemek[EN][s].sStatusz == 1 && draw.Next(Kemek[EN][s].sRang + 1)) chosen = s;
    NewMessage(5320, 100);
    SetMessageFajOverride(chosen ? Kemek[EN][chosen].sFaj : 1);
    st_vSet(8502, chosen);
    SetParamStr(1, st_EmpireName(st_vGet(8509)));
    if (chosen)
        SetParamStr(2, spy_name(chosen).c_str());
    else
        SetParamStr(2, _s(5, 8502));
    st_EnableKemKuldetes(8501);
}

void spy_sent(int spy) {
    const int32_t fields[6] = {spy, st_GetKuldetesID(8501), 0, 0, 0, 10};
    // The arguments go in pairs of size and address, closed by a 0. The fields are 32-bit integers
    // to match the size of 4.
    Multi_Send(MULTI_SPY_KULDETES, EN, 4, &fields[0], 4, &fields[1], 4, &fields[2], 4, &fields[3], 4, &fields[4], 4,
               &fields[5], 0);
}

void spy_succeeded() {
    // A mission that is not enabled counts as failed without a draw.
    KemkedesValasz = st_IsKemKuldetesEnabled(8501) ? st_KemEsely(4, 30, 30, 100, true) : 0;
    if (KemkedesValasz == 1) {
        if (st_vGet(8056) != 0) {
            NewMessage(5322, 120);
        } else {
            NewMessage(5321, 0);
            // After a fresh success no further month is paid, and counter 5314 ends the chapter
            // 140 days later.
            st_szStop(5311);
            st_szStop(8110);
            st_szStart(5314, 140);
        }
        const int spy = KemkedesAktKem;
        SetMessageFajOverride(player_spy(spy) ? Kemek[EN][spy].sFaj : 0);
        SetParamStr(1, st_EmpireName(st_vGet(8509)));
        SetParamStr(2, player_spy(spy) ? spy_name(spy).c_str() : "");
    }
    // Done on success and failure alike, so the mission can be tried once.
    st_DisableKemKuldetes(8501);
}

// The player's units on the field of the planet where a ground battle starts go mad, each on a draw.
void madness(int p) {
    WF* field = battlefield_of(p);
    if (!field) return;
    bool any = false;
    for (int s = 0; s < field->TankNum(); ++s) {
        WF_Tank* unit = field->Unit(s);
        if (!unit || unit->GetSide() != EN) continue;
        if (rndlog(5, 0, 1, __FILE__, __LINE__) != 1) continue;
        unit->SetMadness(true);
        any = true;
    }
    // If no unit was hit, nothing is recorded, and the next battle can still be the first case.
    if (!any) return;
    st_vSet(8056, 1);
    // The counter for the news starts with the first case alone; later battles still drive units
    // mad.
    if (st_vGet(8507) == 0) {
        st_szStart(8507, 2);
        st_vSet(8507, 1);
    }
}

// Counter 8110 is the month of the deal, 5311 the wait after a refusal, 5313 the spy offer, 8507
// the news of the madness and 5314 the end. Variable 8055 tells whether battles may cause madness.
void story850() {
    StoryBlock(850, [](bool setUp) {
        if (setUp) deal_set_up();
        if (answered(5310, 5311, 2)) {
            st_vSet(5310, 1);
            for (int id : DEAL_PLANETS) st_bAddInfo(id, 200, -1);
            StoryAdat.ProblemLossSum = 0;
            st_szStart(8110, 30);
        }
        // Letting the message expire counts as a refusal.
        if (st_Message(5310, 3) || st_Elevul(5310)) {
            st_vSet(5310, 0);
            st_EndChapter();
        }
        if (st_Message(5311, 3) || st_Elevul(5311)) {
            st_vSet(5310, 0);
            st_szStart(5311, 300);
        }
        if (st_Counter(8110)) deal_month();
        if (st_Message(8112, 2)) {
            // The month count starts over, so the question comes back after 12 more months.
            st_vSet(8110, 0);
            st_szStart(8110, 30);
        }
        if (st_Message(8112, 3) || st_Elevul(8112)) st_EndChapter();
        if (st_Counter(5313)) spy_offer();
        if (st_Message(5320, 2) && st_vGet(8502) != 0) spy_sent(st_vGet(8502));
        if (st_KemElkap(8501)) KemkedesValasz = 0;
        if (st_KemSiker(8501)) spy_succeeded();
        if (st_Counter(5311)) st_vSet(8055, 1);
        // Applies when the battle is on a planet the player owns, after counter 5311 has set
        // variable 8055.
        if (st_GrWarStart(0, 0) && owner(GrWarBolygo) == EN && st_vGet(8055) == 1) madness(GrWarBolygo);
        if (st_Counter(8507)) {
            NewMessage(5328, 0);
            st_ShowAnim(_s(6, 5328));
            st_szStart(5314, 400);
        }
        if (st_Counter(5314)) {
            NewMessage(5329, 0);
            // Cleared so that no later battle causes madness. The negative amount takes 2000 from
            // the player.
            st_vSet(8055, 0);
            st_AddMoney(-2000, -1);
            st_EndChapter();
        }
    });
}

} // namespace line841

void st_Elem_841() { line841::story841(); }
void st_Elem_842() { line841::story842(); }
void st_Elem_843() { line841::story843(); }
void st_Elem_844() { line841::story844(); }
void st_Elem_850() { line841::story850(); }
