// The random side stories 152 to 170: short world events and offers (an earthquake, buildings cut, stopped or
// raised, a planet's richness halved or raised, a research finished at once, power switched off for a grant, an
// event at a building, a single message, an invention for sale).
#include "sources_base/story/side_stories.h"

#include "sources_base/messages/messages.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/story/story_planets.h"
#include "sources_base/story/story_video.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"

#include <algorithm>

namespace {

// Message kind K, or K3 in campaign type 3.
int kind3(int k, int k3) {
    return CampaignType == 3 ? k3 : k;
}

// Building slots 1 to the slots handed out of a planet, as the stories walk them.
int slots(int p) {
    return LetezoBolygo(p) && Epuletek[p] ? std::clamp<int>(HanyEpuletLefoglalva[p], 0, BuildingSlots(p)) : 0;
}

template <typename F>
void each_building(int p, int type, F&& f) {
    for (int s = 1; s <= slots(p); ++s)
        if (Epuletek[p][s].eTipus == type) f(Epuletek[p][s]);
}

bool holds_any(int p, int lo, int hi) {
    for (int s = 1; s <= slots(p); ++s)
        if (Epuletek[p][s].eTipus >= lo && Epuletek[p][s].eTipus <= hi) return true;
    return false;
}

bool developed(int invention) {
    return EN >= 0 && EN <= 18 && Talalmanyok[invention].rProjectAllapot[EN] == 5;
}

int player_planet(int id) {
    const int p = st_bSearch(-EN, 0);
    if (!p) throw CStoryWinException(0);
    st_bAddNewAzonosito(p, id);
    return p;
}

// --- 152: earthquake ---------------------------------------------------------------------------------------------
void story152() {
    StoryBlock(152, [](bool setUp) {
        if (!setUp) return;
        NewMessage(1521, 0);
        const int p = player_planet(1521);
        SetParamStr(1, Bolygok[p].pNev);
        for (int s = 1; s <= slots(p); ++s) {
            EpuletTipus& e = Epuletek[p][s];
            if (e.eTipus == 0 || side_rnd(0, 100) >= 40) continue;
            const int hp = e.eTipus <= 55 ? EpuletekLeiro[e.eTipus].HP : 0;
            e.eDamage += hp * side_rnd(20, 75) / 100;
            // The quake damages; it never brings a building down.
            if (e.eDamage >= hp) e.eDamage = hp - 1;
        }
        st_Foldrenges(p);
        side_end(152);
    });
}

// --- 153 and 161: output of a building type cut or raised --------------------------------------------------------
// A try every 60 days after the first 10: the invention developed and a random planet of the player holding a
// finished building of the type. Answers the planet, 0 when the try failed (the counter runs again).
int building_try(int invention, int type, int counter) {
    const int p = developed(invention) ? st_bSearch(-EN, 1) : 0;
    if (p && st_eSearch3(p, type)) return p;
    st_szStart(counter, 60);
    return 0;
}

void story153() {
    StoryBlock(153, [](bool setUp) {
        if (setUp) st_szStart(1531, 10);
        if (!st_Counter(1531)) return;
        const int p = building_try(133, 53, 1531);
        if (!p) return;
        NewMessage(kind3(1531, 4531), 0);
        const int v = side_rnd(10, 80);
        st_vSet(1531, v);
        SetParamStr(1, Bolygok[p].pNev);
        each_building(p, 53, [v](EpuletTipus& e) { e.eModosito = uint8_t(e.eModosito * v / 100); });
        BolygoInfoAdd(p, 1531, true);
        st_bAddNewAzonosito(p, 1531);
        side_end(153);
    });
}

// --- 155: richness of a planet halved ----------------------------------------------------------------------------
void story155() {
    StoryBlock(155, [](bool setUp) {
        if (!setUp) return;
        const int n = side_player_planets();
        if (n <= 5 || n >= 40) {
            side_end(155, false);
            return;
        }
        int p = 0;
        for (int k = 0; k < 30; ++k) {
            p = st_bSearch(-EN, 0);
            if (p && Bolygok[p].pGazdagsag <= 100) break;
        }
        if (p && !BolygoInfoIs(p, 1641)) {
            Bolygok[p].pGazdagsag /= 2;
            NewMessage(holds_any(p, 19, 22) ? kind3(1551, 4551) : kind3(1552, 4552), 0);
            st_bAddNewAzonosito(p, 1551);
            SetParamStr(1, Bolygok[p].pNev);
        }
        side_end(155);
    });
}

// --- 156: buildings of type 53 stopped ---------------------------------------------------------------------------
void story156() {
    StoryBlock(156, [](bool setUp) {
        if (!setUp) return;
        NewMessage(kind3(1561, 4561), 0);
        const int p = player_planet(1561);
        each_building(p, 53, [](EpuletTipus& e) { e.eModosito = 0; });
        SetParamStr(1, Bolygok[p].pNev);
        BolygoInfoAdd(p, 1561, true);
        side_end(156);
    });
}

void story161() {
    StoryBlock(161, [](bool setUp) {
        if (setUp) st_szStart(1611, 10);
        if (!st_Counter(1611)) return;
        const int p = building_try(134, 54, 1611);
        if (!p) return;
        st_bAddNewAzonosito(p, 1611);
        NewMessage(kind3(1611, 4611), 0);
        SetParamStr(1, Bolygok[p].pNev);
        // The modifier has 8 bits: a raised one is held at 255 rather than wrapped to a small figure.
        each_building(p, 54, [](EpuletTipus& e) { e.eModosito = uint8_t(std::min(255, int(e.eModosito * 1.33))); });
        BolygoInfoAdd(p, 1611, true);
        side_end(161);
    });
}

// --- 163: a research finished at once ----------------------------------------------------------------------------
void story163() {
    StoryBlock(163, [](bool setUp) {
        if (!setUp) return;
        int valasztott = 0, k = 0;
        for (int a = 0; a < 12; ++a)
            for (int i = 16 * a + 1; i <= 16 * a + 16; ++i)
                if (EN >= 0 && EN <= 18 && Talalmanyok[i].rProjectAllapot[EN] == 4) {
                    if (side_rnd(0, k++) == 0) valasztott = i;
                    break;
                }
        if (!valasztott) {
            side_end(163, false);
            return;
        }
        st_SetTalalmanyAllapot(valasztott, 5, EN);
        NewMessage(kind3(1631, 4631), 0);
        SetParamStr(1, side_invention_name(valasztott));
        side_end(163);
    });
}

// --- 164: richness of a planet raised ----------------------------------------------------------------------------
void story164() {
    StoryBlock(164, [](bool setUp) {
        if (!setUp) return;
        const int p = st_bSearch(-EN, 0);
        if (p && !BolygoInfoIs(p, 1551)) {
            st_bAddNewAzonosito(p, 1641);
            Bolygok[p].pGazdagsag += CampaignType == 3 ? 16 : 20;
            NewMessage(kind3(1641, 4641), 0);
            SetParamStr(1, Bolygok[p].pNev);
        }
        side_end(164);
    });
}

// --- 165: power buildings switched off, with a grant -------------------------------------------------------------
void story165() {
    StoryBlock(165, [](bool setUp) {
        if (setUp) {
            st_szStart(1651, 60);
            const int p = st_bSearch(-EN, 0);
            st_BolygoMoralValt(p, 20);
            st_bAddNewAzonosito(p, 1651);
            for (int s = 1; s <= slots(p); ++s) {
                EpuletTipus& e = Epuletek[p][s];
                if (e.eTipus >= 19 && e.eTipus <= 22) e.buildingState = uint8_t(e.buildingState & ~eAktiv);
            }
            st_bShow(1651, -1);
            st_AddMoney(100000, EN);
            NewMessage(1651, 0);
            st_ShowAnim(_s(6, 1651));
            SetParamStr(1, LetezoBolygo(p) ? Bolygok[p].pNev : "");
        }
        if (st_Counter(1651)) side_end(165);
    });
}

// --- 166: event at a finished building of type 13 ----------------------------------------------------------------
void story166() {
    StoryBlock(166, [](bool setUp) {
        if (!setUp) return;
        int p = 0;
        for (int k = 0; k < 20 && !p; ++k) {
            const int c = st_bSearch(-EN, 0);
            for (int s = 1; s <= slots(c) && !p; ++s)
                if (Epuletek[c][s].eTipus == 13 && Epuletek[c][s].eEpIdo == 0) p = c;
        }
        if (!p) {
            side_end(166, false);
            return;
        }
        st_ShowAnim(_s(6, 1661));
        NewMessage(1661, 0);
        st_bAddNewAzonosito(p, 1661);
        SetParamStr(2, Bolygok[p].pNev);
        side_param_empire(1, EN);
        st_GlobalMoralValt(5);
        st_BolygoMoralValt(p, 10);
        side_end(166);
    });
}

// --- 169: a single message ---------------------------------------------------------------------------------------
void story169() {
    StoryBlock(169, [](bool setUp) {
        if (!setUp) return;
        NewMessage(1691, 0);
        side_end(169);
    });
}

// --- 170: an invention for sale ----------------------------------------------------------------------------------
void offer170(int kind, int kind3rd) {
    NewMessage(kind3(kind, kind3rd), 50);
    SetParamStr(1, side_invention_name(st_vGet(1701)));
    SetParamInt(2, st_vGet(1702));
}

void story170() {
    StoryBlock(170, [](bool setUp) {
        // The campaign-3 kinds answer as the base kinds.
        if (MessageSelectedBlokk == 4701) MessageSelectedBlokk = 1701;
        if (MessageSelectedBlokk == 4702) MessageSelectedBlokk = 1702;
        if (setUp) {
            const int i = st_GetRandomTalalmany(-1, 0);
            if (!i) throw CStoryWinException(170);
            st_vSet(1701, i);
            st_vSet(1702, Talalmanyok[i].rKutatasMoney / 2);
            offer170(1701, 4701);
            st_vSet(1709, 1);
        }
        const int i = st_vGet(1701);
        if (st_Daily() && developed(i)) {
            if (st_vGet(1709) == 1) KiszedUzenet(kind3(1701, 4701));
            if (st_vGet(1709) == 2) KiszedUzenet(kind3(1702, 4702));
        }
        // Answer 2 to the second offer charges the price once, as the first does.
        if (st_Message(1701, 2) || st_Message(1702, 2)) {
            st_AddMoney(-st_vGet(1702), EN);
            st_SetTalalmanyAllapot(i, 5, EN);
            side_end(170);
        }
        if (st_Message(1701, 3)) {
            st_szStart(1701, 140);
            st_vSet(1709, 0);
        }
        if (st_Elevul(1701) || st_Elevul(1702) || st_Message(1702, 4)) side_end(170);
        if (st_Counter(1701)) {
            if (EN >= 0 && EN <= 18 && i >= 1 && i <= 192 && Talalmanyok[i].rProjectAllapot[EN] >= 5) {
                side_end(170);
            } else {
                offer170(1702, 4702);
                st_vSet(1709, 2);
            }
        }
    });
}

} // namespace

void st_Rnd_152() {
    story152();
    story153();
    story155();
    story156();
    story161();
    story163();
    story164();
    story165();
    story166();
    story169();
    story170();
}
