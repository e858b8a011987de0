// The checked formatter of keyed texts; see the header.
#include "sources_base/story/story_format.h"

#include <SDL_log.h>

#include <string>
#include <vector>

std::optional<std::string> st_FormatChecked(const char* format, std::initializer_list<StoryFormatArg> args) {
    if (!format) return std::string();
    const std::vector<StoryFormatArg> values(args);
    std::string out;
    size_t next = 0;
    for (const char* c = format; *c; ++c) {
        if (*c != '%') {
            out += *c;
            continue;
        }
        const char kind = c[1];
        if (kind == '%') {
            out += '%';
            ++c;
            continue;
        }
        const bool known = kind == 's' || kind == 'd';
        if (!known || next >= values.size() || values[next].isText != (kind == 's')) {
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "story: keyed text \"%.60s\" does not fit its values; not shown",
                        format);
            return std::nullopt;
        }
        const StoryFormatArg& v = values[next++];
        out += v.isText ? std::string(v.text) : std::to_string(v.number);
        ++c;
    }
    return out;
}
