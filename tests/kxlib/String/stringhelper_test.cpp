/*
 * Pins down the exact results of a set of free string functions: paths, ASCII case, trimming,
 * splitting, replacing, wildcards, formatting, numbers and UTF-8. Most tests walk a table of
 * inputs and expected outputs and print the failing input. The functions build on each other's
 * conventions, so edge cases such as whitespace-only text surviving a trim show up again in
 * splitting. Letters are handled as ASCII bytes, and multi-byte characters matter only to the
 * Unicode functions.
 */
#include "kxlib/String/stringhelper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>

namespace sh = stringhelper;

namespace {

using Pieces = std::vector<std::string>;

// "é" in UTF-8.
const std::string e_acute = "\xC3\xA9";

} // namespace

// The dot is searched in the whole string, so a dot in a directory name counts when the file name
// has none: "dir.d/file" splits into "dir" and "d/file". Without a dot the extension is empty and
// removal returns the input, which is why replacing on "readme" appends ".txt".
TEST(StringhelperPaths, ExtensionsAreTakenAfterTheLastDotAnywhere) {
    struct Case {
        std::string s, extension, without;
    } cases[] = {
        {"gfx/ship.png", "png", "gfx/ship"}, {"a.tar.gz", "gz", "a.tar"},
        {"dir.d/file", "d/file", "dir"},     {"noext", "", "noext"},
        {"trailing.", "", "trailing"},       {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sh::get_extension(c.s), c.extension) << c.s;
        EXPECT_EQ(sh::remove_extension(c.s), c.without) << c.s;
    }
    EXPECT_EQ(sh::replace_extension("gfx/ship.png", "dds"), "gfx/ship.dds");
    EXPECT_EQ(sh::replace_extension("readme", "txt"), "readme.txt");
}

// The path with its separator plus the file name gives back the input in each row. Without the
// separator, "/root" and "c.txt" both have an empty path, so only the longer form tells the root
// directory from no directory.
TEST(StringhelperPaths, PathAndFilenameSplitAtTheLastSeparatorOfEitherKind) {
    struct Case {
        std::string s, path, path_with_separator, filename;
    } cases[] = {
        {"a/b/c.txt", "a/b", "a/b/", "c.txt"},
        {"a\\b\\c.txt", "a\\b", "a\\b\\", "c.txt"},
        {"a/b\\c.txt", "a/b", "a/b\\", "c.txt"},
        {"c.txt", "", "", "c.txt"},
        {"dir/", "dir", "dir/", ""},
        {"/root", "", "/", "root"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sh::get_path(c.s), c.path) << c.s;
        EXPECT_EQ(sh::get_path(c.s, true), c.path_with_separator) << c.s;
        EXPECT_EQ(sh::get_filename(c.s), c.filename) << c.s;
    }
}

// The base is cut off as plain text, so it carries its own trailing slash here; an empty result
// reports that the path does not start with the base.
TEST(StringhelperPaths, RelativeStripsALeadingBaseOrGivesEmpty) {
    EXPECT_EQ(sh::get_relative("data/gfx/a.png", "data/"), "gfx/a.png");
    EXPECT_EQ(sh::get_relative("data/gfx/a.png", "save/"), "");
    EXPECT_EQ(sh::get_relative("data", "data/gfx"), "");
    EXPECT_EQ(sh::get_relative("data/gfx/a.png", ""), "data/gfx/a.png");
}

