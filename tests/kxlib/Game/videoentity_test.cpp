// The video entity over real clips of solid colour frames (each picture is known by its Y value): the layout
// keys and the ring, the pictures a render takes by the clock or one by one and the one it uploads, the YV12
// and RGBA paths, the end of a video, stop and seek (which keeps its decoder context), and files that fail.
#include "kxlib/Game/videoentity.h"

#include "interface/SDL_ffmpeg.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/material.h"
#include "tests/support/exit_check.h"
#include "tests/support/log_capture.h"
#include "tests/support/math_compare.h"
#include "tests/support/video_entity_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using testsupport::clip_colour;
using testsupport::VideoClip;
using testsupport::video_entity_test;

namespace {

// The clip colour whose Y value is nearest to the first byte of a Y plane.
int colour_of_y(const std::vector<unsigned char>& plane) {
    // The starting distance is larger than two bytes can differ by (255), so the first colour
    // tried replaces it. On a tie the lower index stays. An empty plane makes at(0) throw, which
    // fails the test instead of naming a colour.
    int best = -1, best_distance = 1 << 30;
    for (int i = 0; i < 8; ++i) {
        const int d = std::abs(int(plane.at(0)) - int(clip_colour(i).y));
        if (d < best_distance) best = i, best_distance = d;
    }
    return best;
}

// The clip colour nearest to the first RGBA pixel.
int colour_of_rgba(const std::vector<unsigned char>& p) {
    // The differences of the three channels are added up and alpha is left out, so a picture
    // slightly altered by conversion or scaling still finds its colour.
    int best = -1, best_distance = 1 << 30;
    for (int i = 0; i < 8; ++i) {
        const auto& c = clip_colour(i);
        const int d = std::abs(p.at(0) - c.r) + std::abs(p.at(1) - c.g) + std::abs(p.at(2) - c.b);
        if (d < best_distance) best = i, best_distance = d;
    }
    return best;
}

// The helpers turn one render into the number of the picture it showed. The eight clip colours
// repeat, so picture n is known only as n % 8: picture 14 reads as 6.
class VideoEntity : public video_entity_test {
  protected:
    // Renders once; the uploads with data that render made (textures made without data are left out).
    std::vector<std::vector<unsigned char>> render(videoentity& e) {
        // The record of uploads grows through the whole test, so the entries from here on are
        // those of this one render.
        const size_t before = gl.texture_uploads.size();
        e.render(float2(0, 0), float2(1, 1), 0, 1);
        std::vector<std::vector<unsigned char>> uploads;
        for (size_t i = before; i < gl.texture_uploads.size(); ++i)
            if (!gl.texture_uploads[i].empty()) uploads.push_back(gl.texture_uploads[i]);
        return uploads;
    }
    // The colour of the picture a render uploaded (its Y plane comes first), -1 when it uploaded none.
    int render_colour(videoentity& e) {
        const auto uploads = render(e);
        if (uploads.empty()) return -1;
        EXPECT_EQ(uploads.size(), 3u) << "Y, V and U planes";
        return colour_of_y(uploads[0]);
    }
    // With a gop of 1 no picture depends on another, so a seek can land on exactly the picture
    // asked for.
    VideoClip clip(int frames, int gop = 1) const {
        VideoClip c;
        c.frames = frames;
        c.gop = gop;
        return c;
    }
};

// exit() from a library while the decoder thread waits for a free slot still ends the process.
TEST_F(VideoEntity, ExitWhileAVideoPlaysEndsTheProcess) {
    // Exit code 5 is reached only while the video plays, so a clip that failed to open cannot pass
    // for a clean exit.
    write_clip("clip.mp4", clip(8));
    EXPECT_EXIT_WITHIN(20,
                       {
                           videoentity& e = load(R"({"videofile": "clip.mp4"})");
                           if (e.isPlaying()) std::exit(5);
                       },
                       5);
}

TEST_F(VideoEntity, IsMadeByItsClassNameAndIsAMenuEntity) {
    std::unique_ptr<entity> e(entityFactory::Get()->CreateObj("videoentity"));
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isInstanceOf(videoentity::EntityClass));
    EXPECT_TRUE(e->isInstanceOf(menuentity::EntityClass));
    EXPECT_TRUE(e->isInstanceOf(entity::EntityClass));
    // The check climbs from a class to its bases, not down: a plain menu entity is no video
    // entity.
    menuentity plain;
    EXPECT_FALSE(plain.isInstanceOf(videoentity::EntityClass));
}

