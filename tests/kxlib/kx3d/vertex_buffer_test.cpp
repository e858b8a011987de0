// Vertex and index buffers: layouts from format words, static and dynamic uploads, the file bodies and the
// vertex packing helpers, on a recording GL.
#include "kxlib/kx3d/vertex_buffer.h"

#include "kxlib/kx3d/kx3d.h"
#include "tests/support/gl_recorder.h"
#include "tests/support/log_capture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using testsupport::gl_call;
using testsupport::gl_call_t;
using bytes_t = std::vector<unsigned char>;

namespace {

// Each test gets a fresh recording device. `gl` is a reference into `device`, so `device` has to
// stay declared first.
class Buffers : public testing::Test {
  protected:
    // Runs while `device` is still alive: gtest destroys the fixture's members only after
    // TearDown, so kx3d lets go of its state before the recorder disappears.
    void TearDown() override { kx3d::invalidate(); }

    testsupport::recorded_device_t device;
    testsupport::gl_recorder_t& gl = device.gl;
};

// A memory stream that cannot tell its size, like a stream read straight from a decoder.
struct unsized_stream_t {
    // The callbacks find their object through `data1`, which holds this object's address, so a
    // stream must stay where it was built and must not be copied. The bytes are copied into
    // `data`, so a temporary list may be passed in.
    explicit unsized_stream_t(const bytes_t& bytes) : data(bytes) {
        rw = SDL_AllocRW();
        rw->hidden.unknown.data1 = this;
        // With -1 from both size and seek, a loader cannot work out how many bytes remain and has
        // to find the end by reading.
        rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
        rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
        rw->read = [](SDL_RWops* ctx, void* out, size_t size, size_t n) -> size_t {
            auto* self = static_cast<unsized_stream_t*>(ctx->hidden.unknown.data1);
            // Only whole items are handed out, as fread does. With 10 bytes left, a request for 3
            // items of 4 bytes yields 2 items and moves the position by 8.
            const size_t whole = std::min(n, (self->data.size() - self->position) / size);
            std::memcpy(out, self->data.data() + self->position, whole * size);
            self->position += whole * size;
            return whole;
        };
        rw->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t { return 0; };
        // Frees nothing, because the destructor releases `rw` with SDL_FreeRW. The SDL_RWops
        // therefore lives exactly as long as this object.
        rw->close = [](SDL_RWops*) { return 0; };
    }
    ~unsized_stream_t() { SDL_FreeRW(rw); }
    bytes_t data;
    size_t position = 0;
    SDL_RWops* rw;
};

// Loads a body from memory and returns how many bytes the load consumed.
template <class T> Sint64 load(T& buffer, const bytes_t& bytes) {
    // SDL reads straight from the vector's storage without copying it, so `bytes` has to outlive
    // the stream, which is closed before the return.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    meta_data_t context("mesh.kxmodel");
    buffer.load_from(rw, &context);
    // Taken before the close, which frees the stream. The position shows whether a load stopped at
    // the end of its body or ran into the bytes behind it.
    const Sint64 consumed = SDL_RWtell(rw);
    SDL_RWclose(rw);
    return consumed;
}

// Collects what save_to writes. The stream is a fixed 256 byte array, so the bodies under test
// have to fit in it. A save that writes nothing leaves the position at 0 and gives an empty
// vector.
template <class T> bytes_t save(const T& buffer) {
    unsigned char out[256] = {};
    SDL_RWops* rw = SDL_RWFromMem(out, sizeof(out));
    buffer.save_to(rw);
    const Sint64 n = SDL_RWtell(rw);
    SDL_RWclose(rw);
    return bytes_t(out, out + n);
}

// Compares the name only, so a call counts whatever its arguments were.
bool any_call(const std::vector<gl_call_t>& calls, const char* name) {
    return std::any_of(calls.begin(), calls.end(), [&](const gl_call_t& c) { return c.name == name; });
}

} // namespace

