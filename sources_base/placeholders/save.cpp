// Stand-in for save games and the scenario list; see the header.
#include "sources_base/placeholders/save.h"

#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"

#include <SDL_stdinc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

// Keeps a one-entry scenario list, an in-memory save stream and a table of slot headers in place
// of files. LoadSaveVariable appends records at the end of the stream and reads them back in the
// same order from a separate position, so reads must follow the order and sizes of the writes.
// Resets drop the list, empty the stream, rewind the position and clear the slots.
ScenarioDescription** ScenarioList = nullptr;
int32_t ScenarioListMut = 0;

namespace {
ScenarioDescription save_skirmish_entry;
// The address of this array also serves as the mark by which unloading recognises the list built
// here.
ScenarioDescription* save_own_list[1] = {&save_skirmish_entry};

QTV_AT_START(Legacy_RegisterReset([] {
    ScenarioList = nullptr;
    ScenarioListMut = 0;
}));
} // namespace

void UnLoadScenarioList() {
    Placeholder_Record("UnLoadScenarioList");
    // A list that other code installed is left in place, together with its count.
    if (ScenarioList != save_own_list) return;
    ScenarioList = nullptr;
    ScenarioListMut = 0;
}

int LoadScenarioList() {
    Placeholder_Record("LoadScenarioList");
    // An existing list is kept as it is, so a repeated call just answers the current count.
    if (!ScenarioList) {
        save_skirmish_entry = ScenarioDescription{};
        save_skirmish_entry.title = "Skirmish";
        save_skirmish_entry.picture = "..\\scenario\\pic\\spwar\\c30068.bmp";
        save_skirmish_entry.skirmish = 1;
        ScenarioList = save_own_list;
        ScenarioListMut = 1;
    }
    return ScenarioListMut;
}

void AddHighscore(const char*, const char*, int32_t time) { Placeholder_Record("AddHighscore", time); }
void LoadHighscores(const char*, ScenarioDescription*) { Placeholder_Record("LoadHighscores"); }

char LoadSave_LastTitle[64];

void LoadSave(int slot, const char* title, int mode) {
    // Cuts the title to 63 bytes plus the terminator; a null title is stored as empty text.
    SDL_strlcpy(LoadSave_LastTitle, title ? title : "", sizeof LoadSave_LastTitle);
    Placeholder_Record("LoadSave", slot, mode);
}

std::vector<uint8_t> LoadSave_Stream;
size_t LoadSave_ReadPosition;

bool LoadSaveVariable(void* data, int bytes, int mode) {
    // An item of no bytes is neither written nor read.
    if (bytes == 0) return true;
    // Negative sizes must be refused before the conversion to unsigned, which would turn them into
    // huge lengths.
    if (bytes < 0 || !data) return false;
    const uint32_t length = uint32_t(bytes);
    if (mode == 2) {
        // The length is written as its four bytes in memory order, so a 2-byte variable adds 6
        // bytes to the stream.
        const auto* p = reinterpret_cast<const uint8_t*>(&length);
        LoadSave_Stream.insert(LoadSave_Stream.end(), p, p + 4);
        if (bytes) {
            const auto* d = static_cast<const uint8_t*>(data);
            LoadSave_Stream.insert(LoadSave_Stream.end(), d, d + bytes);
        }
        return true;
    }
    if (mode != 1) return false;
    // The minimum keeps the unsigned subtraction from wrapping when the position lies beyond the
    // end; the result is then 0.
    const size_t left = LoadSave_Stream.size() - std::min(LoadSave_ReadPosition, LoadSave_Stream.size());
    if (left < 4) return false;
    uint32_t stored;
    std::memcpy(&stored, LoadSave_Stream.data() + LoadSave_ReadPosition, 4);
    // Subtracting 4 cannot wrap after the check above. On a mismatch the position stays put, so
    // the next read meets the same record again.
    if (stored != length || left - 4 < stored) return false;
    if (bytes) std::memcpy(data, LoadSave_Stream.data() + LoadSave_ReadPosition + 4, stored);
    // Moves on only after a complete read: a 2-byte record at position 0 leaves the position at 6.
    LoadSave_ReadPosition += 4 + stored;
    return true;
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    LoadSave_Stream.clear();
    LoadSave_ReadPosition = 0;
}));
} // namespace

LoadTitle_Slot LoadTitle_Slots[25];

bool LoadTitle(int slot, char* title, int32_t* year, int32_t* month, int32_t* day, int32_t* empire,
               int32_t* campaign) {
    // Supplies zeros and an empty title, so every output is written even for an empty or invalid
    // slot.
    const LoadTitle_Slot none{};
    // Valid slots are 1 to 24; element 0 of the table is never answered from.
    const LoadTitle_Slot& s = slot >= 1 && slot <= 24 && LoadTitle_Slots[slot].used ? LoadTitle_Slots[slot] : none;
    // The caller's title buffer must hold 31 bytes, 30 for text and one for the terminator.
    std::snprintf(title, 31, "%.30s", s.title.c_str());
    *year = s.year;
    *month = s.month;
    *day = s.day;
    *empire = s.empire;
    *campaign = s.campaign;
    return s.used;
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    for (LoadTitle_Slot& s : LoadTitle_Slots)
        s = LoadTitle_Slot{};
}));
} // namespace
