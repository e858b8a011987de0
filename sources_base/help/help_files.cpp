// The help browser's content files and the laid-out page. See the header.
#include "sources_base/help/help_files.h"

#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/shell/control_config.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/legacy_reset.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

// Turns marked-up help files into one selected page and answers the questions needed to draw it.
// HelpReadIndex fills AllTopics from the index text; TopicBetolto then loads the page picked by
// TopicSel, wraps it into HelpTopicPlace and loads its pictures. GetNumberOfLines must run next
// and HelpPregeneralo after it, because the line table is filled only up to HelpSorSzam. The Find
// and Scan functions walk the finished page by byte offset. Everything lives in globals, and
// several functions return extra results through them, so those must be read before the next call.
char HelpMainPlace[HELP_MAIN_MERET + 1];
int32_t HelpMainHossz = 0;
TopicTipus AllTopics[HELP_TOPIC_MAX];
int32_t MaxTopic = 0;
int32_t TopicSel = 0;
const char HelpFilesPath[] = "help/";
char HelpFilesAct[HELP_FILES_ACT_MERET];
// One byte beyond the page limit, so a completely full page still gets its closing zero.
char HelpTopicPlace[HELP_OLDAL_MERET + 1];
HelpSorTipus HelpTopicSor[HELP_SOR_MAX];
// Entry i belongs to picture slot HELP_KEP_SLOT + i.
char HelpKepNevek[HELP_KEP_MAX][HELP_KEP_NEV_MERET];
int32_t HelpKepSzam = 0;
// Results of the last append: how many bytes the page grew, and how many source bytes were
// consumed, line feed included. The first can be negative when a continued line takes back more
// than it adds.
int32_t hAtteszmaradek1 = 0, hAtteszmaradek2 = 0;
// HelpParancsHossz counts only what stands between a command's letter and its '>': 1 for "<C5>", 2
// for "<C12>".
int32_t HelpAktSzin = 1, HelpAktFont = 1, HelpParancsHossz = 0;
bool VoltSoremeles = false;
int32_t HelpOldalHossz = 0, HelpSorSzam = 1;

namespace {

// The byte of the page at the offset; 0 outside it.
char help_at(int pos) { return pos >= 0 && pos < HelpOldalHossz ? HelpTopicPlace[pos] : 0; }

// The one or two digits of a colour or font command at the offset ("<C5>" or "<C12>"), with their count.
int help_szamjegyek(const char* text, int length, int pos, int& digits) {
    // Reads past either end give 0, so a command cut off by the end of the text yields 0 digits
    // instead of reading outside it.
    auto at = [&](int i) { return i >= 0 && i < length ? text[i] : 0; };
    auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : 0; };
    if (at(pos + 3) == '>') {
        digits = 1;
        return digit(at(pos + 2));
    }
    // Without a '>' at the fourth byte two digits are assumed: "<C12>" gives 1 * 10 + 2 = 12. A
    // character that is not a digit counts as 0.
    digits = 2;
    return digit(at(pos + 2)) * 10 + digit(at(pos + 3));
}

// A picture command's name runs to its '>'; a name cut by the line's end or the text's end stops there.
int help_kepnev_hossz(const char* text, int length, int from) {
    int e = from;
    while (e < length && text[e] != '>' && text[e] != '\r' && text[e] != 0) ++e;
    return e - from;
}

// Colour and font given by the commands before the offset, read from the start of the text.
void help_scan(const char* text, int length, int pos, int& colour, int& font) {
    colour = font = 1;
    // Only commands starting before the offset count; one standing exactly at it does not yet
    // apply. Its digits may still be read beyond the offset, up to the text's length.
    const int end = std::min(pos, length);
    for (int p = 0; p < end; ++p) {
        if (text[p] != '<' || p + 1 >= length) continue;
        int digits = 0;
        if (text[p + 1] == 'C') colour = help_szamjegyek(text, length, p, digits);
        if (text[p + 1] == 'F') font = help_szamjegyek(text, length, p, digits);
    }
}

// The page under construction: appends never pass the capacity; a cut page says so once.
struct help_page_t {
    char* page;
    int length;
    int capacity;
    // Stays set once an append was refused, so the caller can warn once after its whole loop.
    bool cut = false;
    bool put(char c) {
        if (length >= capacity) {
            cut = true;
            return false;
        }
        page[length++] = c;
        return true;
    }
    // All or nothing: a word that does not fit whole leaves the page unchanged.
    bool put(const char* s, int n) {
        if (length + n > capacity) {
            cut = true;
            return false;
        }
        std::memcpy(page + length, s, size_t(n));
        length += n;
        return true;
    }
};

