// Saved games: slot files, the record primitive, the save/load driver, the slot list's header reader and the
// multiplayer join state.
#include "sources_base/save/loadsave.h"

#include "kxlib/Tools/AssetHelper.h"
#include "sources_base/colony/building_ground.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/shell/kxlibutils.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/sound/sound.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"

#include <SDL_log.h>
#include <SDL_stdinc.h>
#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
SDL_RWops* open_temporary(const char* path) { return SDL_openfile(path, "wb"); }
} // namespace

SDL_RWops* SaveFileHandle = nullptr;
SDL_RWops* (*SaveGame_OpenTemporary)(const char* path) = open_temporary;
bool UseZ = false;
std::vector<uint8_t> decompress_buffer;
int64_t decompress_length = 0;
int64_t decomp_mut = 0;
std::vector<uint8_t> compress_buffer;
int64_t compress_length = 0;
bool Multiplayer_save = false;
int32_t Multiplayer_save_player = 0;
bool SaveStreamDamaged = false;
bool SaveGameFromPlay = false;

namespace {

constexpr char MODULE[] = "../sources_base/loadsave";
constexpr int64_t START_CAPACITY = 100000;
// Far above any real game (a 200-planet game of 18 empires packs to well under a megabyte unpacked into a few):
// a damaged head cannot make the reader allocate without bound.
constexpr int64_t RAW_LIMIT = int64_t(256) << 20;

void start_write_stream() {
    decompress_length = START_CAPACITY;
    decompress_buffer.assign(size_t(decompress_length + 100), 0);
    decomp_mut = 0;
    SaveStreamDamaged = false;
}

void release_buffers() {
    std::vector<uint8_t>().swap(decompress_buffer);
    decompress_length = decomp_mut = 0;
}

// The file-system path of a ":direct:" path (what SDL_openfile opens as it stands).
std::string direct_path(const std::string& path) {
    constexpr char prefix[] = ":direct:";
    return path.compare(0, sizeof prefix - 1, prefix) == 0 ? path.substr(sizeof prefix - 1) : path;
}

std::string slot_file(int slot) {
    char name[256];
    std::snprintf(name, sizeof name, "%ssave%d.sav", GetSavePath(), slot);
    return name;
}

bool raw_u32(void* p, int direction) { return LoadSaveVariable(p, 4, direction); }

// Slots whose load was refused in this run for a damage found only while reading their records; a save into the
// slot forgets it.
std::vector<int> damaged_slots;
bool remembered_damaged(int slot) {
    return std::find(damaged_slots.begin(), damaged_slots.end(), slot) != damaged_slots.end();
}
void remember_damaged(int slot, bool damaged) {
    damaged_slots.erase(std::remove(damaged_slots.begin(), damaged_slots.end(), slot), damaged_slots.end());
    if (damaged) damaged_slots.push_back(slot);
}

// Packs the written part of the stream behind `head` bytes of the packed buffer; false when zlib fails.
int64_t raw_length_written = 0;

bool pack_stream(size_t head) {
    raw_length_written = decomp_mut;
    uLongf packed = uLongf(decompress_length + 1000);
    compress_buffer.assign(head + packed, 0);
    const int r = compress(compress_buffer.data() + head, &packed, decompress_buffer.data(), uLong(decomp_mut));
    if (r != Z_OK) return false;
    compress_length = int64_t(packed);
    compress_buffer.resize(head + packed);
    return true;
}

// Unpacks `packed` bytes into the stream buffer; the stream length is what zlib reports.
bool unpack_stream(const uint8_t* packed, int64_t packedLength, int64_t rawLength) {
    if (rawLength < 0 || rawLength > RAW_LIMIT || packedLength < 0) return false;
    decompress_buffer.assign(size_t(rawLength + 10), 0);
    uLongf out = uLongf(rawLength + 10);
    if (uncompress(decompress_buffer.data(), &out, packed, uLong(packedLength)) != Z_OK) return false;
    // A head whose raw length is not what the stream unpacks to is damaged.
    if (int64_t(out) != rawLength) return false;
    decompress_length = int64_t(out);
    decomp_mut = 0;
    return true;
}

// What follows from the loaded records. Heights of the buildings are rule data (the ground battle reads them): every
// planet gets them; the radar ranges follow from the inventions and treaties, as after a research.
void derive_after_load() {
    for (int p = 1; p <= HanyBolygo2 && p <= 200; ++p)
        SetBuildingHeights(p);
    GetENRadarKifejlesztve();
}

void after_load() {
    derive_after_load();
    SaveGame_SeedCGenerator();
}

// Why a save failed: what it could not do with which file, and the system's error number (0: none applies).
struct SaveFailure {
    std::string what;
    int error = 0;
};

// The first error a raw write of the open save met, before later calls could change errno.
int raw_write_error = 0;

// The cause as the player reads it after "Failed to save game!" on the ticker (53 characters in all).
const char* save_failure_words(const SaveFailure& failure) {
    switch (failure.error) {
    case 0: return "The game could not be packed.";
    case ENOSPC:
    case EDQUOT: return "The disk is full.";
    case EFBIG: return "The file is too large.";
    case EACCES:
    case EPERM: return "No permission to write.";
    case EROFS: return "The disk is read-only.";
    case ENOENT:
    case ENOTDIR: return "The save folder is missing.";
    default: return "The file could not be written.";
    }
}

// A failed save is told with its cause on the error line, which no unread message hides and which stays the time
// to read it on the screen the player goes back to, and in the ticker's history; it is logged with the cause and
// the file.
void tell_failed_save(int slot, const std::string& slotPath, const SaveFailure& failure) {
    const std::string cause = failure.error ? std::strerror(failure.error) : "zlib failed";
    SDL_Log("LoadSave: slot %d (%s) was not saved: %s: %s; the previous save is kept", slot,
            direct_path(slotPath).c_str(), failure.what.c_str(), cause.c_str());
    const std::string line = std::string("Failed to save game! ") + save_failure_words(failure);
    ScrollUzenet(line.c_str(), 1, true, true);
    ScrollHibaUzenet(line.c_str());
}

void common_end() {
    KemKuldetesek[11].Engedelyezve &= ~int32_t(1);
    FRISSITES_IGAZIT();
    IdoPauseMertAtlepesAlattVan = false;
    FlottakUjraSzamol();
    UseZ = false;
    std::vector<uint8_t>().swap(compress_buffer);
    compress_length = 0;
    release_buffers();
}

enum class Written { ok, open_failed, pack_failed, write_failed };

// Writes the temporary file whole and flushes it to the disk; what failed goes into failure.
Written write_temp(const std::string& tempPath, const char* title, SaveFailure& failure) {
    const std::string file = direct_path(tempPath);
    errno = 0;
    SaveFileHandle = SaveGame_OpenTemporary(tempPath.c_str());
    if (!SaveFileHandle) {
        const int error = errno;
        failure = {"could not create " + file, error};
        return Written::open_failed;
    }
    raw_write_error = 0;
    UseZ = false;
    char magic[9] = "VERS0002";
    char field[SAVE_TITLE_FIELD] = {};
    SDL_strlcpy(field, title ? title : "", SAVE_TITLE_FIELD);
    uint32_t version = SAVE_VERSION;
    bool ok = LoadSaveVariable(magic, 9, SAVE_SAVE) && LoadSaveVariable(field, SAVE_TITLE_FIELD, SAVE_SAVE);
    for (void* p : {static_cast<void*>(&version), static_cast<void*>(&Ev), static_cast<void*>(&Honap),
                    static_cast<void*>(&Nap), static_cast<void*>(&Ido), static_cast<void*>(&OldNap),
                    static_cast<void*>(&EN), static_cast<void*>(&CampaignType)})
        ok = raw_u32(p, SAVE_SAVE) && ok;

    UseZ = true;
    start_write_stream();
    LoadSaveVariables(SAVE_SAVE);
    UseZ = false;
    const bool packed = pack_stream(0);
    release_buffers();
    if (packed) {
        uint32_t packedLength = uint32_t(compress_length), raw = uint32_t(raw_length_written);
        ok = raw_u32(&packedLength, SAVE_SAVE) && raw_u32(&raw, SAVE_SAVE) && ok;
        ok = LoadSaveVariable(compress_buffer.data(), int(compress_length), SAVE_SAVE) && ok;
    }
    // Closing flushes stdio's buffer: a failure there is a failed write too.
    errno = 0;
    const bool closed = SDL_RWclose(SaveFileHandle) == 0;
    if (!closed && raw_write_error == 0) raw_write_error = errno;
    ok = closed && ok;
    SaveFileHandle = nullptr;
    if (!packed) {
        failure = {"could not pack the game for " + file, 0};
        return Written::pack_failed;
    }
    if (!ok) {
        failure = {"could not write " + file, raw_write_error ? raw_write_error : EIO};
        return Written::write_failed;
    }
    // On the disk before it replaces the slot, so that a crash leaves the old file or the new one whole.
    const int fd = ::open(file.c_str(), O_RDONLY);
    ok = fd >= 0 && ::fsync(fd) == 0;
    const int error = errno;
    if (fd >= 0) ::close(fd);
    if (!ok) {
        failure = {"could not flush " + file + " to the disk", error};
        return Written::write_failed;
    }
    return Written::ok;
}

// A failed save of any kind is told and logged (one that failed without a word let the player believe his game was
// kept); the slot's file is replaced only by a temporary file written whole, so it keeps the previous save.
bool save_slot(int slot, const char* title) {
    const std::string slotPath = slot_file(slot);
    const std::string tempPath = std::string(GetSavePath()) + "safesave.sav";
    SaveFailure failure;
    Written w = write_temp(tempPath, title, failure);
    // A file that cannot be made (a full disk, a read-only folder) is the player's to mend and is told; only a
    // failed packing is a fault of the program.
    if (w == Written::pack_failed) LEGACY_REPORT("!error", MODULE);
    if (w == Written::ok && std::rename(direct_path(tempPath).c_str(), direct_path(slotPath).c_str()) != 0) {
        const int error = errno;
        failure = {"could not replace it with " + direct_path(tempPath), error};
        w = Written::write_failed;
    }
    const bool saved = w == Written::ok;
    if (!saved) std::remove(direct_path(tempPath).c_str());
    if (saved) remember_damaged(slot, false);
    common_end();
    if (!saved) tell_failed_save(slot, slotPath, failure);
    return saved;
}

// --- Loading a slot: checked whole before anything of the game changes ----------------------------------------

constexpr char NO_SAVED_GAME[] = "no saved game";

// A slot file read and checked: its header and its record stream (unpacked for format 2, the raw records of an older
// format as they follow the header).
struct SlotImage {
    char magic[9] = {};
    uint32_t version = 0;
    int32_t year = 0, month = 0, day = 0, time = 0, lastDay = 0, empire = 0, campaign = 0;
    bool packed = false;
    std::vector<uint8_t> body;
};

std::vector<uint8_t> read_slot_bytes(int slot, bool& opened) {
    std::vector<uint8_t> bytes;
    SDL_RWops* f = SDL_openfile(slot_file(slot).c_str(), "rb");
    opened = f != nullptr;
    if (!f) return bytes;
    const Sint64 size = SDL_RWsize(f);
    if (size > 0 && size <= RAW_LIMIT) {
        bytes.resize(size_t(size));
        bytes.resize(SDL_RWread(f, bytes.data(), 1, bytes.size()));
    }
    SDL_RWclose(f);
    return bytes;
}

// The unpacked stream is a chain of records, each a length and that many bytes, that ends where the stream ends.
bool records_chained(const std::vector<uint8_t>& stream) {
    size_t at = 0;
    while (at < stream.size()) {
        if (stream.size() - at < 4) return false;
        uint32_t n = 0;
        std::memcpy(&n, stream.data() + at, 4);
        if (n > stream.size() - at - 4) return false;
        at += 4 + size_t(n);
    }
    return true;
}

// Reads the slot file and checks what can be checked without the game: the header, the packed body's lengths, its
// unpacking and the chain of records. Nothing of the game changes. False with the reason.
bool read_slot_image(int slot, SlotImage& image, const char*& why) {
    bool opened = false;
    const std::vector<uint8_t> file = read_slot_bytes(slot, opened);
    if (!opened) return why = NO_SAVED_GAME, false;
    size_t at = 0;
    const auto take = [&](void* p, size_t n) {
        if (file.size() - at < n) return false;
        std::memcpy(p, file.data() + at, n);
        at += n;
        return true;
    };
    char title[SAVE_TITLE_FIELD];
    bool whole = take(image.magic, 9) && take(title, sizeof title) && take(&image.version, 4);
    for (int32_t* v : {&image.year, &image.month, &image.day, &image.time, &image.lastDay})
        whole = whole && take(v, 4);
    if (whole && image.version >= 101) whole = take(&image.empire, 4) && take(&image.campaign, 4);
    if (!whole) return why = "the header is cut short", false;
    image.magic[8] = 0;
    image.packed = std::atoi(image.magic + 4) == 2;
    if (!image.packed) {
        image.body.assign(file.begin() + long(at), file.end());
        return true;
    }
    uint32_t packedLength = 0, rawLength = 0;
    if (!take(&packedLength, 4) || !take(&rawLength, 4)) return why = "the packed body's lengths are missing", false;
    if (packedLength > file.size() - at) return why = "the packed body is cut short", false;
    if (rawLength > RAW_LIMIT) return why = "the unpacked length is beyond any saved game", false;
    image.body.assign(size_t(rawLength) + 10, 0);
    uLongf out = uLongf(rawLength + 10);
    if (uncompress(image.body.data(), &out, file.data() + at, uLong(packedLength)) != Z_OK)
        return why = "the packed body does not unpack", false;
    if (out != rawLength) return why = "the unpacked length is not the one recorded", false;
    image.body.resize(out);
    if (!records_chained(image.body)) return why = "the records do not fit the stream", false;
    return true;
}

// Runs the record list over the image's stream: from memory with lengths (format 2) or as raw records of an older
// format. True when the whole stream was read and every count fitted.
bool read_image_records(const SlotImage& image) {
    bool ok = false;
    if (image.packed) {
        decompress_buffer = image.body;
        decompress_length = int64_t(image.body.size());
        decomp_mut = 0;
        UseZ = true;
        SaveStreamDamaged = false;
        ok = LoadSaveVariables(SAVE_LOAD) && decomp_mut == decompress_length;
    } else {
        SaveFileHandle = SDL_RWFromConstMem(image.body.data(), int(image.body.size()));
        UseZ = false;
        SaveStreamDamaged = false;
        ok = SaveFileHandle && LoadSaveVariables(SAVE_LOAD);
        if (SaveFileHandle) SDL_RWclose(SaveFileHandle);
        SaveFileHandle = nullptr;
    }
    UseZ = false;
    release_buffers();
    return ok;
}

// The game as it stands, as a saved game's record stream in memory.
std::vector<uint8_t> snapshot_of_the_game() {
    const bool multiplayer = Multiplayer_save;
    Multiplayer_save = false;
    UseZ = true;
    start_write_stream();
    LoadSaveVariables(SAVE_SAVE);
    UseZ = false;
    std::vector<uint8_t> stream(decompress_buffer.begin(), decompress_buffer.begin() + long(decomp_mut));
    release_buffers();
    Multiplayer_save = multiplayer;
    return stream;
}

// The refusal on screen (the error line) and in the log. A damaged file is the player's data, not a fault of the
// program: it is logged as a refusal, and only a missing slot goes to the check handler as ever.
void refuse_slot(int slot, const char* why) {
    const bool missing = why == NO_SAVED_GAME;
    if (missing)
        SDL_Log("LoadSave: slot %d is not loaded: %s; the game is left as it was", slot, why);
    else
        SDL_Log("LoadSave: slot %d is not loaded: a damaged saved game is refused (%s); the game is left as it was", slot,
                why);
    char line[64];
    std::snprintf(line, sizeof line, missing ? "Slot %d holds no saved game" : "Slot %d: the saved game is damaged", slot);
    ScrollHibaUzenet(line);
    if (missing) LEGACY_REPORT("!error", MODULE);
}

// A slot is loaded only when it is whole: the file is checked first, then its records are read over the game as it
// stands, which is put back from a copy when a count does not fit; only a stream that read through is loaded for
// good, over the new-game reset.
bool load_slot(int slot) {
    SlotImage image;
    const char* why = nullptr;
    if (!read_slot_image(slot, image, why)) {
        refuse_slot(slot, why);
        common_end();
        return false;
    }
    const bool fromPlay = SaveGameFromPlay;
    const std::vector<uint8_t> game = fromPlay ? snapshot_of_the_game() : std::vector<uint8_t>();
    // Ground units made while records are read draw from the C generator; the game put back keeps its draws.
    const CLibraryGenerator generator = CGenerator;
    if (!read_image_records(image)) {
        remember_damaged(slot, true);
        SlotImage back;
        back.packed = true;
        back.body = game;
        if (fromPlay && read_image_records(back)) {
            derive_after_load();
            CGenerator = generator;
            SaveGameFromPlay = true;
        } else {
            // No game was there (or it could not be put back): the world is the reset a load starts from.
            InitNewGame(0, NEWGAME_LOAD_RESET, 0, 0);
        }
        refuse_slot(slot, "a record does not fit its table");
        common_end();
        return false;
    }
    InitNewGame(0, NEWGAME_LOAD_RESET, 0, 0);
    Ev = image.year;
    Honap = image.month;
    Nap = image.day;
    Ido = image.time;
    OldNap = image.lastDay;
    if (image.version >= 101) {
        EN = image.empire;
        CampaignType = image.campaign;
    }
    if (!read_image_records(image)) {
        // The same records read over the reset where they read over the game: not expected, and never a half world.
        InitNewGame(0, NEWGAME_LOAD_RESET, 0, 0);
        refuse_slot(slot, "a record does not fit its table after the reset");
        common_end();
        return false;
    }
    after_load();
    SaveGameFromPlay = true;
    common_end();
    return true;
}

} // namespace

