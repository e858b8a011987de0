// Story world effects; see the header.
#include "sources_base/story/story_effects.h"

#include "sources_base/colony/colony_economy.h"
#include "sources_base/colony/colony_state.h"
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/galaxy/starmap_generate.h"
#include "sources_base/galaxy/starmap_keys.h"
#include "sources_base/research/research.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar_battles.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_end.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/story/story_planets.h"
#include "sources_base/trade/trade.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fate.h"
#include "sources_base/world/routines_texts.h"

#include <algorithm>
#include <climits>

// Turns the decisions of stories into changes of the shared world tables: relations, morale,
// market prices, planets and their buildings, spy missions, research and production. A bad planet,
// empire or invention index usually makes a call do nothing, while st_bSetAgresszivGyartas throws
// to end the story. Changes that have to go with their story are also entered through st_Ozonviz,
// under the given owning story or StoryLastChecked. The spy chances read the current spy from
// KemkedesTulaj and KemkedesAktKem, so these two must be set before a chance is asked for.
int32_t CounterIntelligence_kem;

namespace {

constexpr const char* ModulStoryEffects = "story_effects.cpp";

// Empire 0, the owner value of an independent planet, fails this test, so a function that allows
// independence has to let 0 through separately.
bool hatas_birodalom(int e) { return e >= 1 && e <= 18; }

// The treaty state is stored once per direction; writing one side alone would let
// st_HaborubanAllE(a, b) and st_HaborubanAllE(b, a) disagree.
void szerzodes(int a, int b, uint8_t allapot) {
    if (!hatas_birodalom(a) || !hatas_birodalom(b)) return;
    Viszony[a][b].vSzovetsegiAllapot = allapot;
    Viszony[b][a].vSzovetsegiAllapot = allapot;
}

// The state is written after BirodalomBeketKot, so the treaty asked for is what stands at the end.
void beke(int a, int b, uint8_t allapot) {
    if (!hatas_birodalom(a) || !hatas_birodalom(b)) return;
    BirodalomBeketKot(a, b);
    szerzodes(a, b, allapot);
}

// The slot of a story mission id among the spy missions 14 to 25; -1 when it is none of them.
int kuldetes_hely(int id) {
    // Callers add 14 to the slot to get the mission number: id 1271 is in slot 2, hence mission
    // 16.
    for (int i = 0; i < 12; ++i)
        if (StoryKuldetes[i] == id && id != 0) return i;
    return -1;
}

// Invention 0 and owner 0 both give false, so the building generators fall back to their basic
// types for them.
bool kifejlesztette(int empire, int invention) {
    return hatas_birodalom(empire) && invention >= 1 && invention <= 192 && Talalmanyok[invention].rProjectAllapot[empire] == 5;
}

int epulet_talalmany(int type) { return EpuletekLeiro[type].Talalmany; }

// The current spy's skill (1 to 3); 0 without a current spy.
int tudas(int n) {
    if (KemkedesTulaj < 0 || KemkedesTulaj > 8 || KemkedesAktKem < 1 || KemkedesAktKem > 12) return 0;
    return Kemek[KemkedesTulaj][KemkedesAktKem].sTudas[n];
}

// The lower bound is applied last and wins if the two cross. With roll, a draw from 0 to 99 must
// lie below the chance: 30 succeeds on 0 to 29, and 100 cannot fail.
int esely_vegzes(int chance, int min, int max, bool roll) {
    chance = std::max(std::min(chance, max), min);
    if (roll) return rndlog(5, 0, 99, __FILE__, __LINE__) < chance;
    return chance;
}

} // namespace

// --- Relations and morale --------------------------------------------------------------------------------------

void st_ViszonyValt(int a, int b, int amount) {
    if (!hatas_birodalom(a) || !hatas_birodalom(b)) return;
    int16_t& v = Viszony[b][a].vStoryViszony;
    // Held at the 16-bit limits: a wrap-around would turn a friend into a foe.
    const long long osszeg = (long long)v + (long long)amount * 100;
    // From -30000, an amount of -100 stops at -32768 instead of reaching -40000.
    v = int16_t(std::clamp<long long>(osszeg, INT16_MIN, INT16_MAX));
}

