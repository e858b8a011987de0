// A GL that passes every call on to the GL it replaces and keeps a replayable copy of each: the stretch of renderer
// work between start and stop can then be issued again as bare GL calls, without the renderer, to measure what the
// renderer adds. Data behind pointers (buffer contents, uniform values) is copied. Calls that make or query objects
// are passed on but not kept, and so are texture uploads; they are counted, since a replay without them differs.
#pragma once

#include "kxlib/kx3d/gl_dispatch.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace testsupport {

class gl_replay_t {
  public:
    gl_replay_t() = default;
    ~gl_replay_t();
    gl_replay_t(const gl_replay_t&) = delete;
    gl_replay_t& operator=(const gl_replay_t&) = delete;

    // Installs itself in front of the current GL (one capture at a time) and starts a new list.
    void start();
    // Restores the GL it replaced.
    void stop();
    // Issues the kept calls again, in order, on the GL that was current at start.
    void replay() const;

    size_t kept() const { return calls_.size(); }
    // Calls passed on but not kept.
    size_t skipped() const { return skipped_; }

  private:
    friend struct gl_replay_access;
    std::vector<std::function<void()>> calls_;
    size_t skipped_ = 0;
    const kx3d::gl_api_t* target_ = nullptr;
    kx3d::gl_api_t api_{};
    bool capturing_ = false;
};

} // namespace testsupport