// Bytes of a source line up to its line feed or its terminating zero, and the bytes consumed with the line feed.
int help_sor_hossz(const char* line, int& consumed) {
    // A carriage return before the line feed is counted in the length, so it is copied along with
    // the text and becomes the line end on the page. Only the line feed is left out.
    int n = 0;
    while (line[n] != 0 && line[n] != '\n') ++n;
    consumed = n + (line[n] == '\n' ? 1 : 0);
    return n;
}

bool help_font_ok(int font) { return font >= 1 && font <= 4; }
// Fonts outside 1 to 4 take the height of font 1, which keeps the index within the known entries.
int help_cella_magassag(int font) { return CharYMeret[help_font_ok(font) ? font : 1]; }

// Restores the start values given at the definitions above; the two must agree. Colour, font and
// line count start at 1, not 0.
void help_reset_help_files() {
    std::memset(HelpMainPlace, 0, sizeof HelpMainPlace);
    HelpMainHossz = 0;
    for (TopicTipus& t : AllTopics) t = {};
    MaxTopic = 0;
    TopicSel = 0;
    HelpFilesAct[0] = 0;
    std::memset(HelpTopicPlace, 0, sizeof HelpTopicPlace);
    for (HelpSorTipus& s : HelpTopicSor) s = {};
    std::memset(HelpKepNevek, 0, sizeof HelpKepNevek);
    HelpKepSzam = 0;
    hAtteszmaradek1 = hAtteszmaradek2 = 0;
    HelpAktSzin = HelpAktFont = 1;
    HelpParancsHossz = 0;
    VoltSoremeles = false;
    HelpOldalHossz = 0;
    HelpSorSzam = 1;
}

QTV_AT_START(Legacy_RegisterReset(&help_reset_help_files));

} // namespace

// --- Reading and laying out ----------------------------------------------------------------------------------

int hLoadFile(const char* name, int, void* buffer, int capacity) {
    if (!name || !buffer || capacity <= 0) return 0;
    DatFile file;
    file.dopen(name);
    int length = file.dfilelength();
    if (length <= 0 || !file.get_buffer()) return 0;
    if (length > capacity) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Help: %s holds %d bytes; the first %d are read", name, length,
                    capacity);
        length = capacity;
    }
    std::memcpy(buffer, file.get_buffer(), size_t(length));
    return length;
}

// Each '~' takes one off the width instead of adding one: "ab~c" measures 3 - 1 = 2.
int hstrxlen(const char* word, int length) {
    int w = 0;
    for (int i = 0; i < length; ++i) w += word[i] == '~' ? -1 : 1;
    return w;
}

int hstrxlen(const char* word) { return word ? hstrxlen(word, int(std::strlen(word))) : 0; }

// Appends one source line to the page at offset length, breaking it between words. For example, a
// page "Hello\r" of 6 bytes continued with "world\r\n" becomes "Hello world\r" if the width
// allows: hAtteszmaradek1 is 12 - 6 = 6 and hAtteszmaradek2 is 7.
void hTordelveAttesz(const char* line, char* page, int length, int newLine, int capacity) {
    help_page_t out{page, std::clamp(length, 0, capacity), capacity};
    // Taken before any line end is removed, so the growth reported below is net of the bytes taken
    // back.
    const int start = out.length;
    // 1. A continued line takes back the line end before it (and an empty line's, too).
    bool blank_first = false;
    if (!newLine) {
        for (int k = 0; k < 2 && out.length > 0 && out.page[out.length - 1] == '\r'; ++k) {
            --out.length;
            blank_first = true;
        }
    }
    // 2. The width of the page's last line: a command's brackets count -1 each.
    int width = 0;
    // With the brackets at -1, a command such as "<C5>" adds -1 + 1 + 1 - 1 = 0 to the width.
    for (int p = out.length - 1; p >= 0 && out.page[p] != '\r'; --p)
        width += out.page[p] == '<' || out.page[p] == '>' ? -1 : 1;
    // 3, 4. Word by word.
    int consumed = 0;
    const int n = help_sor_hossz(line, consumed);
    bool first = true;
    for (int p = 0; p < n;) {
        while (p < n && line[p] == ' ') ++p;
        if (p >= n) break;
        int e = p;
        while (e < n && line[e] != ' ') ++e;
        // The last word carries the line's carriage return with it, which adds one to its width.
        const int w = hstrxlen(line + p, e - p);
        // The 1 stands for the space before the word and is reckoned even when no space is
        // written. A word wider than the limit is not split; it goes on a line of its own.
        if (HELP_WIDTH < w + width + 1) {
            out.put('\r');
            width = w;
        } else {
            // The first word gets a space only if a line end was taken back before it; otherwise
            // it would stick to the previous line's last word.
            if (!first || blank_first) {
                out.put(' ');
                ++width;
            }
            width += w;
        }
        out.put(line + p, e - p);
        first = false;
        p = e;
    }
    if (out.cut) SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Help: the page is full at %d bytes", capacity);
    hAtteszmaradek1 = out.length - start;
    hAtteszmaradek2 = consumed;
}

