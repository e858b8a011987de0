// Acts as the platform's downloader for tests: lists the downloads waiting or running and completes or fails
// them the way a platform reports, then runs the per-frame refresh that hands them to their callbacks.
#pragma once

#include "kxlib/Multiplatform/PlatformUtils.h"

#include <string>
#include <vector>

namespace testsupport {

struct download_t {
    int id = 0;
    std::string url;
};

// Every download not yet completed, oldest first.
inline std::vector<download_t> pending_downloads() {
    std::lock_guard<std::mutex> lock(PlatformUtils::PUMutex);
    std::vector<download_t> out;
    for (const auto* queue : {&PlatformUtils::downloads.active, &PlatformUtils::downloads.queued})
        for (const auto& [id, item] : *queue)
            if (item->progress >= -2 && item->progress <= 99) out.push_back({id, item->url});
    return out;
}

// The platform writes the body, closes the stream, reports 100 % and the frame's refresh follows.
inline void complete_download(int id, const std::string& body) {
    std::string bytes = body;
    if (!bytes.empty()) PlatformUtils::transferData(id, bytes.data(), int(bytes.size()), false);
    PlatformUtils::transferData(id, nullptr, -1, false);
    PlatformUtils::downloadProgressChanged(id, 100, "");
    PlatformUtils::Refresh();
}

// The platform gives up (a negative progress) without closing the stream.
inline void fail_download(int id, const char* why = "timed out") {
    PlatformUtils::downloadProgressChanged(id, -1, why);
    PlatformUtils::Refresh();
}

// Closes the streams of downloads left waiting (they never end by themselves on the desktop) and ends them: the
// services' restart runs each one's callback with its failure, then forgets it.
inline void drop_downloads() {
    for (const download_t& d : pending_downloads())
        PlatformUtils::transferData(d.id, nullptr, -1, false);
    PlatformUtils::Initialise();
}

} // namespace testsupport
