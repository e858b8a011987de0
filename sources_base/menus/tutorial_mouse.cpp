// Recording and loading of the tutorial's pointer and key input (".mou" files); the per-sub-tick sampling and
// replay live in the input layer (shell/mouse, shell/keyboard). See tutorial.h.
#include "sources_base/menus/tutorial.h"

#include "kxlib/Tools/AssetHelper.h"
#include "sources_base/galaxy/starmap.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/le_bytes.h"
#include "sources_base/world/legacy_reset.h"

#include <SDL_log.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

// Keeps a recording of pointer and keys in one table and converts it to and from its byte form.
// TutorialStartMouseSave empties the table and switches recording on, TutorialStopMouseSave writes
// out the records filled so far, and TutorialPlayMouse loads a file for replay. Recording and
// replay share both the table and the index TutorialActMouseAllapot, so starting one overwrites
// what the other left there. On saving, that index is also the number of records written.
constinit MouseKeyboardAllapot MouseKeyboardAllapotTomb[TUTORIAL_MOUSE_RECORDS];
bool TutorialMouseSave = false;
char TutorialMouseSaveFilename[100];
int32_t TutorialOldCounter = -1;
int32_t TutorialActMouseAllapot = -1;
int32_t TutorialActMouseAllapotMax = 0;
char TutorialKellMp2[256];
bool TutorialKellMp2InditasRecordinghoz = false;

namespace {

constexpr const char* tutorialsavepath = "tutorial/saved/";

void clear_records(int n) {
    // The clamp lets a caller ask for more than the table holds, as the parser does with count +
    // 2.
    n = std::clamp(n, 0, TUTORIAL_MOUSE_RECORDS);
    for (int i = 0; i < n; ++i) MouseKeyboardAllapotTomb[i] = {};
}

QTV_AT_START(Legacy_RegisterReset([] {
    // Tested before the lines below reset both conditions; it saves walking 50,000 records when
    // nothing is being recorded or loaded.
    if (TutorialMouseSave || TutorialActMouseAllapotMax > 0) clear_records(TUTORIAL_MOUSE_RECORDS);
    TutorialMouseSave = false;
    TutorialMouseSaveFilename[0] = 0;
    TutorialOldCounter = -1;
    TutorialActMouseAllapot = -1;
    TutorialActMouseAllapotMax = 0;
    TutorialKellMp2[0] = 0;
    TutorialKellMp2InditasRecordinghoz = false;
}));


void write32(uint8_t* p, int32_t v) {
    // Lowest byte first, shifted as unsigned so that negative coordinates keep their bits: -2
    // becomes FE FF FF FF.
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(uint32_t(v) >> (8 * i));
}

} // namespace

// Reads a 4-byte count, then records whose length depends on their key flag. A failure halfway
// leaves the earlier records in the table, so callers must go by the -1. Bytes after the last
// record are ignored.
int TutorialParseMouse(const uint8_t* data, int length) {
    if (!data || length < 4) return -1;
    const int32_t count = le_get32(data);
    // The count is checked against the bytes there: each record takes at least 13, and the table holds 50,000.
    if (count < 0 || count > TUTORIAL_MOUSE_RECORDS || int64_t(count) * MOU_RECORD_BYTES > int64_t(length) - 4)
        return -1;
    // Empties two records past the end as well, and leaves the key fields at zero for records that
    // carry no keys.
    clear_records(count + 2);
    int p = 4;
    for (int i = 0; i < count; ++i) {
        // The check above allowed for 13 bytes a record only, so key blocks can still push a later
        // record past the end.
        if (p + MOU_RECORD_BYTES > length) return -1;
        MouseKeyboardAllapot& r = MouseKeyboardAllapotTomb[i];
        r.x = le_get32(data + p);
        r.y = le_get32(data + p + 4);
        r.gomb = data[p + 8] != 0;
        r.bal = data[p + 9] != 0;
        r.jobb = data[p + 10] != 0;
        r.modifiers = data[p + 11];
        r.keys_recorded = data[p + 12] == 1;
        p += MOU_RECORD_BYTES;
        if (!r.keys_recorded) continue;
        if (p + MOU_KEYS_BYTES > length) return -1;
        // The key block is four kind bytes followed by four 4-byte keys, 20 in all.
        for (int k = 0; k < 4; ++k) r.key_kinds[k] = data[p + k];
        for (int k = 0; k < 4; ++k) r.keys[k] = le_get32(data + p + 4 + 4 * k);
        p += MOU_KEYS_BYTES;
    }
    return count;
}

