// UI entity tests without a window: a recorder in place of the entities' sprite renderer, and a fixture with
// the GL device on a recorder, a temporary asset folder for layout textures (PNG files made here), a
// 1280 x 720 logical window and the library's generator at seed 1.
#pragma once

#include "kxlib/Game/entity.h"
#include "kxlib/Game/game.h"
#include "kxlib/JSON/JSON.h"
#include "kxlib/Tools/ResourceLoader.h"
#include "kxlib/kx3d/kx2d.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/texture.h"
#include "tests/support/asset_folder.h"
#include "tests/support/gl_recorder.h"
#include "tests/support/png_writer.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// A mouse pointer event of the given type at pos, as the dispatch hands it to entities.
inline pointer_t mouse_pointer(int2 pos, uint8_t type) {
    pointer_t p(pointer_source_mouse, 1, 1);
    p.pos = pos;
    p.type = type;
    return p;
}
inline pointer_t pointer_at(int x, int y, uint8_t type) { return mouse_pointer(int2(x, y), type); }

// One sprite as the entity handed it over.
struct recorded_sprite_t {
    kx3d::texture_t* texture = nullptr;
    float2 pos, size, uvoffset, uvsize;
    float angle = 0;
    int blend = 0;
    kx3d::color8u colour;
    kx3d::material_t* material = nullptr;
    kx3d::color8u outline;
    uint32_t first_pass = 0;
};

// Takes the entities' sprite renderer while it lives; one at a time.
class sprite_recorder_t {
  public:
    sprite_recorder_t() : previous_(entity::spriteRenderer) {
        current = this;
        entity::spriteRenderer = &record;
    }
    ~sprite_recorder_t() {
        entity::spriteRenderer = previous_;
        current = nullptr;
    }
    sprite_recorder_t(const sprite_recorder_t&) = delete;
    sprite_recorder_t& operator=(const sprite_recorder_t&) = delete;

    std::vector<recorded_sprite_t> sprites;

  private:
    static void record(kx3d::texture_t* texture, const float2& pos, const float2& size, const float2& uvoffset,
                       const float2& uvsize, float angle, kx2d::blend_e blend, const kx3d::color8u& colour,
                       kx3d::material_t* material, const kx3d::color8u& outline, uint32_t* passes) {
        current->sprites.push_back({texture, pos, size, uvoffset, uvsize, angle, int(blend), colour, material,
                                    outline, passes ? passes[0] : 0xFFFFFFFFu});
    }
    static inline sprite_recorder_t* current = nullptr;
    entity::sprite_renderer_t previous_;
};

class entity_test : public testing::Test {
  protected:
    void SetUp() override {
        saved_width_ = game::m_logical_window_width;
        saved_height_ = game::m_logical_window_height;
        game::m_logical_window_width = 1280;
        game::m_logical_window_height = 720;
        kx3d::material_t::reset_pass_ordinals();
        kx_set_rand_seed(1);
        ResourceLoader::Reset();
        ResourceLoader::ImmediateMode = true;
    }
    void TearDown() override {
        game::m_logical_window_width = saved_width_;
        game::m_logical_window_height = saved_height_;
        kx3d::material_t::reset_pass_ordinals();
    }

    // An opaque w x h RGBA texture file in the asset folder.
    void write_texture(const std::string& name, uint32_t w, uint32_t h) const {
        folder.write(name, make_png(std::vector<uint8_t>(size_t(w) * h * 4, 0xFF), w, h, 6));
    }
    // A texture made directly (not registered), valid on the recorder.
    resptr<kx3d::texture_t> make_texture(uint32_t w, uint32_t h) const {
        resptr<kx3d::texture_t> t;
        t.create();
        t->create_from_memory(w, h, GL_RGBA, GL_UNSIGNED_BYTE, {nullptr}, false, GL_CLAMP_TO_EDGE,
                              GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR, GL_RGBA, false, false);
        return t;
    }
    static resptr<JSONValue> parse(const std::string& text) {
        resptr<JSONValue> v = JSON::Parse(text.c_str());
        EXPECT_TRUE(v) << text;
        return v;
    }

    recorded_device_t device;
    gl_recorder_t& gl = device.gl;
    asset_folder_t folder;
    sprite_recorder_t sprites;

  private:
    uint32_t saved_width_ = 0, saved_height_ = 0;
};

} // namespace testsupport
