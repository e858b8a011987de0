// Scenario planets and their buildings: the planet and building sections, their keys and their writer.
#include "sources_base/scenario/scenario_sections.h"

#include "sources_base/story/story.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines_units.h"

#include <SDL_assert.h>
#include <SDL_log.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Turns the planet blocks of a scenario text into records of Bolygok, Epuletek and the tanks, and
// writes those records out again. A planet line opens the next planet and a BUILDING line the next
// building; the keys after them land in whichever record is current, so a section line must come
// before its keys. The current planet is the global HanyBolygo, while ScenarioLoad keeps the
// current building and whether the table is full. Both field tables serve reader and writer alike,
// so a key added there is both read and written. New records start zeroed, which lets the writer
// leave out zero fields.
const char* const module_name_scenario_save = "../sources_base/save";

// The key is given apart from the member because the two can differ, as "pnev" does from pNev. For
// the row kinds count is the last index used, so the member array must have count + 1 elements.
#define PLANET_FIELD(key, name, kind, count, when)                                                                  \
    ScenarioField{key, FieldKind::kind, offsetof(BolygoTipus, name), count, when}
// "pnev", "px" and "py" stand before the others in the writer's order as well as the reader's.
const ScenarioField scenario_planet_fields[] = {
    PLANET_FIELD("pnev", pNev, Text, 21, WriteWhen::Never),
    PLANET_FIELD("px", px, Real, 1, WriteWhen::Never),
    PLANET_FIELD("py", py, Real, 1, WriteWhen::Never),
    PLANET_FIELD("pTulaj", pTulaj, U8, 1, WriteWhen::NonZero),
    PLANET_FIELD("pFaj", pFaj, U8, 1, WriteWhen::NonZero),
    PLANET_FIELD("pFelszin", pFelszin, U8, 1, WriteWhen::NonZero),
    PLANET_FIELD("pMap", pMap, U8, 1, WriteWhen::NonZero),
    PLANET_FIELD("pGazdagsag", pGazdagsag, I32, 1, WriteWhen::NonZero),
    PLANET_FIELD("pLakossag", pLakossag, I32, 1, WriteWhen::NonZero),
    PLANET_FIELD("pLakossagUtolsoValtozas", pLakossagUtolsoValtozas, I32, 1, WriteWhen::NonZero),
    PLANET_FIELD("pHangulat", pHangulat, I32, 1, WriteWhen::NonZero),
    PLANET_FIELD("pAdo", pAdo, U8, 1, WriteWhen::NonZero),
    PLANET_FIELD("pAktGDP", pAktGDP, I32, 1, WriteWhen::NonZero),
    PLANET_FIELD("pOldGDP", pOldGDP, I32, 1, WriteWhen::NonZero),
    PLANET_FIELD("pAktTax", pAktTax, I32, 1, WriteWhen::NonZero),
    PLANET_FIELD("pOldTax", pOldTax, I32, 1, WriteWhen::NonZero),
    PLANET_FIELD("pAramTermeles", pAramTermeles, I32, 1, WriteWhen::NonZero),
    PLANET_FIELD("pAramIgeny", pAramIgeny, I32, 1, WriteWhen::NonZero),
    PLANET_FIELD("pEmberIgeny", pEmberIgeny, I32, 1, WriteWhen::NonZero),
    PLANET_FIELD("pTechLevel", pTechLevel, U8, 1, WriteWhen::NonZero),
    PLANET_FIELD("pEconomyType", pEconomyType, U8, 1, WriteWhen::NonZero),
    PLANET_FIELD("pAutoBuildOsszegyultPrioritas", pAutoBuildOsszegyultPrioritas, I32, 1, WriteWhen::NonZero),
    PLANET_FIELD("pAutoBuild", pAutoBuild, U8, 1, WriteWhen::NonZero),
    PLANET_FIELD("pPrioritas", pPrioritas, U8, 1, WriteWhen::NonZero),
    PLANET_FIELD("pRadarRange", pRadarRange, U8, 1, WriteWhen::NonZero),
    PLANET_FIELD("pTermelesKapacitas0", pTermelesKapacitas0, I32, 1, WriteWhen::NonZero),
    PLANET_FIELD("pTermelesKapacitas1", pTermelesKapacitas1, I32, 1, WriteWhen::NonZero),
    PLANET_FIELD("pVirusIdo", pVirusIdo, I16, 1, WriteWhen::NonZero),
    PLANET_FIELD("pVillogas", pVillogas, U8, 1, WriteWhen::NonZero),
    PLANET_FIELD("pKellSzolniFelfedezeskor", pKellSzolniFelfedezeskor, Truth, 1, WriteWhen::NonZero),
    PLANET_FIELD("pBarat", pBarat, Truth, 1, WriteWhen::NonZero),
    PLANET_FIELD("pMuholdak", pMuholdak, U8Row, 18, WriteWhen::NonZero),
    PLANET_FIELD("pFelderites", pFelderites, I16Row, 18, WriteWhen::NonZero),
    PLANET_FIELD("pSpBase", pSpBase, I16Row, 10, WriteWhen::NonZero),
    PLANET_FIELD("pSpBaseHany", pSpBaseHany, I32, 1, WriteWhen::NonZero),
    PLANET_FIELD("pProblemak", pProblemak, I32Row, 19, WriteWhen::NonZero),
    PLANET_FIELD("pSpecials", pSpecials, I16Row, 5, WriteWhen::NonZero),
    PLANET_FIELD("pMoralCSokkentoBarkacs", pMoralCSokkentoBarkacs, I32, 1, WriteWhen::NonZero),
    PLANET_FIELD("pMoralCSokkentoBarkacsSebesseg", pMoralCSokkentoBarkacsSebesseg, I32, 1, WriteWhen::NonZero),
    PLANET_FIELD("szin", szin, I32, 1, WriteWhen::NonZero),
    PLANET_FIELD("bolygomeret", bolygomeret, U8, 1, WriteWhen::NonZero),
    PLANET_FIELD("csillagmeret", csillagmeret, U8, 1, WriteWhen::NonZero),
    PLANET_FIELD("SpinSpeed", SpinSpeed, U8, 1, WriteWhen::NonZero),
    PLANET_FIELD("Yaw", Yaw, U8, 1, WriteWhen::NonZero),
    PLANET_FIELD("Dist", Dist, U8, 1, WriteWhen::NonZero),
    PLANET_FIELD("Speed", Speed, U8, 1, WriteWhen::NonZero),
};
#undef PLANET_FIELD

