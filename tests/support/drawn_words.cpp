// The words the legacy game draws; see the header.
#include "tests/support/drawn_words.h"

#include "sources_new/qtv_bridge.h"
#include "tests/support/legacy_host.h"

namespace testsupport {

// Stands in front of the executor that was in use: the texts of a batch are read and added to the
// frame being gathered, then the batch goes on to that executor. A frame may span several batches;
// a SwapBuffers makes the gathered texts the last frame, which the queries read.
struct drawn_words_t::tap_t : public qtv_executor_t {
    void execute(std::vector<qtv_command_t>& batch) override {
        // The queue as it stands is the batch, its client data in the bridge's buffer: read before it runs.
        const RecordedBatch recorded = record_queue();
        bool swap = false;
        for (const RecordedCommand& c : recorded) swap = swap || c.name == "SwapBuffers";
        std::vector<drawn_text_t> texts = drawn_texts({recorded});
        current.insert(current.end(), texts.begin(), texts.end());
        if (swap) {
            last = std::move(current);
            // A moved-from vector has no promised contents, so it is emptied for the next frame.
            current.clear();
        }
        next->execute(batch);
    }
    bool reads_draws() const override { return true; }

    qtv_executor_t* next = nullptr;
    std::vector<drawn_text_t> current, last;
};

drawn_words_t::drawn_words_t() : tap_(std::make_unique<tap_t>()) {
    // Set before the tap is installed, since execute passes batches on through it.
    tap_->next = qtv_executor;
    qtv_set_executor(tap_.get());
}

drawn_words_t::~drawn_words_t() {
    // An executor installed after the tap is left in place.
    if (qtv_executor == tap_.get()) qtv_set_executor(tap_->next);
}

const std::vector<drawn_text_t>& drawn_words_t::last_frame() const { return tap_->last; }

std::string drawn_words_t::lines() const {
    std::string out;
    for (const drawn_text_t& t : tap_->last) out += t.text + "\n";
    return out;
}

bool drawn_words_t::shows(const std::string& words) const {
    for (const drawn_text_t& t : tap_->last)
        if (t.text.find(words) != std::string::npos) return true;
    return false;
}

std::string drawn_words_t::within(int x0, int y0, int x1, int y1) const {
    std::string out;
    // Left and top edges count, right and bottom do not: with x1 at 100, a text at x 100 is out.
    for (const drawn_text_t& t : tap_->last)
        if (t.x >= float(x0) && t.x < float(x1) && t.y >= float(y0) && t.y < float(y1))
            out += (out.empty() ? "" : " ") + t.text;
    return out;
}

} // namespace testsupport
