// The renderer's readers run on the recording GL, without a window: one device for the process, and per
// input a fresh asset layer (for the files a model names) and resource registry.
#pragma once

#include "fuzz/fuzz_support.h"
#include "kxlib/kxres/kxres.h"
#include "tests/support/gl_recorder.h"
#include "tests/support/model_builder.h"

#include <string>

namespace fuzz {

inline void start_renderer() {
    start_process();
    static testsupport::recorded_device_t* device = [] {
        auto* d = new testsupport::recorded_device_t;
        d->gl.keep_calls = false; // the calls of millions of inputs are only counted
        return d;
    }();
    device->gl.reset();
}

// Reads the bytes as a resource of type T under the name and writes it back when it is valid.
template <class T> void load_resource(const uint8_t* data, size_t size, const std::string& name) {
    // SDL makes no stream of no bytes.
    if (size == 0) return;
    const session_t session;
    start_renderer();
    asset_files_t files;
    kxres::initialise();
    {
        resptr<T> r;
        r.create();
        testsupport::load_bytes(*r, testsupport::bytes_t(data, data + size), name);
        if (r->is_valid()) testsupport::saved_bytes(*r);
    }
    kxres::terminate();
}

} // namespace fuzz
