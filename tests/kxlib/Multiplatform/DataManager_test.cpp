/*
 * Exercises the DataManager service against a temporary home folder, comparing what its calls
 * return with the bytes, modes and JSON found on disk. The helpers at the top build and unpack
 * stored files by hand, so a fault shared by the service's own writer and reader would still show.
 * DataManager is static, so its state outlives a test; the fixture ends the service before and
 * after each one. Within a test, Terminate followed by Initialise forces the next reads to come
 * from disk. The tests go from the folder and profile list through single files and the property
 * store to switching profiles.
 */
#include "kxlib/Multiplatform/DataManager.h"

#include "kxlib/JSON/JSON.h"
#include "kxlib/Tools/StringEncoder.h"
#include "kxlib/Tools/cipher_constants.h"
#include "kxlib/Tools/compression.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Lowest byte first, whatever the host's byte order: le32(1000000) gives 40 42 0F 00, since
// 1000000 is 0x000F4240. The cast to char keeps only the low eight bits of each shifted value.
std::string le32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[size_t(i)] = char(v >> (8 * i));
    return s;
}

// A stored file made by hand: the magic, then the plain block under the scrambler (the encoders' module).
std::string encoded_file(const std::string& plain) {
    // The magic stays outside the scrambled part, so a reader can recognise the file before it
    // unscrambles anything.
    return "eKCp" + StringEncoder::raw_encdec(plain, cipher_constants::cryptKey(), true);
}

// Needs a file of at least four bytes: substr throws std::out_of_range when the start lies beyond
// the end.
std::string unscrambled_block(const std::string& file) {
    return StringEncoder::raw_encdec(file.substr(4), cipher_constants::cryptKey(), false);
}

// The property text of a stored file, unpacked with the LZ4 helpers.
std::string stored_text(const std::string& file) {
    // The unscrambled block starts with the unpacked length in four bytes, and the packed text
    // follows. memcpy takes these bytes in host order, so the result is right on a little-endian
    // machine. The block must hold at least four bytes, or the size passed on below would wrap
    // round.
    const std::string plain = unscrambled_block(file);
    uint32_t length = 0;
    std::memcpy(&length, plain.data(), 4);
    const compression::bytes_t text = compression::decompress(plain.data() + 4, plain.size() - 4, length);
    return std::string(text.begin(), text.end());
}

// The mask drops the file type bits and leaves at most 07777, which is 0xFFF. The failure value
// 0xFFFF therefore can't be mistaken for a real mode, and a missing file fails the comparison
// instead of ending the test.
unsigned mode_of(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0xFFFFu;
}

