// FFmpeg's libraries opened while a video needs them; see ffmpeg_library.h.
#include "interface/ffmpeg_library.h"

#include <SDL_log.h>
#include <dlfcn.h>

#include <atomic>
#include <iterator>
#include <mutex>
#include <type_traits>
#include <vector>

#define FFMPEG_SONAME(library, major) library ".so." AV_STRINGIFY(major)

ffmpeg_library_t::~ffmpeg_library_t() {
    for (auto it = handles.rbegin(); it != handles.rend(); ++it) dlclose(*it);
}

std::unique_ptr<ffmpeg_library_t> ffmpeg_library_open(const char* const* names, int count) {
    auto library = std::make_unique<ffmpeg_library_t>();
    std::vector<void*>& handles = library->handles;
    for (int i = 0; i < count; ++i) {
        void* handle = dlopen(names[i], RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            SDL_Log("Video: %s\n", why ? why : names[i]);
            return nullptr;
        }
        handles.push_back(handle);
    }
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

namespace {

std::mutex holds_lock;
int holds = 0;
bool open_failed = false;
// A plain pointer: a process that ends while a video still decodes keeps the libraries to its very end, as a
// linked library would be (a static owner's destructor would close them under the decoder thread).
ffmpeg_library_t* held = nullptr;
std::atomic<const ffmpeg_library_t*> current{nullptr};

} // namespace

const ffmpeg_library_t* ffmpeg_library_hold() {
    static const char* const names[] = {
        FFMPEG_SONAME("libavutil", LIBAVUTIL_VERSION_MAJOR),
        FFMPEG_SONAME("libswscale", LIBSWSCALE_VERSION_MAJOR),
        FFMPEG_SONAME("libavcodec", LIBAVCODEC_VERSION_MAJOR),
        FFMPEG_SONAME("libavformat", LIBAVFORMAT_VERSION_MAJOR),
    };
    std::lock_guard<std::mutex> guard(holds_lock);
    ++holds;
    if (!held && !open_failed) {
        held = ffmpeg_library_open(names, int(std::size(names))).release();
        open_failed = !held;
        current.store(held);
    }
    return held;
}

void ffmpeg_library_release() {
    std::lock_guard<std::mutex> guard(holds_lock);
    if (holds == 0 || --holds > 0) return;
    // Every decoder context, and with it every thread of FFmpeg's, is gone: nothing of the libraries runs.
    current.store(nullptr);
    delete held;
    held = nullptr;
}

const ffmpeg_library_t* ffmpeg_library() {
    return current.load();
}
