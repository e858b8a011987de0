// A fake picture loader for headless runs of the legacy game: while it lives, the legacy side's picture loads
// (KXL_glLoadTexture) are answered from its table instead of finding nothing. A known picture gets the next
// texture name (from 1001 up), its size and its alpha flag; any other is missing (name, size and flag 0). Every
// path asked for is kept in order, so tests see which pictures were loaded, and how often. A second one made
// while the first lives answers in its place until it goes.
#pragma once

#include "sources_new/qtv_bridge.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

class FakeTextures {
public:
    FakeTextures() {
        previous_ = qtv_headless_picture_loader;
        previous_self_ = current();
        current() = this;
        qtv_headless_picture_loader = &answer;
    }
    ~FakeTextures() {
        qtv_headless_picture_loader = previous_;
        current() = previous_self_;
    }
    FakeTextures(const FakeTextures&) = delete;
    FakeTextures& operator=(const FakeTextures&) = delete;

    // A picture under its path as the legacy side asks for it ("screen\\CHARSET.BMP").
    void add(const std::string& path, int32_t width, int32_t height, bool alpha = false) {
        pictures_[path] = {width, height, alpha};
    }
    // How often the path was asked for.
    int count(const std::string& path) const {
        int n = 0;
        for (const std::string& r : requests) n += r == path;
        return n;
    }

    std::vector<std::string> requests;
    // The name answered last (0 after a missing picture).
    uint32_t last_name = 0;

private:
    struct picture_t {
        int32_t width, height;
        bool alpha;
    };

    static FakeTextures*& current() {
        static FakeTextures* fake = nullptr;
        return fake;
    }

    static void answer(qtv_command_t& command) {
        FakeTextures& self = *current();
        const char* path = qtv_glbuffer_text(command.paramlist[0]);
        self.requests.emplace_back(path ? path : "");
        const auto found = self.pictures_.find(self.requests.back());
        uint32_t results[4] = {0, 0, 0, 0};
        if (found != self.pictures_.end()) {
            const picture_t& p = found->second;
            results[0] = ++self.names_;
            results[1] = uint32_t(p.width);
            results[2] = uint32_t(p.height);
            results[3] = p.alpha ? 1 : 0;
        }
        self.last_name = results[0];
        for (int slot = 1; slot <= 4; ++slot)
            if (auto* out = reinterpret_cast<uint32_t*>(command.paramlist[slot])) *out = results[slot - 1];
    }

    std::map<std::string, picture_t> pictures_;
    uint32_t names_ = 1000;
    void (*previous_)(qtv_command_t&) = nullptr;
    FakeTextures* previous_self_ = nullptr;
};

} // namespace testsupport
