// The GL-like command layer: the commands each wrapper queues, the render-state cache, vertex shipping and the
// frame start and end, seen as the main thread receives them.
#include "sources_base/draw2d/ddutil.h"

#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/shell/event_handling.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_new/qtvscreen.h"
#include "tests/support/fake_textures.h"
#include "tests/support/legacy_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using testsupport::RecordedBatch;
using testsupport::RecordedCommand;
using testsupport::run_as_legacy_thread;

// A command as the golden lists write it: name and the slots that matter (the rest must be 0).
struct Golden {
    const char* name;
    std::vector<uint64_t> p;
};

// The sizes are asserted first so that the loop cannot read past either list. A failed ASSERT
// leaves just this helper, and the calling test goes on.
void expect_commands(const RecordedBatch& batch, const std::vector<Golden>& golden) {
    ASSERT_EQ(batch.size(), golden.size());
    for (size_t i = 0; i < golden.size(); ++i) {
        SCOPED_TRACE("command " + std::to_string(i) + " " + golden[i].name);
        EXPECT_EQ(batch[i].name, golden[i].name);
        // All nine slots are compared, and those the golden entry leaves out must be 0. An entry
        // with {} therefore demands a command without arguments.
        for (size_t s = 0; s < 9; ++s) EXPECT_EQ(batch[i].p[s], s < golden[i].p.size() ? golden[i].p[s] : 0u);
    }
}

// The commands of gl_set_defaults after any earlier state: the cached requests, then the unconditional ones.
const std::vector<Golden> set_defaults_golden = {
    {"glDisable", {0x0B60}},        // fog off
    {"glDepthMask", {1}},           // depth writes on
    {"glEnable", {0x0B71}},         // depth test on
    {"glBlendFunc", {770, 771}},    // GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA
    {"glBindTexture", {0x0DE1, 0}}, // the white texture
    {"glFogColor", {0xFFFFFF}},
    {"glEnable", {0x0BE2}},  // blending on
    {"glDisable", {0x0BC0}}, // alpha test off (cached)
    {"glDisable", {0x0BC0}}, // and again unconditionally
    {"glDisable", {0x0B50}}, // lighting
    {"glDisable", {0x0B60}}, // fog
    {"glDisable", {0x1202}}, // specular
    {"glEnable", {0x0DE1}},  // texturing
    {"glDisable", {0x0B44}}, // culling
    {"glMatrixMode", {5889}},
    {"glLoadIdentity", {}},
    {"glMatrixMode", {5888}},
    {"glLoadIdentity", {}},
    {"glActiveTexture", {33984}},
};

// The render-state cache, the command queue and the vertex buffer are globals, so each test starts
// and ends with both resets. Tests rely on this when they expect buffer offset 0 or a cache that
// holds zeros.
class CommandLayer : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        qtv_bridge_reset();
    }
    void TearDown() override {
        qtv_bridge_reset();
        Legacy_ResetAll();
    }
};

TEST_F(CommandLayer, GlSetDefaultsSendsTheWholeDefaultStateAndFillsTheCache) {
    // The calls run on the legacy thread, and the returned batches are what the main thread
    // received, one for each hand-over.
    const auto batches = run_as_legacy_thread([] { gl_set_defaults(); });
    ASSERT_EQ(batches.size(), 1u);
    expect_commands(batches[0], set_defaults_golden);
    EXPECT_FALSE(renderstate_FOGENABLE);
    EXPECT_TRUE(renderstate_ZWRITEENABLE);
    EXPECT_TRUE(renderstate_ZENABLE);
    EXPECT_TRUE(renderstate_ALPHABLENDENABLE);
    EXPECT_FALSE(renderstate_ALPHATESTENABLE);
    EXPECT_EQ(renderstate_SRCBLEND, 770u);
    EXPECT_EQ(renderstate_DESTBLEND, 771u);
    EXPECT_EQ(renderstate_TEXTUREHANDLE, nulltexture);
    EXPECT_EQ(renderstate_FOGCOLOR, 0xFFFFFFu);
    // 519 is GL_ALWAYS. The golden list has no glAlphaFunc, so this value is set in the cache
    // without a command being sent.
    EXPECT_EQ(renderstate_ALPHAFUNC, 519);
    EXPECT_EQ(renderstate_CULLMODE, -1);
    EXPECT_EQ(renderstate_ADDRESS, -1);
}

