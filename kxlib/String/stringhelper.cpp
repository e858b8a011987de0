// String and path helpers shared by every layer.
#include "kxlib/String/stringhelper.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace stringhelper {

namespace {

// Each byte stands on its own here, so explode must get this with whole false; as a whole
// delimiter it would match only a slash directly followed by a backslash.
const char* const separators = "/\\";

inline bool is_separator(char c) {
    return c == '/' || c == '\\';
}
inline bool is_continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Count of leading one-bits of a byte: the length a UTF-8 lead byte announces.
inline int leading_ones(char c) {
    // 0xE2 (binary 11100010) gives 3, but an ASCII byte gives 0 and a continuation byte 1, so
    // callers have to treat 0 and 1 apart from real lead bytes.
    int n = 0;
    for (unsigned b = static_cast<unsigned char>(c); b & 0x80; b = (b << 1) & 0xFF)
        ++n;
    return n;
}

// Branch-free: 'A'..'Z' is the only range shifted.
constexpr char lower_ascii(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    // The subtraction wraps in unsigned char, so one comparison tests both ends of the range: 'C'
    // gives 2 and is shifted, '@' gives 255 and stays, as do the bytes of UTF-8 characters.
    return static_cast<char>(u + (static_cast<unsigned char>(u - 'A') < 26u ? 32 : 0));
}
constexpr char upper_ascii(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return static_cast<char>(u - (static_cast<unsigned char>(u - 'a') < 26u ? 32 : 0));
}

} // namespace

std::string get_extension(const std::string& s) {
    const size_t dot = s.rfind('.');
    return dot == std::string::npos ? std::string() : s.substr(dot + 1);
}

std::string remove_extension(const std::string& s) {
    const size_t dot = s.rfind('.');
    return dot == std::string::npos ? s : s.substr(0, dot);
}

std::string replace_extension(const std::string& s, const std::string& ext) {
    // The dot is added here, so ext comes without one. "a.tar.gz" with "zip" gives "a.tar.zip",
    // and a name without a dot simply gains the extension.
    return remove_extension(s) + "." + ext;
}

std::string get_path(const std::string& s, bool with_separator) {
    const size_t sep = s.find_last_of(separators);
    if (sep == std::string::npos) return std::string();
    // For "data/a.txt" the separator is at 4, giving "data/" or "data". For "/a.txt" the form
    // without the separator is empty, the same result as for a bare file name.
    return s.substr(0, with_separator ? sep + 1 : sep);
}

std::string get_filename(const std::string& s) {
    const size_t sep = s.find_last_of(separators);
    return sep == std::string::npos ? s : s.substr(sep + 1);
}

std::string get_relative(const std::string& s, const std::string& base) {
    if (base.empty()) return s;
    // The match is by bytes and case sensitive, and a separator following base stays in the
    // result: "data/a" against "data" gives "/a". An empty result means that s equals base or does
    // not begin with it.
    return has_prefix(s, base) ? s.substr(base.size()) : std::string();
}

bool is_path_absolute(const std::string& s) {
    const size_t sep = s.find_first_of(separators);
    if (sep == std::string::npos) return false;
    if (sep == 0) return true;
    // A colon ahead of the first separator marks a drive, as in "c:/x" where 1 < 2. Without a
    // colon find returns npos, which is never below sep, so the path counts as relative.
    return s.find(':') < sep;
}

std::string fixup(const std::string& s) {
    // Runs on every file open: one table load per byte.
    static constexpr auto table = [] {
        // Filled at compile time, which is why lower_ascii has to stay constexpr.
        std::array<char, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[size_t(b)] = b == '\\' ? '/' : lower_ascii(char(b));
        return t;
    }();
    std::string r(s);
    // The cast to unsigned char matters where char is signed: a UTF-8 byte would otherwise become
    // a negative index outside the table.
    for (char& c : r)
        c = table[static_cast<unsigned char>(c)];
    return r;
}

