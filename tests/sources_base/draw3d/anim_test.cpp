// The frame-animation player: the run-length codes and the LZSS variant, and whole animations played into a
// texture at their frame rate: loops, skipped pixels, packed frames, palette changes, streamed and pre-buffered
// files, and damaged files that never read or write outside their buffers.
#include "sources_base/draw3d/anim.h"

#include "kxlib/Tools/AssetHelper.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/asset_folder.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_textures.h"
#include "tests/support/legacy_host.h"
#include "tests/support/zelvoani_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using testsupport::zelvo_frame;
using bytes = std::vector<uint8_t>;

// --- Decoders ----------------------------------------------------------------------------------------------------

TEST(AnimDecoders, RunLengthCodes) {
    uint32_t table[256];
    for (uint32_t i = 0; i < 256; ++i) table[i] = 0x100 + i;
    const struct {
        const char* what;
        bytes codes;
        int count;
        bool complete;
        std::vector<uint32_t> want; // 0 = left as it was
    } cases[] = {
        {"0xC5 3: five pixels of entry 3", {0xC5, 3}, 5, true, {0x103, 0x103, 0x103, 0x103, 0x103}},
        {"literal colours", {1, 0x7F}, 2, true, {0x101, 0x17F}},
        {"short skip keeps pixels", {0x82, 4}, 3, true, {0, 0, 0x104}},
        {"long skip", {0x80, 2, 0, 9}, 3, true, {0, 0, 0x109}},
        {"long run", {0xC0, 3, 0, 7}, 3, true, {0x107, 0x107, 0x107}},
        {"a run past the end writes nothing", {2, 0xC4, 5}, 3, false, {0x102, 0, 0}},
        {"a skip past the end ends the frame", {0x85, 1}, 3, false, {0, 0, 0}},
        {"codes cut short", {0xC0, 3}, 3, false, {0, 0, 0}},
        {"data used up early", {1}, 3, false, {0x101, 0, 0}},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> out(size_t(c.count), 0);
        EXPECT_EQ(rle_decode(c.codes.data(), int(c.codes.size()), table, out.data(), c.count), c.complete) << c.what;
        EXPECT_EQ(out, c.want) << c.what;
    }
}

TEST(AnimDecoders, LzssUnpacksWhatThePackerMakes) {
    bytes plain;
    for (int i = 0; i < 300; ++i) plain.push_back(uint8_t(i % 7 == 0 ? 0xC3 : i % 5));
    plain.insert(plain.end(), 40, 0); // matches against the zeroed ring
    const bytes packed = testsupport::lzss_pack(plain);
    ASSERT_LT(packed.size(), plain.size()) << "the fixture must exercise back references";
    bytes out(plain.size() + 10);
    EXPECT_EQ(lzss_unpack(packed.data(), int(packed.size()), out.data(), int(out.size())), int(plain.size()));
    out.resize(plain.size());
    EXPECT_EQ(out, plain);

    // The output stops at its capacity; a back reference cut off by the end of the data ends it.
    bytes small(10);
    EXPECT_EQ(lzss_unpack(packed.data(), int(packed.size()), small.data(), 10), 10);
    const bytes cut = {0x00, 0x12}; // a pair missing its second byte
    EXPECT_EQ(lzss_unpack(cut.data(), int(cut.size()), small.data(), 10), 0);
    // Hand-made: two literals, then a copy of 3 from the ring where they were written (4078).
    const bytes hand = {0x03, 'a', 'b', 0xEE, 0xF0};
    bytes got(8);
    EXPECT_EQ(lzss_unpack(hand.data(), int(hand.size()), got.data(), 8), 5);
    EXPECT_EQ(std::string(got.begin(), got.begin() + 5), "ababa");
}

// --- The player --------------------------------------------------------------------------------------------------

constexpr int W = 4, H = 2;
const std::vector<uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x102030};