// Five requests become three commands, because a request equal to the cached state is dropped. The
// blend factors are cached as a pair, and the change to (1, 1) goes out again.
TEST_F(CommandLayer, TheCacheKeepsRepeatedRequestsOutOfTheQueue) {
    const auto batches = run_as_legacy_thread([] {
        setrenderstate_BLEND(770, 771);
        setrenderstate_BLEND(770, 771);
        setrenderstate_TEXTUREHANDLE(7);
        setrenderstate_TEXTUREHANDLE(7);
        setrenderstate_BLEND(1, 1);
    });
    ASSERT_EQ(batches.size(), 1u);
    expect_commands(batches[0], {{"glBlendFunc", {770, 771}}, {"glBindTexture", {0x0DE1, 7}}, {"glBlendFunc", {1, 1}}});
}

TEST_F(CommandLayer, GlSetDefaultsAlwaysSendsBlendAndBindButABindOfTheWhiteTextureAfterItSendsNothing) {
    const auto batches = run_as_legacy_thread([] {
        setrenderstate_BLEND(770, 771);
        // The white texture is name 0, which equals the cache after a reset, so this request sends
        // nothing.
        setrenderstate_TEXTUREHANDLE(nulltexture);
        gl_set_defaults();
        // These two match what gl_set_defaults has just put in the cache, so the batch ends with
        // the defaults.
        setrenderstate_TEXTUREHANDLE(nulltexture);
        setrenderstate_BLEND(770, 771);
    });
    ASSERT_EQ(batches.size(), 1u);
    const RecordedBatch& b = batches[0];
    // The two requests before (the cache starts at 0, so only the blend goes out), then the full defaults.
    ASSERT_EQ(b.size(), 1 + set_defaults_golden.size());
    EXPECT_EQ(b[0].name, "glBlendFunc");
    expect_commands(RecordedBatch(b.begin() + 1, b.end()), set_defaults_golden);
}

// Each argument takes one 64-bit slot, whatever its type, so the executor has to read a slot back
// with the type the wrapper wrote.
TEST_F(CommandLayer, ArgumentsFillTheirSlotsInCallOrder) {
    const auto batches = run_as_legacy_thread([] {
        KXL_glScalef(2.0f, -0.5f, 1.0f);
        KXL_glViewport(-3, 4, 640, 480);
        KXL_glCopyTexSubImage2D(0x0DE1, 0, 1, 2, 3, 4, 5, 6);
        KXL_glSetTarget(1);
        KXL_glSetPass(9, 2);
        KXL_glDrawArraysAsync(GL_LINES, 0, 8);
    });
    ASSERT_EQ(batches.size(), 1u);
    const RecordedBatch& b = batches[0];
    ASSERT_EQ(b.size(), 6u);
    EXPECT_EQ(b[0].name, "glScalef");
    EXPECT_EQ(b[0].p[0], 0x40000000u); // 2.0f in the low four bytes, the high four 0
    EXPECT_EQ(b[0].p[1], 0xBF000000u);
    EXPECT_EQ(b[0].f(2), 1.0f);
    // -3 arrives as 0xFFFFFFFFFFFFFFFD. Unlike the floats above, whose high half is 0, integers
    // fill the whole slot.
    EXPECT_EQ(b[1].p[0], uint64_t(int64_t(-3))); // integers widened with their sign
    EXPECT_EQ(b[1].p[3], 480u);
    expect_commands({b[2]}, {{"glCopyTexSubImage2D", {0x0DE1, 0, 1, 2, 3, 4, 5, 6}}});
    expect_commands({b[3], b[4], b[5]}, {{"glSetTarget", {1}}, {"glSetPass", {9, 2}}, {"glDrawArrays", {1, 0, 8}}});
}