TEST_F(VideoEntity, ALayoutWithoutRingLengthPlaysWithTwoSlotsAtTheVideosOwnSize) {
    write_clip("clip.mp4", clip(8));
    videoentity& e = load(R"({"videofile": "clip.mp4", "texturew": 0, "textureh": 0})");
    EXPECT_TRUE(e.isPlaying());
    EXPECT_EQ(e.bufferqueuelength, 2);
    EXPECT_EQ(e.buffers.size(), 2u);
    // The ring was filled before play returned.
    EXPECT_EQ(e.filledslots.get(), 2u);
    // Filled and free slots add up to the ring, 2 + 0 = 2, so the decoder has to wait until a
    // render gives a slot back.
    EXPECT_EQ(e.freeslots.get(), 0u);
    EXPECT_EQ(e.texturew, 64);
    EXPECT_EQ(e.textureh, 48);
}

TEST_F(VideoEntity, TheFileIsOpenedAtOnceEvenWhileLoadsAreQueued) {
    write_clip("clip.mp4", clip(8));
    // A video left in the resource queue could be loaded into a context that has been released by
    // then, so the entity has to open its file within load. The mode is static and is put back
    // before the checks.
    ResourceLoader::ImmediateMode = false;
    videoentity& e = load(R"({"videofile": "clip.mp4"})");
    ResourceLoader::ImmediateMode = true;
    EXPECT_TRUE(e.isPlaying());
    EXPECT_TRUE(ResourceLoader::resources.empty()) << "nothing left to point at a released context";
    EXPECT_EQ(render_colour(e), 0);
}

TEST_F(VideoEntity, LayoutKeysTakeNumbersAndNumericTextsAndIgnoreOtherKinds) {
    write_clip("clip.mp4", clip(8));
    testsupport::LogCapture log;
    videoentity& e = load(R"({"videofile": "clip.mp4", "autoplay": "0", "playaudio": 0, "sounddelay": 12.9,
        "loopmode": "0", "forcergb": 1, "timedplayback": true, "nonseekable": -1.5, "texturew": 32,
        "textureh": "24"})");
    EXPECT_EQ(e.videofile, "clip.mp4");
    EXPECT_EQ(e.autoplay, 0);
    EXPECT_FALSE(e.isPlaying());
    EXPECT_EQ(e.playaudio, 0);
    EXPECT_EQ(e.sounddelay, 12);
    EXPECT_EQ(e.loopmode, 0);
    // The file is open although autoplay is 0, so the loop mode has already reached the decoder
    // context.
    EXPECT_EQ(e.context->loop, 0);
    // Fractions are cut toward zero: 12.9 gives 12 above and -1.5 gives -1, where rounding down
    // would give -2.
    EXPECT_EQ(e.nonseekable, -1);
    EXPECT_EQ(e.timedplayback, 0) << "a bool is not a number";
    EXPECT_EQ(e.texturew, 32);
    EXPECT_EQ(e.textureh, 24);
    EXPECT_EQ(log.count("timedplayback"), 1);

    videoentity& other = load(R"({"videofile": 7, "autoplay": 0})");
    EXPECT_EQ(other.videofile, "") << "a name must be a string";
}

// A length of 0 falls back to two slots without a word, while a negative or huge one is logged as
// well. A ring of 1 is accepted as it is.
TEST_F(VideoEntity, ARingLengthOutsideItsRangeFallsBackToTwo) {
    write_clip("clip.mp4", clip(8));
    const struct {
        const char* value;
        int32_t slots;
        bool logged;
    } cases[] = {{"3", 3, false}, {"1", 1, false}, {"0", 2, false}, {"-3", 2, true}, {"1000000000", 2, true}};
    for (const auto& c : cases) {
        testsupport::LogCapture log;
        videoentity& e = load(std::string(R"({"videofile": "clip.mp4", "bufferqueuelength": )") + c.value + "}");
        EXPECT_TRUE(e.isPlaying()) << c.value;
        EXPECT_EQ(e.buffers.size(), size_t(c.slots)) << c.value;
        EXPECT_EQ(log.count("bufferqueuelength"), c.logged ? 1 : 0) << c.value;
        e.stop();
    }
}