// A frame that fills the picture with one colour, and one that only skips.
zelvo_frame fill(uint8_t colour, bool lzss = false) { return {{uint8_t(0xC0 | (W * H)), colour}, lzss, {}}; }
zelvo_frame skips() { return {{0x80 | 3, 0x80, uint8_t(W * H - 3), 0}, false, {}}; }
// Pixel 0 in colour a, the rest skipped.
zelvo_frame first_pixel(uint8_t a, bool lzss = false) { return {{a, 0x80 | (W * H - 1)}, lzss, {}}; }

std::string rgb(const std::vector<uint32_t>& pixels) {
    std::string s;
    for (uint32_t p : pixels) {
        s += char(p >> 16);
        s += char(p >> 8 & 0xFF);
        s += char(p & 0xFF);
    }
    return s;
}

std::string picture(uint32_t colour) { return rgb(std::vector<uint32_t>(W * H, colour)); }

class AnimPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        textures.add("textures/screen.bmp", W, H);
        texture = loadtexture("screen.bmp", 0);
    }
    void TearDown() override {
        FreeAnim();
        Legacy_ResetAll();
        // An add-on file a failed test left behind.
        auto left = AssetHelper::addonfiles.find("anims/net.ani");
        if (left != AssetHelper::addonfiles.end()) {
            delete left->second;
            AssetHelper::addonfiles.erase(left);
        }
    }

    void write(const std::string& name, const std::string& contents) { folder.write(name, contents); }

    // One frame of the screen: the pictures it uploaded (their RGB bytes, read while the player still holds them).
    std::vector<std::string> play() {
        std::vector<std::string> uploads;
        gl_set_defaults();
        qtv_bridge_reset();
        for (const auto& batch : testsupport::run_as_legacy_thread([&] { PlayAnimVector(texture); }))
            for (const auto& command : batch) {
                if (command.name != "glTexImage2D") continue;
                EXPECT_EQ(command.p[3], uint64_t(W));
                EXPECT_EQ(command.p[4], uint64_t(H));
                EXPECT_EQ(command.p[6], uint64_t(GL_RGB));
                uploads.emplace_back(reinterpret_cast<const char*>(command.p[8]), W * H * 3);
            }
        return uploads;
    }
    // Plays frames 40 ms apart (25 a second) and answers the picture each showed ("" for none).
    std::vector<std::string> play_frames(int n) {
        std::vector<std::string> shown;
        for (int i = 0; i < n; ++i) {
            const auto uploads = play();
            shown.push_back(uploads.empty() ? "" : uploads.back());
            clock.advance(40);
        }
        return shown;
    }

    testsupport::asset_folder_t folder;
    testsupport::FakeClock clock{5000};
    testsupport::FakeTextures textures;
    textureDescriptor_* texture = nullptr;
};

TEST_F(AnimPlayer, LoopsAtItsFrameRateBackToTheFirstRecord) {
    write("anims/two.ani", testsupport::zelvoani_file(W, H, palette, {fill(1), fill(2)}, false));
    InitAnim("anims/two.ani", true, false, 25, true);
    ASSERT_STREQ(GetAnimFile(), "anims/two.ani");
    EXPECT_EQ(GetAnimMaxFrames(), 2);
    EXPECT_EQ(GetAnimFrame(), 0);

    EXPECT_EQ(play(), std::vector<std::string>{picture(0xFF0000)});
    clock.advance(39);
    EXPECT_TRUE(play().empty()) << "not yet 40 ms";
    clock.advance(1);
    EXPECT_EQ(play(), std::vector<std::string>{picture(0x00FF00)});
    EXPECT_EQ(GetAnimFrame(), 2);
    clock.advance(40);
    EXPECT_EQ(play(), std::vector<std::string>{picture(0xFF0000)}) << "the loop starts again at the first frame";
    clock.advance(40);
    EXPECT_EQ(play(), std::vector<std::string>{picture(0x00FF00)}) << "the second cycle reads from memory";
}