// Shifts how empires 1 to 8 stand towards EN, leaving out empire 5 and EN itself.
void st_ViszonyMindenkivel(int amount) {
    for (int e = 1; e <= 8; ++e)
        if (e != 5 && e != EN) st_ViszonyValt(EN, e, amount);
}

// Protection is a count, kept from index 0 for empires 1 to 8. Each call adds one and its undo
// entry of kind 13 takes one off, so when two stories protect the same empire, the end of one
// leaves the other's protection standing.
void st_SetBirodalomVedelem(int empire, int owningStory) {
    if (empire < 1 || empire > 8) return;
    ++StoryAdat.Protection[empire - 1];
    st_Ozonviz(13, empire, owningStory == -1 ? StoryLastChecked : owningStory);
}

void st_SetSzovetsegesViszony(int a, int b) { beke(a, b, 5); }
void st_SetNonagressionViszony(int a, int b) { beke(a, b, 4); }
void st_SetSemlegesViszony(int a, int b) { beke(a, b, 3); }

// Both sides get treaty state 1, but only b's attitude towards a drops, by 10000, so the order of
// the arguments matters.
void st_SetHaborusViszony(int a, int b) {
    st_ViszonyValt(a, b, -100);
    szerzodes(a, b, 1);
}

// Any state below 3 counts as war; 3, 4 and 5 are the neutral, non-aggression and alliance states
// set above. An index outside 1 to 18 is not at war.
bool st_HaborubanAllE(int a, int b) { return hatas_birodalom(a) && hatas_birodalom(b) && Viszony[a][b].vSzovetsegiAllapot < 3; }

// The sign is turned round: an amount of 5 takes 50 off the reducing term, and -5 adds 50 to it.
// The speed is set anew, not accumulated.
void st_GlobalMoralValt(int amount) {
    GlobalisMoralCSokkentoBarkacs -= amount * 10;
    GlobalisMoralCSokkentoBarkacsSebesseg = 6;
}

void st_BolygoMoralValt(int planet, int amount) {
    if (!LetezoBolygo(planet)) return;
    Bolygok[planet].pMoralCSokkentoBarkacs -= amount * 10;
    Bolygok[planet].pMoralCSokkentoBarkacsSebesseg = 6;
}

void st_TerrorCselValt(int) {}

// --- Market ----------------------------------------------------------------------------------------------------

void st_SetTozsdeOlcso(bool on) {
    int32_t& n = StoryAdat.CheapMarket;
    // An off without a matching on is ignored, which keeps the count from going below 0.
    if (!on && n <= 0) return;
    const int elotte = n;
    n += on ? 1 : -1;
    // Only the first on and the last off touch the prices; a step from 1 to 2 or back leaves them.
    // 125 percent reverses 80 percent: 500 becomes 400, then 500 again.
    int szazalek = 0;
    if (elotte == 0 && n == 1) szazalek = 80;
    if (elotte == 1 && n == 0) szazalek = 125;
    if (!szazalek) return;
    for (int i = 0; i < TradeHanyTradeCuccVan && i < 41; ++i) TradeTervek[i].tAr = TradeTervek[i].tAr * szazalek / 100;
}

// Brings a single offer into line with a market that is cheap already. Offers repriced by
// st_SetTozsdeOlcso must not pass through here too, or 500 would fall to 400 and then to 320.
void st_CheckTradeTervAr(int offer) {
    if (StoryAdat.CheapMarket == 0 || offer < 0 || offer >= 41) return;
    TradeTervek[offer].tAr = TradeTervek[offer].tAr * 80 / 100;
}

// --- Planets ---------------------------------------------------------------------------------------------------

void st_Colonise(int planet, int empire, int race) {
    // Race 0 takes the empire's number as the race, whereas st_SetBolygoTulaj looks the race up in
    // PlayerFaj.
    if (!LetezoBolygo(planet) || !hatas_birodalom(empire) || Bolygok[planet].pTulaj == empire) return;
    Generate_Planet(planet, empire, race ? race : empire, false, false, 0, 0);
}

