/*
 * Checks a hashed string type that carries an unsigned number and, when built from a std::string,
 * the text behind it. Texts live in one table shared by the whole process, so a test's outcome
 * depends on which texts were recorded before it. The fixture therefore empties the table around
 * each test. Saving and loading go through SDL memory streams, and two names with equal hashes
 * drive the collision path.
 */
#include "kxlib/String/string_hash.h"

#include "tests/support/log_capture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <map>

namespace {

// Found once by search: two names with the same hash 0xD6E1AB0F.
const char* const kCollidingA = "name_aafdzy";
const char* const kCollidingB = "name_zkgdbq";

class StringHash : public ::testing::Test {
protected:
    // Emptying the table before the test matters as much as after it: a text left by other code
    // could collide with a name used here, add a log line or take the place of the first text.
    void SetUp() override { string_hash_t::terminate(); }
    void TearDown() override { string_hash_t::terminate(); }
};

// Writes the name, rewinds, reads it back into a fresh hash.
string_hash_t round_trip(const string_hash_t& h) {
    // Has to hold the four length bytes plus the text; "textures/sky.pvr" takes 4 + 16 = 20.
    char buffer[256];
    SDL_RWops* rw = SDL_RWFromMem(buffer, sizeof buffer);
    h.save_to(rw);
    SDL_RWseek(rw, 0, RW_SEEK_SET);
    // Starts with a non-zero hash, so a load that leaves the object untouched shows up in the
    // checks.
    string_hash_t back("something else");
    back.load_from(rw);
    SDL_RWclose(rw);
    return back;
}

// The stream ends exactly at the last byte given, so a length that promises more runs into its
// end. SDL reads the caller's bytes in place, which is fine because the stream is closed before
// returning.
string_hash_t load_bytes(const std::string& bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    string_hash_t h("x");
    h.load_from(rw);
    SDL_RWclose(rw);
    return h;
}

// For one byte the hash is its signed value times 65599: 0xE9 is -23, and -23 * 65599 = -1508777
// wraps to 0xFFE8FA57. A null pointer counts as empty text, and an embedded zero byte ends the
// text even in a std::string.
TEST_F(StringHash, ComputeGivesDocumentedValues) {
    struct Case {
        const char* text;
        unsigned hash;
    } cases[] = {
        {"abc", 0xD1BA201Eu},
        {"\xE9", 0xFFE8FA57u}, // bytes above 0x7F count as negative
        {"", 0u},
        {kCollidingA, 0xD6E1AB0Fu},
        {kCollidingB, 0xD6E1AB0Fu},
    };
    for (const Case& c : cases) EXPECT_EQ(string_hash_t::compute(c.text), c.hash) << c.text;
    EXPECT_EQ(string_hash_t::compute(static_cast<const char*>(nullptr)), 0u);
    EXPECT_EQ(string_hash_t::compute(std::string("ab\0cd", 5)), string_hash_t::compute("ab"));
}

TEST_F(StringHash, TextIsRecordedOnlyFromStdString) {
    const string_hash_t from_c("menu");
    EXPECT_EQ(unsigned(from_c), string_hash_t::compute("menu"));
    EXPECT_EQ(from_c.c_str(), nullptr);

    const string_hash_t a(std::string("menu")), b(std::string("menu"));
    ASSERT_NE(a.as_string(), nullptr);
    EXPECT_STREQ(a.c_str(), "menu");
    // Compares the pointers, not the characters.
    EXPECT_EQ(a.as_string(), b.as_string()); // each text is stored once
    EXPECT_TRUE(a == from_c);

    EXPECT_EQ(unsigned(string_hash_t(std::string())), unsigned(string_hash_t()));
}

TEST_F(StringHash, CollisionLogsOnceAndKeepsFirstText) {
    testsupport::LogCapture log;
    // The order decides the outcome: the first text recorded for a number keeps it, and the second
    // object is left with the number but no text.
    const string_hash_t first{std::string(kCollidingA)};
    const string_hash_t second{std::string(kCollidingB)};
    EXPECT_EQ(unsigned(first), unsigned(second));
    EXPECT_STREQ(first.c_str(), kCollidingA);
    EXPECT_EQ(second.as_string(), nullptr);
    // The number is logged as a signed int, so 0xD6E1AB0F appears as -689853681.
    ASSERT_EQ(log.lines().size(), 1u);
    // SDL's log drops the line's trailing newline.
    EXPECT_EQ(log.lines()[0],
              std::string("Hash collision: name_aafdzy <") + std::to_string(int(0xD6E1AB0Fu)) + "> name_zkgdbq");

    const string_hash_t again{std::string(kCollidingA)};
    EXPECT_STREQ(again.c_str(), kCollidingA);
    EXPECT_EQ(log.lines().size(), 1u);
}

// Compared as signed ints, both large values would be negative and come before "a", giving 1, 2, 3
// instead.
TEST_F(StringHash, OrdersByUnsignedNumber) {
    std::map<string_hash_t, int> m;
    m[string_hash_t("abc")] = 1;     // 0xD1BA201E
    m[string_hash_t("\xE9")] = 2;    // 0xFFE8FA57
    m[string_hash_t("a")] = 3;       // 97 * 65599 = 0x00612F9F
    std::vector<int> order;
    for (auto& [k, v] : m) order.push_back(v);
    EXPECT_EQ(order, (std::vector<int>{3, 1, 2}));
}

TEST_F(StringHash, FileFormRoundTrips) {
    const string_hash_t named{std::string("textures/sky.pvr")};
    const string_hash_t back = round_trip(named);
    EXPECT_EQ(unsigned(back), unsigned(named));
    EXPECT_STREQ(back.c_str(), "textures/sky.pvr");

    // Only the text is stored: a hash built from a C string comes back as the empty name.
    const string_hash_t unnamed = round_trip(string_hash_t("textures/sky.pvr"));
    EXPECT_EQ(unsigned(unnamed), 0u);
    // A loaded empty name has a recorded text, unlike a hash built from a C string, whose text
    // pointer is null.
    ASSERT_NE(unnamed.as_string(), nullptr);
    EXPECT_EQ(*unnamed.as_string(), "");
}

TEST_F(StringHash, FileFormBytesAreLengthAndText) {
    char buffer[16] = {};
    SDL_RWops* rw = SDL_RWFromMem(buffer, sizeof buffer);
    string_hash_t(std::string("ab")).save_to(rw);
    EXPECT_EQ(SDL_RWtell(rw), 6);
    SDL_RWclose(rw);
    // The length is four bytes, low byte first, and no terminator follows the text. The literal is
    // split because "\x00ab" would read a and b as further hex digits.
    EXPECT_EQ(std::string(buffer, 6), std::string("\x02\x00\x00\x00" "ab", 6));

    EXPECT_STREQ(load_bytes(std::string("\x03\x00\x00\x00" "abc", 7)).c_str(), "abc");
}

TEST_F(StringHash, DamagedNamesReadAsEmpty) {
    const std::string cases[] = {
        std::string("\x05\x00\x00\x00" "ab", 6),          // fewer bytes than the length says
        std::string("\xFF\xFF\xFF\xFF" "abc", 7),         // a 4 GiB length
        std::string("\x01\x00", 2),                       // not even a whole length
    };
    for (const std::string& bytes : cases) {
        const string_hash_t h = load_bytes(bytes);
        EXPECT_EQ(unsigned(h), 0u);
        // Null and empty text are both accepted; only the zero hash is fixed.
        EXPECT_TRUE(h.as_string() == nullptr || h.as_string()->empty());
    }
}

TEST_F(StringHash, TerminateForgetsTexts) {
    // Without the terminate call below, this text would hold the number and the second name would
    // get none.
    const string_hash_t before{std::string(kCollidingA)};
    string_hash_t::terminate();
    testsupport::LogCapture log;
    const string_hash_t after{std::string(kCollidingB)}; // no collision with the forgotten text
    EXPECT_STREQ(after.c_str(), kCollidingB);
    EXPECT_TRUE(log.lines().empty());
}

} // namespace
