// The storyline chapters 852 and 854. 852 shares a neighbouring empire's laboratories with the player for a term,
// and may send one of the player's spies after its secrets, which leads to war; 854 turns part of a crowded,
// badly policed garrison of the player against it, up to three times.
#include "sources_base/story/storyline_852.h"

#include "sources_base/galaxy/starmap.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/messages/messages.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/story/story_planets.h"
#include "sources_base/story/story_video.h"
#include "sources_base/story/storyline_common.h"
#include "sources_base/world/cstr.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_units.h"
#include "sources_base/world/texts_builtin.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace line852 {

bool player_planet(int p) {
    return LetezoBolygo(p) && Bolygok[p].pTulaj == EN;
}

// --- 852: the laboratory pact ------------------------------------------------------------------------------------

int partner() {
    const int e = st_vGet(8521);
    return e >= 1 && e <= 18 ? e : 0;
}

// The partner speaks the message, parameter 1 its name.
void partner_says(int kind, int e, int days = 0) {
    NewMessage(kind, days);
    SetMessageFajOverride(e);
    SetParamStr(1, st_EmpireName(e));
}

bool spies_known() {
    return EN >= 0 && EN <= 8;
}

// A ready spy of the player by rank (rank + 1 the weight), the last one the draw accepts; 0 when none.
int draw_spy() {
    if (!spies_known()) return 0;
    RndClass draw(5);
    int chosen = 0;
    for (int s = 1; s <= std::min<int>(OsszHanyKem[EN], 12); ++s)
        if (Kemek[EN][s].sStatusz == 1 && draw.Next(Kemek[EN][s].sRang + 1)) chosen = s;
    return chosen;
}

std::string spy_name(int slot) {
    const KemTipus& k = Kemek[EN][slot];
    return std::string(k.sNev, strnlen(k.sNev, sizeof k.sNev));
}

void choose_spy(int e) {
    const int s = draw_spy();
    if (s) {
        st_vSet(8522, s);
        NewMessage(6701, 100);
        SetMessageFajOverride(Kemek[EN][s].sFaj);
        SetParamStr(1, st_EmpireName(e));
        SetParamStr(2, spy_name(s).c_str());
        return;
    }
    st_vInc(8520);
    if (st_vGet(8520) < 10) st_szStart(8520, 20);
}

// The spy goes on the story mission through the spy module's own command, which charges its price.
void send_spy() {
    st_EnableKemKuldetes(8521);
    const int32_t fields[6] = {st_vGet(8522), st_GetKuldetesID(8521), 0, 0, 0, 10};
    Multi_Send(73, EN, 4, &fields[0], 4, &fields[1], 4, &fields[2], 4, &fields[3], 4, &fields[4], 4, &fields[5], 0);
}

void mission_succeeded(int e) {
    KemkedesValasz = st_IsKemKuldetesEnabled(8521) ? 1 : 0;
    if (KemkedesValasz != 1) return;
    st_DisableKemKuldetes(8521);
    NewMessage(6703, 120);
    SetParamStr(1, st_EmpireName(e));
    const bool known = spies_known() && KemkedesAktKem >= 1 && KemkedesAktKem <= 12;
    SetMessageFajOverride(known ? Kemek[EN][KemkedesAktKem].sFaj : 0);
}

void story852() {
    StoryBlock(852, [](bool setUp) {
        const int e = partner();
        if (!e) st_ChapterCannotGoOn();
        if (setUp) {
            st_szStart(8100, 800);
            StoryAdat.LabShareEmpire = e;
            st_SetBirodalomVedelem(e, -1);
            st_szStart(8520, 400);
        }
        if (st_Daily() && st_HaborubanAllE(EN, e)) {
            partner_says(6011, e);
            StoryAdat.LabShareEmpire = 0;
            st_EndChapter();
        }
        if (st_Counter(8100)) {
            partner_says(6429, e);
            StoryAdat.LabShareEmpire = 0;
            st_EndChapter();
        }
        if (st_Counter(8520)) choose_spy(e);
        if (st_Message(6701, 2) && st_vGet(8522) != 0) send_spy();
        if (st_KemElkap(8521)) KemkedesValasz = 0;
        if (st_KemSiker(8521)) mission_succeeded(e);
        if (st_Message(6703, 2)) {
            st_szStart(6705, 25);
            StoryAdat.LabShareEmpire = 0;
        }
        if (st_Counter(6705)) {
            NewMessage(6709, 0);
            st_SetHaborusViszony(EN, e);
            SetParamStr(1, st_EmpireName(e));
            SetMessageFajOverride(e);
            st_EndChapter();
        }
        if (st_Counter(6706)) {
            StoryAdat.LabShareEmpire = 0;
            NewMessage(6708, 0);
            SetMessageFajOverride(e);
            st_SetHaborusViszony(EN, e);
            st_EndChapter();
        }
    });
}