TEST_F(VideoEntity, APlayerThatSetsARingOfNoSlotIsRefused) {
    write_clip("clip.mp4", clip(8));
    testsupport::LogCapture log;
    videoentity& e = load(R"({"videofile": "clip.mp4", "autoplay": 0})");
    // Set straight into the field, the length misses the check that the layout key goes through,
    // so play has to refuse it itself. The refusal keeps the opened file: once the length is 1,
    // play starts at picture 0.
    e.bufferqueuelength = 0;
    e.play();
    EXPECT_FALSE(e.isPlaying());
    EXPECT_EQ(log.count("cannot play"), 1);
    e.bufferqueuelength = 1;
    e.play();
    EXPECT_TRUE(e.isPlaying());
    EXPECT_EQ(render_colour(e), 0);
    EXPECT_EQ(render_colour(e), 1);
}

TEST_F(VideoEntity, WithoutTimedPlaybackEveryRenderShowsTheNextPicture) {
    write_clip("clip.mp4", clip(12));
    videoentity& e = load(R"({"videofile": "clip.mp4"})");
    const size_t created_before = gl.count("TexImage2D");
    // Ten renders stay within the twelve pictures, so the end of the clip plays no part. Renders 8
    // and 9 show colours 0 and 1 because the colours repeat.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(render_colour(e), i % 8) << i;
    EXPECT_EQ(e.framecount, 10);
    // Three plane textures, made once from the first picture.
    EXPECT_EQ(gl.count("TexImage2D") - created_before, 3u);
    ASSERT_TRUE(e.texture && e.vtexture && e.utexture);
    EXPECT_EQ(e.texture->m_height, 48);
    EXPECT_EQ(e.vtexture->m_height, 24);
    // The plane texture can be wider than the 64 pixels of the picture, and the multiplier keeps
    // that extra width from being drawn.
    EXPECT_EQ(e.uvmult1.x, 64.0f / float(e.texture->m_width));
}

TEST_F(VideoEntity, TimedPlaybackTakesThePicturesDueAndUploadsOnlyTheLast) {
    write_clip("clip.mp4", clip(40));
    videoentity& e = load(R"({"videofile": "clip.mp4", "timedplayback": 1})");
    ASSERT_EQ(e.context->frame_rate, 25.0f);

    // At 25 pictures a second a step is 40 ms. After 100 ms the pictures of 0, 40 and 80 ms are
    // due, so one render takes three and uploads the planes of picture 2 alone.
    clock.advance(100);
    const auto uploads = render(e);
    EXPECT_EQ(e.framecount, 3);
    ASSERT_EQ(uploads.size(), 3u);
    EXPECT_EQ(colour_of_y(uploads[0]), 2) << "the third picture";

    // Before the next 40 ms step nothing is taken and the old picture stays.
    clock.advance(10);
    EXPECT_EQ(render_colour(e), -1);
    EXPECT_EQ(e.framecount, 3);
    clock.advance(10);
    EXPECT_EQ(render_colour(e), 3);
    EXPECT_EQ(e.framecount, 4);
}

TEST_F(VideoEntity, ADecoderFifteenPicturesBehindCatchesUpTenThenFive) {
    write_clip("clip.mp4", clip(40));
    videoentity& e = load(R"({"videofile": "clip.mp4", "timedplayback": 1})");
    // Pictures 0..14 are due 560 ms after the start.
    clock.advance(14 * 40);
    // Fifteen pictures are due, but one render takes ten at most and shows picture 9 (colour 1).
    // The next takes the other five and shows picture 14 (colour 6), and the third finds nothing
    // due.
    EXPECT_EQ(render_colour(e), 9 % 8);
    EXPECT_EQ(e.framecount, 10);
    EXPECT_EQ(render_colour(e), 14 % 8);
    EXPECT_EQ(e.framecount, 15);
    EXPECT_EQ(render_colour(e), -1);
}

