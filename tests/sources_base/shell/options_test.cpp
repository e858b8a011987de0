/*
 * Checks the settings store and the option items built on it. Each test starts in a temporary home
 * with the tables reset, puts keys in memory with setRegKey or raw bytes on disc with
 * write_options, runs the code and compares variables, rows or exact file bytes. Data moves
 * through three layers: the file and the key table, the global variables, and the rows of
 * OpMenupontok. start_up takes it from file to rows, SaveOptions and SaveGlobalRegistrySettings
 * take it back. After a row's value is changed directly, SaveOptions or CheckOptionsDependencies
 * must run before the effect is seen elsewhere.
 */
#include "sources_base/shell/options.h"

#include "kxlib/Multiplatform/DataManager.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/console.h"
#include "sources_base/sound/sound.h"
#include "sources_base/world/file.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "tests/support/asset_folder.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

namespace {

// Bytes from hex digits; blanks are ignored.
std::string hex(const char* digits) {
    // A high of -1 means that the next digit starts a byte. "3c" first sets high to 3, then
    // appends 3 * 16 + 12 = 60. The 0x20 bit folds capitals to small letters. Zero bytes are kept
    // because the result is a std::string, and a last digit without a partner is dropped.
    std::string out;
    int high = -1;
    for (const char* p = digits; *p; ++p) {
        if (*p == ' ') continue;
        const int v = *p <= '9' ? *p - '0' : (*p | 0x20) - 'a' + 10;
        if (high < 0) {
            high = v;
        } else {
            out += char(high * 16 + v);
            high = -1;
        }
    }
    return out;
}

// A key length of zero followed by a value length of zero, four bytes each. Reading stops here,
// whatever follows.
const std::string end_record = hex("00000000 00000000");

// The user data folder in a temporary home, the working folder (where "ircsrv" is looked for) in a temporary
// folder; every legacy table reset.
class SettingsStore : public testing::Test {
protected:
    // The members are constructed before SetUp runs, so the temporary home is already in place
    // when the tables are reset.
    void SetUp() override {
        DataManager::Terminate();
        Legacy_ResetAll();
    }
    // Runs before the members are destroyed, so the temporary folders still exist during the
    // reset.
    void TearDown() override {
        Legacy_ResetAll();
        DataManager::Terminate();
    }

    std::string options_file() const { return home.dir.file(".palevanegames/qtv/options.dat"); }
    void write_options(const std::string& bytes) const { home.dir.write(".palevanegames/qtv/options.dat", bytes); }
    std::string read_options() const { return testsupport::read_file(options_file()); }
    // The defaults, then the file.
    void start_up() {
        // The order matters: a key that is absent from the file or holds an unusable value leaves
        // the default standing, so the defaults must be there first.
        InitGlobalRegistrySettings();
        ReadGlobalRegistrySettings();
    }
    // KeresId gives 0 for an id it does not know, so a mistyped id here silently reads the first
    // row, 101.
    int row_value(int id) { return OpMenupontok[KeresId(id)].value; }
    bool row_enabled(int id) { return OpMenupontok[KeresId(id)].enabled; }

