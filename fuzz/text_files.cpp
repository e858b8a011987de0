// The legacy text formats: the first byte picks the reader, the rest is its file. The text tables
// ("txtNN.txt"), the keyed string files ("s_" files), the planet marks ("infostr.txt"), the game-information
// templates ("gameinfo.txt"), the line reader, the data-file stream, the autobuild programmes ("autobldN.txt"),
// the message line's templates ("uzenet.txt") and the special offers ("diplomac\special.eng", first byte 8).
#include "fuzz/fuzz_support.h"
#include "sources_base/colony/colony_autobuild.h"
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/world/file.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_texts.h"

#include <SDL.h>

#include <string>

namespace {

void read_lines(const char* name) {
    NewTextFile file;
    file.Reset(name);
    char line[40];
    // The cap of 10000 lines ends the loop even if the reader never reports the end of the file.
    for (int lines = 0; !file.Eof() && lines < 10000; ++lines) {
        file.ReadLn(line);
        NewTextReadLn(&file);
    }
    // Going back to half the position reached makes the raw read below start from a place the line
    // reader has already passed.
    NewTextSeek(&file, NewTextFilePos(&file) / 2);
    char bytes[16];
    NewTextRead(&file, bytes, sizeof bytes);
}

// Reads the same file through two interfaces in turn, the SDL stream and then DatFile; the stream
// is closed before the second opens it.
void read_data_stream(const char* name) {
    SDL_RWops* rw = SDL_RWFromDatFile(name);
    if (!rw) return;
    char bytes[64];
    // An input shorter than 3 bytes makes this offset larger than the file itself.
    SDL_RWseek(rw, -3, RW_SEEK_END);
    SDL_RWread(rw, bytes, 1, sizeof bytes);
    SDL_RWseek(rw, 5, RW_SEEK_SET);
    // Four items of 4 bytes are 16 bytes, well within the 64 of the buffer.
    SDL_RWread(rw, bytes, 4, 4);
    SDL_RWclose(rw);
    DatFile file;
    file.dopen(name);
    file.dseek(-7, 2);
    file.dread(bytes, sizeof bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    // The reader is picked by data[0], so an empty input has to leave before it is touched.
    if (size < 1) return 0;
    fuzz::asset_files_t files;
    // Many inputs run in one process, so the legacy state is cleared before and after each one.
    Legacy_ResetAll();
    const std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
    // Byte 8 is singled out before the modulo, which would turn it into 0: 9 gives 1, 16 gives 0,
    // and 7 or 15 reach the default case.
    switch (data[0] == 8 ? 8 : data[0] % 8) {
    case 0:
        files.add("dataraw/text/txt01.txt", file);
        StringRead("txt01.txt");
        // The items asked for are fixed, whatever the file defines, so lookups of absent entries
        // run too.
        for (int item = 0; item < 5; ++item) GetString(1, 1, item);
        break;
    case 1:
        files.add("dataraw/text/s_fuzz.txt", file);
        // One file fills two tables, once with each value of the flag.
        LoadStrTable(1, "s_fuzz.txt", true);
        LoadStrTable(2, "s_fuzz.txt", false);
        for (int number = 0; number < 5; ++number) _s(1, number);
        break;
    case 2:
        files.add("dataraw/text/infostr.txt", file);
        InfoString_Read();
        for (int id = 0; id < 5; ++id) InfoString_Get(id), InfoString_GetVillogas(id);
        break;
    case 3:
        files.add("dataraw/text/gameinfo.txt", file);
        LoadGameInfo();
        break;
    case 4:
        files.add("dataraw/text/lines.txt", file);
        read_lines("lines.txt");
        break;
    case 5:
        files.add("data.dat", file);
        read_data_stream("data.dat");
        break;
    case 6:
        files.add("dataraw/text/autobld1.txt", file);
        INIT_AutoBuild();
        break;
    case 8:
        files.add("dataraw/diplomac/special.eng", file);
        Diplomacy_ReadSpecials();
        // The second argument cycles through 1 to 18: i = 17 gives 18 and i = 18 gives 1 again.
        for (int i = 0; i < SpecialLeiroMut; ++i) Diplomacy_AddSpecial(SpecialLeiro[i].Azon, i % 18 + 1);
        // With no offers read, SpecialLeiro[0] is not consulted and id 1 is used, so removal also
        // runs on an empty table.
        Diplomacy_RemoveSpecial(SpecialLeiroMut > 0 ? SpecialLeiro[0].Azon : 1, 1);
        break;
    default:
        files.add("dataraw/text/uzenet.txt", file);
        ScrollUzenetG1(1, "first", false, false);
        ScrollUzenetG2(2, "first", std::string(300, 'p').c_str(), true, false);
        for (int step = 0; step < 200; ++step) FRISSIT_Scroll2();
        break;
    }
    Legacy_ResetAll();
    return 0;
}
