/*
 * Drives the video bridge on small clips written at run time and checks return codes, pixels,
 * sound bytes and the fields of SDL_ffmpeg_context. The usual path is to write a clip, open it
 * through the asset layer, then call SDL_ffmpeg_get_next until it stops returning 0, reading the
 * results from the context after each call. A clip's frames are flat colours that repeat after
 * eight, so one decoded pixel tells which frame arrived. The fixture owns the folder and the names
 * the contexts point to, and a smart pointer frees each context. Other tests need no file: they
 * call the input callbacks directly or feed single packets to a codec.
 */
#include "interface/SDL_ffmpeg.h"
#include "interface/ffmpeg_library.h"

#include "kxlib/Tools/AssetHelper.h"
#include "tests/support/asset_packer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/video_clip_writer.h"

#include <SDL.h>
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using testsupport::clip_colour;
using testsupport::ClipColour;
using testsupport::VideoClip;

namespace {

// Frees through the bridge, which also counts the living videos: FFmpeg's libraries close with the
// last one, so a reset() in a test has effects beyond its own context.
struct ContextDeleter {
    void operator()(SDL_ffmpeg_context* c) const { SDL_ffmpeg_free_context(c); }
};
using context_ptr = std::unique_ptr<SDL_ffmpeg_context, ContextDeleter>;

// The flags and format match what a new context holds. Zero width and height mean the video's own
// size. Format 0 is not the same as the default: it asks for RGB24, while the default leaves
// frames unconverted. Tests set members by designated initialisers, which must follow this order.
struct OpenOptions {
    int flags = SDL_FFMPEG_DECODE_VIDEO;
    int loop = 0;
    int width = 0;
    int height = 0;
    int format = SDL_FFMPEG_FORMAT_UNCONVERTED;
    int smooth = 0;
};

// Each test writes its clips into a folder of its own; files are opened through the asset layer, as the
// video entity opens them.
class VideoBridge : public testing::Test {
protected:
    std::string write(const std::string& name, const VideoClip& clip) {
        const std::string path = dir.file(name);
        // An EXPECT, since gtest's ASSERT macros return without a value and cannot stand in a
        // function that returns one. The test goes on with the path even when the write failed.
        EXPECT_EQ(testsupport::write_video_clip(path, clip), "");
        return path;
    }
    SDL_RWops* stream(const std::string& path) {
        SDL_RWops* rw = AssetHelper::OpenStream((":direct:" + path).c_str(), false);
        EXPECT_NE(rw, nullptr);
        return rw;
    }
    // A context over the input; result receives SDL_ffmpeg_open's result.
    context_ptr open_input(SDL_RWops* input, const std::string& name, const OpenOptions& o, int* result,
                           int noseek = 0) {
        context_ptr c(SDL_ffmpeg_alloc_context());
        // The context keeps a bare pointer to the name, so the fixture holds the text; the
        // parameter itself may be a temporary.
        names_.push_back(std::make_unique<std::string>(name));
        c->filename = names_.back()->c_str();
        // The stream is handed over here. No test closes it afterwards, whether the open succeeds
        // or fails.
        c->input = input;
        c->flags = o.flags;
        c->loop = o.loop;
        c->noseek = noseek;
        c->output_width = o.width;
        c->output_height = o.height;
        c->output_format = o.format;
        c->smooth = o.smooth;
        *result = SDL_ffmpeg_open(c.get());
        // Returned after a failed open too, so that a test can read the fields it left behind.
        return c;
    }
    // For clips that must open. A test that expects a failure calls open_input and looks at the
    // result itself.
    context_ptr open(const std::string& path, const OpenOptions& o = {}) {
        int result = 0;
        context_ptr c = open_input(stream(path), path, o, &result);
        EXPECT_EQ(result, 0);
        return c;
    }