    testsupport::TempHome home;
    testsupport::asset_folder_t working;
    testsupport::LogCapture log;
};

// --- The file ------------------------------------------------------------------------------------------------------

TEST_F(SettingsStore, AnEmptyStoreIsEightZeroBytes) {
    // With no keys, only the end record is written; reading it back adds nothing.
    save_options_new();
    EXPECT_EQ(read_options(), hex("0000000000000000"));
    load_options_new();
    EXPECT_TRUE(regkeys.empty());
}

TEST_F(SettingsStore, KeysAreWrittenInByteOrder) {
    // The keys are set out of order on purpose. Byte order puts capitals before small letters, so
    // "music" comes last, after "Save slot", and not beside "Music Volume".
    setRegKey("Save slot", "3");
    setRegKey("music", "x");
    setRegKey("OptionsBuildingRes", "1");
    setRegKey("Music Volume", "40");
    setRegKey("Player name", "");
    save_options_new();
    // Lengths are four bytes, lowest byte first: 0c000000 is 12, the length of "Music Volume".
    // "Player name" has a zero value length but a key length of 11, so it is not taken for the end
    // record.
    const std::string golden = hex("0c000000") + "Music Volume" + hex("02000000") + "40" +  //
                               hex("12000000") + "OptionsBuildingRes" + hex("01000000") + "1" +
                               hex("0b000000") + "Player name" + hex("00000000") +  // an empty value
                               hex("09000000") + "Save slot" + hex("01000000") + "3" +
                               hex("05000000") + "music" + hex("01000000") + "x" + end_record;
    EXPECT_EQ(read_options(), golden);
}

TEST_F(SettingsStore, ReadingReplacesAndKeepsKeys) {
    // Loading merges into the table: "kept" is not in the file and survives, while "A" is
    // overwritten.
    setRegKey("kept", "old");
    setRegKey("A", "old");
    write_options(hex("01000000") + "A" + hex("01000000") + "1" +  //
                  hex("01000000") + "B" + hex("02000000") + "b1" +
                  hex("01000000") + "A" + hex("01000000") + "2" +  // a repeated key: the last value holds
                  end_record + hex("01000000") + "C" + hex("01000000") + "c");  // nothing after the end record
    load_options_new();
    EXPECT_STREQ(getRegKey("A"), "2");
    EXPECT_STREQ(getRegKey("B"), "b1");
    EXPECT_STREQ(getRegKey("kept"), "old");
    EXPECT_FALSE(isRegKeyExists("C"));
    EXPECT_EQ(getRegKey("C"), nullptr);
}

TEST_F(SettingsStore, DamagedFilesReadCleanly) {
    const std::string good = hex("01000000") + "A" + hex("01000000") + "1";
    // All but the empty file begin with the whole record A = 1, which must survive the damage
    // behind it. The two oversized lengths are ffffffff, which is -1 if taken as signed, and
    // ffffff7f, which is 2147483647, the largest signed 32-bit value.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"no end record", good},
        {"a length cut short", good + hex("0200")},
        {"a key cut short", good + hex("05000000") + "Ke"},
        {"a value cut short", good + hex("01000000") + "K" + hex("05000000") + "val"},
        {"a key length beyond the file", good + hex("ffffffff") + "K"},
        {"a value length beyond the file", good + hex("01000000") + "K" + hex("ffffff7f") + "v"},
        {"an empty file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loading keeps the keys already in the table, so without this the "A" of the case before
        // would satisfy the checks.
        regkeys.clear();
        write_options(c.bytes);
        load_options_new();
        EXPECT_EQ(regkeys.size(), c.bytes.empty() ? 0u : 1u);
        if (!c.bytes.empty()) {
            EXPECT_STREQ(getRegKey("A"), "1");
        }
    }
    // Four messages for seven cases: a file that merely stops without an end record, or is empty,
    // is not reported this way.
    EXPECT_EQ(log.count("runs past the end of the file"), 4);
}

TEST_F(SettingsStore, AFailedWriteKeepsThePreviousFile) {
    setRegKey("A", "1");
    save_options_new();
    const std::string before = read_options();
    // The temporary file cannot be made where a folder of its name stands.
    ASSERT_EQ(mkdir((options_file() + ".tmp").c_str(), 0700), 0);
    // The value has to change, since settings equal to those stored are not written and the
    // failure would never be reached.
    setRegKey("A", "2");
    save_options_new();
    EXPECT_EQ(read_options(), before);
    EXPECT_EQ(log.count("could not be written"), 1);
}

// Every quit saves the settings; those already on the disc are not written again (the write waits for the disc).
TEST_F(SettingsStore, SettingsAsStoredAreNotWrittenAgain) {
    setRegKey("A", "1");
    save_options_new();
    const std::string before = read_options();
    // A write would fail where a folder stands in the temporary file's place, and say so.
    ASSERT_EQ(mkdir((options_file() + ".tmp").c_str(), 0700), 0);
    save_options_new();
    EXPECT_EQ(log.count("could not be written"), 0) << "the unchanged settings were written";
    setRegKey("A", "2");
    save_options_new();
    EXPECT_EQ(log.count("could not be written"), 1) << "changed settings are written";
    // The failed write leaves the earlier file with A = 1 untouched.
    EXPECT_EQ(read_options(), before);
}

TEST_F(SettingsStore, TheFileIsOwnerOnlyAndReplacedWhole) {
    // The old content, 100 bytes, is longer than the new 18 bytes (4 + 1 + 4 + 1 + 8), so a file
    // overwritten in place without being cut would show its old tail.
    write_options(std::string(100, 'x'));
    setRegKey("A", "1");
    save_options_new();
    EXPECT_EQ(read_options(), hex("01000000") + "A" + hex("01000000") + "1" + end_record);
    struct stat st{};
    ASSERT_EQ(stat(options_file().c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SettingsStore, TypedAccessors) {
    // An absent key must leave the caller's variable alone, which is why it starts at a value that
    // no key holds.
    int value = 77;
    EXPECT_FALSE(ReadRegistrySetting("absent", &value));
    EXPECT_EQ(value, 77);
    const struct {
        const char* text;
        int value;
    } numbers[] = {{"42", 42}, {"  -7x", -7}, {"abc", 0}, {"", 0}, {"99999999999", 2147483647}};
    // Leading blanks and trailing text are tolerated, text without a number reads as 0 and still
    // counts as found, and a number too large for an int stops at 2147483647.
    for (const auto& n : numbers) {
        setRegKey("n", n.text);
        ASSERT_TRUE(ReadRegistrySetting("n", &value));
        EXPECT_EQ(value, n.value) << n.text;
    }
    SaveRegistrySetting("n", -15);
    EXPECT_STREQ(getRegKey("n"), "-15");

    // The buffer needs one char more than REGISTRY_STRING_MAX for the terminator. The 60
    // characters stored below come back as 50.
    char name[REGISTRY_STRING_MAX + 1] = "unchanged";
    EXPECT_FALSE(ReadRegistryString("absent", name));
    EXPECT_STREQ(name, "unchanged");
    SaveRegistryString("s", std::string(60, 'n').c_str());
    ASSERT_TRUE(ReadRegistryString("s", name));
    EXPECT_EQ(std::string(name), std::string(50, 'n'));

    // A key of length zero in the file would look like the end record and hide the keys after it,
    // so it is refused with a message.
    setRegKey("", "ends the file");
    EXPECT_FALSE(isRegKeyExists(""));
    EXPECT_EQ(log.count("empty key"), 1);
}

// --- Global settings -----------------------------------------------------------------------------------------------

TEST_F(SettingsStore, GlobalSettingsRoundTrip) {
    start_up();
    EXPECT_EQ(GlobalSoundVolume, 100);
    EXPECT_EQ(GlobalGamma, 50);
    EXPECT_EQ(SaveAktivSlot, 1);
    EXPECT_STREQ(IRCAddr, IRCAddrDefault);
    EXPECT_STREQ(MultiplayerNev, "");

    GlobalSoundVolume = 30;
    GlobalMusicVolume = 60;
    GlobalGamma = 75;
    GlobalGraphicDetail = 9;
    SaveAktivSlot = 24;
    OptionsMelyikMod = 2;
    OptionsGraphicsDetail = 3;
    std::strcpy(MultiplayerNev, "Player");
    std::strcpy(IRCAddr, "chat.example.org:6667");
    SaveGlobalRegistrySettings();

    // Clears the variables, so the values checked below can only have come through the file.
    Legacy_ResetAll();
    start_up();
    EXPECT_EQ(GlobalSoundVolume, 30);
    EXPECT_EQ(GlobalMusicVolume, 60);
    EXPECT_EQ(GlobalGamma, 75);
    EXPECT_EQ(GlobalGraphicDetail, 9);
    EXPECT_EQ(SaveAktivSlot, 24);
    EXPECT_EQ(OptionsMelyikMod, 2);
    EXPECT_EQ(OptionsGraphicsDetail, 3);
    EXPECT_STREQ(MultiplayerNev, "Player");
    EXPECT_STREQ(IRCAddr, "chat.example.org:6667"); // a stored address wins over "ircsrv" and the built-in one
}

TEST_F(SettingsStore, AGlobalSaveKeepsUnknownKeysAndNeverWritesLowrestextures) {
    // 0e is 14, the length of a key that no setting uses. It must pass through loading and saving
    // byte for byte.
    write_options(hex("0e000000") + "Zz other use 1" + hex("03000000") + "abc" + end_record);
    start_up();
    SaveGlobalRegistrySettings();
    const std::string file = read_options();
    EXPECT_NE(file.find(hex("0e000000") + "Zz other use 1" + hex("03000000") + "abc"), std::string::npos);
    // The key was not in the file read at the start, and saving does not add it. One that is
    // already there is kept, as StoredItemValues shows.
    EXPECT_EQ(file.find("Lowrestextures"), std::string::npos);
    EXPECT_NE(file.find(hex("0b000000") + "Player name" + hex("00000000")), std::string::npos);
    EXPECT_NE(file.find(hex("0d000000") + "OptionsKellUt" + hex("01000000") + "1"), std::string::npos);
}

TEST_F(SettingsStore, ALongPlayerNameIsCutToTheTenCharactersASeatHolds) {
    // The stored name is 60 characters long, which is 3c in the length field: ten that are kept
    // and fifty that are cut.
    const std::string name = "Nnnnnnnnnn" + std::string(50, 'x');
    write_options(hex("0b000000") + "Player name" + hex("3c000000") + name + end_record);
    start_up();
    EXPECT_EQ(std::string(MultiplayerNev), "Nnnnnnnnnn");
}

TEST_F(SettingsStore, ValuesTheGameCannotUseKeepTheDefault) {
    write_options(hex("09000000") + "Save slot" + hex("02000000") + "99" +  //
                  hex("0c000000") + "Sound Volume" + hex("03000000") + "abc" +  // no number: 0
                  hex("12000000") + "OptionsBuildingRes" + hex("01000000") + "7" + end_record);
    start_up();
    EXPECT_EQ(SaveAktivSlot, 1);
    // Text without a number reads as 0, which is a usable volume. Hence it replaces the default of
    // 100 and is not among the two messages counted below.
    EXPECT_EQ(GlobalSoundVolume, 0);
    EXPECT_EQ(OptionsBuildingRes, 2);
    // The row and maxlevelszint follow the variable, so the rejected 7 must not reach them either.
    EXPECT_EQ(row_value(207), 2);
    EXPECT_EQ(maxlevelszint, 2);
    EXPECT_EQ(log.count("the default is kept"), 2);
}

TEST_F(SettingsStore, ChatAddressFromIrcsrv) {
    // An empty file gives the built-in address, but a file holding only a line end gives an empty
    // one. Otherwise the first line counts, with blanks cut from its end, and at most 99
    // characters of it are kept.
    struct Case {
        const char* what;
        bool present;
        std::string file;
        std::string address;
    } cases[] = {
        {"no file", false, "", IRCAddrDefault},
        {"an empty file", true, "", IRCAddrDefault},
        {"line end and blanks cut", true, "irc.example.org:6667\r\n  \r\nsecond line", "irc.example.org:6667"},
        {"only a line end", true, "\n", ""},
        {"bytes above 127 count as negative", true, "host:7000\xA0\xE9", "host:7000"},
        {"a long line is cut to the field", true, std::string(300, 'h'), std::string(99, 'h')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the file of the case before, so that "no file" really finds none.
        std::remove(working.dir.file("ircsrv").c_str());
        if (c.present) working.write("ircsrv", c.file);
        // Only the defaults are set here, without reading the options file, because a stored
        // address would replace the one from "ircsrv".
        InitGlobalRegistrySettings();
        EXPECT_EQ(std::string(IRCAddr), c.address);
    }
}

// --- Option items --------------------------------------------------------------------------------------------------

TEST_F(SettingsStore, DefaultsOfTheOptionItems) {
    start_up();
    const struct {
        int id, value;
    } rows[] = {{101, 1}, {102, 0}, {103, 1}, {104, 0}, {105, 1}, {106, 1}, {107, 0}, {201, 1}, {211, 0},
                {202, 1}, {203, 1}, {204, 1}, {205, 1}, {206, 1}, {207, 2}, {208, 1}, {209, 2}};
    // The table is compared by position as well as by id: 211 stands between 201 and 202, so the
    // rows are not in numerical order.
    for (int i = 0; i < OPMENUPONT_COUNT; ++i) {
        EXPECT_EQ(OpMenupontok[i].id, rows[i].id);
        EXPECT_EQ(OpMenupontok[i].value, rows[i].value) << rows[i].id;
        EXPECT_TRUE(OpMenupontok[i].enabled) << rows[i].id;
    }
    EXPECT_EQ(maxlevelszint, 2);
    EXPECT_EQ(OptionsGraphicsDetail, 2);
    EXPECT_TRUE(OptionsKellRadarRange);
    // An unknown id gives the same index as the first row, so a caller cannot tell the two apart.
    EXPECT_EQ(KeresId(999), 0);
}

TEST_F(SettingsStore, DependentItemsAreDisabledAndKeepTheirValue) {
    start_up();
    const struct {
        int master, dependent;
    } pairs[] = {{102, 103}, {104, 105}};
    for (const auto& p : pairs) {
        // Writing the value alone changes no other row; CheckOptionsDependencies works out the
        // enabled flags from it. The dependent row keeps its 1 while disabled, so it returns
        // unchanged when its master is switched off.
        OpMenupontok[KeresId(p.master)].value = 1;
        CheckOptionsDependencies();
        EXPECT_FALSE(row_enabled(p.dependent));
        EXPECT_EQ(row_value(p.dependent), 1);
        OpMenupontok[KeresId(p.master)].value = 0;
        CheckOptionsDependencies();
        EXPECT_TRUE(row_enabled(p.dependent));
    }
}

TEST_F(SettingsStore, AMultiplayerGameDisablesTheGamePage) {
    start_up();
    MultiPlayerMode = true;
    CheckOptionsDependencies();
    // Rows are counted from 1 here: 1 to 7 are the items 101 to 107 and become disabled, while the
    // graphics items from row 8 on stay enabled.
    for (int row = 1; row <= OPMENUPONT_COUNT; ++row) EXPECT_EQ(OpMenupontok[row - 1].enabled, row >= 8) << row;
    MultiPlayerMode = false;
}

TEST_F(SettingsStore, StoredItemValues) {
    write_options(hex("0d000000") + "OptionsKellUt" + hex("01000000") + "5" +  //
                  hex("12000000") + "OptionsBuildingRes" + hex("01000000") + "1" +
                  hex("15000000") + "DebugData_GrNoOverrun" + hex("01000000") + "0" +
                  hex("10000000") + "DebugData_Battle" + hex("01000000") + "1" +
                  hex("0e000000") + "Lowrestextures" + hex("01000000") + "1" + end_record);
    start_up();
    EXPECT_TRUE(OptionsKellUt);
    // The row keeps the raw 5, while the variable only becomes true.
    EXPECT_EQ(row_value(204), 5);
    EXPECT_EQ(OptionsBuildingRes, 1);
    EXPECT_EQ(maxlevelszint, 1);
    EXPECT_EQ(DebugData[7], 1); // the item is the negated switch: the overrun rule is off
    EXPECT_EQ(DebugData[4], 1);
    // Item 104 was loaded switched on and disables 105, so starting up applies the dependencies
    // too.
    EXPECT_FALSE(row_enabled(105));
    EXPECT_EQ(row_value(211), 0); // not read

    SaveOptions();
    // The key is written from the variable's truth value, so the stored 5 becomes "1" although the
    // row still holds 5.
    EXPECT_STREQ(getRegKey("OptionsKellUt"), "1");
    EXPECT_EQ(row_value(204), 5);
    EXPECT_STREQ(getRegKey("OptionsBuildingRes"), "1");
    EXPECT_STREQ(getRegKey("DebugData_GrNoOverrun"), "0");
    EXPECT_STREQ(getRegKey("Lowrestextures"), "1"); // read from the file and kept, but never written by an item
}

TEST_F(SettingsStore, ItemsAndVariables) {
    start_up();
    // Item 105 is negated, so its 0 sets DebugData[6] to 1. The other three rows are copied over
    // as they are.
    OpMenupontok[KeresId(105)].value = 0;
    OpMenupontok[KeresId(207)].value = 0;
    OpMenupontok[KeresId(209)].value = 1;
    OpMenupontok[KeresId(107)].value = 1;
    SaveOptions();
    EXPECT_EQ(DebugData[6], 1);
    EXPECT_EQ(OptionsBuildingRes, 0);
    EXPECT_EQ(maxlevelszint, 0);
    EXPECT_EQ(OptionsFogResolution, 1);
    EXPECT_TRUE(RotationAllowed);

    // Now the other way: SetOptions fills the rows from the variables, and the negation turns
    // DebugData[6] = 0 into a row value of 1.
    DebugData[6] = 0;
    KellEpuletnevKiiras = false;
    SetOptions();
    EXPECT_EQ(row_value(105), 1);
    EXPECT_EQ(row_value(202), 0);
}

TEST_F(SettingsStore, QualityPresets) {
    start_up();
    OpMenupontok[KeresId(202)].value = 0; // has presets, but is not quality-dependent
    const struct {
        int id, low, medium, high;
    } rows[] = {{211, 1, 0, 0}, {203, 0, 0, 1}, {204, 0, 1, 1}, {205, 0, 1, 1},
                {206, 0, 0, 1}, {207, 0, 1, 2}, {208, 0, 1, 1}, {209, 0, 1, 2}};
    // Level 0 is low, 1 medium and 2 high. Item 211 runs against the rest: it is on at low and off
    // above.
    SetGraphicsQualityDefault(0);
    for (const auto& r : rows) EXPECT_EQ(row_value(r.id), r.low) << r.id;
    SetGraphicsQualityDefault(1);
    for (const auto& r : rows) EXPECT_EQ(row_value(r.id), r.medium) << r.id;
    // Tried while the rows hold the medium values, which differ from both low and high, so a level
    // wrongly taken for either would show.
    SetGraphicsQualityDefault(3); // not a level: nothing changes
    for (const auto& r : rows) EXPECT_EQ(row_value(r.id), r.medium) << r.id;
    SetGraphicsQualityDefault(2);
    for (const auto& r : rows) EXPECT_EQ(row_value(r.id), r.high) << r.id;
    // Still the 0 set at the start, after all three levels were applied.
    EXPECT_EQ(row_value(202), 0);
}

TEST_F(SettingsStore, LabelsComeFromTheTextTable) {
    // The third number is the row's index plus one: 1 is index 0 and 17 is index 16. The last line
    // has no line end and must still be read.
    working.write("dataraw/text/txt13.txt", "13 2 1 Autosave\r\n13 2 6 Not used\r\n13 2 17 Fog");
    StringRead("txt13.txt");
    Options_LoadStrings();
    EXPECT_STREQ(OpMenupontok[0].label, "Autosave");
    // The file's text for 13 2 6 is ignored, as this row keeps a label of its own. The next row
    // also has a label, though the file has no 13 2 7.
    EXPECT_STREQ(OpMenupontok[5].label, "Cutscenes");
    EXPECT_STREQ(OpMenupontok[6].label, "View Rotation");
    EXPECT_STREQ(OpMenupontok[16].label, "Fog");
}

} // namespace
