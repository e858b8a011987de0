// A saved game read back. The first byte picks what the rest is (its value modulo 3): 0 a saved game's record stream,
// which the harness packs into a slot file with a whole header, loaded from the user data folder as the options
// screen loads it; 1 the same stream packed into a multiplayer join state, loaded as a joining client does; 2 a
// slot file as it stands, header and packed body and all. Packed here, a mutation lands on a record rather than on
// zlib's bits, which seldom unpack. What loads is saved again.
#include "fuzz/fuzz_support.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/world/legacy_reset.h"

#include <zlib.h>

#include <fstream>
#include <string>

namespace {

std::string packed(const uint8_t* stream, size_t size) {
    uLongf n = compressBound(uLong(size));
    std::string out(n, '\0');
    if (compress(reinterpret_cast<Bytef*>(out.data()), &n, stream, uLong(size)) != Z_OK) return {};
    out.resize(n);
    return out;
}

std::string u32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

// A slot file of version 106 around the record stream.
std::string slot_file(const uint8_t* stream, size_t size) {
    const std::string body = packed(stream, size);
    std::string file("VERS0002", 9);
    file += std::string("fuzz") + std::string(SAVE_TITLE_FIELD - 4, '\0');
    for (uint32_t v : {uint32_t(SAVE_VERSION), 2331u, 7u, 14u, 100000u, 14u, 1u, 0u}) file += u32(v);
    return file + u32(uint32_t(body.size())) + u32(uint32_t(size)) + body;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    if (size < 1) return 0;
    Legacy_ResetAll();
    const uint8_t* rest = data + 1;
    const size_t n = size - 1;
    if (data[0] % 3 == 1) {
        const std::string body = packed(rest, n);
        const std::string block = u32(uint32_t(body.size())) + u32(uint32_t(n)) + body;
        LoadSavedGame(reinterpret_cast<const uint8_t*>(block.data()), int64_t(block.size()));
        GetSavedGame(2);
    } else {
        const std::string file =
            data[0] % 3 == 0 ? slot_file(rest, n) : std::string(reinterpret_cast<const char*>(rest), n);
        std::string folder = GetSavePath();
        folder.erase(0, std::string(":direct:").size());
        std::ofstream(folder + "save1.sav", std::ios::binary | std::ios::trunc)
            .write(file.data(), std::streamsize(file.size()));
        if (LoadSave(1, "", 1)) LoadSave(2, "again", 2);
    }
    Legacy_ResetAll();
    return 0;
}