TEST_F(VideoEntity, PausedTimeDoesNotCountAsPlayingTime) {
    write_clip("clip.mp4", clip(40));
    videoentity& e = load(R"({"videofile": "clip.mp4", "timedplayback": 1})");
    // Clock and pause sum advance by the same 1000 ms, so the playing time stays 0 and just
    // picture 0 is due. Without the subtraction, pictures 0 to 25 would be.
    clock.advance(1000);
    game::sumpausetime += 1000;
    EXPECT_EQ(render_colour(e), 0);
    EXPECT_EQ(e.framecount, 1);
}

TEST_F(VideoEntity, AVideoThatDoesNotLoopStopsAtItsEndAndKeepsItsLastPicture) {
    write_clip("clip.mp4", clip(3));
    videoentity& e = load(R"({"videofile": "clip.mp4", "loopmode": 0})");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(render_colour(e), i);
    // The end is not noticed with the last picture but by the render after it, which uploads
    // nothing and stops the video.
    EXPECT_TRUE(e.isPlaying());
    EXPECT_EQ(render_colour(e), -1);
    EXPECT_FALSE(e.isPlaying());
    EXPECT_EQ(e.context, nullptr);
    // Stopping releases the decoder context but leaves the textures, so the last picture can still
    // be drawn.
    EXPECT_TRUE(e.texture && e.texture->is_valid());
    e.play();
    EXPECT_FALSE(e.isPlaying()) << "no file is open any more";
    ASSERT_TRUE(e.initvideo());
    e.play();
    EXPECT_EQ(render_colour(e), 0);
}

TEST_F(VideoEntity, ALoopingVideoStartsOverAtItsEnd) {
    write_clip("clip.mp4", clip(3));
    videoentity& e = load(R"({"videofile": "clip.mp4"})");
    for (int i = 0; i < 7; ++i) EXPECT_EQ(render_colour(e), i % 3) << i;
    EXPECT_TRUE(e.isPlaying());
}

TEST_F(VideoEntity, ForcedRgbPicturesGoIntoTheEntityTextureWithoutMaterial) {
    write_clip("clip.mp4", clip(8));
    videoentity& e = load(R"({"videofile": "clip.mp4", "forcergb": 1, "texturew": 32, "textureh": 16})");
    ASSERT_TRUE(e.texture && e.texture->is_valid());
    EXPECT_EQ(e.texture->m_width, 32);
    EXPECT_EQ(e.texture->m_height, 16);
    // A material is put in by hand so that the check after the loop can see that rendering removed
    // it.
    e.material.create();
    for (int i = 0; i < 2; ++i) {
        const auto uploads = render(e);
        ASSERT_EQ(uploads.size(), 1u);
        // 32 * 16 pixels of 4 bytes make 2048 bytes, the size of the entity's texture and not of
        // the 64 by 48 clip, so the picture is scaled before its upload.
        EXPECT_EQ(uploads[0].size(), 32u * 16 * 4);
        EXPECT_EQ(colour_of_rgba(uploads[0]), i);
    }
    EXPECT_TRUE(e.material == nullptr);
    EXPECT_TRUE(e.vtexture == nullptr);
    ASSERT_EQ(sprites.sprites.size(), 2u);
    EXPECT_EQ(sprites.sprites.back().texture, static_cast<kx3d::texture_t*>(e.texture));
}

