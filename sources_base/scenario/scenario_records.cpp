// Scenario spies, inventions, designs and story values: their sections, keys and writers.
#include "sources_base/scenario/scenario_sections.h"

#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines_designs.h"

#include <SDL_log.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

// An empire holds at most this many spies (slots 1 to 12 of Kemek).
constexpr int scenario_max_spies = 12;
// A design number must fit the ships' and tanks' 16-bit design fields.
constexpr int scenario_max_designs = 32000;

// As the key is the member's name, renaming a member of KemTipus changes the file format.
#define SPY_FIELD(name, kind, count, when) ScenarioField{#name, FieldKind::kind, offsetof(KemTipus, name), count, when}
// Fields marked NonZero may be missing from a block because spy_line clears the record first.
const ScenarioField scenario_spy_fields[] = {
    SPY_FIELD(sNev, Text, 15, WriteWhen::Always),
    SPY_FIELD(sStatusz, I16, 1, WriteWhen::NonZero),
    SPY_FIELD(sFaj, U8, 1, WriteWhen::NonZero),
    SPY_FIELD(sKep, U16, 1, WriteWhen::NonZero),
    SPY_FIELD(sUjonnanJelentkezett, U16, 1, WriteWhen::NonZero),
    SPY_FIELD(sKinekKettosKem, U8, 1, WriteWhen::NonZero),
    SPY_FIELD(sKuldetes, U16, 1, WriteWhen::NonZero),
    SPY_FIELD(sCelFaj, U8, 1, WriteWhen::NonZero),
    SPY_FIELD(sCel, I16, 1, WriteWhen::NonZero),
    SPY_FIELD(sCel2, I16, 1, WriteWhen::NonZero),
    SPY_FIELD(sIdo, I32, 1, WriteWhen::NonZero),
    SPY_FIELD(sIdoHatra, I32, 1, WriteWhen::NonZero),
    SPY_FIELD(sIdoElkapasEllenorzes, I32, 1, WriteWhen::NonZero),
    SPY_FIELD(sTudas, U8Row, 4, WriteWhen::Always),
    SPY_FIELD(sSzetoszthato, I32, 1, WriteWhen::NonZero),
    SPY_FIELD(sXP, I32, 1, WriteWhen::NonZero),
    SPY_FIELD(sRang, U8, 1, WriteWhen::NonZero),
    SPY_FIELD(sIsmerik, TruthRow, 8, WriteWhen::Always),
};
#undef SPY_FIELD

