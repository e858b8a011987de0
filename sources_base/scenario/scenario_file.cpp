// The scenario loader's driver (the line loop, the keyword test, the value readers, the start and the end-of-file
// pass of a load) and the writer's frame.
#include "sources_base/scenario/scenario_file.h"

#include "sources_base/colony/colony_economy.h"
#include "sources_base/espionage/spy.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/research/research.h"
#include "sources_base/scenario/scenario_sections.h"
#include "sources_base/shell/kxlibutils.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/sound/sound.h"
#include "sources_base/story/story.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"

#include "kxlib/String/stringhelper.h"
#include "kxlib/Tools/AssetHelper.h"

#include <SDL_log.h>
#include <SDL_rwops.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

CString LoadErrorString;

const char* const ScenarioInsufficientParameter = "Insufficent parameter";
const char* const ScenarioLastFleetEmpty = "Last fleet empty";
const char* const ScenarioTooManyUnits = "More than 1000 ships or tanks in one line";

namespace {

// The longest line the loader takes; a longer one is cut (the text reader says so).
constexpr int scenario_line_capacity = 500;

bool scenario_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Leading blanks and commas go.
void scenario_skip_separators(CString& line) {
    int i = 0;
    while (i < line.GetLength() && (scenario_blank(line[i]) || line[i] == ',')) ++i;
    if (i) line = line.Mid(i);
}

// How many characters at the front are of the set.
int count_front(const CString& line, const char* set) {
    int n = 0;
    while (n < line.GetLength() && line[n] && std::strchr(set, line[n])) ++n;
    return n;
}

// The keyword test: the keyword without regard to case, then a blank or the end of the line; on success the
// line becomes its rest after the one separator character.
bool scenario_keyword_takes(CString& line, const char* keyword) {
    const int n = int(std::strlen(keyword));
    if (line.GetLength() < n) return false;
    for (int i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != std::tolower(static_cast<unsigned char>(keyword[i])))
            return false;
    if (line.GetLength() == n) {
        line = CString();
        return true;
    }
    if (!scenario_blank(line[n])) return false;
    line = line.Mid(n + 1);
    return true;
}

// Runs the line through the keyword table; false when its handler refused it.
bool scenario_line(CString line, ScenarioLoad& load) {
    for (const ScenarioKeyword& k : ScenarioKeywords()) {
        if (!scenario_keyword_takes(line, k.name)) continue;
        // A mode-0 keyword of a campaign map has lost its keyword all the same; the rest goes on through the table.
        if (load.mode != 0 && !k.everyMode) continue;
        return k.handler(line, load);
    }
    return true;
}

// Why the file is no scenario at all, found before anything of the game changes; null when it may be one. A file
// that is missing or blank, holds bytes no text has, ends inside a line (every line of a scenario ends with its
// line end: the writer's and the data set's do) or has no line a keyword takes is damaged: loaded, it would give an
// empty or half world with no error at all.
const char* scenario_file_damage(const NewTextFile& file) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(file.data);
    const int n = b ? file.size : 0;
    int blank = 0;
    while (blank < n && (scenario_blank(char(b[blank])) || b[blank] == ',')) ++blank;
    if (blank == n) return "The scenario file is missing or empty";
    for (int i = 0; i < n; ++i)
        if (b[i] == 0 || (b[i] < 32 && !scenario_blank(char(b[i])))) return "The scenario file is not a text file";
    if (b[n - 1] != '\r' && b[n - 1] != '\n') return "The scenario file is cut short: its last line has no line end";
    for (int start = 0; start < n;) {
        int end = start;
        while (end < n && b[end] != '\r') ++end;
        CString line(std::string(file.data + start, size_t(end - start)).c_str());
        scenario_skip_separators(line);
        for (const ScenarioKeyword& k : ScenarioKeywords()) {
            CString rest = line;
            if (scenario_keyword_takes(rest, k.name)) return nullptr;
        }
        start = end + 1;
    }
    return "The scenario file holds no scenario line";
}

void scenario_load_start(int mode) {
    sHanyValtozo = 0;
    HanyBolygo = 0;
    HanyBolygo2 = 0;
    if (mode != 0) return;
    for (int e = 1; e <= 8; ++e) OsszHanyKem[e] = 0;
    for (int e = 1; e <= 18; ++e) OsszHanyTerv[e] = 40;
    // The count of 40 must stand on a table that holds 40 designs, whatever set the game up.
    TervekReallocate();
    ScenarioResetRelations();
}

