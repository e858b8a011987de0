// The head of a scenario file: the game's global settings, one global a keyword, read and written.
#include "sources_base/scenario/scenario_sections.h"

#include "sources_base/design/design_screen.h"
#include "sources_base/espionage/spy.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/galaxy/starmap_tick.h"
#include "sources_base/network/lobby.h"
#include "sources_base/research/research.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"

#include <cstdio>

namespace {

// A setting of the head: its keyword, where its value goes and how many values it takes.
enum class SettingKind { Int, Real, IntRow, ByteRow, FlagRow, RealRow, MoneyRow, FlagMatrix, IntMatrix4, Ignored };

// The kind is what tells readers and writer how to cast target, and nothing else checks that the
// two agree. An Int needs a 32-bit integer behind the pointer, a MoneyRow doubles, a FlagMatrix
// rows of 19 bytes; with a wrong kind the global would be read and written at the wrong element
// size.
struct Setting {
    const char* name;
    SettingKind kind;
    void* target;
    // The row loops run from 1 to count, so the array behind target needs count + 1 elements: with
    // 18 the last one touched is [18]. Scalar kinds do not look at it.
    int count;       // values of a row or of a matrix row
    bool everyMode;  // the empire lines act in a campaign map too
};

// The order here is the order in which the lines are written, and an entry's position also becomes
// the number of its handler, so a new setting of a known kind needs just a row in this table. The
// keyword is the text in the file and may differ from the variable, as CsaladtagElrabolvaKiAltal
// does. An Ignored entry lets its line be accepted and dropped; its null target is not touched.
const Setting scenario_settings[] = {
    {"Title", SettingKind::Ignored, nullptr, 0, true},
    {"EN", SettingKind::Int, &EN, 1, false},
    {"Money", SettingKind::MoneyRow, Money, 18, false},
    {"Ev", SettingKind::Int, &Ev, 1, false},
    {"Honap", SettingKind::Int, &Honap, 1, false},
    {"Nap", SettingKind::Int, &Nap, 1, false},
    {"Ido", SettingKind::Int, &Ido, 1, false},
    {"ProgramMode", SettingKind::Int, &ProgramMode, 1, false},
    {"ProgramDifficulty", SettingKind::Int, &ProgramDifficulty, 1, false},
    {"ProgramSebesseg", SettingKind::Int, &ProgramSebesseg, 1, false},
    {"ProgramPlayers", SettingKind::Int, &ProgramPlayers, 1, false},
    {"ProgramPlayers2", SettingKind::Int, &ProgramPlayers2, 1, false},
    {"ProgramMachines", SettingKind::Int, &ProgramMachines, 1, false},
    {"ProgramGalaxyShape", SettingKind::Int, &ProgramGalaxyShape, 1, false},
    {"PlayerKi", SettingKind::ByteRow, PlayerKi, 18, false},
    {"PlayerFaj", SettingKind::ByteRow, PlayerFaj, 18, false},
    {"BirodalomIsmeri", SettingKind::FlagMatrix, BirodalomIsmeri, 18, false},
    {"RandSeed", SettingKind::IntRow, RandSeed, 20, false},
    {"CsaladtagElrabolvaKi", SettingKind::IntRow, CsaladtagElrabolvaKi, 8, false},
    {"CsaladtagElrabolvaKiAltal", SettingKind::IntRow, CsaladtagElrabolvaKialtal, 8, false},
    {"AktPlanet", SettingKind::Int, &AktPlanet, 1, false},
    {"AktFleet", SettingKind::Int, &AktFleet, 1, false},
    {"StarmapMode", SettingKind::Int, &StarmapMode, 1, false},
    {"StarmapXStart", SettingKind::Real, &StarmapXStart, 1, false},
    {"StarmapYStart", SettingKind::Real, &StarmapYStart, 1, false},
    {"StarmapRotate", SettingKind::Real, &StarmapRotate, 1, false},
    {"StarmapPitch", SettingKind::Real, &StarmapPitch, 1, false},
    {"StarmapZoom", SettingKind::Real, &StarmapZoom, 1, false},
    {"StarmapPlanetKering", SettingKind::Real, &StarmapPlanetKering, 1, false},
    {"KutatasSurgos", SettingKind::FlagRow, KutatasSurgos, 18, false},
    {"ResearchAktFejlesztett", SettingKind::IntRow, ResearchAktFejlesztett, 18, false},
    {"ResearchTerulet", SettingKind::Int, &ResearchTerulet, 1, false},
    {"ResearchMezo", SettingKind::Int, &ResearchMezo, 1, false},
    {"ResearchTalalmany", SettingKind::Int, &ResearchTalalmany, 1, false},
    {"LaborSzint", SettingKind::IntMatrix4, LaborSzint, 3, false},
    {"DesignTervSorszam", SettingKind::Int, &DesignTervSorszam, 1, false},
    {"AktTervMutato", SettingKind::Int, &AktTervMutato, 1, false},
    {"ColonyXStart", SettingKind::Ignored, nullptr, 0, true},
    {"ColonyYStart", SettingKind::Ignored, nullptr, 0, true},
    {"ColonyZoom", SettingKind::Ignored, nullptr, 0, true},
    {"ColonyPitch", SettingKind::Ignored, nullptr, 0, true},
    {"ColonyRotate", SettingKind::Ignored, nullptr, 0, true},
    {"BirodalomEro", SettingKind::RealRow, BirodalomEro, 18, true},
    {"BirodalomHanyBolygo", SettingKind::IntRow, BirodalomHanyBolygo, 18, true},
    {"BirodalomEl", SettingKind::FlagRow, BirodalomEl, 18, true},
    {"BirodalomVisszaSzamlalas", SettingKind::IntRow, BirodalomVisszaSzamlalas, 18, true},
};
// Counted by the compiler, so the handlers generated from it keep step with the table.
constexpr int scenario_setting_count = int(sizeof scenario_settings / sizeof scenario_settings[0]);

// A matrix row outside the table has nowhere to go: such a line is ignored.
bool setting_matrix_row(CString& rest, int& row) {
    // Takes the row number off the front of rest, which leaves the values for the row reader that
    // follows.
    row = GetInstantParam(rest);
    // Row 0 passes as well, although ScenarioSettingsWrite puts out rows 1 to 18.
    return row >= 0 && row <= 18;
}

void apply_setting(const Setting& s, CString& rest) {
    switch (s.kind) {
    case SettingKind::Ignored: break;
    case SettingKind::Int: *static_cast<int32_t*>(s.target) = GetInstantParam(rest); break;
    case SettingKind::Real: *static_cast<float*>(s.target) = GetInstantParamF(rest); break;
    case SettingKind::IntRow: ScenarioReadRow(rest, static_cast<int32_t*>(s.target), s.count); break;
    case SettingKind::ByteRow: ScenarioReadRow(rest, static_cast<uint8_t*>(s.target), s.count); break;
    case SettingKind::FlagRow: ScenarioReadFlags(rest, static_cast<uint8_t*>(s.target), s.count); break;
    case SettingKind::RealRow:
        // Successive calls take successive values off rest, so the loop order is the order in the
        // line; element 0 keeps what it had.
        for (int i = 1; i <= s.count; ++i) static_cast<float*>(s.target)[i] = GetInstantParamF(rest);
        break;
    case SettingKind::MoneyRow:
        for (int i = 1; i <= s.count; ++i) static_cast<double*>(s.target)[i] = double(GetInstantParamF(rest));
        break;
    case SettingKind::FlagMatrix: {
        int row = 0;
        // The row number must come off before the flags are read: a line with 3 in front goes to
        // row [3]. When the row is refused, the rest of the line stays unread.
        if (setting_matrix_row(rest, row)) ScenarioReadFlags(rest, static_cast<uint8_t(*)[19]>(s.target)[row], s.count);
        break;
    }
    case SettingKind::IntMatrix4: {
        int row = 0;
        // The table is four integers wide and its columns 1 to 3 are the ones written out, hence a
        // count of 3 in the settings table.
        if (setting_matrix_row(rest, row)) ScenarioReadRow(rest, static_cast<int32_t(*)[4]>(s.target)[row], s.count);
        break;
    }
    }
}

// One handler a setting: the table's index is the handler's template argument.
template <int I>
bool setting_handler(CString& rest, ScenarioLoad&) {
    // A plain function has no place to keep the setting it belongs to, so the index is compiled
    // into it.
    apply_setting(scenario_settings[I], rest);
    // True also for an Ignored setting and for a matrix line whose row was refused.
    return true;
}

// The fold over the comma operator runs left to right, so the keywords are appended in table
// order, entry 0 first.
template <int... I>
void add_settings(std::vector<ScenarioKeyword>& table, std::integer_sequence<int, I...>) {
    (table.push_back({scenario_settings[I].name, scenario_settings[I].everyMode, &setting_handler<I>}), ...);
}

// A blank goes before each value, so the result joins straight onto the keyword: flags 1, 0, 1
// give " 1 0 1". The row matters to the matrix kinds alone; the caller passes 0 for the others.
std::string setting_row_text(const Setting& s, int row) {
    std::string line;
    for (int i = 1; i <= s.count; ++i) {
        line += ' ';
        switch (s.kind) {
        case SettingKind::IntRow: line += ScenarioInt(static_cast<const int32_t*>(s.target)[i]); break;
        case SettingKind::ByteRow: line += ScenarioInt(static_cast<const uint8_t*>(s.target)[i]); break;
        case SettingKind::FlagRow: line += static_cast<const uint8_t*>(s.target)[i] ? "1" : "0"; break;
        case SettingKind::RealRow: line += ScenarioReal(static_cast<const float*>(s.target)[i]); break;
        // The double is narrowed to float before formatting, so the text carries float precision:
        // 16777217 turns into 16777216.
        case SettingKind::MoneyRow: line += ScenarioReal(float(static_cast<const double*>(s.target)[i])); break;
        case SettingKind::FlagMatrix: line += static_cast<const uint8_t(*)[19]>(s.target)[row][i] ? "1" : "0"; break;
        case SettingKind::IntMatrix4: line += ScenarioInt(static_cast<const int32_t(*)[4]>(s.target)[row][i]); break;
        default: break;
        }
    }
    return line;
}

} // namespace