// Returns the bytes used, or -1 when the buffer is too small. Two records, one of them with keys,
// take 4 + 13 + 33 = 50 bytes.
int TutorialWriteMouse(uint8_t* out, int capacity, int n) {
    n = std::clamp(n, 0, TUTORIAL_MOUSE_RECORDS);
    int p = 0;
    auto room = [&](int bytes) { return p + bytes <= capacity; };
    if (!room(4)) return -1;
    write32(out, n);
    p = 4;
    for (int i = 0; i < n; ++i) {
        const MouseKeyboardAllapot& r = MouseKeyboardAllapotTomb[i];
        // Room for the whole record is checked before its first byte is written.
        if (!room(MOU_RECORD_BYTES + (r.keys_recorded ? MOU_KEYS_BYTES : 0))) return -1;
        write32(out + p, r.x);
        write32(out + p + 4, r.y);
        out[p + 8] = r.gomb;
        out[p + 9] = r.bal;
        out[p + 10] = r.jobb;
        out[p + 11] = r.modifiers;
        out[p + 12] = r.keys_recorded;
        p += MOU_RECORD_BYTES;
        if (!r.keys_recorded) continue;
        for (int k = 0; k < 4; ++k) out[p + k] = r.key_kinds[k];
        for (int k = 0; k < 4; ++k) write32(out + p + 4 + 4 * k, r.keys[k]);
        p += MOU_KEYS_BYTES;
    }
    return p;
}

void TutorialStartMouseSave(const char* name) {
    if (TutorialMouseSave || TutorialActive) return;
    std::snprintf(TutorialMouseSaveFilename, sizeof TutorialMouseSaveFilename, "%s%s.mou", tutorialsavepath,
                  name ? name : "");
    clear_records(TUTORIAL_MOUSE_RECORDS);
    TutorialActMouseAllapot = 0;
    TutorialOldCounter = -1;
    // The counter on screen is the difference from this value, so it starts at 0 with the
    // recording.
    TutorialStartCounter = Counter;
    TutorialMouseSave = true;
    if (TutorialKellMp2InditasRecordinghoz) TutorialStartMp2_2(TutorialKellMp2);
}

void TutorialStopMouseSave() {
    if (!TutorialMouseSave) return;
    std::FILE* file = std::fopen(TutorialMouseSaveFilename, "wb");
    if (!file) {
        SDL_Log("tutorial recording: cannot write %s", TutorialMouseSaveFilename);
        // Recording stays on when the file cannot be opened, and the records remain in the table.
        return;
    }
    const int n = std::clamp<int>(TutorialActMouseAllapot, 0, TUTORIAL_MOUSE_RECORDS);
    // Sized as if every record had keys: 10 records reserve 4 + 10 * 33 = 334 bytes.
    std::vector<uint8_t> bytes(size_t(4 + int64_t(n) * (MOU_RECORD_BYTES + MOU_KEYS_BYTES)));
    const int written = TutorialWriteMouse(bytes.data(), int(bytes.size()), n);
    std::fwrite(bytes.data(), 1, size_t(std::max(written, 0)), file);
    std::fclose(file);
    TutorialMouseSave = false;
    AddSzoveg("Tutorial successfully saved.", 7);
}

void TutorialPlayMouse(const char* file) {
    char path[200];
    std::snprintf(path, sizeof path, "tutorial/%s%s", tutorialactpath, file ? file : "");
    DatFile mou;
    mou.dopen(path);
    const bool present = mou.disopen();
    // Parsed before dclose, while the file's buffer is still open; the table keeps its own copy of
    // the values.
    const int count = TutorialParseMouse(reinterpret_cast<const uint8_t*>(mou.buffer), mou.dfilelength());
    mou.dclose();
    // Buttons held before the replay must not count as pressed in it.
    Mouse_Akt_Gomb = Mouse_Akt_Bal = Mouse_Akt_Jobb = false;
    if (count < 0) {
        // An unreadable or damaged recording replays nothing: WAITFORMOUSE then does not wait.
        AssetHelper::ReportFileProblem(DatTarolo::AssetName(path),
                                       present ? "not a mouse recording" : nullptr, "nothing is replayed");
        TutorialActMouseAllapotMax = 0;
        TutorialActMouseAllapot = -1;
        return;
    }
    TutorialActMouseAllapotMax = count;
    TutorialActMouseAllapot = 0;
}
