// The settings store, the global settings and the option items; see the header.
#include "sources_base/shell/options.h"

#include "kxlib/Tools/AssetHelper.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/shell/console.h"
#include "sources_base/sound/sound.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"

#include <SDL_log.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// --- Settings store ----------------------------------------------------------------------------------------------

std::map<std::string, std::string> regkeys;

namespace {

const char direct_prefix[] = ":direct:";
constexpr size_t direct_prefix_length = sizeof direct_prefix - 1;

// A settings file larger than this is not settings: only its start is read.
constexpr unsigned options_file_max = 16u << 20;

// ":direct:" + folder + "/options.dat"; empty when no user data folder is known (the bare "/" would put the file
// at the root of the file system).
std::string options_path() {
    const std::string folder = GetSavePath() ? GetSavePath() : "";
    if (folder.size() <= direct_prefix_length + 1) {
        SDL_Log("options.dat: no user data folder, settings not read or written");
        return {};
    }
    return folder + "options.dat";
}

std::string plain_path(const std::string& path) {
    return path.compare(0, direct_prefix_length, direct_prefix) == 0 ? path.substr(direct_prefix_length) : path;
}

// As atoi (leading blanks, sign, digits; 0 without a number), held within int instead of overflowing.
int to_int(const char* text) {
    const long long value = std::strtoll(text, nullptr, 10);
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

void put_u32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out += char((value >> (8 * i)) & 0xff);
}

// All of the bytes written and on the disc, or false.
bool write_file(const std::string& path, const std::string& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    const bool synced = fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    return done == bytes.size() && synced && closed;
}

} // namespace

bool isRegKeyExists(const char* key) { return key && regkeys.count(key) != 0; }

const char* getRegKey(const char* key) {
    if (!key) return nullptr;
    const auto it = regkeys.find(key);
    return it == regkeys.end() ? nullptr : it->second.c_str();
}

void setRegKey(const char* key, const char* value) {
    if (!key || !*key) {
        SDL_Log("setRegKey: an empty key would end options.dat before the other settings, refused");
        return;
    }
    regkeys[key] = value ? value : "";
}

void load_options_new() {
    const std::string path = options_path();
    if (path.empty()) return;
    SDL_RWops* stream = AssetHelper::OpenFile(path, "rb", 0);
    if (!stream) return;
    const std::vector<unsigned char> bytes = AssetHelper::read_whole_file(stream, options_file_max, true);

    size_t at = 0;
    // A length cut by the end of the file reads as 0.
    auto read_length = [&]() -> uint32_t {
        if (bytes.size() - at < 4) {
            at = bytes.size();
            return 0;
        }
        const uint32_t value = uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
                               uint32_t(bytes[at + 3]) << 24;
        at += 4;
        return value;
    };
    for (;;) {
        const uint32_t key_length = read_length();
        if (key_length == 0) break;
        // A length beyond the bytes left would read past the file: stop, keeping the records read.
        if (key_length > bytes.size() - at) {
            SDL_Log("options.dat: a key length of %u runs past the end of the file, reading stopped", key_length);
            break;
        }
        std::string key(reinterpret_cast<const char*>(bytes.data() + at), key_length);
        at += key_length;
        const uint32_t value_length = read_length();
        if (value_length > bytes.size() - at) {
            SDL_Log("options.dat: a value length of %u runs past the end of the file, reading stopped", value_length);
            break;
        }
        regkeys[key].assign(reinterpret_cast<const char*>(bytes.data() + at), value_length);
        at += value_length;
    }
}

