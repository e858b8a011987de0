/*
 * Checks the message queue, the parsing of the kind, script, text and clip files, the saved state
 * and the layout of dialogue text, all through global tables. A message goes from NewMessage into
 * a queue of 100 slots; opening it loads its script and text files, appends parts to ParbeszPlace
 * and fills the answers of the current block. Each test starts from a full reset and writes the
 * data files it needs before it calls the matching loader. Story reactions are observed by counted
 * events and by callbacks placed in st_TestBlocks. Saving and loading go through an in-memory
 * stream that can be spoiled or cut.
 */
#include "sources_base/messages/messages.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_scripts.h"
#include "tests/support/save_stream.h"
#include "tests/support/story_probe.h"

#include "sources_base/messages/messages_screen.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/sound.h"
#include "sources_base/sound/soundenginemain.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/legacy_files.h"
#include "tests/support/legacy_sound_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/message_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using testsupport::crlf_lines;
using testsupport::kind_line;

// Every table reset, a data folder for the message files, game time at 1000 on the galaxy map.
class Messages : public ::testing::Test {
protected:
    // No message file is written or loaded here, so kinds count as plain unless a test writes a
    // kinds file and calls LoadMessagesFile. With Ido at 1000, a message of three days expires at
    // 1150, as a day is 50 units.
    void SetUp() override {
        Legacy_ResetAll();
        Ido = 1000;
        AktKep = 2;
    }
    void TearDown() override { Legacy_ResetAll(); }

    // Replaces the whole kinds file but does not load it; the table changes with the next
    // LoadMessagesFile or NEWGAME_Messages.
    void write_kinds(const std::vector<std::string>& lines) const {
        data.write("dataraw/uzenetek/uzenetek.txt", crlf_lines(lines) + "\r\n");
    }
    // The queue in slot order, oldest first, as kind numbers; the tests use it to see which record
    // was removed.
    static std::vector<int> kinds() {
        std::vector<int> k;
        for (int i = 0; i < UzenetekSzama; ++i) k.push_back(Uzenetek[i].Fajta);
        return k;
    }
    testsupport::LegacyDataDir data;
};

// --- The queue ----------------------------------------------------------------------------------------------------

TEST_F(Messages, NewMessageFillsItsSlotAndSlowsTheGame) {
    // Set above 1 so that the slowing is visible: a new message brings the game speed down to 1.
    IdoSpeed = 3;
    NewMessage(42, 3);
    ASSERT_EQ(UzenetekSzama, 1);
    const MessageUzenetTipus& u = Uzenetek[0];
    EXPECT_EQ(u.Fajta, 42);
    EXPECT_EQ(u.Lejarat, 1150);
    EXPECT_EQ(u.Keletkezes, 1000);
    EXPECT_EQ(u.Megnezve, 0);
    EXPECT_EQ(u.Elolvasva, 0);
    // The placeholder of a parameter that was not set. When a text or heading uses such a
    // parameter, the error word is shown in its place.
    for (int k = 1; k <= 5; ++k) EXPECT_STREQ(u.Param[k], "#=#") << k;
    EXPECT_EQ(UUjUzenetLejarasa, 1150);
    EXPECT_EQ(UVoltUjUzenet, 1);
    EXPECT_EQ(LastNewMessage, 0);
    EXPECT_EQ(IdoSpeed, 1);

    NewMessage(43, 0);
    EXPECT_EQ(Uzenetek[1].Lejarat, 0); // never expires
    EXPECT_EQ(LastNewMessage, 1);
}

