// The storyline chapters 820, 821 and 824. 820 hides a base of empire 10 near the player and reports it; 821 sends
// friendly envoys of empire 9 on tours of the player's planets while the base's hunting parties chase them; 824
// fortifies a planet of the partner empire, which the player may prepare with three spy missions and take by a
// ground attack against its self-destruct countdown.
#include "sources_base/story/storyline_820.h"

#include "sources_base/ground_battle/grwar.h"
#include "sources_base/messages/messages.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/story/side_stories.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_data.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_end.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/story/story_format.h"
#include "sources_base/story/story_geometry.h"
#include "sources_base/story/story_planets.h"
#include "sources_base/story/story_video.h"
#include "sources_base/story/storyline_common.h"
#include "sources_base/world/cstr.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"
#include "sources_base/world/texts_builtin.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace line820 {

constexpr const char* Modul = "storyline_820.cpp";

// The result is 0 when no such fleet is found, which the callers use as the test for whether it
// still exists.
int fleet_index(int storyFleetId) {
    return st_fSearch(storyFleetId, 1);
}

// The hidden base still belongs to empire 10; an unbound base counts as lost.
bool base_held() {
    const int p = st_bSearch(8200, 1);
    return LetezoBolygo(p) && Bolygok[p].pTulaj == 10;
}

// Search results can be passed in unchecked: a fleet or planet of 0 simply drops the order. The
// arguments 1, 1 and the planet number are the values envoy_day later reads back from the fleet's
// movement fields.
void fly_to(int fleet, int planet) {
    if (FlottaHasznalt(fleet) && LetezoBolygo(planet)) FlottaMozgat(fleet, 1, 1, float(planet), 0);
}

// The existence test comes first, so a number that is no planet never reaches the table.
bool player_planet(int p) {
    return LetezoBolygo(p) && Bolygok[p].pTulaj == EN;
}

// --- 820: the hidden base ----------------------------------------------------------------------------------------

void story820() {
    StoryBlock(820, [](bool setUp) {
        const int base = st_bSearch(8200, 1);
        if (setUp) {
            if (!base) LEGACY_REPORT("st_bSearch(8200, 1)", Modul);
            st_SetBolygoTulaj(base, 10, -1);
            AutoAddtank(8200);
            AutoAddBuilding(8200);
            st_szStart(8201, 1);
        }
        if (st_Counter(8201)) {
            // Chapter 821 needs two planets for its tour, so with fewer the whole opening is put
            // off and tried again every 10.
            if (side_player_planets() > 1) {
                NewMessage(8206, 0);
                StartStory(821, false);
                st_bAddInfo(8200, -8200, -1);
                // Variable 8209 at 0 means the base has not been reported yet. It shares its
                // number with counter 8209 but is separate from it.
                st_vSet(8209, 0);
            } else {
                st_szStart(8201, 10);
            }
        }
        // Only reading the message makes the base findable: it is unhidden, gets its place and its
        // guard fleet, and the 420 wait for the report begins.
        if (st_Olvas(8206)) {
            st_bUnhide(8200);
            st_bSetRadarMsg(8200, true);
            st_SetBolygoCoord(base, 50);
            if (base) st_fNewEx(_s(5, 8201), 10, 8201, 0.06f, 2, base);
            st_szStart(8209, 420);
        }
        // Whichever comes first, the player in range or the end of the 420, reports the base.
        // Setting the variable to 1 stops the other from reporting it again.
        if ((st_RangeB(8200) || st_Counter(8209)) && st_vGet(8209) == 0) {
            NewMessage(8203, 0);
            side_param_planet(1, 8200);
            st_bShow(8200, -1);
            st_vSet(8209, 1);
        }
        // A ground battle that leaves the base with empire 10 changes nothing here; the reward is
        // paid once because the chapter ends with it.
        if (st_GrWarPart(0, 8200) && !base_held()) {
            NewMessage(8205, 0);
            SetParamInt(1, 234000);
            st_AddMoney(234000, -1);
            st_EndChapter();
        }
    });
}