void save_options_new() {
    const std::string path = options_path();
    if (path.empty()) return;
    std::string bytes;
    for (const auto& [key, value] : regkeys) {
        put_u32(bytes, uint32_t(key.size()));
        bytes += key;
        put_u32(bytes, uint32_t(value.size()));
        bytes += value;
    }
    put_u32(bytes, 0);
    put_u32(bytes, 0);

    // Settings as they stand on the disc are not written again: the write waits for the disc (fsync), which a busy
    // machine makes take seconds, and every quit saves the settings.
    if (SDL_RWops* stream = AssetHelper::OpenFile(path, "rb", 0)) {
        const std::vector<unsigned char> stored = AssetHelper::read_whole_file(stream, options_file_max, true);
        if (stored.size() == bytes.size() && std::equal(stored.begin(), stored.end(), bytes.begin())) return;
    }
    // Written beside the file and renamed over it, so that a failure on the way keeps the previous settings.
    const std::string target = plain_path(path);
    const std::string temporary = target + ".tmp";
    if (!write_file(temporary, bytes) || std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        SDL_Log("options.dat: could not be written, the previous file is kept");
    }
}

bool ReadRegistrySetting(const char* key, int* out) {
    const char* value = getRegKey(key);
    if (!value || !out) return false;
    *out = to_int(value);
    return true;
}

void SaveRegistrySetting(const char* key, int value) { setRegKey(key, std::to_string(value).c_str()); }

bool ReadRegistryString(const char* key, char* dst) {
    const char* value = getRegKey(key);
    if (!value || !dst) return false;
    const size_t n = std::min(std::strlen(value), size_t(REGISTRY_STRING_MAX));
    std::memcpy(dst, value, n);
    dst[n] = 0;
    return true;
}

void SaveRegistryString(const char* key, const char* text) { setRegKey(key, text); }

// --- Global settings ---------------------------------------------------------------------------------------------

const char* const IRCAddrDefault = "irc.palevanegames.com:7000";

int32_t GlobalGamma = 50;
int32_t GlobalGraphicDetail = 3;
int32_t SaveAktivSlot = 1;
int32_t OptionsMelyikMod = 0;
int32_t OptionsGraphicsDetail = 2;
char MultiplayerNev[SETTING_TEXT_SIZE];
char IRCAddr[SETTING_TEXT_SIZE];
bool OptionsKellRadarRange = true;

namespace {

void copy_setting_text(char (&dst)[SETTING_TEXT_SIZE], const char* text) {
    // The fields hold 99 characters; a longer text is cut rather than written past them.
    const size_t n = std::min(std::strlen(text), size_t(SETTING_TEXT_SIZE - 1));
    std::memcpy(dst, text, n);
    dst[n] = 0;
}

// The chat server address: the first line of "ircsrv" in the working folder over the built-in one.
void read_ircsrv() {
    char line[500];
    std::strcpy(line, IRCAddrDefault);
    if (FILE* file = std::fopen("ircsrv", "r")) {
        if (!std::fgets(line, sizeof line, file)) std::strcpy(line, IRCAddrDefault);
        size_t n = std::strlen(line);
        while (n > 0 && static_cast<signed char>(line[n - 1]) <= 32) line[--n] = 0;
        std::fclose(file);
    }
    copy_setting_text(IRCAddr, line);
}

// An integer global setting with the range of values the game can use.
struct int_setting {
    const char* key;
    int32_t* variable;
    int32_t low, high;
};

const int_setting int_settings[] = {
    {"Sound Volume", &GlobalSoundVolume, 0, 100},   {"Music Volume", &GlobalMusicVolume, 0, 100},
    {"Gamma Correction", &GlobalGamma, 0, 100},     {"Graphics Detail", &GlobalGraphicDetail, INT_MIN, INT_MAX},
    {"Save slot", &SaveAktivSlot, 1, 24},           {"OptionsMelyikMod", &OptionsMelyikMod, 0, 2},
    {"OptionsGfxDetail", &OptionsGraphicsDetail, 0, 3},
};

// The switches a fresh installation starts with.
void set_default_switches() {
    OptionsKellAutoSave = true;
    KellenekCutScenek = true;
    RotationAllowed = false;
    KELLKINYITASDEFAULT = true;
    KellEpuletnevKiiras = true;
    OptionsKellArnyek = true;
    OptionsKellUt = true;
    OptionsKellSpecFX = true;
    OptionsKellIdojaras = true;
    OptionsBuildingRes = 2;
    OptionsHiresVectors = true;
    OptionsFogResolution = 2;
    OptionsKellRadarRange = true;
}

} // namespace

