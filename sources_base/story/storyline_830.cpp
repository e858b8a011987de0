// The storyline chapters 830 to 835. 830 marks two planets of a dying star; 831 races the player for inventions 161
// to 171; 832 wants empire 13 wiped out before a deadline; 834 holds a planet against five waves of empire 1; 835
// wants the player's second-strongest enemy wiped out.
#include "sources_base/story/storyline_830.h"

#include "sources_base/galaxy/starmap.h"
#include "sources_base/messages/messages.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/story/side_stories.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_data.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_end.h"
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
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_texts.h"
#include "sources_base/world/texts_builtin.h"

#include <cmath>
#include <string>

namespace line830 {

// The planet a story id is bound to; an unbound id (0) is never operated on, as planet 0 is the new-planet template.
int bound(int id) {
    return st_bSearch(id, 1);
}

// The player's fleet nearest to the fleet's position truncated to integers; 0 when the player has none.
int nearest_player_fleet(int f) {
    return st_fGetNearest(int(Flottak[f].fx), int(Flottak[f].fy), EN);
}

void attack_fleet(int f, int target) {
    if (FlottaHasznalt(f) && FlottaHasznalt(target)) FlottaMozgat(f, 2, 2, float(target), 0);
}

// --- 830: the planets of the coming supernova --------------------------------------------------------------------

void ground_battle_won_830() {
    st_vSet(8301, 1);
    st_RemoveGameInfo(8301);
    if (st_vGet(8300) == 1) {
        const int other = bound(8302);
        if (other && Bolygok[other].pTulaj == 16) {
            NewMessage(8307, 0);
            st_AddGameInfo(8302, nullptr, nullptr, nullptr, 1, -1);
        } else {
            NewMessage(8306, 0);
        }
        return;
    }
    NewMessage(8301, 0);
    st_bShow(8302, -1);
    st_bSetRadarMsg(8302, false);
    st_AddGameInfo(8302, nullptr, nullptr, nullptr, 1, -1);
}

void story830() {
    StoryBlock(830, [](bool setUp) {
        if (setUp) {
            StoryInit_GenerateSupernovaBolygok_de_nem_kell_elore_meghivni(1);
            NewMessage(8309, 0);
            SetParamStr(1, st_EmpireName(EN));
            SetParamStr(2, st_PlanetName(bound(8301)));
            st_szStart(8301, 900);
            st_szStart(8302, 15);
            st_bShow(8301, -1);
            st_bSetRadarMsg(8302, true);
            AutoAddtank(8301);
            AutoAddtank(8302);
        }
        if (st_RangeB(8302)) {
            NewMessage(8308, 0);
            st_vSet(8300, 1);
        }
        if (st_Counter(8302)) NewMessage(8300, 0);
        if (st_Olvas(8300)) st_AddGameInfo(8301, nullptr, nullptr, nullptr, 1, -1);
        if (st_GrWarPart(0, 8301) && GrWarAttackerWin) ground_battle_won_830();
        // The entry goes; its undo record stays with the story until it ends.
        if (st_GrWarPart(0, 8302) && GrWarAttackerWin) RemoveGameInfo(8302);
        if (st_Counter(8301)) {
            NewMessage(st_vGet(8301) == 1 ? 8302 : 8303, 0);
            if (const int doomed = bound(8301)) st_BolygoDestroy(doomed);
            st_ShowAnim(_s(6, 8301));
            st_EndChapter();
        }
    });
}

// --- 831: the research race ----------------------------------------------------------------------------------------

constexpr int RaceFirst = 161, RaceLast = 171;

int deadline_months() {
    return st_Diff(12, 10, 7, 5);
}

// The halving divides the progress as integers; the bits it drops are kept in variable 8318 (bit k for invention
// 161 + k), so that the doubling gives the player's progress back whole. The research time is a float and halves
// exactly. Without this every race would cost an odd progress a day of research.
void halve_race() {
    int dropped = 0;
    for (int n = RaceFirst; n <= RaceLast; ++n) {
        TalalmanyTipus& t = Talalmanyok[n];
        t.rKutatasIdo *= 0.5f;
        if (EN < 0 || EN > 18) continue;
        if (t.rKutatasAktIdo[EN] % 2 != 0) dropped |= 1 << (n - RaceFirst);
        t.rKutatasAktIdo[EN] /= 2;
    }
    st_vSet(8318, dropped);
    st_vSet(8319, 1);
}

void double_race() {
    const int dropped = st_vGet(8318);
    for (int n = RaceFirst; n <= RaceLast; ++n) {
        TalalmanyTipus& t = Talalmanyok[n];
        t.rKutatasIdo *= 2.0f;
        if (EN < 0 || EN > 18) continue;
        t.rKutatasAktIdo[EN] = t.rKutatasAktIdo[EN] * 2 + ((dropped >> (n - RaceFirst)) & 1);
    }
    st_vSet(8318, 0);
    st_vSet(8319, 0);
}

bool researching_race() {
    if (EN < 0 || EN > 18) return false;
    for (int n = RaceFirst; n <= RaceLast; ++n)
        if (Talalmanyok[n].rProjectAllapot[EN] == 4 || Talalmanyok[n].rKutatasAktIdo[EN] > 0) return true;
    return false;
}

void story831() {
    StoryBlock(831, [](bool setUp) {
        bool restore = false, ends = false;
        if (setUp) {
            if (EN >= 0 && EN <= 18 && Talalmanyok[162].rProjectAllapot[EN] == 5)
                st_EndChapter();
            else
                NewMessage(8310, 0);
        }
        const int d = deadline_months();
        if (st_Olvas(8310)) {
            st_AddGameInfo(8311, nullptr, nullptr, nullptr, 1, -1);
            st_szStart(8312, 4);
            st_szStart(8311, d * 30);
        }
        if (st_Counter(8312)) {
            NewMessage(8311, 0);
            SetParamInt(1, d + 4);
            SetParamInt(2, d);
            halve_race();
        }
        if (st_Special(13, EN, 0, 0) && SpecialData2 >= RaceFirst && SpecialData2 <= RaceLast) {
            if (st_szIsNowGoing(8311)) {
                NewMessage(8312, 0);
                SetParamStr(1, side_invention_name(SpecialData2));
                restore = true;
            } else {
                NewMessage(8313, 0);
            }
            ends = true;
        }
        if (!ends && st_Counter(8311)) {
            NewMessage(researching_race() ? 8314 : 8315, 0);
            restore = true;
        }
        // Also in the check whose invention ends the story.
        if (restore && st_vGet(8319) == 1) double_race();
        if (ends) st_EndChapter();
    });
}

// --- 832: empire 13 -------------------------------------------------------------------------------------------------

constexpr int GuardFirst = 8320;

void guard_day(int i) {
    const int f = st_fSearch(GuardFirst + i, 1);
    const int p = bound(GuardFirst + i);
    if (!f || !p) return;
    if (Bolygok[p].pTulaj == 13) {
        const int n = nearest_player_fleet(f);
        if (n && dist(float(int(Flottak[f].fx)), float(int(Flottak[f].fy)), Flottak[n].fx, Flottak[n].fy) < 20) {
            attack_fleet(f, n);
        } else if (side_rnd(1, 30) == 1) {
            const int r = side_rnd(5, 20);
            const double a = side_rnd(1, 360) * 3.141592 / 180;
            FlottaMozgat(f, 1, 0, float(Bolygok[p].px + r * std::cos(a)), float(Bolygok[p].py + r * std::sin(a)));
        }
        return;
    }
    if (Flottak[f].fHanyTank != 0)
        FlottaMozgat(f, 2, 1, float(p), 0);
    else if (const int n = nearest_player_fleet(f))
        attack_fleet(f, n);
}

void set_up_832() {
    int planets[3];
    for (int i = 0; i < 3; ++i) {
        planets[i] = bound(GuardFirst + i);
        if (!planets[i]) {
            LEGACY_REPORT("the campaign map binds the planets of empire 13", "st_Elem_include");
            continue;
        }
        st_SetBolygoTulaj(planets[i], 13, -1);
        st_bShow(GuardFirst + i, -1);
    }
    for (int i = 0; i < 3; ++i) {
        if (!planets[i]) continue;
        AutoAddtank(GuardFirst + i);
        AutoAddBuilding(GuardFirst + i);
    }
    st_szStart(8321, st_Diff(3000, 2600, 2200, 1900));
    NewMessage(8320, 0);
    for (int i = 0; i < 3; ++i)
        if (planets[i]) st_fNewEx(_s(5, GuardFirst + i), 13, GuardFirst + i, 0.09f, 2, planets[i]);
}

bool empire13_gone() {
    return st_bSearch(-13, 1) == 0 && st_fSearch(-13, 1) == 0;
}

void story832() {
    StoryBlock(832, [](bool setUp) {
        if (setUp) set_up_832();
        bool check = false;
        if (st_Daily())
            for (int i = 0; i < 3; ++i) guard_day(i);
        if (st_Olvas(8320)) st_AddGameInfo(8321, nullptr, nullptr, nullptr, 1, -1);
        if (st_GrWarPart(0, 0) && GrWarBolygoRegiTulaj == 13 && st_bSearch(-13, 1) == 0) {
            st_szStart(8327, 100);
            check = true;
        }
        if (st_Counter(8327) && st_bSearch(-13, 1) == 0) {
            while (const int f = st_fSearch(-13, 1)) FlottaDelete(f);
            check = true;
        }
        if ((check || st_SpWarPart(0) != 0) && empire13_gone()) st_EndChapter();
        if (st_Counter(8321)) {
            st_DefeatMessage(8321);
            st_szStart(8329, 3);
        }
        if (st_Counter(8329)) DIE();
    });
}

// --- 834: the planet held against five waves ---------------------------------------------------------------------

constexpr int WaveFirst = 8340, Waves = 5;

void set_up_834() {
    if (st_bSearch(-1, 0) == 0) st_ChapterCannotGoOn();
    if (const int p = bound(8340)) {
        st_bSetExtra(-p, true);
        st_bShow(8340, -1);
        Bolygok[p].pRadarRange = 5;
        st_Ozonviz(9, p, 834);
    } else {
        LEGACY_REPORT("the campaign map binds the planet to hold", "st_Elem_include");
    }
    const int days[Waves] = {240, 400, 700, 750, 755};
    for (int i = 0; i < Waves; ++i) st_szStart(WaveFirst + i, days[i]);
    NewMessage(8340, 0);
}

// The player's fleet nearest to the planet within 20 (the distance the fleet search measures, |dx| + |dy|); 0 when
// none. Walking the general fleet search from one fleet number to the next would find the arrived wave itself, which
// stands at the planet, and stop at the first gap in the numbers: the planet could never fall, and a defender could
// be missed.
int defender_at(int p) {
    int best = 0;
    float limit = 20;
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        if (!FlottaHasznalt(f) || Flottak[f].fTulaj != EN) continue;
        const float d = std::fabs(Flottak[f].fx - Bolygok[p].px) + std::fabs(Flottak[f].fy - Bolygok[p].py);
        if (d < limit) {
            limit = d;
            best = f;
        }
    }
    return best;
}

