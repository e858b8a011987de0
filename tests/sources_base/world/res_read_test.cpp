#include "sources_base/world/res_read.h"

#include "sources_base/world/legacy_reset.h"
#include "tests/support/asset_folder.h"
#include "tests/support/legacy_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using testsupport::crlf_lines;

// The reader over a Latin-1 CR LF file in a temporary working folder, found as a data file with a folder.
class ResourceText : public testing::Test {
protected:
    void SetUp() override { Legacy_ResetAll(); }
    void TearDown() override { Legacy_ResetAll(); }

    void open(const std::string& bytes) {
        folder.write("dataraw/colony/terepleiro.txt", bytes);
        ASSERT_TRUE(reader.open("colony/TerepLeiro.txt"));
    }

    testsupport::asset_folder_t folder;
    ResourceTextReader reader;
};

TEST_F(ResourceText, FindsParagraphsForwardFromTheCurrentLine) {
    open(crlf_lines({"; terrain description", "[hatter]", "name=\"Rock\" ; grey", "12,5;34", "[felszin]",
                     "[hatter]", "x-3y", "1.9"}));
    ASSERT_TRUE(reader.findpara("hatter"));
    int line = -1;
    ASSERT_TRUE(reader.getpos(&line));
    EXPECT_EQ(line, 2);

    char name[32] = "unchanged";
    ASSERT_TRUE(reader.readstr(name));
    EXPECT_STREQ(name, "Rock");
    ASSERT_TRUE(reader.nextline());
    int value = 0;
    ASSERT_TRUE(reader.readint(1, &value));
    EXPECT_EQ(value, 5);
    value = 99;
    EXPECT_FALSE(reader.readint(2, &value)); // 34 lies after the comment
    EXPECT_EQ(value, 99);

    // A second search finds the next paragraph of the name.
    ASSERT_TRUE(reader.findpara("hatter"));
    reader.getpos(&line);
    EXPECT_EQ(line, 6);
    ASSERT_TRUE(reader.readint(0, &value));
    EXPECT_EQ(value, -3);
    ASSERT_TRUE(reader.nextline());
    float f = 0;
    ASSERT_TRUE(reader.readfloat(0, &f));
    EXPECT_EQ(f, 1.0f); // the integer conversion stops at the point
    EXPECT_FALSE(reader.nextline()); // the last line has no line end
    EXPECT_FALSE(reader.findpara("felszin")); // nothing further down
}

TEST_F(ResourceText, SeekRewindsAndStopsAtTheLastLine) {
    open(crlf_lines({"a", "b", "c"}));
    ASSERT_TRUE(reader.seek(2));
    ASSERT_TRUE(reader.seek(0));
    int line = -1;
    reader.getpos(&line);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(reader.position, 0);
    EXPECT_FALSE(reader.seek(7));
    reader.getpos(&line);
    EXPECT_EQ(line, 2);
    EXPECT_TRUE(reader.seek(1));
}

TEST_F(ResourceText, HeadsMatchWhenTheBracketedTextStartsTheName) {
    struct Case {
        const char* line;
        const char* name;
        bool head;
    } cases[] = {
        {"[hatter]", "hatter", true},
        {"[ab]", "abc", true},        // the bracketed text is a prefix of the name
        {"[abc]", "ab", false},       // longer than the name
        {"[]", "anything", true},
        {"[abd]", "abc", false},
        {"x ; [hatter]", "hatter", false}, // after the comment
        {"[hatt", "hatter", true},    // the text ends inside the brackets
        {"no head", "hatter", true},  // no '[' before the end of the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        open(c.line);
        EXPECT_EQ(reader.getparastr(c.name), c.head);
    }
    open("plain\r\n[x]");
    EXPECT_FALSE(reader.getparastr("x")); // a carriage return before any '['
}

TEST_F(ResourceText, NumbersAndStringsAreBounded) {
    const std::string digits(60, '7');
    open(crlf_lines({digits + " 4", "\"" + std::string(40, 'x') + "\"", "\"open", "-.5 --2 3-4"}));
    int value = 0;
    ASSERT_TRUE(reader.readint(0, &value));
    EXPECT_EQ(value, 2147483647); // 39 digits converted, held at the largest int
    ASSERT_TRUE(reader.readint(1, &value));
    EXPECT_EQ(value, 4);

    ASSERT_TRUE(reader.nextline());
    char small[8];
    std::memset(small, 'z', sizeof small);
    ASSERT_TRUE(reader.readstr(small));
    EXPECT_STREQ(small, "xxxxxxx"); // cut to the field, terminated

    ASSERT_TRUE(reader.nextline());
    char rest[16] = "unchanged";
    EXPECT_FALSE(reader.readstr(rest)); // no closing quote
    EXPECT_STREQ(rest, "open");         // what was copied is terminated

    ASSERT_TRUE(reader.nextline());
    int expect[] = {0, 0, 3};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(reader.readint(i, &value));
        EXPECT_EQ(value, expect[i]) << i;
    }
}

TEST_F(ResourceText, MissingFileAndClosedReaderAnswerFalse) {
    ASSERT_TRUE(reader.open("colony/missing.txt"));
    int value = 0;
    char text[8];
    EXPECT_FALSE(reader.findpara("hatter"));
    EXPECT_FALSE(reader.readint(0, &value));
    EXPECT_FALSE(reader.readstr(text));
    EXPECT_FALSE(reader.nextline());
    EXPECT_TRUE(reader.close());

    EXPECT_FALSE(reader.close());
    EXPECT_FALSE(reader.seek(0));
    EXPECT_FALSE(reader.getpos(&value));
    EXPECT_FALSE(reader.getparastr("x"));
    float f;
    EXPECT_FALSE(reader.readfloat(0, &f));
}

TEST_F(ResourceText, ALastLineEndingInACarriageReturnReadsAsTheEnd) {
    open("7\r");
    ASSERT_TRUE(reader.nextline()); // past the end of the text
    int value = 0;
    EXPECT_FALSE(reader.readint(0, &value));
    EXPECT_FALSE(reader.nextline());
    EXPECT_TRUE(ResourceTextReader::R_IsNumber('-'));
    EXPECT_TRUE(ResourceTextReader::R_IsNumber('.'));
    EXPECT_FALSE(ResourceTextReader::R_IsNumber('+'));
}

} // namespace