    testsupport::TempDir dir;

private:
    // Each string has its own allocation, so its characters stay in place when the vector grows; a
    // short string stored in the vector directly would move. As fixture members they outlive the
    // contexts, which are locals of the test body.
    std::vector<std::unique_ptr<std::string>> names_;
};

// Compressed colours come back close to, not exactly, what was written.
void expect_rgb(const uint8_t* p, const ClipColour& c, const char* what) {
    // The tolerance of 8 is for each channel. Only the first three bytes are read, in the order
    // red, green, blue, so this suits RGB24 and RGBA output but neither BGR nor alpha-first
    // layouts.
    EXPECT_NEAR(p[0], c.r, 8) << what;
    EXPECT_NEAR(p[1], c.g, 8) << what;
    EXPECT_NEAR(p[2], c.b, 8) << what;
}

// The index of the clip colour nearest to an RGB24 pixel.
int colour_index(const uint8_t* p) {
    // The start distance is above the largest possible one, 3 * 255 = 765, so the first colour is
    // always taken and -1 is never returned. On a tie the lower index stays.
    int best = -1, best_distance = 1 << 30;
    for (int i = 0; i < 8; ++i) {
        const ClipColour& c = clip_colour(i);
        const int d = std::abs(p[0] - c.r) + std::abs(p[1] - c.g) + std::abs(p[2] - c.b);
        if (d < best_distance) best = i, best_distance = d;
    }
    return best;
}

const char* mp4 = "clip.mp4";

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Pixel formats

TEST(VideoPixelFormats, CodesTranslateByTheFirstMatchingRow) {
    // The casts are needed because codes with the top bit set do not fit an int, and braces refuse
    // the narrowing. The last two rows are codes the table knows but FFmpeg has no format for
    // here: they give AV_PIX_FMT_NONE, unlike an unknown code.
    const struct {
        int code;
        AVPixelFormat ff;
    } rows[] = {
        {int(0x84110801), AV_PIX_FMT_RGB8},     {int(0x85321002), AV_PIX_FMT_RGB444LE},
        {int(0x85841002), AV_PIX_FMT_BGR555BE}, {int(0x87101803), AV_PIX_FMT_RGB24},
        {int(0x87401803), AV_PIX_FMT_BGR24},    {int(0x86161804), AV_PIX_FMT_ARGB},
        {int(0x86462004), AV_PIX_FMT_RGBA},     {int(0x86862004), AV_PIX_FMT_BGRA},
        {0x32315659, AV_PIX_FMT_YUV420P},       {0x56555949, AV_PIX_FMT_NONE},
        {0x59565955, AV_PIX_FMT_NONE},
    };
    for (const auto& row : rows) EXPECT_EQ(Pixel_SDL2FF(row.code), row.ff) << std::hex << row.code;
    // An unknown code, and 0, give yuv420p.
    EXPECT_EQ(Pixel_SDL2FF(0x12345678), AV_PIX_FMT_YUV420P);
    // Zero means something else to SDL_ffmpeg_set_output_format, where it selects RGB24.
    EXPECT_EQ(Pixel_SDL2FF(0), AV_PIX_FMT_YUV420P);
}

// The two translations are not inverses, since several codes share one FFmpeg format. For example
// 0x86462004 becomes AV_PIX_FMT_RGBA, which comes back as 0x86261804.
TEST(VideoPixelFormats, FFmpegFormatsComeBackAsTheirFirstRow) {
    EXPECT_EQ(uint32_t(Pixel_FF2SDL(AV_PIX_FMT_ARGB)), 0x86161804u); // RGB888, not ARGB8888
    EXPECT_EQ(uint32_t(Pixel_FF2SDL(AV_PIX_FMT_RGB444LE)), 0x85120C02u);
    EXPECT_EQ(uint32_t(Pixel_FF2SDL(AV_PIX_FMT_RGBA)), 0x86261804u);
    EXPECT_EQ(Pixel_FF2SDL(AV_PIX_FMT_YUV420P), 0x32315659);
    // A format with no row gives 0, not an error code.
    EXPECT_EQ(Pixel_FF2SDL(AV_PIX_FMT_NV12), 0);
}

// ---------------------------------------------------------------------------------------------------------
// Contexts and opening

TEST(VideoContext, ANewContextDecodesVideoUnconverted) {
    context_ptr c(SDL_ffmpeg_alloc_context());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->flags, SDL_FFMPEG_DECODE_VIDEO);
    EXPECT_EQ(c->output_format, SDL_FFMPEG_FORMAT_UNCONVERTED);
    EXPECT_EQ(c->output_buffer, nullptr);
    EXPECT_EQ(c->audio_capacity, 0);
    // Called directly, because unique_ptr never runs its deleter on a null pointer.
    SDL_ffmpeg_free_context(nullptr);
    // Nothing to decode before opening.
    EXPECT_LT(SDL_ffmpeg_get_next(c.get()), 0);
    EXPECT_EQ(SDL_ffmpeg_seek(c.get(), 0), -1);
}

TEST_F(VideoBridge, OpeningRecordsTheStreams) {
    VideoClip clip;
    clip.audio = "aac";
    clip.audio_samples = 44100 / 4;
    context_ptr c = open(write(mp4, clip));
    EXPECT_EQ(c->video_stream, 0);
    EXPECT_EQ(c->audio_stream, 1);
    EXPECT_EQ(c->source_width, 64);
    EXPECT_EQ(c->source_height, 48);
    EXPECT_EQ(c->source_format, SDL_FFMPEG_FORMAT_YV12);
    EXPECT_EQ(c->source_pixel_size, 3); // yuv420p: 1 + 1 + 1 bytes for 1 x 1
    EXPECT_FLOAT_EQ(c->frame_rate, 25.0f);
    EXPECT_EQ(c->frame_count, 8);
    EXPECT_EQ(c->audio_sample_rate, 44100);
    EXPECT_EQ(c->audio_channels, 2);
    // The audio decoder is opened although the default flags ask for video only; the flag decides
    // whether sound is decoded, not whether its codec is set up.
    EXPECT_NE(c->audio_codec_context, nullptr);
    EXPECT_NE(c->input, nullptr);
}

TEST_F(VideoBridge, TheLibrariesStayOpenWhileAContextLivesAndCloseWithTheLast) {
    const std::string path = write(mp4, VideoClip{});
    // A context made and not yet given a video (a video entity before it plays) opens nothing.
    context_ptr idle(SDL_ffmpeg_alloc_context());
    // This state belongs to the whole process, so it holds only when no earlier test has left an
    // opened context alive.
    EXPECT_FALSE(ffmpeg_library());
    context_ptr first = open(path);
    context_ptr second = open(path);
    ASSERT_TRUE(ffmpeg_library());
    first.reset();
    ASSERT_TRUE(ffmpeg_library()) << "the second video still decodes";
    EXPECT_EQ(SDL_ffmpeg_get_next(second.get()), 0);
    second.reset();
    // The idle context is still alive here: one that never opened a video does not keep the
    // libraries loaded.
    EXPECT_FALSE(ffmpeg_library()) << "no video is left: FFmpeg's libraries are closed";
    // The next video opens them again and plays.
    context_ptr again = open(path);
    ASSERT_TRUE(ffmpeg_library());
    EXPECT_EQ(again->frame_count, 8);
    EXPECT_EQ(SDL_ffmpeg_get_next(again.get()), 0);
}