// Appends a source line as it stands, its spaces and carriage return included, without wrapping.
// Reports its result in the same two globals as hTordelveAttesz.
void hAtteszSorvegeig(const char* line, char* page, int length, int capacity) {
    help_page_t out{page, std::clamp(length, 0, capacity), capacity};
    const int start = out.length;
    int consumed = 0;
    const int n = help_sor_hossz(line, consumed);
    if (!out.put(line, n)) {
        // What fits, so the page ends where it is full.
        const int room = capacity - out.length;
        // The refused append above wrote nothing, so the line's beginning can be copied from the
        // same place without doubling.
        out.put(line, room);
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Help: the page is full at %d bytes", capacity);
    }
    hAtteszmaradek1 = out.length - start;
    hAtteszmaradek2 = consumed;
}

// Builds a page from a file whose lines begin with a marker: '+' starts a new wrapped line, '-'
// continues the previous one, '*' is copied unwrapped. The first line without a marker ends the
// page. The buffer needs HELP_OLDAL_MERET + 1 bytes. Returns the page length, 0 for an unreadable
// file.
int hLoadFileEsTordel(const char* name, int mode, char* page) {
    // The spare zero byte lets the marker checks look one byte ahead at the end of the file.
    std::string raw(size_t(HELP_NYERS_MERET) + 1, '\0');
    const int raw_length = hLoadFile(name, mode, raw.data(), HELP_NYERS_MERET);
    raw[size_t(raw_length)] = 0;
    const char* in = raw.c_str();
    int n = 0;
    int p = 0;
    while (p < raw_length && (in[p] == '-' || in[p] == '+' || in[p] == '*')) {
        const char marker = in[p];
        if (in[p + 1] == '\r') {
            // An empty line: one line end; the marker, CR and LF consumed.
            if (n < HELP_OLDAL_MERET) page[n++] = '\r';
            p += 2;
            if (in[p] == '\n') ++p;
            continue;
        }
        // The byte after the marker is a separator and is skipped, unless the line or text ends
        // there. For "+ Hello\r\n" at 0 the text starts at 2, 7 bytes are consumed and the next
        // marker is expected at 9.
        const int q = p + 1 + (in[p + 1] != 0 && in[p + 1] != '\n' ? 1 : 0);
        if (marker == '*')
            hAtteszSorvegeig(in + q, page, n, HELP_OLDAL_MERET);
        else
            hTordelveAttesz(in + q, page, n, marker == '+', HELP_OLDAL_MERET);
        n += hAtteszmaradek1;
        p = q + hAtteszmaradek2;
        // Stopping here keeps each remaining line from logging the full page again.
        if (n >= HELP_OLDAL_MERET) break;
    }
    n = std::clamp(n, 0, int(HELP_OLDAL_MERET));
    page[n] = 0;
    return n;
}

// --- The selected page ---------------------------------------------------------------------------------------

