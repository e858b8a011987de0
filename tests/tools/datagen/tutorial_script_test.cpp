// The generated tutorial and demo scripts: every command is one the interpreter knows, every awaited event is in
// its table, the chapters are those the main menu offers, and the demo's recording loads.
#include "tools/datagen/datagen.h"

#include "sources_base/menus/mainscr_rings.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/legacy_files.h"
#include "tests/support/legacy_world.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The commands of a script, comments left out, each from its '<' to its '>'.
std::vector<std::string> tutorial_script_commands(const std::string& script) {
    std::vector<std::string> commands;
    size_t p = 0;
    while (p < script.size()) {
        if (script.compare(p, 2, "/*") == 0) {
            const size_t end = script.find("*/", p + 2);
            p = end == std::string::npos ? script.size() : end + 2;
        } else if (script[p] == '<') {
            const size_t end = script.find('>', p);
            commands.push_back(script.substr(p, end == std::string::npos ? std::string::npos : end - p + 1));
            p = end == std::string::npos ? script.size() : end + 1;
        } else {
            ++p;
        }
    }
    return commands;
}

class GeneratedTutorial : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        testsupport::build_world_fixture();
    }
    void TearDown() override { Legacy_ResetAll(); }

    // Runs the one command in a script of its own followed by a long wait; answers whether it was understood.
    bool understood(const std::string& command) {
        files.write("dataraw/tutorial/main/script/one.tut", command + " <COUNT 999999>");
        TutorialStart("one", 0);
        for (int i = 0; i < 3; ++i) TutorialFrissit();
        const bool ends_run = command.find("RETURNTOMAINMENU") != std::string::npos;
        if (command.find("WAITFOREVENT") != std::string::npos) return TutorialPaused && TutorialEvent != 0;
        if (ends_run) return !TutorialActive;
        return TutorialActive && TutorialPufferPtr > 0;
    }

    testsupport::LegacyDataDir files;
};

TEST_F(GeneratedTutorial, EveryCommandIsKnownAndEveryEventNamed) {
    for (const std::string& script : {datagen::tutorial_main_script(), datagen::tutorial_demo_script()}) {
        const std::vector<std::string> commands = tutorial_script_commands(script);
        ASSERT_GT(commands.size(), 20u);
        for (const std::string& command : commands) {
            // Seeking, replay and the screen waits depend on what follows and on the screens; RESTART is a loop;
            // the demo's saved game is the demo test's.
            if (command.rfind("<SEEKCHAPTER", 0) == 0 || command.rfind("<PLAYMOUSE", 0) == 0 ||
                command.rfind("<RESTART", 0) == 0 || command.rfind("<LOADSAVEGAME", 0) == 0)
                continue;
            EXPECT_TRUE(understood(command)) << command;
            TutorialStop(true);
        }
    }
}

// The main menu's chapter rings (the tutorial level's "tutorial/part" labels; its last ring goes back).
int tutorial_menu_chapters() {
    int chapters = 0;
    for (int ring = 0; ring < SzovegTexturaSzamok[4]; ++ring)
        chapters += std::string_view(SzovegTexturaNevek[4][ring]).starts_with("tutorial/part");
    return chapters;
}

TEST_F(GeneratedTutorial, TheScriptHasOneChapterForEachRingOfTheMenu) {
    std::set<int> markers;
    for (const std::string& command : tutorial_script_commands(datagen::tutorial_main_script()))
        if (command.rfind("<Chapter ", 0) == 0) markers.insert(std::atoi(command.c_str() + 9));
    std::set<int> rings;
    for (int chapter = 1; chapter <= tutorial_menu_chapters(); ++chapter) rings.insert(chapter);
    EXPECT_EQ(rings.size(), 5u);
    EXPECT_EQ(markers, rings) << "a chapter no ring starts is never played";
}

TEST_F(GeneratedTutorial, EveryChapterOfTheMenuStartsAndTypes) {
    files.write("dataraw/tutorial/main/script/main.tut", datagen::tutorial_main_script());
    for (int chapter = 1; chapter <= tutorial_menu_chapters(); ++chapter) {
        TutorialStart("main", chapter);
        for (int i = 0; i < 5; ++i) TutorialFrissit();
        EXPECT_TRUE(TutorialActive || TutorialPaused) << chapter;
        EXPECT_GT(TKQueueLen, 0) << "chapter " << chapter << " types its first text";
        TutorialStop(true);
    }
}

// A chapter's last words, run late in the chapter as they are: typed out, they stay up for the player to read
// before the run goes back to the menu (a COUNT that the run has long passed would not wait at all).
TEST_F(GeneratedTutorial, EachChaptersLastWordsStayUpBeforeTheMenuReturns) {
    const std::vector<std::string> commands = tutorial_script_commands(datagen::tutorial_main_script());
    int chapters = 0;
    for (size_t end = 0; end < commands.size(); ++end) {
        if (commands[end] != "<RETURNTOMAINMENU>") continue;
        size_t first = end;
        while (first > 0 && commands[first].rfind("<TYPE ", 0) != 0) --first;
        ASSERT_EQ(commands[first].rfind("<TYPE ", 0), 0u) << "chapter " << chapters + 1 << " ends without words";
        std::string tail;
        for (size_t i = first; i <= end; ++i) tail += commands[i] + "\n";
        files.write("dataraw/tutorial/main/script/tail.tut", tail);
        TutorialStart("tail", 0);
        Counter += 10000; // late in the chapter
        int ticks = 0;
        for (; ticks < 2000 && (ticks < 5 || TKQueueLen > 0); ++ticks, ++Counter) TutorialFrissit();
        ASSERT_EQ(TKQueueLen, 0) << "chapter " << chapters + 1;
        int shown = 0;
        // Paused for an event is still the chapter's run; neither flag means it went back to the menu.
        for (; shown < 100 && (TutorialActive || TutorialPaused); ++shown, ++Counter) TutorialFrissit();
        EXPECT_EQ(shown, 100) << "chapter " << chapters + 1 << " went back to the menu as its last words ended";
        TutorialStop(true);
        ++chapters;
    }
    EXPECT_EQ(chapters, tutorial_menu_chapters());
}

TEST_F(GeneratedTutorial, TheDemoRecordingLoads) {
    testsupport::TempDir folder;
    datagen::output_t out(folder.path());
    ASSERT_TRUE(datagen::write_tutorial(out));
    std::ifstream in(folder.file("dataraw/tutorial/demo/tour.mou"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(TutorialParseMouse(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size())), 400);
    std::ifstream picture(folder.file("dataraw/textures/demo/19_coming_soon_bmp.pvr"), std::ios::binary);
    EXPECT_TRUE(picture.good());
}

} // namespace
