// The program entry's start-up steps without a window: the command line, "qtv.settings", the asset file key,
// the language rules, the flag word, and a start whose window cannot open.
#include "sources_new/main.h"

#include "kxlib/Multiplatform/DataManager.h"
#include "kxlib/Tools/AssetHelper.h"
#include "kxlib/Tools/cipher_constants.h"
#include "kxlib/Tools/simple_settings.h"
#include "tests/support/asset_folder.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/temp_home.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

namespace {

simple_settings_t settings_of(const std::string& text) {
    simple_settings_t settings;
    // SDL_RWFromConstMem refuses a size of 0 and returns null, so empty text is answered with
    // settings that were not loaded at all.
    if (text.empty()) return settings;
    // The stream reads straight from the string's memory without copying it, so the string has to
    // live until the close below.
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), int(text.size()));
    settings.load_from_rwops(rw, int(text.size()));
    SDL_RWclose(rw);
    return settings;
}

// argv as the program gets it: the program name first.
struct arguments_t {
    // The name goes in before any pointer is taken, because inserting moves the strings and would
    // leave earlier pointers dangling. For the same reason texts must not change once the object
    // is built.
    explicit arguments_t(std::vector<std::string> args) : texts(std::move(args)) {
        texts.insert(texts.begin(), "qtv");
        for (std::string& t : texts)
            pointers.push_back(t.data());
        // The C convention for argv: a null pointer follows the last argument and is not counted
        // in argc.
        pointers.push_back(nullptr);
    }
    int argc() const { return int(texts.size()); }
    char** argv() { return pointers.data(); }
    std::vector<std::string> texts;
    std::vector<char*> pointers;
};

// The entry keeps its switches and server address in globals, and the asset rules are static as
// well. The fixture therefore resets them on both sides of a test, and start() runs the start-up
// steps on what it finds.
class Entry : public testing::Test {
  protected:
    void SetUp() override {
        qtv_main_reset();
        // The rules in force before the test are kept and put back in TearDown, so that tests of
        // other suites in this process still find their assets.
        saved_rules = AssetHelper::rules;
        AssetHelper::rules.clear();
    }
    void TearDown() override {
        qtv_main_reset();
        AssetHelper::rules = saved_rules;
    }

    // The command line, then the settings text, then the flag word, as the entry runs them.
    uint32_t start(std::vector<std::string> args, const std::string& settings_text = std::string()) {
        arguments_t arguments(std::move(args));
        // The command line is read first and the settings second, both into the same startup. The
        // settings can then tell what has already been given and leave it alone, as with the
        // server address.
        qtv_read_arguments(arguments.argc(), arguments.argv(), startup);
        simple_settings_t settings = settings_of(settings_text);
        qtv_read_settings(settings, startup);
        return qtv_window_flags(startup);
    }

    qtv_startup_t startup;
    std::vector<AssetHelper::rule_t> saved_rules;
};

} // namespace