// --- 821: the envoy and the hunters ------------------------------------------------------------------------------

// Up to 99 draws of the player's planets for one other than the tour point; 0 when every draw gave it.
int next_tour_stop(int from) {
    // The limit on draws matters when the tour point is the player's only planet, as no draw could
    // then differ. The 0 is kept in variable 8217, and envoy_day picks a stop later.
    for (int k = 0; k < 99; ++k) {
        const int q = st_bSearch(-EN, 0);
        if (q && q != from) return q;
    }
    return 0;
}

void envoy_day() {
    const int envoy = fleet_index(8207);
    // Variable 8219 is 1 while a new envoy is due by counter. With neither a fleet nor one due,
    // the chapter either ends, if the base has fallen (8218), or schedules an envoy in 90.
    if (envoy || st_vGet(8219)) {
        if (st_FlottaAll(8207)) {
            // Variable 8217 holds the next stop. At 0 a new one is drawn, provided the player has
            // at least two planets.
            if (st_vGet(8217) == 0 && side_player_planets() > 1) st_vSet(8217, st_bSearch(-EN, 0));
            if (st_vGet(8217) != 0) fly_to(envoy, st_vGet(8217));
        }
        if (envoy) {
            const FlottaTipus& f = Flottak[envoy];
            // The envoy is under way to a planet, and fCelX holds its number. If the player has
            // lost that planet meanwhile, the envoy turns to another one; with none left the draw
            // gives 0 and no order is given.
            if (f.fMozgasTipus == 1 && f.fCelTipus == 1 && !player_planet(int(f.fCelX))) {
                const int p = st_bSearch(-EN, 0);
                fly_to(envoy, p);
                st_vSet(8217, p);
            }
        }
    } else {
        if (st_vGet(8218)) {
            st_EndChapter();
        } else {
            st_szStart(8219, 90);
            st_vSet(8219, 1);
        }
    }
    // On the first day after the base is lost the hunters are eliminated. Variable 8218 then keeps
    // this from repeating and tells the rest of the chapter to finish with the current envoy.
    if (!base_held()) {
        if (st_vGet(8218) == 0) st_fEliminate(8202);
        st_vSet(8218, 1);
    }
    // Hunters without an order chase the envoy as long as it exists. Otherwise their story id
    // changes to 8203, the id of a party going home, which the next block handles.
    if (st_FlottaAll(8202)) {
        if (fleet_index(8207))
            st_fAttackFleet(8202, 8207);
        else
            Flottak[fleet_index(8202)].fAzonosito = int16_t(8203);
    }
    // Parties going home fly to the base and are deleted on arrival in story821. With the base
    // lost there is no destination, so they are deleted here.
    if (st_FlottaAll(8203)) {
        if (base_held())
            st_fMoveToPlanet(8203, 8200);
        else
            st_fDelete(8203);
    }
}

void hunting_party() {
    // Variable 8201 counts the parties, and after three no more are sent. The count also rises
    // when the base is lost and no fleet is made.
    if (st_vGet(8201) >= 3) return;
    if (base_held()) {
        st_fNewEx(_s(5, 8202), 10, 8202, 0.08f, 2, st_bSearch(8200, 1));
        // Variable 8211 counts the envoys lost since the last party: none gives 3, two give 3 + 8
        // = 11. It is set back to 0 right afterwards.
        st_fAddShip(8202, 3, 3 + 4 * st_vGet(8211));
        st_vSet(8211, 0);
        st_fAddShip(8202, 2, 20);
        st_fAttackFleet(8202, 8207);
    }
    st_vInc(8201);
}