const char* GetSavePath() { return KX_GetDataDir(true); }

bool LoadSaveVariable(void* p, int n, int direction) {
    Poll(false);
    if (n <= 0) return true;
    if (!UseZ) {
        if (!SaveFileHandle || !p) return false;
        errno = 0;
        const size_t moved = direction == SAVE_LOAD ? SDL_RWread(SaveFileHandle, p, 1, size_t(n))
                                                    : SDL_RWwrite(SaveFileHandle, p, 1, size_t(n));
        if (moved != size_t(n) && direction == SAVE_SAVE && raw_write_error == 0) raw_write_error = errno;
        return moved == size_t(n);
    }
    if (direction == SAVE_LOAD) {
        // A record that does not fit, or whose length is not the one expected, puts the rest out of step: the
        // variable is left alone and the stream marked damaged, so the load stops.
        if (decomp_mut < 0 || decomp_mut + 4 + n > decompress_length) {
            LEGACY_REPORT("decomp_mut+Hossz<decompress_length", MODULE);
            SaveStreamDamaged = true;
            return false;
        }
        uint32_t ujh = 0;
        std::memcpy(&ujh, decompress_buffer.data() + decomp_mut, 4);
        if (ujh != uint32_t(n)) {
            LEGACY_REPORT("ujh==Hossz", MODULE);
            SaveStreamDamaged = true;
            return false;
        }
        std::memcpy(p, decompress_buffer.data() + decomp_mut + 4, size_t(n));
        decomp_mut += 4 + n;
        return true;
    }
    if (decomp_mut + n + 4 >= decompress_length) {
        decompress_length = decompress_length + n + 10000;
        decompress_buffer.resize(size_t(decompress_length + 100));
    }
    const uint32_t length = uint32_t(n);
    std::memcpy(decompress_buffer.data() + decomp_mut, &length, 4);
    std::memcpy(decompress_buffer.data() + decomp_mut + 4, p, size_t(n));
    decomp_mut += 4 + n;
    return true;
}

