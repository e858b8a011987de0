// The recording sink of the legacy drawing layer's vertex draws (gl_draw_tlv): what a piece of legacy code draws,
// run as the legacy thread over the recording executor, read back as draws with their mode, vertices and indices;
// and the standard view of the 3D tests.
#pragma once

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/rotate.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/legacy_host.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace testsupport {

struct TlvDraw {
    uint64_t mode;
    std::vector<_D3DTLVERTEX> vertices;
    std::vector<uint16_t> indices; // empty for a draw without indices
    uint64_t count;
};

// The view of the 3D tests: centre (320, 240), zoom 1 (fov 600), near distance 100 (105 with the frame's
// margin), the side planes of the full clip rectangle.
inline void standard_view() {
    xcenter = 320;
    ycenter = 240;
    zoom = 1;
    zbm = 100;
    zbmc = 105;
    calculateclipplanes();
}

// The batches fn queues after the default state has been sent (so the render-state cache holds it).
inline std::vector<RecordedBatch> drawn(const std::function<void()>& fn) {
    gl_set_defaults();
    qtv_bridge_reset();
    return run_as_legacy_thread(fn);
}

// The draws of recorded batches, in order.
inline std::vector<TlvDraw> tlv_draws(const std::vector<RecordedBatch>& batches) {
    std::vector<TlvDraw> out;
    for (const RecordedBatch& batch : batches)
        for (size_t i = 0; i + 1 < batch.size(); ++i) {
            if (batch[i].name != "glVertexPointer") continue;
            const auto& draw = batch[i + 1];
            TlvDraw d{draw.p[0], recorded_vertices(batch[i]), {}, 0};
            if (draw.name == "glDrawElements") {
                d.count = draw.p[1];
                d.indices.resize(draw.data.size() / 2);
                if (!draw.data.empty()) std::memcpy(d.indices.data(), draw.data.data(), draw.data.size());
            } else {
                d.count = draw.p[2];
            }
            out.push_back(d);
        }
    return out;
}

// The names of the recorded commands, in order.
inline std::vector<std::string> command_names(const std::vector<RecordedBatch>& batches) {
    std::vector<std::string> all;
    for (const RecordedBatch& b : batches)
        for (const auto& c : b) all.push_back(c.name);
    return all;
}

} // namespace testsupport
