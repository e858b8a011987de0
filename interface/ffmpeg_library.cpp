// FFmpeg's libraries opened on first use; see ffmpeg_library.h.
#include "interface/ffmpeg_library.h"

#include <SDL_log.h>
#include <dlfcn.h>

#include <iterator>
#include <type_traits>
#include <vector>

#define FFMPEG_SONAME(library, major) library ".so." AV_STRINGIFY(major)

std::unique_ptr<ffmpeg_library_t> ffmpeg_library_open(const char* const* names, int count) {
    std::vector<void*> handles;
    for (int i = 0; i < count; ++i) {
        void* handle = dlopen(names[i], RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            SDL_Log("Video: %s\n", why ? why : names[i]);
            return nullptr;
        }
        handles.push_back(handle);
    }
    auto library = std::make_unique<ffmpeg_library_t>();
    const auto find = [&](auto& entry, const char* name) {
        for (void* handle : handles)
            if (void* symbol = dlsym(handle, name)) {
                entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(symbol);
                return true;
            }
        SDL_Log("Video: %s is missing from FFmpeg's libraries\n", name);
        return false;
    };
#define FFMPEG_FIND(name)                                                                                    \
    if (!find(library->name, #name)) return nullptr;
    FFMPEG_FUNCTIONS(FFMPEG_FIND)
#undef FFMPEG_FIND
    return library;
}

const ffmpeg_library_t* ffmpeg_library() {
    static const char* const names[] = {
        FFMPEG_SONAME("libavutil", LIBAVUTIL_VERSION_MAJOR),
        FFMPEG_SONAME("libswscale", LIBSWSCALE_VERSION_MAJOR),
        FFMPEG_SONAME("libavcodec", LIBAVCODEC_VERSION_MAJOR),
        FFMPEG_SONAME("libavformat", LIBAVFORMAT_VERSION_MAJOR),
    };
    // Opened once for the process and kept to its very end, as a linked library would be (a video thread may
    // still decode while static objects go).
    static const ffmpeg_library_t* const library =
        ffmpeg_library_open(names, int(std::size(names))).release();
    return library;
}