TEST_F(VideoBridge, AnAudioOnlyFileFailsToOpen) {
    VideoClip clip;
    clip.video = "";
    clip.audio = "aac";
    clip.audio_samples = 44100;
    int result = 0;
    const std::string path = write("sound.mp4", clip);
    context_ptr c = open_input(stream(path), path, {}, &result);
    EXPECT_EQ(result, -1);
    // -1 marks a missing stream, and it can be read because the context survives the failed open.
    EXPECT_EQ(c->video_stream, -1);
}

TEST_F(VideoBridge, FilesThatAreNoVideosFailToOpenAndReleaseTheirStream) {
    VideoClip clip;
    const std::string whole = testsupport::read_file(write(mp4, clip));
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty.mp4", ""},
        {"text.mp4", "this is not a video at all\n"},
        // The index sits at the end of the file: without it nothing can be found.
        {"truncated.mp4", whole.substr(0, whole.size() / 2)},
        {"noise.mp4", testsupport::sample_bytes(20000, 7)},
    };
    // Each context is freed at the end of its round, so the clean-up after a failed open runs for
    // every kind of bad input.
    for (const auto& item : cases) {
        dir.write(item.name, item.bytes);
        int result = 0;
        context_ptr c = open_input(stream(dir.file(item.name)), item.name, {}, &result);
        EXPECT_EQ(result, -1) << item.name;
    }
    int result = 0;
    // A missing stream is refused with the same -1 as a bad file, so a caller needs no check of
    // its own before opening.
    context_ptr none = open_input(nullptr, "none.mp4", {}, &result);
    EXPECT_EQ(result, -1);
}

// A packed asset file is unpacked by the asset layer on the way; the bridge seeks in the unpacked content.
TEST_F(VideoBridge, APackedAssetFilePlays) {
    VideoClip clip;
    clip.frames = 4;
    const std::string content = testsupport::read_file(write(mp4, clip));
    dir.write("packed.mp4", testsupport::packed_file(content));
    // Format 0 converts to RGB24 at the video's size, the layout that expect_rgb and colour_index
    // read.
    context_ptr c = open(dir.file("packed.mp4"), {.format = 0});
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(SDL_ffmpeg_get_next(c.get()), 0);
        expect_rgb(c->output_buffer, clip_colour(i), "packed");
    }
    EXPECT_EQ(SDL_ffmpeg_get_next(c.get()), AVERROR_EOF);
}

// Matroska plays without seeking; the non-seeking input only tells its size.
TEST_F(VideoBridge, AStreamThatCannotSeekPlaysThrough) {
    VideoClip clip;
    // The mp4 clips keep their index at the end, which a reader has to seek to; that rules them
    // out for this test.
    clip.container = "matroska";
    clip.frames = 6;
    const std::string bytes = testsupport::read_file(write("clip.mkv", clip));
    auto* data = new std::vector<unsigned char>(bytes.begin(), bytes.end());
    int result = 0;
    // The last argument sets noseek. The vector is given to the stream and not deleted by the
    // test.
    context_ptr c = open_input(AssetHelper::RWFromVector(data, 4096, 0, true), "clip.mkv", {.format = 0}, &result, 1);
    ASSERT_EQ(result, 0);
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(SDL_ffmpeg_get_next(c.get()), 0) << i;
        expect_rgb(c->output_buffer, clip_colour(i), "mkv");
    }
    EXPECT_EQ(SDL_ffmpeg_get_next(c.get()), AVERROR_EOF);
}

TEST(VideoInputGlue, SeeksPassThroughAndTheSizeIsAnswered) {
    auto* data = new std::vector<unsigned char>(100, 0);
    SDL_RWops* rw = AssetHelper::RWFromVector(data, 4096, 0, true);
    // Asking for the size must not move the position; the steps below build on one another through
    // it.
    EXPECT_EQ(SDL_av_seek(rw, 0, AVSEEK_SIZE), 100);
    EXPECT_EQ(SDL_av_seek(rw, 40, RW_SEEK_SET), 40);
    EXPECT_EQ(SDL_av_seek(rw, 5, RW_SEEK_CUR), 45);
    // 7 is none of the known origins. The refused seek leaves the position at 45.
    EXPECT_EQ(SDL_av_seek(rw, 0, 7), -1);
    EXPECT_EQ(SDL_av_noseek(rw, 0, AVSEEK_SIZE), 100);
    EXPECT_EQ(SDL_av_noseek(rw, 10, RW_SEEK_SET), -1);
    uint8_t buffer[100];
    // The position is 40 + 5 = 45, untouched by the size queries and refused seeks since, so 100 -
    // 45 = 55 bytes are left of the 100 asked for.
    EXPECT_EQ(SDL_av_read(rw, buffer, 100), 55);
    // The end has to be reported as AVERROR_EOF: FFmpeg's read callbacks must not return 0 for it.
    EXPECT_EQ(SDL_av_read(rw, buffer, 100), AVERROR_EOF);
    EXPECT_EQ(SDL_av_read(nullptr, buffer, 100), -1);
    EXPECT_EQ(SDL_av_write(rw, buffer, 10), -1);
    EXPECT_EQ(SDL_av_seek(nullptr, 0, AVSEEK_SIZE), -1);
    EXPECT_EQ(SDL_av_close_file(rw), 0);
}

