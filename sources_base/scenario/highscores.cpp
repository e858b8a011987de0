// The highscore tables; see the header.
#include "sources_base/scenario/highscores.h"

#include "sources_base/scenario/scenario_list.h"
#include "sources_base/shell/options.h"
#include "sources_base/world/file.h"
#include "sources_base/world/le_bytes.h"

#include <cstdio>
#include <cstring>

namespace {

// The checksum's lanes: four, so that they pack into one 32-bit value.
constexpr int crc_lanes = 4;
// The first byte lands in lane 1, so an int32's four bytes go to lanes 1, 2, 3 and 0. Saved
// checksums depend on this and on the start values; after a change to either, tables already
// stored no longer match.
constexpr int crc_start_lane = 1;
constexpr uint8_t crc_start_values[crc_lanes] = {0x5a, 0xc3, 0x27, 0x9e};

// A running checksum: position and lanes carry over from call to call, so loading and saving must
// feed the same values in the same order, the time and then the name of each entry.
struct crc_t {
    int position = crc_start_lane;
    uint8_t lanes[crc_lanes] = {crc_start_values[0], crc_start_values[1], crc_start_values[2], crc_start_values[3]};

    // The bytes are taken low first by shifting, whatever the machine's byte order: 500 gives
    // 0xf4, 0x01, 0, 0. Four bytes over four lanes leave position where it was.
    void time(int32_t value) {
        const uint32_t v = uint32_t(value);
        const uint8_t bytes[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        CountSmartCrc(crc_lanes, position, lanes, bytes, 4);
    }
    // The terminator is not counted. The length moves position for what follows: three characters
    // move it three lanes, an empty name not at all.
    void name(const CString& text) { CountSmartCrc(crc_lanes, position, lanes, (const char*)text, text.GetLength()); }
    int32_t packed() const {
        return le_get32(lanes);
    }
};

// Taking the array by reference keeps its size for sizeof. Key "mars", field "point" and entry 3
// give "mars_point_03".
void setting_name(char (&out)[96], const char* key, const char* field, int entry) {
    std::snprintf(out, sizeof out, "%s_%s_%02d", key, field, entry);
}

// A time of 0 marks an entry as empty, which place_of relies on.
void clear_table(ScenarioDescription* d) {
    for (int i = 0; i < SCENARIO_HIGHSCORES; ++i) {
        d->highscore_time[i] = 0;
        d->highscore_name[i] = "";
    }
}

// The lines of "fabscr.txt" for the scenario, in file order: "registry name/player name:days".
void load_default_table(const char* key, ScenarioDescription* d) {
    NewTextFile text;
    text.Reset("fabscr.txt");
    int entry = 0;
    while (!text.Eof()) {
        const CString line = NewTextReadLn(&text);
        // A table holds ten entries; further lines for the scenario are left out.
        if (entry >= SCENARIO_HIGHSCORES) continue;
        const int slash = line.Find('/'), colon = line.Find(':');
        // Find gives -1 for a missing character, so this drops lines without a slash, with nothing
        // before it, or without a colon after it. "mars/Ann:12" has its slash at 4 and colon at 8,
        // giving the name "Ann" and the time 12 * 50 = 600.
        if (slash <= 0 || colon < slash) continue;
        const int32_t days = scenario_decimal((const char*)line + colon + 1);
        // Days below 1 are refused because a time of 0 would read as an empty entry.
        if (days < 1 || line.Left(slash).CompareNoCase(key) != 0) continue;
        d->highscore_name[entry] = line.Mid(slash + 1, colon - slash - 1);
        // Days beyond what a time can hold stay at the longest time.
        d->highscore_time[entry] = days > INT32_MAX / 50 ? INT32_MAX : days * 50;
        // Entries keep the file's order and are not sorted here, while place_of counts on the
        // fastest coming first.
        ++entry;
    }
}

// The stored table when it is complete and its checksum holds.
bool load_stored_table(const char* key, ScenarioDescription* d) {
    char name[96];
    std::snprintf(name, sizeof name, "%s_crc", key);
    int stored_crc = 0;
    // Without a stored checksum the description is left untouched; a later failure leaves it
    // partly overwritten.
    if (!ReadRegistrySetting(name, &stored_crc)) return false;
    crc_t crc;
    for (int i = 0; i < SCENARIO_HIGHSCORES; ++i) {
        setting_name(name, key, "point", i);
        if (!ReadRegistrySetting(name, &d->highscore_time[i])) return false;
        setting_name(name, key, "name", i);
        char text[REGISTRY_STRING_MAX + 1];
        if (!ReadRegistryString(name, text)) return false;
        d->highscore_name[i] = text;
        crc.time(d->highscore_time[i]);
        crc.name(d->highscore_name[i]);
    }
    return crc.packed() == stored_crc;
}

// The place a time takes: the first empty entry or the first slower one; SCENARIO_HIGHSCORES when none.
int place_of(const ScenarioDescription& d, int32_t time) {
    // An equal time goes behind the one already there. With 500, 600 and then empties, 550 takes
    // place 1 and 600 takes place 2.
    for (int p = 0; p < SCENARIO_HIGHSCORES; ++p)
        if (d.highscore_time[p] == 0 || d.highscore_time[p] > time) return p;
    return SCENARIO_HIGHSCORES;
}

} // namespace

// The position must be within 0 to lanes - 1 on entry. Because it is carried on, data given in
// pieces mixes the same as data given at once.
void CountSmartCrc(int lanes, int& position, uint8_t* lane_values, const void* data, int length) {
    if (lanes <= 0) return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (int i = 0; i < length; ++i) {
        lane_values[position] ^= bytes[i];
        position = (position + 1) % lanes;
    }
}

void LoadHighscores(const char* key, ScenarioDescription* description) {
    if (!key || !description) return;
    if (load_stored_table(key, description)) return;
    // Clearing comes first, since the failed load may have left entries behind and the default
    // file may fill fewer than the whole table.
    clear_table(description);
    load_default_table(key, description);
}

void SaveHighscores(const char* key, const ScenarioDescription* description) {
    if (!key || !description) return;
    char name[96];
    crc_t crc;
    for (int i = 0; i < SCENARIO_HIGHSCORES; ++i) {
        setting_name(name, key, "point", i);
        SaveRegistrySetting(name, description->highscore_time[i]);
        crc.time(description->highscore_time[i]);
        setting_name(name, key, "name", i);
        SaveRegistryString(name, description->highscore_name[i]);
        crc.name(description->highscore_name[i]);
    }
    std::snprintf(name, sizeof name, "%s_crc", key);
    SaveRegistrySetting(name, crc.packed());
}

void AddHighscore(const char* key, const char* name, int32_t time) {
    if (!key) return;
    ScenarioDescription table;
    LoadHighscores(key, &table);
    const int p = place_of(table, time);
    if (p < SCENARIO_HIGHSCORES) {
        // Moving from the bottom up copies each entry before it is overwritten; the last one drops
        // out. For the last place the loop does not run.
        for (int i = SCENARIO_HIGHSCORES - 1; i > p; --i) {
            table.highscore_time[i] = table.highscore_time[i - 1];
            table.highscore_name[i] = table.highscore_name[i - 1];
        }
        table.highscore_time[p] = time;
        table.highscore_name[p] = name ? name : "";
    }
    SaveHighscores(key, &table);
}

// Uses the same place_of test as AddHighscore on a local copy, and writes nothing back.
bool ElertEHighscoret(const char* key, int32_t time) {
    if (!key) return false;
    ScenarioDescription table;
    LoadHighscores(key, &table);
    return place_of(table, time) < SCENARIO_HIGHSCORES;
}
