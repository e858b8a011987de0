// The checked formatter of the story texts used as formats.
#include "sources_base/story/story_format.h"

#include <SDL_log.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Reads a run of at most three digits; false on a fourth.
bool format_digits(const char*& p) {
    // An empty run passes too, so "%d" and "%.s" are accepted; p ends on the first character that
    // is not a digit.
    int n = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        if (++n > 3) return false;
        ++p;
    }
    return true;
}

} // namespace

CString st_FormatChecked(const char* format, std::initializer_list<StoryFormatArg> args) {
    if (!format) return CString();
    std::string out;
    const StoryFormatArg* arg = args.begin();
    bool ok = true;
    for (const char* p = format; *p && ok;) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        if (p[1] == '%') {
            out += '%';
            p += 2;
            continue;
        }
        const char* start = p++;
        while (*p && std::strchr("-+ 0#", *p)) ++p;
        ok = format_digits(p);
        if (ok && *p == '.') {
            ++p;
            ok = format_digits(p);
        }
        const char conversion = *p;
        const bool number = conversion == 'd' || conversion == 'i', text = conversion == 's';
        // This must run before snprintf, which would read an argument of the wrong kind or one
        // never passed. A '*' width, a length letter as in "%ld" and a lone '%' at the end fail
        // here as well.
        if (!ok || arg == args.end() || !(number || text) || arg->isText != text) {
            ok = false;
            break;
        }
        ++p;
        const std::string spec(start, size_t(p - start));
        // With three-digit limits a number needs at most 1001 bytes: a sign, 999 digits and the
        // terminator. A longer text is cut at 1099 characters.
        char piece[1100];
        if (text)
            std::snprintf(piece, sizeof piece, spec.c_str(), arg->text);
        else
            std::snprintf(piece, sizeof piece, spec.c_str(), arg->number);
        out += piece;
        ++arg;
    }
    // Arguments left over count as a mismatch too: "Guard" with one argument comes back unfilled.
    if (!ok || arg != args.end()) {
        SDL_Log("story text \"%s\" is not the format its story expects; shown unfilled", format);
        return CString(format);
    }
    return CString(out.c_str());
}