void InitGlobalRegistrySettings() {
    GlobalMusicVolume = 100;
    GlobalSoundVolume = 100;
    GlobalGamma = 50;
    SaveAktivSlot = 1;
    OptionsMelyikMod = 0;
    MultiplayerNev[0] = 0;
    read_ircsrv();

    DebugData[DEBUG_GRBATTLE] = 0;
    DebugData[DEBUG_GROVERRUN] = 0;
    DebugData[DEBUG_BATTLE] = 0;
    DebugData[DEBUG_OVERRUN] = 0;
    set_default_switches();
    maxlevelszint = 2;
    OptionsGraphicsDetail = 2;

    SetGraphicsQualityDefault(2);
    SetOptions();
}

void SaveGlobalRegistrySettings() {
    for (const int_setting& s : int_settings) SaveRegistrySetting(s.key, *s.variable);
    SaveRegistryString("Player name", MultiplayerNev);
    SaveRegistryString("IRC Address", IRCAddr);
    SaveOptions();
    save_options_new();
}

void ReadGlobalRegistrySettings() {
    load_options_new();
    for (const int_setting& s : int_settings) {
        int value = 0;
        if (!ReadRegistrySetting(s.key, &value)) continue;
        // A value the game cannot use (a slot or page index beyond its table) keeps the default.
        if (value < s.low || value > s.high) {
            SDL_Log("options.dat: \"%s\" of %d lies outside %d..%d, the default is kept", s.key, value, s.low, s.high);
            continue;
        }
        *s.variable = value;
    }
    char text[REGISTRY_STRING_MAX + 1];
    if (ReadRegistryString("Player name", text)) {
        copy_setting_text(MultiplayerNev, text);
        // A lobby seat holds 10 characters, and the lobby's chat line has room for 42 less the name.
        MultiplayerNev[10] = 0;
    }
    if (ReadRegistryString("IRC Address", text)) copy_setting_text(IRCAddr, text);
    ReadOptions();
}

// --- Option items ------------------------------------------------------------------------------------------------

bool OptionsKellAutoSave = true;
bool KellenekCutScenek = true;
bool RotationAllowed = false;
bool KELLKINYITASDEFAULT = true;
bool KellEpuletnevKiiras = true;
bool OptionsKellArnyek = true;
bool OptionsKellUt = true;
bool OptionsKellSpecFX = true;
bool OptionsKellIdojaras = true;
int32_t OptionsBuildingRes = 2;
bool OptionsHiresVectors = true;
int32_t OptionsFogResolution = 2;

