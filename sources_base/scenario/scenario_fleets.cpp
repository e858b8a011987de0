// Scenario fleets with their ships and tanks, the relations between the empires and the restriction switches:
// their keys and their writers.
#include "sources_base/scenario/scenario_sections.h"

#include "sources_base/menus/newgame.h"
#include "sources_base/scenario/scenario_strings.h"
#include "sources_base/story/story.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"
#include "sources_base/world/texts_builtin.h"

#include <SDL_log.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Fleet numbers must fit the ships' and tanks' 16-bit fleet fields.
constexpr int scenario_max_fleets = 32000;

// The offset is taken inside FlottaTipus, so the generic field code can reach the member from a
// bare record pointer. For the Bit8 and Bit16 rows the count slot carries the flag constant
// instead of a length, as in the fHidden row.
#define FLEET_FIELD(key, name, kind, count, when)                                                                   \
    ScenarioField{key, FieldKind::kind, offsetof(FlottaTipus, name), count, when}
// One flag name serves as both the file's keyword and the bit in fFlags, so renaming a constant
// here also renames the key that scenario files must use.
#define FLEET_FLAG(key) FLEET_FIELD(#key, fFlags, Bit16, key, WriteWhen::NonZero)
// "fAzon" has a handler of its own (its value is required) and "fNev" is written when it is not the default.
const ScenarioField scenario_fleet_fields[] = {
    FLEET_FIELD("fNev", fNev, Text, 21, WriteWhen::Never),
    FLEET_FIELD("fAzonosito", fAzonosito, I16, 1, WriteWhen::NonZero),
    FLEET_FIELD("fHidden", fAllapot, Bit8, fHidden, WriteWhen::NonZero),
    FLEET_FIELD("fEltunes", fAllapot, Bit8, fEltunes, WriteWhen::NonZero),
    FLEET_FIELD("fLathato", fLathato, TruthRow, 18, WriteWhen::NonZero),
    FLEET_FIELD("fHovaVonulVissza", fHovaVonulVissza, I16, 1, WriteWhen::NonZero),
    FLEET_FIELD("fSebesseg", fSebesseg, Real, 1, WriteWhen::NonZero),
    FLEET_FIELD("fAbszolutSebesseg", fAbszolutSebesseg, Real, 1, WriteWhen::NonZero),
    FLEET_FIELD("fMozgasTipus", fMozgasTipus, I16, 1, WriteWhen::NonZero),
    FLEET_FIELD("fCelTipus", fCelTipus, I16, 1, WriteWhen::NonZero),
    FLEET_FIELD("fCelX", fCelX, Real, 1, WriteWhen::NonZero),
    FLEET_FIELD("fCelY", fCelY, Real, 1, WriteWhen::NonZero),
    FLEET_FLAG(fSpecVirus),
    FLEET_FLAG(fSpecKolonizalo),
    FLEET_FLAG(fSpecTerraformalo),
    FLEET_FLAG(fSpecAtiranyitott),
    FLEET_FLAG(fKellSzolniFelfedezeskor),
    FLEET_FLAG(fVillogas),
    FLEET_FLAG(fMindigLathato),
    FLEET_FLAG(fBarat),
    FLEET_FLAG(fWormhole),
    FLEET_FLAG(fNeveLatszik),
    FLEET_FLAG(fCloaking),
    FLEET_FLAG(fSpecWormholeDeploy),
    FLEET_FLAG(fMeteor),
    FLEET_FIELD("fRadar", fRadar, Real, 1, WriteWhen::NonZero),
};
#undef FLEET_FLAG
#undef FLEET_FIELD