// A format word holds one byte per slot, lowest byte first: the high nibble is the semantic, the
// low nibble the component format. 0xDDB31E reads as 1E, B3, DD: semantic 1 with 12 bytes at
// offset 0, semantic 11 with 4 bytes at 12, semantic 13 with 8 bytes at 16, so the stride is 24.
TEST_F(Buffers, FormatWordsGiveStrideOffsetsAndTheSemanticMap) {
    const struct {
        uint64_t format;
        uint32_t stride;
        std::vector<int> offsets;
        // Slots are reported one higher than their index so that 0 can mean the format lacks the
        // semantic, as with semantic 7 in the first case.
        std::vector<std::pair<int, int>> semantic_slots; // semantic, slot + 1
    } cases[] = {
        {0xDDB31E, 24, {0, 12, 16}, {{1, 1}, {11, 2}, {13, 3}, {7, 0}}},
        {0xC3B3D914, 16, {0, 4, 8, 12}, {{1, 1}, {13, 2}, {11, 3}, {12, 4}}},
        {0x14, 4, {0}, {{1, 1}, {11, 0}}},
        // A zero byte below a named one is still a slot of four signed bytes.
        {0x1E00, 16, {0, 4}, {{0, 1}, {1, 2}}},
        // A semantic named twice keeps its first slot.
        {0x1E1E, 24, {0, 12}, {{1, 1}}},
    };
    for (const auto& c : cases) {
        resptr<kx3d::vertexbuffer_t> vb;
        vb.create();
        // A count of 0 with no data is what makes the buffer dynamic; the layout is worked out
        // from the format all the same.
        vb->initialise(0, c.format, true, nullptr);
        EXPECT_EQ(vb->m_stride, c.stride) << std::hex << c.format;
        EXPECT_EQ(kx3d::vertexbuffer_t::get_format_stride(c.format), c.stride);
        for (size_t s = 0; s < c.offsets.size(); ++s)
            EXPECT_EQ(vb->m_slot_offsets[s], c.offsets[s]) << s;
        for (const auto& [semantic, slot] : c.semantic_slots)
            EXPECT_EQ(vb->get_semantic_slot(uint32_t(semantic)), uint32_t(slot))
                << std::hex << c.format << " " << semantic;
    }
    EXPECT_EQ(gl.count(), 0u); // dynamic buffers make no GL buffer of their own
}

// Two vertices of format 0x14 take 4 bytes each, hence the 8 bytes in the expected calls. Storage
// is sized first and then filled by a separate BufferSubData, and the CPU copy stays available for
// later locks.
TEST_F(Buffers, StaticBuffersOwnAGlBufferFilledFromTheirCopy) {
    const bytes_t vertices = {1, 0, 2, 0, 3, 0, 4, 0};
    resptr<kx3d::vertexbuffer_t> vb;
    vb.create();
    vb->initialise(2, 0x14, true, vertices.data());
    const uint32_t name = vb->m_gl_name;
    EXPECT_TRUE(vb->is_valid());
    EXPECT_FALSE(vb->is_dynamic());
    EXPECT_EQ(gl.take(),
              (std::vector<gl_call_t>{gl_call("GenBuffers", 1), gl_call("BindBuffer", GL_ARRAY_BUFFER, name),
                                      gl_call("BufferData", GL_ARRAY_BUFFER, 8, 0, GL_STATIC_DRAW),
                                      gl_call("BufferSubData", GL_ARRAY_BUFFER, 0, 8)}));
    EXPECT_EQ(gl.buffer_data[name], vertices);
    EXPECT_EQ(vb->m_data, vertices);

    // Writes go through lock and unlock; a discard frees the copy, after which there is nothing to lock.
    unsigned char* p = vb->lock(0);
    ASSERT_NE(p, nullptr);
    p[0] = 9;
    // The order inside unlock matters: the changed copy is uploaded first and freed afterwards.
    // The 9 therefore reaches the GL buffer although lock then returns null.
    vb->unlock(true);
    EXPECT_EQ(gl.buffer_data[name][0], 9);
    EXPECT_EQ(vb->lock(0), nullptr);
    gl.reset();
    // With the copy gone there is nothing to upload, so this unlock has to leave GL alone.
    vb->unlock(false);
    EXPECT_EQ(gl.count(), 0u);

    // Destruction unbinds through the cache, then deletes the buffer.
    vb = nullptr;
    EXPECT_EQ(gl.take(), (std::vector<gl_call_t>{gl_call("BindBuffer", GL_ARRAY_BUFFER, 0),
                                                 gl_call("DeleteBuffers", 1, name)}));
}