bool LoadSave(int slot, const char* title, int direction) {
    IdoPauseMertAtlepesAlattVan = true;
    Multiplayer_save = false;
    if (direction == SAVE_SAVE) return save_slot(slot, title);
    return load_slot(slot);
}

bool SaveSlotIsWhole(int slot, const char** why) {
    SlotImage image;
    const char* problem = nullptr;
    if (remembered_damaged(slot))
        problem = "a damaged record refused its load before";
    else if (read_slot_image(slot, image, problem))
        return true;
    if (why) *why = problem;
    return false;
}

bool LoadTitle(int slot, char* title, int32_t* year, int32_t* month, int32_t* day, int32_t* empire,
               int32_t* campaign) {
    SaveFileHandle = SDL_openfile(slot_file(slot).c_str(), "r");
    if (!SaveFileHandle) {
        title[0] = 0;
        return false;
    }
    const bool z = UseZ;
    UseZ = false;
    char head[9 + SAVE_TITLE_FIELD] = {};
    LoadSaveVariable(head, int(sizeof head), SAVE_LOAD);
    head[sizeof head - 1] = 0;
    SDL_strlcpy(title, head + 9, 31);
    uint32_t version = 0;
    int32_t dropped = 0;
    raw_u32(&version, SAVE_LOAD);
    raw_u32(year, SAVE_LOAD);
    raw_u32(month, SAVE_LOAD);
    raw_u32(day, SAVE_LOAD);
    raw_u32(&dropped, SAVE_LOAD);
    raw_u32(&dropped, SAVE_LOAD);
    if (version >= 101) {
        raw_u32(empire, SAVE_LOAD);
        raw_u32(campaign, SAVE_LOAD);
    } else {
        *empire = 1;
        *campaign = 0;
    }
    SDL_RWclose(SaveFileHandle);
    SaveFileHandle = nullptr;
    UseZ = z;
    return true;
}