namespace {

// label, key, enabled, value, max, page, id, dependency, quality-dependent, presets, multiplayer
const OpMenupontTipus OpMenupontok_initial[OPMENUPONT_COUNT] = {
    {"", "OptionsKellAutoSave", true, 1, 1, 2, 101, 0, false, {0, 0, 0}, false},
    {"", "DebugData_grBattle", true, 0, 1, 2, 102, 0, false, {0, 0, 0}, false},
    {"", "DebugData_GrNoOverrun", true, 1, 1, 2, 103, -102, false, {0, 0, 0}, false},
    {"", "DebugData_Battle", true, 0, 1, 2, 104, 0, false, {0, 0, 0}, false},
    {"", "DebugData_SpNoOverrun", true, 1, 1, 2, 105, -104, false, {0, 0, 0}, false},
    {"Cutscenes", "Cutscenes", true, 1, 1, 2, 106, 0, false, {0, 0, 0}, false},
    {"View Rotation", "VROT", true, 0, 1, 2, 107, 0, false, {0, 0, 0}, false},
    {"", "KELLKINYITASDEFAULT", true, 1, 1, 1, 201, 0, false, {0, 0, 0}, true},
    {"", "Lowrestextures", true, 0, 1, 1, 211, 0, true, {1, 0, 0}, true},
    {"", "KellEpuletnevKiiras", true, 1, 1, 1, 202, 0, false, {1, 1, 1}, true},
    {"", "OptionsKellArnyek", true, 1, 1, 1, 203, 0, true, {0, 0, 1}, true},
    {"", "OptionsKellUt", true, 1, 1, 1, 204, 0, true, {0, 1, 1}, true},
    {"", "OptionsKellSpecFX", true, 1, 1, 1, 205, 0, true, {0, 1, 1}, true},
    {"", "OptionsKellIdojaras", true, 1, 1, 1, 206, 0, true, {0, 0, 1}, true},
    {"", "OptionsBuildingRes", true, 2, 2, 1, 207, 0, true, {0, 1, 2}, true},
    {"", "OptionsHiresVectors", true, 1, 1, 1, 208, 0, true, {0, 1, 1}, true},
    {"", "OptionsFogResolution", true, 2, 2, 1, 209, 0, true, {0, 1, 2}, true},
};

enum : int { ID_GROUND_NO_OVERRUN = 103, ID_SPACE_NO_OVERRUN = 105, ID_BUILDING_RES = 207, ID_LOWRES = 211,
             ID_FOG = 209 };

bool negated(int id) { return id == ID_GROUND_NO_OVERRUN || id == ID_SPACE_NO_OVERRUN; }
bool three_level(int id) { return id == ID_BUILDING_RES || id == ID_FOG; }

// The on/off variable of an item; null for the three-level items, the DebugData switches and row 211.
bool* flag_of(int id) {
    switch (id) {
    case 101: return &OptionsKellAutoSave;
    case 106: return &KellenekCutScenek;
    case 107: return &RotationAllowed;
    case 201: return &KELLKINYITASDEFAULT;
    case 202: return &KellEpuletnevKiiras;
    case 203: return &OptionsKellArnyek;
    case 204: return &OptionsKellUt;
    case 205: return &OptionsKellSpecFX;
    case 206: return &OptionsKellIdojaras;
    case 208: return &OptionsHiresVectors;
    default: return nullptr;
    }
}

int32_t* switch_of(int id) {
    switch (id) {
    case 102: return &DebugData[DEBUG_GRBATTLE];
    case 103: return &DebugData[DEBUG_GROVERRUN];
    case 104: return &DebugData[DEBUG_BATTLE];
    case 105: return &DebugData[DEBUG_OVERRUN];
    default: return nullptr;
    }
}

// The item's value as its variable gives it (103 and 105 negated); -1 for row 211, which mirrors nothing.
int value_from_variable(int id) {
    if (bool* flag = flag_of(id)) return *flag ? 1 : 0;
    if (int32_t* sw = switch_of(id)) return negated(id) ? (*sw == 0 ? 1 : 0) : (*sw != 0 ? 1 : 0);
    if (id == ID_BUILDING_RES) return OptionsBuildingRes;
    if (id == ID_FOG) return OptionsFogResolution;
    return -1;
}

// An on/off item's value into its variable (103 and 105 negated).
void apply_on_off(int id, int value) {
    const bool on = value != 0;
    if (bool* flag = flag_of(id)) *flag = on;
    if (int32_t* sw = switch_of(id)) *sw = (negated(id) ? !on : on) ? 1 : 0;
}

void reset_options() {
    regkeys.clear();
    GlobalGamma = 50;
    GlobalGraphicDetail = 3;
    SaveAktivSlot = 1;
    OptionsMelyikMod = 0;
    OptionsGraphicsDetail = 2;
    MultiplayerNev[0] = 0;
    IRCAddr[0] = 0;
    set_default_switches();
    std::copy(std::begin(OpMenupontok_initial), std::end(OpMenupontok_initial), OpMenupontok);
}

} // namespace