TEST_F(Entry, CommandLineGivesTheFlagWordSizeAndSwitches) {
    struct Case {
        std::vector<std::string> args;
        uint32_t flags;
        uint32_t width, height;
        bool logging, toolbar;
    };
    // The words are found inside an argument, not compared whole, so "windowed" and "nowindow"
    // both ask for a window and "nolog" switches logging on. A window without a given size gets
    // 1280 x 720; full screen leaves 0 x 0. "novsync" adds 0x200000 to either flag word.
    const Case cases[] = {
        {{}, 0x14436, 0, 0, false, false},
        {{"window", "novsync"}, 0x210537, 1280, 720, false, false},
        {{"windowed"}, 0x10537, 1280, 720, false, false},
        {{"nowindow"}, 0x10537, 1280, 720, false, false},
        {{"novsync"}, 0x214436, 0, 0, false, false},
        {{"nolog"}, 0x14436, 0, 0, true, false},
        {{"toolbar"}, 0x14436, 0, 0, false, true},
        // The first word found acts alone.
        {{"window_log"}, 0x10537, 1280, 720, false, false},
        {{"nopostfx_toolbar"}, 0x14436, 0, 0, false, false},
        {{"unknown", "-x"}, 0x14436, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        qtv_main_reset();
        // qtv_main_reset() covers the globals only. The startup record belongs to the fixture and
        // would carry the size of one case into the next.
        startup = qtv_startup_t();
        EXPECT_EQ(start(c.args), c.flags);
        EXPECT_EQ(startup.width, c.width);
        EXPECT_EQ(startup.height, c.height);
        EXPECT_EQ(QTV_LOGGING, c.logging);
        EXPECT_EQ(QTV_TOOLBAR, c.toolbar);
    }
}

TEST_F(Entry, ServerArgumentSetsAddressAndPort) {
    struct Case {
        std::string arg;
        std::string address;
        int32_t port;
        bool given;
        bool logging;
    };
    // The argument is split at '=' and ':' into three pieces, and blanks around a piece are
    // dropped. A port that is no number is read as 0 and still counts as given; with fewer pieces,
    // localhost and 1611 stay.
    const Case cases[] = {
        {"server=host:5555", "host", 5555, true, false},
        {"server = host : 5555 ", "host", 5555, true, false},
        {"server=host:port", "host", 0, true, false},
        // Fewer than three pieces change nothing.
        {"server=host", "localhost", 1611, false, false},
        {"server", "localhost", 1611, false, false},
        // "catalog" holds "log", which is looked for first.
        {"server=catalog:7000", "localhost", 1611, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        qtv_main_reset();
        startup = qtv_startup_t();
        start({c.arg});
        EXPECT_EQ(qtv_serveraddress, c.address);
        EXPECT_EQ(qtv_serverport, c.port);
        EXPECT_EQ(startup.servergiven, c.given);
        EXPECT_EQ(QTV_LOGGING, c.logging);
    }
}

TEST_F(Entry, SettingsFileSwitchesOnAndSizesTheWindow) {
    // The flag word is the one that "window novsync" gives on the command line, and the explicit
    // size takes the place of 1280 x 720.
    EXPECT_EQ(start({}, "log=1\ntoolbar=1\nwindow=1\nnovsync=1\nwidth=1024\nheight=600\nlanguage=de\n"),
              0x210537u);
    EXPECT_TRUE(QTV_LOGGING);
    EXPECT_TRUE(QTV_TOOLBAR);
    EXPECT_EQ(startup.width, 1024u);
    EXPECT_EQ(startup.height, 600u);
    EXPECT_EQ(startup.language, "de");
}

TEST_F(Entry, SettingsWidthWithoutWindowKeepsFullscreen) {
    // A width alone is stored but does not ask for a window, so the flag word stays the
    // full-screen one and the height stays 0.
    EXPECT_EQ(start({}, "width=800\n"), 0x14436u);
    EXPECT_EQ(startup.width, 800u);
    EXPECT_EQ(startup.height, 0u);
}

TEST_F(Entry, SettingsZeroNeverClearsTheCommandLine) {
    // In the settings a 1 switches on and a 0 means no more than "not asked for here", so the
    // words of the command line stand.
    EXPECT_EQ(start({"window", "log"}, "window=0\nlog=0\ntoolbar=0\n"), 0x10537u);
    EXPECT_TRUE(QTV_LOGGING);
}

TEST_F(Entry, NegativeSizeInSettingsIsIgnoredWithALogLine) {
    testsupport::LogCapture log;
    // The window word has already set 1280 x 720, and that is what remains when both sizes are
    // refused, with one log line each.
    start({"window"}, "width=-5\nheight=-1\n");
    EXPECT_EQ(startup.width, 1280u);
    EXPECT_EQ(startup.height, 720u);
    EXPECT_EQ(log.count("is not a size"), 2);
}

TEST_F(Entry, ServerOnTheCommandLineWinsOverTheSettingsFile) {
    // Address and port are taken as a pair: once the command line has given a server, the file
    // changes neither of them.
    start({"server=host:5555"}, "server_address=other\nserver_port=4444\n");
    EXPECT_EQ(qtv_serveraddress, "host");
    EXPECT_EQ(qtv_serverport, 5555);
}

TEST_F(Entry, ServerFromTheSettingsFile) {
    start({}, "server_address=relay.example\nserver_port=4444\n");
    EXPECT_EQ(qtv_serveraddress, "relay.example");
    EXPECT_EQ(qtv_serverport, 4444);

    // The server address and port are globals, so without this reset the 4444 from above would
    // stand in for the default.
    qtv_main_reset();
    startup = qtv_startup_t();
    start({}, "server_address=relay.example\nserver_port=0\n");
    EXPECT_EQ(qtv_serverport, 1611); // a port of 0 keeps the default
}

TEST_F(Entry, FileKeyIsBuiltInUnlessTheSettingsGiveAUsableOne) {
    testsupport::LogCapture log;
    const std::string builtin = cipher_constants::default_filekey_base64;
    EXPECT_EQ(builtin, "Rq3ZtkPm9Xa");

    simple_settings_t none = settings_of("");
    EXPECT_EQ(qtv_filekey(none), builtin);
    simple_settings_t given = settings_of("filekey=AbCdEfGh+/9\n");
    EXPECT_EQ(qtv_filekey(given), "AbCdEfGh+/9");
    // Silence is part of the rule: neither a missing key nor a usable one is worth a log line.
    // Only a refused one is reported.
    EXPECT_TRUE(log.lines().empty());

    // One case for each way to fail: empty, too short, one character too long, and the right
    // length with a '*', which is not in the base64 alphabet.
    for (const char* bad :
         {"filekey=\n", "filekey=short\n", "filekey=AbCdEfGh+/9x\n", "filekey=AbCd*fGh+/9\n"}) {
        SCOPED_TRACE(bad);
        simple_settings_t settings = settings_of(bad);
        EXPECT_EQ(qtv_filekey(settings), builtin);
    }
    EXPECT_EQ(log.count("filekey is not an 11-character base64 key"), 4);
    // Neither the key given nor the built-in one ever reaches the log.
    for (const std::string& line : log.lines()) {
        // These are the first four characters of the two longer refused keys, so a line quoting
        // either of them would be caught.
        EXPECT_EQ(line.find("AbCd"), std::string::npos) << line;
        EXPECT_EQ(line.find(builtin), std::string::npos) << line;
    }
}

TEST_F(Entry, LanguageRuleOnlyForTheFiveLowerCaseCodes) {
    struct Case {
        std::string language;
        bool rule;
    };
    // The match is exact: capitals, a longer word or a carriage return left over from a line
    // ending give no language rule.
    const Case cases[] = {{"hu", true},  {"es", true},  {"fr", true}, {"it", true},   {"de", true},
                          {"HU", false}, {"en", false}, {"", false},  {"hun", false}, {"hu\r", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        AssetHelper::rules.clear();
        qtv_add_asset_rules(c.language);
        // The ":direct:" rule is added for any language, so there is one rule without a language
        // folder and two with one.
        ASSERT_EQ(AssetHelper::rules.size(), c.rule ? 2u : 1u);
        if (c.rule) {
            // The language rule has to come first in the list, since the rules are tried in order
            // and its folder must win over the base file.
            EXPECT_EQ(AssetHelper::rules[0].pattern, "");
            EXPECT_EQ(AssetHelper::rules[0].replacement, "localization/" + c.language + "/");
            EXPECT_EQ(AssetHelper::rules[0].flags, 152u);
        }
        EXPECT_EQ(AssetHelper::rules.back().pattern, ":direct:");
        EXPECT_EQ(AssetHelper::rules.back().replacement, "");
        EXPECT_EQ(AssetHelper::rules.back().flags, 19u);
    }
}

TEST_F(Entry, LanguageFolderIsSearchedFirstThenTheLowerCasedName) {
    testsupport::asset_folder_t folder;
    AssetHelper::rules.clear();
    // pic.txt exists in both places with different contents, so the text read back tells which
    // file was opened; only.txt exists in the base folder alone.
    folder.write("localization/hu/pic.txt", "hu");
    folder.write("pic.txt", "en");
    folder.write("only.txt", "base");
    // Gives a file's contents, or "(none)" if no rule leads to a file. With an item size of 1,
    // SDL_RWread returns the number of bytes, which bounds the string without a terminator.
    const auto read = [](const std::string& name) {
        SDL_RWops* rw = AssetHelper::OpenFile(name, "rb", 0);
        if (!rw) return std::string("(none)");
        char buffer[16] = {};
        const size_t n = SDL_RWread(rw, buffer, 1, sizeof buffer);
        SDL_RWclose(rw);
        return std::string(buffer, n);
    };

    qtv_add_asset_rules("hu");
    // The name is lower-cased on the way: "PIC.TXT" is found as localization/hu/pic.txt. The next
    // line shows the fall back to the base folder when the language has no such file.
    EXPECT_EQ(read("PIC.TXT"), "hu");
    EXPECT_EQ(read("Only.txt"), "base");
    EXPECT_EQ(read("missing.txt"), "(none)");

    AssetHelper::rules.clear();
    // "HU" gets no language rule, so the same name now leads to the base file, still lower-cased.
    qtv_add_asset_rules("HU");
    EXPECT_EQ(read("PIC.TXT"), "en");
    AssetHelper::rules.clear();
}

TEST_F(Entry, SwitchesStartAsTheProgramLoadsThem) {
    // The values come from the reset in SetUp, which must therefore agree with what the globals
    // hold when the program loads. Shadows are the one switch that starts on.
    EXPECT_FALSE(QTV_LOGGING);
    EXPECT_FALSE(QTV_TOOLBAR);
    EXPECT_TRUE(QTV_USE_SHADOW);
    EXPECT_EQ(qtv_serverport, 1611);
}

TEST_F(Entry, LocaleIsItsFirstTwoLettersOrEnglish) {
    struct Case {
        const char* stored; // locale.txt in the user data folder; null for none
        const char* code;
    };
    // "hu_HU" is cut to its first two letters. "x" is too short to be a code and, like a missing
    // file, gives English.
    const Case cases[] = {{"hu_HU", "hu"}, {"de", "de"}, {"x", "en"}, {nullptr, "en"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        // A new home for each case, so that the row without a file does not find the one from the
        // row before.
        testsupport::TempHome home;
        if (c.stored) home.dir.write(".palevanegames/qtv/locale.txt", c.stored);
        // The data manager is restarted after the home has been set up, so that it works with this
        // case's folder. It is ended again below, before the home goes away with the loop body.
        DataManager::Terminate();
        DataManager::Initialise();
        EXPECT_EQ(qtv_getlocal_str(), c.code);
        EXPECT_STREQ(qtv_getlocal(), c.code);
        DataManager::Terminate();
    }
}

TEST_F(Entry, FailedInternalCheckIsLoggedOnceAndTheProgramGoesOn) {
    testsupport::LogCapture log;
    SDL_AssertionHandler previous_handler = nullptr;
    void* previous_data = nullptr;
    // The handler and its data are fetched together because both must be put back: the handler is
    // global to SDL, and later tests would otherwise report through this one.
    previous_handler = SDL_GetAssertionHandler(&previous_data);
    SDL_SetAssertionHandler(qtv_report_assertion, nullptr);
    // A fresh check each run: SDL counts a check's failures in it and keeps it listed for the life of the
    // process, so it stays where it is (a deque does not move its elements).
    static std::deque<SDL_AssertData> checks;
    // The counters start at 0, and SDL fills in the file, line and function when the check is
    // first reported. The null fields here are therefore what a check that has not failed yet
    // looks like.
    SDL_AssertData* check =
        &checks.emplace_back(SDL_AssertData{0, 0, "jso != __null", nullptr, 0, nullptr, nullptr});
    // The same check fails three times. Each time the answer is to ignore it, so the code that
    // holds the check runs on, yet the log gets a single line.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(SDL_ReportAssertion(check, "refreshSettings", "sources_new/connectscreen", 94),
                  SDL_ASSERTION_IGNORE);
    SDL_SetAssertionHandler(previous_handler, previous_data);
    EXPECT_EQ(
        log.count("Internal check failed: 'jso != __null' in refreshSettings (sources_new/connectscreen:94)"),
        1);
}

// The whole program in a child process: the window cannot open, so it ends non-zero after its fatal line.
TEST(EntryDeathTest, FailedStartExitsNonZeroAfterItsLogLine) {
    // In this style the child runs the test program anew up to the death statement instead of
    // going on from a bare fork, which is unreliable once other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testsupport::TempDir dir;
    dir.write("qtv.settings", "window=1\n");
    // The folder change lets the program find the qtv.settings written above; if it fails, exit
    // code 3 tells that apart from the expected failure. The unknown video driver makes SDL refuse
    // to start video on any machine, and the dummy audio driver needs no sound device. The pattern
    // is matched against the child's error output and allows other lines between the two messages.
    EXPECT_EXIT(
        {
            if (chdir(dir.path().c_str()) != 0) std::_Exit(3);
            setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            arguments_t arguments({"novsync"});
            std::exit(qtv_main(arguments.argc(), arguments.argv()));
        },
        testing::ExitedWithCode(EXIT_FAILURE),
        "FATAL: Video initialization failed(.|\n)*qtv ends: a fatal error: the window, its GL context or the "
        "renderer did not start");
}

TEST_F(Entry, TheEndLineNamesTheSignalTheQuitEventOrTheGamesOwnQuit) {
    // SDL turns SIGTERM and SIGINT into a quit event, so a signal arrives with the event set too.
    // The signal has to be looked at first, or the end line would speak of a closed window.
    const struct {
        int signal_number;
        bool quit_event;
        const char* words;
    } cases[] = {
        {SIGTERM, true, "signal 15 (SIGTERM) asked it to quit"},
        {SIGINT, true, "signal 2 (SIGINT) asked it to quit"},
        {0, true, "a quit event (the window was closed) asked it to quit"},
        {0, false, "the game was left through its own Quit"},
    };
    for (const auto& c : cases) EXPECT_STREQ(qtv_end_reason(c.signal_number, c.quit_event), c.words);
}