// The player's fleets within 10 of the envoy join its battle on its side, none retreating.
void envoy_escort() {
    const int envoy = fleet_index(8207);
    // The envoy's slot is used as an index just below, so a result of 0 must not get past this
    // line.
    if (!envoy) st_ChapterCannotGoOn();
    const float x = float(int(Flottak[envoy].fx)), y = float(int(Flottak[envoy].fy));
    bool joined = false;
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        // The distance is cut to a whole number before the comparison, so 9.9 still joins and 10.0
        // does not. The envoy's own position is cut in the same way above.
        if (Flottak[f].fTulaj != EN || int(dist(x, y, Flottak[f].fx, Flottak[f].fy)) >= 10) continue;
        st_AddFleetToSpWar(f);
        joined = true;
    }
    // Without a fleet of the player nearby, the battle keeps its ordinary relations and retreat
    // rules.
    if (!joined) return;
    StoryUrharcViszony[9] = 1;
    StoryAdat.NoAttackRecord = StoryAdat.NoComputerRetreat = StoryAdat.NoPlayerRetreat = 1;
}

void envoy_battle_over() {
    if (fleet_index(8207)) {
        if (const int hunters = fleet_index(8202)) {
            // The id has to change before the order, because st_fMoveToPlanet is given the new
            // one. It also keeps envoy_day from sending the survivors after the envoy again.
            Flottak[hunters].fAzonosito = int16_t(8203);
            st_fMoveToPlanet(8203, 8200);
        }
        st_szStart(8200, 120);
        // The message for a surviving envoy comes only the first time; variable 8216 remembers it.
        if (st_vGet(8216) == 0) {
            NewMessage(8202, 0);
            st_vSet(8216, 1);
        }
        return;
    }
    // A draw of 5 costs the player 25000. The same number goes into the message and, negated, into
    // the account.
    const int m = side_rnd(2, 10) * 1000 + 20000;
    NewMessage(8201, 0);
    SetParamInt(1, m);
    st_szStart(8219, 90);
    st_vSet(8219, 1);
    // The envoy is lost. A new one comes in 90, and the raised count makes the next hunting party
    // stronger.
    st_vInc(8211);
    st_AddMoney(-m, -1);
}

void story821() {
    StoryBlock(821, [](bool setUp) {
        int t = 0; // the tour point of this check
        if (setUp) {
            st_szStart(8219, 10);
            st_vSet(8201, 0);
            st_vSet(8211, 0);
            // Variable 8219 must be 1 together with its counter; otherwise envoy_day would find
            // neither a fleet nor one due and start the wait again at 90.
            st_vSet(8219, 1);
            st_vSet(8218, 0);
        }
        if (st_Counter(8219)) {
            if (side_player_planets() < 2) {
                st_szStart(8219, 10);
            } else {
                // The hunting party follows the new envoy after a drawn delay of 150 to 200.
                st_szStart(8200, side_rnd(150, 200));
                const int p = st_bSearch(-EN, 0);
                st_fNewEx(_s(5, 8206), 9, 8207, 0.06f, 2, p);
                st_fAddShip(8207, 8, 1);
                st_fSetBarat(8207, true);
                st_fShow(8207);
                // The starting planet counts as the first tour point, so the block below sends the
                // envoy on in the same check.
                t = p;
                st_vSet(8219, 0);
            }
        }
        if (st_ArrivedB(8207, 0)) {
            // Once the base has fallen, the envoy's next arrival is its last: it is removed and
            // the chapter ends.
            if (st_vGet(8218)) {
                st_fDelete(8207);
                st_EndChapter();
            } else {
                t = FleetArrivedCel;
            }
        }
        if (t != 0 && side_player_planets() > 1) {
            const int next = next_tour_stop(t);
            if (next) fly_to(fleet_index(8207), next);
            // The stop is stored even when it is 0, which makes envoy_day draw a new one.
            st_vSet(8217, next);
        }
        if (st_Daily()) envoy_day();
        if (st_ArrivedB(8203, 8200)) st_fDelete(8203);
        if (st_Counter(8200)) hunting_party();
        // The player's help applies only when the hunters and the envoy are both in the starting
        // battle. The aftermath below follows each battle of the envoy, whoever the opponent was.
        if (st_SpWarStart(8202) && st_SpWarStart(8207)) envoy_escort();
        if (st_SpWarPart(8207)) envoy_battle_over();
    });
}

