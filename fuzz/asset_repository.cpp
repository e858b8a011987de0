// Replies of a development asset repository server: a server on 127.0.0.1 answers a read, a size request and
// a lock with the input's parts (split at the file separator) as raw bytes and closes; the client must end
// each request with a code, never write outside its buffer and never allocate on a wild size.
#include "fuzz/fuzz_support.h"
#include "kxlib/AssetLoader/AssetLoader.h"
#include "kxlib/ThreadSystem/kxthread.h"
#include "tests/support/asset_repo_server.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    static testsupport::AssetRepoServer* server = [] {
        if (SDLNet_Init() != 0) std::abort();
        return new testsupport::AssetRepoServer;
    }();
    const std::vector<std::string> parts = fuzz::split(data, size, 3);
    const char* paths[] = {"read", "size", "lock"};
    for (size_t i = 0; i < 3; ++i) {
        const std::string& bytes = parts[std::min(i, parts.size() - 1)];
        server->set_raw_reply(paths[i], std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
    kxthread::initialise(1, 1);
    AssetCache::cachingMethod = AL_CACHE_NONE;
    AssetLoader::Initialise();
    if (AssetLoader::ConnectRepo("fuzz", server->address(), AL_CACHE_NONE) == AL_OK) {
        uint8_t* file = nullptr;
        uint32_t length = 0;
        if (AssetLoader::LoadFile("fuzz:read", &file, &length, nullptr) == AL_OK) delete[] file;
        ALRequest request("fuzz:size");
        if (request.RequestSize() == AL_OK) request.Wait();
        AssetLoader::LockFile("fuzz:lock", nullptr);
    }
    AssetLoader::Terminate();
    kxthread::terminate();
    server->clear_frames();
    return 0;
}