bool is_dir(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Each test has its own home folder and starts from a service that has forgotten everything.
class UserData : public testing::Test {
  protected:
    // The home member is built before SetUp and destroyed after TearDown, so whatever Terminate
    // still writes at the end of a test goes to the temporary home.
    void SetUp() override { DataManager::Terminate(); }
    void TearDown() override { DataManager::Terminate(); }

    std::string folder() const { return home.dir.file(".palevanegames/qtv"); }
    std::string stored(const std::string& name) const {
        return testsupport::read_file(folder() + "/" + name);
    }
    // Writes the bytes directly, without the service, so a test can plant files that DataManager
    // itself would never produce.
    void put(const std::string& name, const std::string& bytes) const {
        home.dir.write(".palevanegames/qtv/" + name, bytes);
    }
    // Properties changed but not yet written are saved by Terminate, so a file planted by hand
    // survives a restart only if the store has no pending change for it.
    void restart() {
        DataManager::Terminate();
        DataManager::Initialise();
    }

    testsupport::TempHome home;
};

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Folder and profile list

TEST_F(UserData, FirstStartCreatesPrivateFoldersAndTheDefaultProfileList) {
    DataManager::Initialise();

    EXPECT_EQ(DataManager::GetDataDir(), folder());
    ASSERT_TRUE(is_dir(folder()));
    EXPECT_EQ(mode_of(home.dir.file(".palevanegames")), 0700u);
    EXPECT_EQ(mode_of(folder()), 0700u);
    EXPECT_EQ(mode_of(folder() + "/profiles.json"), 0600u);

    const resptr<JSONValue> list = JSON::Parse(stored("profiles.json").c_str());
    ASSERT_TRUE(list && list->IsObject());
    // The list is one flat object: one member names the active profile and each further member is
    // a profile, here with an empty string as its value. Both kinds share the same key space,
    // which is why a profile can't be called activeProfileName.
    ASSERT_EQ(list->AsObject().size(), 2u);
    const auto& members = list->AsObject();
    ASSERT_TRUE(members.count("activeProfileName") && members.at("activeProfileName")->IsString());
    EXPECT_EQ(members.at("activeProfileName")->AsString(), "properties");
    ASSERT_TRUE(members.count("properties") && members.at("properties")->IsString());
    EXPECT_EQ(members.at("properties")->AsString(), "");
    EXPECT_EQ(DataManager::GetActiveProfileName(), "properties");
    EXPECT_TRUE(DataManager::ProfileExists("properties"));
    EXPECT_FALSE(DataManager::ProfileExists("other"));
}

TEST_F(UserData, FoldersLeftOpenByAnEarlierVersionAreTightened) {
    ASSERT_EQ(mkdir(home.dir.file(".palevanegames").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(folder().c_str(), 0700), 0);
    // chmod sets the wide mode in a separate step because the mode given to mkdir is reduced by
    // the process's umask, while chmod applies exactly what it is given.
    ASSERT_EQ(chmod(home.dir.file(".palevanegames").c_str(), 0770), 0);
    ASSERT_EQ(chmod(folder().c_str(), 0770), 0);
    put("old.txt", "kept");

    // Asking for the folder is enough to tighten both levels; Initialise is not called in this
    // test.
    EXPECT_EQ(DataManager::GetDataDir(), folder());
    EXPECT_EQ(mode_of(home.dir.file(".palevanegames")), 0700u);
    EXPECT_EQ(mode_of(folder()), 0700u);
    EXPECT_EQ(stored("old.txt"), "kept");
}

TEST_F(UserData, AnEmptyOrBrokenProfileListIsRecreated) {
    // Four ways to be unusable: no text, an object without the needed members, valid JSON that is
    // no object, and text that doesn't parse. Each round overwrites the good list that the round
    // before left behind.
    for (const char* text : {"", "{}", "[1,2]", "{broken"}) {
        SCOPED_TRACE(text);
        put("profiles.json", text);
        restart();
        const resptr<JSONValue> list = JSON::Parse(stored("profiles.json").c_str());
        ASSERT_TRUE(list && list->IsObject());
        EXPECT_EQ(list->AsObject().size(), 2u);
        EXPECT_EQ(DataManager::GetActiveProfileName(), "properties");
    }
}

TEST_F(UserData, TheListNamesTheActiveProfileUnlessTheNameCouldLeaveTheFolder) {
    put("profiles.json", R"({"activeProfileName":"second","properties":""})");
    restart();
    EXPECT_EQ(DataManager::GetActiveProfileName(), "second"); // need not be listed

    // The capture starts after the first restart, so the count covers only the refused name.
    testsupport::LogCapture log;
    // Joined to the data folder, this name would lead two levels up, out of the company folder.
    // The service falls back to the default profile instead of failing to start.
    put("profiles.json", R"({"activeProfileName":"../../evil","properties":""})");
    restart();
    EXPECT_EQ(DataManager::GetActiveProfileName(), "properties");
    EXPECT_EQ(log.count("unusable profile"), 1);
}

TEST_F(UserData, WithoutHomeThePasswordDatabaseGivesTheFolder) {
    std::string pwhome;
    // getpwuid returns a pointer to static storage that a later lookup may overwrite, so the path
    // is copied into a string at once.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) pwhome = pw->pw_dir;
    if (pwhome.empty()) GTEST_SKIP() << "no password entry for this user";
    const std::string company = pwhome + "/.palevanegames";
    // Noted before GetDataDir runs, because that call creates both folders and the clean-up must
    // remove only what this test added.
    const bool had_company = is_dir(company);
    const bool had_folder = is_dir(company + "/qtv");

    // An unset HOME and an empty one must lead to the same place. Terminate inside the loop makes
    // the service forget the folder found in the round before.
    for (bool empty : {false, true}) {
        if (empty)
            setenv("HOME", "", 1);
        else
            unsetenv("HOME");
        DataManager::Terminate();
        EXPECT_EQ(DataManager::GetDataDir(), company + "/qtv");
    }
    DataManager::Terminate();
    // Leave the real home folder as it was.
    if (!had_folder) rmdir((company + "/qtv").c_str());
    // The inner folder goes first, as rmdir removes only empty folders. For the same reason a
    // folder that has gained content stays.
    if (!had_company) rmdir(company.c_str());
}

// ---------------------------------------------------------------------------------------------------------
// Files

TEST_F(UserData, FilesAreStoredOwnerOnlyAndReadWholeOrInPart) {
    const std::string hundred(100, 'x');
    EXPECT_EQ(DataManager::StoreFile("f.bin", hundred.data(), 100, DataManager::STORAGE_INTERNAL), 100);
    EXPECT_EQ(mode_of(folder() + "/f.bin"), 0600u);
    // Stored as internal, then found as external and as a picture: the three storage kinds lead to
    // the same folder here.
    EXPECT_EQ(DataManager::GetFileSize("f.bin", DataManager::STORAGE_EXTERNAL), 100u);
    EXPECT_TRUE(DataManager::IsFileExists("f.bin", DataManager::STORAGE_PICTURES));

    // A null buffer asks ReadFile to allocate, and the caller then owns the memory and releases it
    // with free. The limit of 10 cuts the 100-byte file short.
    void* buffer = nullptr;
    EXPECT_EQ(DataManager::ReadFile("f.bin", &buffer, 10, DataManager::STORAGE_INTERNAL), 10);
    std::free(buffer);

    // Static so that the lambda can count without a capture. It is set to zero separately because
    // a static keeps its value when the test is repeated in one process.
    static int allocations;
    allocations = 0;
    buffer = nullptr;
    auto counting = [](int size) -> void* {
        ++allocations;
        return std::malloc(size_t(size));
    };
    // A size of 0 means the whole file. The allocator passed in is called once, so the buffer is
    // not grown in steps.
    EXPECT_EQ(DataManager::ReadFile("f.bin", &buffer, 0, DataManager::STORAGE_INTERNAL, counting), 100);
    EXPECT_EQ(allocations, 1);
    EXPECT_EQ(std::string(static_cast<char*>(buffer), 100), hundred);
    std::free(buffer);

    // A non-null buffer is filled in place and the pointer stays as it was; the size then has to
    // match the memory the caller provides.
    char mine[4] = {'-', '-', '-', '-'};
    void* given = mine;
    EXPECT_EQ(DataManager::ReadFile("f.bin", &given, 4, DataManager::STORAGE_INTERNAL), 4);
    EXPECT_EQ(given, static_cast<void*>(mine));
    EXPECT_EQ(std::string(mine, 4), "xxxx");

    EXPECT_EQ(DataManager::ReadFile("f.bin", nullptr, 0, DataManager::STORAGE_INTERNAL), 0);
    void* untouched = nullptr;
    EXPECT_EQ(DataManager::ReadFile("missing", &untouched, 0, DataManager::STORAGE_INTERNAL), 0);
    EXPECT_EQ(untouched, nullptr);
    // A missing file has size 0 just as an empty one does, so only IsFileExists can tell the two
    // apart.
    EXPECT_EQ(DataManager::GetFileSize("missing", DataManager::STORAGE_INTERNAL), 0u);

    DataManager::RemoveFile("f.bin", DataManager::STORAGE_INTERNAL);
    EXPECT_FALSE(DataManager::IsFileExists("f.bin", DataManager::STORAGE_INTERNAL));
}

TEST_F(UserData, ReplacingAWiderFileMakesItOwnerOnly) {
    put("wide.txt", "old");
    // The mode given when a file is opened counts only if the file is created, so replacing an
    // existing 0664 file shows that the service narrows the mode itself.
    ASSERT_EQ(chmod((folder() + "/wide.txt").c_str(), 0664), 0);
    EXPECT_EQ(DataManager::StoreFile("wide.txt", "new", 3, DataManager::STORAGE_INTERNAL), 3);
    EXPECT_EQ(stored("wide.txt"), "new");
    EXPECT_EQ(mode_of(folder() + "/wide.txt"), 0600u);
}

TEST_F(UserData, CreateDirMakesEveryLevel) {
    DataManager::CreateDir("a/b/c", DataManager::STORAGE_INTERNAL);
    for (const char* level : {"/a", "/a/b", "/a/b/c"}) {
        EXPECT_TRUE(is_dir(folder() + level)) << level;
        EXPECT_EQ(mode_of(folder() + level), 0700u) << level;
    }
}

TEST_F(UserData, StringsRoundTripPlainAndEncoded) {
    // The length 11 is given because the text contains a NUL, where a plain C string would end.
    // The 3000 equal letters make the text pack well, so the size check below has a wide margin.
    const std::string text = std::string(3000, 'a') + std::string("tail:\r\n\0end", 11);
    // The exact count depends on the packing, so only a positive result is required; the plain
    // store further down returns its 5 bytes.
    EXPECT_GT(DataManager::StoreStringToFile("enc.dat", text, true, DataManager::STORAGE_INTERNAL), 0);
    EXPECT_EQ(stored("enc.dat").compare(0, 4, "eKCp"), 0);
    EXPECT_LT(stored("enc.dat").size(), text.size()); // packed
    // The reader gets no flag for the encoding: it tells the two forms apart by the content.
    EXPECT_EQ(DataManager::ReadStringFromFile("enc.dat", DataManager::STORAGE_INTERNAL), text);

    EXPECT_EQ(DataManager::StoreStringToFile("plain.dat", "as is", false, DataManager::STORAGE_INTERNAL), 5);
    EXPECT_EQ(stored("plain.dat"), "as is");
    EXPECT_EQ(DataManager::ReadStringFromFile("plain.dat", DataManager::STORAGE_INTERNAL), "as is");
    EXPECT_EQ(DataManager::ReadStringFromFile("missing", DataManager::STORAGE_INTERNAL), "");
}

TEST_F(UserData, DamagedOrHostileEncodedDataReadsAsEmptyWithOneLogLine) {
    // The block used in three cases is valid: token 0x50 announces five literals, and k:5 with its
    // line end is five bytes. Only the length in front is wrong. LZ4 expands at most about 255
    // times, so six bytes can't yield 1000000. In the fourth case 0xF0 means 15 literals plus
    // extension bytes, and 15 + 255 + 255 already runs past the data.
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"a length beyond any properties file", encoded_file(le32(0xFFFFFFFFu) + "\x50k:5\r\n")},
        {"a length the block cannot hold", encoded_file(le32(1000000) + "\x50k:5\r\n")},
        {"a block that unpacks short", encoded_file(le32(9) + "\x50k:5\r\n")},
        {"a block that runs past its end", encoded_file(le32(5) + "\xF0\xFF\xFF")},
        {"no block at all", encoded_file(le32(5))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = c.file;
        testsupport::LogCapture log;
        DataManager::DecodeBuffer(text);
        EXPECT_EQ(text, "");
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

TEST_F(UserData, TextWithoutTheWholeHeaderIsLeftAsItIs) {
    // The first text has the magic but only two bytes after it, too few for the four-byte length;
    // the last lacks part of the magic itself. The loop copies each string because DecodeBuffer
    // works in place.
    for (std::string text : {std::string("eKCp:x"), std::string("plain text"), std::string("eKC")}) {
        const std::string before = text;
        DataManager::DecodeBuffer(text);
        EXPECT_EQ(text, before);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Properties

TEST_F(UserData, AReadIntDefaultIsStoredAndWrittenBehindTheMagic) {
    DataManager::Initialise();
    // Reading an absent key puts the default into the store, which is why there is something to
    // write on the next line.
    EXPECT_EQ(DataManager::ReadInt("k", 5), 5);
    EXPECT_TRUE(DataManager::WriteProperties());

    const std::string file = stored("properties.txt");
    // 4 bytes of magic, 4 of length and a 6-byte block: one token and the five characters of the
    // line.
    ASSERT_EQ(file.size(), 14u);
    EXPECT_EQ(file.substr(0, 4), "\x65\x4B\x43\x70");
    // u32 length 5, then an LZ4 block of five literals (token 0x50).
    const std::string plain("\x05\x00\x00\x00\x50\x6B\x3A\x35\x0D\x0A", 10);
    EXPECT_EQ(unscrambled_block(file), plain);
    EXPECT_EQ(mode_of(folder() + "/properties.txt"), 0600u);
}

TEST_F(UserData, PropertiesAreWrittenInKeyOrderAndReadBack) {
    DataManager::Initialise();
    // The keys are stored out of order on purpose, so that the sorted text below can't come from
    // insertion order.
    EXPECT_TRUE(DataManager::StoreString("b", "2"));
    EXPECT_TRUE(DataManager::StoreString("a", "1"));
    EXPECT_TRUE(DataManager::StoreInt("i", -42));
    EXPECT_TRUE(DataManager::StoreFloat("f", 1.5f));
    EXPECT_TRUE(DataManager::StoreString("lf", "one\ntwo")); // a lone LF is not a line end
    DataManager::WriteProperties();
    EXPECT_EQ(stored_text(stored("properties.txt")),
              "a:1\r\nb:2\r\nf:1.500000e+00\r\ni:-42\r\nlf:one\ntwo\r\n");

    restart();
    EXPECT_EQ(DataManager::ReadString("a", "-"), "1");
    EXPECT_EQ(DataManager::ReadInt("i", 0), -42);
    EXPECT_FLOAT_EQ(DataManager::ReadFloat("f", 0.0f), 1.5f);
    EXPECT_EQ(DataManager::ReadString("lf", "-"), "one\ntwo");
    // Values are kept as text, so one stored as a string can be read as a number.
    EXPECT_EQ(DataManager::ReadInt("b", 0), 2);
    EXPECT_TRUE(DataManager::StoreString("word", "abc"));
    // The default is for absent keys only: a value that is there but is no number reads as 0, not
    // 7.
    EXPECT_EQ(DataManager::ReadInt("word", 7), 0);
}

TEST_F(UserData, APlainPropertiesFileLoadsAndTrimsOnlyTheLineEnds) {
    // The first line loses its outer spaces and is split at its first colon, giving the key "key
    // one " and the value " a:b". The line without a colon and the blank one are skipped, and the
    // second k replaces the first, which leaves two entries.
    put("properties.txt", "  key one : a:b  \r\nnocolon\r\n\r\nk:first\r\nk:second\r\n");
    DataManager::Initialise();
    // Loaded explicitly because the next line looks at the map itself and not through a Read call.
    DataManager::LoadProperties();
    EXPECT_EQ(DataManager::properties.size(), 2u);
    EXPECT_EQ(DataManager::ReadString("key one ", "-"), " a:b");
    EXPECT_EQ(DataManager::ReadString("k", "-"), "second");

    // The reads above found their keys, so no default was stored and the restart has nothing to
    // write over this file.
    put("properties.txt", "eKCp:x"); // the magic but too short: plain text
    restart();
    EXPECT_EQ(DataManager::ReadString("eKCp", "-"), "x");
}

TEST_F(UserData, KeysWithColonsAndValuesWithLineBreaksAreRefused) {
    DataManager::Initialise();
    ASSERT_TRUE(DataManager::StoreString("k", "kept"));
    // Each pair would come back as something else, since the file has no escaping. The first would
    // load as key a with value b:secret-1, the second as k:one plus an entry two:2, and the third
    // as a dropped line k plus z:secret-3.
    const struct {
        const char* key;
        const char* value;
    } refused[] = {{"a:b", "secret-1"}, {"k", "one\r\ntwo:2"}, {"k\r\nz", "secret-3"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.key);
        testsupport::LogCapture log;
        EXPECT_FALSE(DataManager::StoreString(r.key, r.value));
        EXPECT_EQ(log.lines().size(), 1u);
        // The value may be a secret: the line never holds it.
        EXPECT_EQ(log.count(r.value), 0);
    }
    EXPECT_EQ(DataManager::ReadString("two", "-"), "-");
    EXPECT_EQ(DataManager::ReadString("a:b", "d"), "d"); // given back, not stored
    DataManager::WriteProperties();
    // Written and loaded again, because split entries would only appear once the text is parsed.
    restart();
    EXPECT_EQ(DataManager::ReadString("k", "-"), "kept");
    EXPECT_EQ(DataManager::properties.count("a"), 0u);
    EXPECT_EQ(DataManager::properties.count("z"), 0u);
}

TEST_F(UserData, ADamagedPropertiesFileGivesAnEmptyStore) {
    // The largest length that still fits a signed 32-bit integer, so a check for negative values
    // alone would not catch it.
    put("properties.txt", encoded_file(le32(0x7FFFFFFFu) + "\x50k:5\r\n"));
    testsupport::LogCapture log;
    DataManager::Initialise();
    EXPECT_EQ(DataManager::ReadInt("k", 9), 9);
    EXPECT_EQ(log.count("DataManager"), 1);
}

TEST_F(UserData, TheInstallationIdIsMadeOnceAndWrittenAtOnce) {
    DataManager::Initialise();
    const std::string id = DataManager::GetUUID();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    // GetUUID has already saved the new id, so no change is pending. An id kept only in memory
    // would be lost in a crash and replaced by another at the next start.
    EXPECT_FALSE(DataManager::props_modified);
    EXPECT_NE(stored_text(stored("properties.txt")).find("UUID:" + id + "\r\n"), std::string::npos);
    EXPECT_EQ(DataManager::GetUUID(), id);
    restart();
    // After a restart the id can only come from the file.
    EXPECT_EQ(DataManager::GetUUID(), id);
}

// ---------------------------------------------------------------------------------------------------------
// Profiles

TEST_F(UserData, ALaterProfileTakesTheLoginTokenAtShutDown) {
    DataManager::Initialise();
    DataManager::StoreString("FBAccessToken", "token-1");
    DataManager::StoreString("FBAccessExpires", "expiry-1");
    DataManager::StoreString("own", "first");
    // With false the list on disk names the new profile at once, while the running session keeps
    // the old one until it ends.
    EXPECT_TRUE(DataManager::UseProfile("second", false));

    const resptr<JSONValue> list = JSON::Parse(stored("profiles.json").c_str());
    ASSERT_TRUE(list && list->IsObject());
    EXPECT_EQ(list->AsObject().at("activeProfileName")->AsString(), "second");
    EXPECT_TRUE(DataManager::ProfileExists("second"));
    EXPECT_EQ(DataManager::GetActiveProfileName(), "properties");

    DataManager::Terminate();
    // At shut-down the two login entries move to the new profile and stay behind as empty values,
    // not as removed keys. The entry own remains with the first profile. Capital letters sort
    // before small ones, so the FB keys come first.
    EXPECT_EQ(stored_text(stored("second.txt")), "FBAccessExpires:expiry-1\r\nFBAccessToken:token-1\r\n");
    EXPECT_EQ(stored_text(stored("properties.txt")), "FBAccessExpires:\r\nFBAccessToken:\r\nown:first\r\n");

    DataManager::Initialise();
    EXPECT_EQ(DataManager::GetActiveProfileName(), "second");
    EXPECT_EQ(DataManager::ReadString("FBAccessToken", "-"), "token-1");
}

TEST_F(UserData, SwitchingAtOnceKeepsTheNewProfilesOwnProperties) {
    // Planted as plain text; the switch rewrites it encoded, which is why stored_text can read it
    // below.
    put("second.txt", "colour:blue\r\n");
    DataManager::Initialise();
    DataManager::StoreString("name", "alice");
    DataManager::StoreString("FBAccessToken", "token-1");
    DataManager::StoreString("FBAccessExpires", "expiry-1");
    EXPECT_TRUE(DataManager::UseProfile("second", true));

    EXPECT_EQ(DataManager::GetActiveProfileName(), "second");
    // Only the login entries cross over; the old profile's other properties must not leak into the
    // new one.
    EXPECT_EQ(DataManager::properties.count("name"), 0u);
    EXPECT_EQ(DataManager::ReadString("colour", "-"), "blue");
    // Both files are checked without a restart: an immediate switch has to save the profile it
    // leaves as well as the one it enters.
    EXPECT_EQ(stored_text(stored("second.txt")),
              "FBAccessExpires:expiry-1\r\nFBAccessToken:token-1\r\ncolour:blue\r\n");
    EXPECT_EQ(stored_text(stored("properties.txt")), "FBAccessExpires:\r\nFBAccessToken:\r\nname:alice\r\n");
}

TEST_F(UserData, ProfileNamesThatAreNoFileNameAreRefused) {
    DataManager::Initialise();
    const std::string before = stored("profiles.json");
    testsupport::LogCapture log;
    // The empty name gives no file name, the next three contain path separators, and the last
    // would overwrite the list's own member. Five names tried in both modes give the ten log lines
    // expected below.
    for (const char* name : {"", "../evil", "a/b", "a\\b", "activeProfileName"}) {
        EXPECT_FALSE(DataManager::UseProfile(name, true)) << name;
        EXPECT_FALSE(DataManager::UseProfile(name, false)) << name;
    }
    EXPECT_EQ(log.lines().size(), 10u);
    EXPECT_EQ(stored("profiles.json"), before);
    EXPECT_EQ(DataManager::GetActiveProfileName(), "properties");
    // A profile's file is its name plus .txt in the data folder, so ../evil would have ended up
    // one level higher, here.
    EXPECT_NE(access(home.dir.file(".palevanegames/evil.txt").c_str(), F_OK), 0);
}