// --- 824: the guarded planet of the partner empire ---------------------------------------------------------------

int partner() {
    // The partner's number comes from variable 5208. A value outside 1 to 18 becomes 0, which
    // set_up_824 refuses before it indexes the empire tables.
    const int e = st_vGet(5208);
    return e >= 1 && e <= 18 ? e : 0;
}

int guarded() {
    return st_bSearch(8241, 1);
}

// Parameter 1 the partner's name, parameter 2 the guarded planet's; the partner speaks when told to.
void about_planet(int kind, int e, bool speaks) {
    // The message is created first, since the calls that fill it take no message id.
    NewMessage(kind, 0);
    if (speaks) SetMessageFajOverride(e);
    SetParamStr(1, st_EmpireName(e));
    SetParamStr(2, st_PlanetName(guarded()));
}

void guarded_info(int id) {
    st_AddGameInfo(id, st_PlanetName(guarded()), nullptr, nullptr, 1, -1);
}

// Below the partner's average building count and nearest to the player; else its highest-numbered planet.
int choose_guarded(int e) {
    // Story planet 8080 is never chosen, though its buildings still count in the average.
    const int exempt = st_bSearch(8080, 1);
    int sum = 0, count = 0, t = 0;
    for (int p = 1; p <= BolygokSzama(); ++p) {
        if (Bolygok[p].pTulaj != e) continue;
        sum += HanyEpulet[p];
        ++count;
        // The fallback is needed when no planet is below the average: with 5, 5 and 5 buildings
        // the average is 5 and none qualifies. If the empire owns only the exempt planet the
        // result stays 0.
        if (p != exempt) t = p;
    }
    // Whole-number division: 4, 6 and 11 buildings give 21 / 3 = 7, so the first two qualify and
    // the nearer one wins. The lower bound of 1 avoids a division by zero.
    const int average = sum / std::max(count, 1);
    int best = 1000000;
    for (int p = 1; p <= BolygokSzama(); ++p) {
        if (Bolygok[p].pTulaj != e || p == exempt || HanyEpulet[p] >= average) continue;
        const int d = st_bDistFromBir(p, -1);
        if (d < best) {
            t = p;
            best = d;
        }
    }
    return t;
}

void set_up_824() {
    st_vSet(8245, 0);
    const int e = partner();
    if (!e || !BirodalomEl[e] || st_bSearch(-e, 1) == 0) st_ChapterCannotGoOn();
    st_Ozonviz(15, 0, 824);
    if (st_HaborubanAllE(EN, e)) st_SetSemlegesViszony(EN, e);
    st_SetBirodalomVedelem(e, -1);
    const int t = choose_guarded(e);
    if (!t) st_ChapterCannotGoOn();
    // The binding comes before the calls that use id 8241, and guarded finds the planet through it
    // for the rest of the chapter.
    st_bAddNewAzonosito(t, 8241);
    st_bShow(8241, -1);
    // Type 43 is the building whose survival chapter 814 also checks.
    EpuletNewSearchLocation(t, 43, true, 0, -1, -1);
    TankNew(-t, 1, 11);
    // Variable 8082 chooses the form of the request. Both lead to the same mission when accepted,
    // but turning down 8242 means war, while turning down 8241 only ends the chapter.
    NewMessage(st_vGet(8082) ? 8241 : 8242, 100);
    SetMessageFajOverride(e);
    SetParamStr(1, st_EmpireName(e));
    SetParamStr(2, st_PlanetName(t));
}

// The self-destruct countdown of the guarded planet's battlefield.
void countdown(int value) {
    if (WF* field = battlefield_of(guarded())) field->selfdestruct = value;
}

void spy_caught() {
    KemkedesValasz = st_KemEsely(1, 30, 50, 100, true) ? 0 : 1;
}