void st_SetBolygoTulaj(int planet, int empire, int race) {
    // Planet 0 is the new-planet template: an unbound story planet must not change it.
    // Empire 0 makes an owned planet independent (a seceding planet); its people keep their race.
    if (!LetezoBolygo(planet) || (empire != 0 && !hatas_birodalom(empire))) return;
    // For independence the race becomes 0, which the last step takes as leaving pFaj alone.
    if (race == -1) race = empire ? PlayerFaj[empire] : 0;
    // An unowned planet is generated with its new owner instead of being taken over; if it is to
    // be independent, nothing is left to do.
    if (Bolygok[planet].pTulaj == 0) {
        if (empire) Generate_Planet(planet, empire, race, true, false, 0, 0);
        return;
    }
    BolygoElfoglal(planet, empire);
    if (race != 0) Bolygok[planet].pFaj = uint8_t(race);
}

// The owner is removed first, so hiding and explosion act on an independent planet.
void st_BolygoDestroy(int planet) {
    if (!LetezoBolygo(planet)) return;
    BolygoElfoglal(planet, 0);
    st_bHide(-planet);
    StarmapBolygoFelrobban(planet);
}

// Adds civil buildings until, type group by type group, their capacity plus a fixed allowance
// reaches the population. Existing buildings are counted first, so a planet that has enough gets
// nothing.
void GenerateCivilBuildings(int planet) {
    if (!LetezoBolygo(planet) || !Epuletek[planet]) return;
    const int tulaj = Bolygok[planet].pTulaj;
    const int P = Bolygok[planet].pLakossag;
    int n[15] = {};
    for (int s = 1; s <= BuildingSlots(planet); ++s) {
        const int t = Epuletek[planet][s].eTipus;
        if (t >= 1 && t <= 14) ++n[t];
    }
    // The count rises whether or not the search finds a place; this is what ends the loops on a
    // full planet.
    auto epit = [&](int t) {
        EpuletNewSearchLocation(planet, t, true, 0, -1, -1);
        ++n[t];
    };
    // Gives the plain type a until invention inv is developed, then a draw between a and b. With a
    // population of 20000 and nothing built, the first loop places type 2 three times: 5000, 12000
    // and 19000 are too little, 26000 is enough.
    auto ket = [&](int a, int b, int inv) { return kifejlesztette(tulaj, inv) ? rndlog(5, a, b, __FILE__, __LINE__) : a; };
    while (n[2] * 7000 + n[3] * 12000 + 5000 < P) epit(ket(2, 3, 83));
    while (n[4] * 9000 + n[5] * 18000 + 5000 < P) epit(ket(4, 5, 85));
    while (n[6] * 7500 + 7500 < P) epit(6);
    while (n[7] * 10000 + 10000 < P) epit(7);
    if (P > 20000 && n[8] == 0) epit(8);
    // Type 13 buildings placed here count at 30000 each in the loop below, so fewer of the smaller
    // types follow.
    if (kifejlesztette(tulaj, epulet_talalmany(13)))
        while (n[13] * 30000 + 25000 < P) epit(13);
    while (n[10] * 4000 + n[11] * 8000 + n[12] * 14000 + n[13] * 30000 + 3000 < P) {
        RndClass valaszto(5);
        int t = 10;
        // Type 10 stays the choice when no invention is developed, so every round adds capacity.
        for (int c = 10; c <= 13; ++c)
            if (kifejlesztette(tulaj, epulet_talalmany(c)) && valaszto.Next(c - 9)) t = c;
        epit(t);
    }
}

// Sums production against consumption over the existing buildings and adds power plants while the
// balance is negative.
void GenerateEnergyBuildings(int planet) {
    if (!LetezoBolygo(planet) || !Epuletek[planet]) return;
    const int tulaj = Bolygok[planet].pTulaj;
    long long E = 0;
    for (int s = 1; s <= BuildingSlots(planet); ++s) {
        const int t = Epuletek[planet][s].eTipus;
        if (t > 55) continue;
        // Termeles weighs a hundredfold against Energia: a plant with Termeles 3 covers a
        // consumption of 300. Types above 55 were left out before this.
        if (t == 1 || (t >= 52 && t <= 55))
            E += (long long)EpuletekLeiro[t].Termeles * 100;
        else
            E -= EpuletekLeiro[t].Energia;
    }
    // Each plant adds its production; a table without any would never end the loop.
    for (int guard = 0; E < 0 && guard < 1000; ++guard) {
        RndClass valaszto(5);
        int t = 52;
        for (int c = 52; c <= 55; ++c)
            if (kifejlesztette(tulaj, epulet_talalmany(c)) && valaszto.Next(c - 51)) t = c;
        EpuletNewSearchLocation(planet, t, true, 0, -1, -1);
        // A plant without production cannot close the gap, so the loop stops after placing one.
        if (EpuletekLeiro[t].Termeles <= 0) break;
        E += (long long)EpuletekLeiro[t].Termeles * 100;
    }
}