// "rKemkedeshezIsmeri" has a handler of its own: its first value picks the row.
#define INVENTION_FIELD(name, kind, count)                                                                          \
    ScenarioField{#name, FieldKind::kind, offsetof(TalalmanyTipus, name), count, WriteWhen::Always}
// Written even when 0: invention_line does not clear the record, so a missing key would leave the
// value it held before the load.
const ScenarioField scenario_invention_fields[] = {
    INVENTION_FIELD(rProjectAllapot, U8Row, 18),
    INVENTION_FIELD(rKutatasAktIdo, I32Row, 18),
    INVENTION_FIELD(rNeededNullazva, TruthRow, 18),
};
#undef INVENTION_FIELD

#define DESIGN_FIELD(name, kind, count) ScenarioField{#name, FieldKind::kind, offsetof(TervTipus, name), count, WriteWhen::Always}
// Zeros are written here too, because a design slot that existed before the load keeps its old
// contents until each key replaces them.
const ScenarioField scenario_design_fields[] = {
    DESIGN_FIELD(tNev, Text, 21),
    DESIGN_FIELD(tTipus, I16, 1),
    DESIGN_FIELD(tEredetiTulaj, I16, 1),
    DESIGN_FIELD(tLathato, Truth, 1),
    DESIGN_FIELD(tNemLehetModositani, Truth, 1),
    DESIGN_FIELD(tEltuntetniHaNincs, Truth, 1),
    DESIGN_FIELD(tUpgradeMire, I32, 1),
    DESIGN_FIELD(tGyartasIdo, I32, 1),
    DESIGN_FIELD(tAr, I32, 1),
    DESIGN_FIELD(tMaxTank, U8, 1),
    DESIGN_FIELD(tEro, I32, 1),
    DESIGN_FIELD(tHP, I32, 1),
    DESIGN_FIELD(tKolonizalo, Truth, 1),
    DESIGN_FIELD(tTerraformalo, Truth, 1),
    DESIGN_FIELD(tVadasz, Truth, 1),
    DESIGN_FIELD(tUrbazis, Truth, 1),
    DESIGN_FIELD(tUrbazisMozgathato, Truth, 1),
    DESIGN_FIELD(tSatellite, Truth, 1),
    DESIGN_FIELD(tSebesseg, Real, 1),
    DESIGN_FIELD(tAlap, I32, 1),
    DESIGN_FIELD(tAlapTalalmany, I32, 1),
    DESIGN_FIELD(tHanyPod, I32, 1),
    DESIGN_FIELD(tPodTalalmany, U8Row, 12),
    DESIGN_FIELD(tPodDarab, U8Row, 12),
    DESIGN_FIELD(tRadar, U8, 1),
    DESIGN_FIELD(tFleetCloaking, Truth, 1),
    DESIGN_FIELD(tKamuDarab, I32, 1),
    DESIGN_FIELD(tKamuKills, U8, 1),
    DESIGN_FIELD(tKamuBeadasiEv, I32, 1),
    DESIGN_FIELD(tKamuBeadasiHonap, I32, 1),
    DESIGN_FIELD(tKamuBeadasiNap, I32, 1),
};
#undef DESIGN_FIELD

// The current records; null where a section line had no target, or before the first one.
void* current_spy(ScenarioLoad& load) {
    // An empire of 0 covers both cases: no SPY line yet, or one that was refused.
    return load.spyEmpire ? &Kemek[load.spyEmpire][load.spySlot] : nullptr;
}
void* current_invention(ScenarioLoad& load) {
    // Number 0 passes the test, so keys that come while it is still 0 fill record 0; 193, the
    // number past the end, answers null.
    return load.invention >= 0 && load.invention <= 192 ? &Talalmanyok[load.invention] : nullptr;
}
void* current_design(ScenarioLoad& load) {
    // The record is looked up again for each key, so a table moved by a later TERV line leaves no
    // stale pointer.
    return load.designEmpire ? TervRekord(load.designEmpire, load.design) : nullptr;
}

bool spy_line(CString& rest, ScenarioLoad& load) {
    const int e = GetInstantParam(rest);
    // Cleared before the tests, so the keys of a refused block cannot overwrite the spy read
    // before it.
    load.spyEmpire = 0;
    // An empire outside the players or a thirteenth spy has no slot: the block is passed over.
    if (!JatekosBirodalom(e) || OsszHanyKem[e] >= scenario_max_spies) {
        SDL_Log("LoadScenario: line %d: no spy slot for empire %d", load.line, e);
        return true;
    }
    // The slot is not in the file: spies are numbered from 1 per empire in the order of their
    // lines. The test above keeps it at 12 or less.
    const int s = ++OsszHanyKem[e];
    std::memset(&Kemek[e][s], 0, sizeof(KemTipus));
    load.spyEmpire = e;
    load.spySlot = s;
    return true;
}

// The line's own text is not read. The first TALALMANY block fills record 1, the second record 2
// and so on, so leaving out or moving a block shifts all that follow it.
bool invention_line(CString&, ScenarioLoad& load) {
    // Past the last invention the number stays beyond the table, so the block's keys are passed over.
    if (load.invention <= 192) ++load.invention;
    return true;
}

bool spy_knowledge_line(CString& rest, ScenarioLoad& load) {
    // GetInstantParam takes the values off the line one after another, so the row number must be
    // read before the flags.
    const int row = GetInstantParam(rest);
    void* record = current_invention(load);
    if (!record || row < 0 || row > 8) return true;
    uint8_t* flags = static_cast<TalalmanyTipus*>(record)->rKemkedeshezIsmeri[row];
    // Flags missing at the end of the line become 0: "3 1 0 1" sets elements 1 and 3 of row 3 and
    // clears the other six.
    for (int c = 1; c <= 8; ++c) flags[c] = GetInstantParam(rest) != 0;
    return true;
}

bool design_line(CString& rest, ScenarioLoad& load) {
    const int e = GetInstantParam(rest);
    // As with spies, a refused line must leave no current design, or its keys would change the
    // previous one.
    load.designEmpire = 0;
    if (!ErvenyesBirodalom(e) || OsszHanyTerv[e] >= scenario_max_designs) {
        SDL_Log("LoadScenario: line %d: no design slot for empire %d", load.line, e);
        return true;
    }
    // Raised before the table is enlarged: TervekReallocate takes no argument, so the shared count
    // has to show that another slot is wanted.
    const int d = ++OsszHanyTerv[e];
    // Taken before the call below, which may change it; it later tells old slots from new ones.
    const int before = OsszHanyTervLefoglalva[e];
    TervekReallocate();
    if (!TervRekord(e, d)) {
        // Without a record the count goes back, so it does not include a design that is not there,
        // and the block's keys are passed over.
        --OsszHanyTerv[e];
        return true;
    }
    // A slot the table did not hold before the load has no design to keep: it starts clear.
    if (d > before) std::memset(&Tervek[e][d], 0, sizeof(TervTipus));
    load.designEmpire = e;
    load.design = d;
    return true;
}

// Accepts the line with its values unread, so files that hold these keys still load.
bool scenario_ignored_line(CString&, ScenarioLoad&) { return true; }

bool story_value_line(CString& rest, ScenarioLoad&) {
    // Read in a statement of its own because C++ leaves the order of two calls in one argument
    // list open; the id has to come off the line before the value.
    const int id = GetInstantParam(rest);
    st_vSet(id, GetInstantParam(rest));
    return true;
}

bool story_counter_line(CString& rest, ScenarioLoad&) {
    // The id is taken first for the same reason as in story_value_line.
    const int id = GetInstantParam(rest);
    st_szStart(id, GetInstantParam(rest));
    return true;
}

bool story_line(CString& rest, ScenarioLoad&) {
    StartStory(GetInstantParam(rest), false);
    return true;
}

// Fields that ScenarioFieldLine answers with an empty string get no line, so no blank lines arise
// inside a block.
void scenario_write_fields(ScenarioText& out, const ScenarioField* fields, int n, const void* record) {
    for (int i = 0; i < n; ++i) {
        const std::string line = ScenarioFieldLine(fields[i], record, " ");
        if (!line.empty()) out.line(line);
    }
}

} // namespace

