// The scenario menu's list; see the header.
#include "sources_base/scenario/scenario_list.h"

#include "sources_base/scenario/highscores.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"

#include <SDL_log.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>

// Owned by this module: an array of SCENARIO_LIST_ROOM pointers, of which the first
// ScenarioListMut are in use.
ScenarioDescription** ScenarioList = nullptr;
int32_t ScenarioListMut = 0;
bool ScenarioListLoaded = false;

namespace {

// The fixed set, in the order it is read.
const char* const scenario_files[] = {
    "attack.dsc",   "espion.dsc", "hands.dsc",  "intruders.dsc", "lightheart.dsc", "neighbors.dsc", "protect.dsc",
    "quick.dsc",    "ring.dsc",   "scylla.dsc", "snowball.dsc",  "spying.dsc",     "swarm.dsc",     "tactical.dsc",
};

const char* const skirmish_picture = "..\\scenario\\pic\\spwar\\c30068.bmp";

void reset_scenario_list() {
    // Does nothing when the loaded flag is off, so the pointer and the count are cleared
    // separately below.
    UnLoadScenarioList();
    // A list a test put in place by hand is not the module's to free.
    ScenarioList = nullptr;
    ScenarioListMut = 0;
}

QTV_AT_START(Legacy_RegisterReset(reset_scenario_list));

// True when the entry sorts before the new one: a lower difficulty, or the same and the new title greater.
bool sorts_before(const ScenarioDescription& entry, const ScenarioDescription& added) {
    if (entry.difficulty != added.difficulty) return entry.difficulty < added.difficulty;
    // Equal titles give false, so a new entry goes in front of an old one with the same difficulty
    // and title.
    return added.title > entry.title;
}

// The keyword ends at the first blank and the value is all that follows, so "title The Ring" keeps
// its inner blank. Lines without a blank and unknown keywords are ignored.
void read_description_line(ScenarioDescription& d, const CString& line, int& desc_lines, const char* path) {
    if (line.GetLength() == 0 || line[0] == ';') return;
    const int blank = line.Find(' ');
    if (blank < 0) return;
    const CString keyword = line.Left(blank), value = line.Mid(blank + 1);
    if (keyword.CompareNoCase("title") == 0) {
        d.title = value;
    } else if (keyword.CompareNoCase("pic") == 0) {
        d.picture = CString("..\\scenario\\") + value;
    } else if (keyword.CompareNoCase("desc") == 0) {
        // The record holds ten lines; further ones have no place in it.
        if (desc_lines >= SCENARIO_DESC_LINES) {
            SDL_Log("%s: more than %d desc lines, \"%s\" is left out", path, SCENARIO_DESC_LINES, (const char*)value);
            return;
        }
        d.desc[desc_lines++] = value;
    } else if (keyword.CompareNoCase("difficulty") == 0) {
        d.difficulty = scenario_decimal(value);
    } else if (keyword.CompareNoCase("race") == 0) {
        d.race = scenario_decimal(value);
    }
}

} // namespace

// Skips blanks, takes one sign and stops at the first character that is no digit: " -12x" gives
// -12, and text without digits gives 0.
int32_t scenario_decimal(const char* text) {
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    // The cap is one above INT_MAX so that -2147483648 can still be reached; the same digits
    // without the sign are clamped to 2147483647. Ten times the cap fits easily in 64 bits.
    int64_t value = 0;
    // A hostile run of digits saturates instead of overflowing.
    for (; *text >= '0' && *text <= '9'; ++text) value = std::min<int64_t>(value * 10 + (*text - '0'), int64_t(INT_MAX) + 1);
    if (negative) value = -value;
    return int32_t(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

int LoadScenarioList() {
    if (ScenarioListLoaded) return ScenarioListMut;
    // Must be set before the loop, because LoadScenarioDescription refuses to work while it is
    // false.
    ScenarioListLoaded = true;
    ScenarioList = new ScenarioDescription*[SCENARIO_LIST_ROOM]();
    ScenarioListMut = 0;
    for (const char* file : scenario_files) {
        char path[64];
        std::snprintf(path, sizeof path, "scenario\\%s", file);
        LoadScenarioDescription(path);
    }
    // Added after the sorted entries and outside the sort, so it stays first whatever its title or
    // difficulty.
    auto* skirmish = new ScenarioDescription;
    skirmish->skirmish = 1;
    const CString localised = GetString(19, 5, 1);
    skirmish->title = localised.IsEmpty() ? CString("Skirmish") : localised;
    skirmish->picture = skirmish_picture;
    // Runs from the back so that no pointer is overwritten before it has been moved.
    for (int i = ScenarioListMut; i > 0; --i) ScenarioList[i] = ScenarioList[i - 1];
    ScenarioList[0] = skirmish;
    ++ScenarioListMut;
    return ScenarioListMut;
}

// Frees the entries before the array that holds them. With the flag cleared, a second call returns
// at once and LoadScenarioList can build the list anew.
void UnLoadScenarioList() {
    if (!ScenarioListLoaded) return;
    for (int i = 0; i < ScenarioListMut; ++i) delete ScenarioList[i];
    delete[] ScenarioList;
    ScenarioList = nullptr;
    ScenarioListMut = 0;
    ScenarioListLoaded = false;
}

bool LoadScenarioDescription(const char* path) {
    LEGACY_CHECK(ScenarioListLoaded, "scenario_list");
    const CString name = path ? path : "";
    // This is the first dot of the whole path, so a path that begins with ".." is refused.
    const int dot = name.Find('.');
    LEGACY_CHECK(dot > 0, "scenario_list");
    // The list holds room for one more entry than this for the skirmish entry put in front.
    if (!ScenarioListLoaded || dot <= 0 || ScenarioListMut >= SCENARIO_LIST_ROOM - 1) return false;

    auto* d = new ScenarioDescription;
    const CString stem = name.Left(dot);
    d->file = stem + ".scn";
    d->key = stem;
    // Cuts through each backslash in turn: "scenario\ring" becomes "ring", while d->file keeps the
    // folder.
    for (int slash = d->key.Find('\\'); slash >= 0; slash = d->key.Find('\\')) d->key = d->key.Mid(slash + 1);
    // The key identifies a scenario without regard to case. A duplicate is deleted here, as the
    // list does not own it yet.
    for (int i = 0; i < ScenarioListMut; ++i)
        if (ScenarioList[i]->key.CompareNoCase(d->key) == 0) {
            delete d;
            return false;
        }
    LoadHighscores(d->key, d);

    NewTextFile text;
    text.Reset(name);
    // Kept outside the line reader so that each desc line takes the next slot of the record.
    int desc_lines = 0;
    while (!text.Eof()) read_description_line(*d, NewTextReadLn(&text), desc_lines, name);
    text.Close();

    // Stops at the first entry that does not sort before the new one, which keeps the list ordered
    // after every insertion. With difficulties 1, 2, 3, a new 2 lands beside the old 2, on the
    // side its title decides.
    int at = 0;
    while (at < ScenarioListMut && sorts_before(*ScenarioList[at], *d)) ++at;
    for (int i = ScenarioListMut; i > at; --i) ScenarioList[i] = ScenarioList[i - 1];
    ScenarioList[at] = d;
    ++ScenarioListMut;
    return true;
}
