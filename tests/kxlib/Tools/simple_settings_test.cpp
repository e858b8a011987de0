/*
 * Pins down how key=value text becomes settings entries, each holding its value as text, integer
 * and real. Most tests feed a string through parse(), which wraps it in a memory stream; the file
 * test goes through the asset layer and the user data folder instead. Loading adds to the entries
 * already present and a repeated key takes the later value, so only clear() gives an empty set
 * again.
 */
#include "kxlib/Tools/simple_settings.h"

#include "kxlib/Multiplatform/DataManager.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_home.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// The size can differ from the real length, to test reading less or claiming more than the stream
// holds; -1 means the whole text. SDL reads straight from the string's memory without copying it,
// so the text must live until the stream is closed. It must not be empty, because SDL makes no
// stream for zero bytes.
simple_settings_t parse(const std::string& text, int size = -1) {
    simple_settings_t settings;
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), int(text.size()));
    settings.load_from_rwops(rw, size < 0 ? int(text.size()) : size);
    SDL_RWclose(rw);
    return settings;
}

} // namespace

// Numbers come from the leading part of the text: " 12x" gives 12 and "1.5" gives the integer 1.
// Text with no number gives 0, and an integer too large stops at INT32_MAX while the real keeps
// its size. Only the first equals sign splits, so "a=b" is a value.
TEST(SettingsFile, ValuesReadAsTextIntegerAndReal) {
    const struct {
        const char* line;
        const char* text;
        int32_t integer;
        float real;
    } cases[] = {
        {"v=1280", "1280", 1280, 1280.0f},
        {"v=1.5", "1.5", 1, 1.5f},
        {"v=abc", "abc", 0, 0.0f},
        {"v= 12x", " 12x", 12, 12.0f},
        {"v=-7", "-7", -7, -7.0f},
        {"v=99999999999", "99999999999", INT32_MAX, 99999999999.0f},
        {"v=", "", 0, 0.0f},
        {"v=a=b", "a=b", 0, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        simple_settings_t settings = parse(c.line);
        const simple_settings_t::value_t* v = settings.get_value("v");
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->text, c.text);
        EXPECT_EQ(v->integer, c.integer);
        EXPECT_FLOAT_EQ(v->real, c.real);
        EXPECT_EQ(settings.get_int("v"), c.integer);
        // The string getter hands back the same pointer as get_value.
        EXPECT_EQ(settings.get_string("v"), v);
    }
}

TEST(SettingsFile, NothingIsTrimmed) {
    simple_settings_t settings = parse("width = 1280\n");
    // The blank before the equals sign belongs to the key, so "width" is unknown and reads as 0.
    EXPECT_EQ(settings.get_value("width"), nullptr);
    EXPECT_EQ(settings.get_int("width"), 0);
    ASSERT_NE(settings.get_value("width "), nullptr);
    EXPECT_EQ(settings.get_value("width ")->text, " 1280");
    EXPECT_EQ(settings.get_int("width "), 1280);
}

TEST(SettingsFile, CommentsAreLinesBeginningWithTwoSlashes) {
    simple_settings_t settings = parse("//x=1\n// anything\na//b=1\n");
    EXPECT_EQ(settings.values.size(), 1u);
    // Slashes further along a line are ordinary key characters.
    EXPECT_EQ(settings.get_int("a//b"), 1);
    EXPECT_EQ(settings.get_value("//x"), nullptr);
}

TEST(SettingsFile, LineEnds) {
    // The last line has no line end here and must still produce its entry.
    const simple_settings_t lf = parse("a=1\nb=2\nc=3");
    const simple_settings_t crlf = parse("a=1\r\nb=2\r\nc=3\r\n");
    EXPECT_EQ(lf.values.size(), 3u);
    ASSERT_EQ(crlf.values.size(), 3u);
    for (const char* key : {"a", "b", "c"})
        EXPECT_EQ(crlf.values.at(key).text, lf.values.at(key).text);

    // A CR alone swallows the next byte: "b=2" loses its b and sets the empty key.
    simple_settings_t cr = parse("a=1\rb=2\rcc=3\r");
    EXPECT_EQ(cr.get_int("a"), 1);
    EXPECT_EQ(cr.get_value("b"), nullptr);
    // "cc=3" has a spare letter to lose, so it arrives as c.
    EXPECT_EQ(cr.get_int("c"), 3);
    EXPECT_EQ(cr.get_value("")->text, "2");
}

TEST(SettingsFile, LinesWithoutValuesRepeatsAndLimits) {
    simple_settings_t settings = parse("flag\n\nk=1\nk=2\n");
    EXPECT_EQ(settings.get_value("flag")->text, "");
    ASSERT_NE(settings.get_value(""), nullptr); // the empty line
    // The second k line overwrites the first.
    EXPECT_EQ(settings.get_int("k"), 2);
    EXPECT_EQ(settings.get_float("missing"), 0.0f);

    // Only size bytes are read, and a stream shorter than size adds no empty entry.
    EXPECT_EQ(parse("k=12345", 4).get_value("k")->text, "12");
    EXPECT_EQ(parse("k=1\n", 100).values.size(), 1u);

    settings.clear();
    EXPECT_TRUE(settings.values.empty());
}

TEST(SettingsFile, FilesLoadThroughTheAssetLayerOrFromTheUserDataFolder) {
    testsupport::TempHome home;
    DataManager::Terminate();
    home.dir.write("qtv.settings", "a=1\r\nb=2\r\n");
    simple_settings_t settings;
    // The ":direct:" prefix is followed by a full path on disk.
    EXPECT_TRUE(settings.load_from_file((":direct:" + home.dir.file("qtv.settings")).c_str()));
    EXPECT_FALSE(settings.load_from_file((":direct:" + home.dir.file("missing.settings")).c_str()));
    home.dir.write(".palevanegames/qtv/local.settings", "b=3\nc=4");
    EXPECT_TRUE(settings.load_from_local("local.settings"));
    // A failed load returns false and leaves the entries from earlier loads alone, as the values
    // below show.
    EXPECT_FALSE(settings.load_from_local("missing.settings"));
    EXPECT_EQ(settings.get_int("a"), 1);
    EXPECT_EQ(settings.get_int("b"), 3); // added to what was there, later lines win
    EXPECT_EQ(settings.get_int("c"), 4);
    DataManager::Terminate();

    // A folder under the settings file's name is refused, not read as an endless file.
    testsupport::LogCapture log;
    home.dir.write("qtv.settings.d/x", "");
    EXPECT_FALSE(settings.load_from_file((":direct:" + home.dir.file("qtv.settings.d")).c_str()));
    EXPECT_EQ(log.count("qtv.settings.d is not a regular file"), 1);
    // Still a, b and c: the refused folder added nothing, not even an empty key.
    EXPECT_EQ(settings.values.size(), 3u);
}
