// The chat screen's message area; see the header.
#include "sources_base/network/irc_text.h"

#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"

#include <algorithm>

std::string IrcChatSzovegek[IRC_LINES + 1];
IrcColorRecord IrcChatColor[IRC_LINES + 1];
int32_t IrcHanyChatSzoveg = 0;

namespace {

void append_line(const std::string& line, uint8_t colour, int32_t split, uint8_t colour2) {
    if (IrcHanyChatSzoveg >= IRC_LINES) {
        for (int i = 1; i < IRC_LINES; ++i) {
            IrcChatSzovegek[i] = std::move(IrcChatSzovegek[i + 1]);
            IrcChatColor[i] = IrcChatColor[i + 1];
        }
        IrcHanyChatSzoveg = IRC_LINES - 1;
    }
    ++IrcHanyChatSzoveg;
    IrcChatSzovegek[IrcHanyChatSzoveg] = line;
    IrcChatColor[IrcHanyChatSzoveg] = {colour, split, colour2};
}

// The length of the next piece of rest for a line of width characters: the whole rest when it fits, else up to
// the last space among positions low to width (that space begins the next line), else width.
size_t piece_length(const std::string& rest, size_t low, size_t width) {
    if (rest.size() <= width) return rest.size();
    for (size_t i = width; i >= low; --i) {
        if (rest[i] == ' ') return i;
        if (i == low) break;
    }
    return width;
}

} // namespace

void Irc_NewChatText(const char* text, int colour, int split, int colour2) {
    std::string rest = text ? text : "";
    if (!rest.empty() && rest.back() == '\n') rest.pop_back();
    if (!rest.empty() && rest.back() == '\r') rest.pop_back();
    uint8_t first = uint8_t(colour), second = uint8_t(colour2);
    bool first_line = true;
    do {
        const size_t n = first_line ? piece_length(rest, 30, IRC_FIRST_LINE_WIDTH)
                                    : piece_length(rest, 29, IRC_LINE_WIDTH);
        const std::string line = (first_line ? "" : "  ") + rest.substr(0, n);
        append_line(line, first, split, second);
        rest.erase(0, n);
        if (split >= 0) {
            split -= int(n);
            if (split < 0) {
                split = -1;
                first = second;
            }
        }
        first_line = false;
    } while (!rest.empty());
}

void Irc_ClearText() {
    for (std::string& line : IrcChatSzovegek) line.clear();
    for (IrcColorRecord& c : IrcChatColor) c = {};
    IrcHanyChatSzoveg = 0;
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] { Irc_ClearText(); }));
} // namespace