TEST_F(VideoEntity, TheUvMultipliersCropThePaddingOfTheStrides) {
    videoentity e;
    // A slot made by hand, shown without a file or decoder. The planes share one buffer: Y takes
    // 1024 * 4 = 4096 bytes, V starts at 4096, U at 5120, and the whole is 6144 bytes.
    videoentity::bufferstate_t slot;
    slot.ystride = 1024;
    slot.yheight = 4;
    slot.uvstride = 512;
    slot.uvheight = 2;
    slot.voffset = 1024 * 4;
    slot.uoffset = slot.voffset + 512 * 2;
    slot.data.assign(size_t(slot.uoffset) + 512 * 2, 0x80);
    slot.width = 960;
    e.showpicture(slot);
    // 960 of 1024 columns are picture, which gives 0.9375. That fraction is exact in binary, so
    // the comparison can use a tolerance of 0.
    EXPECT_TRUE(testsupport::near(e.uvmult1, float4(0.9375f, 1, 1, 1), 0));
    EXPECT_TRUE(testsupport::near(e.uvmult2, float4(0.9375f, 1, 0.9375f, 1), 0));
    ASSERT_TRUE(e.texture && e.vtexture && e.utexture);
    EXPECT_EQ(e.texture->m_width, 1024);
    EXPECT_EQ(e.utexture->m_width, 512);

    // Every render hands the planes and multipliers to the renderer by name, playing or not.
    e.render(float2(0, 0), float2(1, 1), 0, 1);
    EXPECT_TRUE(testsupport::near(*kx3d::get_constant(kx3d::get_constant_ordinal("video_uv_mult1", 1)),
                                  float4(0.9375f, 1, 1, 1), 0));
    EXPECT_TRUE(testsupport::near(*kx3d::get_constant(kx3d::get_constant_ordinal("video_uv_mult2", 1)),
                                  float4(0.9375f, 1, 0.9375f, 1), 0));
}

TEST_F(VideoEntity, APictureWithOtherStridesGetsNewTexturesInsteadOfAnUploadPastTheirEdges) {
    videoentity e;
    // Lays out Y, V and U in one buffer. For stride 64 and height 8, Y takes 512 bytes, V starts
    // at 512, U at 640, and the buffer holds 768.
    const auto picture = [](int32_t ystride, int32_t h, int32_t w) {
        videoentity::bufferstate_t s;
        s.width = w;
        s.ystride = ystride, s.yheight = h, s.uvstride = ystride / 2, s.uvheight = h / 2;
        s.voffset = ystride * h;
        s.uoffset = s.voffset + s.uvstride * s.uvheight;
        s.data.assign(size_t(s.uoffset + s.uvstride * s.uvheight), 1);
        return s;
    };
    e.showpicture(picture(64, 8, 64));
    e.showpicture(picture(128, 16, 100));
    EXPECT_EQ(e.texture->m_width, 128);
    EXPECT_EQ(e.vtexture->m_height, 8);
    EXPECT_EQ(e.uvmult1.x, 100.0f / 128.0f);
    // Three planes for each of two pictures: even the first picture in a new texture is uploaded
    // through TexSubImage2D.
    EXPECT_EQ(gl.count("TexSubImage2D"), 6u);
}

TEST_F(VideoEntity, StopEndsTheWaitingDecoderAndASecondStopDoesNothing) {
    write_clip("clip.mp4", clip(8));
    videoentity& e = load(R"({"videofile": "clip.mp4", "bufferqueuelength": 3})");
    ASSERT_TRUE(e.isPlaying());
    // Nobody renders, so the ring stays full and the decoder thread waits for a free slot. Stop
    // has to wake it, or the thread could not end.
    e.stop();
    EXPECT_FALSE(e.isPlaying());
    EXPECT_EQ(e.workerthread, nullptr);
    EXPECT_TRUE(e.buffers.empty());
    EXPECT_EQ(e.context, nullptr);
    e.stop();
    e.clear();
    EXPECT_FALSE(e.isPlaying());
}

TEST_F(VideoEntity, SeekRestartsAtTheTimeWithTheSameDecoderContext) {
    write_clip("clip.mp4", clip(16));
    videoentity& e = load(R"({"videofile": "clip.mp4"})");
    EXPECT_EQ(render_colour(e), 0);
    SDL_ffmpeg_context* const before = e.context;
    e.seek(200); // picture 5 at 25 pictures a second
    EXPECT_TRUE(e.isPlaying());
    EXPECT_EQ(e.context, before);
    EXPECT_EQ(render_colour(e), 5);
    EXPECT_EQ(render_colour(e), 6);
    EXPECT_EQ(e.framecount, 2) << "the count starts over with the restart";

    // Not playing: the next play starts at the time.
    videoentity& idle = load(R"({"videofile": "clip.mp4", "autoplay": 0})");
    idle.seek(120);
    EXPECT_FALSE(idle.isPlaying());
    idle.play();
    EXPECT_EQ(render_colour(idle), 3);
}