void scenario_end_of_file_pass(const ScenarioLoad& load) {
    for (int p = 1; p <= 200; ++p)
        for (int row = 0; row < 2; ++row)
            for (int k = 0; k < 4; ++k) Bolygok[p].pGyartas.pProdCimke[row][k] = uint8_t(k + 1);

    for (int p = 1; p <= std::min(HanyBolygo, 200); ++p) {
        const BolygoTipus& b = Bolygok[p];
        if (!b.pTulaj || !Epuletek[p]) continue;
        for (int i = 1; i <= HanyEpuletLefoglalva[p]; ++i) {
            const EpuletTipus& e = Epuletek[p][i];
            if (e.eTipus == 0 || e.eEpIdo != 0) continue;
            Warfare[p - 1].AddBuildingTurrets(e.eTipus, 100, b.pTulaj, i, p);
            Warfare[p - 1].BuildingBuilt(i);
        }
    }

    for (int f = 1; f <= OsszHanyFlotta; ++f)
        if (Flottak[f].fFlags & fWormhole) Flottak[f].fTulaj = 255;

    ENGRAFIKA = EN;
    MoneyInit(true, 0);

    for (int e = 1; e <= 8; ++e)
        for (int s = 0; s <= std::min(OsszHanyKem[e], 12); ++s) {
            uint8_t& race = Kemek[e][s].sFaj;
            if (race == 11)
                race = 4;
            else if (race == 5)
                race = 7;
        }

    // An applicant of the local player that a scenario gives offers his service as the pass's applicants do, by a
    // report the espionage screen answers: without it no answer could ever be given and he waited for good.
    if (load.mode == 0 && EN >= 1 && EN <= 8) {
        Story_check_locked = 1;
        for (int s = 1; s <= std::min(OsszHanyKem[EN], 12); ++s)
            if (Kemek[EN][s].sStatusz > 0 && Kemek[EN][s].sUjonnanJelentkezett != 0)
                Spy_Beszolas(2, s, 0, false, 0, 0, EN, 0, 0, 0, 0, 0, 0, 0);
        Story_check_locked = 0;
    }

    EpuleteketJoHelyreTesz();

    // The built-in table's column of the empire's own number, not its race's: what it withholds stays withheld.
    for (int e = 1; e <= std::min(ProgramPlayers2, 18); ++e)
        for (int r = 1; r <= 192; ++r) {
            if (Talalmanyok0[r].rProjectAllapot[e] != 0) continue;
            Talalmanyok[r].rProjectAllapot[e] = 0;
            if (e <= 8)
                for (int c = 1; c <= 8; ++c) Talalmanyok[r].rKemkedeshezIsmeri[e][c] = 0;
        }
    Research_TalalmanyUjraSzamol();
    FRISSIT_Planet(false, 0);

    const auto scenario_design = [](int e, int d) {
        const TervTipus* t = TervRekord(e, d);
        return t && t->tTipus >= 0;
    };
    if (load.redesign) {
        for (int e = 1; e <= 8; ++e) {
            if (!BirodalomEl[e]) continue;
            for (int d = 41; d <= OsszHanyTerv[e]; ++d) {
                if (!scenario_design(e, d)) continue;
                TervAutoDesign(e, d, 0);
                TervUjraSzamol(e, d, false, true);
            }
        }
        FlottakUjraSzamol();
    }
    if (Lang != 1)
        for (int e = 1; e <= 8; ++e) {
            if (!BirodalomEl[e]) continue;
            for (int d = 41; d <= OsszHanyTerv[e]; ++d) {
                if (!scenario_design(e, d)) continue;
                TervTipus& t = Tervek[e][d];
                // A hull invention outside the table names nothing.
                if (t.tAlapTalalmany < 0 || t.tAlapTalalmany > 192) continue;
                const char* name = Talalmanyok[t.tAlapTalalmany].rNev;
                int i = 0;
                for (; i < 19 && i < int(sizeof Talalmanyok[0].rNev) && name[i]; ++i) t.tNev[i] = name[i];
                for (; i < 19; ++i) t.tNev[i] = 0;
            }
        }
}

} // namespace