// A dynamic buffer has no fixed GL name. Each upload here takes a name from the pool in `kx3d::ic`
// and stores it in `m_gl_name`, so a name read before an upload is out of date after it.
TEST_F(Buffers, DynamicBuffersTakeAPooledBufferAtEveryUpload) {
    kx3d::begin();
    resptr<kx3d::vertexbuffer_t> vb;
    vb.create();
    vb->initialise(0, 0xDDB31E, true, nullptr);
    EXPECT_TRUE(vb->is_dynamic());
    EXPECT_TRUE(vb->is_valid());
    // For a dynamic buffer the argument is the size in bytes to be written: 96 is four vertices of
    // 24 bytes.
    unsigned char* p = vb->lock(96);
    ASSERT_NE(p, nullptr);
    std::memset(p, 0x5A, 96);
    gl.reset();
    vb->unlock(false);
    const uint32_t first = vb->m_gl_name;
    const auto& pool = kx3d::ic.dyn_vertex_buffers;
    EXPECT_TRUE(
        std::any_of(pool.begin(), pool.end(), [&](const kx3d::dyn_buffer_t& b) { return b.name == first; }));
    // Unlike the static path, size and contents arrive in one BufferData call, with the stream
    // usage hint.
    EXPECT_EQ(gl.calls().back(), gl_call("BufferData", GL_ARRAY_BUFFER, 96, 1, GL_STREAM_DRAW));
    EXPECT_EQ(gl.buffer_data[first], bytes_t(96, 0x5A));

    const unsigned char more[8] = {};
    vb->upload(8, more);
    // The second upload must land in another buffer, so that the bytes of the first are not
    // overwritten by it.
    EXPECT_NE(vb->m_gl_name, first);

    resptr<kx3d::indexbuffer_t> ib;
    ib.create();
    ib->initialise(0, 0, true, false, nullptr);
    const uint16_t indices[3] = {0, 1, 2};
    // Three 16-bit indices make 6 bytes; the size is given in bytes, not in indices.
    ib->upload(6, indices);
    EXPECT_EQ(gl.calls().back(), gl_call("BufferData", GL_ELEMENT_ARRAY_BUFFER, 6, 1, GL_STREAM_DRAW));

    // The pool's buffers are not theirs to delete.
    gl.reset();
    vb = nullptr;
    ib = nullptr;
    EXPECT_EQ(gl.count("DeleteBuffers"), 0u);
    kx3d::end();
}

// The GL name must survive the stray upload, because a static buffer deletes its GL buffer by that
// name when it is destroyed.
TEST_F(Buffers, StaticBuffersIgnoreUploadsMeantForDynamicOnes) {
    resptr<kx3d::vertexbuffer_t> vb;
    vb.create();
    vb->initialise(1, 0x14, true, nullptr);
    const uint32_t own = vb->m_gl_name;
    const unsigned char data[4] = {};
    vb->upload(4, data);
    EXPECT_EQ(vb->m_gl_name, own);
}

// A vertex body opens with a 4 byte count and an 8 byte format word, both little-endian. Count 0
// means no vertices follow, so the load must stop at 12 and leave AA BB for whatever comes next in
// the file.
TEST_F(Buffers, AVertexBodyOfCountZeroReadsTwelveBytesAndIsDynamic) {
    const bytes_t body = {0, 0, 0, 0, 0x1E, 0xB3, 0xDD, 0, 0, 0, 0, 0, 0xAA, 0xBB};
    resptr<kx3d::vertexbuffer_t> vb;
    vb.create();
    EXPECT_EQ(load(*vb, body), 12);
    EXPECT_TRUE(vb->is_dynamic());
    EXPECT_EQ(vb->m_slot_formats, 0xDDB31Eu);
    EXPECT_EQ(vb->m_stride, 24u);
    EXPECT_EQ(gl.count(), 0u);
}