OpMenupontTipus OpMenupontok[OPMENUPONT_COUNT];

void Options_LoadStrings() {
    for (int row = 1; row <= OPMENUPONT_COUNT; ++row) {
        if (row == 6 || row == 7) continue;
        const CString text = GetString(13, 2, row);
        char* label = OpMenupontok[row - 1].label;
        std::strncpy(label, text, sizeof OpMenupontok[0].label - 1);
        label[sizeof OpMenupontok[0].label - 1] = 0;
    }
}

int KeresId(int id) {
    for (int i = 0; i < OPMENUPONT_COUNT; ++i)
        if (OpMenupontok[i].id == id) return i;
    return 0;
}

void CheckOptionsDependencies() {
    for (OpMenupontTipus& item : OpMenupontok) {
        const int dependency = item.dependency;
        if (dependency > 0)
            item.enabled = OpMenupontok[KeresId(dependency)].value != 0;
        else if (dependency < 0)
            item.enabled = OpMenupontok[KeresId(-dependency)].value == 0;
        else
            item.enabled = true;
        if (MultiPlayerMode && !item.multiplayer) item.enabled = false;
    }
}

void SetOptions() {
    for (OpMenupontTipus& item : OpMenupontok) {
        const int value = value_from_variable(item.id);
        if (value >= 0) item.value = value;
    }
    CheckOptionsDependencies();
}

bool ReadRegistrySettingByID(int id, int* value) {
    OpMenupontTipus& item = OpMenupontok[KeresId(id)];
    int stored = 0;
    if (!ReadRegistrySetting(item.key, &stored)) return false;
    item.value = stored;
    if (value) *value = stored;
    return true;
}

bool ReadRegistrySettingByIDBool(int id, bool* value) {
    int stored = 0;
    if (!ReadRegistrySettingByID(id, &stored)) return false;
    if (value) *value = stored != 0;
    return true;
}

void ReadOptions() {
    static const int order[] = {101, 102, 103, 104, 105, 106, 107, 201, 202, 203, 204, 205, 206, 207, 208, 209};
    for (const int id : order) {
        if (three_level(id)) {
            int32_t& variable = id == ID_BUILDING_RES ? OptionsBuildingRes : OptionsFogResolution;
            OpMenupontTipus& item = OpMenupontok[KeresId(id)];
            int value = 0;
            if (!ReadRegistrySettingByID(id, &value)) continue;
            // A level beyond the item's range would size meshes and particle counts from a damaged file.
            if (value < 0 || value > item.max) {
                SDL_Log("options.dat: \"%s\" of %d lies outside 0..%d, the default is kept", item.key, value,
                        item.max);
                item.value = variable;
                continue;
            }
            variable = value;
        } else {
            bool on = false;
            if (ReadRegistrySettingByIDBool(id, &on)) apply_on_off(id, on ? 1 : 0);
        }
    }
    maxlevelszint = OptionsBuildingRes;
    CheckOptionsDependencies();
}

void SaveOptions() {
    for (OpMenupontTipus& item : OpMenupontok) {
        if (item.id == ID_LOWRES) continue;
        int stored = item.value;
        if (item.id == ID_BUILDING_RES) {
            OptionsBuildingRes = item.value;
            maxlevelszint = item.value;
        } else if (item.id == ID_FOG) {
            OptionsFogResolution = item.value;
        } else {
            apply_on_off(item.id, item.value);
            stored = item.value != 0 ? 1 : 0;
        }
        SaveRegistrySetting(item.key, stored);
    }
    CheckOptionsDependencies();
}

void SetGraphicsQualityDefault(int level) {
    if (level < 0 || level > 2) return;
    for (OpMenupontTipus& item : OpMenupontok)
        if (item.quality_dependent) item.value = item.presets[level];
}

namespace {
// Last in the file: the reset also fills the store, which must be constructed first.
QTV_AT_START(reset_options(), Legacy_RegisterReset(&reset_options));
} // namespace