// Vertices and indices are copied into the shared buffer at the call, and the commands refer to
// them by offset, so the caller's arrays are not needed afterwards.
TEST_F(CommandLayer, DrawTlvCopiesExactlyTheVerticesAndIndices) {
    _D3DTLVERTEX v[3];
    for (int i = 0; i < 3; ++i)
        v[i] = {float(i), float(2 * i), 0.5f, 1.0f, 0xFF0000FFu + uint32_t(i), 0, 0.25f, 0.75f, 0, 0};
    const uint16_t idx[3] = {2, 0, 1};
    uint64_t used_before_flush = 0;
    const auto batches = run_as_legacy_thread([&] {
        gl_draw_tlv(GL_TRIANGLES, v, 3, 3, idx);
        // The fill level is read while the draw is still waiting, before the swap closes the
        // frame.
        used_before_flush = qtv_glbufferptr;
        KXL_SwapBuffers();
    });
    ASSERT_EQ(batches.size(), 1u);
    const RecordedBatch& b = batches[0];
    // 40 n bytes of vertices and 2 k bytes of indices, each rounded up to four bytes in the buffer.
    EXPECT_EQ(used_before_flush, 120u + 8u);
    // The third slot of glVertexPointer is the length of the vertex data, 3 * 40 = 120, and the
    // fourth its offset. The indices follow directly, so glDrawElements carries offset 120.
    expect_commands(b, {{"glVertexPointer", {4, 0x1406, 120, 0}}, {"glDrawElements", {4, 3, 0x1403, 120}},
                        {"SwapBuffers", {}}});
    ASSERT_EQ(b[0].data.size(), 120u);
    EXPECT_EQ(std::memcmp(b[0].data.data(), v, 120), 0);
    // The command's data is the 6 index bytes. The two bytes that round them up to 8 count in the
    // buffer but are not part of the data.
    ASSERT_EQ(b[1].data.size(), 6u);
    EXPECT_EQ(std::memcmp(b[1].data.data(), idx, 6), 0);
}

TEST_F(CommandLayer, DrawTlvWithoutIndicesDrawsArraysFromVertexZero) {
    _D3DTLVERTEX v[2] = {};
    uint64_t used = 0;
    const auto batches = run_as_legacy_thread([&] {
        gl_draw_tlv(GL_LINES, v, 2, 2, nullptr);
        used = qtv_glbufferptr;
    });
    ASSERT_EQ(batches.size(), 1u);
    // Two vertices of 40 bytes and nothing more: without indices no index room is taken.
    EXPECT_EQ(used, 80u);
    expect_commands(batches[0], {{"glVertexPointer", {4, 0x1406, 80, 0}}, {"glDrawArrays", {1, 0, 2}}});
}

// A negative vertex count and a negative draw count are each turned down before anything is
// reserved, so both the queue and the buffer position stay as they were.
TEST_F(CommandLayer, DrawTlvWithANegativeCountDrawsNothing) {
    _D3DTLVERTEX v[2] = {};
    const uint16_t idx[2] = {0, 1};
    gl_draw_tlv(GL_LINES, v, -1, 2, idx);
    gl_draw_tlv(GL_LINES, v, 2, -6, nullptr);
    EXPECT_TRUE(qtvscreen::commandqueue.empty());
    EXPECT_EQ(qtv_glbufferptr, 0u);
}

// Vertices written in place in a room larger than they need make the batch gl_draw_tlv makes of the same vertices:
// the same commands, the same bytes at the same offsets, the rest of the room given back.
TEST_F(CommandLayer, DrawingFromARoomMakesTheBatchOfACopiedDraw) {
    _D3DTLVERTEX v[3];
    for (int i = 0; i < 3; ++i)
        v[i] = {float(i), float(3 * i), 0.5f, 0.5f, 0xFF00FF00u + uint32_t(i), 0, 0.5f, 0.25f, 0, 0};
    const uint16_t idx[3] = {1, 2, 0};
    struct case_t {
        const char* name;
        const uint16_t* indices;
    } const cases[] = {{"indexed", idx}, {"arrays", nullptr}};
    // With indices both ways end at 120 + 8 = 128 bytes, without them at 120.
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        uint64_t copied_end = 0, room_end = 0;
        const auto copied = run_as_legacy_thread([&] {
            gl_draw_tlv(GL_TRIANGLES, v, 3, 3, c.indices);
            copied_end = qtv_glbufferptr;
        });
        // Both runs must start from a fresh bridge, otherwise the second would not have to begin
        // at the same buffer offset and the slots could differ.
        qtv_bridge_reset();
        const auto in_place = run_as_legacy_thread([&] {
            // Room for 50 vertices takes 2000 bytes, of which three vertices use 120. Drawing must
            // move the end of the buffer back before it adds the indices, or their offset would
            // not match the copied draw.
            const tlv_room_t room = gl_tlv_room(50);
            ASSERT_NE(room.vertices, nullptr);
            std::copy(v, v + 3, room.vertices);
            gl_draw_tlv_room(room, GL_TRIANGLES, 3, 3, c.indices);
            room_end = qtv_glbufferptr;
        });
        qtv_bridge_reset();
        EXPECT_EQ(room_end, copied_end);
        ASSERT_EQ(in_place.size(), 1u);
        ASSERT_EQ(copied.size(), 1u);
        ASSERT_EQ(in_place[0].size(), copied[0].size());
        for (size_t i = 0; i < copied[0].size(); ++i) {
            EXPECT_EQ(in_place[0][i].name, copied[0][i].name);
            // Offsets and lengths travel in the slots, so equal slots show that the data lies at
            // the same place as well.
            EXPECT_TRUE(std::equal(std::begin(in_place[0][i].p), std::end(in_place[0][i].p), copied[0][i].p));
            EXPECT_EQ(in_place[0][i].data, copied[0][i].data);
        }
    }
}