// Count 2 times stride 4 is 8 bytes of vertices, and with the 12 byte header the load consumes 20.
TEST_F(Buffers, AVertexBodyFillsCopyAndGlBuffer) {
    const bytes_t body = {2, 0, 0, 0, 0x14, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0};
    resptr<kx3d::vertexbuffer_t> vb;
    vb.create();
    EXPECT_EQ(load(*vb, body), 20);
    EXPECT_TRUE(vb->is_valid());
    EXPECT_EQ(vb->m_count, 2u);
    const bytes_t vertices(body.begin() + 12, body.end());
    EXPECT_EQ(vb->m_data, vertices); // the copy stays after loading
    EXPECT_EQ(gl.buffer_data[vb->m_gl_name], vertices);
}

// An index body has a single 4 byte header. Its top bit selects 4 byte indices and the remaining
// bits are the count. The same object is loaded three times, so each load also has to replace the
// width, count and data left by the one before.
TEST_F(Buffers, IndexBodiesReadTwoOrFourBytesPerIndex) {
    resptr<kx3d::indexbuffer_t> ib;
    ib.create();
    // The header word is 0x80000003: wide, count 3. That gives 4 + 3 * 4 = 16 bytes, and the final
    // 0xEE must stay unread.
    const bytes_t wide = {3, 0, 0, 0x80, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0xEE};
    EXPECT_EQ(load(*ib, wide), 16);
    EXPECT_EQ(ib->m_count, 3u);
    EXPECT_EQ(ib->get_index_size(), 4u);
    EXPECT_EQ(ib->get_index_type(), uint32_t(GL_UNSIGNED_INT));
    EXPECT_EQ(gl.buffer_data[ib->m_gl_name], bytes_t(wide.begin() + 4, wide.end() - 1));

    // Without the top bit the same count takes 4 + 3 * 2 = 10 bytes.
    const bytes_t narrow = {3, 0, 0, 0, 1, 0, 2, 0, 3, 0, 0xEE};
    EXPECT_EQ(load(*ib, narrow), 10);
    EXPECT_EQ(ib->m_count, 3u);
    EXPECT_EQ(ib->get_index_type(), uint32_t(GL_UNSIGNED_SHORT));
    EXPECT_EQ(ib->m_data, bytes_t(narrow.begin() + 4, narrow.end() - 1));

    const bytes_t dynamic = {0, 0, 0, 0};
    EXPECT_EQ(load(*ib, dynamic), 4);
    EXPECT_TRUE(ib->is_dynamic());
}

// A count from the file that promises more bytes than the file holds is refused before any allocation.
TEST_F(Buffers, BodiesLongerThanTheFileAreRefused) {
    // The needed sizes are 1000 * 12 = 12000 bytes against 12 present, 0xFFFFFFFF * 128 against
    // none, 0x7FFFFFFF * 4 against 4, and 3 * 2 = 6 against 5. The two middle products do not fit
    // in 32 bits, so the comparison has to be made in a wider type.
    const struct {
        const char* what;
        bool index;
        bytes_t body;
    } cases[] = {
        {"1000 vertices, 12 bytes", false, {0xE8, 3, 0, 0, 0x1E, 0, 0, 0, 0, 0,  0,  0,
                                            1,    2, 3, 4, 5,    6, 7, 8, 9, 10, 11, 12}},
        {"4G vertices of 128 bytes",
         false,
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"2G wide indices", true, {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4}},
        {"one index short", true, {3, 0, 0, 0, 1, 0, 2, 0, 3}},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so that the count of exactly one message belongs to that
        // case alone.
        testsupport::LogCapture log;
        gl.reset();
        bool valid;
        if (c.index) {
            resptr<kx3d::indexbuffer_t> ib;
            ib.create();
            load(*ib, c.body);
            valid = ib->is_valid();
        } else {
            resptr<kx3d::vertexbuffer_t> vb;
            vb.create();
            load(*vb, c.body);
            valid = vb->is_valid();
        }
        EXPECT_FALSE(valid) << c.what;
        // No GL name may be generated either: the refusal comes before the buffer object exists,
        // not just before its upload.
        EXPECT_FALSE(any_call(gl.calls(), "GenBuffers")) << c.what;
        EXPECT_FALSE(any_call(gl.calls(), "BufferData")) << c.what;
        EXPECT_EQ(log.count("left in the file"), 1) << c.what;
    }
}