// --- 854: the garrison uprisings ---------------------------------------------------------------------------------

// Finished, working buildings of the type on the planet.
int working_buildings(int p, int type) {
    if (!LetezoBolygo(p) || !Epuletek[p]) return 0;
    int n = 0;
    for (int s = 1; s <= std::min(HanyEpuletLefoglalva[p], HanyEpuletBlokk[p]); ++s) {
        const EpuletTipus& b = Epuletek[p][s];
        n += b.eTipus == type && b.eEpIdo == 0 && (b.buildingState & eAktiv);
    }
    return n;
}

// The player's planet with the most tanks (above 4) whose population outgrows its police stations and type-7
// buildings; the exempt planet never. 0 when none.
int choose_rebel_planet(int exempt) {
    int chosen = 0, most = 4;
    for (int p = 1; p <= BolygokSzama(); ++p) {
        const BolygoTipus& b = Bolygok[p];
        if (b.pTulaj != EN || b.pFelderites[EN] <= 0 || p == exempt || b.pHanyTank <= most) continue;
        if (b.pLakossag <= 5000 * working_buildings(p, 6) || b.pLakossag <= 7000 * working_buildings(p, 7)) continue;
        chosen = p;
        most = b.pHanyTank;
    }
    return chosen;
}

void rebel_fleet() {
    st_fNewEx("dummy", 10, 8549, 0.06f, 3, 0);
    st_fAddShip(8549, 3, 1);
    if (const int f = st_fSearch(8549)) Flottak[f].fAllapot |= fHidden;
}

// The player's groups of the planet's battlefield that may still be taken: neither a turret nor a mine, and small
// enough for what is left of the limit.
bool may_turn(const WF& field, int s, int room) {
    if (!field.TankUsed(s)) return false;
    const WF_Tank& u = *field.Unit(s);
    return u.GetSide() == EN && !(u.tankflags & (TF_TURRET | TF_MINE)) && u.GetGroupSize() <= room;
}

// Empire 10's copy of the player's design, one per design and uprising.
int rebel_design(int design, std::vector<std::pair<int, int>>& copies) {
    for (const auto& [from, to] : copies)
        if (from == design) return to;
    const TervTipus* own = TervRekord(EN, design);
    const TervTipus record = own ? *own : TervTipus{};
    const int to = TervNew(10, 0);
    TervCopy2(10, &record, to);
    copies.emplace_back(design, to);
    return to;
}

// Turns up to two units of the planet (one with fewer than 7 tanks) to the rebels; the number turned.
int turn_groups(int q) {
    if (!st_fSearch(8549)) rebel_fleet();
    const int f = st_fSearch(8549);
    WF* field = battlefield_of(q);
    if (!field) return 0;
    const int limit = Bolygok[q].pHanyTank < 7 ? 1 : 2;
    int taken = 0;
    std::vector<std::pair<int, int>> copies;
    while (taken < limit) {
        RndClass draw(5);
        int chosen = -1;
        for (int s = 0; s < field->TankNum(); ++s)
            if (may_turn(*field, s, limit - taken) && draw.Next(1)) chosen = s;
        if (chosen < 0) break;
        WF_Tank& u = *field->Unit(chosen);
        const int design = u.GetTerv(), count = u.GetGroupSize();
        taken += count;
        TankDeleteGrWar(-q, design, count);
        u.SetSide(10);
        u.origside = 10;
        for (int32_t& o : u.origin) o = f;
        u.moved = 1;
        field->winnerset = 0;
        u.SetTerv(rebel_design(design, copies));
    }
    return taken;
}

