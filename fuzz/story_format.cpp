// Keyed story texts used with values: the text (a data file's) checked and filled with two texts and a number, in
// each order of kinds; a text the values do not fit gives nothing.
#include "fuzz/fuzz_support.h"
#include "sources_base/story/story_format.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    const std::string text(reinterpret_cast<const char*>(data), size);
    st_FormatChecked(text.c_str(), {"Laser", "Terra"});
    st_FormatChecked(text.c_str(), {25000, "Terra"});
    // Without values only plain text and %% pass, and never grow.
    const std::optional<std::string> plain = st_FormatChecked(text.c_str(), {});
    if (plain && plain->size() > text.size()) __builtin_trap();
    return 0;
}