TEST_F(AnimPlayer, WithoutLoopTheLastFrameStays) {
    write("anims/once.ani", testsupport::zelvoani_file(W, H, palette, {fill(1), fill(3)}, false));
    InitAnim("anims/once.ani", false, false, 25, true);
    const auto shown = play_frames(4);
    EXPECT_EQ(shown, (std::vector<std::string>{picture(0xFF0000), picture(0x0000FF), "", ""}));
    EXPECT_EQ(GetAnimFrame(), 2);
}

TEST_F(AnimPlayer, SkippedPixelsKeepThePreviousPicture) {
    write("anims/skip.ani", testsupport::zelvoani_file(W, H, palette, {fill(4), skips(), first_pixel(3)}, false));
    InitAnim("anims/skip.ani", true, false, 25, true);
    const auto shown = play_frames(3);
    EXPECT_EQ(shown[1], picture(0x102030));
    std::vector<uint32_t> third(W * H, 0x102030);
    third[0] = 0x0000FF;
    EXPECT_EQ(shown[2], rgb(third));
}

TEST_F(AnimPlayer, PackedFramesEqualTheirPlainTwins) {
    const std::vector<zelvo_frame> plain = {fill(1), first_pixel(2), skips()};
    std::vector<zelvo_frame> packed = plain;
    packed[0].lzss = packed[1].lzss = true; // the third stays unpacked inside the packed file
    write("anims/plain.ani", testsupport::zelvoani_file(W, H, palette, plain, false));
    write("anims/packed.ani", testsupport::zelvoani_file(W, H, palette, packed, true));
    InitAnim("anims/plain.ani", true, false, 25, true);
    const auto want = play_frames(4);
    InitAnim("anims/packed.ani", true, false, 25, true);
    EXPECT_STREQ(GetAnimFile(), "anims/packed.ani");
    EXPECT_EQ(play_frames(4), want);
    EXPECT_EQ(want[1].substr(0, 3), std::string("\0\xFF\0", 3));
}

TEST_F(AnimPlayer, APaletteBlockChangesTheColoursFromItsFrameOn) {
    zelvo_frame second = fill(1);
    second.palette = {0, 0x123456};
    const std::string file = testsupport::zelvoani_file(W, H, palette, {fill(1), second, fill(1)}, false);
    write("anims/pal.ani", file);
    write("anims/pal2.ani", file);
    // Streamed on the first cycle and read whole at once give the same pictures.
    InitAnim("anims/pal.ani", true, false, 25, true);
    const auto streamed = play_frames(5);
    // The loop starts again behind the header's palette: the last palette read stays.
    EXPECT_EQ(streamed, (std::vector<std::string>{picture(0xFF0000), picture(0x123456), picture(0x123456),
                                                  picture(0x123456), picture(0x123456)}));
    InitAnim("anims/pal2.ani", true, true, 25, true);
    EXPECT_EQ(play_frames(5), streamed);
}

TEST_F(AnimPlayer, AWrongMagicOrVersionIsPlayedAllTheSame) {
    write("anims/odd.ani", testsupport::zelvoani_file(W, H, palette, {fill(2)}, false, "ZelvoXXX", '3'));
    InitAnim("anims/odd.ani", true, false, 25, true);
    EXPECT_EQ(play(), std::vector<std::string>{picture(0x00FF00)});
}

TEST_F(AnimPlayer, RequestsAndRelease) {
    // A file that is not there (and may not be fetched) leaves no animation.
    InitAnim("/nowhere/missing.ani", true, false, 25, true);
    EXPECT_STREQ(GetAnimFile(), "");
    EXPECT_EQ(GetAnimMaxFrames(), -1);
    EXPECT_EQ(GetAnimFrame(), -1);
    EXPECT_TRUE(play().empty());

    // A downloaded file is forgotten by the loader only when another one is requested.
    AssetHelper::addonfiles["anims/net.ani"] = new std::vector<unsigned char>();
    InitAnim("anims/net.ani", true, false, 25, true);
    InitAnim("anims/net.ani", true, false, 25, true);
    EXPECT_EQ(AssetHelper::addonfiles.count("anims/net.ani"), 1u);
    write("anims/one.ani", testsupport::zelvoani_file(W, H, palette, {fill(1)}, false));
    InitAnim("anims/one.ani", true, false, 25, true);
    EXPECT_EQ(AssetHelper::addonfiles.count("anims/net.ani"), 0u);
    EXPECT_STREQ(GetAnimFile(), "anims/one.ani");

    FreeAnim();
    EXPECT_STREQ(GetAnimFile(), "");
    EXPECT_TRUE(play().empty());
    FreeAnim();
    PlayAnimFrame(1, 2);
}