void HelpReadIndex() {
    const char* name = ControlConfig.gesture_enabled ? "help/helpmain_mobile.txt" : "help/helpmain.txt";
    HelpMainHossz = hLoadFile(name, 0, HelpMainPlace, HELP_MAIN_MERET);
    HelpMainPlace[HelpMainHossz] = 0;
    MaxTopic = 0;
    const char* s = HelpMainPlace;
    const int n = HelpMainHossz;
    auto starts = [&](int a, const char* mark) {
        const int k = int(std::strlen(mark));
        return a + k <= n && std::memcmp(s + a, mark, size_t(k)) == 0;
    };
    // Returns n when the character does not occur, which the checks below rely on.
    auto find = [&](int from, char c) {
        while (from < n && s[from] != c) ++from;
        return from;
    };
    bool full_logged = false;
    for (int a = 0; a < n; ++a) {
        if (a % 10 == 0) FRISSITES();
        if (!starts(a, "<TOPIC")) continue;
        const int close = find(a + 6, '>');
        const int comma = find(a + 6, ',');
        // An entry needs its comma before its '>'; a broken one is passed over.
        if (close >= n || comma >= close) {
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Help: topic entry at %d of the index is broken", a);
            continue;
        }
        if (MaxTopic >= HELP_TOPIC_MAX) {
            if (!full_logged)
                SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Help: only %d topics are kept", int(HELP_TOPIC_MAX));
            full_logged = true;
            // Entries beyond the limit are still walked over, so the scan goes on behind their
            // '>'.
            a = close;
            continue;
        }
        TopicTipus& t = AllTopics[MaxTopic];
        t = {};
        // The name with its comma; a longer name is cut, the comma kept after it.
        const int name_length = std::min(comma - (a + 6), int(HELP_TOPICNEV_MERET) - 1);
        std::memcpy(t.TopicNev, s + a + 6, size_t(name_length));
        t.TopicNev[name_length] = ',';
        t.TopicNevHossz = name_length;
        const int file_length = close - (comma + 1);
        // Strictly less, to leave room for the closing zero. A name that is too long stays empty,
        // and TopicBetolto then shows an empty page.
        if (file_length < HELP_TOPICFAJL_MERET) {
            std::memcpy(t.TopicFajl, s + comma + 1, size_t(file_length));
            t.TopicFajl[file_length] = 0;
        } else {
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Help: a page file name of %d characters is not read",
                        file_length);
        }
        // Its subtopics up to the next "<T" or the end.
        int e = close + 1;
        while (e + 1 < n && !(s[e] == '<' && s[e + 1] == 'T')) ++e;
        // The search stops one byte early because it looks at pairs; this gives the last byte back
        // to the topic.
        if (e + 1 >= n) e = n;
        for (int b = close + 1; b < e; ++b) {
            if (!starts(b, "<SUBTOPIC")) continue;
            // A subtopic without its '>' ends at the next topic instead of running into it.
            const int sub_close = std::min(find(b + 9, '>'), e);
            if (t.SubTopicSzam < HELP_SUBTOPIC_MAX) {
                SubTopicTipus& sub = t.SubTopicok[t.SubTopicSzam++];
                // No closing zero is written after the name, so readers must go by
                // SubTopicNevHossz. Subtopics beyond HELP_SUBTOPIC_MAX are dropped without a
                // message.
                sub.SubTopicNevHossz = std::min(sub_close - (b + 9), int(HELP_SUBTOPICNEV_MERET));
                std::memcpy(sub.SubTopicNev, s + b + 9, size_t(sub.SubTopicNevHossz));
            }
            b = sub_close;
        }
        ++MaxTopic;
        a = close;
    }
}

// An invalid TopicSel gives an empty page, not an error. The pictures are searched in that case
// too, which sets HelpKepSzam to 0 so that no names of the previous page are found.
void TopicBetolto() {
    const bool valid = TopicSel >= 0 && TopicSel < MaxTopic;
    if (valid) {
        std::snprintf(HelpFilesAct, sizeof HelpFilesAct, "%s%s", HelpFilesPath, AllTopics[TopicSel].TopicFajl);
        HelpOldalHossz = AllTopics[TopicSel].TopicFajl[0] ? hLoadFileEsTordel(HelpFilesAct, 0, HelpTopicPlace) : 0;
        AllTopics[TopicSel].TopicHossz = HelpOldalHossz;
    } else {
        HelpFilesAct[0] = 0;
        HelpOldalHossz = 0;
    }
    HelpTopicPlace[HelpOldalHossz] = 0;
    HelpKikeresKepek();
}