// False only for an existing planet that carries the planet info -8080.
bool Story_SpBattleBejohet(int planet) { return !(LetezoBolygo(planet) && BolygoInfoIs(planet, -8080)); }

// --- Spy missions ----------------------------------------------------------------------------------------------

int st_EnableKemKuldetes(int id) {
    const int h = kuldetes_hely(id);
    if (h < 0) return 0;
    // Bit 0 alone is changed, so other bits of Engedelyezve survive. The undo entry of kind 5
    // switches the mission off again when the story ends.
    KemKuldetesek[14 + h].Engedelyezve |= 1;
    st_Ozonviz(5, id, StoryLastChecked);
    return 1;
}

int st_DisableKemKuldetes(int id) {
    const int h = kuldetes_hely(id);
    if (h < 0) return 0;
    KemKuldetesek[14 + h].Engedelyezve &= ~1;
    return 1;
}

int st_IsKemKuldetesEnabled(int id) {
    const int h = kuldetes_hely(id);
    return h < 0 ? 0 : KemKuldetesek[14 + h].Engedelyezve & 1;
}

int st_GetKuldetesID(int id) {
    const int h = kuldetes_hely(id);
    return h < 0 ? 0 : 14 + h;
}

int st_KemEsely(int kind, int difficulty, int min, int max, bool roll) {
    const int s1 = tudas(1), s2 = tudas(2), s3 = tudas(3);
    int v = 0;
    switch (kind) {
    case 1:
    case 2: v = s1 * 100; break;
    case 3: v = s1 * 30 + s3 * 70; break;
    case 4: v = s2 * 70 + s3 * 30; break;
    // An unknown kind is reported and leaves the weighted skill at 0, so the result falls back to
    // the lower bound.
    default: LEGACY_REPORT("0", ModulStoryEffects); break;
    }
    // No difficulty to divide by: no chance at all.
    if (difficulty <= 0) return 0;
    // Kind 1 with skill 2 and difficulty 20 gives 200 * 50 / 20 / 10 = 50 percent.
    return esely_vegzes(v * 50 / difficulty / 10, min, max, roll);
}

int st_KemEselyLin(int kind, int base, int factor, int min, int max, bool roll) {
    const int s1 = tudas(1), s2 = tudas(2), s3 = tudas(3);
    int v = 0;
    switch (kind) {
    case 1:
    case 2: v = s1 * 100; break;
    case 3: v = s1 * 30 + s3 * 70; break;
    case 4: v = s2 * 60 + s3 * 40; break;
    default: LEGACY_REPORT("0", ModulStoryEffects); break;
    }
    // Kind 4 with skills 2 and 1 weighs 120 + 40 = 160; factor 10 and base 20 then give 36
    // percent. Here kind 4 is split 60 to 40, not 70 to 30.
    return esely_vegzes(int(double(factor) * v / 100 + base), min, max, roll);
}

// Rolls for each spy of EN with status 3 on mission 13 until one succeeds, and leaves that spy's
// number in CounterIntelligence_kem.
bool st_CounterIntelligence(int base) {
    const int tulaj = KemkedesTulaj, kem = KemkedesAktKem;
    CounterIntelligence_kem = 0;
    bool siker = false;
    if (EN >= 0 && EN <= 8) {
        for (int s = 1; s <= std::min(OsszHanyKem[EN], 12) && !siker; ++s) {
            if (Kemek[EN][s].sStatusz != 3 || Kemek[EN][s].sKuldetes != 13) continue;
            // The chance reads the skills of the current spy, so each candidate is made current
            // for its roll; the previous spy is put back afterwards.
            KemkedesTulaj = EN;
            KemkedesAktKem = s;
            if (st_KemEselyLin(4, base, 10, 10, 100, true)) {
                siker = true;
                CounterIntelligence_kem = s;
            }
        }
    }
    KemkedesTulaj = tulaj;
    KemkedesAktKem = kem;
    return siker;
}