// A wave at the planet attacks its nearest defender of the player; without one the planet is lost.
void wave_arrived(int p) {
    if (const int t = defender_at(p)) {
        attack_fleet(ErkezettFlottaNumber, t);
        return;
    }
    st_DefeatMessage(8341);
    StartStory(406, false);
    st_EndChapter();
}

void story834() {
    StoryBlock(834, [](bool setUp) {
        if (setUp) set_up_834();
        const int p = bound(8340);
        if (p && st_Special(10, 0, p, 0)) {
            if (const int mysterious = bound(8560)) st_SetBolygoTulaj(mysterious, 0, -1);
            if (SpecialData1 == EN) AddSzoveg(_s(5, 8560), 1);
        }
        if (st_Olvas(8340)) st_AddGameInfo(8341, nullptr, nullptr, nullptr, 1, -1);
        for (int i = 0; i < Waves; ++i) {
            if (!st_Counter(WaveFirst + i)) continue;
            if (st_bSearch(-1, 1) == 0) st_ChapterCannotGoOn();
            st_fNewEx(_s(5, WaveFirst + i), 1, WaveFirst + i, 0.09f, 2, 0);
            st_fMoveToPlanet(WaveFirst + i, 8340);
            if (i == Waves - 1) st_vSet(8349, 1);
        }
        if (st_Daily())
            for (int i = 0; i < Waves; ++i)
                if (st_fSearch(WaveFirst + i, 1) && st_FlottaAll(WaveFirst + i)) st_fMoveToPlanet(WaveFirst + i, 8340);
        for (int i = 0; i < Waves && p; ++i)
            if (st_ArrivedB(WaveFirst + i, 8340)) wave_arrived(p);
        if (st_SpWarPart(0) != 0 && st_vGet(8349) == 1) {
            bool any = false;
            for (int i = 0; i < Waves; ++i) any = any || st_fSearch(WaveFirst + i, 0) != 0;
            if (!any) {
                NewMessage(8342, 0);
                st_EndChapter();
            }
        }
    });
}

