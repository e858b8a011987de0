// The bitmap-font texts of the program's frames as the player reads them, for play tests of the real program drawing
// on GL in this process: while one is alive every batch the legacy game hands over is read for its text draws
// before it runs on the executor that was installed, and the texts of the last whole frame (up to its buffer swap)
// are kept with their rectangles on the 640 x 480 screen. Install it after the program started; one at a time.
#pragma once

#include "sources_new/qtv_bridge.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/legacy_host.h"

#include <string>
#include <vector>

namespace testsupport {

class frame_texts_t : public qtv_executor_t {
  public:
    frame_texts_t() : previous_(qtv_executor) { qtv_set_executor(this); }
    ~frame_texts_t() override { qtv_set_executor(previous_); }
    frame_texts_t(const frame_texts_t&) = delete;
    frame_texts_t& operator=(const frame_texts_t&) = delete;

    void execute(std::vector<qtv_command_t>& batch) override {
        // The batch is the queue the screen runs: its uploads' bytes stand in the batch buffer until it ran.
        for (drawn_text_t& t : drawn_texts({record_queue()})) drawing_.push_back(std::move(t));
        if (!batch.empty() && batch.back().handler == command_SwapBuffers) {
            last_ = std::move(drawing_);
            drawing_.clear();
        }
        previous_->execute(batch);
    }
    bool reads_draws() const override { return true; }

    // The texts of the last whole frame, in the order drawn.
    const std::vector<drawn_text_t>& last_frame() const { return last_; }

    // A text's rectangle on the screen: its first glyph's top left, as wide as its characters and as high as its font.
    struct rect_t {
        float x0, y0, x1, y1;
        bool overlaps(const rect_t& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    };
    static rect_t rect(const drawn_text_t& t) {
        const bitmap_font_t& f = bitmap_fonts[t.font];
        return {t.x, t.y, t.x + float(t.text.size() * size_t(f.width)), t.y + float(f.height)};
    }

  private:
    qtv_executor_t* previous_;
    std::vector<drawn_text_t> drawing_, last_;
};

} // namespace testsupport