// FFmpeg's seek from the end adds the (negative) offset to the size; the library's own streams count the offset
// back from the end, SDL's streams add it like FFmpeg.
TEST(VideoInputGlue, SeeksFromTheEndLandAtSizePlusOffsetOnEveryStream) {
    // The three memory streams read straight from this vector, so it must outlive them; the vector
    // stream gets a copy.
    std::vector<unsigned char> bytes(100, 0);
    struct stream_case {
        const char* name;
        SDL_RWops* rw;
    };
    const stream_case streams[] = {
        {"vector stream", AssetHelper::RWFromVector(new std::vector<unsigned char>(bytes), 4096, 0, true)},
        {"decoding stream", AssetHelper::GetBufferedFile(SDL_RWFromConstMem(bytes.data(), 100), "plain.bin")},
        {"member stream", AssetHelper::GetPackageFile(SDL_RWFromConstMem(bytes.data(), 100), 0, 100)},
        {"SDL memory stream", SDL_RWFromConstMem(bytes.data(), 100)},
    };
    for (const stream_case& s : streams) {
        SCOPED_TRACE(s.name);
        ASSERT_NE(s.rw, nullptr);
        // The glue has to adapt the sign to the kind of stream. Passed on unchanged to one that
        // counts back from the end, -30 would mean 100 + 30 = 130, past the end, instead of 70.
        EXPECT_EQ(SDL_av_seek(s.rw, -30, RW_SEEK_END), 70);
        EXPECT_EQ(SDL_av_seek(s.rw, 0, RW_SEEK_END), 100);
        // Asks the stream itself, so that a right return value cannot hide a wrong position.
        EXPECT_EQ(SDL_RWtell(s.rw), 100);
        SDL_RWclose(s.rw);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Output formats

TEST_F(VideoBridge, FormatZeroGivesRGB24AtTheVideosSize) {
    VideoClip clip;
    context_ptr c = open(write(mp4, clip));
    ASSERT_EQ(SDL_ffmpeg_set_output_format(c.get(), 0, 0, 0, 0), 0);
    EXPECT_EQ(c->output_format, SDL_FFMPEG_FORMAT_RGB24);
    EXPECT_EQ(c->output_width, 64);
    EXPECT_EQ(c->output_height, 48);
    EXPECT_EQ(c->output_pixel_size, 3);
    ASSERT_NE(c->output_buffer, nullptr);
    ASSERT_EQ(SDL_ffmpeg_get_next(c.get()), 0);
    // Every pixel, the last one included, holds the first frame's red.
    expect_rgb(c->output_buffer, clip_colour(0), "first pixel");
    // The offset is (64 * 48 - 1) * 3 = 9213, the last pixel of 9216 bytes. It is right only
    // because the output rows follow each other without padding.
    expect_rgb(c->output_buffer + (64 * 48 - 1) * 3, clip_colour(0), "last pixel");
}

TEST_F(VideoBridge, EachOutputFormatLaysOutItsBytes) {
    // In the three-byte rows the fourth value is filler: the loop below stops at the row's byte
    // count. The two alpha-first codes share FFmpeg's argb, so their bytes are the same.
    const struct {
        int format;
        int bytes;
        uint8_t red[4]; // the first pixel of the red frame
    } rows[] = {
        {int(0x87101803), 3, {255, 0, 0, 0}},   // RGB24
        {int(0x87401803), 3, {0, 0, 255, 0}},   // BGR24
        {int(0x86462004), 4, {255, 0, 0, 255}}, // RGBA8888 (rgba)
        {int(0x86362004), 4, {255, 255, 0, 0}}, // ARGB8888 (argb)
        {int(0x86862004), 4, {0, 0, 255, 255}}, // BGRA8888 (bgra)
        {int(0x86161804), 4, {255, 255, 0, 0}}, // RGB888 (argb)
    };
    const std::string path = write(mp4, VideoClip{});
    for (const auto& row : rows) {
        context_ptr c = open(path, {.format = row.format});
        EXPECT_EQ(c->output_pixel_size, row.bytes);
        ASSERT_EQ(SDL_ffmpeg_get_next(c.get()), 0);
        for (int i = 0; i < row.bytes; ++i)
            EXPECT_NEAR(c->output_buffer[i], row.red[i], 8) << std::hex << row.format << " byte " << i;
    }
}

TEST_F(VideoBridge, FramesAreScaledToTheOutputSize) {
    VideoClip clip;
    clip.frames = 3;
    const std::string path = write(mp4, clip);
    // With flat colours the smooth and the plain scaler must give the same pixels.
    for (int smooth : {0, 1}) {
        context_ptr c = open(path, {.width = 32, .height = 20, .format = SDL_FFMPEG_FORMAT_RGBA8888, .smooth = smooth});
        EXPECT_EQ(c->output_width, 32);
        EXPECT_EQ(c->output_height, 20);
        ASSERT_EQ(SDL_ffmpeg_get_next(c.get()), 0);
        // The second call overwrites the first frame in the buffer, so colour 1 is expected below.
        ASSERT_EQ(SDL_ffmpeg_get_next(c.get()), 0);
        expect_rgb(c->output_buffer + (32 * 20 - 1) * 4, clip_colour(1), "last pixel");
        // A new size midway replaces the buffer; the next frame arrives at that size.
        ASSERT_EQ(SDL_ffmpeg_set_output_format(c.get(), 8, 6, SDL_FFMPEG_FORMAT_RGB24, smooth), 0);
        // The clip has three frames and this takes the last. Pointers into the buffer from before
        // the resize must not be used any more.
        ASSERT_EQ(SDL_ffmpeg_get_next(c.get()), 0);
        expect_rgb(c->output_buffer + (8 * 6 - 1) * 3, clip_colour(2), "resized");
    }
}

TEST_F(VideoBridge, UnconvertedFramesLeaveThePlanesToTheCaller) {
    context_ptr c = open(write(mp4, VideoClip{}));
    EXPECT_EQ(c->output_buffer, nullptr);
    ASSERT_EQ(SDL_ffmpeg_get_next(c.get()), 0);
    EXPECT_EQ(c->output_buffer, nullptr);
    ASSERT_NE(c->planes[0], nullptr);
    // A decoder may pad its rows, so a caller steps through a plane by its line size and not by
    // the width of 64.
    EXPECT_GE(c->linesizes[0], 64);
    // The tolerance is tighter than for RGB, as no colour conversion lies in between.
    EXPECT_NEAR(c->planes[0][0], clip_colour(0).y, 3);
    EXPECT_NEAR(c->planes[1][0], clip_colour(0).u, 3);
    EXPECT_NEAR(c->planes[2][0], clip_colour(0).v, 3);
}

TEST_F(VideoBridge, AFormatWithoutAConverterLeavesFramesUnconverted) {
    context_ptr c = open(write(mp4, VideoClip{}));
    EXPECT_EQ(SDL_ffmpeg_set_output_format(c.get(), 0, 0, 0x56555949, 0), -1); // IYUV
    EXPECT_EQ(c->output_buffer, nullptr);
    // A negative size is refused as a whole, even though the format itself is a valid one.
    EXPECT_EQ(SDL_ffmpeg_set_output_format(c.get(), -5, 10, SDL_FFMPEG_FORMAT_RGB24, 0), -1);
    EXPECT_EQ(c->output_buffer, nullptr);
    // A refused format does not spoil the context: decoding goes on unconverted.
    EXPECT_EQ(SDL_ffmpeg_get_next(c.get()), 0);
}

// ---------------------------------------------------------------------------------------------------------
// Decoding, looping and seeking

TEST_F(VideoBridge, EveryFrameArrivesInOrderThenTheEnd) {
    const struct {
        const char* video;
        int b_frames;
    } cases[] = {{"h264", 0}, {"h264", 2}, {"mpeg4", 0}, {"mpeg4", 2}};
    for (const auto& item : cases) {
        VideoClip clip;
        clip.video = item.video;
        clip.b_frames = item.b_frames;
        clip.frames = 10;
        // Each round writes the same file name again; the context of the round before is already
        // freed by then.
        context_ptr c = open(write(mp4, clip), {.format = 0});
        // Frames held back by the decoder for reordering arrive before the end.
        for (int i = 0; i < 10; ++i) {
            ASSERT_EQ(SDL_ffmpeg_get_next(c.get()), 0) << item.video << item.b_frames << " frame " << i;
            // Ten frames over eight colours: frames 8 and 9 read as colours 0 and 1.
            EXPECT_EQ(colour_index(c->output_buffer), i % 8) << item.video << item.b_frames << " frame " << i;
            // The counter is the number of frames delivered so far, so it stands at 1 after the
            // first frame.
            EXPECT_EQ(c->frame_number, i + 1);
        }
        EXPECT_EQ(SDL_ffmpeg_get_next(c.get()), AVERROR_EOF);
        // The end is lasting: another call reports it again and does not start over.
        EXPECT_EQ(SDL_ffmpeg_get_next(c.get()), AVERROR_EOF);
    }
}

TEST_F(VideoBridge, ALoopingVideoKeepsDeliveringFrames) {
    // With B-frames the decoder still holds pictures when the file ends. They must come out before
    // the rewind, or the last colours of each pass would be missing.
    for (int b_frames : {0, 2}) {
        VideoClip clip;
        clip.frames = 5;
        clip.b_frames = b_frames;
        context_ptr c = open(write(mp4, clip), {.loop = 1, .format = 0});
        for (int i = 0; i < 17; ++i) {
            ASSERT_EQ(SDL_ffmpeg_get_next(c.get()), 0) << i;
            EXPECT_EQ(colour_index(c->output_buffer), i % 5) << "call " << i << " b-frames " << b_frames;
            // The counter runs on across rewinds. On call 16 the picture is frame 1 of the fourth
            // pass (16 % 5), while the counter is 17.
            EXPECT_EQ(c->frame_number, i + 1);
        }
    }
}

TEST_F(VideoBridge, PacketsWithoutFramesEndOrStopAfterTheSecondRewind) {
    VideoClip clip;
    clip.video = "garbage";
    clip.frames = 4;
    const std::string path = write(mp4, clip);
    // The log level is global to FFmpeg, so it is put back below. The checks in between are
    // EXPECTs, which do not leave the test before that.
    const int level = av_log_get_level();
    av_log_set_level(AV_LOG_QUIET);
    {
        context_ptr once = open(path, {.format = 0});
        EXPECT_EQ(SDL_ffmpeg_get_next(once.get()), AVERROR_EOF);
        context_ptr looping = open(path, {.loop = 1, .format = 0});
        // When looping finds no frame at all, the call gives up after the second rewind instead of
        // spinning forever, and still returns 0. A caller can therefore not take 0 as proof of a
        // new picture; frame_number staying at 0 tells the difference.
        EXPECT_EQ(SDL_ffmpeg_get_next(looping.get()), 0);
        EXPECT_EQ(looping->frame_number, 0);
        EXPECT_EQ(SDL_ffmpeg_get_next(looping.get()), 0);
    }
    av_log_set_level(level);
}

TEST_F(VideoBridge, SeekingMovesToAKeyFrame) {
    VideoClip clip;
    clip.frames = 12;
    // Puts key frames at 0, 4 and 8, the places a seek can land on.
    clip.gop = 4;
    context_ptr c = open(write(mp4, clip), {.format = 0});
    for (int i = 0; i < 10; ++i) ASSERT_EQ(SDL_ffmpeg_get_next(c.get()), 0);
    // Backwards to a key frame.
    ASSERT_EQ(SDL_ffmpeg_seek(c.get(), 4), 0);
    ASSERT_EQ(SDL_ffmpeg_get_next(c.get()), 0);
    EXPECT_EQ(colour_index(c->output_buffer), 4);
    // Backwards to frame 6 lands on the key frame before it.
    ASSERT_EQ(SDL_ffmpeg_seek(c.get(), 6), 0);
    ASSERT_EQ(SDL_ffmpeg_get_next(c.get()), 0);
    // Frame 6 lies in the group that begins at 4, and decoding resumes at the group's start, not
    // at the frame asked for.
    EXPECT_EQ(colour_index(c->output_buffer), 4);
    ASSERT_EQ(SDL_ffmpeg_seek(c.get(), 0), 0);
    // A full pass after the seek shows that no picture from before it is left in the decoder.
    for (int i = 0; i < 12; ++i) {
        ASSERT_EQ(SDL_ffmpeg_get_next(c.get()), 0);
        EXPECT_EQ(colour_index(c->output_buffer), i % 8);
    }
    EXPECT_EQ(SDL_ffmpeg_get_next(c.get()), AVERROR_EOF);
    // After the end a seek starts decoding again.
    ASSERT_EQ(SDL_ffmpeg_seek(c.get(), 8), 0);
    ASSERT_EQ(SDL_ffmpeg_get_next(c.get()), 0);
    EXPECT_EQ(colour_index(c->output_buffer), 0); // frame 8 is the ninth colour: the first again
}

// ---------------------------------------------------------------------------------------------------------
// Audio

TEST_F(VideoBridge, AudioIsDecodedOnlyWhenAskedFor) {
    VideoClip clip;
    // 25 frames make one second, as long as the sound. The loop below ends with the last picture,
    // so a shorter video could cut the sound off.
    clip.frames = 25;
    clip.audio = "aac";
    clip.audio_samples = 44100;
    const std::string path = write(mp4, clip);
    for (int flags : {int(SDL_FFMPEG_DECODE_VIDEO), SDL_FFMPEG_DECODE_VIDEO | SDL_FFMPEG_DECODE_AUDIO}) {
        context_ptr c = open(path, {.flags = flags});
        int64_t total = 0;
        while (SDL_ffmpeg_get_next(c.get()) == 0) {
            // One moment of sound is four bytes, two channels of 16 bits, and is never split
            // between calls.
            EXPECT_EQ(c->audio_bytes % 4, 0);
            total += c->audio_bytes;
        }
        if (flags & SDL_FFMPEG_DECODE_AUDIO) {
            // One second of 16-bit stereo, give or take the encoder's priming and last frame.
            EXPECT_GE(total, 44100 * 4 - 2048 * 4);
            EXPECT_LE(total, 44100 * 4 + 2048 * 4);
        } else {
            EXPECT_EQ(total, 0);
            // Without the flag the buffer is not even allocated, so a caller must not read it
            // unless audio_bytes is above 0.
            EXPECT_EQ(c->audio_buffer, nullptr);
        }
    }
}

// Each PCM packet decodes to 240000 bytes, more than the 192000 the old interface offered per packet.
TEST_F(VideoBridge, AudioFramesLargerThanTheOldHeadroomArriveWhole) {
    VideoClip clip;
    clip.container = "matroska";
    clip.width = 16;
    clip.height = 16;
    clip.frames = 80; // 3.2 s, past the audio
    clip.audio = "pcm_s16le";
    clip.sample_rate = 48000;
    clip.audio_samples = 120000;
    // 60000 samples of two 16-bit channels are the 240000 bytes of one packet; the 120000 samples
    // fill two packets.
    clip.audio_packet_samples = 60000;
    context_ptr c = open(write("clip.mkv", clip), {.flags = SDL_FFMPEG_DECODE_VIDEO | SDL_FFMPEG_DECODE_AUDIO});
    std::vector<uint8_t> audio;
    int largest = 0;
    while (SDL_ffmpeg_get_next(c.get()) == 0) {
        // Copied at once, because audio_bytes covers one call only and the next call reuses the
        // buffer.
        audio.insert(audio.end(), c->audio_buffer, c->audio_buffer + c->audio_bytes);
        largest = std::max(largest, c->audio_bytes);
    }
    // At least, not exactly: a single call may gather more than one packet before it has a
    // picture.
    EXPECT_GE(largest, 240000);
    EXPECT_GE(c->audio_capacity, largest);
    ASSERT_EQ(audio.size(), size_t(120000 * 4));
    for (int64_t s = 0; s < 120000; ++s) {
        for (int ch = 0; ch < 2; ++ch) {
            int16_t v;
            // Sample 1 of channel 1 starts at byte 1 * 4 + 1 * 2 = 6. The copy avoids reading an
            // int16_t through a byte pointer.
            std::memcpy(&v, &audio[size_t(s * 4 + ch * 2)], 2);
            ASSERT_EQ(v, testsupport::clip_sample(s, ch)) << "sample " << s << " channel " << ch;
        }
    }
}

TEST(VideoAudioBuffer, ExtendingGrowsToExactlyWhatIsAskedAndKeepsTheBytes) {
    context_ptr c(SDL_ffmpeg_alloc_context());
    ASSERT_EQ(SDL_ffmpeg_extend_audio_buffer(c.get(), 100), 0);
    EXPECT_EQ(c->audio_capacity, 100);
    std::memset(c->audio_buffer, 0x5A, 100);
    // Stands in for 60 decoded bytes. The size passed to the function is room wanted beyond
    // audio_bytes, not a total: 60 + 40 = 100 still fits, while 60 + 200 makes the capacity 260.
    c->audio_bytes = 60;
    ASSERT_EQ(SDL_ffmpeg_extend_audio_buffer(c.get(), 40), 0); // fits already
    EXPECT_EQ(c->audio_capacity, 100);
    ASSERT_EQ(SDL_ffmpeg_extend_audio_buffer(c.get(), 200), 0);
    EXPECT_EQ(c->audio_capacity, 260);
    for (int i = 0; i < 60; ++i) ASSERT_EQ(c->audio_buffer[i], 0x5A);
    EXPECT_EQ(SDL_ffmpeg_extend_audio_buffer(c.get(), -1), -1);
    // 60 plus the largest int would overflow, so the request is refused and the buffer keeps its
    // size.
    EXPECT_EQ(SDL_ffmpeg_extend_audio_buffer(c.get(), 0x7FFFFFFF), -1);
    EXPECT_EQ(c->audio_capacity, 260);
}

// ---------------------------------------------------------------------------------------------------------
// Single packets without a container

TEST(VideoPackets, OpeningACodecChecksTypeNameAndOptions) {
    context_ptr c(SDL_ffmpeg_alloc_context());
    // The last argument selects the decoder: 1 is video, 2 is audio, and 3 is neither.
    EXPECT_EQ(SDL_ffmpeg_open_codec(c.get(), "pcm_s16le", "", 3), -1);
    EXPECT_EQ(SDL_ffmpeg_open_codec(c.get(), "no_such_codec", "", 2), -1);
    // One bad hex digit fails the whole open although the options before it are fine, and no
    // half-made codec context is left.
    EXPECT_EQ(SDL_ffmpeg_open_codec(c.get(), "pcm_s16le", "ar:8000;ch_layout:mono;extradata:zz", 2), -1);
    EXPECT_EQ(c->audio_codec_context, nullptr);
    // A codec's descriptor name finds its decoder when no decoder has that name ("amrnb").
    EXPECT_EQ(SDL_ffmpeg_open_codec(c.get(), "amr_nb", "ar:8000;ch_layout:mono", 2), 0);
    // A final lone digit gives the high half of a byte.
    ASSERT_EQ(SDL_ffmpeg_open_codec(c.get(), "pcm_s16le", "ar:8000;ch_layout:mono;extradata:0a1B2", 2), 0);
    AVCodecContext* audio = c->audio_codec_context;
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->sample_rate, 8000);
    // Five digits, in either case, give three bytes: 0a, 1B, and the lone 2 as 0x20.
    ASSERT_EQ(audio->extradata_size, 3);
    EXPECT_EQ(audio->extradata[0], 0x0A);
    EXPECT_EQ(audio->extradata[1], 0x1B);
    EXPECT_EQ(audio->extradata[2], 0x20);
}

TEST(VideoPackets, AnAudioPacketLargerThanTheOldHeadroomDecodesWhole) {
    context_ptr c(SDL_ffmpeg_alloc_context());
    ASSERT_EQ(SDL_ffmpeg_open_codec(c.get(), "pcm_s16le", "ar:8000;ch_layout:mono", 2), 0);
    std::vector<uint8_t> packet(400000);
    // A pattern that changes from byte to byte, so lost or shifted pieces show up in the
    // comparison below.
    for (size_t i = 0; i < packet.size(); ++i) packet[i] = uint8_t(i * 13 + 1);
    int got = 0;
    ASSERT_EQ(SDL_ffmpeg_add_packet(c.get(), packet.data(), int(packet.size()), &got, 2), 0);
    EXPECT_EQ(got, 1);
    ASSERT_EQ(c->audio_bytes, 400000);
    // PCM passes through unchanged, so the output equals the packet byte for byte on a
    // little-endian machine.
    EXPECT_EQ(std::memcmp(c->audio_buffer, packet.data(), packet.size()), 0);
    // The next packet starts the buffer again.
    ASSERT_EQ(SDL_ffmpeg_add_packet(c.get(), packet.data(), 1000, &got, 2), 0);
    EXPECT_EQ(c->audio_bytes, 1000);
    EXPECT_EQ(SDL_ffmpeg_add_packet(c.get(), packet.data(), 10, &got, 1), -1); // no video decoder
    // Type 0 names no decoder and is refused, although an audio decoder is open.
    EXPECT_EQ(SDL_ffmpeg_add_packet(c.get(), packet.data(), 10, &got, 0), -1);
}

// The video packets of an MPEG-4 clip, fed one by one with the decoder's set-up as extra data.
TEST_F(VideoBridge, VideoPacketsDecodeWithoutTheContainer) {
    VideoClip clip;
    clip.video = "mpeg4";
    clip.frames = 4;
    const std::string path = write(mp4, clip);
    AVFormatContext* format = nullptr;
    ASSERT_EQ(avformat_open_input(&format, path.c_str(), nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(format, nullptr), 0);
    const AVCodecParameters* par = format->streams[0]->codecpar;
    std::string options = "extradata:";
    for (int i = 0; i < par->extradata_size; ++i) {
        char hex[3];
        // Two digits for each byte, with a leading zero: a lone digit in the middle would shift
        // all that follow. The array has room for both and the terminator.
        std::snprintf(hex, sizeof hex, "%02x", par->extradata[i]);
        options += hex;
    }

    context_ptr c(SDL_ffmpeg_alloc_context());
    ASSERT_EQ(SDL_ffmpeg_open_codec(c.get(), "mpeg4", options.c_str(), 1), 0);
    ASSERT_EQ(SDL_ffmpeg_set_output_format(c.get(), 64, 48, SDL_FFMPEG_FORMAT_RGB24, 0), 0);
    AVPacket* packet = av_packet_alloc();
    int frames = 0;
    while (av_read_frame(format, packet) == 0) {
        int got = 0;
        ASSERT_EQ(SDL_ffmpeg_add_packet(c.get(), packet->data, packet->size, &got, 1), 0);
        // A packet may be taken without giving a picture yet; that is no failure, so the frame
        // count moves only when got is set.
        if (got) {
            EXPECT_EQ(c->source_width, 64);
            EXPECT_EQ(c->source_format, SDL_FFMPEG_FORMAT_YV12);
            expect_rgb(c->output_buffer, clip_colour(frames), "packet frame");
            ++frames;
        }
        // av_read_frame does not release the packet's previous content, so it is dropped before
        // the next read.
        av_packet_unref(packet);
    }
    // The decoder is not drained after the last packet, so the count is complete only for a clip
    // whose pictures are all out by then.
    EXPECT_EQ(frames, 4);
    av_packet_free(&packet);
    avformat_close_input(&format);
}

TEST(VideoPackets, TheOlderInterfaceNeverWritesPastTheCallersRoom) {
    AVCodecContext* codec = avcodec_alloc_context3(avcodec_find_decoder(AV_CODEC_ID_PCM_S16LE));
    ASSERT_NE(codec, nullptr);
    codec->sample_rate = 8000;
    av_channel_layout_default(&codec->ch_layout, 2);
    ASSERT_EQ(avcodec_open2(codec, nullptr, nullptr), 0);
    std::vector<uint8_t> packet(4000, 0x11);
    std::vector<int16_t> samples(4000, 0);
    // The size works both ways: room in bytes on the way in, bytes written on the way out. The
    // packet decodes to 4000 bytes, which do not fit in 3000.
    int size = 3000; // too small for the frame
    EXPECT_LT(avcodec_decode_audio2(codec, samples.data(), &size, packet.data(), int(packet.size())), 0);
    EXPECT_EQ(size, 0);
    // A frame that does not fit is refused whole, not cut to the room.
    EXPECT_EQ(samples[0], 0);
    size = 8000;
    EXPECT_EQ(avcodec_decode_audio2(codec, samples.data(), &size, packet.data(), int(packet.size())), 4000);
    EXPECT_EQ(size, 4000);
    EXPECT_EQ(samples[0], 0x1111);
    // 4000 bytes are 2000 samples, so index 2000 is the first one that must stay untouched.
    EXPECT_EQ(samples[2000], 0);
    avcodec_free_context(&codec);
}

// ---------------------------------------------------------------------------------------------------------
// Threads: the caller opens, a decoder thread decodes, the caller frees after joining.

TEST_F(VideoBridge, ContextsDecodeOnThreadsOfTheirOwn) {
    VideoClip clip;
    clip.frames = 12;
    clip.audio = "aac";
    clip.audio_samples = 44100 / 2;
    const std::string path = write(mp4, clip);
    context_ptr a = open(path, {.flags = SDL_FFMPEG_DECODE_VIDEO | SDL_FFMPEG_DECODE_AUDIO, .loop = 1, .format = 0});
    context_ptr b = open(path, {.format = SDL_FFMPEG_FORMAT_RGBA8888});
    // Each list is written by one thread and read only after the join, so no lock is needed.
    std::vector<int> colours_a, colours_b;
    std::thread ta([&] {
        // The looping video never reports an end, so the count bounds this loop.
        for (int i = 0; i < 30 && SDL_ffmpeg_get_next(a.get()) == 0; ++i) colours_a.push_back(colour_index(a->output_buffer));
    });
    std::thread tb([&] {
        while (SDL_ffmpeg_get_next(b.get()) == 0) colours_b.push_back(colour_index(b->output_buffer));
    });
    // Both joins come before the first ASSERT: an early return with a thread still joinable would
    // end the program, and the contexts may be freed only once their threads are done.
    ta.join();
    tb.join();
    ASSERT_EQ(colours_a.size(), 30u);
    ASSERT_EQ(colours_b.size(), 12u);
    // Call 20 is frame 8 of the second pass, which has colour 0 again; 30 calls over 12 frames
    // cross the rewind twice.
    for (int i = 0; i < 30; ++i) EXPECT_EQ(colours_a[size_t(i)], (i % 12) % 8);
    // RGBA pixels read as RGB for the first three bytes.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(colours_b[size_t(i)], i % 8);
}