bool validate(const std::string& s) {
    // Rejects exactly the bytes that fixup would change, so a change to either function needs the
    // same change in the other.
    for (char c : s)
        if (c == '\\' || (c >= 'A' && c <= 'Z')) return false;
    return true;
}

std::string trimSlash(const std::string& s) {
    if (!s.empty() && s.back() == '/') return s.substr(0, s.size() - 1);
    return s;
}

std::string resolve_relative_path(const std::string& s) {
    if (s.empty()) return std::string();
    // Only a doubled separator or two dots in a row cause a rebuild; any other path comes back
    // untouched, backslashes included. A name like "a..b" also triggers it, but survives because
    // only a component equal to ".." is resolved below.
    bool needs = false;
    for (size_t i = 1; i < s.size() && !needs; ++i)
        needs = (is_separator(s[i]) && is_separator(s[i - 1])) || (s[i] == '.' && s[i - 1] == '.');
    if (!needs) return s;

    std::vector<std::string> parts;
    // Leaving out empty pieces is what collapses doubled separators. It also loses a leading
    // separator, which the return statement puts back, and a trailing one, which stays off.
    explode(separators, s, parts, false, false);
    for (size_t i = 0; i < parts.size();) {
        if (parts[i] != "..") {
            ++i;
            continue;
        }
        // After this erase, i is at the component that followed "..". In "a/b/../c" i is 2: ".."
        // goes, then "b", and i becomes 1, at "c", giving "a/c". With nothing in front of it, ".."
        // is just dropped.
        parts.erase(parts.begin() + i);
        if (i > 0) {
            parts.erase(parts.begin() + (i - 1));
            --i;
        }
    }
    const std::string joined = join("/", parts);
    return is_separator(s[0]) ? "/" + joined : joined;
}

std::string to_lower(const std::string& s) {
    std::string r(s);
    for (char& c : r)
        c = lower_ascii(c);
    return r;
}

std::string to_upper(const std::string& s) {
    std::string r(s);
    for (char& c : r)
        c = upper_ascii(c);
    return r;
}

bool isWS(const char& ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
}

bool isAlphaNumeric(const char& ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
}

bool has_prefix(const std::string& s, const std::string& p) {
    return p.size() <= s.size() && s.compare(0, p.size(), p) == 0;
}