// A message is removed when the time is past its expiry, not when it is equal: 1000 + 3 * 50 =
// 1150 is still kept and 1151 removes it. A seen message, the kind now loaded on the screen and an
// expiry of 0 are kept.
TEST_F(Messages, AnExpiredMessageLeavesOnTheFirstTickPastItsExpiryUnlessSeenOrLoaded) {
    struct Case {
        const char* name;
        int days;
        bool seen;
        bool loaded;
        bool removed_at_1151;
    } cases[] = {
        {"unseen", 3, false, false, true},
        {"seen", 3, true, false, false},
        {"its kind loaded on the screen", 3, false, true, false},
        {"never expires", 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Legacy_ResetAll();
        UAktUzenetFajta = c.loaded ? 42 : 0;
        Ido = 1000;
        NewMessage(42, c.days);
        Uzenetek[0].Megnezve = c.seen;
        // The story hears of the expiry while the message is still queued.
        static int count_at_notice;
        // The variable is static because the callback captures nothing. A value of -1 shows that
        // the story was not told at all.
        count_at_notice = -1;
        st_TestBlocks[ST_FAMILY_EVERY].push_back([] {
            if (st_Elevul(0)) count_at_notice = UzenetekSzama;
        });
        Ido = 1150;
        FRISSIT_Messages();
        EXPECT_EQ(UzenetekSzama, 1); // expiry 1150 is not yet past
        Ido = 1151;
        FRISSIT_Messages();
        EXPECT_EQ(UzenetekSzama, c.removed_at_1151 ? 0 : 1);
        if (c.removed_at_1151) {
            // One message was still queued during the notice, so the story can read the record
            // before it goes.
            EXPECT_EQ(count_at_notice, 1);
            ASSERT_EQ(StoryProbe_Count(7), 1);
            EXPECT_EQ(MessageSelectedBlokk, 42);
        } else {
            EXPECT_EQ(StoryProbe_Count(7), 0);
        }
    }
}

// Both have expired at 5000, at 1050 and 1100, yet each tick removes one, the lowest slot first.
// The message without expiry stays however many ticks follow.
TEST_F(Messages, TwoExpiredMessagesLeaveOnTwoTicksTheOlderFirst) {
    NewMessage(1, 1);
    NewMessage(2, 2);
    NewMessage(3, 0);
    static std::vector<int> expired;
    expired.clear();
    st_TestBlocks[ST_FAMILY_EVERY].push_back([] {
        if (st_Elevul(0)) expired.push_back(MessageSelectedBlokk);
    });
    Ido = 5000;
    FRISSIT_Messages();
    EXPECT_EQ(kinds(), (std::vector<int>{2, 3}));
    FRISSIT_Messages();
    EXPECT_EQ(kinds(), (std::vector<int>{3}));
    FRISSIT_Messages();
    EXPECT_EQ(kinds(), (std::vector<int>{3}));
    EXPECT_EQ(expired, (std::vector<int>{1, 2}));
}

// The queue is 5, 1, 6 and kind 1 expires from slot 1. If the story withdraws 5, the expired
// record moves to slot 0 and slot 1 holds 6, so removal by the remembered slot would take the
// wrong one. If the story removes the expired record itself, nothing more may go.
TEST_F(Messages, ExpiryRemovesTheExpiredRecordEvenWhenTheStoryChangedTheQueue) {
    // The story's reaction to the expiry may withdraw messages; the removal must then still take the expired
    // record and never an innocent one.
    struct Case {
        const char* name;
        void (*story)();
        std::vector<int> left;
    } cases[] = {
        {"withdraws an older message", [] { KiszedUzenet(5); }, {6}},
        {"withdraws the expired message itself", [] { KiszedUzenet(1); }, {5, 6}},
        {"queues a new one", [] { NewMessage(9, 0); }, {5, 6, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Legacy_ResetAll();
        Ido = 1000;
        NewMessage(5, 0);
        NewMessage(1, 1);
        NewMessage(6, 0);
        // Static, so that the callback below can reach the current row's reaction without a
        // capture.
        static void (*story)();
        story = c.story;
        st_TestBlocks[ST_FAMILY_EVERY].push_back([] {
            if (st_Elevul(0)) story();
        });
        Ido = 2000;
        FRISSIT_Messages();
        EXPECT_EQ(kinds(), c.left);
    }
}

// A refused message still slows the game but does not raise UVoltUjUzenet. LastNewMessage keeps
// pointing to slot 99, and therefore the setters must be switched off until the next message is
// accepted.
TEST_F(Messages, AFullQueueRefusesButStillSlowsTheGameAndDropsTheSetters) {
    for (int i = 0; i < 100; ++i) NewMessage(i, 0);
    SetParamStr(1, "last");
    // Cleared after the accepted messages, so that a raised flag could come only from the refused
    // one.
    UVoltUjUzenet = 0;
    IdoSpeed = 3;
    NewMessage(500, 0);
    EXPECT_EQ(UzenetekSzama, 100);
    EXPECT_EQ(IdoSpeed, 1);
    EXPECT_EQ(UVoltUjUzenet, 0);
    EXPECT_EQ(LastNewMessage, 99);
    // The setters after the refusal would write into message 99.
    SetParamStr(1, "refused");
    SetParamInt(2, 7);
    SetMessageFajOverride(3);
    EXPECT_STREQ(Uzenetek[99].Param[1], "last");
    EXPECT_STREQ(Uzenetek[99].Param[2], "#=#");
    EXPECT_EQ(UzenetekRandomKitol[99], 0);
    // Room again: the setters work for the next accepted message.
    KiszedUzenet(0);
    // Removing one record leaves 99, so the accepted message takes slot 99 again and its setters
    // work.
    NewMessage(501, 0);
    SetParamStr(1, "accepted");
    EXPECT_STREQ(Uzenetek[99].Param[1], "accepted");
}

// The setters take no slot number but write to the newest message. Slots 0 to 5 exist; a text is
// cut to 19 characters, a null pointer gives an empty text and other slot numbers are ignored.
TEST_F(Messages, ParameterSettersWriteTheLatestMessage) {
    NewMessage(1, 0);
    NewMessage(2, 0);
    SetParamInt(2, -45);
    SetParamStr(1, "Alpha Centauri");
    SetParamStr(0, "zero");
    SetParamStr(3, std::string(25, 'x').c_str()); // cut to its slot
    SetParamStr(6, "ignored");
    SetParamStr(-1, "ignored");
    SetParamStr(4, nullptr);
    const MessageUzenetTipus& u = Uzenetek[1];
    EXPECT_STREQ(u.Param[2], "-45");
    EXPECT_STREQ(u.Param[1], "Alpha Centauri");
    EXPECT_STREQ(u.Param[0], "zero");
    EXPECT_EQ(std::string(u.Param[3]), std::string(19, 'x'));
    EXPECT_STREQ(u.Param[4], "");
    EXPECT_STREQ(u.Param[5], "#=#");
    EXPECT_STREQ(Uzenetek[0].Param[2], "#=#");
    // The smallest integer has 11 characters with its sign and must be written in full. It is
    // built by a subtraction because 2147483648 does not fit an int literal.
    SetParamInt(5, -2147483647 - 1);
    EXPECT_STREQ(u.Param[5], "-2147483648");
}

// Among the values tried, 1, 8, 13 and 14 are stored as they are; the others, zero and negative
// ones included, become 1. A stored 0 means that no override was set.
TEST_F(Messages, SpeakerOverrideKeepsOnlyKnownRaces) {
    const struct {
        int race;
        int stored;
    } cases[] = {{9, 1}, {13, 13}, {14, 14}, {1, 1}, {8, 8}, {0, 1}, {12, 1}, {15, 1}, {-3, 1}};
    NewMessage(1, 0);
    for (const auto& c : cases) {
        SetMessageFajOverride(c.race);
        EXPECT_EQ(UzenetekRandomKitol[0], c.stored) << c.race;
    }
    NewMessage(2, 0);
    EXPECT_EQ(UzenetekRandomKitol[1], 0); // a new message starts without one
}

// With the queue 1, 2, 1, KiszedUzenet takes slot 0 and KiszedUtolsoUzenet slot 2. Records above a
// removed one move down, and the speaker override and the playback list in their separate tables
// must move with them.
TEST_F(Messages, RemoversTakeTheOldestOrTheNewestUnseenOfAKind) {
    const auto fill = [] {
        Legacy_ResetAll();
        NewMessage(1, 0); // A
        NewMessage(2, 0); // B
        NewMessage(1, 0); // A
        SetParamStr(1, "third");
        SetMessageFajOverride(5);
        AppendPlaybackChoice(2, 7);
    };
    fill();
    KiszedUzenet(1);
    EXPECT_EQ(kinds(), (std::vector<int>{2, 1}));
    // The last record moved down with its override and playback list.
    EXPECT_STREQ(Uzenetek[1].Param[1], "third");
    EXPECT_EQ(UzenetekRandomKitol[1], 5);
    EXPECT_EQ(UzenetPlaybackek[1][0], 1);
    EXPECT_EQ(UzenetPlaybackek[1][1], 7);

    fill();
    KiszedUtolsoUzenet(1, 0);
    EXPECT_EQ(kinds(), (std::vector<int>{1, 2}));

    fill();
    // The newest record of the kind is seen, so nothing is removed; the older unseen one in slot 0
    // is not taken instead.
    Uzenetek[2].Megnezve = 1;
    KiszedUtolsoUzenet(1, 0);
    EXPECT_EQ(kinds(), (std::vector<int>{1, 2, 1}));

    // Kind 3 is not queued, so neither remover changes anything.
    fill();
    KiszedUzenet(3);
    KiszedUtolsoUzenet(3, 0);
    EXPECT_EQ(kinds(), (std::vector<int>{1, 2, 1}));
    // Withdrawing a message is not an expiry, so the story gets no expiry event.
    EXPECT_EQ(StoryProbe_Count(7), 0);
}

// The second flag of kind_line marks an automatic kind. Queuing one requests screen 10, the
// messages screen, unless that screen is already shown; a dialogue kind that is not automatic
// requests nothing.
TEST_F(Messages, AnAutomaticKindAsksForTheMessagesScreenFromAnyOther) {
    write_kinds({kind_line(7, false, true, false), kind_line(8, true, false, false)});
    LoadMessagesFile();
    NewMessage(8, 0);
    EXPECT_EQ(AktKepKell, 0);
    NewMessage(7, 0);
    EXPECT_EQ(AktKepKell, 10);
    AktKepKell = 0;
    AktKep = 10;
    NewMessage(7, 0);
    EXPECT_EQ(AktKepKell, 0);
}

// Kind 3 in slot 0 is seen, so the oldest unseen message is kind 7 in slot 1. The plain search
// looks only while AutomataUzenet is -1, so the automatic search must run again before a finished
// automatic message stops hiding the others.
TEST_F(Messages, SearchesFindTheOldestUnseenMessage) {
    write_kinds({kind_line(7, false, true, false)});
    LoadMessagesFile();
    EXPECT_FALSE(VanUzenet());
    for (int kind : {3, 7, 4, 7}) NewMessage(kind, 0);
    Uzenetek[0].Megnezve = 1;
    EXPECT_TRUE(VanUzenet());

    AutomataUzenet = -1;
    KeresUjUzenet();
    EXPECT_EQ(UjUzenet, 7);
    EXPECT_EQ(UjUzenetHanyadik, 1);
    KeresAutomataUzenet();
    EXPECT_EQ(AutomataUzenet, 7);
    EXPECT_EQ(AutomataUzenetHanyadik, 1);
    // While an automatic message waits, the plain search finds nothing.
    KeresUjUzenet();
    EXPECT_EQ(UjUzenet, -1);

    for (int i = 0; i < UzenetekSzama; ++i) Uzenetek[i].Megnezve = 1;
    KeresAutomataUzenet();
    EXPECT_EQ(AutomataUzenet, -1);
    EXPECT_FALSE(VanUzenet());
}

// The window shows four rows. Its start is the found slot but at most count - 4 and at least 0:
// with ten messages slot 7 gives start 6 and row 1, and slot 9 gives start 6 and row 3.
TEST_F(Messages, ListWindowFollowsTheFoundMessageWithoutRunningPastTheEnd) {
    const struct {
        int count;
        int slot;
        int pointer;
        int row;
    } cases[] = {{1, 0, 0, 0}, {4, 3, 0, 3}, {4, 1, 0, 1}, {10, 2, 2, 0}, {10, 6, 6, 0}, {10, 7, 6, 1}, {10, 9, 6, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " messages, slot " << c.slot);
        Legacy_ResetAll();
        for (int i = 0; i < c.count; ++i) NewMessage(i, 0);
        AktUzenet0to3 = -1;
        UjUzenet = 1;
        UjUzenetHanyadik = c.slot;
        UjUzenetKiertekelo();
        EXPECT_EQ(AktUzenetPointer, c.pointer);
        EXPECT_EQ(AktUzenet0to3, -1); // the plain search does not select
        // A start far outside the queue, so that the second function must work the position out
        // itself.
        AktUzenetPointer = 50;
        AutomataUzenet = 1;
        AutomataUzenetHanyadik = c.slot;
        AutomataUzenetKiertekelo();
        EXPECT_EQ(AktUzenetPointer, c.pointer);
        EXPECT_EQ(AktUzenet0to3, c.row);
        // The rule behind the whole table: start plus selected row gives the message's slot.
        EXPECT_EQ(AktUzenetPointer + AktUzenet0to3, c.slot);
    }
    // Nothing found, or nothing queued: the window stays.
    Legacy_ResetAll();
    // A start that the calls below must not touch, first with an empty queue and then with a
    // message queued but none found.
    AktUzenetPointer = 3;
    UjUzenet = AutomataUzenet = 1;
    UjUzenetKiertekelo();
    AutomataUzenetKiertekelo();
    NewMessage(1, 0);
    UjUzenet = AutomataUzenet = -1;
    UjUzenetKiertekelo();
    AutomataUzenetKiertekelo();
    EXPECT_EQ(AktUzenetPointer, 3);
}

// Entering a block empties the list of blocked parts, then asks the story. The leftover part 9
// must be gone, so the list starts with the story's part 1. Of its 25 parts 20 are stored, and the
// other five are logged.
TEST_F(Messages, BlockEntryAsksTheStoryWhichPartsToBlock) {
    UAktUzenetFajta = 42;
    AktBlokk = 2;
    LetiltReszlet(9); // left over from an earlier block
    st_TestBlocks[ST_FAMILY_EVERY].push_back([] {
        if (st_Letilt(42, 0))
            for (int part = 1; part <= 25; ++part) LetiltReszlet(part);
    });
    testsupport::LogCapture log;
    BlokkBelepes();
    // The story receives the kind and the block number in the two selection variables.
    ASSERT_EQ(StoryProbe_Count(8), 1);
    EXPECT_EQ(MessageSelectedBlokk, 42);
    EXPECT_EQ(MessageSelectedReszlet, 2);
    // The list holds 20; the rest are refused with a log line each.
    EXPECT_EQ(MaxTiltasok, 20);
    EXPECT_EQ(Tiltolista[0], 1);
    EXPECT_EQ(Tiltolista[19], 20);
    EXPECT_EQ(log.count("blocked parts"), 5);
}

// Element 0 of a list is its count and the parts follow from element 1, so a full list ends at
// element 20. Parts 21 and 22 are dropped instead of running into the next message's list.
TEST_F(Messages, PlaybackListKeepsItsFirstTwentyChoices) {
    NewMessage(1, 0);
    for (int part = 1; part <= 22; ++part) AppendPlaybackChoice(0, part);
    EXPECT_EQ(UzenetPlaybackek[0][0], 20);
    EXPECT_EQ(UzenetPlaybackek[0][20], 20);
    EXPECT_EQ(UzenetPlaybackek[1][0], 0); // the next list is untouched
    // Slots outside the queue are ignored.
    AppendPlaybackChoice(100, 1);
    AppendPlaybackChoice(-1, 1);
}

// The start values are spoiled first so that the reset can be seen. -1 stands for nothing found,
// shown or in progress. The kinds file and the clip list of the local empire are read by the same
// call.
TEST_F(Messages, NewGameResetsTheDialogueStateAndLoadsTheKindsAndClips) {
    write_kinds({kind_line(7, false, true, false)});
    EN = 1;
    data.write("dataraw/text/uzenetanim_1.txt", "Kind 0007\r\n");
    AktUzenetPointer = 5;
    ParbeszedVege = 0;
    NEWGAME_Messages();
    EXPECT_EQ(AktUzenetPointer, 0);
    EXPECT_EQ(AktUzenet0to3, -1);
    EXPECT_EQ(VoltUjUzenet, -1);
    EXPECT_EQ(VoltUjValasz, -1);
    EXPECT_EQ(ParbeszedVege, 1);
    EXPECT_EQ(AutomataUzenet, -1);
    EXPECT_EQ(FolyamatbanU, -1);
    EXPECT_EQ(FolyamatbanOldBlokk, -1);
    EXPECT_EQ(FolyamatbanPA, 1);
    EXPECT_EQ(UAktUzenet, -1);
    EXPECT_EQ(HanyUzenetFajta, 1);
    EXPECT_TRUE(Csekk_Filename_Ize(7));
}

// --- The kinds file -----------------------------------------------------------------------------------------------

TEST_F(Messages, KindLineIsReadByItsColumns) {
    // "0042 II    II " and the headings: flags in columns 5-6, 8-9 and 11-12, heading 1 from column 14.
    const std::string line = "0042 II    II " + testsupport::heading_columns("Envoy #1#") + " " +
                             testsupport::heading_columns("Second") + " " + "A third heading longer than twenty";
    // The second flag's columns are blank, so Automata is 0 while the flags around it are 1. Every
    // heading field is 20 characters wide, so the long third heading is cut after "long".
    write_kinds({line});
    LoadMessagesFile();
    ASSERT_EQ(HanyUzenetFajta, 1);
    const UzenetFajtaTipus& f = UzenetFajtak[0];
    EXPECT_EQ(f.Szam, 42);
    EXPECT_EQ(f.Parbeszedes, 1);
    EXPECT_EQ(f.Automata, 0);
    EXPECT_EQ(f.Harmadik, 1);
    EXPECT_EQ(std::string(f.Fejlec1), "Envoy #1#           "); // trailing blanks kept
    EXPECT_EQ(std::string(f.Fejlec2), "Second              ");
    EXPECT_EQ(std::string(f.Fejlec3), "A third heading long");
}

// Seven spellings of the first flag with the third flag fixed at II. The third must be read
// correctly in every row, which shows that a wrong first flag does not move the columns behind it.
TEST_F(Messages, AFlagIsYesOnlyForTwoCapitalIs) {
    const char* flags[] = {"II", "ii", "I ", " I", "1I", "Il", "iI"};
    std::vector<std::string> lines;
    for (int i = 0; i < 7; ++i) lines.push_back(std::string("000") + char('0' + i) + " " + flags[i] + "    II");
    write_kinds(lines);
    LoadMessagesFile();
    ASSERT_EQ(HanyUzenetFajta, 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(UzenetFajtak[i].Parbeszedes, i == 0) << flags[i];
        EXPECT_EQ(UzenetFajtak[i].Harmadik, 1) << flags[i];
    }
}

// The first blank ends the number and the flags are expected right after it; a number has at most
// five digits. In "42x  II" the second blank takes the flag's first column, so the field reads as
// a blank and one I, which is no.
TEST_F(Messages, KindNumberAndFieldStartFollowTheFirstBlank) {
    const struct {
        const char* line;
        int kind;
        bool dialogue;
    } cases[] = {
        {"7 II", 7, true},          // blank at column 1: fields from column 2
        {"123456II", 12345, false}, // no blank in columns 0-5: fields from column 7, which holds "I" and a blank
        {"1234567II", 12345, true}, // fields from column 7
        {"42x II", 42, true},       // the number stops at the letter; the blank at column 3 puts the flag at 4
        {"42x  II", 42, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        write_kinds({c.line});
        LoadMessagesFile();
        ASSERT_EQ(HanyUzenetFajta, 1);
        EXPECT_EQ(UzenetFajtak[0].Szam, c.kind);
        EXPECT_EQ(UzenetFajtak[0].Parbeszedes, c.dialogue);
    }
}

// A kind listed twice fills two records, and KerUz returns the first. For a kind that is not
// listed it returns the number of kinds, here 3, the index of the empty record behind the last
// one.
TEST_F(Messages, LinesNotStartingWithADigitAreSkippedAndDuplicatesLoadTwice) {
    write_kinds({" 0043 II", "x0044 II", "", "; 0045", kind_line(46, true, false, false, "first"),
                 kind_line(46, false, false, false, "second"), kind_line(47, false, false, false)});
    LoadMessagesFile();
    ASSERT_EQ(HanyUzenetFajta, 3);
    EXPECT_EQ(KerUz(46), 0);
    EXPECT_EQ(UzenetFajtak[KerUz(46)].Parbeszedes, 1);
    EXPECT_EQ(KerUz(47), 2);
    EXPECT_EQ(KerUz(43), 3);
}

// "Short" fills the first heading up to 20 characters and the second is all blanks. Reading on
// without regard to the line end would put the next kind's text into these fields.
TEST_F(Messages, AShortKindLineIsFilledWithBlanksNotTheNextLine) {
    write_kinds({"0001 II II II Short", kind_line(2, false, false, false, "Next heading")});
    LoadMessagesFile();
    ASSERT_EQ(HanyUzenetFajta, 2);
    const UzenetFajtaTipus& f = UzenetFajtak[0];
    EXPECT_EQ(std::string(f.Fejlec1), "Short               ");
    EXPECT_EQ(std::string(f.Fejlec2), std::string(20, ' '));
    EXPECT_STREQ(f.Fejlec3, "");
    EXPECT_EQ(f.Automata, 1);
    EXPECT_EQ(UzenetFajtak[1].Szam, 2);
}

// With no kinds the index returned is 0, and the record there must read as a plain message: no
// dialogue, not automatic and with an empty heading.
TEST_F(Messages, AMissingKindsFileGivesNoKindsAndPlainMessages) {
    LoadMessagesFile();
    EXPECT_EQ(HanyUzenetFajta, 0);
    EXPECT_EQ(KerUz(42), 0);
    const UzenetFajtaTipus& f = UzenetFajtak[KerUz(42)];
    EXPECT_EQ(f.Parbeszedes, 0);
    EXPECT_EQ(f.Automata, 0);
    EXPECT_STREQ(f.Fejlec1, "");
}

// After the reload one kind is left and the answer for kind 2 is record 1, which held kind 2
// before. It must have been cleared, or an unlisted kind would take over its flags and heading.
TEST_F(Messages, AReloadClearsKindsOfTheEarlierFile) {
    write_kinds({kind_line(1, true, true, true, "one"), kind_line(2, true, true, true, "two")});
    LoadMessagesFile();
    write_kinds({kind_line(3, false, false, false)});
    LoadMessagesFile();
    EXPECT_EQ(HanyUzenetFajta, 1);
    const UzenetFajtaTipus& missing = UzenetFajtak[KerUz(2)];
    EXPECT_EQ(KerUz(2), 1);
    EXPECT_EQ(missing.Automata, 0);
    EXPECT_EQ(missing.Parbeszedes, 0);
    EXPECT_STREQ(missing.Fejlec1, "");
}

// The table has one record beyond its 1,000 kinds. It must stay empty even when kind 1001 is
// offered, because KerUz returns index 1000 for a kind that is not found.
TEST_F(Messages, MoreThanAThousandKindsKeepTheFirstThousandAndAnEmptyAnswer) {
    std::vector<std::string> lines;
    for (int i = 0; i < 1001; ++i) lines.push_back(kind_line(i, true, true, true, "heading"));
    write_kinds(lines);
    testsupport::LogCapture log;
    LoadMessagesFile();
    EXPECT_EQ(HanyUzenetFajta, 1000);
    EXPECT_EQ(log.count("more than 1000 kinds"), 1);
    EXPECT_EQ(KerUz(999), 999);
    EXPECT_EQ(KerUz(1000), 1000);
    const UzenetFajtaTipus& missing = UzenetFajtak[KerUz(1000)];
    EXPECT_EQ(missing.Automata, 0);
    EXPECT_STREQ(missing.Fejlec1, "");
    // Queuing a missing kind with the table full reads that empty record and asks for no screen.
    NewMessage(5000, 0);
    // An automatic flag in the record behind the table would have requested the messages screen
    // here.
    EXPECT_EQ(AktKepKell, 0);
}

// --- The saved state ----------------------------------------------------------------------------------------------

// A message state with every saved value set.
void build_saved_state() {
    // Parameter and override calls act on the newest message, so those meant for slot 0 must come
    // before the second NewMessage. Playback choices name their slot and can come later.
    NewMessage(42, 3);
    SetParamStr(1, "Vega");
    SetMessageFajOverride(13);
    NewMessage(7, 0);
    SetParamInt(3, 12);
    AppendPlaybackChoice(0, 2);
    AppendPlaybackChoice(0, 5);
    Uzenetek[0].Megnezve = 1;
    FolyamatbanU = 42;
    FolyamatbanUH = 0;
    FolyamatbanU3 = 2;
    FolyamatbanUP = 1;
    FolyamatbanPA = 1;
    FolyamatbanOldBlokk = 3;
    VoltUjValasz = 1;
    VoltUjUzenet = -1;
    UAktUzenetFajta = 42;
    UAktUzenet = 0;
    AktBlokk = 3;
    AktUzenetPointer = 1;
    AutomataUzenet = 7;
    AutomataUzenetHanyadik = 1;
    Szovegvegen = 1;
    LetiltReszlet(5);
    LetiltReszlet(6);
    HanyUzenetFajta = 12;
}

// The first argument of LoadSaveMessages is 2 for writing and 1 for reading, the second the save
// version. The state is written, reset, read back and written again, and both streams must be
// equal byte for byte.
TEST_F(Messages, SavedStateReloadsByteIdentically) {
    const testsupport::AssertionCapture stream_checks; // a damaged record is reported as an internal check
    build_saved_state();
    testsupport::save_stream_write();
    ASSERT_TRUE(LoadSaveMessages(2, 106));
    const std::vector<uint8_t> saved = testsupport::save_stream_bytes();
    // The stream's order: the records, the overrides and playback lists first, the kinds count last.
    ASSERT_GE(saved.size(), 4u + 13600u);
    // A record starts with four bytes, of which the first two hold its length, low byte first. The
    // 100 messages take 136 bytes each, 13,600 in all, and at offset 4 the first message's kind
    // begins.
    EXPECT_EQ(saved[0] | saved[1] << 8, 13600);
    EXPECT_EQ(saved[4], 42);

    Legacy_ResetAll();
    testsupport::save_stream_read(saved);
    ASSERT_TRUE(LoadSaveMessages(1, 106));
    // The whole stream must be used up, otherwise the data saved after the messages would be read
    // from the wrong place.
    EXPECT_EQ(testsupport::save_stream_position(), saved.size());
    EXPECT_EQ(UzenetekSzama, 2);
    EXPECT_STREQ(Uzenetek[0].Param[1], "Vega");
    EXPECT_EQ(UzenetekRandomKitol[0], 13);
    EXPECT_EQ(UzenetPlaybackek[0][2], 5);
    EXPECT_EQ(MaxTiltasok, 2);
    EXPECT_EQ(HanyUzenetFajta, 12);
    EXPECT_EQ(FolyamatbanU3, 2);

    testsupport::save_stream_write();
    ASSERT_TRUE(LoadSaveMessages(2, 106));
    EXPECT_EQ(testsupport::save_stream_bytes(), saved);
}

// Up to version 90 no override is saved, from 91 the first one and from 99 more of them. Writing
// and reading must use the same version, as the stream's length depends on it.
TEST_F(Messages, OlderSavesCarryFewerSpeakerOverrides) {
    const testsupport::AssertionCapture stream_checks; // a damaged record is reported as an internal check
    const struct {
        int version;
        int first;
        int second;
    } cases[] = {{90, 0, 0}, {91, 13, 0}, {98, 13, 0}, {99, 13, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        Legacy_ResetAll();
        build_saved_state();
        UzenetekRandomKitol[1] = 5;
        testsupport::save_stream_write();
        ASSERT_TRUE(LoadSaveMessages(2, c.version));
        const std::vector<uint8_t> saved = testsupport::save_stream_bytes();
        Legacy_ResetAll();
        // Both overrides get a value that is not in the stream. A result of 0 then shows that
        // loading clears what an old save does not carry.
        UzenetekRandomKitol[0] = UzenetekRandomKitol[1] = 8;
        testsupport::save_stream_read(saved);
        ASSERT_TRUE(LoadSaveMessages(1, c.version));
        EXPECT_EQ(UzenetekRandomKitol[0], c.first);
        EXPECT_EQ(UzenetekRandomKitol[1], c.second);
        EXPECT_EQ(testsupport::save_stream_position(), saved.size());
    }
}

// Writing does not check the values, so a spoiled state can be saved; loading checks them and must
// refuse the whole stream before it changes anything.
TEST_F(Messages, AStreamWithAValueOutOfRangeIsRefusedAndChangesNothing) {
    const testsupport::AssertionCapture stream_checks; // a damaged record is reported as an internal check
    // The spoiled values show the limits: up to 100 messages, 20 blocked parts, 20 playback
    // choices and 1,000 kinds, slot numbers up to 99, and -1 where "none" is allowed. The last row
    // fills a 20-byte parameter so that it has no terminating zero.
    const struct {
        const char* value;
        void (*spoil)();
    } cases[] = {
        {"UzenetekSzama", [] { UzenetekSzama = 101; }},
        {"UzenetekSzama", [] { UzenetekSzama = -1; }},
        {"MaxTiltasok", [] { MaxTiltasok = 21; }},
        {"HanyUzenetFajta", [] { HanyUzenetFajta = 1001; }},
        {"LastNewMessage", [] { LastNewMessage = 100; }},
        {"AktUzenetPointer", [] { AktUzenetPointer = -1; }},
        {"AutomataUzenetHanyadik", [] { AutomataUzenetHanyadik = 100; }},
        {"UAktUzenet", [] { UAktUzenet = 100; }},
        {"FolyamatbanUH", [] { FolyamatbanUH = -2; }},
        {"FolyamatbanU3", [] { FolyamatbanU3 = 4; }},
        {"FolyamatbanUP", [] { FolyamatbanUP = 100; }},
        {"a playback count", [] { UzenetPlaybackek[99][0] = 21; }},
        {"UzenetekRandomKitol", [] { UzenetekRandomKitol[4] = 9; }},
        {"a message parameter", [] { std::memset(Uzenetek[50].Param[3], 'x', 20); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Legacy_ResetAll();
        build_saved_state();
        c.spoil();
        testsupport::save_stream_write();
        ASSERT_TRUE(LoadSaveMessages(2, 106));
        const std::vector<uint8_t> spoiled = testsupport::save_stream_bytes();

        Legacy_ResetAll();
        // A small state unlike the spoiled one. Its bytes before and after the refused load are
        // compared, so a partly applied load would show.
        NewMessage(3, 0);
        testsupport::save_stream_write();
        ASSERT_TRUE(LoadSaveMessages(2, 106));
        const std::vector<uint8_t> before = testsupport::save_stream_bytes();

        testsupport::save_stream_read(spoiled);
        testsupport::LogCapture log;
        EXPECT_FALSE(LoadSaveMessages(1, 106));
        // The log line must name the first value found wrong, once, so that a refused save can be
        // traced.
        EXPECT_EQ(log.count(std::string("Saved message state refused: ") + c.value), 1);
        testsupport::save_stream_write();
        ASSERT_TRUE(LoadSaveMessages(2, 106));
        EXPECT_EQ(testsupport::save_stream_bytes(), before);
    }
}

// The stream ends before anything, inside the first record's header, right after the complete
// first record, and one byte before the end. Even when the messages themselves could be read, the
// queue must stay empty.
TEST_F(Messages, AShortStreamIsRefused) {
    const testsupport::AssertionCapture stream_checks; // a damaged record is reported as an internal check
    build_saved_state();
    testsupport::save_stream_write();
    ASSERT_TRUE(LoadSaveMessages(2, 106));
    const std::vector<uint8_t> saved = testsupport::save_stream_bytes();
    for (size_t cut : {size_t(0), size_t(3), size_t(4 + 13600), saved.size() - 1}) {
        SCOPED_TRACE(cut);
        Legacy_ResetAll();
        testsupport::save_stream_read(std::vector<uint8_t>(saved.begin(), saved.begin() + long(cut)));
        testsupport::LogCapture log;
        EXPECT_FALSE(LoadSaveMessages(1, 106));
        EXPECT_EQ(log.count("short or malformed"), 1);
        EXPECT_EQ(UzenetekSzama, 0);
    }
}

// --- The dialogue text --------------------------------------------------------------------------------------------

// A destination of known capacity with a guard band after it.
struct Dialogue {
    std::string text; // what the layout left in the destination
    // The net growth of the destination. It can be smaller than the text written, because a
    // continued line first gives up the line end before it.
    int added = 0;
    // Source bytes used, counted through the line feed; the caller goes on with the next line from
    // here.
    int consumed = 0;
};

// Runs TordelveAttesz on a buffer that already holds the text before it. The 16 bytes behind the
// capacity are filled with a marker and checked afterwards, so every layout test also checks the
// bounds. The earlier text must fit the capacity.
Dialogue lay_out(const std::string& before, const std::string& line, bool new_line, bool highlight = false,
                 int capacity = PARBESZ_MERET) {
    std::vector<char> buffer(size_t(capacity) + 16, '#');
    std::memcpy(buffer.data(), before.data(), before.size());
    TordelveAttesz(line.data(), int(line.size()), buffer.data(), int(before.size()), capacity, new_line, highlight);
    for (size_t i = size_t(capacity); i < buffer.size(); ++i) EXPECT_EQ(buffer[i], '#') << "written past the end";
    return {std::string(buffer.data(), before.size() + size_t(Atteszmaradek1)), Atteszmaradek1, Atteszmaradek2};
}

// The command is three bytes long and takes no columns of the line.
const std::string PART_START = "|C\x02"; // a part of the other party begins

TEST_F(Messages, WordsFillALineOfFiftyThreeColumnsThenWrap) {
    const std::string a(20, 'a'), b(20, 'b'), c(11, 'c');
    // 20, 20 + 1 + 20 = 41, then 41 + 11 + 1 = 53: not above 53, so it fits; the fourth word wraps.
    const Dialogue d = lay_out(PART_START, a + " " + b + "  " + c + " d\r\nnext line", false);
    EXPECT_EQ(d.text, PART_START + a + " " + b + " " + c + "\rd\r");
    // 53 characters on the first line, then its line end, the letter d and the last line end.
    EXPECT_EQ(d.added, 53 + 3);
    EXPECT_EQ(d.consumed, int(a.size() + b.size() + c.size()) + 7); // through the line feed, blanks included
}

// A tilde and the letter after it are not counted, so "(~verror~s)" has 11 bytes but 7 columns. A
// lone tilde is counted as if its letter followed, which gives 1 - 2 = -1.
TEST_F(Messages, ColourCodesTakeNoColumns) {
    const struct {
        const char* text;
        int width;
    } widths[] = {{"abc", 3}, {"~fab", 2}, {"~f~s", 0}, {"(~verror~s)", 7}, {"", 0}, {"~", -1}};
    for (const auto& w : widths) EXPECT_EQ(strxlen(w.text), w.width) << w.text;
    // A word of 11 letters with a colour code still fits the 53rd column; the line's CR counts with its word.
    const std::string a(20, 'a'), b(20, 'b');
    EXPECT_EQ(lay_out(PART_START, a + " " + b + " ~fccccccccccc d\r\n", false).text,
              PART_START + a + " " + b + " ~fccccccccccc\rd\r");
    // The line end belongs to the last word here, so that word takes 12 columns: 41 + 12 + 1 = 54
    // is above 53 and the word wraps. With another word after it, as above, it fits.
    EXPECT_EQ(lay_out(PART_START, a + " " + b + " ~fccccccccccc\r\n", false).text,
              PART_START + a + " " + b + "\r~fccccccccccc\r");
}

// Without new_line the line ends at the end of the destination are replaced by one blank; with it
// they stay and the text begins on its own line. Runs of blanks shrink to one, and blanks at the
// start disappear.
TEST_F(Messages, DashLinesContinueTheLastLineAndPlusLinesStartANewOne) {
    const struct {
        const char* name;
        std::string before;
        std::string line;
        bool new_line;
        std::string after;
    } cases[] = {
        {"dash after a line end", PART_START + "One\r", "two\r\n", false, PART_START + "One two\r"},
        {"dash after an empty line", PART_START + "One\r\r", "two\r\n", false, PART_START + "One two\r"},
        {"plus after a line end", PART_START + "One\r", "two\r\n", true, PART_START + "One\rtwo\r"},
        {"plus with no text", PART_START + "One\r", "\r\n", true, PART_START + "One\r\r"},
        {"dash right after the colour command", PART_START, "two\r\n", false, PART_START + "two\r"},
        {"runs of blanks", "", "  a   b  \r\n", true, "a b \r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Dialogue d = lay_out(c.before, c.line, c.new_line);
        EXPECT_EQ(d.text, c.after);
        EXPECT_EQ(d.added, int(c.after.size()) - int(c.before.size()));
        EXPECT_EQ(d.consumed, int(c.line.size()));
    }
}

// A line end is put before such a word even when the destination is empty, and the following word
// starts a new line.
TEST_F(Messages, AWordWiderThanALineStandsAloneAfterALineEnd) {
    const std::string wide(60, 'w');
    EXPECT_EQ(lay_out("", wide + " x\r\n", true).text, "\r" + wide + "\rx\r");
    // 52 letters and the line end make 53 columns, and the added one 54, so this word already
    // counts as too wide.
    EXPECT_EQ(lay_out(PART_START, std::string(52, 'n') + "\r\n", true).text, PART_START + "\r" + std::string(52, 'n') + "\r");
}

TEST_F(Messages, ParametersAreExpandedFramedOrShownAsTheErrorWord) {
    NewMessage(42, 0);
    SetParamStr(1, "Seventeen_letters");
    SetParamStr(3, "Vega");
    UAktUzenet = 0;
    // 35 columns, a blank and the 17 of the parameter: 53, so the framed parameter still fits the line.
    const std::string lead = std::string(17, 'x') + " " + std::string(17, 'y');
    // The colour codes added around the parameter must not count, or the line would be taken as
    // four columns wider and the parameter would wrap.
    EXPECT_EQ(lay_out(PART_START, lead + " #1# z\r\n", false, true).text,
              PART_START + lead + " ~fSeventeen_letters~s\rz\r");
    // Parameter 2 was not set, so the error word appears in its place, while parameter 3 is
    // expanded at both references. Without highlighting no colour codes are put around the value.
    EXPECT_EQ(lay_out("", "At #3#, #2# and #3#.\r\n", true, false).text, "At Vega, (~verror~s) and Vega.\r");
    // Slot digits above 5, other characters and an unfinished reference are written as they stand.
    EXPECT_EQ(lay_out("", "#7# #=# #1\r\n", true, false).text, "#7# #=# #1\r");
    // Without a shown message nothing is expanded.
    UAktUzenet = -1;
    EXPECT_EQ(lay_out("", "#1#\r\n", true).text, "#1#\r");
}

// In language 4 the byte 0x95 behind "a" stands for an open article: before a vowel it becomes
// "az", before a consonant it is dropped. In another language the byte stays in the text.
TEST_F(Messages, TheHungarianArticleIsFixedInTheLaidOutLine) {
    Lang = 4;
    EXPECT_EQ(lay_out("", "Ez a\x95 alma, a\x95 korte\r\n", true).text, "Ez az alma, a korte\r");
    Lang = 1;
    EXPECT_EQ(lay_out("", "a\x95 alma\r\n", true).text, "a\x95 alma\r");
}

TEST_F(Messages, LayoutNeverWritesPastItsBuffers) {
    testsupport::LogCapture log;
    // A full destination takes what fits.
    const Dialogue full = lay_out(std::string(15, 'z'), "abcdefghij klm\r\n", true, false, 20);
    // 20 - 15 leaves five bytes, so the word is cut in the middle and the rest of the line is
    // dropped.
    EXPECT_EQ(full.text, std::string(15, 'z') + "abcde");
    EXPECT_EQ(log.count("the dialogue text is full"), 1);
    // A source line longer than the work buffer is cut and keeps its line end.
    std::string words;
    for (int i = 0; i < 300; ++i) words += "word ";
    // The line has 300 * 5 + 2 = 1,502 bytes. All of them count as consumed although the text is
    // cut, so reading goes on at the next line and not inside this one.
    const Dialogue cut = lay_out("", words + "\r\n", true);
    EXPECT_EQ(log.count("text line longer than"), 1);
    EXPECT_EQ(cut.consumed, int(words.size()) + 2);
    ASSERT_FALSE(cut.text.empty());
    EXPECT_EQ(cut.text.back(), '\r');
    EXPECT_LT(cut.text.size(), 1030u);
}

// The output has no terminating zero and its length is in Atteszmaradek1. An answer shows an unset
// parameter as its placeholder #=#, not as the error word. The 21 consumed bytes include the CR
// LF.
TEST_F(Messages, AnswerLinesKeepTheirParametersRawAndTheirLineEnd) {
    NewMessage(42, 0);
    SetParamStr(1, "Vega");
    UAktUzenet = 0;
    char out[VALASZ_SZOVEG];
    const std::string line = "Go to #1# or #2##1#\r\nnext";
    mesAtteszSorvegeig(line.data(), int(line.size()), out, sizeof out);
    EXPECT_EQ(std::string(out, size_t(Atteszmaradek1)), "Go to Vega or #=#Vega\r\n");
    EXPECT_EQ(Atteszmaradek2, 21);

    // Too long for the record: the text is cut so that its CR LF still ends it.
    testsupport::LogCapture log;
    const std::string long_line = std::string(81, 'x') + "\r\n";
    mesAtteszSorvegeig(long_line.data(), int(long_line.size()), out, sizeof out);
    // The record holds 80 characters: 78 of the text and the CR LF. The source still counts as 83
    // bytes consumed.
    EXPECT_EQ(Atteszmaradek1, 80);
    EXPECT_EQ(std::string(out, 80), std::string(78, 'x') + "\r\n");
    EXPECT_EQ(Atteszmaradek2, 83);
    EXPECT_EQ(log.count("answer longer than"), 1);
}

// The result stands in one buffer used by every call, so it must be compared or copied before the
// next call. Without a message the references stay as written, and a null text gives an empty
// string.
TEST_F(Messages, HeadingsExpandTheirParametersIntoTheSharedBuffer) {
    NewMessage(12, 0);
    SetParamStr(1, "Vega");
    const MessageUzenetTipus& u = Uzenetek[0];
    EXPECT_STREQ(AliasConv("Report from #2#", &u), "Report from (~verror~s)");
    EXPECT_STREQ(AliasConv("#1# #9# #1", &u), "Vega #9# #1");
    EXPECT_STREQ(AliasConv("#1#", nullptr), "#1#");
    EXPECT_STREQ(AliasConv(nullptr, &u), "");
    // A heading of six references to 19-character parameters is cut at the buffer's 99 characters.
    for (int k = 1; k <= 5; ++k) SetParamStr(k, std::string(19, char('a' + k)).c_str());
    SetParamStr(0, std::string(19, 'a').c_str());
    // Six parameters of 19 characters would make 114; the buffer holds 99 and the terminating
    // zero.
    const char* wide = AliasConv("#0##1##2##3##4##5#", &u);
    EXPECT_EQ(std::strlen(wide), 99u);
    EXPECT_EQ(std::string(wide, 19), std::string(19, 'a'));
}

// Letters and digits without an entry of their own, capitals included, give colour 2.
TEST_F(Messages, ColourCodesSelectTheirTableEntries) {
    const struct {
        char code;
        int colour;
    } cases[] = {{'s', 2}, {'p', 6}, {'k', 8}, {'f', 3}, {'z', 7}, {'0', 2}, {'3', 3},
                 {'6', 2}, {'7', 2}, {'x', 2}, {'S', 2}, {'\r', 2}};
    for (const auto& c : cases) EXPECT_EQ(ColourOfCode(c.code), c.colour) << c.code;
    // The code v follows this flag: colour 2 while it is set and 6 while it is not.
    AktIdo200 = true;
    EXPECT_EQ(ColourOfCode('v'), 2);
    EXPECT_EQ(ColourOfCode('5'), 2);
    AktIdo200 = false;
    EXPECT_EQ(ColourOfCode('v'), 6);
}

TEST_F(Messages, ColourAtALineStartCountsTheCommandsAndCodesBeforeIt) {
    // The other party on lines 0 and 1 (with a highlighted word), the player's side on lines 2 and 3.
    const std::string text = "|C\x02Hello ~fVega~s\rline one\r|C\x01line two\rline ~pthree\r";
    std::memcpy(ParbeszPlace, text.data(), text.size());
    ParbeszLength = int(text.size());
    EXPECT_EQ(ScanLastParbeszedColor(0), 1);
    EXPECT_EQ(ScanLastParbeszedColor(1), 2);
    EXPECT_EQ(ScanLastParbeszedColor(2), 2);
    EXPECT_EQ(ScanLastParbeszedColor(3), 1);
    EXPECT_EQ(ScanLastParbeszedColor(4), 6);
    EXPECT_EQ(ScanLastParbeszedColor(40), 6); // past the last line
    ParbeszLength = -1;
    // Without text the starting colour 1 is returned.
    EXPECT_EQ(ScanLastParbeszedColor(3), 1);
}

// The return value is the new length. Three bytes before the end the command just fits; two bytes
// before the end, or with no text at -1, nothing is written and the length comes back unchanged.
TEST_F(Messages, PutColorCommandNeedsThreeBytesOfRoom) {
    EXPECT_EQ(PutColorCommand(0, 2), 3);
    EXPECT_EQ(std::string(ParbeszPlace, 3), "|C\x02");
    EXPECT_EQ(PutColorCommand(PARBESZ_MERET - 3, 1), PARBESZ_MERET);
    EXPECT_EQ(PutColorCommand(PARBESZ_MERET - 2, 1), PARBESZ_MERET - 2);
    EXPECT_EQ(PutColorCommand(-1, 1), -1);
}

// The lines start at 0, 3, 5, 9, 11, 13 and 17. mesGotoLine counts empty lines and returns the
// text's length for a line that does not exist, while FindNextSor passes over the empty ones.
TEST_F(Messages, LinesOfACrLfText) {
    const std::string text = "a\r\n\r\nbb\r\n\r\n\r\ncc\r\nd";
    const int n = int(text.size());
    EXPECT_EQ(mesGotoLine(0, text.data(), n), 0);
    EXPECT_EQ(mesGotoLine(1, text.data(), n), 3);
    EXPECT_EQ(mesGotoLine(2, text.data(), n), 5);
    EXPECT_EQ(mesGotoLine(9, text.data(), n), n);
    EXPECT_EQ(FindNextSor(text.data(), n, 0), 5); // the empty line is passed over
    EXPECT_EQ(FindNextSor(text.data(), n, 6), 13);
    EXPECT_EQ(FindNextSor(text.data(), n, 17), n);
}

// --- Clips, speech and the typing sound ---------------------------------------------------------------------------

struct ClipNames {
    // All four names are written into caller's buffers of the same size.
    char clip1[ANIM_NEV_MERET], clip2[ANIM_NEV_MERET], speech1[ANIM_NEV_MERET], speech2[ANIM_NEV_MERET];
};

// The lookup also sets the global UzenetFaj, so a test must read the speaker before it looks up
// another part.
ClipNames clips_of(int kind, int part) {
    ClipNames n;
    GetUzenetAnimLista(kind, part, n.clip1, n.clip2, n.speech1, n.speech2);
    return n;
}

// Empires 1, 3 and 5 have a clip list of their own; the other numbers tried here, 2 and 9, use
// list 1.
TEST_F(Messages, TheClipListOfTheLocalRaceIsLoaded) {
    data.write("dataraw/text/uzenetanim_1.txt", "list one");
    data.write("dataraw/text/uzenetanim_3.txt", "list three");
    const struct {
        int empire;
        const char* list;
    } cases[] = {{3, "list three"}, {2, "list one"}, {1, "list one"}, {5, "list one"}, {9, "list one"}};
    for (const auto& c : cases) {
        EN = c.empire;
        testsupport::AssertionCapture capture;
        testsupport::LogCapture log;
        ReadUzenetAnimLista();
        EXPECT_TRUE(capture.reports().empty());
        // The list of the row before was loaded, so this row also shows that a failed read drops
        // the old list. The next row loads normally again.
        if (c.empire == 5) {
            // No list of race 5: one log line names the file and the list stays empty.
            EXPECT_EQ(log.count("data file dataraw/text/uzenetanim_5.txt not found; looked in "), 1);
            EXPECT_EQ(UzenetAnimLista, nullptr);
            EXPECT_EQ(UzenetAnimListaHossz, 0);
            continue;
        }
        ASSERT_NE(UzenetAnimLista, nullptr) << c.empire;
        EXPECT_EQ(std::string(UzenetAnimLista), c.list);
        EXPECT_EQ(UzenetAnimListaHossz, int(std::strlen(c.list)));
    }
}

// One byte above the limit: the file is refused as a whole and not read in part.
TEST_F(Messages, AClipListLargerThanItsBufferIsNotRead) {
    EN = 1;
    data.write("dataraw/text/uzenetanim_1.txt", std::string(ANIM_LISTA_MAX + 1, 'x'));
    testsupport::LogCapture log;
    ReadUzenetAnimLista();
    EXPECT_EQ(UzenetAnimLista, nullptr);
    EXPECT_EQ(log.count("of a clip list"), 1);
}

// Clip names get the folder "messages/" unless they name "misc/", and ".bik" is added. The speech
// names are made from the kind and part numbers; the looped one has 00 as its part.
TEST_F(Messages, APartLineNamesItsClipsSpeakerAndSpeech) {
    EN = 1;
    testsupport::write_message_fixtures(data);
    ReadUzenetAnimLista();
    const ClipNames n = clips_of(12, 2);
    EXPECT_STREQ(n.clip1, "messages/a.bik");
    EXPECT_STREQ(n.clip2, "messages/b.bik");
    EXPECT_EQ(UzenetFaj, 5);
    EXPECT_STREQ(n.speech1, "0012_02.ogg");
    EXPECT_STREQ(n.speech2, "0012_00-LOOP.ogg");

    // Blanks between the names read the same; a name with "misc/" keeps its own path; speaker 25 becomes 1.
    const ClipNames m = clips_of(42, 1);
    EXPECT_STREQ(m.clip1, "misc/race_02_loop.bik");
    EXPECT_STREQ(m.clip2, "messages/wait.bik");
    EXPECT_EQ(UzenetFaj, 1);

    const ClipNames one = clips_of(12, 1); // only a talking clip, no speaker
    EXPECT_STREQ(one.clip1, "messages/hello.bik");
    // The second clip is not named, so the folder alone is left; this is how an absent clip looks.
    EXPECT_STREQ(one.clip2, "messages/");
    EXPECT_EQ(UzenetFaj, 0);
}

// A section ends at a comment line, so a part listed behind it is not found. Clips and speaker
// stay empty, but the speech name needs no entry and is still formed from the numbers.
TEST_F(Messages, WithoutAnEntryTheClipsStayEmpty) {
    EN = 1;
    testsupport::write_message_fixtures(data);
    ReadUzenetAnimLista();
    const struct {
        const char* name;
        int kind;
        int part;
    } cases[] = {
        {"a kind without a header", 13, 1},
        {"a part past the comment that ends the section", 12, 3},
        {"a part the section lacks", 42, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ClipNames n = clips_of(c.kind, c.part);
        EXPECT_STREQ(n.clip1, "messages/");
        EXPECT_STREQ(n.clip2, "messages/");
        EXPECT_EQ(UzenetFaj, 0);
        char speech[32];
        std::snprintf(speech, sizeof speech, "%04d_%02d.ogg", c.kind, c.part);
        EXPECT_STREQ(n.speech1, speech);
    }
}

TEST_F(Messages, AKindHeaderIsItsFourDigitsAloneOnALineWithoutExclamationMarks) {
    const std::string list = "0012 at the start\r\nx 0012 !a\r\nnumber 00125\r\nwith 1.0012\r\nheader 0012 here\r\n";
    const int n = int(list.size());
    const int header = int(list.find("0012 here"));
    // The lines before the header fail for different reasons: the number stands at the very start
    // of the text, an exclamation mark is on the line, another digit follows, or a point stands
    // before it.
    EXPECT_EQ(KeresOlyanSorAmibenNincsFelkialtojelDeVanEgyBizonyosSzam(list.data(), 0, n, 12), header);
    EXPECT_EQ(KeresOlyanSorAmibenNincsFelkialtojelDeVanEgyBizonyosSzam(list.data(), header + 1, n, 12), -1);
    // 125 is looked for as 0125, which occurs only inside 00125 and therefore does not count.
    EXPECT_EQ(KeresOlyanSorAmibenNincsFelkialtojelDeVanEgyBizonyosSzam(list.data(), 0, n, 125), -1);
    EXPECT_EQ(KeresOlyanSorAmibenNincsFelkialtojelDeVanEgyBizonyosSzam(nullptr, 0, 0, 12), -1);
    // A number at the very end of the text.
    EXPECT_EQ(KeresOlyanSorAmibenNincsFelkialtojelDeVanEgyBizonyosSzam("x 0042", 0, 6, 42), 2);
}

// The second argument is the index of the number within the first line; 99 stands behind the line
// end and is not reached. With no such number the result is -1, and a value too large for an int
// becomes the largest int.
TEST_F(Messages, NumbersOfALine) {
    EXPECT_EQ(MsgGetInt("a 12 b -7\r\n99", 0), 12);
    EXPECT_EQ(MsgGetInt("a 12 b -7\r\n99", 1), -7);
    EXPECT_EQ(MsgGetInt("a 12 b -7\r\n99", 2), -1);
    EXPECT_EQ(MsgGetInt("#5", 0), 5);
    EXPECT_EQ(MsgGetInt(std::string(40, '9').c_str(), 0), 2147483647);
    EXPECT_EQ(MsgGetInt(nullptr, 0), -1);
    for (char c : {'0', '9', '.', '-'}) EXPECT_TRUE(MsgIsNumber(c) && CsekkMsgIsNumber(c));
    for (char c : {'a', ' ', '+', '\r'}) EXPECT_FALSE(MsgIsNumber(c) || CsekkMsgIsNumber(c));
}

// The search begins with the line after the given position. When only the last line would match,
// the length is returned instead of its start, the same answer as for no match.
TEST_F(Messages, NextLineWithAnExclamationMark) {
    const std::string t = "head\r\nplain\r\nclip !a\r\nlast !b";
    const int n = int(t.size());
    EXPECT_EQ(KeresNextOlyanSorAmibenVanFelkialtojel(t.data(), 0, n), int(t.find("clip")));
    // The only later line with one is the last line: the length.
    EXPECT_EQ(KeresNextOlyanSorAmibenVanFelkialtojel(t.data(), int(t.find("clip")), n), n);
    EXPECT_EQ(KeresNextOlyanSorAmibenVanFelkialtojel(t.data(), int(t.find("last")), n), n);
}

// The checker tests the mp4 file for a clip and the speech file in the folder of the local race.
// Kind 12 lacks its speech and part 2's clips, kind 42 has everything and is not mentioned, and
// kind 50 has clips listed but neither a script nor a text.
TEST_F(Messages, TheCheckerReportsMissingFilesWherePlaybackLooksForThem) {
    EN = 1;
    data.write("dataraw/text/uzenetanim_1.txt",
               crlf_lines({"Kind 0012", "01 !hello", "02 !a!b#5", "", "Kind 0042", "01 !talk", "", "Kind 0050",
                           "01 !x", ""}));
    ReadUzenetAnimLista();
    // Kind 12 has a script naming parts 1 and 2; kind 42 only a text file, whose part 1 is checked.
    data.write("dataraw/uzenetek/msg0012.txt", crlf_lines({"00 open", "- 01 01 hi", "01", "- 02 -1 bye"}));
    data.write("dataraw/uzenetek/txt0042.txt", "01 0000 10 TE\r\n- Hello\r\n");
    // Only the talking clips of kind 12 part 1 and kind 42 part 1 exist, so "a" and "b" must be
    // reported.
    data.write("anim/mpeg4/messages/hello.mp4", "video");
    data.write("anim/mpeg4/messages/talk.mp4", "video");
    data.write("dataraw/messagesounds/1/0042_01.ogg", "speech");
    CheckUzenetanimok();
    EXPECT_EQ(testsupport::read_file(data.dir.file("faj_1_messages_errors.txt")),
              "Report on missing filenames:\n\n"
              "File not found: dataraw/messagesounds/1/0012_01.ogg in uzenet 12, reszlet 1\n"
              "File not found: anim/mpeg4/messages/a.mp4 in uzenet 12, reszlet 2\n"
              "File not found: dataraw/messagesounds/1/0012_02.ogg in uzenet 12, reszlet 2\n"
              "File not found: anim/mpeg4/messages/b.mp4 in uzenet 12, reszlet 2 (VARAKOZAS!)\n"
              "No MSG or TXT file for uzenet: 50\n");
}

class MessageTypingSound : public testsupport::LegacySoundFixture {
protected:
    // The sound file must be written before InitMainSound, which loads it into entry 7 of the
    // global sounds.
    void SetUp() override {
        LegacySoundFixture::SetUp();
        write_sound("dataraw/sounds/ingame/kiirashang.ogg", 44100);
        InitMainSound();
    }
    // Needs a started sound: the handle is used as an index, and it is -1 before the first start.
    static int volume() { return SE.Waves[Global_Hangok[7].Handle]->Volume; }
    // 2 while the sound plays and 1 once it is stopped. The handle is copied because GetStatus
    // takes its address.
    static int status() {
        int h = Global_Hangok[7].Handle, s = 0;
        GetStatus(&h, &s);
        return s;
    }
};

// The typing sound runs all the time and is made audible or silent by its volume, not by starting
// and stopping it for every letter. It starts at volume 0.
TEST_F(MessageTypingSound, StartsMutedSpeaksForLettersAndStops) {
    InditKiirasHang();
    ASSERT_NE(Global_Hangok[7].Handle, -1);
    EXPECT_EQ(status(), 2);
    EXPECT_EQ(volume(), 0);
    HangositKiirasHang();
    EXPECT_EQ(volume(), 51);
    // The sound is already playing, so this call only mutes it; starting it again would have taken
    // the second voice.
    InditKiirasHangHaNincsMegInditva();
    EXPECT_EQ(status(), 2);
    EXPECT_EQ(Global_Hangok[7].Voice2, -1); // playing: no second voice
    EXPECT_EQ(volume(), 0);
    LeallitKiirasHang();
    EXPECT_EQ(status(), 1);
    // After a stop the same call does start the sound.
    InditKiirasHangHaNincsMegInditva();
    EXPECT_EQ(status(), 2);
    LeallitKiirasHang2();
    EXPECT_EQ(status(), 1);
    // The messages screen's mute, between typed characters.
    InditKiirasHangHaNincsMegInditva();
    // Muting leaves the sound running, so the next letter needs no more than a change of volume.
    HangositKiirasHang();
    EXPECT_EQ(volume(), 51);
    NemitKiirasHang();
    EXPECT_EQ(volume(), 0);
}

// --- Scripts and texts --------------------------------------------------------------------------------------------

// The fixture files written, the kinds and the clip list loaded, and one message queued and selected.
class MessageScripts : public Messages {
protected:
    // Files before loaders, and EN before the clip list, whose file name depends on it. The base
    // class has reset everything and must run first.
    void SetUp() override {
        Messages::SetUp();
        EN = 1;
        testsupport::write_message_fixtures(data);
        LoadMessagesFile();
        ReadUzenetAnimLista();
    }
    // Queues a message of the kind (parameter 1 "Vega") and opens it.
    static void open(int kind) {
        // The parameter is set before opening, because the references are expanded while the text
        // is laid out. The window's start is put on the newest message with row 0, so that start
        // plus row gives its slot.
        NewMessage(kind, 0);
        SetParamStr(1, "Vega");
        AktUzenetPointer = UzenetekSzama - 1;
        AktUzenet0to3 = 0;
        KiertekelUjuzenet();
    }
    // The text as stored, with colour commands and bare CR line ends; a length of -1 is returned
    // as an empty string.
    static std::string dialogue() { return ParbeszLength < 0 ? "" : std::string(ParbeszPlace, size_t(ParbeszLength)); }
    static std::vector<int> answer_parts() {
        std::vector<int> parts;
        for (int i = 0; i < AktValasztasok; ++i) parts.push_back(Valasztasok[i].Reszlet);
        return parts;
    }
    // An answer ends with its line feed and not with a zero, so the text is taken up to and
    // including that character.
    static std::string answer_text(int i) {
        const char* t = Valasztasok[i].Szoveg;
        return std::string(t, size_t(std::find(t, t + VALASZ_SZOVEG, '\n') + 1 - t));
    }
    // Both files are written, so an empty list leaves a file with nothing but a line end. The kind
    // itself must be put into the kinds file separately.
    void write_kind_files(int kind, const std::vector<std::string>& script, const std::vector<std::string>& text) {
        char name[40];
        std::snprintf(name, sizeof name, "dataraw/uzenetek/msg%04d.txt", kind);
        data.write(name, crlf_lines(script) + "\r\n");
        std::snprintf(name, sizeof name, "dataraw/uzenetek/txt%04d.txt", kind);
        data.write(name, crlf_lines(text) + "\r\n");
    }
};

// Opening a dialogue enters block 00 and takes its first answer: the part it names is shown and
// the block it names is entered. That gives two block events, one recorded choice and the answers
// of block 01.
TEST_F(MessageScripts, OpeningADialogueShowsItsOpeningPartThenTheFirstAnswers) {
    open(42);
    EXPECT_EQ(UAktUzenet, 0);
    EXPECT_EQ(UAktUzenetFajta, 42);
    EXPECT_STREQ(MessageFileAkt, "uzenetek/msg0042.txt");
    EXPECT_STREQ(TextFileAkt, "uzenetek/txt0042.txt");
    // Part 01: the other party's colour, the parameter framed, the empty line kept.
    EXPECT_EQ(dialogue(), "|C\x02Greetings from ~fVega~s, traveller.\r\rWe wait.\r");
    // Then block 01's answers, with their parameters as they stand.
    EXPECT_EQ(AktBlokk, 1);
    EXPECT_EQ(FolyamatbanOldBlokk, 1);
    EXPECT_EQ(answer_parts(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(answer_text(0), "Tell me about Vega.\r\n");
    EXPECT_EQ(answer_text(2), "Ask #=#\r\n");
    EXPECT_EQ(Valasztasok[1].KovetkezoBlokk, -1);
    EXPECT_EQ(ParbeszedVege, 0);
    // The message in progress, its first choice recorded, and the story told of the first read.
    EXPECT_EQ(FolyamatbanU, 42);
    EXPECT_EQ(FolyamatbanUH, 0);
    // The opening part counts as the first choice, so a later replay and a re-entry can start from
    // it.
    EXPECT_EQ(UzenetPlaybackek[0][0], 1);
    EXPECT_EQ(UzenetPlaybackek[0][1], 1);
    EXPECT_EQ(Uzenetek[0].Elolvasva, 1);
    EXPECT_EQ(Uzenetek[0].Megnezve, 0);
    EXPECT_EQ(StoryProbe_Count(9), 1);
    EXPECT_EQ(StoryProbe_Count(8), 2); // blocks 00 and 01
    EXPECT_TRUE(KELLKINYITAS2);
    EXPECT_FALSE(KiirtaMar);
}

// A part's header gives its number, speed, speaker and map. Speed 33 is stored as 33/165 = 0.2, TE
// as 2 and EN as 1. Clips are looked up for the other party's parts, not for the player's.
TEST_F(MessageScripts, TheOtherPartysHeaderSetsClipsSpeedAndMap) {
    open(42);
    // Part 01 "01 0000 33 TE #4".
    EXPECT_EQ(ReszletSzama, 1);
    EXPECT_STREQ(SebessegChr, "33");
    EXPECT_EQ(TerkepAnim, 4);
    EXPECT_EQ(EnVagyTe, 2);
    EXPECT_FLOAT_EQ(ParbeszTyperPtrNovelo, 0.2f);
    EXPECT_TRUE(MesKellAnimInditas);
    EXPECT_STREQ(AnimFile[0], "misc/race_02_loop.bik");
    EXPECT_STREQ(AnimFile[1], "messages/wait.bik");
    EXPECT_STREQ(SoundFile[0], "0042_01.ogg");
    EXPECT_STREQ(SoundFile[1], "0042_00-LOOP.ogg");
    EXPECT_EQ(GTFC, 1);

    // The player's part "02 0000 10 EN" looks up no clips and is in the player's colour.
    MesKellAnimInditas = false;
    // Cleared so that any clip lookup by the player's part would be visible below.
    AnimFile[0][0] = 0;
    ParbeszLength = 0;
    KiirReszletek(2);
    EXPECT_EQ(dialogue(), "|C\x01Tell me more.\r");
    EXPECT_EQ(EnVagyTe, 1);
    EXPECT_FALSE(MesKellAnimInditas);
    EXPECT_STREQ(AnimFile[0], "");
    EXPECT_FLOAT_EQ(ParbeszTyperPtrNovelo, 10.0f / 165.0f);

    // The console's speed override replaces every part's speed.
    MessagesSebessegOverride = 10;
    // Both speed values must follow the override, whatever part 03's own header says.
    KiirReszletek(3);
    EXPECT_FLOAT_EQ(ParbeszTyperPtrNovelo, 10.0f / 165.0f);
    EXPECT_EQ(Sebesseg, 10);
}

// KiirReszletek goes through the whole text file, so a number used twice gives two texts, each
// with its own colour command. The length is 3 + 8 + 1 and 3 + 5 + 1, together 21.
TEST_F(MessageScripts, EveryPartOfANumberIsAppendedInFileOrder) {
    open(42);
    ParbeszLength = 0;
    KiirReszletek(3);
    // The literals are split because F and A are hexadecimal digits and would otherwise be read as
    // part of the \x02 escape.
    EXPECT_EQ(dialogue(), "|C\x02" "Farewell\r|C\x02" "Again\r");
    EXPECT_EQ(GTFC, 3);
    // A part number without a header appends nothing.
    EXPECT_EQ(KiirReszlet(9, 0), -1);
    EXPECT_EQ(KeresReszlet(-1, 0), -1);
    EXPECT_EQ(ParbeszLength, 21);
}

// The story names a part, not an answer, so both answers that lead to part 5 are blocked and the
// one without a part stays free.
TEST_F(MessageScripts, TheStoryBlocksAnswersWhenABlockIsEntered) {
    open(42);
    st_TestBlocks[ST_FAMILY_EVERY].push_back([] {
        if (st_Letilt(42, 2)) LetiltReszlet(5);
    });
    EXPECT_EQ(KiertekelBlokk(KeresBlokk(2)), 3);
    EXPECT_EQ(answer_parts(), (std::vector<int>{5, -1, 5}));
    EXPECT_EQ(Valasztasok[0].Tiltott, 1);
    EXPECT_EQ(Valasztasok[1].Tiltott, 0);
    EXPECT_EQ(Valasztasok[2].Tiltott, 1);
    // Entering block 01 again blocks nothing: the list starts empty at each entry.
    KiertekelBlokk(KeresBlokk(1));
    // The callback reacts to block 2 only, so with the list emptied on entry nothing may be left
    // blocked in block 1.
    EXPECT_EQ(MaxTiltasok, 0);
    for (int i = 0; i < AktValasztasok; ++i) EXPECT_EQ(Valasztasok[i].Tiltott, 0);
}

// Looking for a block stores the wanted number in FolyamatbanOldBlokk even when it is not found,
// while AktBlokk keeps the last block that was. Evaluating position -1 clears the answers. 100 and
// -10 do not fit the two-column block number.
TEST_F(MessageScripts, AMissingBlockGivesNoAnswers) {
    open(42);
    EXPECT_EQ(KeresBlokk(7), -1);
    EXPECT_EQ(FolyamatbanOldBlokk, 7);
    EXPECT_EQ(AktBlokk, 1);
    EXPECT_EQ(KiertekelBlokk(-1), 0);
    EXPECT_EQ(AktValasztasok, 0);
    EXPECT_EQ(KeresBlokk(100), -1);
    EXPECT_EQ(KeresBlokk(-10), -1);
}

// Block 00's answer has part -1 and next block 02. Nothing is shown and nothing is recorded, yet
// the next block is entered and the story still learns that the message was read.
TEST_F(MessageScripts, AnOpeningAnswerWithoutAPartShowsNoText) {
    write_kinds({kind_line(43, true, false, false)});
    LoadMessagesFile();
    write_kind_files(43, {"00", "- -1 02 (silent)", "02 choose", "- 01 -1 Yes", "- 02 -1 No"}, {"01 0000 10 TE", "- Yes"});
    open(43);
    EXPECT_EQ(ParbeszLength, 0);
    EXPECT_EQ(answer_parts(), (std::vector<int>{1, 2}));
    EXPECT_EQ(UzenetPlaybackek[0][0], 0);
    EXPECT_EQ(StoryProbe_Count(9), 1);
}

// A plain message has no blocks: part 01 alone is shown, the dialogue counts as ended and the
// message as seen right away. The story hears of the first reading once and gets no block event.
TEST_F(MessageScripts, APlainMessageShowsPartOneAndIsSeenAtOnce) {
    data.write("dataraw/uzenetek/txt0012.txt", crlf_lines({"01 0000 20 TE", "- Report #1#", "02 0000 20 TE", "- Other"}));
    open(12);
    EXPECT_EQ(dialogue(), "|C\x02Report ~fVega~s\r");
    EXPECT_EQ(ParbeszedVege, 1);
    EXPECT_EQ(AktValasztasok, 0);
    EXPECT_EQ(Uzenetek[0].Megnezve, 1);
    EXPECT_EQ(Uzenetek[0].Elolvasva, 1);
    ASSERT_EQ(StoryProbe_Count(9), 1);
    // Opening it again tells the story nothing new.
    KiertekelUjuzenet();
    EXPECT_EQ(StoryProbe_Count(9), 1);
    EXPECT_EQ(StoryProbe_Count(8), 0);
}

// A file that is not found is treated as an empty one. An absent line end is added and counted in
// the length, and a closing one follows behind it uncounted, so the length is 2 while four bytes
// are set.
TEST_F(MessageScripts, MissingFilesCountAsEmpty) {
    open(99); // in no file: a plain kind without texts
    EXPECT_EQ(ParbeszLength, 0);
    EXPECT_EQ(TxtFileLength, 2);
    EXPECT_EQ(MsgFileLength, 2);
    EXPECT_EQ(std::string(TxtFilePlace, 4), "\r\n\r\n"); // the completed line end, then the closing one
    EXPECT_EQ(Uzenetek[0].Megnezve, 1);

    write_kinds({kind_line(98, true, false, false)});
    LoadMessagesFile();
    open(98); // a dialogue without files: no text, no answers
    EXPECT_EQ(ParbeszLength, 0);
    EXPECT_EQ(AktValasztasok, 0);
    EXPECT_EQ(ParbeszedVege, 0);
}

// File names have four digits, so 10000 and -1 have none. Script and text are refused separately,
// which gives two log lines for each kind, four in all.
TEST_F(MessageScripts, KindsWithoutAFileNameHaveEmptyFiles) {
    testsupport::LogCapture log;
    for (int kind : {10000, -1}) {
        SCOPED_TRACE(kind);
        open(kind);
        EXPECT_STREQ(MessageFileAkt, "");
        EXPECT_EQ(TxtFileLength, 2);
    }
    EXPECT_EQ(log.count("has no files"), 4);
}

TEST_F(MessageScripts, FilesUpToTheirBufferLoadLongerOnesAreRefused) {
    // 9,996 bytes fit with their completing and closing line ends; 9,997 do not.
    const std::string header = "01 0000 10 EN\r\n- ";
    for (int size : {9996, 9997}) {
        SCOPED_TRACE(size);
        // The last character differs from the others, so the check below can see that the end of
        // the file arrived at the right place.
        std::string text = header + std::string(size_t(size) - header.size() - 1, 'x') + "y";
        ASSERT_EQ(int(text.size()), size);
        data.write("dataraw/uzenetek/txt0012.txt", text);
        testsupport::LogCapture log;
        open(12);
        if (size == 9996) {
            // 9,996 bytes and the added line end make 9,998; with the closing line end all 10,000
            // bytes are used. One byte more does not fit, and then the file is refused as a whole.
            EXPECT_EQ(TxtFileLength, 9998);
            EXPECT_EQ(std::string(TxtFilePlace + 9994, 6), "xy\r\n\r\n");
            EXPECT_EQ(log.count("not read"), 0);
            EXPECT_GT(ParbeszLength, 1000); // the one long line, cut to the work buffer
        } else {
            EXPECT_EQ(TxtFileLength, 2);
            EXPECT_EQ(log.count("not read"), 1);
            EXPECT_EQ(ParbeszLength, 0);
        }
    }
}

// Block 01 has six answers, of which four are kept; the two others give one log line together. The
// 81 letters of block 02 are cut to 78 so that the CR LF fits into the record.
TEST_F(MessageScripts, ABlockKeepsItsFirstFourAnswersAndAnswersKeepTheirLineEnd) {
    write_kinds({kind_line(44, true, false, false)});
    LoadMessagesFile();
    write_kind_files(44,
                     {"00", "- -1 01 x", "01", "- 01 -1 one", "- 02 -1 two", "- 03 -1 three", "- 04 -1 four",
                      "- 05 -1 five", "- 06", "02", "- 07 -1 " + std::string(81, 'z')},
                     {});
    testsupport::LogCapture log;
    open(44);
    EXPECT_EQ(answer_parts(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(log.count("more than 4 answers"), 1);
    KiertekelBlokk(KeresBlokk(2));
    ASSERT_EQ(AktValasztasok, 1);
    EXPECT_EQ(std::string(Valasztasok[0].Szoveg, VALASZ_SZOVEG), std::string(78, 'z') + "\r\n");
    // A short answer line reads its missing columns as blanks.
    write_kind_files(44, {"00", "- 06"}, {});
    // The missing next block reads as 0, so opening leads back into block 00 and its own answer is
    // the one left open.
    open(44);
    ASSERT_EQ(AktValasztasok, 1);
    EXPECT_EQ(Valasztasok[0].Reszlet, 6);
    EXPECT_EQ(Valasztasok[0].KovetkezoBlokk, 0);
    EXPECT_EQ(answer_text(0), "\r\n");
}

// The seen mark decides between recording and replaying: the recorded choices stay, only the
// replay position goes back to 0, and the story gets no second reading event.
TEST_F(MessageScripts, ReopeningASeenDialogueReplaysInsteadOfRecording) {
    open(42);
    Uzenetek[0].Megnezve = 1;
    AppendPlaybackChoice(0, 2);
    PlayBackValtozo = 5;
    KiertekelUjuzenet();
    EXPECT_EQ(PlayBackValtozo, 0);
    EXPECT_EQ(UzenetPlaybackek[0][0], 2); // kept for the replay
    EXPECT_EQ(StoryProbe_Count(9), 1);
}

// The story is told the kind and the chosen answer's part, here answer 1 with part 3. Indexes
// below 0 or from the number of answers upwards, 3 and 4 here, give no event.
TEST_F(MessageScripts, ChoosingAnAnswerTellsTheStoryItsPart) {
    open(42);
    AktValasz0to3 = 1;
    ReszletValasztas();
    ASSERT_EQ(StoryProbe_Count(6), 1);
    EXPECT_EQ(MessageSelectedBlokk, 42);
    EXPECT_EQ(MessageSelectedReszlet, 3);
    for (int bad : {-1, 3, 4}) {
        AktValasz0to3 = bad;
        ReszletValasztas();
    }
    EXPECT_EQ(StoryProbe_Count(6), 1);
}

// Start 0 and row 0 point to slot 0 of an empty queue. The call logs it and changes nothing: no
// text is begun and no reading event is raised.
TEST_F(MessageScripts, OpeningNeedsAQueuedMessage) {
    testsupport::LogCapture log;
    AktUzenetPointer = 0;
    AktUzenet0to3 = 0;
    KiertekelUjuzenet();
    EXPECT_EQ(log.count("no message in slot 0"), 1);
    EXPECT_EQ(ParbeszLength, -1);
    EXPECT_EQ(StoryProbe_Count(9), 0);
}

} // namespace
