// Chapters 801 and 802 of the main storyline: the evacuation of a doomed planet in two colonist ships, and the
// threatened planet whose eruption a spy search and invention 183 may avert.
#include "sources_base/story/storyline_801.h"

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
#include "sources_base/story/storyline_common.h"
#include "sources_base/world/cstr.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/inter_records.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"
#include "sources_base/world/texts_builtin.h"

#include <algorithm>
#include <cstring>

// A named namespace: the unity build puts this file into one unit with the other chapters' helpers.
namespace line801 {

// Plays two chapters, each a single block that tests events and counters in a fixed order and
// reacts to them. Progress is kept between checks in numbered story variables, counters and
// StoryAdat, while locals such as finished last for one check. In 801 arrivals load and unload two
// recorded ships until a counter or the second loading destroys the planet. In 802 the spy
// mission, the fleet, the invention and the eruption run side by side, and the variables tell each
// branch what the others have done. Variables, counters, messages, planets and fleets are numbered
// separately, so 8020 can mean any of them.
int owner(int p) {
    return LetezoBolygo(p) ? Bolygok[p].pTulaj : -1;
}
bool player_fleet(int f) {
    return FlottaHasznalt(f) && Flottak[f].fTulaj == EN;
}
// Clearing the slot and copying at most size - 1 bytes leaves a closing zero: a slot of 24 takes
// 23 characters.
void set_name(char* slot, size_t size, const char* name) {
    std::memset(slot, 0, size);
    std::memcpy(slot, name, strnlen(name, size - 1));
}
// Moves a ship to another design of its owner, keeping its fleet's totals right.
void redesign(int ship, int design) {
    const int f = Hajok[ship].hFlotta;
    // The ship is taken out of the totals under its old design before hTerv changes; the other
    // order would subtract the new design.
    HajoFlottahozHozzaszamol(f, Hajok[ship].hTerv, -1);
    Hajok[ship].hTerv = int16_t(design);
    HajoFlottahozHozzaszamol(f, design, 1);
}

// --- 801: evacuation of a doomed planet ------------------------------------------------------------------------

// The colonist designs' templates, copied over a new design slot of the player.
TervTipus colonist_template(bool loaded) {
    // Fields not set below stay zero. The loaded and the empty design differ here only in
    // tLathato.
    TervTipus t = {};
    t.tTipus = 1;
    t.tLathato = loaded ? 0 : 1;
    t.tNemLehetModositani = 1;
    t.tEltuntetniHaNincs = 1;
    t.tGyartasIdo = 15000;
    t.tAr = 300;
    t.tSebesseg = 0.1f;
    t.tEredetiTulaj = 6;
    t.tAlap = 12;
    t.tAlapTalalmany = 12;
    return t;
}

int new_colonist_design(bool loaded) {
    const int d = TervNew(EN, 0);
    TervTipus* t = TervRekord(EN, d);
    if (!t) return 0;
    *t = colonist_template(loaded);
    const CString name = _s(5, loaded ? 8011 : 8010);
    set_name(t->tNev, sizeof t->tNev, name);
    TervUjraSzamol(EN, d, false, true);
    // The record is fetched again after the recalculation, and the fields below are set after it
    // so that their values stand whatever it worked out.
    t = TervRekord(EN, d);
    t->tKolonizalo = 0;
    if (!loaded) t->tMaxTank = 1;
    t->tStorySzin = loaded ? 9999 : 9998;
    return d;
}

// The index is checked first, so 0, the value of an empty record, can be passed and gives false.
bool ship_in_fleet(int s, int f, int design) {
    return s >= 1 && s <= OsszHanyHajo && Hajok[s].hFlotta == f && Hajok[s].hTerv == design;
}
// A recorded loaded ship is still the player's loaded colonist ship: an index whose ship was lost may since hold
// an unrelated ship.
bool still_loaded(int s) {
    if (s < 1 || s > OsszHanyHajo || Hajok[s].hTerv == SZABAD_TERV) return false;
    return Hajok[s].hTerv == StoryAdat.Story801Design2 && player_fleet(Hajok[s].hFlotta);
}
// Runs before either closing counter looks at the records, so that HajoDelete meets only ships
// that pass still_loaded.
void forget_lost_ships() {
    for (int v : {8017, 8018})
        if (st_vGet(v) && !still_loaded(st_vGet(v))) st_vSet(v, 0);
}

void doomed_planet_gone(int p10, int video) {
    st_BolygoDestroy(p10);
    st_RemoveGameInfo(8011);
    st_AddGameInfo(8012, nullptr, nullptr, nullptr, 1, -1);
    if (CampaignType != 1) st_ShowAnim(_s(6, video));
}

// The refuge goes to the player when empire 16 still holds it.
bool refuge_to_player(int p11) {
    // If anyone else holds the refuge by now, its owner and its pBarat mark stay as they are.
    if (owner(p11) != 16) return false;
    st_SetBolygoTulaj(p11, EN, -1);
    st_bSetBarat(8011, false);
    return true;
}

void explode_now() {
    const int p10 = st_bSearch(8010, 0), p11 = st_bSearch(8011, 0);
    NewMessage(8008, 0);
    SetParamStr(3, st_PlanetName(p11));
    st_ViszonyMindenkivel(10);
    doomed_planet_gone(p10, 8011);
    if (refuge_to_player(p11)) BolygoInfoAdd(p11, 8001, true);
    for (int e = 1; e <= 8; ++e)
        if (e != EN) st_ViszonyValt(EN, e, 3);
    st_SendSignal(801, 2);
    // Without this, deadline would run later and destroy the planet and send the signal a second
    // time.
    st_szStop(8001);
}

void load_ships() {
    const int f = ErkezettFlottaNumber;
    const int p10 = st_bSearch(8010, 0);
    // The number of ships still to load, 2 at the start. A fleet bringing both fills 8017 at n = 2
    // and 8018 at n = 1, and the planet's population goes to 6800 and then 300. With one ship n
    // stays at 1, and the next arrival fills 8018.
    int n = st_vGet(8019);
    const int s1 = st_vGet(8017), s2 = st_vGet(8018);
    bool loaded = false;
    for (int s = 1; s <= OsszHanyHajo && n > 0; ++s) {
        if (!ship_in_fleet(s, f, StoryAdat.Story801Design1) || s == s1 || s == s2) continue;
        if (n == 2) st_vSet(8017, s);
        if (n == 1) st_vSet(8018, s);
        --n;
        if (LetezoBolygo(p10)) Bolygok[p10].pLakossag = n == 0 ? 300 : 6800;
        FlottaTipus& fl = Flottak[f];
        // A fleet whose name is already shown keeps it.
        if (!(fl.fFlags & fNeveLatszik)) {
            fl.fFlags = uint16_t(fl.fFlags | fNeveLatszik);
            const CString name = _s(5, 8010);
            set_name(fl.fNev, sizeof fl.fNev, name);
        }
        redesign(s, StoryAdat.Story801Design2);
        loaded = true;
    }
    if (!loaded) return;
    // 1 means loaded but not yet unloaded anywhere; unload_ship turns it to 2, and deadline tests
    // for it.
    st_vSet(8001, 1);
    st_vSet(8019, std::max(n, 0));
    if (n > 0)
        NewMessage(8002, 0);
    else
        explode_now();
}

// Unloads one recorded ship per arrival, as the loop ends after the first match. On a planet of
// the player the people are added and the ship returns to the empty design; on an unowned planet
// the ship is used up to found a colony.
void unload_ship() {
    const int f = ErkezettFlottaNumber, p = FleetArrivedCel;
    const int a = st_vGet(8017), b = st_vGet(8018);
    const int loadedDesign = StoryAdat.Story801Design2;
    // Taken before a record is cleared: while the second loaded ship travels in the same fleet,
    // the fleet keeps its story name.
    const bool both = ship_in_fleet(a, f, loadedDesign) && ship_in_fleet(b, f, loadedDesign);
    for (int s = 1; s <= OsszHanyHajo && (a || b); ++s) {
        if (!ship_in_fleet(s, f, loadedDesign) || (s != a && s != b)) continue;
        st_vSet(s == a ? 8017 : 8018, 0);
        const int population = s == a ? 8000 : 6800;
        FlottaTipus& fl = Flottak[f];
        // The comparison spares a name the player has given the fleet since.
        if (!both && std::strcmp(fl.fNev, _s(5, 8010)) == 0) {
            set_name(fl.fNev, sizeof fl.fNev, AlapFlottaNev);
            fl.fFlags = uint16_t(fl.fFlags & ~fNeveLatszik);
        }
        BolygoTipus& planet = Bolygok[p];
        // The planet of the previous unloading, 0 before the first. The first unloading posts
        // 8004, a second one on another planet of the player 8003, and one on the same planet adds
        // the people without a message.
        const int last = st_vGet(8015);
        if (planet.pTulaj == EN && p != last) {
            NewMessage(last == 0 ? 8004 : 8003, 0);
            SetParamStr(1, planet.pNev);
            st_vSet(8015, p);
            planet.pLakossag += population;
            st_vSet(8001, 2);
            redesign(s, StoryAdat.Story801Design1);
            BolygoInfoAdd(p, 8002, false);
        } else if (planet.pTulaj == EN) {
            planet.pLakossag += population;
            st_vSet(8001, 2);
            redesign(s, StoryAdat.Story801Design1);
        } else {
            NewMessage(8005, 0);
            st_vSet(8001, 2);
            st_vSet(8015, p);
            st_Colonise(p, EN, 11);
            for (int type : {2, 2, 5, 6, 52}) EpuletNewSearchLocation(p, type, false, 0, -1, -1);
            HajoDelete(s);
            // Assigned after st_Colonise, not added, so the colony starts with exactly the ship's
            // 8000 or 6800 people.
            planet.pLakossag = population;
            BolygoInfoAdd(p, 8001, true);
        }
        break;
    }
    // The variables are read again, because a and b still hold the values from before the
    // unloading.
    if (!st_vGet(8017) && !st_vGet(8018)) st_RemoveGameInfo(8012);
}

bool unload_arrival() {
    if (!st_ArrivedB(0, 0) || !player_fleet(ErkezettFlottaNumber)) return false;
    const int p = FleetArrivedCel;
    if (!LetezoBolygo(p) || EN < 0 || EN > 18 || Bolygok[p].pFelderites[EN] < 0) return false;
    // With the owner limited to these two, the last branch of unload_ship can take the planet as
    // unowned.
    return Bolygok[p].pTulaj == EN || Bolygok[p].pTulaj == 0;
}

void deadline() {
    st_SendSignal(801, 2);
    const int p10 = st_bSearch(8010, 0), p11 = st_bSearch(8011, 0);
    // Reached with at most one ship loaded, since the second loading stops this counter. The
    // refuge is handed over only if that ship has not been unloaded; otherwise the refuge just
    // loses its mark.
    if (st_vGet(8001) == 1) {
        NewMessage(8007, 0);
        SetParamStr(1, st_PlanetName(p10));
        SetParamStr(2, st_EmpireName(EN));
        SetParamStr(3, st_PlanetName(p11));
        refuge_to_player(p11);
    } else {
        NewMessage(8009, 0);
        st_bSetBarat(8011, false);
    }
    doomed_planet_gone(p10, 8012);
}

void story801() {
    StoryBlock(801, [](bool setUp) {
        if (setUp) {
            st_AddKolonizalo(3);
            st_vSet(8019, 2);
            // Ends the story when planet 8010 or 8011 is missing, so the message below can count
            // on both.
            StoryInit_GenerateSupernovaBolygok_de_nem_kell_elore_meghivni(0);
            NewMessage(5001, 180);
            SetParamStr(1, st_EmpireName(EN));
            SetParamStr(2, st_PlanetName(st_bSearch(8010, 0)));
        }
        if (st_Olvas(5001)) {
            const int days = st_Diff(1200, 1000, 1000, 600);
            // The closing counter runs 200 longer than the deadline: 1000 days give 1000 and 1200.
            st_szStart(8001, days);
            st_szStart(8002, days + 200);
            st_bShow(8010, -1);
            st_bSetBarat(8010, true);
            st_bSetBarat(8011, true);
            StoryAdat.Story801Design1 = new_colonist_design(false);
            StoryAdat.Story801Design2 = new_colonist_design(true);
            // Opens loading; until then an arrival at planet 8010 does nothing, as the two designs
            // do not exist yet.
            st_vSet(8009, 1);
        }
        if (st_Elevul(5001)) {
            st_szStart(8001, 1);
            st_vSet(8009, 1);
        }
        if (st_ArrivedB(0, 8010) && player_fleet(ErkezettFlottaNumber) && st_vGet(8009)) load_ships();
        // While empire 16 holds planet 8010, an arrival there fails the owner test, so ships are
        // not unloaded where they were just loaded.
        if (unload_arrival()) unload_ship();
        if (st_Counter(8001)) deadline();
        if (st_Counter(8002)) {
            forget_lost_ships();
            if (!st_vGet(8017) && !st_vGet(8018)) {
                st_EndChapter();
            } else {
                NewMessage(8010, 0);
                // Ships still loaded get 30 more days to unload before they are deleted.
                st_szStart(8003, 30);
            }
        }
        if (st_Counter(8003)) {
            forget_lost_ships();
            bool removed = false;
            for (int v : {8017, 8018}) {
                if (!st_vGet(v)) continue;
                HajoDelete(st_vGet(v));
                st_vSet(v, 0);
                removed = true;
            }
            if (removed) NewMessage(8011, 0);
            st_EndChapter();
        }
    });
}

// --- 802: the threatened planet, the spy search and invention 183 ------------------------------------------------

// Message kind K, or K2 in campaign type 2.
void post(int k, int k2, int days = 0) {
    NewMessage(CampaignType == 2 ? k2 : k, days);
}
void param_planet(int k, int id) {
    SetParamStr(k, st_PlanetName(st_bBinding(id)));
}
bool player_owns(int id) {
    const int p = st_bBinding(id);
    return LetezoBolygo(p) && Bolygok[p].pTulaj == EN;
}
bool developed_183() {
    return EN >= 0 && EN <= 18 && Talalmanyok[183].rProjectAllapot[EN] == 5;
}

void choose_threatened_planet() {
    const int bound = st_bSearch(8020, 1);
    // A planet already bound is kept only while the player owns it; otherwise another one is
    // chosen.
    if (LetezoBolygo(bound) && Bolygok[bound].pTulaj == EN) return;
    RndClass draw(5);
    int chosen = 0;
    // Only the player's planets with more than three buildings take part, and the last one the
    // draw accepts is used.
    for (int p = 1; p <= BolygokSzama(); ++p)
        if (Bolygok[p].pTulaj == EN && HanyEpulet[p] > 3 && draw.Next(HanyEpulet[p])) chosen = p;
    if (!chosen) st_ChapterCannotGoOn();
    st_bAddNewAzonosito(chosen, 8020);
}

void enable_mission() {
    st_EnableKemKuldetes(8021);
    st_AddGameInfo(8021, nullptr, nullptr, nullptr, 1, -1);
}

void mission_succeeded() {
    st_DisableKemKuldetes(8021);
    st_RemoveGameInfo(8021);
    st_AddGameInfo(8022, nullptr, nullptr, nullptr, 1, -1);
    const int e = st_GetNearestBirProfesszorhoz();
    if (!e) st_ChapterCannotGoOn();
    // Remembered for launch_fleet, which gives the fleet to this empire.
    st_vSet(8029, e);
    const int bound = st_bBinding(8021);
    // The planet must belong to the empire just found; if the bound one does not, one of that
    // empire's planets takes over the id.
    if (!LetezoBolygo(bound) || Bolygok[bound].pTulaj != e) {
        const int p = st_bSearch(-e, 0);
        if (p)
            st_bAddNewAzonosito(p, 8021);
        else
            LEGACY_REPORT("a planet of the empire the spy found", "st_Elem_include");
    }
    // Keeps the chapter open: once this is set, counter 8026 no longer ends it.
    st_vSet(9029, 1);
    post(8022, 9022);
    // Both indices are range-checked before the spy's record is read.
    if (EN >= 0 && EN <= 8 && KemkedesAktKem >= 1 && KemkedesAktKem <= 12)
        SetMessageFajOverride(Kemek[EN][KemkedesAktKem].sFaj);
    param_planet(1, 8021);
    st_bShow(8021, -1);
    st_bSetExtra(8021, true);
    // The time the player has to take planet 8021 before the fleet leaves it.
    st_szStart(8022, 30);
}

// After the eruption or the fleet's end: the finish signal, or, with variable 8028, the fleet leaves for good.
void fleet_on_its_way() {
    if (st_vGet(8028))
        st_fEliminate(8020);
    else
        st_fMoveToPlanet(8020, 8022);
}

void launch_fleet() {
    st_bSetExtra(8021, false);
    const int p21 = st_bBinding(8021);
    if (st_bSearch(0, 1)) {
        int best = 0, far = -1;
        // Keeps the farthest of 100 random planets. Starting from -1 lets the first one count even
        // at distance 0.
        for (int k = 0; k < 100; ++k) {
            const int q = st_bSearch(0, 0);
            const int d = st_bTav(q, p21);
            if (d > far) best = q, far = d;
        }
        // The target must be at least 200 away. If the farthest draw was 180, variable 8028 is set
        // and fleet_on_its_way removes the fleet instead of sending it.
        if (far > 199)
            st_bAddNewAzonosito(best, 8022);
        else
            st_vSet(8028, 1);
    } else {
        st_vSet(8028, 1);
    }
    st_vSet(8025, 1);
    st_fNewEx(_s(5, 8020), st_vGet(8029), 8020, 0.05f, -p21, 1);
    st_fAddShip(8020, 3, 3);
    // Takes off the info mark that st_bShow may have put on the planet under the negated id.
    if (LetezoBolygo(p21)) BolygoInfoRemove(p21, -8021, false);
    st_fShow(8020);
    fleet_on_its_way();
}

void invention_reward() {
    post(8028, 9028);
    SetParamStr(1, Talalmanyok[183].rNev);
    st_AddGameInfo(8023, nullptr, nullptr, nullptr, 1, -1);
    st_vSet(8020, 1);
    StoryAdat.ResearchBonus += 25;
    st_SetTalalmanyAllapot(183, 3, EN);
    st_SelectTalalmany(183);
}

void eruption(bool& finished) {
    st_RemoveGameInfo(8022);
    const int p20 = st_bBinding(8020);
    // Ownership is read before the eruption, and the messages below go by that value even if the
    // planet has changed since.
    const bool owned = player_owns(8020);
    if (owned) st_GlobalMoralValt(-15);
    Story_VulkanKitores(p20);
    st_bSetExtra(8020, false);
    st_vSet(8023, 1);
    const int f20 = st_fSearch(8020), f25 = st_fSearch(8025);
    // 8022 says the fleet's part is over, so nothing is left to wait for and the chapter ends in
    // this check.
    if (st_vGet(8022) || (f25 && !f20)) {
        if (owned) post(8227, 9227);
        st_ShowAnim(_s(6, 8227));
        finished = true;
        return;
    }
    if (owned) post(8228, 9228);
    st_ShowAnim(_s(6, 8228));
    st_SendSignal(802, 2);
    // Marks the signal as sent, so the closing step does not send it again.
    st_vSet(8024, 1);
    st_szStart(8026, 360);
}

void earthquake() {
    const int p = st_bBinding(8020);
    if (!LetezoBolygo(p)) return;
    for (int s = 1; s <= HanyEpuletLefoglalva[p]; ++s) {
        EpuletTipus& b = Epuletek[p][s];
        // Each building is hit with an even chance.
        if (b.eTipus == 0 || rndlog(5, 0, 1, __FILE__, __LINE__) != 1) continue;
        const int hp = EpuletekLeiro[std::min<int>(b.eTipus, 55)].HP;
        b.eDamage += rndlog(5, 1, hp - 1, __FILE__, __LINE__);
        // Capped one below the full value, so the quake alone does not use up a building: with 200
        // points, damage 150 plus 120 becomes 199.
        b.eDamage = std::min(b.eDamage, hp - 1);
    }
    st_Foldrenges(p);
}

void story802() {
    StoryBlock(802, [](bool setUp) {
        bool finished = false;
        if (setUp) {
            st_vSet(8020, 0);
            // Binds planet 8020, so it must come before the calls below that name the planet by
            // that id.
            choose_threatened_planet();
            st_bShow(8020, -1);
            post(8020, 9020, 120);
            param_planet(1, 8020);
            st_szStart(8020, 1500);
            st_szStart(8025, 140);
            st_bSetExtra(8020, true);
        }
        if (st_Message(8020, 2) || st_Message(9020, 2)) enable_mission();
        if (st_Elevul(8020) || st_Elevul(9020)) {
            post(8021, 9021);
            param_planet(1, 8020);
            enable_mission();
        }
        if (st_KemElkap(8021)) KemkedesValasz = 0;
        if (st_KemSiker(8021)) {
            // mission_succeeded disables the mission, so a later success gets 0 here without a
            // chance being worked out, and the fleet is not set up twice.
            KemkedesValasz = st_IsKemKuldetesEnabled(8021) ? st_KemEselyLin(2, 50, 10, 10, 100, true) : 0;
            if (KemkedesValasz) mission_succeeded();
        }
        // The player took planet 8021 while counter 8022 was still running, that is, before the
        // fleet left. Stopping the counter cancels the launch.
        if (st_GrWarPart(0, 8021) && st_szGet(8022) != 0 && player_owns(8021)) {
            post(8024, 9024);
            param_planet(1, 8020);
            BolygoInfoRemove(st_bBinding(8021), -8021, false);
            st_RemoveGameInfo(8022);
            st_szStop(8022);
            st_vSet(9029, 1);
            st_vSet(8022, 1);
            // Variable 8023 tells whether the eruption has happened: after it, counter 8029 closes
            // the chapter in 10 days; before it, counter 8021 brings the invention in 21.
            st_szStart(st_vGet(8023) ? 8029 : 8021, st_vGet(8023) ? 10 : 21);
        }
        if (st_Counter(8022)) launch_fleet();
        const bool arrived = st_ArrivedB(8020, 8022);
        if (arrived || st_Special(16, 8020, 0, 0)) {
            st_RemoveGameInfo(8022);
            if (arrived) st_fDelete(8020);
            st_vSet(8022, 1);
            // The fleet is gone or has arrived. After the eruption that ends the chapter; before
            // it, counter 8020 goes on running.
            if (st_vGet(8023)) {
                finished = true;
            } else if (player_owns(8020)) {
                post(8023, 9023);
                param_planet(1, 8020);
            }
        }
        if (st_SpWarStart(8020) && st_SpWarStartTulaj(EN)) {
            StoryAdat.NoAttackRecord = 1;
            StoryAdat.NoComputerRetreat = 1;
            StoryAdat.NoPlayerRetreat = 1;
        }
        if (st_SpWarLose(8020) && SpWarYouWasInBattle) {
            // Deleting the beaten fleet here also keeps the step below from finding it and sending
            // it on.
            if (const int f = st_fSearch(8020)) FlottaDelete(f);
            st_vSet(8022, 1);
            st_RemoveGameInfo(8022);
            st_szStart(st_vGet(8023) ? 8029 : 8021, st_vGet(8023) ? 10 : 21);
            post(8024, 9024);
            param_planet(1, 8020);
        }
        // A fleet that came through a battle is given its order again, to travel on or to vanish.
        if (st_SpWarPart(8020) && st_fSearch(8020)) fleet_on_its_way();
        bool halvePrice = false;
        if (st_Counter(8021)) {
            invention_reward();
            halvePrice = true;
        }
        // The daily test also catches an invention finished without its own event; variable 8026
        // makes the reaction happen once.
        if ((st_Special(13, EN, 0, 0) && SpecialData2 == 183) || st_Daily()) {
            if (developed_183() && st_vGet(8026) == 0) {
                st_RemoveGameInfo(8023);
                st_szStart(8023, 15);
                // Calls off the eruption; counter 8023 then ends the chapter after 15 days.
                st_szStop(8020);
                post(8224, 9224);
                st_vSet(8026, 1);
            }
        }
        if (st_Counter(8023)) {
            st_bSetExtra(8020, false);
            post(8029, 9029);
            param_planet(1, 8020);
            st_BolygoMoralValt(st_bBinding(8020), 20);
            finished = true;
        }
        if (st_Counter(8020)) eruption(finished);
        if (st_Counter(8025)) earthquake();
        // Closes the chapter 360 days after the eruption if the spy mission never succeeded.
        if (st_Counter(8026) && st_vGet(9029) == 0) st_EndChapter();
        if (st_Counter(8029)) {
            post(8226, 9226);
            st_vSet(8020, 1);
            StoryAdat.ResearchBonus += 25;
            finished = true;
        }
        if (halvePrice) {
            const int d = st_GetTerv(EN, 8029, 3);
            if (TervTipus* t = TervRekord(EN, d)) t->tAr /= 2;
        }
        if (finished) {
            // The signal goes out once: an eruption that left the chapter open has already sent it
            // and set 8024.
            if (!st_vGet(8024)) st_SendSignal(802, 2);
            st_EndChapter();
        }
    });
}

} // namespace line801

void st_Elem_801() {
    line801::story801();
}
void st_Elem_802() {
    line801::story802();
}