// --- Research --------------------------------------------------------------------------------------------------

namespace {

int kutato(int empire) { return empire < 0 ? EN : empire; }

// One candidate a research area, the first invention of the area the test accepts; a uniform choice among them.
int terulet_valasztas(int empire, int teruletek, int csak, bool (*jo)(int invention, int empire)) {
    // Candidate n replaces the choice with a chance of 1 in n. With three, the first survives with
    // 1/2 * 2/3 = 1/3, the same as the others. Without a candidate the result is 0.
    int valasztott = 0, n = 0;
    for (int a = 0; a < teruletek; ++a) {
        if (csak >= 0 && a != csak) continue;
        // Areas hold 16 inventions each, numbered from 1: area 2 is 33 to 48.
        for (int t = a * 16 + 1; t <= a * 16 + 16; ++t) {
            if (!jo(t, empire)) continue;
            if (rndlog(5, 0, n++, __FILE__, __LINE__) == 0) valasztott = t;
            break;
        }
    }
    return valasztott;
}

} // namespace

int st_GetRandomTalalmany(int empire, int area) {
    empire = kutato(empire);
    if (!hatas_birodalom(empire)) return 0;
    return terulet_valasztas(empire, 11, area == 0 ? -1 : area, st_TalalmanyAdhato);
}

// Looks for state 3 in twelve areas, so 177 to 192 can come out here, unlike in
// st_GetRandomTalalmany with its eleven.
int st_GetRandomIsmertTalalmany(int empire) {
    empire = kutato(empire);
    if (!hatas_birodalom(empire)) return 0;
    return terulet_valasztas(empire, 12, -1,
                             [](int t, int e) { return Talalmanyok[t].rProjectAllapot[e] == 3; });
}

int st_GetRandomFejlesztesalattiTalalmany(int empire) {
    empire = kutato(empire);
    return hatas_birodalom(empire) ? ResearchAktFejlesztett[empire] : 0;
}

int st_SetTalalmanyAllapot(int invention, int state, int empire) {
    empire = kutato(empire);
    // The invention and the empire index the invention table.
    if (!hatas_birodalom(empire) || invention < 1 || invention > 192) return 1;
    TalalmanyTipus& t = Talalmanyok[invention];
    // Keeps ResearchAktFejlesztett in step: an invention leaving state 4 is no longer the current
    // research.
    if (state != 4 && t.rProjectAllapot[empire] == 4) ResearchAktFejlesztett[empire] = 0;
    // From state 3 on, negative prerequisites become 0, meaning none. The invention record is
    // shared, so this holds for every empire.
    if (state >= 3)
        for (int i = 1; i <= 3; ++i)
            if (int8_t(t.rNeeded[i]) < 0) t.rNeeded[i] = 0;
    if (state == 4) ResearchAktFejlesztett[empire] = invention;
    if (state == 5) {
        // State 5 is not written here but left to TalalmanyKifejlesztve, called once the research
        // time has been filled up.
        TalalmanyVodor.Add(empire, invention);
        t.rKutatasAktIdo[empire] = int32_t(t.rKutatasIdo * FajSzorzo(FajSpeckoKutatasIdoSzorzo, PlayerFaj[empire]));
        TalalmanyKifejlesztve(empire, invention);
    } else {
        t.rProjectAllapot[empire] = uint8_t(state);
    }
    Research_TalalmanyUjraSzamol();
    return 1;
}

void st_SelectTalalmany(int) {}

// --- Production, diplomacy and game information ---------------------------------------------------------------