bool GetParam(CString& line, int& value, int fallback) {
    scenario_skip_separators(line);
    const int n = count_front(line, "0123456789-");
    if (!n) {
        value = fallback;
        return false;
    }
    // As far as the text forms a number, which need not be where the counted characters end; the low 32 bits.
    value = int(uint32_t(std::strtoll(line, nullptr, 10)));
    line = line.Mid(n);
    return true;
}

bool GetParamB(CString& line, unsigned char& value, unsigned char fallback) {
    int v = 0;
    const bool found = GetParam(line, v, fallback);
    value = static_cast<unsigned char>(v);
    return found;
}

bool GetParamShort(CString& line, short& value, short fallback) {
    int v = 0;
    const bool found = GetParam(line, v, fallback);
    value = static_cast<short>(v);
    return found;
}

bool GetParamF(CString& line, float& value, float fallback) {
    scenario_skip_separators(line);
    const int n = count_front(line, "0123456789-.");
    if (!n) {
        value = fallback;
        return false;
    }
    value = float(std::strtod(line, nullptr));
    line = line.Mid(n);
    return true;
}

int GetInstantParam(CString& line) {
    int v = 0;
    GetParam(line, v, 0);
    return v;
}

float GetInstantParamF(CString& line) {
    float v = 0;
    GetParamF(line, v, 0);
    return v;
}

CString ftoa(float value) { return CString(stringhelper::format("%.2f", double(value)).c_str()); }

std::string ScenarioInt(long long value) { return stringhelper::format("%lld", value); }
std::string ScenarioReal(float value) { return stringhelper::format("%.2f", double(value)); }

const std::vector<ScenarioKeyword>& ScenarioKeywords() {
    static const std::vector<ScenarioKeyword> table = [] {
        std::vector<ScenarioKeyword> t;
        ScenarioSettingsKeywords(t);
        ScenarioRecordsKeywords(t);
        ScenarioPlanetsKeywords(t);
        ScenarioFleetsKeywords(t);
        return t;
    }();
    return table;
}

bool LoadScenario(const char* name, int mode) {
    NewTextFile file;
    file.Reset(name ? name : "");
    if (const char* damage = scenario_file_damage(file)) {
        LoadErrorString = CString(damage);
        AssetHelper::ReportFileProblem(file.asset, file.found ? damage : nullptr, "nothing loaded");
        return false;
    }
    ScenarioLoad load;
    load.mode = mode != 0 ? 1 : 0;
    scenario_load_start(load.mode);

    bool whole = true;
    char buffer[scenario_line_capacity + 1];
    while (whole && !file.Eof()) {
        Poll(true);
        NewTextReadLn(&file, buffer, int(sizeof buffer));
        ++load.line;
        CString line(buffer);
        scenario_skip_separators(line);
        int end = line.GetLength();
        while (end > 0 && static_cast<signed char>(line[end - 1]) < 32) --end;
        if (end != line.GetLength()) line = line.Left(end);
        if (!scenario_line(line, load)) {
            LoadErrorString = CString(stringhelper::format("Error in line %d: %s", load.line, load.reason).c_str());
            SDL_Log("LoadScenario: %s: %s", name ? name : "", static_cast<const char*>(LoadErrorString));
            whole = false;
        }
    }
    // What the lines wrote stays even after a bad one: its places at least stay on the map.
    KeepPositionsOnTheMap();
    if (!whole) return false;
    file.Close();
    scenario_end_of_file_pass(load);
    return true;
}

void SaveScenario(const char* name, const char* title) {
    SDL_RWops* file = SDL_openfile(name ? name : "", "wb");
    if (!file) {
        SDL_Log("SaveScenario: cannot create %s", name ? name : "");
        return;
    }
    ScenarioText out;
    out.line(std::string("TITLE ") + (title ? title : ""));
    out.empty();
    ScenarioSettingsWrite(out);
    out.empty();
    ScenarioSpiesWrite(out);
    ScenarioInventionsWrite(out);
    ScenarioDesignsWrite(out);
    out.empty();
    ScenarioPlanetsWrite(out);
    ScenarioFleetsWrite(out);
    ScenarioRelationsWrite(out);
    ScenarioStoryValuesWrite(out);
    SDL_RWwrite(file, out.text.data(), 1, out.text.size());
    SDL_RWclose(file);
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] { LoadErrorString = CString(); }));
} // namespace