bool has_postfix(const std::string& s, const std::string& p) {
    // Unlike has_prefix, which accepts an empty p, this returns false for one.
    return !p.empty() && p.size() <= s.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

std::string get_template_type_name(const std::string& s) {
    const size_t open = s.find('<');
    if (open == std::string::npos) return std::string();
    const size_t close = s.find('>', open + 1);
    if (close == std::string::npos) return s.substr(open + 1);
    return s.substr(open + 1, close - open - 1);
}

void trim_inplace(std::string& s, bool left, bool right) {
    // Signed on purpose: j reaches -1 for an empty string or one that is blank throughout, where
    // size_t would wrap round.
    const long n = long(s.size());
    long i = 0, j = n - 1;
    if (left)
        while (i < n && isWS(s[i]))
            ++i;
    if (right)
        while (j >= 0 && isWS(s[j]))
            --j;
    if (j < i) return;
    s = s.substr(size_t(i), size_t(j - i + 1));
}

std::string trim(const std::string& s, bool left, bool right) {
    std::string r(s);
    trim_inplace(r, left, right);
    return r;
}

// Each delimiter found ends the piece [start, hit), unless the quote characters counted since
// quote_start are odd in number; then the piece stays open and the search goes on. Neither text
// nor delimiters may be an element of out, because out is cleared before they are read.
void explode(const std::string& delimiters, const std::string& text, std::vector<std::string>& out,
             bool whole, bool keep_empty, std::vector<unsigned long>* positions, char quote) {
    constexpr size_t none = std::string::npos;
    out.clear();
    if (positions) positions->clear();
    // The recorded offset belongs to the untrimmed piece: "a, b" split at "," gives the pieces "a"
    // and "b" with offsets 0 and 2, the second being that of the blank.
    auto emit = [&](size_t from, size_t to) {
        out.push_back(text.substr(from, to - from));
        trim_inplace(out.back());
        if (positions) positions->push_back(from);
    };
    // An empty whole delimiter would be found at every position without advancing: it splits nothing.
    const bool can_split = !delimiters.empty();
    const size_t delimiter_length = whole ? delimiters.size() : 1;
    size_t start = 0, quote_start = none, quote_count = 0;
    for (;;) {
        const size_t hit = !can_split ? none
                           : whole    ? text.find(delimiters, start)
                                      : text.find_first_of(delimiters, start);
        if (hit == none) break;
        if (start < hit) {
            if (quote) {
                // For x,"a,b",c split at commas, the piece from 2 to 4 holds one quote, so
                // quote_start becomes 2. The next hit at 7 brings the count to 2, and the range 2
                // to 7 is emitted as one piece with its quotes still on it.
                const size_t n = size_t(std::count(text.begin() + start, text.begin() + hit, quote));
                if (quote_start != none) {
                    quote_count += n;
                    if (quote_count % 2) {
                        start = hit + delimiter_length;
                        continue;
                    }
                    start = quote_start;
                    quote_start = none;
                } else if (n % 2) {
                    quote_start = start;
                    quote_count = n;
                    start = hit + delimiter_length;
                    continue;
                }
            }
            emit(start, hit);
        } else if (keep_empty && quote_start == none) {
            // An empty piece inside an open quote belongs to the quoted piece; emitting it would put a
            // spurious "" ahead of the quoted text.
            emit(start, start);
        }
        start = hit + delimiter_length;
    }
    // A quote that never closes takes the rest of the text as one piece, delimiters included,
    // starting where the quoted piece began.
    if (quote_start != none) start = quote_start;
    // With keep_empty, "a," ends in an extra "" and an empty text gives a single ""; without it,
    // an empty text gives no pieces at all.
    if (start < text.size())
        emit(start, text.size());
    else if (keep_empty)
        emit(start, start);
}

std::vector<std::string> explode(const std::string& delimiters, const std::string& text, bool whole,
                                 bool keep_empty, char quote) {
    std::vector<std::string> out;
    explode(delimiters, text, out, whole, keep_empty, nullptr, quote);
    return out;
}

std::vector<std::string> explode_nonblank(const std::string& delimiter, const std::string& text) {
    std::vector<std::string> pieces;
    // The temporary vector lives until the loop ends, so its strings can be moved out. Testing for
    // empty() would not be enough, since trimming leaves a blank piece as it was.
    for (std::string& piece : explode(delimiter, text))
        if (piece.find_first_not_of(" \t\r\n") != std::string::npos) pieces.push_back(std::move(piece));
    return pieces;
}

std::string join(const std::string& separator, const std::vector<std::string>& parts) {
    std::string r;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) r += separator;
        r += parts[i];
    }
    return r;
}

void replace(std::string& s, const std::string& from, const std::string& to, bool whole_word) {
    // An empty search text would match everywhere without advancing.
    if (from.empty()) return;
    std::string out;
    // copied is the first byte of s not yet in out, pos the place where the next search begins.
    // They part when a match is rejected.
    size_t copied = 0, pos = 0;
    bool changed = false;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        const size_t end = pos + from.size();
        out.append(s, copied, pos - copied);
        copied = pos;
        // The byte before is the one in the string as changed so far, possibly the end of an inserted text.
        const bool joined_before = !out.empty() && isAlphaNumeric(out.back());
        const bool joined_after = end < s.size() && isAlphaNumeric(s[end]);
        if (whole_word && (joined_before || joined_after)) {
            // The search skips the rejected match while copied stays at its start, so its text
            // reaches out with the next append. Replacing whole words "cat" by "dog" turns "cat
            // concat cat" into "dog concat dog".
            pos = end;
            continue;
        }
        out += to;
        copied = pos = end;
        changed = true;
    }
    if (!changed) return;
    out.append(s, copied, std::string::npos);
    // s stays unmodified until here, after the last use of from and to, so either may refer to s
    // itself.
    s.swap(out);
}