TEST_F(CommandLayer, AnEmptyRoomIsGivenBackAndDrawsNothing) {
    // Twelve bytes taken beforehand make the room start at a nonzero offset. Giving it back must
    // return to 12 and not to the start of the buffer, which would drop what others have stored.
    qtv_allocgl(12);
    const tlv_room_t room = gl_tlv_room(100);
    ASSERT_NE(room.vertices, nullptr);
    EXPECT_EQ(room.offset, 12u);
    gl_draw_tlv_room(room, GL_POINTS, 0, 0, nullptr);
    EXPECT_TRUE(qtvscreen::commandqueue.empty());
    EXPECT_EQ(qtv_glbufferptr, 12u);
    EXPECT_EQ(gl_tlv_room(0).vertices, nullptr) << "no room for nothing";
    EXPECT_EQ(qtv_glbufferptr, 12u);
}

TEST_F(CommandLayer, CallsWithResultsHandOverAndFindTheirResultsWritten) {
    // The outputs start with values that a failed load does not produce, so the zeros below prove
    // that they were written.
    uint32_t first = 0, second = 0, picture = 99;
    int32_t w = 5, h = 5, alpha = 5;
    const auto batches = run_as_legacy_thread([&] {
        KXL_glEnable(GL_BLEND); // travels with the next hand-over
        KXL_glGenTextures(1, &first);
        KXL_glLoadTexture("screen\\MISSING.BMP", &picture, &w, &h, &alpha);
        KXL_glGenTextures(1, &second);
    });
    // Each of the three calls with a result ends a batch, because the caller waits for its answer.
    // glEnable has none and goes along in the first.
    ASSERT_EQ(batches.size(), 3u);
    // The second slot carries the address of the caller's variable. The main thread writes through
    // it, which works because the caller stays in the call until the result is there.
    expect_commands(batches[0], {{"glEnable", {0x0BE2}}, {"glGenTextures", {1, uint64_t(uintptr_t(&first))}}});
    EXPECT_GE(first, 1u);
    EXPECT_EQ(second, first + 1); // a failed load uses up no name
    EXPECT_EQ(picture, 0u);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(alpha, 0);
}

// A recorded batch can be run after the call that made it has returned, so it has to hold its own
// copy of the file name and not the caller's pointer.
TEST_F(CommandLayer, AReplayedPictureLoadReadsTheNameTheCallerHasFreed) {
    qtv_recording_executor_t recorder;
    qtv_set_executor(&recorder);
    uint32_t picture = 99;
    int32_t w = 0, h = 0, alpha = 0;
    {
        // As the texture slots' loader does: a name of its own, freed (here first overwritten) on return.
        std::string name = "screen\\CHARSET.BMP";
        KXL_glLoadTexture(name.c_str(), &picture, &w, &h, &alpha);
        // Overwriting the characters before the string is freed makes a kept pointer show up as a
        // request for a name full of x.
        name.assign(name.size(), 'x');
    }
    // The recorder is a local object, so the bridge has to let go of it before the test ends.
    qtv_set_executor(nullptr);
    ASSERT_EQ(recorder.batches.size(), 1u);
    // The fake pictures are set up after the recording, so the one request they see comes from the
    // replay.
    testsupport::FakeTextures pictures;
    pictures.add("screen\\CHARSET.BMP", 64, 32, true);
    qtv_replay_batch(recorder.batches[0]);
    // The replayed commands write through the recorded addresses, so picture, w, h and alpha must
    // still be in scope here.
    qtvscreen::execute_commandqueue();
    EXPECT_EQ(pictures.requests, std::vector<std::string>{"screen\\CHARSET.BMP"});
    EXPECT_EQ(picture, 1001u);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 32);
    EXPECT_EQ(alpha, 1);
}