void GetNumberOfLines() {
    // Line ends separate lines, so a page has one more line than it has '\r': "a\rb\r" counts as
    // 3, the last one empty.
    int lines = 1;
    for (int p = 0; p < HelpOldalHossz; ++p) lines += HelpTopicPlace[p] == '\r';
    if (lines > HELP_SOR_MAX) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Help: only the first %d of %d lines are shown", int(HELP_SOR_MAX),
                    lines);
        lines = HELP_SOR_MAX;
    }
    HelpSorSzam = lines;
    if (TopicSel >= 0 && TopicSel < MaxTopic) AllTopics[TopicSel].TopicSorSzam = lines;
}

// Fills one HelpTopicSor entry per line: colour and font in force at its start, its offset,
// whether it holds a picture, and its height.
void HelpPregeneralo() {
    // The first line starts with colour 1 and font 1 and has height 0, so it adds nothing to the
    // sum in GetRemainingPixels.
    HelpTopicSor[0] = {1, 1, 0, 0, 0};
    // One pass over the page: the colour and font before each line start, as ScanLastCol and ScanLastFnt give.
    int colour = 1, font = 1, line = 1;
    // The bound on line keeps the table within HELP_SOR_MAX, since GetNumberOfLines has capped
    // HelpSorSzam.
    for (int p = 0; p < HelpOldalHossz && line < HelpSorSzam; ++p) {
        const char c = HelpTopicPlace[p];
        if (c == '<' && p + 1 < HelpOldalHossz) {
            int digits = 0;
            if (HelpTopicPlace[p + 1] == 'C') colour = help_szamjegyek(HelpTopicPlace, HelpOldalHossz, p, digits);
            if (HelpTopicPlace[p + 1] == 'F') font = help_szamjegyek(HelpTopicPlace, HelpOldalHossz, p, digits);
        }
        if (c != '\r') continue;
        // A font command inside a line changes the height of the following lines only.
        HelpTopicSor[line] = {colour, font, p + 1, 0, help_cella_magassag(font) + HELP_SOR_KOZ};
        ++line;
    }
    for (int l = 0; l < HelpSorSzam; ++l) {
        for (int p = HelpTopicSor[l].SorKezdet; p + 1 < HelpOldalHossz && HelpTopicPlace[p] != '\r'; ++p)
            if (HelpTopicPlace[p] == '<' && HelpTopicPlace[p + 1] == 'P') {
                HelpTopicSor[l].SorKep = 1;
                break;
            }
    }
}

int ScanLastCol(int pos) {
    int colour = 1, font = 1;
    help_scan(HelpTopicPlace, HelpOldalHossz, pos, colour, font);
    return colour;
}

int ScanLastFnt(int pos) {
    int colour = 1, font = 1;
    help_scan(HelpTopicPlace, HelpOldalHossz, pos, colour, font);
    return font;
}

// Returns the offset after the next '\r', or the page length when there is none. In "ab\rcd\r"
// offset 0 leads to 3, 3 to 6, and 6 stays 6.
int hlpFindNextLine(int pos) {
    int p = std::max(pos, 0);
    while (p < HelpOldalHossz && HelpTopicPlace[p] != '\r') ++p;
    return std::min(p + 1, int(HelpOldalHossz));
}

// Lines count from 0; a number past the end gives the page length.
int hlpGotoLine(int n) {
    int p = 0;
    for (int l = 0; l < n && p < HelpOldalHossz; ++l) p = hlpFindNextLine(p);
    return p;
}

// Length of the plain text from the offset up to a command or line end; VoltSoremeles tells
// whether a line end stopped it. In "Use <C5>keys\r" offset 0 gives 4 and false. FindCommand(4)
// then sets colour 5, HelpParancsAtugras(4) gives 4, and offset 8 gives 4 and true.
int FindSorVege(int pos) {
    VoltSoremeles = false;
    int p = std::max(pos, 0);
    while (p < HelpOldalHossz && HelpTopicPlace[p] != '\r' && HelpTopicPlace[p] != '<') ++p;
    if (p < HelpOldalHossz && HelpTopicPlace[p] == '\r') VoltSoremeles = true;
    return p - pos;
}