// The relation keys with the values a mode-0 load starts every record of empires 1 to 18 with.
struct RelationKey {
    ScenarioField field;
    // Used twice: ScenarioResetRelations stores it, and ScenarioRelationsWrite leaves a value out
    // when it equals this one. Changing it changes what a saved file means for each value it
    // omits.
    int fallback;
};
#define RELATION_FIELD(name, kind, fallback)                                                                        \
    RelationKey{ScenarioField{#name, FieldKind::kind, offsetof(ViszonyTipus, name), 1, WriteWhen::Always}, fallback}
// The reset and scenario_relation_value treat I16 as two bytes and the other kinds as one, so a
// row of a wider kind needs both extended. WriteWhen::Always is set because the writer has already
// compared the value with the fallback before it asks for the line.
const RelationKey scenario_relation_keys[] = {
    RELATION_FIELD(vMegbizhatatlan, I16, 0),
    RELATION_FIELD(vLebukottKemek, I16, 0),
    RELATION_FIELD(vRegiHaboruk, I16, 5000),
    RELATION_FIELD(vStoryViszony, I16, 5000),
    RELATION_FIELD(vDiplomViszony, I16, 5000),
    RELATION_FIELD(vDiplomTulSokszorZavartal, I16, 0),
    RELATION_FIELD(vEroviszony, I16, 5000),
    RELATION_FIELD(vSzovetsegiRendszer, I16, 5000),
    RELATION_FIELD(vTavolsag, I16, 0),
    RELATION_FIELD(vViszony, I16, 2500),
    RELATION_FIELD(vTradeAgreement, Truth, 0),
    RELATION_FIELD(vSzovetsegiAllapot, U8, 3),
};
#undef RELATION_FIELD
// The same rows without their fallbacks, in the plain array form that ScenarioAddAllFields takes.
// A row added to scenario_relation_keys must be added here as well, or it would be reset and
// written but never read back.
const ScenarioField scenario_relation_fields[] = {
    scenario_relation_keys[0].field,  scenario_relation_keys[1].field,  scenario_relation_keys[2].field,
    scenario_relation_keys[3].field,  scenario_relation_keys[4].field,  scenario_relation_keys[5].field,
    scenario_relation_keys[6].field,  scenario_relation_keys[7].field,  scenario_relation_keys[8].field,
    scenario_relation_keys[9].field,  scenario_relation_keys[10].field, scenario_relation_keys[11].field,
};

// Reads the member at the width of its kind. A Truth byte is reduced to 0 or 1, so a stored 5
// compares as 1 against the fallback.
int scenario_relation_value(const ViszonyTipus& v, const RelationKey& k) {
    const char* p = reinterpret_cast<const char*>(&v) + k.field.offset;
    switch (k.field.kind) {
    case FieldKind::I16: return *reinterpret_cast<const int16_t*>(p);
    case FieldKind::Truth: return *reinterpret_cast<const uint8_t*>(p) != 0;
    default: return *reinterpret_cast<const uint8_t*>(p);
    }
}

// Fleet keys before the first fleet line have no fleet, and keys after a fleet line refused for the table's size
// have none either.
void* current_fleet(ScenarioLoad& load) {
    // Fleets are numbered from 1 and the newest is the current one, so a key belongs to the last
    // fleet line above it. The pointer is fetched afresh for each key because growing the table
    // can move Flottak.
    return OsszHanyFlotta >= 1 && !load.fleetsFull ? &Flottak[OsszHanyFlotta] : nullptr;
}
void* current_relation(ScenarioLoad& load) {
    // relationA and relationB may hold numbers outside the matrix, so relationSet has to be tested
    // before they are used as indexes.
    return load.relationSet ? &Viszony[load.relationA][load.relationB] : nullptr;
}

// Appends a cleared fleet record; null when the table is full or cannot grow.
FlottaTipus* scenario_append_fleet(ScenarioLoad& load) {
    if (OsszHanyFlotta >= scenario_max_fleets) {
        // fleetsFull is still false at the first refusal, so a run of surplus fleet lines is
        // logged once.
        if (!load.fleetsFull) SDL_Log("LoadScenario: line %d: more than %d fleets", load.line, scenario_max_fleets);
        load.fleetsFull = true;
        return nullptr;
    }
    // Grows by 100 records at a time. MAXHANYFLOTTA is passed by address, and the second test
    // looks at it again to learn whether the table really grew.
    if (OsszHanyFlotta >= MAXHANYFLOTTA)
        OldReallocate(&Flottak, int(sizeof(FlottaTipus)), &MAXHANYFLOTTA, MAXHANYFLOTTA + 100);
    if (OsszHanyFlotta >= MAXHANYFLOTTA) {
        load.fleetsFull = true;
        return nullptr;
    }
    load.fleetsFull = false;
    FlottaTipus* f = &Flottak[++OsszHanyFlotta];
    // Keys absent from the file must read as zero, because the writer leaves out fields that are
    // zero.
    std::memset(f, 0, sizeof(FlottaTipus));
    return f;
}

// Takes x, y and the owner: "FLEET 12.50, 30.00 3" puts a fleet of empire 3 at 12.5, 30, the comma
// being skipped as a separator. The ships, tanks and fields come on later lines.
bool fleet_line(CString& rest, ScenarioLoad& load) {
    // A fleet's ships follow its own line, so whether it got any can be judged only when the next
    // FLEET line arrives. Free records and fleets for which fSpec() holds may stay without ships.
    if (OsszHanyFlotta > 0 && !load.fleetsFull) {
        const FlottaTipus& last = Flottak[OsszHanyFlotta];
        if (last.fTulaj != SZABAD_FLOTTA && last.fHanyHajo == 0 && !last.fSpec()) {
            load.reason = ScenarioLastFleetEmpty;
            return false;
        }
    }
    float x = 0, y = 0;
    int owner = 0;
    // All three values are read before a record is appended, so a short line leaves no half-filled
    // fleet behind.
    if (!GetParamF(rest, x, 0) || !GetParamF(rest, y, 0) || !GetParam(rest, owner, 0)) {
        load.reason = ScenarioInsufficientParameter;
        return false;
    }
    FlottaTipus* f = scenario_append_fleet(load);
    // A full table is no load error: the line counts as handled, and current_fleet then returns
    // null, so the keys below it are passed over.
    if (!f) return true;
    // An owner outside the empires has no fleet count and no designs: the record stays free.
    if (!BirodalomIndex(owner)) {
        SDL_Log("LoadScenario: line %d: fleet owner %d is no empire", load.line, owner);
        f->fTulaj = SZABAD_FLOTTA;
    } else {
        // Counted only for a real empire, since the owner is the index into the count table.
        ++OsszHanySajatFlotta[owner];
        f->fTulaj = uint8_t(owner);
    }
    f->fx = x;
    f->fy = y;
    // The writer leaves the name out when it equals this default, so a fleet without an fNev line
    // must start with it.
    my_strncpy(f->fNev, AlapFlottaNev, sizeof f->fNev);
    return true;
}

// Uses up a fleet number without a fleet, which keeps the numbers of the fleets after it the same
// as when the file was written.
bool dummy_fleet_line(CString&, ScenarioLoad& load) {
    if (FlottaTipus* f = scenario_append_fleet(load)) f->fTulaj = SZABAD_FLOTTA;
    return true;
}

bool fleet_story_id_line(CString& rest, ScenarioLoad& load) {
    short id = 0;
    if (!GetParamShort(rest, id, 0)) {
        load.reason = ScenarioInsufficientParameter;
        return false;
    }
    if (void* f = current_fleet(load)) static_cast<FlottaTipus*>(f)->fAzonosito = id;
    return true;
}

// The fleet and design a unit line adds to: null when there is no fleet in play or the owner has no such design.
FlottaTipus* scenario_unit_fleet(ScenarioLoad& load, int design) {
    auto* f = static_cast<FlottaTipus*>(current_fleet(load));
    if (!f || !BirodalomIndex(f->fTulaj)) return nullptr;
    // The range is tested before TervRekord is asked. A design that does not exist costs only this
    // line; the load goes on.
    if (design < 1 || design > OsszHanyTerv[f->fTulaj] || !TervRekord(f->fTulaj, design)) {
        SDL_Log("LoadScenario: line %d: empire %d has no design %d", load.line, f->fTulaj, design);
        return nullptr;
    }
    return f;
}

// "fShip 43 5" adds five ships of design 43 to the newest fleet, and "fShip 43" adds one, which is
// the form the writer uses. A count of zero or less adds none, as the loop does not run.
bool ship_line(CString& rest, ScenarioLoad& load) {
    int design = 0, count = 0;
    if (!GetParam(rest, design, 0)) {
        load.reason = ScenarioInsufficientParameter;
        return false;
    }
    GetParam(rest, count, 1);
    if (!ScenarioUnitCountFits(load, count)) return false;
    const FlottaTipus* current = static_cast<FlottaTipus*>(current_fleet(load));
    // Replaced before the design is looked up, so for owner 9 it is design 8 that must exist.
    if (current && current->fTulaj == 9 && design == 43) design = 8;
    if (!scenario_unit_fleet(load, design)) return true;
    for (int i = 0; i < count; ++i) HajoNew(OsszHanyFlotta, design);
    return true;
}

// Unlike ships, tanks of one line become a single record holding the count, so TankNew is called
// once and a count below 1 has to be turned away first.
bool tank_line(CString& rest, ScenarioLoad& load) {
    int design = 0, count = 0;
    if (!GetParam(rest, design, 0)) {
        load.reason = ScenarioInsufficientParameter;
        return false;
    }
    GetParam(rest, count, 1);
    if (!ScenarioUnitCountFits(load, count)) return false;
    if (count < 1 || !scenario_unit_fleet(load, design)) return true;
    TankNew(OsszHanyFlotta, design, count);
    return true;
}

// Chooses the record that the relation keys below it fill, until the next VISZONY line. The pair
// has a direction: "VISZONY 1 2" selects Viszony[1][2] and leaves Viszony[2][1] alone.
bool relation_line(CString& rest, ScenarioLoad& load) {
    const int a = GetInstantParam(rest);
    // Each call shortens the line, so the two reads must stay separate statements in this order.
    const int b = GetInstantParam(rest);
    // A pair outside the matrix has no record: its keys are passed over.
    load.relationSet = BirodalomIndex(a) && BirodalomIndex(b);
    load.relationA = a;
    load.relationB = b;
    return true;
}

// The keyword alone is the switch and the rest of its line is not read, so "Diplomaciatiltas 0"
// turns diplomacy off too. The switches below work the same way.
bool diplomacy_off_line(CString&, ScenarioLoad&) {
    DiplomaciaEngedelyezve = false;
    return true;
}
bool trade_off_line(CString&, ScenarioLoad&) {
    TradeEngedelyezve = false;
    return true;
}
bool spy_off_line(CString&, ScenarioLoad&) {
    SpyEngedelyezve = false;
    return true;
}
bool redesign_line(CString&, ScenarioLoad& load) {
    // Only noted here. The end-of-file pass does the work, once all designs and fleets have been
    // read.
    load.redesign = true;
    return true;
}
bool relations_frozen_line(CString&, ScenarioLoad&) {
    StoryAdat.RelationsFrozen = 1;
    return true;
}
// The value is required but not refused when out of range: 0 becomes 1 and 7 becomes 4.
bool difficulty_line(CString& rest, ScenarioLoad& load) {
    int n = 0;
    if (!GetParam(rest, n, 0)) {
        load.reason = ScenarioInsufficientParameter;
        return false;
    }
    // The rules index their tables by the difficulty 1 to 4.
    Nehezseg = std::clamp(n, 1, 4);
    return true;
}

} // namespace

// All entries carry false, so a campaign map load applies none of them. Keywords match without
// regard to case, which is how the writer's "FLEET" finds "Fleet".
void ScenarioFleetsKeywords(std::vector<ScenarioKeyword>& table) {
    table.push_back({"Fleet", false, &fleet_line});
    table.push_back({"DUMMYFLEET", false, &dummy_fleet_line});
    // It does not swallow "fAzonosito" lines, because the keyword test wants a blank or the line's
    // end right after the keyword.
    table.push_back({"fAzon", false, &fleet_story_id_line});
    ScenarioAddAllFields<scenario_fleet_fields, &current_fleet>(table, false);
    table.push_back({"fTank", false, &tank_line});
    table.push_back({"fShip", false, &ship_line});
    table.push_back({"VISZONY", false, &relation_line});
    ScenarioAddAllFields<scenario_relation_fields, &current_relation>(table, false);
    table.push_back({"Diplomaciatiltas", false, &diplomacy_off_line});
    table.push_back({"tradetiltas", false, &trade_off_line});
    table.push_back({"spytiltas", false, &spy_off_line});
    table.push_back({"tervredesign", false, &redesign_line});
    table.push_back({"ViszonyNemValtozhat", false, &relations_frozen_line});
    table.push_back({"Nehezseg", false, &difficulty_line});
}

// Refuses the whole load, not just the line. Zero and negative counts pass, so callers handle
// those themselves.
bool ScenarioUnitCountFits(ScenarioLoad& load, int count) {
    if (count <= ScenarioMaxUnitsALine) return true;
    load.reason = ScenarioTooManyUnits;
    return false;
}

// Runs at the start of a mode-0 load, before any line is read, so that pairs and values missing
// from the file get their defaults and not those of an earlier game. Members of ViszonyTipus
// outside the key table are not touched.
void ScenarioResetRelations() {
    for (int a = 1; a <= 18; ++a)
        for (int b = 1; b <= 18; ++b) {
            char* record = reinterpret_cast<char*>(&Viszony[a][b]);
            for (const RelationKey& k : scenario_relation_keys) {
                char* p = record + k.field.offset;
                if (k.field.kind == FieldKind::I16)
                    *reinterpret_cast<int16_t*>(p) = int16_t(k.fallback);
                else
                    *reinterpret_cast<uint8_t*>(p) = uint8_t(k.fallback);
            }
        }
}

// The file holds no fleet numbers: the order of the lines gives them. Every record is therefore
// written, free ones as DUMMYFLEET, and each fleet's units must follow its own header.
void ScenarioFleetsWrite(ScenarioText& out) {
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        const FlottaTipus& fleet = Flottak[f];
        if (fleet.fTulaj == SZABAD_FLOTTA) {
            out.line("DUMMYFLEET");
            continue;
        }
        out.line("FLEET " + ScenarioReal(fleet.fx) + ", " + ScenarioReal(fleet.fy) + " " + ScenarioInt(fleet.fTulaj));
        // The length is bounded by the array, so a name that fills it without a closing zero is
        // not read past its end.
        const std::string name(fleet.fNev, strnlen(fleet.fNev, sizeof fleet.fNev));
        if (name != static_cast<const char*>(AlapFlottaNev)) out.line(" fNev " + name);
        for (const ScenarioField& field : scenario_fleet_fields) {
            // An empty result means the field's write rule left it out.
            const std::string line = ScenarioFieldLine(field, &fleet, " ");
            if (!line.empty()) out.line(line);
        }
        for (int h = 1; h <= OsszHanyHajo; ++h)
            if (Hajok[h].hTerv != SZABAD_TERV && Hajok[h].hFlotta == f) out.line(" fShip " + ScenarioInt(Hajok[h].hTerv));
        // kTulaj is matched against the fleet number here, not against an empire.
        for (int k = 1; k <= std::min(OsszHanyTank, 1000); ++k)
            if (Tankok[k].kTerv != SZABAD_TERV && Tankok[k].kTulaj == f)
                out.line(" fTank " + ScenarioInt(Tankok[k].kTerv) + " " + ScenarioInt(Tankok[k].kDarab));
        out.empty();
    }
}

// Writes only what differs from the fallback. A pair whose sole change is vStoryViszony at 6000
// gives a VISZONY line and one value line; a pair with no change gives nothing.
void ScenarioRelationsWrite(ScenarioText& out) {
    for (int a = 1; a <= 18; ++a)
        for (int b = 1; b <= 18; ++b) {
            const ViszonyTipus& v = Viszony[a][b];
            bool headed = false;
            for (const RelationKey& k : scenario_relation_keys) {
                if (scenario_relation_value(v, k) == k.fallback) continue;
                if (!headed) out.line("VISZONY " + ScenarioInt(a) + " " + ScenarioInt(b));
                headed = true;
                out.line(ScenarioFieldLine(k.field, &v, " "));
            }
        }
    out.empty();
}