// --- 835: the second-strongest enemy -----------------------------------------------------------------------------

// In Hungarian the enemy's race name, with "i" for empire 1; otherwise its name.
std::string enemy_line(int v) {
    if (Lang != 4) return st_EmpireName(v);
    const int race = v >= 0 && v <= 18 ? PlayerFaj[v] : 0;
    std::string line = race >= 1 && race <= 14 ? static_cast<const char*>(Faj_Nev[race]) : "";
    if (v == 1) line += "i";
    return line;
}

// Counts v's planets the player can see; their revolt and conquest blocks go, and the last one gets them back.
int count_enemy_planets(int v) {
    if (v < 1 || v > 18) return 0;
    int count = 0, last = 0;
    for (int q = 1; q <= BolygokSzama(); ++q) {
        const BolygoTipus& b = Bolygok[q];
        if (b.pTulaj != v || b.pFelderites[EN] < 0) continue;
        if (st_bIsExtra(-q)) st_bSetExtra(-q, false);
        ++count;
        last = q;
    }
    if (count == 1) st_bSetExtra(-last, true);
    return count;
}

void story835() {
    StoryBlock(835, [](bool setUp) {
        const int v = st_vGet(8359);
        if (setUp) {
            const std::string line = enemy_line(v);
            st_AddGameInfo(8351, line.c_str(), nullptr, nullptr, 1, -1);
            st_vSet(8351, 0);
        }
        if ((st_GrWarPart(0, 0) || st_Daily()) && count_enemy_planets(v) == 0 && st_vGet(8351) == 0) {
            NewMessage(8352, 0);
            st_RemoveGameInfo(8351);
            st_szStart(8351, 20);
            st_vSet(8351, 1);
        }
        if (st_Counter(8351)) {
            NewMessage(8353, 0);
            const int strongest = st_bGetLegerosebb(0);
            st_bAddNewAzonosito(strongest, 8351);
            SetParamStr(1, st_PlanetName(strongest));
            st_EndChapter();
        }
    });
}

} // namespace line830

void st_Elem_830() {
    line830::story830();
}
void st_Elem_831() {
    line830::story831();
}
void st_Elem_832() {
    line830::story832();
}
void st_Elem_834() {
    line830::story834();
}
void st_Elem_835() {
    line830::story835();
}