bool InstallSaveSlot(int slot, const char* asset) {
    const std::string folder = direct_path(GetSavePath());
    const std::string slotPath = direct_path(slot_file(slot));
    if (folder.empty() || folder == "/") {
        SDL_Log("LoadSave: no user data folder; %s is not put into slot %d", asset, slot);
        return false;
    }
    // A player's own save in the slot stays as it is.
    if (::access(slotPath.c_str(), F_OK) == 0) return true;
    DatFile source;
    if (!source.dopen2(asset) || source.dfilelength() <= 0) {
        const char* problem = !source.disopen() ? nullptr : source.dfilelength() <= 0 ? "empty" : "cut short";
        const std::string then = "slot " + std::to_string(slot) + " stays empty";
        AssetHelper::ReportFileProblem(DatTarolo::AssetName(asset), problem, then.c_str());
        return false;
    }
    const std::string tempPath = folder + "installsave.sav";
    bool ok = false;
    if (std::FILE* f = std::fopen(tempPath.c_str(), "wb")) {
        ok = std::fwrite(source.get_buffer(), 1, size_t(source.dfilelength()), f) == size_t(source.dfilelength());
        ok = std::fflush(f) == 0 && ::fsync(fileno(f)) == 0 && ok;
        ok = std::fclose(f) == 0 && ok;
    }
    // A link, not a rename: a slot file that appeared meanwhile is never replaced.
    const bool linked = ok && (::link(tempPath.c_str(), slotPath.c_str()) == 0 || errno == EEXIST);
    const int error = errno;
    std::remove(tempPath.c_str());
    if (!linked) {
        SDL_Log("LoadSave: %s could not be copied to %s (%s); slot %d stays empty", asset, slotPath.c_str(),
                std::strerror(error), slot);
        return false;
    }
    return true;
}

