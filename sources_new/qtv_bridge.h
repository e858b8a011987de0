// The bridge between the legacy game and the port layer. The legacy side turns each GL-like call into a command
// record and queues it; the main thread runs the queue whenever the legacy side needs a result or ends its frame.
// Client arrays travel in a per-batch byte buffer and are referenced by offset, so records never point into
// memory the legacy side may reuse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

struct qtv_command_t;

// What the main thread runs for a record.
using qtv_handler_t = void (*)(qtv_command_t& command);

// One queued GL-like call: its handler and its arguments in call order. Integers, enumerants, pointers and
// byte-buffer offsets fill a whole slot; a float fills the first four bytes of its slot.
struct qtv_command_t {
    explicit qtv_command_t(qtv_handler_t h) : handler(h) {}

    void set_float(int slot, float value) {
        paramlist[slot] = 0;
        std::memcpy(&paramlist[slot], &value, sizeof value);
    }
    float get_float(int slot) const {
        float value;
        std::memcpy(&value, &paramlist[slot], sizeof value);
        return value;
    }

    qtv_handler_t handler;
    // Slots a call leaves unused stay 0, so two identical calls make identical records.
    uint64_t paramlist[9] = {};
};

// Bytes that grow without being zeroed: a page of the buffer is touched only when a batch writes into it.
template <class T> struct qtv_uninitialised_allocator : std::allocator<T> {
    using value_type = T;
    qtv_uninitialised_allocator() = default;
    template <class U> qtv_uninitialised_allocator(const qtv_uninitialised_allocator<U>&) noexcept {}
    template <class U> struct rebind {
        using other = qtv_uninitialised_allocator<U>;
    };
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... A> void construct(U* p, A&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
    }
};
using qtv_byte_buffer_t = std::vector<uint8_t, qtv_uninitialised_allocator<uint8_t>>;

// Client data of the current batch and the offset of its first free byte. The buffer grows by doubling and never
// shrinks (its bytes past the offset are undefined); the offset goes back to 0 after every executed batch.
extern qtv_byte_buffer_t qtv_glbuffer;
extern uint64_t qtv_glbufferptr;
// The byte buffer's working size, set when the game screen starts.
constexpr size_t qtv_glbuffer_initial_size = 262144;
// The most client data one batch may hold. No legacy frame comes near it; a larger reservation is a caller's
// fault (a negative count widened) that would wrap the offset or exhaust memory.
constexpr uint64_t qtv_glbuffer_max_size = uint64_t(1) << 30;
// The offset answered for a reservation that cannot be served. It lies past any buffer, so a handler that checks
// offset and size against qtv_glbuffer (as every handler must) finds no data there.
constexpr uint64_t qtv_glbuffer_invalid = ~uint64_t(0);

// The legacy game should keep running: its main loop runs while this is set. Owned by the game screen.
extern bool qtv_running;

// Appends a copy of the record to the queue. No hand-over.
void qtv_pushcommand(const qtv_command_t& command);
// Appends a record of the handler with every slot 0 and answers it, for the caller to fill in place before it queues
// anything else: a record made aside and copied in stalls on the copy. No hand-over.
qtv_command_t& qtv_newcommand(qtv_handler_t handler);
// Hands the batch over. On the legacy thread (the main thread waits for a batch): wakes the main thread and
// blocks until it has executed the whole queue; results written through record pointers are then in place. On
// the main thread: executes the queue at once.
void qtv_flushcommands();
// Does nothing: asynchronous draws travel with the next hand-over.
void qtv_flushcommands_if_needed();
// Reserves n bytes, rounded up to a multiple of 4, at the end of the batch's byte buffer and answers their offset.
// When the batch would exceed qtv_glbuffer_max_size or the buffer cannot grow: logs one line, reserves nothing
// and answers qtv_glbuffer_invalid.
uint64_t qtv_allocgl(uint64_t n);
// qtv_allocgl(n), then copies n bytes from source to that offset (nothing when the reservation failed).
uint64_t qtv_allocgl_copy(uint64_t n, const void* source);
// Gives back the end of the last reservation, which started at offset: the batch then holds n bytes there (rounded
// up to a multiple of 4), as if qtv_allocgl(n) had answered offset. For a writer that reserves room for the most it
// may write, writes in place and only then knows how much it wrote. Does nothing unless offset is the last
// reservation's and n fits it.
void qtv_allocgl_trim(uint64_t offset, uint64_t n);
// The zero-terminated text at offset of the batch buffer (copied there with its terminator), or null when the text
// does not end inside the buffer; valid until the buffer grows or is cleared.
const char* qtv_glbuffer_text(uint64_t offset);

// Marks the end of a legacy frame by its place at the end of a batch; the real swap is the frame loop's.
void command_SwapBuffers(qtv_command_t& command);

// How a batch is run. The GL executor calls every record's handler; the headless one runs the legacy game without
// a renderer: it answers what the legacy side waits for (new texture ids, failed picture loads) and the exit
// command, and draws nothing. Until the game screen has made the bridge's renderer objects, batches run headless.
class qtv_executor_t {
public:
    virtual ~qtv_executor_t() = default;
    // Runs the batch's records, first pushed first; their client data is in qtv_glbuffer.
    virtual void execute(std::vector<qtv_command_t>& batch) = 0;
    // Whether anything reads the batches' draws. Where nothing does, a drawer whose only output is draws may leave
    // them out: a headless run has no screen.
    virtual bool reads_draws() const { return true; }
};

class qtv_gl_executor_t : public qtv_executor_t {
public:
    void execute(std::vector<qtv_command_t>& batch) override;
};

class qtv_headless_executor_t : public qtv_executor_t {
public:
    void execute(std::vector<qtv_command_t>& batch) override;
    bool reads_draws() const override { return false; }
};

// One batch as it was handed over: its records and the used part of the byte buffer.
struct qtv_batch_t {
    std::vector<qtv_command_t> commands;
    std::vector<uint8_t> bytes;
};

// Keeps a copy of every batch, then runs it headless. A kept batch can be replayed later (qtv_replay_batch) onto
// any executor; records that point into legacy memory (texture results, pixels) must not outlive that memory.
class qtv_recording_executor_t : public qtv_headless_executor_t {
public:
    void execute(std::vector<qtv_command_t>& batch) override;
    std::vector<qtv_batch_t> batches;
    // Off: batches run headless but are not kept.
    bool keep = true;
    bool reads_draws() const override { return keep; }
};

// How headless execution answers a picture load; null (the default): every picture is missing. Tests install a
// fake that answers sizes.
extern void (*qtv_headless_picture_loader)(qtv_command_t& command);

extern qtv_gl_executor_t qtv_gl_executor;
extern qtv_headless_executor_t qtv_headless_executor;
// The executor of every batch; never null.
extern qtv_executor_t* qtv_executor;
// Installs an executor; null installs the headless one.
void qtv_set_executor(qtv_executor_t* executor);
// The current batch as it stands: a copy of the queue and of the used part of the byte buffer.
qtv_batch_t qtv_record_batch();
// Queues a kept batch again: its bytes go to the same offsets of an empty batch, its records after them.
void qtv_replay_batch(const qtv_batch_t& batch);

// Sizes the byte buffer to its working size and resets its offset, as the game screen does when it starts.
void qtv_initglbuffer();
// Returns the bridge to its state at program start (empty queue, working-size buffer, nothing running, headless
// execution), for tests.
void qtv_bridge_reset();