TEST_F(AnimPlayer, DamagedFilesNeverReadOrWriteOutsideTheirBuffers) {
    const std::string good = testsupport::zelvoani_file(W, H, palette, {fill(1), fill(2)}, false);
    std::string long_run = good;
    long_run[791 + 4] = char(0xFF); // A = 0xFFFF: the frame passes the end of the file
    long_run[791 + 5] = char(0xFF);
    std::string huge_lzss = testsupport::zelvoani_file(W, H, palette, {fill(1, true)}, true);
    huge_lzss[791 + 6] = char(0xFF); // B = 0xFFFE: more than the file holds
    huge_lzss[791 + 7] = char(0xFE);
    std::string wide = good;
    wide[13] = char(0xFF); // width 65535
    wide[14] = char(0xFF);
    std::string empty_picture = good;
    empty_picture[15] = empty_picture[16] = 0;
    std::string cut_frame = good.substr(0, good.size() - 3);
    // Frames that fit the file but not the decoder's work areas of 65,500 bytes.
    std::string big_lzss = huge_lzss;
    big_lzss[791 + 6] = char(65510 & 0xFF);
    big_lzss[791 + 7] = char(65510 >> 8);
    big_lzss += std::string(65510, '\0');
    std::string big_rle = testsupport::zelvoani_file(W, H, palette, {fill(1)}, false);
    big_rle[791 + 4] = char(65501 & 0xFF);
    big_rle[791 + 5] = char(65501 >> 8);
    big_rle += std::string(65501, '\0');
    const std::string blank = picture(0), red = picture(0xFF0000);
    const struct {
        const char* what;
        std::string file;
        bool loads;
        std::vector<std::string> shown;
    } cases[] = {
        {"header only, shorter than the palette", good.substr(0, 400), false, {}},
        {"a picture too wide", wide, false, {}},
        {"a picture of no pixels", empty_picture, false, {}},
        {"a frame longer than the file", long_run, true, {blank, blank, blank}},
        {"an LZSS frame longer than the file", huge_lzss, true, {blank, blank, blank}},
        {"an LZSS frame beyond the work area", big_lzss, true, {blank, blank, blank}},
        {"run-length data beyond the work area", big_rle, true, {blank, blank, blank}},
        {"the last frame cut short", cut_frame, true, {red, red, red}},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "anims/bad" + std::to_string(n++) + ".ani";
        write(name, c.file);
        InitAnim(name.c_str(), true, false, 25, true);
        EXPECT_EQ(GetAnimFile() == name, c.loads) << c.what;
        if (!c.loads) continue;
        // A frame that cannot be decoded leaves the picture as it stands.
        EXPECT_EQ(play_frames(3), c.shown) << c.what;
    }

    // A name beyond the player's 99 characters is refused.
    const std::string long_name = "anims/" + std::string(100, 'n') + ".ani";
    write(long_name, good);
    InitAnim(long_name.c_str(), true, false, 25, true);
    EXPECT_STREQ(GetAnimFile(), "");
}

TEST_F(AnimPlayer, TwoHundredFiftySixColourFramesAreReportedNotDecoded) {
    std::string file = testsupport::zelvoani_file(W, H, palette, {fill(1)}, false);
    file[9] = char(2 | 4);
    write("anims/256.ani", file);
    InitAnim("anims/256.ani", true, false, 25, true);
    testsupport::AssertionCapture asserts;
    const auto uploads = play();
    ASSERT_EQ(asserts.reports().size(), 1u);
    EXPECT_EQ(uploads, std::vector<std::string>{picture(0)}) << "the picture is still blank";
}

} // namespace