// A float as it fills its slot.
uint64_t float_slot(float value) {
    // Copying the bits into 32 and widening them without a sign leaves the high half of the slot
    // 0, for negative values too: -320.0f becomes 0xC3A00000.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST_F(CommandLayer, TheGoldenCommandListOfAnEmptyFrame) {
    // 800 x 600 is already 4:3, so the game area fills the window and both viewports in the list
    // are the same.
    sdl_width = 800;
    sdl_height = 600;
    qtv_resize();
    QTV_GlSetDefaults(); // the bridge's frame start, on the main thread
    const auto batches = run_as_legacy_thread([] {
        DDClearZbuffer3d();
        DDLapoz();
    });
    ASSERT_EQ(batches.size(), 1u);
    std::vector<Golden> golden = set_defaults_golden;
    golden.push_back({"glViewport", {0, 0, 800, 600}});
    // The defaults appear a second time in full although the first list has just set the same
    // state: gl_set_defaults does not let the cache shorten its list.
    golden.insert(golden.end(), set_defaults_golden.begin(), set_defaults_golden.end());
    // 0x100 is the depth buffer bit alone, so the colours of the picture are left as they are.
    golden.push_back({"glClear", {0x100}});
    // The logical projection over the 4:3 game area and its viewport.
    golden.push_back({"glMatrixMode", {5889}});
    golden.push_back({"glLoadIdentity", {}});
    golden.push_back({"glScalef", {float_slot(1.0f / 320), float_slot(-1.0f / 240), float_slot(1.0f)}});
    // The translation acts on a point before the scale: (0, 0) becomes (-320, -240) and then (-1,
    // 1), the top left corner, while (640, 480) ends at (1, -1). The negative y scale makes y grow
    // downwards.
    golden.push_back({"glTranslatef", {float_slot(-320), float_slot(-240), 0}});
    golden.push_back({"glMatrixMode", {5888}});
    golden.push_back({"glLoadIdentity", {}});
    golden.push_back({"glViewport", {0, 0, 800, 600}});
    golden.push_back({"SwapBuffers", {}});
    expect_commands(batches[0], golden);
}

TEST_F(CommandLayer, TheExitCommandEndsTheGame) {
    // Set beforehand, so that finding it false below shows that the command was executed and not
    // just queued.
    qtv_running = true;
    const auto batches = run_as_legacy_thread([] { KXL_ExitGame(); });
    ASSERT_EQ(batches.size(), 1u);
    expect_commands(batches[0], {{"ExitGame", {}}});
    EXPECT_FALSE(qtv_running);
    EXPECT_TRUE(qtv_finished);
}

// A start first releases what an earlier one may have left, then sets the projection: centre (320,
// 240), half of 640 x 480, with zoom 1.
TEST_F(CommandLayer, DrawingLayerStartsWithTheLegacyProjection) {
    bool started = false;
    const auto batches = run_as_legacy_thread([&] { started = DDInitProc(); });
    EXPECT_TRUE(started);
    EXPECT_EQ(xcenter, 320.0f);
    EXPECT_EQ(ycenter, 240.0f);
    EXPECT_EQ(zoom, 1.0f);
    // DDTerm ran first: the drawing layer's texture record was released.
    ASSERT_EQ(batches.size(), 1u);
    // The second slot is taken from the batch itself, so its value is left open. The comparison
    // checks the command, the count of 1 and that the other slots are 0.
    expect_commands(batches[0], {{"glDeleteTextures", {1, batches[0][0].p[1]}}});
}

// The projection is set after the 3D state has answered, so a failed start leaves xcenter at its
// reset value of 0.
TEST_F(CommandLayer, ADrawingLayerThatCannotStartAnswersFalse) {
    Init3DState_Answer = 0;
    EXPECT_FALSE(DDInitProc());
    EXPECT_EQ(xcenter, 0.0f);
}

TEST_F(CommandLayer, BitCount) {
    EXPECT_EQ(hanybitset(0), 0);
    // Bits 31 and 0 are set. The top bit counts like any other, as it would not if the value were
    // treated as a sign.
    EXPECT_EQ(hanybitset(0x80000001u), 2);
    EXPECT_EQ(hanybitset(0xFFFFFFFFu), 32);
}

} // namespace
