// The words the legacy game draws, read back from its GL-like commands as they pass to the executor of the program
// started in this process (tests/support/game_player): the bitmap-font texts of the last whole frame, with their
// place and font, for a play test that checks what the player reads. One at a time.
#pragma once

#include "tests/support/bitmap_text.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class drawn_words_t {
  public:
    // Taps the executor in use (the program's GL executor): every batch is read, then run by it as before.
    drawn_words_t();
    ~drawn_words_t();
    drawn_words_t(const drawn_words_t&) = delete;
    drawn_words_t& operator=(const drawn_words_t&) = delete;

    // The texts of the last frame that ended with its buffer swap, in the order drawn.
    const std::vector<drawn_text_t>& last_frame() const;
    // The last frame's texts, one a line.
    std::string lines() const;
    // The last frame drew a text that holds the words.
    bool shows(const std::string& words) const;
    // The last frame's texts whose first glyph stands within the rectangle of the logical screen, joined by blanks
    // in the order drawn.
    std::string within(int x0, int y0, int x1, int y1) const;

  private:
    struct tap_t;
    std::unique_ptr<tap_t> tap_;
};

} // namespace testsupport