// The roll of a successful story mission; true when it counts. Answers the spy module either way.
bool spy_succeeded(int mission) {
    // A mission that is not enabled gets the answer 0 without a roll. A success disables the
    // mission, so it counts once.
    KemkedesValasz = st_IsKemKuldetesEnabled(mission) ? st_KemEselyLin(2, 50, 10, 10, 100, true) : 0;
    if (KemkedesValasz != 1) return false;
    st_DisableKemKuldetes(mission);
    return true;
}

// The report of the acting spy: its race speaks, parameter 3 its name.
void spy_report(int kind, int e) {
    // Both indices of the spy table are checked here. Outside these ranges the report still goes
    // out, with speaker 0 and no name.
    const bool known = EN >= 0 && EN <= 8 && KemkedesAktKem >= 1 && KemkedesAktKem <= 12;
    NewMessage(kind, 0);
    SetMessageFajOverride(known ? Kemek[EN][KemkedesAktKem].sFaj : 0);
    SetParamStr(1, st_EmpireName(e));
    SetParamStr(2, st_PlanetName(guarded()));
    std::string spy;
    // At most 15 characters are read, so a name that fills its field without a closing zero does
    // not run on.
    if (known) spy.assign(Kemek[EN][KemkedesAktKem].sNev, strnlen(Kemek[EN][KemkedesAktKem].sNev, 15));
    SetParamStr(3, spy.c_str());
}

void sabotage_done() {
    // Missions 8242 and 8243 may succeed in either order. Each calls this function, and only the
    // second call changes the game info.
    if (st_vGet(8242) != 1 || st_vGet(8243) != 1) return;
    st_RemoveGameInfo(8242);
    guarded_info(8243);
}

// A fleet of the player within 10 of the guarded planet before the sabotage frees it.
bool player_fleet_near() {
    const int t = guarded();
    if (!LetezoBolygo(t)) return false;
    const int x = int(Bolygok[t].px), y = int(Bolygok[t].py);
    int m = 1000;
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        if (Flottak[f].fTulaj != EN) continue;
        const float dx = float(x) - Flottak[f].fx, dy = float(y) - Flottak[f].fy;
        // Squared distances are compared, so 100 stands for a distance of 10: offsets of 6 and 7
        // give 85, which is near, and 8 and 7 give 113, which is not. The start value of 1000
        // means far when the player has no fleet.
        m = std::min(m, int(dx * dx + dy * dy));
    }
    return m < 100;
}

void ground_battle_over(int e) {
    const int t = guarded();
    // Variable 8244 marks the battle as fought. It shuts off the deadline, the approach test and
    // the ground battle branches in story824.
    st_vSet(8244, 1);
    if (LetezoBolygo(t)) BolygoInfoRemove(t, -8241, false);
    for (int id : {8241, 8242, 8243}) st_RemoveGameInfo(id);
    countdown(-1);
    const int owner = LetezoBolygo(t) ? Bolygok[t].pTulaj : 0;
    // The planet counts as taken when it has an owner other than the partner. If the partner kept
    // it, it passes to owner 0, and message 8250 reports this as it does a planet already without
    // an owner.
    if (owner != 0 && owner != e) {
        if (st_vGet(8082)) {
            NewMessage(8251, 0);
        } else {
            const int r = GetRndBirodalom(e, 0, 0);
            // The drawn empire is kept in 8246, because answer 2 to message 8252 declares war on
            // it as well.
            st_vSet(8246, r);
            NewMessage(8252, 0);
            SetParamStr(3, st_EmpireName(r));
        }
        SetMessageFajOverride(e);
        SetParamStr(1, st_EmpireName(e));
        SetParamStr(2, st_PlanetName(t));
        return;
    }
    if (owner == e) st_SetBolygoTulaj(t, 0, -1);
    NewMessage(8250, 0);
    SetParamStr(1, st_EmpireName(e));
    SetMessageFajOverride(e);
}

void make_peace(int e) {
    st_ViszonyValt(EN, e, 25);
    if (st_HaborubanAllE(EN, e)) st_SetSemlegesViszony(EN, e);
    st_SetBolygoTulaj(guarded(), e, -1);
}