// The uprising on the planet; true when a group changed side.
bool uprising(int q) {
    if (turn_groups(q) == 0) return false;
    if (!st_bSearch(8540, 1)) st_bAddNewAzonosito(q, 8540);
    st_bShow(8540, -1);
    if (st_vGet(8548) == 0) st_ShowAnim(_s(6, 8541));
    st_vSet(8548, 1);
    AktKepKell = SCREEN_COLONY;
    AktPlanetKell = q;
    Story_UtalokBarkacsolniDeNeLegyenGrwarFrissitesEzenABolygon = q;
    SetIdoPause(true, false);
    StoryAdat.NoColonyTicker = 1;
    st_vInc(8540);
    return true;
}

// The uprising counter runs out: the planet of the uprising when one happens now, else 0.
int uprising_due() {
    int q = st_bSearch(8540, 1);
    const int exempt = st_bSearch(8060, 1);
    if (!q) q = choose_rebel_planet(exempt);
    if (st_vGet(8540) == 3) {
        NewMessage(8543, 0);
        st_EndChapter();
        return 0;
    }
    const bool rises = LetezoBolygo(q) && Bolygok[q].pHanyTank > 4;
    st_szStart(8540, rndlog(5, 80, 180, __FILE__, __LINE__));
    return rises && uprising(q) ? q : 0;
}

template <typename Each>
void each_player_group(int p, Each&& each) {
    WF* field = battlefield_of(p);
    if (!field) return;
    for (int s = 0; s < field->TankNum(); ++s)
        if (field->TankUsed(s) && field->Unit(s)->GetSide() == EN) each(*field->Unit(s));
}

// The chance in percent that a group keeps calm: the police stations against the population, 25 to 75.
int calm_chance(int b) {
    const int police = working_buildings(b, 6);
    const long long c = (long long)police * 5000 * 80 / ((long long)Bolygok[b].pLakossag + 1);
    return int(std::clamp<long long>(c, 25, 75));
}

void battle_starts(int b) {
    st_vSet(8549, b);
    const int c = calm_chance(b);
    if (DEBUGX) {
        char line[160];
        std::snprintf(line, sizeof line, "Ground battle on %d (%s) police: %d inhab: %d val:%d", b, st_PlanetName(b),
                      working_buildings(b, 6), Bolygok[b].pLakossag, c);
        AddSzoveg(line, 7);
    }
    each_player_group(b, [c](WF_Tank& u) {
        if (rndlog(5, 1, 100, __FILE__, __LINE__) > c) u.SetMadness(true);
    });
}

void battle_over(int b) {
    StoryAdat.NoColonyTicker = 0;
    st_vSet(8549, 0);
    const int n = st_vGet(8540);
    if (n == 1 || n == 2) {
        NewMessage(n == 1 ? 8540 : 8541, 0);
        SetParamStr(1, st_PlanetName(b));
    }
    each_player_group(b, [](WF_Tank& u) {
        u.SetMadness(false);
        u.NoTarget();
    });
}

// The planet is lost, or its police stations (or type-7 buildings) suffice again: the unrest is over.
void daily_unrest() {
    const int q = st_bSearch(8540, 1);
    if (!player_planet(q)) return st_EndChapter();
    const int population = Bolygok[q].pLakossag;
    for (const auto& [type, per, kind] : {std::tuple{6, 5000, 8542}, std::tuple{7, 7000, 8545}}) {
        if (population < per * working_buildings(q, type)) {
            NewMessage(kind, 0);
            SetParamStr(1, st_PlanetName(q));
            return st_EndChapter();
        }
    }
}

void story854() {
    StoryBlock(854, [](bool setUp) {
        if (setUp) {
            st_szStart(8540, 100);
            st_vSet(8540, 0);
            rebel_fleet();
            st_vSet(8549, 0);
        }
        int risen = 0;
        if (st_Counter(8540)) risen = uprising_due();
        const int watched = st_vGet(8549);
        if (watched && st_GrWarPart(0, 0) && GrWarBolygo == watched) battle_over(watched);
        if (st_Olvas(8540)) st_AddGameInfo(8541, st_PlanetName(st_bSearch(8540, 1)), nullptr, nullptr, 1, -1);
        if (st_GrWarStart(0, 0) && st_vGet(8548) && player_planet(GrWarBolygo))
            battle_starts(GrWarBolygo);
        else if (risen)
            battle_starts(risen);
        if (st_Daily() && st_vGet(8548)) daily_unrest();
        if (st_Counter(8549)) {
            NewMessage(8542, 0);
            st_EndChapter();
        }
    });
}

} // namespace line852

void st_Elem_852() {
    line852::story852();
}
void st_Elem_854() {
    line852::story854();
}