void st_bSetAgresszivGyartas(int planetId, int) {
    // A negative id is a planet index with its sign turned; otherwise st_bSearch resolves the
    // story id.
    const int p = planetId < 0 ? (LetezoBolygo(-planetId) ? -planetId : 0) : st_bSearch(planetId, 0);
    if (!LetezoBolygo(p)) throw CStoryWinException(StoryLastChecked);
    BolygoGyartasTipus& g = Bolygok[p].pGyartas;
    // The row holds 2 to 6 of design 2 once, then three of design 2 and one of design 3 with the
    // repeat flag set. The remaining time is that of design 2, as it comes first.
    g.pProdTerv[0][0] = 2;
    g.pProdDarab[0][0] = uint8_t(rndlog(5, 2, 6, __FILE__, __LINE__));
    g.pProdIsmetel[0][0] = 0;
    g.pProdTerv[0][1] = 2;
    g.pProdDarab[0][1] = 3;
    g.pProdIsmetel[0][1] = 1;
    g.pProdTerv[0][2] = 3;
    g.pProdDarab[0][2] = 1;
    g.pProdIsmetel[0][2] = 1;
    const TervTipus* t = TervRekord(Bolygok[p].pTulaj, 2);
    g.pProdHatra[0] = t ? t->tGyartasIdo : 0;
    g.pProdKesz[0] = 0;
}

void st_AddDiplomacia(int special, int empire, int owningStory) {
    Diplomacy_AddSpecial(special, empire);
    const int tulajdonos = owningStory == -1 ? special / 10 : owningStory;
    // The empire goes into the upper 16 bits: empire 3 with special 1741 is 198349. The undo reads
    // the lower half as a signed 16-bit number, so a special has to fit that range.
    if (tulajdonos) st_Ozonviz(3, empire * 65536 + (special & 0xFFFF), tulajdonos);
}

void st_AddGameInfo(int id, const char* text1, const char* text2, const char* text3, int n, int owningStory) {
    AddGameInfo(id, text1, text2, text3, n);
    const int tulajdonos = owningStory == -1 ? id / 10 : owningStory;
    if (!tulajdonos) return;
    for (int k = 0; k < st_vOzonvizMut; ++k)
        if (st_vOzonviz[k].kind == 4 && st_vOzonviz[k].data == id && st_vOzonviz[k].owner == tulajdonos) return;
    st_Ozonviz(4, id, tulajdonos);
}

void st_RemoveGameInfo(int id) {
    // Entries of any owner are cleared, so the end of a story cannot later remove an entry that
    // was added again under the same id.
    for (int k = 0; k < st_vOzonvizMut; ++k)
        if (st_vOzonviz[k].kind == 4 && st_vOzonviz[k].data == id) st_vOzonviz[k] = {0, 0, 0};
    RemoveGameInfo(id);
}

// --- Other -----------------------------------------------------------------------------------------------------

void st_Foldrenges(int planet) {
    if (!LetezoBolygo(planet)) {
        LEGACY_REPORT("b", ModulStoryEffects);
        // No colony screen of the new-planet template.
        return;
    }
    AktKepKell = 3;
    AktPlanetKell = planet;
    Colony_foldrenges = planet;
    // FRISSIT_Story ends an earthquake only when both variables are set, so 0 here keeps a new one
    // from being ended at once.
    Colony_elozo_foldrenges = 0;
}

void st_AddFleetToSpWar(int fleet) {
    if (SpWarHanyFlotta >= SP_FLOTTAK_MAX || SpWarHanyFlotta < 0) return;
    // The list counts from 1: the raised count is the new index.
    ++SpWarHanyFlotta;
    spFlottak[SpWarHanyFlotta].flotta = int16_t(fleet);
    spFlottak[SpWarHanyFlotta].oldal = 1;
}

CString GetHosElkuldesStr(int empire, int design, bool mayDismiss) {
    const TervTipus* t = (empire == EN && design >= 1) ? TervRekord(empire, design) : nullptr;
    // The tens of tStorySzin give the family: 1804 belongs to 180. Other empires' designs and
    // missing ones get the general text.
    const int csalad = t ? t->tStorySzin / 10 : 0;
    if (csalad == 180) return _s(5, mayDismiss ? 1802 : 1803);
    if (csalad == 235) return _s(5, 2352);
    return _s(5, mayDismiss ? 1762 : 1763);
}

void st_FelfedezBirodalom(int empire) {
    // An empire known already is skipped, so its discovery runs once.
    if (!hatas_birodalom(empire) || !hatas_birodalom(EN) || BirodalomIsmeri[EN][empire]) return;
    BirodalomIsmeri[EN][empire] = 1;
    FelfedezBirodalom(empire, true);
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] { CounterIntelligence_kem = 0; }));
} // namespace