// The key is the member's own name, so renaming a member of EpuletTipus also changes the file
// format.
#define BUILDING_FIELD(name, kind, count, when)                                                                     \
    ScenarioField{#name, FieldKind::kind, offsetof(EpuletTipus, name), count, when}
// The flag entries are spelled out because several keys share the one byte buildingState, and
// their count is a bit mask instead of a number of values. The place is written even when 0, so
// each building block shows its coordinates.
const ScenarioField scenario_building_fields[] = {
    BUILDING_FIELD(eTipus, U8, 1, WriteWhen::Always),
    BUILDING_FIELD(eTulaj, U8, 1, WriteWhen::NonZero),
    BUILDING_FIELD(eDamage, I32, 1, WriteWhen::NonZero),
    BUILDING_FIELD(eEpIdo, U16, 1, WriteWhen::NonZero),
    BUILDING_FIELD(ex, Place, 1, WriteWhen::Always),
    BUILDING_FIELD(ey, Place, 1, WriteWhen::Always),
    BUILDING_FIELD(ez, Real, 1, WriteWhen::Always),
    BUILDING_FIELD(eModosito, U8, 1, WriteWhen::NonZero),
    ScenarioField{"eAktiv", FieldKind::Bit8, offsetof(EpuletTipus, buildingState), eAktiv, WriteWhen::NonZero},
    ScenarioField{"eRepair", FieldKind::Bit8, offsetof(EpuletTipus, buildingState), eRepair, WriteWhen::NonZero},
    ScenarioField{"eTooDamaged", FieldKind::Bit8, offsetof(EpuletTipus, buildingState), eTooDamaged,
                  WriteWhen::NonZero},
    ScenarioField{"eNincsAram", FieldKind::Bit8, offsetof(EpuletTipus, buildingState), eNincsAram,
                  WriteWhen::NonZero},
    ScenarioField{"eMaffia", FieldKind::Bit8, offsetof(EpuletTipus, buildingState), eMaffia, WriteWhen::NonZero},
    BUILDING_FIELD(eMennyiEnergy, U16, 1, WriteWhen::NonZero),
    BUILDING_FIELD(eMennyiEmber, U16, 1, WriteWhen::NonZero),
    BUILDING_FIELD(eMennyireMukodik, I16, 1, WriteWhen::NonZero),
};
#undef BUILDING_FIELD

// Planet keys before the first planet line fill the template record 0; after a planet line beyond the table they
// have no planet.
void* current_planet(ScenarioLoad& load) { return load.planetsFull ? nullptr : &Bolygok[HanyBolygo]; }

// A building key needs a building line of the current planet before it.
void* current_building(ScenarioLoad& load) {
    const int p = HanyBolygo;
    // The planet test drops a building left over from the planet before: after a building of
    // planet 3, a new planet line makes HanyBolygo 4, and keys find no record until planet 4 has a
    // BUILDING line. The initial buildingPlanet of -1 matches no planet.
    if (load.planetsFull || load.buildingPlanet != p || !Epuletek[p] || load.building < 1 ||
        load.building > HanyEpuletLefoglalva[p])
        return nullptr;
    // The address is worked out anew for each key, since growing the list in building_line may
    // move it; do not keep this pointer from line to line.
    return &Epuletek[p][load.building];
}

bool planet_line(CString&, ScenarioLoad& load) {
    // The table ends at planet 200; a further planet line would name a record that is not there.
    if (HanyBolygo >= 200) {
        // The flag is still false only at the first planet too many, so the message appears once
        // however many follow.
        if (!load.planetsFull) SDL_Log("LoadScenario: line %d: more than 200 planets", load.line);
        load.planetsFull = true;
        // The load goes on: the surplus planet's keys, tanks and buildings are passed over one by
        // one through planetsFull.
        return true;
    }
    // Raised before use, so planets are numbered from 1 in file order and record 0 stays the
    // template.
    const int p = ++HanyBolygo;
    // The writer goes by this second count, so the two must rise together here.
    ++HanyBolygo2;
    // Only the counts go back to 0; the block size in HanyEpuletBlokk stays, so room the list
    // already has is used again.
    HanyEpulet[p] = 0;
    HanyEpuletLefoglalva[p] = 0;
    // The writer leaves out zero fields, so a key missing from the block has to mean 0 and not a
    // value left in the record.
    std::memset(&Bolygok[p], 0, sizeof(BolygoTipus));
    return true;
}

bool story_planet_line(CString& rest, ScenarioLoad& load) {
    int id = 0;
    // Unlike a surplus planet, a missing id stops the whole load.
    if (!GetParam(rest, id, 0)) {
        load.reason = ScenarioInsufficientParameter;
        return false;
    }
    // With the table full HanyBolygo still says 200, so without this test the id would be tied to
    // planet 200.
    if (!load.planetsFull) st_bAddNewAzonosito(HanyBolygo, id);
    return true;
}

bool planet_tank_line(CString& rest, ScenarioLoad& load) {
    int design = 0, count = 0;
    if (!GetParam(rest, design, 0)) {
        load.reason = ScenarioInsufficientParameter;
        return false;
    }
    // The count's result is not checked: only the design number is required.
    GetParam(rest, count, 1);
    // Tested before the planet is looked at, so a count of 1001 stops the load even where the
    // tanks would have been passed over.
    if (!ScenarioUnitCountFits(load, count)) return false;
    // Tanks need a planet and its owner's designs; a count below 1 adds nothing.
    const int p = HanyBolygo;
    // The owner is read at this moment, so pTulaj must stand before pTank in the block; the writer
    // keeps that order.
    if (load.planetsFull || p < 1 || !Bolygok[p].pTulaj || count < 1) return true;
    // A tank on a planet carries the planet's number negated as its place: planet 7 is passed as
    // -7, and the writer finds it by kTulaj == -7.
    TankNew(-p, design, count);
    return true;
}

bool building_line(CString&, ScenarioLoad& load) {
    if (load.planetsFull) return true;
    const int p = HanyBolygo;
    if (p == 0) {
        // Static because SDL keeps the reported assertion data in a list of its own after the call
        // returns.
        static SDL_AssertData no_planet = {0, 0, "HanyBolygo", nullptr, 0, nullptr, nullptr};
        SDL_ReportAssertion(&no_planet, "LoadScenario", module_name_scenario_save, 1731);
    }
    if (HanyEpuletLefoglalva[p] >= HanyEpuletBlokk[p]) {
        // Grows by 20 places when the block is full: with 20 buildings in a block of 20, the 21st
        // asks for 40. The list pointer and the block size are passed by address, so both can
        // change here.
        OldReallocate(&Epuletek[p], int(sizeof(EpuletTipus)), &HanyEpuletBlokk[p], HanyEpuletBlokk[p] + 20);
        if (HanyEpuletLefoglalva[p] >= HanyEpuletBlokk[p]) return true; // the list could not grow
    }
    ++HanyEpulet[p];
    // The highest slot in use, counted from 1; the writer walks up to it.
    const int i = ++HanyEpuletLefoglalva[p];
    std::memset(&Epuletek[p][i], 0, sizeof(EpuletTipus));
    // Planet numbers end at 200, so they fit the byte.
    Epuletek[p][i].ePlanet = uint8_t(p);
    // Set once the slot exists and is clear; from here current_building answers it for the keys
    // that follow.
    load.buildingPlanet = p;
    load.building = i;
    return true;
}

} // namespace

