// What the scenario loader and writer share with the sections of a scenario file: the state of one load, the
// keyword table's entries and the writer's line builder.
#pragma once

#include "sources_base/scenario/scenario_file.h"
#include "sources_base/world/cstr.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The state of one load, kept from line to line.
struct ScenarioLoad {
    int mode = 0;        // 0 the whole file, 1 a campaign map
    int line = 0;        // lines read, the first being 1
    bool redesign = false;
    const char* reason = nullptr; // set by a handler that refuses its line
    // The current records; 0 (or an empire of 0) when there is none.
    int spyEmpire = 0, spySlot = 0;
    int invention = 0;
    int designEmpire = 0, design = 0;
    int buildingPlanet = -1, building = 0; // the building's list, -1 before the first building line
    bool planetsFull = false;              // a planet line beyond the table: its keys have no planet
    bool fleetsFull = false;               // a fleet line beyond the table: its keys have no fleet
    bool relationSet = false;
    int relationA = 0, relationB = 0;
};

// One keyword: its text, whether it acts in a campaign-map load, and its handler, which gets the rest of the line
// and answers false (with load.reason set) to stop the load.
struct ScenarioKeyword {
    const char* name;
    bool everyMode;
    bool (*handler)(CString& rest, ScenarioLoad& load);
};

// The most ships or tanks one line adds (each unit is placed one by one). A line that asks for more stops the load:
// such a count is a damaged file, not a game.
constexpr int ScenarioMaxUnitsALine = 1000;
// False, with the line's reason set, when the count is above the most a line adds.
bool ScenarioUnitCountFits(ScenarioLoad& load, int count);

// The reasons a line stops a load.
extern const char* const ScenarioInsufficientParameter;
extern const char* const ScenarioLastFleetEmpty;
extern const char* const ScenarioTooManyUnits;

// The keywords of each group, appended in the order the loader tries them.
void ScenarioSettingsKeywords(std::vector<ScenarioKeyword>& table);
void ScenarioRecordsKeywords(std::vector<ScenarioKeyword>& table);
void ScenarioPlanetsKeywords(std::vector<ScenarioKeyword>& table);
void ScenarioFleetsKeywords(std::vector<ScenarioKeyword>& table);
// The whole table, built once.
const std::vector<ScenarioKeyword>& ScenarioKeywords();

// The lines a writer emits, each ended with CR LF.
struct ScenarioText {
    std::string text;
    void line(const std::string& s) {
        text += s;
        text += "\r\n";
    }
    void empty() { text += "\r\n"; }
};
std::string ScenarioInt(long long value);
std::string ScenarioReal(float value);

// A record key: the field of the record it fills, how its values are read and written, and when the writer
// writes it.
enum class FieldKind {
    U8,    // unsigned 8-bit, low bits of the integer
    I16,   // signed 16-bit
    U16,   // 16-bit written unsigned
    I32,   // 32-bit
    Truth, // a byte, 1 for any number but 0
    Real,  // 32-bit float
    Place, // 32-bit float, a place of the colony's placement grid
    Text,  // the rest of the line, at most count - 1 characters in a field of count bytes
    U8Row, // count values into elements 1 to count
    I16Row,
    I32Row,
    TruthRow,
    Bit8,  // the bits count of a flag byte
    Bit16, // the bits count of a 16-bit flag word
};
enum class WriteWhen { Always, NonZero, Never };
struct ScenarioField {
    const char* name;
    FieldKind kind;
    size_t offset;
    int count;
    WriteWhen when;
};
// Reads the field's values from the line into the record.
void ScenarioFieldRead(const ScenarioField& field, void* record, CString& rest);
// The writer's line of the field (the indent, the key and each value after a blank); "" when it is not written.
std::string ScenarioFieldLine(const ScenarioField& field, const void* record, const char* indent);

// The keywords of a record's fields, each filling the record that current answers (null: no record, the line is
// passed over).
template <auto& Fields, auto Current, int I>
bool ScenarioFieldHandler(CString& rest, ScenarioLoad& load) {
    if (void* record = Current(load)) ScenarioFieldRead(Fields[I], record, rest);
    return true;
}
template <auto& Fields, auto Current, int... I>
void ScenarioAddFields(std::vector<ScenarioKeyword>& table, bool everyMode, std::integer_sequence<int, I...>) {
    (table.push_back({Fields[I].name, everyMode, &ScenarioFieldHandler<Fields, Current, I>}), ...);
}

template <size_t N>
constexpr int ScenarioFieldCount(const ScenarioField (&)[N]) {
    return int(N);
}
// Every field of a table as a keyword.
template <auto& Fields, auto Current>
void ScenarioAddAllFields(std::vector<ScenarioKeyword>& table, bool everyMode) {
    ScenarioAddFields<Fields, Current>(table, everyMode, std::make_integer_sequence<int, ScenarioFieldCount(Fields)>{});
}

// The writers of the sections, in file order.
void ScenarioSettingsWrite(ScenarioText& out);
void ScenarioSpiesWrite(ScenarioText& out);
void ScenarioInventionsWrite(ScenarioText& out);
void ScenarioDesignsWrite(ScenarioText& out);
void ScenarioPlanetsWrite(ScenarioText& out);
void ScenarioFleetsWrite(ScenarioText& out);
void ScenarioRelationsWrite(ScenarioText& out);
void ScenarioStoryValuesWrite(ScenarioText& out);

// The mode-0 reset of the relation records, and whether a record holds those values (the writer leaves it out).
void ScenarioResetRelations();

// Reads count values into elements 1 to count of an array, each with GetInstantParam keeping the low bits of T;
// once the line holds no number the rest read as 0.
template <typename T>
inline void ScenarioReadRow(CString& rest, T* elements, int count) {
    for (int i = 1; i <= count; ++i) elements[i] = T(GetInstantParam(rest));
}
// As truth values, 1 for any number but 0.
inline void ScenarioReadFlags(CString& rest, uint8_t* elements, int count) {
    for (int i = 1; i <= count; ++i) elements[i] = GetInstantParam(rest) != 0;
}