// Recognises the command at the offset and stores its effect and inner length in the globals. When
// it returns false they keep their old values, so HelpParancsHossz must not be used then.
bool FindCommand(int pos) {
    if (help_at(pos) != '<') return false;
    int digits = 0;
    switch (help_at(pos + 1)) {
    case 'C':
        HelpAktSzin = help_szamjegyek(HelpTopicPlace, HelpOldalHossz, pos, digits);
        HelpParancsHossz = digits;
        return true;
    case 'F':
        HelpAktFont = help_szamjegyek(HelpTopicPlace, HelpOldalHossz, pos, digits);
        HelpParancsHossz = digits;
        return true;
    case 'P': HelpParancsHossz = help_kepnev_hossz(HelpTopicPlace, HelpOldalHossz, pos + 2); return true;
    case 'S':
        if (help_at(pos + 3) == 'B' && help_at(pos + 5) == 'O') {
            // "<SUBTOPIC>" is 10 bytes; HelpParancsAtugras adds 3, so 7 is stored here.
            HelpParancsHossz = 7;
            return true;
        }
        return false;
    default: return false;
    }
}

// Bytes to step over the command FindCommand has just recognised; the 3 covers '<', the letter and
// '>'. A picture name cut by the line end, "<Pab\r", wants 2 + 3 = 5 but gives 4, leaving the '\r'
// to be found as a line end.
int HelpParancsAtugras(int pos) {
    // The command's bytes, but never the line end after it nor past the page.
    const int want = HelpParancsHossz + 3;
    int p = pos;
    while (p < HelpOldalHossz && p - pos < want && (p == pos || HelpTopicPlace[p] != '\r')) ++p;
    // At least 1, so a loop that advances by the result cannot stand still.
    return std::max(p - pos, 1);
}

// Returns the page line holding the subtopic marker number n, counted from 0, or -1. It reads the
// line starts from HelpTopicSor, so HelpPregeneralo must have run for this page.
int FindSubTopic(int n) {
    int count = 0;
    for (int l = 0; l < HelpSorSzam; ++l) {
        int p = HelpTopicSor[l].SorKezdet;
        while (p < HelpOldalHossz && HelpTopicPlace[p] != '\r') {
            if (p + 10 <= HelpOldalHossz && std::memcmp(HelpTopicPlace + p, "<SUBTOPIC>", 10) == 0) {
                if (++count == n + 1) return l;
                p += 10;
            } else {
                ++p;
            }
        }
    }
    return -1;
}

// Sums the line heights from the given line to the last; a negative line counts as 0, one past the
// end gives 0.
int GetRemainingPixels(int line) {
    int sum = 0;
    for (int l = std::max(line, 0); l < HelpSorSzam; ++l) sum += HelpTopicSor[l].SorMagassag;
    return sum;
}

// Collects the page's picture names, then loads them into consecutive slots. A picture used twice
// takes two entries, as duplicates are not looked for.
void HelpKikeresKepek() {
    HelpKepSzam = 0;
    bool full_logged = false;
    for (int p = 0; p + 1 < HelpOldalHossz; ++p) {
        if (HelpTopicPlace[p] != '<' || HelpTopicPlace[p + 1] != 'P') continue;
        const int length = help_kepnev_hossz(HelpTopicPlace, HelpOldalHossz, p + 2);
        if (length >= HELP_KEP_NEV_MERET) {
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Help: a picture name of %d characters is not loaded", length);
            continue;
        }
        if (HelpKepSzam >= HELP_KEP_MAX) {
            if (!full_logged)
                SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Help: only %d pictures of a page are loaded",
                            int(HELP_KEP_MAX));
            full_logged = true;
            continue;
        }
        std::memcpy(HelpKepNevek[HelpKepSzam], HelpTopicPlace + p + 2, size_t(length));
        HelpKepNevek[HelpKepSzam][length] = 0;
        ++HelpKepSzam;
    }
    // Loading waits until the names are complete. The same slots serve every page, so each is
    // renamed and unloaded before it is loaded again.
    for (int i = 0; i < HelpKepSzam; ++i) {
        const int slot = HELP_KEP_SLOT + i;
        const std::string name = std::string("../help/") + HelpKepNevek[i];
        SetKepName(slot, name.c_str());
        UnLoadKep(slot);
        LoadKepToMemory(slot);
    }
}

// The name needs no closing zero, so it may point straight into the page. The search runs
// backwards: of equal names at entries 0 and 2, entry 2 is returned. 0 means the picture is not
// among the collected ones.
int HelpKepSlot(const char* name, int length) {
    for (int i = HelpKepSzam - 1; i >= 0; --i)
        if (int(std::strlen(HelpKepNevek[i])) == length && std::memcmp(HelpKepNevek[i], name, size_t(length)) == 0)
            return HELP_KEP_SLOT + i;
    return 0;
}
