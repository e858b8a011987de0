// What the legacy side asked of the cut-scene bridge: runs a function as the legacy thread (run_as_legacy_thread)
// and keeps every video request as the main thread received it. The headless host has no game screen, so no video
// would open there: the probe answers each open as the test asks, standing for a screen that has the clip or not.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct VideoRequest {
    // "OpenBink", "PlayBink" or "CloseBink".
    std::string command;
    // An open's video, copied as it arrived (the legacy side's text may be a temporary); "" for a null name.
    std::string name;
    // The request's slots: an open's name pointer, fullscreen, x and y; a play's continuous, loop and third flags.
    int64_t p[4];
    // The game clock's pause flag (IdoPauseMertAtlepesAlattVan) as the request arrived.
    bool paused;
};

struct VideoRun {
    // Whether each open succeeds.
    bool opens = true;
    // Runs on the main thread as each request arrives, after it is kept (time that passes while a video plays).
    std::function<void(const VideoRequest&)> on_request;

    // Runs fn as the legacy thread; answers its requests in order.
    std::vector<VideoRequest> run(const std::function<void()>& fn) const;
};

// The videos that fn opens, in order, every open succeeding.
std::vector<std::string> videos_opened(const std::function<void()>& fn);

} // namespace testsupport