// A drive counts only when a separator follows the colon: "C:data" is relative to the current
// directory of that drive. A colon further in, as in "a/b:c", means nothing.
TEST(StringhelperPaths, AbsolutePathsStartWithASeparatorOrADrive) {
    struct Case {
        std::string s;
        bool absolute;
    } cases[] = {
        {"/x", true},      {"\\x", true},   {"C:\\games", true}, {"C:/games", true}, {"C:data", false},
        {"data/x", false}, {"data", false}, {"", false},         {"a/b:c", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sh::is_path_absolute(c.s), c.absolute) << c.s;
}

TEST(StringhelperPaths, FixupLowersAsciiAndTurnsBackslashesIntoSlashes) {
    struct Case {
        std::string s, fixed;
    } cases[] = {
        {"Data\\Gfx\\A.PNG", "data/gfx/a.png"},
        {"already/fine.txt", "already/fine.txt"},
        {"@[`{ZAza\\/", "@[`{zaza//"}, // the bytes next to the letter ranges stay
        {"\xC3\x89t\xC3\xA9.OGG", "\xC3\x89t\xC3\xA9.ogg"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sh::fixup(c.s), c.fixed) << c.s;
        // Ties the two functions together: whatever fixup returns has to pass validate, also for
        // input that would fail it.
        EXPECT_TRUE(sh::validate(sh::fixup(c.s))) << c.s;
    }
}

// One backslash or one capital letter is enough to reject a path.
TEST(StringhelperPaths, ValidateAcceptsOnlyFixupForm) {
    EXPECT_TRUE(sh::validate("data/gfx/a.png"));
    EXPECT_TRUE(sh::validate(""));
    EXPECT_FALSE(sh::validate("data\\a.png"));
    EXPECT_FALSE(sh::validate("data/A.png"));
}

// Only '/' counts, so a path ending in a backslash has to go through fixup first to lose it.
TEST(StringhelperPaths, TrimSlashDropsOneTrailingSlashOnly) {
    EXPECT_EQ(sh::trimSlash("data/"), "data");
    EXPECT_EQ(sh::trimSlash("data//"), "data/");
    EXPECT_EQ(sh::trimSlash("data\\"), "data\\");
    EXPECT_EQ(sh::trimSlash("data"), "data");
    EXPECT_EQ(sh::trimSlash(""), "");
}

// Components are collected and each ".." takes back the one before it: "a/b/c/../../d/" drops c,
// then b, and leaves "a/d" without the trailing slash. A ".." with nothing to take back is
// discarded. In these rows only ".." or a doubled separator causes a rewrite with '/'; otherwise
// the text comes back unchanged, backslashes and "." included.
TEST(StringhelperPaths, ResolveRelativePathAppliesDotDotComponents) {
    struct Case {
        std::string s, resolved;
    } cases[] = {
        {"a/b/../c", "a/c"},
        {"/a//b", "/a/b"},
        {"../x", "x"},
        {"a/../../b", "b"},
        {"a/./b", "a/./b"}, // nothing to resolve: returned as is
        {"a\\b\\..\\c", "a/c"},
        {"\\a\\\\b", "/a/b"},
        {"..\\x", "x"},
        {"a\\..\\..\\b", "b"},
        {"a\\.\\b", "a\\.\\b"},
        {"a/b/c/../../d/", "a/d"},
        {"a/./b/../c", "a/./c"},
        {"a..b/c", "a..b/c"}, // ".." inside a name triggers resolving but is no component
        {"..", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sh::resolve_relative_path(c.s), c.resolved) << c.s;
}

// The bytes C3 89 (É) do not become C3 A9 (é), because neither lies in the ASCII letter ranges.
TEST(StringhelperCase, CaseConversionTouchesAsciiLettersOnly) {
    const std::string all = "Hello, World! @[`{ 09 " + e_acute + "\xC3\x89";
    EXPECT_EQ(sh::to_lower(all), "hello, world! @[`{ 09 " + e_acute + "\xC3\x89");
    EXPECT_EQ(sh::to_upper(all), "HELLO, WORLD! @[`{ 09 " + e_acute + "\xC3\x89");
}

TEST(StringhelperCase, CharacterClassesAreAsciiOnly) {
    // The counter is an int because a char could not reach 256 and the loop would not end. From
    // 128 on the cast may give negative chars, which must fall into neither class. Vertical tab
    // and form feed are not whitespace here, unlike with isspace.
    for (int b = 0; b < 256; ++b) {
        const char c = char(b);
        const bool ws = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        const bool alnum = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9');
        EXPECT_EQ(sh::isWS(c), ws) << b;
        EXPECT_EQ(sh::isAlphaNumeric(c), alnum) << b;
    }
}

// The empty string is a prefix of any text but not a postfix, so the two functions cannot be
// swapped for each other when the searched part may be empty.
TEST(StringhelperCase, PrefixAndPostfix) {
    EXPECT_TRUE(sh::has_prefix("texture.png", "tex"));
    EXPECT_TRUE(sh::has_prefix("texture.png", ""));
    EXPECT_TRUE(sh::has_prefix("", ""));
    EXPECT_FALSE(sh::has_prefix("te", "tex"));
    EXPECT_FALSE(sh::has_prefix("texture.png", "png"));

    EXPECT_TRUE(sh::has_postfix("texture.png", ".png"));
    EXPECT_TRUE(sh::has_postfix("png", "png"));
    EXPECT_FALSE(sh::has_postfix("texture.png", ""));
    EXPECT_FALSE(sh::has_postfix("ng", "png"));
    EXPECT_FALSE(sh::has_postfix("texture.png", "tex"));
}

// The text ends at the first '>', not the matching one, so a nested "map<a, b<c>>" is cut to "a,
// b<c". A missing '>' takes the rest of the string, and a missing '<' gives an empty name.
TEST(StringhelperCase, TemplateTypeNameIsTheTextBetweenTheFirstAngleBrackets) {
    EXPECT_EQ(sh::get_template_type_name("vector<int>"), "int");
    EXPECT_EQ(sh::get_template_type_name("resptr<JSONValue> x"), "JSONValue");
    EXPECT_EQ(sh::get_template_type_name("map<a, b<c>>"), "a, b<c");
    EXPECT_EQ(sh::get_template_type_name("vector<int"), "int");
    EXPECT_EQ(sh::get_template_type_name("plain"), "");
}

// Whitespace-only text is left as it is, so a caller cannot detect blank input by trimming and
// then testing for empty.
TEST(StringhelperTrim, TrimsWhitespaceAtTheChosenEnds) {
    struct Case {
        std::string s;
        bool left, right;
        std::string trimmed;
    } cases[] = {
        {" a ", true, true, "a"},
        {" a ", true, false, "a "},
        {" a ", false, true, " a"},
        {" a ", false, false, " a "},
        {"\t\r\n a b \n", true, true, "a b"},
        {"  ", true, true, "  "}, // whitespace only: left unchanged
        {"  ", false, true, "  "},
        {"", true, true, ""},
        {"x", true, true, "x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sh::trim(c.s, c.left, c.right), c.trimmed) << '"' << c.s << '"' << c.left << c.right;
        // The in-place form changes its argument, so it works on a copy and must agree with the
        // returning form.
        std::string in_place = c.s;
        sh::trim_inplace(in_place, c.left, c.right);
        EXPECT_EQ(in_place, c.trimmed);
    }
}

// With whole set, the delimiter string is matched as one unit; otherwise each of its bytes splits.
// So "a::b:c::" has two "::" delimiters in the first mode, but five ':' in the second, giving six
// pieces of which three are empty. Empty text is one empty piece, or none when empties are
// dropped. Pieces of blanks are not empty, since trimming leaves them alone.
TEST(StringhelperExplode, SplitsTrimsAndDropsOrKeepsEmptyPieces) {
    struct Case {
        std::string delimiters, text;
        bool whole, keep_empty;
        Pieces pieces;
    } cases[] = {
        {",", "a, b,,c", true, false, {"a", "b", "c"}},
        {",", "a, b,,c", true, true, {"a", "b", "", "c"}},
        {",", "a,", true, false, {"a"}},
        {",", "a,", true, true, {"a", ""}},
        {",", ",a", true, true, {"", "a"}},
        {",", "", true, false, {}},
        {",", "", true, true, {""}},
        {",", "abc", true, false, {"abc"}},
        {",", " , ", true, false, {" ", " "}}, // whitespace-only pieces are emitted unchanged
        {"::", "a::b:c::", true, false, {"a", "b:c"}},
        {"::", "a::b:c::", false, true, {"a", "", "b", "c", "", ""}},
        {"/\\", "x/y\\z", false, false, {"x", "y", "z"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sh::explode(c.delimiters, c.text, c.whole, c.keep_empty), c.pieces)
            << c.text << " whole " << c.whole << " keep " << c.keep_empty;
}

// The quote characters stay in the piece, so '' has two bytes and survives the dropping of empty
// pieces. Delimiters between quotes do not split, and two in a row there make no empty piece even
// when empties are kept.
TEST(StringhelperExplode, QuotesKeepDelimitersInsideOnePiece) {
    struct Case {
        std::string text;
        bool keep_empty;
        Pieces pieces;
    } cases[] = {
        {"a,'b,c',d", false, {"a", "'b,c'", "d"}},
        {"a'b,c',d", false, {"a'b,c'", "d"}}, // a quote opened inside a piece takes in the whole piece
        {"'x,y,z',w", false, {"'x,y,z'", "w"}},
        {"a,'b,c", false, {"a", "'b,c"}}, // an unclosed quote runs to the end
        {"'a,,b',c", true, {"'a,,b'", "c"}},
        {"'a,,b", true, {"'a,,b"}},
        {"'','x'", false, {"''", "'x'"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sh::explode(",", c.text, true, c.keep_empty, '\''), c.pieces) << c.text;
    // Without a quote character the quotes are ordinary bytes.
    EXPECT_EQ(sh::explode(",", "a'b,c',d"), (Pieces{"a'b", "c'", "d"}));
}

TEST(StringhelperExplode, PositionsAreTheOffsetsOfTheUntrimmedPieces) {
    // Both outputs start with old content to show that they are replaced, not appended to.
    Pieces out{"stale"};
    std::vector<unsigned long> positions{99};
    sh::explode(",", "a, b,,\"c,d\", e", out, true, true, &positions, '"');
    EXPECT_EQ(out, (Pieces{"a", "b", "", "\"c,d\"", "e"}));
    // Offsets point at the start of the piece before trimming: b is reported at 2, where its
    // leading blank stands, not at 3. The empty piece sits at 5, on the comma that ends it.
    EXPECT_EQ(positions, (std::vector<unsigned long>{0, 2, 5, 6, 12}));

    // With no pieces, the results of the call above must still be cleared from both vectors.
    sh::explode(",", "", out, true, false, &positions);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(positions.empty());
}

// Empty text can be found at every offset, so this case has to be handled apart from the normal
// search; the input comes back as one piece.
TEST(StringhelperExplode, EmptyWholeDelimiterSplitsNothing) {
    EXPECT_EQ(sh::explode("", "a,b"), (Pieces{"a,b"}));
    EXPECT_EQ(sh::explode("", "a,b", false), (Pieces{"a,b"}));
}

// Empty parts still get their separators, so three parts always give two. An empty list and an
// empty separator are both allowed.
TEST(StringhelperJoin, PutsTheSeparatorBetweenParts) {
    EXPECT_EQ(sh::join(", ", {}), "");
    EXPECT_EQ(sh::join(", ", {"a"}), "a");
    EXPECT_EQ(sh::join(", ", {"a", "", "c"}), "a, , c");
    EXPECT_EQ(sh::join("", {"a", "b"}), "ab");
}

// A whole word needs a neighbour that is no letter or digit, or the end of the text, on both
// sides: "in9" stays, "in_x" changes. In "..x" the first dot becomes "a", which then stands before
// the second dot and makes it part of a word, so the result is "a.x". Occurrences do not overlap:
// "aaaa" holds "aa" twice.
TEST(StringhelperReplace, ReplacesLeftToRightWithoutRescanning) {
    struct Case {
        std::string s, from, to;
        bool whole_word;
        std::string result;
    } cases[] = {
        {"in bin in", "in", "out", true, "out bin out"},
        {"in bin in", "in", "out", false, "out bout out"},
        {"in_x in9 (in)", "in", "out", true, "out_x in9 (out)"}, // '_' is no word byte
        {"aaa", "a", "aa", false, "aaaaaa"},                     // inserted text is not rescanned
        {"aaaa", "aa", "b", false, "bb"},
        {"abab", "ab", "", false, ""},
        {"nothing", "x", "y", false, "nothing"},
        {"", "x", "y", false, ""},
        {"ab b", "b", "", true, "ab "},
        {"x.x", ".", "a", true, "x.x"},
        // After a replacement the byte before the next occurrence is the end of the inserted text.
        {"..x", ".", "a", true, "a.x"},
    };
    for (const Case& c : cases) {
        // The function edits the string in place, so each row works on its own copy.
        std::string s = c.s;
        sh::replace(s, c.from, c.to, c.whole_word);
        EXPECT_EQ(s, c.result) << c.s << " " << c.from << "->" << c.to << " whole " << c.whole_word;
    }
}

// Empty text matches everywhere, so a replacement loop that accepted it could go on inserting
// without end.
TEST(StringhelperReplace, EmptySearchTextChangesNothing) {
    std::string s = "abc";
    sh::replace(s, "", "x");
    EXPECT_EQ(s, "abc");
}

// '?' takes exactly one character and '*' any run, also an empty one. A star may have to grow
// after a false start: for "abxbc" and "a*bc" the first b is followed by x, so the star takes "bx"
// and the match resumes at the second b. Pattern and text must end together, which is why "*.ogg"
// rejects "music.ogg.bak".
TEST(StringhelperMatchPattern, WildcardsMatchTheWholeText) {
    struct Case {
        std::string text, pattern;
        bool match;
    } cases[] = {
        {"music.ogg", "*.ogg", true},
        {"music", "music*", true},
        {"", "*", true},
        {"", "", true},
        {"ab", "a?c", false},
        {"abc", "a?c", true},
        {"music.ogg", "*.wav", false},
        {"a", "", false},
        {"", "?", false},
        {"abc", "*", true},
        {"abc", "**", true},
        {"abc", "a*b*c", true},
        {"abxbc", "a*bc", true},
        {"abxbd", "a*bc", false},
        {"aXbYc", "a*b*c*", true},
        {"aaa", "*a*a*a*", true},
        {"aa", "*a*a*a*", false},
        {"data/gfx/a.png", "data/*/?.png", true},
        {"music.ogg.bak", "*.ogg", false},
        {"x", "\\?", false}, // no escape character: a backslash matches itself
        {"\\x", "\\?", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sh::match_pattern(c.text, c.pattern), c.match) << c.text << " ~ " << c.pattern;
}

// A matcher that goes back to every earlier star would try a huge number of ways to spread the
// letters before giving up on the missing b. Going back to the latest star is enough. No time is
// measured, so a regression shows as a test that does not finish.
TEST(StringhelperMatchPattern, ManyStarsOnALongTextStayBounded) {
    const std::string text(300, 'a');
    EXPECT_FALSE(sh::match_pattern(text, "*a*a*a*a*a*a*a*a*b"));
    EXPECT_TRUE(sh::match_pattern(text + "b", "*a*a*a*a*a*a*a*a*b"));
}

TEST(StringhelperFormat, FormatsIntoAStringOfAnyLength) {
    EXPECT_EQ(sh::format("%d", 7), "7");
    EXPECT_EQ(sh::format("%s-%03d", "ship", 5), "ship-005");
    EXPECT_EQ(sh::format("%s", ""), "");
    const std::string long_text(1000, 'x');
    EXPECT_EQ(sh::format("%s", long_text.c_str()), long_text);
    const std::string exact(99, 'y'); // fills the first buffer but for its terminator
    EXPECT_EQ(sh::format("%s", exact.c_str()), exact);
    // One character more than the line above: 100 characters and a terminator no longer fit the
    // first buffer, so this call has to take the growing path.
    EXPECT_EQ(sh::format("%s!", exact.c_str()), exact + "!");
}

TEST(StringhelperFormat, AFormatThatAlwaysFailsGivesEmptyInsteadOfGrowingWithoutBound) {
    // In the C locale a wide character outside ASCII cannot be converted, so vsnprintf reports an error.
    const wchar_t wide[] = {wchar_t(0xE9), 0};
    // Checks first that this C library and locale really fail on the character; where the
    // conversion works there is no error to test.
    char probe[16];
    if (std::snprintf(probe, sizeof probe, "%ls", wide) >= 0)
        GTEST_SKIP() << "locale can encode the character";
    EXPECT_EQ(sh::format("%ls", wide), "");
    // A leading int selects the bounded form, which has to turn the same error into an empty
    // string.
    EXPECT_EQ(sh::format(64, "%ls", wide), "");
}

// The size counts the terminator: "hello 42" has 8 characters and needs 9, while 8 leaves room for
// "hello 4". Size 1 holds only the terminator. Zero and negative sizes must be caught early, since
// -5 converted to an unsigned size would be a huge one.
TEST(StringhelperFormat, BoundedFormatCutsToSizeMinusOne) {
    struct Case {
        int size;
        std::string result;
    } cases[] = {
        {100, "hello 42"}, {9, "hello 42"}, {8, "hello 4"}, {2, "h"}, {1, ""}, {0, ""}, {-5, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sh::format(c.size, "hello %d", 42), c.result) << c.size;
}

TEST(StringhelperNumbers, FromUint32GivesPlainDecimal) {
    EXPECT_EQ(sh::from_uint32(0), "0");
    EXPECT_EQ(sh::from_uint32(1234), "1234");
    // The largest value, which would print as -1 if it passed through a signed int.
    EXPECT_EQ(sh::from_uint32(4294967295u), "4294967295");
}

// A byte that is no hex digit still takes up a place: "1g2" reads as 1, 0, 2 and gives 0x102. Each
// digit moves the earlier ones up four bits, so in "123456789" the leading 1 falls out at the top.
TEST(StringhelperNumbers, FromHexReadsBothCasesAndCountsOtherBytesAsZero) {
    struct Case {
        std::string s;
        unsigned value;
    } cases[] = {
        {"", 0u},
        {"ff", 0xFFu},
        {"FF", 0xFFu},
        {"DeadBeef", 0xDEADBEEFu},
        {"1g2", 0x102u},
        {"\xFF\x80z", 0u},
        {"123456789", 0x23456789u}, // more than eight digits keep the low 32 bits
        {"ffffffffff", 0xFFFFFFFFu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sh::from_hex(c.s), c.value) << c.s;
}

// Capital letters are not covered here; reading both cases is promised only for from_hex.
TEST(StringhelperNumbers, HexdigitReadsLowerCaseDigits) {
    EXPECT_EQ(sh::hexdigit('0'), 0);
    EXPECT_EQ(sh::hexdigit('9'), 9);
    EXPECT_EQ(sh::hexdigit('a'), 10);
    EXPECT_EQ(sh::hexdigit('f'), 15);
}

// An escape is a backslash, a u and four hex digits. The rows at 07ff and 0800 stand on both sides
// of the step from two to three UTF-8 bytes. Surrogates, d800 to dfff, have no UTF-8 form, so
// their escape stays as text while a following one is still converted.
TEST(StringhelperUnicode, EscapesBecomeUtf8) {
    struct Case {
        std::string s, result;
    } cases[] = {
        {"\\u00e9", "\xC3\xA9"},        {"caf\\u00E9!", "caf\xC3\xA9!"},
        {"\\u0041\\u0042", "AB"},       {"\\u20ac", "\xE2\x82\xAC"},
        {"\\u07ff", "\xDF\xBF"},        {"\\u0800", "\xE0\xA0\x80"},
        {"\\ud800", "\\ud800"},                              // a surrogate stays as it was
        {"\\udfff\\u0041", "\\udfffA"}, {"a\\u0000b", "ab"}, // code point 0: the escape is removed
        {"\\u00e", "\\u00e"},                                // too short
        {"\\x00e9", "\\x00e9"},         {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sh::escaped_unicode_to_utf8(c.s), c.result) << c.s;
}

// One function turns a character position into a byte offset, the other does the reverse, and both
// clamp to the ends of the text. They undo each other only at character boundaries: offset 1 lies
// inside é and gives position 1, but position 1 leads back to offset 2.
TEST(StringhelperUtf8, OffsetsAndCharacterPositionsAreInverse) {
    const std::string s = e_acute + "a"; // C3 A9 61
    EXPECT_EQ(sh::utf8_get_pos_offset(s, 1), 2);
    EXPECT_EQ(sh::utf8_get_offset_pos(s, 2), 1);

    struct Case {
        int chars, bytes;
    } cases[] = {{0, 0}, {1, 2}, {2, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(sh::utf8_get_pos_offset(s, c.chars), c.bytes) << c.chars;
        EXPECT_EQ(sh::utf8_get_offset_pos(s, c.bytes), c.chars) << c.bytes;
    }
    EXPECT_EQ(sh::utf8_get_pos_offset(s, 5), 3);
    EXPECT_EQ(sh::utf8_get_pos_offset(s, -1), 0);
    EXPECT_EQ(sh::utf8_get_offset_pos(s, 1), 1); // inside é: the character began there
    EXPECT_EQ(sh::utf8_get_offset_pos(s, 100), 2);
    EXPECT_EQ(sh::utf8_get_offset_pos(s, -3), 0);
    EXPECT_EQ(sh::utf8_get_pos_offset("", 1), 0);
}

// The lead byte tells how many bytes a character has, so the cut moves on by 1, 2 or 3 bytes at a
// time in this text.
TEST(StringhelperUtf8, CutCharsCountsCharactersByTheirLeadByte) {
    const std::string s = "a" + e_acute + "\xE2\x82\xAC" + "b"; // a é € b
    struct Case {
        int n;
        std::string result;
    } cases[] = {
        {-1, ""}, {0, ""}, {1, "a"}, {2, "a" + e_acute}, {3, "a" + e_acute + "\xE2\x82\xAC"}, {4, s}, {9, s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sh::utf8_cut_chars(s, c.n), c.result) << c.n;
    // A stray continuation byte is a character of one byte; a lead byte cut short ends the text.
    EXPECT_EQ(sh::utf8_cut_chars("\xA9xy", 2), "\xA9x");
    // E2 announces three bytes but only two are there; the step has to stop at the end of the
    // string.
    EXPECT_EQ(sh::utf8_cut_chars("x\xE2\x82", 5), "x\xE2\x82");
}

// Here the limit is in bytes, and a cut that would land on a continuation byte moves back to the
// start of that character. With 61 C3 A9 and a limit of 2, the next byte is A9, so C3 goes too and
// "a" remains. A first character longer than the limit leaves nothing.
TEST(StringhelperUtf8, CutBytesNeverEndsInsideACharacter) {
    const std::string a_e = "a" + e_acute;
    const std::string e_e = e_acute + e_acute;
    struct Case {
        std::string s;
        int n;
        std::string result;
    } cases[] = {
        {a_e, 2, "a"},
        {a_e, 3, a_e},
        {a_e, 10, a_e},
        {e_e, 4, e_e},
        {e_e, 3, e_acute},
        {e_e, 1, ""},
        {e_e, 0, ""},
        {e_e, -2, ""},
        {"abc", 2, "ab"},
        {"\xE2\x82\xAC", 2, ""},
        {"\xA9\xA9", 1, "\xA9"}, // continuation bytes only: kept whole
    };
    for (const Case& c : cases)
        EXPECT_EQ(sh::utf8_cut_bytes(c.s, c.n), c.result) << c.n;
}

// Unlike explode, this also drops pieces made of blanks. The first text splits at "->" into " a ",
// "  ", " b", "" and "c ", of which three remain after trimming.
TEST(StringHelper, ExplodeNonblankDropsBlankAndEmptyPieces) {
    EXPECT_EQ(stringhelper::explode_nonblank("->", " a ->  -> b->->c "), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(stringhelper::explode_nonblank("|", " | \t|"), std::vector<std::string>{});
    EXPECT_EQ(stringhelper::explode_nonblank("|", "one"), std::vector<std::string>{"one"});
}