const uint8_t* GetSavedGame(int player) {
    Multiplayer_save = true;
    Multiplayer_save_player = player;
    UseZ = true;
    start_write_stream();
    LoadSaveVariables(SAVE_SAVE);
    UseZ = false;
    const bool packed = pack_stream(8);
    const uint32_t raw = uint32_t(raw_length_written);
    release_buffers();
    if (!packed) {
        LEGACY_REPORT("!error", MODULE);
        std::vector<uint8_t>().swap(compress_buffer);
        return nullptr;
    }
    const uint32_t packedLength = uint32_t(compress_length);
    std::memcpy(compress_buffer.data(), &packedLength, 4);
    std::memcpy(compress_buffer.data() + 4, &raw, 4);
    return compress_buffer.data();
}

int LoadSavedGame(const uint8_t* block, int64_t size) {
    Multiplayer_save = true;
    int32_t packedLength = -1, rawLength = -1;
    if (block && size >= 8) {
        std::memcpy(&packedLength, block, 4);
        std::memcpy(&rawLength, block + 4, 4);
    }
    // The head comes from a peer: a negative length, or one beyond the bytes received, is refused.
    if (packedLength < 0 || rawLength < 0 || int64_t(packedLength) > size - 8 ||
        !unpack_stream(block + 8, packedLength, rawLength)) {
        LEGACY_REPORT("!error", MODULE);
        SDL_Log("LoadSavedGame: the join state is damaged; no record read");
        release_buffers();
        return 1;
    }
    UseZ = true;
    SaveStreamDamaged = false;
    const bool ok = LoadSaveVariables(SAVE_LOAD) && decomp_mut == decompress_length;
    UseZ = false;
    release_buffers();
    if (ok) {
        after_load();
    } else {
        SDL_Log("LoadSavedGame: the join state is damaged; the game is left as reset");
        InitNewGame(0, NEWGAME_MULTIPLAYER, 0, 1);
    }
    SaveGameFromPlay = ok;
    return 1;
}

void SaveGame_SeedCGenerator() {
    // FNV-1a over the streams and the time: the same saved values give the same seed on every peer.
    uint32_t h = 2166136261u;
    const auto mix = [&h](const void* p, size_t n) {
        for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<const uint8_t*>(p)[i]) * 16777619u;
    };
    mix(RandSeed, sizeof RandSeed);
    mix(&Ido, sizeof Ido);
    CGenerator.seed(h);
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    SaveGame_OpenTemporary = open_temporary;
    raw_write_error = 0;
    if (SaveFileHandle) SDL_RWclose(SaveFileHandle);
    SaveFileHandle = nullptr;
    UseZ = false;
    release_buffers();
    std::vector<uint8_t>().swap(compress_buffer);
    compress_length = 0;
    Multiplayer_save = false;
    Multiplayer_save_player = 0;
    SaveStreamDamaged = false;
    SaveGameFromPlay = false;
    damaged_slots.clear();
}));
} // namespace