// The laboratory share's line: in Hungarian the race name, with "i" for empire 1; else the empire's name.
std::string lab_share_line(int e) {
    if (Lang != 4) return st_EmpireName(e);
    const int race = PlayerFaj[e];
    // A race number outside 1 to 14 has no entry in the name table and leaves the text empty.
    std::string line = race >= 1 && race <= 14 ? static_cast<const char*>(Faj_Nev[race]) : "";
    if (e == 1) line += "i";
    return line;
}

void gift_fleet(int e) {
    const int n = st_vGet(8245);
    // The count rises before the tests, and values 0 to 3 pass, so at most four fleets come. A
    // refused call does not restart counter 8244, so a war or the partner's end stops the gifts
    // for good.
    st_vSet(8245, n + 1);
    if (n >= 4 || !BirodalomEl[e] || st_HaborubanAllE(EN, e)) return;
    st_szStart(8244, 360);
    int p = st_bSearch(-EN, 0);
    if (!p) st_ChapterCannotGoOn();
    // The drawn planet is only the starting value: the fleet appears at the player's most populous
    // planet.
    for (int q = 1; q <= BolygokSzama(); ++q)
        if (Bolygok[q].pTulaj == EN && Bolygok[q].pLakossag > Bolygok[p].pLakossag) p = q;
    const int f = st_fNewEx(_s(5, 8241), EN, 0, 0, 2, p);
    const int ships[3][2] = {{8241, 2}, {8242, 2}, {8243, 1}};
    // The fleet was made with story id 0, so it is addressed by its negated index instead.
    for (const auto& s : ships) st_fAddShip(-f, st_GetTerv(EN, s[0], 3), s[1]);
    // The line's format is a data-file text: only its own two texts may go into it.
    const std::optional<std::string> line = st_FormatChecked(_s(5, 8242), {st_EmpireName(e), st_PlanetName(p)});
    if (line) ScrollUzenet(line->c_str(), 1, false, false);
}