bool match_pattern(const std::string& text, const std::string& pattern) {
    const size_t T = text.size(), P = pattern.size();
    auto matches = [&](size_t a, size_t b) { return pattern[b] == '?' || pattern[b] == text[a]; };

    // Everything before the first star has to match at the very start of the text. If the pattern
    // runs out here it held no star, and the text must have run out too.
    size_t i = 0, j = 0;
    while (i < T && j < P && pattern[j] != '*' && matches(i, j))
        ++i, ++j;
    if (j == P) return i == T;
    if (pattern[j] != '*') return false;

    // States (i, j): text before i matched, pattern[j] is a star. Each is visited once, so the search is
    // bounded.
    std::vector<bool> visited((T + 1) * (P + 1), false);
    std::vector<std::pair<size_t, size_t>> stack;
    visited[i * (P + 1) + j] = true;
    stack.emplace_back(i, j);
    while (!stack.empty()) {
        const auto [si, sj] = stack.back();
        stack.pop_back();
        if (si == T && sj == P) return true;
        if (sj == P) continue;
        // k tries each place where the star's run could end. A star that closes the pattern takes
        // all remaining text at once, without comparing.
        for (size_t k = si; k <= T; ++k) {
            size_t a = T, b = P;
            if (sj + 1 != P) {
                a = k;
                b = sj + 1;
                while (a < T && b < P && pattern[b] != '*' && matches(a, b))
                    ++a, ++b;
                // The piece after the star must run up to the next star or finish together with
                // the text. For "a*b" on "axbb", k = 2 matches a "b" but leaves text over, so it
                // is refused; k = 3 ends both and succeeds.
                if (!(a == T && b == P) && !(b < P && pattern[b] == '*')) continue;
            }
            const size_t key = a * (P + 1) + b;
            if (visited[key]) continue;
            visited[key] = true;
            stack.emplace_back(a, b);
        }
    }
    return false;
}

std::string format(const char* fmt, ...) {
    // A format that fails for every size (e.g. a wide string the locale cannot encode) would otherwise
    // double the buffer until memory runs out.
    constexpr size_t error_cap = 1u << 20;
    size_t size = 100;
    std::string r;
    for (;;) {
        r.resize(size);
        // The argument list is used up by each vsnprintf call, so every attempt has to start it
        // afresh.
        va_list args;
        va_start(args, fmt);
        const int n = vsnprintf(r.data(), size, fmt, args);
        va_end(args);
        if (n >= 0 && size_t(n) < size) {
            r.resize(size_t(n));
            return r;
        }
        // The count leaves out the terminator. A result of 150 bytes fails at size 100, reports
        // 150, and fits on the second attempt with 151.
        if (n >= 0) {
            size = size_t(n) + 1;
        } else if (size < error_cap) {
            size = std::min(size * 2, error_cap);
        } else {
            SDL_Log("format: cannot format \"%s\"", fmt);
            return std::string();
        }
    }
}

std::string format(int size, const char* fmt, ...) {
    // A size below 1 leaves no room even for the terminator.
    const size_t n_size = size_t(std::max(size, 1));
    std::string r(n_size, '\0');
    va_list args;
    va_start(args, fmt);
    const int n = vsnprintf(r.data(), n_size, fmt, args);
    va_end(args);
    if (n < 0) return std::string();
    // vsnprintf reports the uncut length: size 5 with "abcdef" gives 6, and the minimum with 4
    // keeps "abcd". The cut counts bytes and may fall inside a UTF-8 character.
    r.resize(std::min(size_t(n), n_size - 1));
    return r;
}

std::string from_uint32(unsigned v) {
    return std::to_string(v);
}

unsigned from_hex(const std::string& s) {
    unsigned v = 0;
    for (char c : s) {
        unsigned d = 0;
        if (c >= '0' && c <= '9')
            d = unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            d = unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            d = unsigned(c - 'A' + 10);
        // A byte that is no digit still takes up a place: "1g2" gives 0x102. A leading "0x" adds
        // only zeros, so "0x1F" gives 31.
        v = v * 16u + d;
    }
    return v;
}