// Spies, inventions and designs are marked false and so act only when the whole file is loaded;
// the ignored keys and the story keywords act in a campaign-map load as well.
void ScenarioRecordsKeywords(std::vector<ScenarioKeyword>& table) {
    table.push_back({"SPY", false, &spy_line});
    ScenarioAddAllFields<scenario_spy_fields, &current_spy>(table, false);
    table.push_back({"TALALMANY", false, &invention_line});
    ScenarioAddAllFields<scenario_invention_fields, &current_invention>(table, false);
    table.push_back({"rKemkedeshezIsmeri", false, &spy_knowledge_line});
    table.push_back({"TERV", false, &design_line});
    ScenarioAddAllFields<scenario_design_fields, &current_design>(table, false);
    for (const char* name : {"rNeeded", "rKutatasSzint", "rKutatasMoney", "rKutatasIdo"})
        table.push_back({name, true, &scenario_ignored_line});
    table.push_back({"vSet", true, &story_value_line});
    table.push_back({"szStart", true, &story_counter_line});
    table.push_back({"story", true, &story_line});
}

void ScenarioSpiesWrite(ScenarioText& out) {
    for (int e = 1; e <= 8; ++e)
        for (int s = 1; s <= std::min(OsszHanyKem[e], scenario_max_spies); ++s) {
            // Only the empire is written; the slot follows from the order of the blocks, so spies
            // must go out in ascending slots.
            out.line("SPY " + ScenarioInt(e));
            scenario_write_fields(out, scenario_spy_fields, ScenarioFieldCount(scenario_spy_fields), &Kemek[e][s]);
            out.empty();
        }
}

void ScenarioInventionsWrite(ScenarioText& out) {
    // Every invention is written, even one without progress, because the reader numbers the blocks
    // by counting them.
    for (int n = 1; n <= 192; ++n) {
        const TalalmanyTipus& t = Talalmanyok[n];
        char head[64];
        // The number and name after the semicolon are for a human reader; the loader does not use
        // them. The precision stops at the size of rNev in case it has no terminator, and a name
        // too long for head is cut short.
        std::snprintf(head, sizeof head, "TALALMANY ; %3d %.*s", n, int(sizeof t.rNev), t.rNev);
        out.line(head);
        scenario_write_fields(out, scenario_invention_fields, ScenarioFieldCount(scenario_invention_fields), &t);
        for (int r = 1; r <= 8; ++r) {
            char row[32];
            // The text takes 26 characters with its padded number, which fits the buffer; the
            // flags are added to the string instead.
            std::snprintf(row, sizeof row, " rKemkedeshezIsmeri %3d   ", r);
            std::string line = row;
            for (int c = 1; c <= 8; ++c) line += t.rKemkedeshezIsmeri[r][c] ? " 1" : " 0";
            out.line(line);
        }
        out.empty();
    }
}

void ScenarioDesignsWrite(ScenarioText& out) {
    for (int e = 1; e <= 18; ++e)
        for (int d = 41; d <= OsszHanyTerv[e]; ++d) {
            const TervTipus* t = TervRekord(e, d);
            // Ends this empire at its first missing record and goes on with the next.
            if (!t) break;
            out.line("TERV " + ScenarioInt(e));
            scenario_write_fields(out, scenario_design_fields, ScenarioFieldCount(scenario_design_fields), t);
            out.empty();
        }
}

void ScenarioStoryValuesWrite(ScenarioText& out) {
    // Variables at 0 get no line; one with id 12 and value 5 becomes "vSet 12 5", which
    // story_value_line reads back.
    for (int i = 1; i <= std::min(sHanyValtozo, ST_MAX_VALTOZO); ++i)
        if (sValtozok[i].ertek != 0)
            out.line("vSet " + ScenarioInt(sValtozok[i].id) + " " + ScenarioInt(sValtozok[i].ertek));
}