void story824() {
    StoryBlock(824, [](bool setUp) {
        if (setUp) set_up_824();
        const int e = partner();
        if (st_Elevul(8241) || st_Message(8241, 4)) {
            // Message 8243 goes out only when the request lapsed; a player who chose answer 4 gets
            // no further message.
            if (st_Elevul(8241)) {
                NewMessage(8243, 0);
                SetParamStr(1, st_EmpireName(e));
                SetMessageFajOverride(e);
            }
            st_EndChapter();
        }
        if (st_Elevul(8242) || st_Message(8242, 4)) {
            if (st_Elevul(8242)) {
                NewMessage(8244, 0);
                SetMessageFajOverride(e);
                SetParamStr(1, st_EmpireName(e));
            }
            st_SetHaborusViszony(EN, e);
            st_EndChapter();
        }
        if (st_Message(8241, 3) || st_Message(8242, 3)) {
            st_EnableKemKuldetes(8241);
            // Accepting starts the deadline of 720. If it comes through before the ground battle,
            // the partner declares itself with message 8253 and war follows.
            st_szStart(8241, 720);
            guarded_info(8241);
        }
        if (st_Counter(8241) && st_vGet(8244) == 0) {
            about_planet(8253, e, true);
            st_SetHaborusViszony(EN, e);
            st_EndChapter();
        }
        if (st_KemElkap(8241)) spy_caught();
        if (st_KemSiker(8241) && spy_succeeded(8241)) {
            spy_report(8245, e);
            SetParamInt(4, 8);
            // The first mission opens the other two: 8242 allows the player's fleets to approach,
            // and 8243 lengthens the countdown in the ground battle.
            st_EnableKemKuldetes(8242);
            st_EnableKemKuldetes(8243);
            st_vSet(8241, 1);
            st_RemoveGameInfo(8241);
            guarded_info(8242);
        }
        if (st_KemElkap(8242)) spy_caught();
        if (st_KemSiker(8242) && spy_succeeded(8242)) {
            st_ShowAnim(_s(6, 8245));
            spy_report(8246, e);
            st_vSet(8242, 1);
            sabotage_done();
        }
        if (st_KemSiker(8243) && spy_succeeded(8243)) {
            spy_report(8247, e);
            st_vSet(8243, 1);
            sabotage_done();
        }
        // Before mission 8242 succeeds, a player's fleet near the planet costs it: the planet
        // passes to owner 0 and the chapter ends. The message depends on whether the first mission
        // had succeeded.
        if (st_Daily() && st_vGet(8244) == 0 && st_vGet(8242) == 0 && player_fleet_near()) {
            st_SetBolygoTulaj(guarded(), 0, -1);
            about_planet(st_vGet(8241) == 0 ? 8248 : 8249, e, false);
            st_EndChapter();
        }
        if (st_GrWarStart(0, 8241) && GrWarFlottaTulaj == EN && st_vGet(8244) == 0) {
            // Mission 8243 raises the countdown from 200 to 3000.
            countdown(st_vGet(8243) == 1 ? 3000 : 200);
            StoryAdat.NoAttackRecord = 1;
        }
        if (st_GrWarPart(0, 8241) && GrWarFlottaTulaj == EN && st_vGet(8244) == 0) ground_battle_over(e);
        if (st_Message(8251, 2)) st_EndChapter();
        // Answers 4 and 5 both return the planet, make peace and start the gift fleets after 30.
        // Answer 4 adds the laboratory share for 1800.
        if (st_Message(8251, 4)) {
            make_peace(e);
            StoryAdat.LabShareEmpire = e;
            st_AddGameInfo(8244, st_EmpireName(e), nullptr, nullptr, 1, -1);
            st_szStart(8243, 1800);
            st_szStart(8244, 30);
        }
        if (st_Message(8251, 5)) {
            make_peace(e);
            st_szStart(8244, 30);
        }
        if (st_Message(8252, 2)) {
            st_SetHaborusViszony(EN, e);
            const int r = st_vGet(8246);
            // The stored number is checked before use, so a value outside 1 to 18 leaves only the
            // war with the partner.
            if (r >= 1 && r <= 18) st_SetHaborusViszony(EN, r);
            st_EndChapter();
        }
        if (st_Message(8252, 4)) {
            st_SetBolygoTulaj(guarded(), e, -1);
            StoryAdat.LabShareEmpire = e;
            const std::string line = lab_share_line(e);
            st_AddGameInfo(8244, line.c_str(), nullptr, nullptr, 1, -1);
            // Under message 8252 the share runs for 1080 instead of 1800, and no gift fleets are
            // started.
            st_szStart(8243, 1080);
        }
        if (st_Message(8252, 5)) {
            st_SetBolygoTulaj(guarded(), e, -1);
            st_EndChapter();
        }
        // The share is checked daily, and the chapter ends early if the partner is gone or at war
        // with the player.
        if (st_Daily() && StoryAdat.LabShareEmpire != 0) {
            const int l = StoryAdat.LabShareEmpire;
            if (l < 1 || l > 18 || !BirodalomEl[l] || st_HaborubanAllE(EN, l)) st_EndChapter();
        }
        if (st_Counter(8243)) {
            // When the term runs out the share is cleared first, whether or not the partner still
            // exists; only the closing message depends on that.
            StoryAdat.LabShareEmpire = 0;
            st_RemoveGameInfo(8244);
            if (e && BirodalomEl[e]) {
                NewMessage(8254, 0);
                SetMessageFajOverride(e);
                SetParamStr(1, st_EmpireName(e));
            }
            st_EndChapter();
        }
        if (st_Counter(8244)) gift_fleet(e);
    });
}

} // namespace line820

void st_Elem_820() {
    line820::story820();
}
void st_Elem_821() {
    line820::story821();
}
void st_Elem_824() {
    line820::story824();
}