int hexdigit(const char& ch) {
    return ch <= '9' ? ch - '0' : ch - 'a' + 10;
}

std::string escaped_unicode_to_utf8(const std::string& s) {
    std::string r(s);
    size_t p = 0;
    // Written as a sum because r.size() - 6 would wrap for strings shorter than an escape.
    while (p + 6 <= r.size()) {
        if (r[p] != '\\' || r[p + 1] != 'u') {
            ++p;
            continue;
        }
        // The digits go through lower_ascii first, since hexdigit handles only the lower-case
        // letters.
        int c = 0;
        for (int k = 0; k < 4; ++k)
            c = c * 16 + hexdigit(lower_ascii(r[p + 2 + size_t(k)]));
        if (c >= 0xD800 && c <= 0xDFFF) {
            ++p;
            continue;
        }
        // Zero-filled and one byte longer than the longest encoding written here, so strlen below
        // always finds a terminator.
        char enc[4] = {};
        if (c < 0x80) {
            enc[0] = char(c);
        } else if (c < 0x800) {
            enc[0] = char(0xC0 | (c >> 6));
            enc[1] = char(0x80 | (c & 0x3F));
        } else {
            enc[0] = char(0xE0 | (c >> 12));
            enc[1] = char(0x80 | ((c >> 6) & 0x3F));
            enc[2] = char(0x80 | (c & 0x3F));
        }
        // Code point 0 gives an empty encoding: the escape is removed.
        const size_t len = strlen(enc);
        r.replace(p, 6, enc, len);
        p += len;
    }
    return r;
}

int utf8_get_offset_pos(const std::string& s, int bytes) {
    // Negative counts act as 0 and larger ones as the whole string. An offset inside a character
    // counts that character, so one byte of a two-byte character gives 1.
    const size_t end = size_t(std::clamp<long>(bytes, 0, long(s.size())));
    int chars = 0;
    for (size_t i = 0; i < end; ++i)
        if (!is_continuation(s[i])) ++chars;
    return chars;
}

int utf8_get_pos_offset(const std::string& s, int chars) {
    if (chars <= 0) return 0;
    int seen = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (is_continuation(s[i])) continue;
        // seen is the number of characters begun before i. With a two-byte character followed by
        // "a", character 1 is found at offset 2, after the continuation byte has been skipped.
        if (seen == chars) return int(i);
        ++seen;
    }
    return int(s.size());
}

std::string utf8_cut_chars(const std::string& s, int n) {
    // Steps by the length each lead byte announces, not by looking at continuation bytes. The
    // minimum of 1 moves past ASCII bytes, which announce 0. An n of 0 or less gives the empty
    // string.
    size_t i = 0;
    for (int count = 0; i < s.size() && count < n; ++count)
        i += size_t(std::max(leading_ones(s[i]), 1));
    // A lead byte may announce more bytes than remain.
    return s.substr(0, std::min(i, s.size()));
}

std::string utf8_cut_bytes(const std::string& s, int n) {
    const size_t cut = std::min(size_t(std::max(n, 0)), s.size());
    // Walks back over trailing continuation bytes to one past the last byte that begins a
    // character. Reaching 0 means there is no such byte, and the plain cut is returned.
    size_t last = cut;
    while (last > 0 && is_continuation(s[last - 1]))
        --last;
    if (last == 0) return s.substr(0, cut);
    const size_t lead = last - 1;
    const int ones = leading_ones(s[lead]);
    // The last character stays only if the bytes from its lead to the cut match the announced
    // length. For "a" plus a two-byte character, n = 2 leaves one byte of the two, so only "a" is
    // returned; n = 3 keeps everything.
    if (ones >= 2 && size_t(ones) != cut - lead) return s.substr(0, lead);
    return s.substr(0, cut);
}

} // namespace stringhelper