// Appends to whatever the table already holds; nothing is cleared first.
void ScenarioSettingsKeywords(std::vector<ScenarioKeyword>& table) {
    add_settings(table, std::make_integer_sequence<int, scenario_setting_count>{});
}

// Walks the same table the handlers are made from, so a keyword written here is one the loader has
// a handler for. A matrix becomes 18 lines, each with its row number in front.
void ScenarioSettingsWrite(ScenarioText& out) {
    for (const Setting& s : scenario_settings) {
        const std::string name = s.name;
        switch (s.kind) {
        case SettingKind::Ignored: break;
        case SettingKind::Int: out.line(name + " " + ScenarioInt(*static_cast<const int32_t*>(s.target))); break;
        case SettingKind::Real: out.line(name + " " + ScenarioReal(*static_cast<const float*>(s.target))); break;
        case SettingKind::FlagMatrix:
        case SettingKind::IntMatrix4:
            for (int row = 1; row <= 18; ++row) {
                char number[8];
                // Padded to three places so that the rows line up: row 7 gives two blanks and a 7.
                std::snprintf(number, sizeof number, "%3d", row);
                out.line(name + " " + number + "   " + setting_row_text(s, row));
            }
            break;
        default: out.line(name + setting_row_text(s, 0)); break;
        }
    }
}