TEST_F(VideoEntity, SeekDoesNothingWhenNotSeekableOrWithoutVideo) {
    write_clip("clip.mkv", [] {
        VideoClip c;
        c.container = "matroska";
        c.frames = 16;
        c.gop = 1;
        return c;
    }());
    videoentity& e = load(R"({"videofile": "clip.mkv", "nonseekable": 1})");
    EXPECT_EQ(render_colour(e), 0);
    // A seek that was carried out would make the next render show picture 5. It shows picture 1,
    // so playback went on undisturbed.
    e.seek(200);
    EXPECT_TRUE(e.isPlaying());
    EXPECT_EQ(render_colour(e), 1);

    videoentity none;
    none.seek(200);
    none.play();
    EXPECT_FALSE(none.isPlaying());
}

TEST_F(VideoEntity, AMissingOrDamagedFileLeavesTheEntityWithoutVideo) {
    // The length is given because the text begins with null bytes and would otherwise be read as
    // empty. The literal is split after \x18 because the f that follows is a hex digit and would
    // be taken into the escape.
    folder.write("damaged.mp4", std::string("\0\0\0\x18" "ftypmp42 this is not a video at all", 40));
    const struct {
        const char* file;
        const char* logged;
    } cases[] = {{"missing.mp4", "not found"}, {"damaged.mp4", "could not be decoded"}};
    for (const auto& c : cases) {
        testsupport::LogCapture log;
        videoentity& e = load(std::string(R"({"videofile": ")") + c.file + R"("})");
        EXPECT_FALSE(e.isPlaying()) << c.file;
        EXPECT_EQ(log.count(c.logged), 1) << c.file;
        EXPECT_FALSE(e.initvideo()) << c.file;
        e.play();
        e.seek(40);
        e.stop();
        EXPECT_FALSE(e.isPlaying()) << c.file;
        EXPECT_TRUE(render(e).empty()) << c.file;
    }
}

TEST_F(VideoEntity, PreparingAgainReplacesTheContextOfAVideoNeverPlayed) {
    write_clip("clip.mp4", clip(8));
    videoentity& e = load(R"({"videofile": "clip.mp4", "autoplay": 0})");
    // Each preparation releases the one before (a leak checker sees any that is lost).
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(e.initvideo());
    e.play();
    EXPECT_EQ(render_colour(e), 0);
    // And one prepared while playing ends that playback first.
    ASSERT_TRUE(e.initvideo());
    EXPECT_FALSE(e.isPlaying());
    e.play();
    EXPECT_EQ(render_colour(e), 0);
}

TEST_F(VideoEntity, SetLoopModeReachesTheDecoder) {
    write_clip("clip.mp4", clip(2));
    videoentity& e = load(R"({"videofile": "clip.mp4", "autoplay": 0})");
    e.setLoopMode(0);
    EXPECT_EQ(e.context->loop, 0);
    e.play();
    EXPECT_EQ(render_colour(e), 0);
    EXPECT_EQ(render_colour(e), 1);
    // The third render meets the end of the two pictures. Had the loop mode stayed on, it would
    // show picture 0 again and the video would still play.
    render(e);
    EXPECT_FALSE(e.isPlaying());
}

TEST_F(VideoEntity, UpdateAsksForFramesWhilePlaying) {
    write_clip("clip.mp4", clip(8));
    // Both values are shared by the whole game, so they are saved here and restored at the end.
    // The checks between are EXPECTs, which do not return early and skip the restoring.
    const bool on_demand = game::renderOnDemand;
    const int32_t counter = game::renderRequestCounter;
    game::renderOnDemand = true;
    game::renderRequestCounter = 0;
    videoentity& e = load(R"({"videofile": "clip.mp4", "autoplay": 0})");
    e.update(0.01f);
    EXPECT_EQ(game::renderRequestCounter, 0);
    e.play();
    e.update(0.01f);
    EXPECT_EQ(game::renderRequestCounter, 5);
    game::renderOnDemand = on_demand;
    game::renderRequestCounter = counter;
}

} // namespace