// All of these act in a campaign-map load too. The writer spells PLANET and pAzon in another case
// than the names here, so reading them back relies on a match that ignores case.
void ScenarioPlanetsKeywords(std::vector<ScenarioKeyword>& table) {
    table.push_back({"planet", true, &planet_line});
    table.push_back({"pazon", true, &story_planet_line});
    ScenarioAddAllFields<scenario_planet_fields, &current_planet>(table, true);
    table.push_back({"pTank", true, &planet_tank_line});
    table.push_back({"BUILDING", true, &building_line});
    ScenarioAddAllFields<scenario_building_fields, &current_building>(table, true);
}

void ScenarioPlanetsWrite(ScenarioText& out) {
    for (int i = 1; i <= std::min(HanyBolygo2, 200); ++i) {
        const BolygoTipus& b = Bolygok[i];
        out.line("PLANET");
        // The name field may be filled to its last byte without a terminator, so its length is
        // bounded by the field size.
        out.line(" pNev " + std::string(b.pNev, strnlen(b.pNev, sizeof b.pNev)));
        // Several story ids may point to one planet; each gets its own line.
        for (int k = 1; k <= std::min(sHanyBolygo, ST_MAX_BOLYGO); ++k)
            if (sBolygok[k].ertek == i) out.line(" pAzon " + ScenarioInt(sBolygok[k].id));
        out.line(" px " + ScenarioReal(b.px));
        out.line(" py " + ScenarioReal(b.py));
        // Starts at 3 because the name and the coordinates, the table's first three entries, are
        // written by hand above. A new field must go after them or it would be skipped here.
        for (int f = 3; f < ScenarioFieldCount(scenario_planet_fields); ++f) {
            const std::string line = ScenarioFieldLine(scenario_planet_fields[f], &b, " ");
            if (!line.empty()) out.line(line);
        }
        // The state of a battle has no key in the table and would be lost, so it is reported; the
        // planet is written all the same.
        if (b.pHarcbanAll) {
            static SDL_AssertData in_battle = {0, 0, "!Bolygok[i].pHarcbanAll", nullptr, 0, nullptr, nullptr};
            SDL_ReportAssertion(&in_battle, "SaveScenario", module_name_scenario_save, 2087);
        }
        // Comes after the fields so that pTulaj is known when the line is read back. Free slots
        // are passed over by their design number.
        for (int k = 1; k <= std::min(OsszHanyTank, 1000); ++k)
            if (Tankok[k].kTerv != SZABAD_TERV && Tankok[k].kTulaj == -i)
                out.line(" pTank " + ScenarioInt(Tankok[k].kTerv) + " " + ScenarioInt(Tankok[k].kDarab));
        // A planet may have no building list at all.
        if (Epuletek[i])
            for (int k = 1; k <= HanyEpuletLefoglalva[i]; ++k) {
                const EpuletTipus& e = Epuletek[i][k];
                // Slots without a type are left out, so buildings close up on loading: slots 1 and
                // 3 come back as 1 and 2.
                if (e.eTipus == 0) continue;
                out.line(" BUILDING");
                for (const ScenarioField& f : scenario_building_fields) {
                    const std::string line = ScenarioFieldLine(f, &e, "   ");
                    if (!line.empty()) out.line(line);
                }
            }
        out.empty();
    }
}
