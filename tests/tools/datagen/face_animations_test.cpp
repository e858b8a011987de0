// The generated talking heads, read by the game's own animation player and decoders: one file for every name of
// the heads' table, each a looping animation whose frames decode whole, the heads' mouths moving and the empty
// place's picture still.
#include "tools/datagen/datagen.h"

#include "sources_base/draw3d/anim.h"
#include "sources_base/espionage/spy_trade_defaults.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/legacy_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

uint16_t u16_at(const std::string& s, size_t at) { return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8); }

// Every frame of a plain 128-colour file decoded in order over one picture, as the player does; empty when a frame
// does not decode whole.
std::vector<std::vector<uint32_t>> decoded_frames(const std::string& file) {
    const int frames = u16_at(file, 11), width = u16_at(file, 13), height = u16_at(file, 15);
    uint32_t palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = uint32_t(uint8_t(file[23 + 3 * i])) << 16 | uint32_t(uint8_t(file[24 + 3 * i])) << 8 |
                     uint8_t(file[25 + 3 * i]);
    std::vector<std::vector<uint32_t>> out;
    std::vector<uint32_t> picture(size_t(width * height), 0);
    size_t at = ANIM_HEADER_SIZE;
    for (int f = 0; f < frames; ++f) {
        if (at + 10 > file.size() || file.compare(at, 4, "Data") != 0) return {};
        const uint16_t length = u16_at(file, at + 4);
        if (u16_at(file, at + 6) != 0xFFFF || at + 10 + length > file.size()) return {};
        if (!rle_decode(reinterpret_cast<const uint8_t*>(file.data()) + at + 10, length, palette, picture.data(),
                        width * height))
            return {};
        out.push_back(picture);
        at += 10 + length;
    }
    return at == file.size() ? out : std::vector<std::vector<uint32_t>>();
}

class GeneratedFaceAnimations : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        datagen::output_t out(data.dir.path());
        ASSERT_TRUE(datagen::write_face_animations(out));
    }
    void TearDown() override {
        FreeAnim();
        Legacy_ResetAll();
    }
    testsupport::LegacyDataDir data;
};

TEST_F(GeneratedFaceAnimations, EveryHeadOfTheTableLoadsInThePlayerAndLoops) {
    for (const char* name : KemFejNevek) {
        if (!*name) continue;
        SCOPED_TRACE(name);
        const std::string path = std::string("anim/fejek/") + name;
        InitAnim(path.c_str(), true, false, 25, true);
        ASSERT_STREQ(GetAnimFile(), path.c_str()) << "the player found and took the file";
        EXPECT_GT(GetAnimMaxFrames(), 1);
        const std::string file = testsupport::read_file(data.dir.file(path));
        ASSERT_EQ(file.compare(0, 9, "ZelvoAni2"), 0);
        EXPECT_EQ(u16_at(file, 9), ANIM_PALETTE) << "a palette, 128 colours, not packed";
        const auto frames = decoded_frames(file);
        ASSERT_EQ(int(frames.size()), GetAnimMaxFrames()) << "every frame decodes whole, none left over";
        bool moves = false;
        for (const auto& frame : frames) moves = moves || frame != frames.front();
        EXPECT_EQ(moves, std::strcmp(name, "ures.ani") != 0) << "a head talks; the empty place stays still";
    }
}

} // namespace