// Covers the refusals that cannot come from comparing sizes: a header cut off after 6 of its 12
// bytes, and streams whose size is unknown. One vertex buffer is used throughout, so the last load
// also shows that a failed load does not spoil the object for a later one.
TEST_F(Buffers, TruncatedHeadersAndShortUnsizedStreamsAreRefused) {
    testsupport::LogCapture log;
    resptr<kx3d::vertexbuffer_t> vb;
    vb.create();
    load(*vb, {1, 0, 0, 0, 0x14, 0});
    EXPECT_FALSE(vb->is_valid());
    EXPECT_EQ(log.count("Vertex buffer: truncated header"), 1);

    // A stream that cannot tell its size is read as far as it goes.
    unsized_stream_t short_stream({4, 0, 0, 0, 0x1E, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // The header asks for 4 * 12 = 48 bytes and the stream has 10 left. Only the read itself can
    // notice, and it must do so before anything reaches GL. The null context shows that load_from
    // works without one.
    vb->load_from(short_stream.rw, nullptr);
    EXPECT_FALSE(vb->is_valid());
    EXPECT_EQ(log.count("short read"), 1);
    EXPECT_FALSE(any_call(gl.calls(), "BufferData"));

    unsized_stream_t whole({1, 0, 0, 0, 0x14, 0, 0, 0, 0, 0, 0, 0, 7, 0, 8, 0});
    vb->load_from(whole.rw, nullptr);
    EXPECT_TRUE(vb->is_valid());
    EXPECT_EQ(vb->m_data, (bytes_t{7, 0, 8, 0}));
}

// The expected bytes use the same layout the load tests read: count and format word before
// vertices, one word before indices. Dynamic buffers save the header alone.
TEST_F(Buffers, SavedBodiesMatchTheFileForm) {
    const bytes_t vertices = {1, 0, 2, 0};
    resptr<kx3d::vertexbuffer_t> vb;
    vb.create();
    vb->initialise(1, 0x14, true, vertices.data());
    EXPECT_EQ(save(*vb), (bytes_t{1, 0, 0, 0, 0x14, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0}));
    resptr<kx3d::vertexbuffer_t> dynamic;
    dynamic.create();
    dynamic->initialise(0, 0xDDB31E, true, nullptr);
    EXPECT_EQ(save(*dynamic), (bytes_t{0, 0, 0, 0, 0x1E, 0xB3, 0xDD, 0, 0, 0, 0, 0}));

    const uint32_t indices[2] = {5, 6};
    resptr<kx3d::indexbuffer_t> ib;
    ib.create();
    ib->initialise(2, 0, true, true, indices);
    // The wide flag goes into the top bit of the count, which puts 0x80 in the fourth byte.
    EXPECT_EQ(save(*ib), (bytes_t{2, 0, 0, 0x80, 5, 0, 0, 0, 6, 0, 0, 0}));
    resptr<kx3d::indexbuffer_t> dynamic_ib;
    dynamic_ib.create();
    dynamic_ib->initialise(0, 0, true, true, nullptr);
    // A count of 0 is written as a plain zero word, so the wide flag of a dynamic index buffer is
    // not kept in the file.
    EXPECT_EQ(save(*dynamic_ib), (bytes_t{0, 0, 0, 0}));

    // Without its copy a static buffer writes nothing rather than a header without vertices.
    testsupport::LogCapture log;
    vb->unlock(true);
    EXPECT_TRUE(save(*vb).empty());
    EXPECT_EQ(log.count("no CPU copy to save"), 1);
}

// Values are clamped to the target range and then cut off, not rounded: 0.5 * 255 = 127.5 becomes
// 0x7F and -1.5 becomes -1, stored as 0xFF. Signed normalised formats use the full range, so 1
// gives 127 and -1 gives -128. Multi-byte values are stored low byte first.
TEST(VertexPacking, CompressWritesEachFormatAsTheTableSays) {
    const struct {
        const char* what;
        uint64_t format;
        float4 value;
        bytes_t bytes;
    } cases[] = {
        {"normalised unsigned bytes", 0xB3, float4(1, 0.5f, 0, 2), {0xFF, 0x7F, 0x00, 0xFF}},
        {"normalised signed bytes", 0xB1, float4(1, -1, 0, 0.5f), {0x7F, 0x80, 0x00, 0x3F}},
        {"signed bytes clamp", 0xB0, float4(300, -300, -1.5f, 1.5f), {0x7F, 0x80, 0xFF, 0x01}},
        {"normalised shorts", 0xB5, float4(1, -1, 0, 0), {0xFF, 0x7F, 0x00, 0x80}},
        {"shorts", 0xB4, float4(300, -70000, 0, 0), {0x2C, 0x01, 0x00, 0x80}},
        {"normalised unsigned shorts", 0xB9, float4(0.5f, 2, 0, 0), {0xFF, 0x7F, 0xFF, 0xFF}},
        {"floats", 0xBD, float4(1.5f, -2, 0, 0), {0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0xC0}},
        {"NaN goes low", 0xB3, float4(std::nanf(""), 0, 0, 0), {0x00, 0x00, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        float4 in[16];
        // Every format in the table has the high nibble B, so the value is taken from element 11
        // and the other elements need no value.
        in[11] = c.value;
        // The extra 0xEE bytes are guards that reveal a write beyond the packed vertex.
        bytes_t out(c.bytes.size() + 4, 0xEE);
        kx3d::compress_vertex(out.data(), &in, c.format);
        EXPECT_EQ(bytes_t(out.begin(), out.begin() + long(c.bytes.size())), c.bytes) << c.what;
        EXPECT_EQ(out[c.bytes.size()], 0xEE) << c.what; // nothing written past the vertex
    }
}

// Format 0xD9B31E packs three floats, four normalised bytes and two normalised unsigned shorts: 12
// + 4 + 4 = 20 bytes. Components that the vertex does not store have to come from the defaults,
// not from what `out` held before.
TEST(VertexPacking, DecompressStartsFromTheDefaultsAndReadsEverySlot) {
    const bytes_t vertex = {0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00,
                            0x00, 0xC0, 0x00, 0x00, 0x80, 0x3F, // position0
                            0xFF, 0x00, 0xFF, 0x00,             // color0
                            0xFF, 0xFF, 0x00, 0x00};            // texcoord0
    float4 out[16];
    kx3d::decompress_vertex(&out, vertex.data(), 0xD9B31E);
    EXPECT_EQ(out[1].x, 1.5f);
    EXPECT_EQ(out[1].y, -2.0f);
    EXPECT_EQ(out[1].z, 1.0f);
    EXPECT_EQ(out[1].w, 1.0f); // position's default w
    EXPECT_EQ(out[11].x, 1.0f);
    // Colour stores all four components, so the 0 in the vertex replaces any default.
    EXPECT_EQ(out[11].w, 0.0f);
    EXPECT_EQ(out[13].x, 1.0f);
    EXPECT_EQ(out[13].y, 0.0f);
    EXPECT_EQ(out[7].x, 1.0f); // normal0 keeps (1, 0, 0, 0)
    EXPECT_EQ(out[9].y, 1.0f); // tangent0 keeps (0, 1, 0, 0)

    const unsigned char half[4] = {0x7F, 0x80, 0x00, 0x01};
    kx3d::decompress_vertex(&out, half, 0xB3);
    EXPECT_FLOAT_EQ(out[11].x, 127 / 255.0f);
    kx3d::decompress_vertex(&out, half, 0xB1);
    // Signed bytes decode as (b + 0.5) / 127.5, so 127 gives exactly 1 and -128 exactly -1.
    EXPECT_FLOAT_EQ(out[11].x, 127.5f / 127.5f);
    EXPECT_FLOAT_EQ(out[11].y, -127.5f / 127.5f);
    // The single-slot decodes above overwrote `out`, so the full vertex is decoded again before it
    // is packed back.
    kx3d::decompress_vertex(&out, vertex.data(), 0xD9B31E);

    // And back: the same bytes.
    bytes_t again(vertex.size());
    kx3d::compress_vertex(again.data(), &out, 0xD9B31E);
    EXPECT_EQ(again, vertex);
}
