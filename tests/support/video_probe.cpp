// The video request probe; see the header.
#include "tests/support/video_probe.h"

#include "sources_base/shell/qtvmain.h"
#include "sources_new/cutscene.h"
#include "sources_new/qtv_bridge.h"
#include "tests/support/legacy_host.h"

namespace testsupport {

namespace {

// Turns the video commands of each batch into VideoRequest records and answers the opens from
// run_.
class VideoExecutor : public qtv_headless_executor_t {
public:
    explicit VideoExecutor(const VideoRun& run) : run_(run) {}

    void execute(std::vector<qtv_command_t>& batch) override {
        // The bridge's own handlers first: without a game screen they open nothing.
        qtv_headless_executor_t::execute(batch);
        for (const qtv_command_t& command : batch) {
            const bool open = command.handler == command_OpenBink;
            if (!open && command.handler != command_PlayBink && command.handler != command_CloseBink) continue;
            // Braces set the pause flag now, as the request is handled; the slots are copied in
            // the loop below.
            VideoRequest request{command_name(command.handler), "", {}, IdoPauseMertAtlepesAlattVan};
            for (int i = 0; i < 4; ++i) request.p[i] = int64_t(command.paramlist[i]);
            if (open) {
                // A null pointer leaves the name empty; otherwise the text is copied while the
                // command is being handled.
                if (const char* name = reinterpret_cast<const char*>(uintptr_t(command.paramlist[0])))
                    request.name = name;
                // Written after the base class has executed the whole batch, so the probe's answer
                // replaces whatever the bridge's handler left there.
                qtv_binkres = run_.opens;
            }
            requests.push_back(request);
            if (run_.on_request) run_.on_request(requests.back());
        }
    }

    std::vector<VideoRequest> requests;

private:
    // A reference only: the VideoRun must outlive the executor, as it does in run(), where the
    // executor is a local.
    const VideoRun& run_;
};

} // namespace

std::vector<VideoRequest> VideoRun::run(const std::function<void()>& fn) const {
    VideoExecutor executor(*this);
    run_as_legacy_thread(fn, executor);
    return executor.requests;
}

// A default VideoRun has opens set, so code that carries on only after a successful open does so
// here.
std::vector<std::string> videos_opened(const std::function<void()>& fn) {
    std::vector<std::string> names;
    for (const VideoRequest& request : VideoRun().run(fn))
        if (request.command == "OpenBink") names.push_back(request.name);
    return names;
}

} // namespace testsupport
