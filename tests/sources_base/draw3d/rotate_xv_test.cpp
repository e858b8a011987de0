// The mesh archive reader: opening by name under the mesh folder, finding entries regardless of case, reading
// them like files, and damaged archives that open empty.
#include "sources_base/draw3d/rotate.h"

#include "sources_base/draw3d/xvwrite.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/asset_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

std::string text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::vector<uint8_t> bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

void put_i32(std::string& s, int32_t v) {
    for (int shift = 0; shift < 32; shift += 8) s += char(uint32_t(v) >> shift);
}

std::string dir_entry(int32_t offset, const std::string& name) {
    std::string e;
    put_i32(e, offset);
    std::string field(64, '\0');
    field.replace(0, name.size(), name);
    return e + field;
}

class XvArchive : public ::testing::Test {
protected:
    void SetUp() override { Legacy_ResetAll(); }
    void TearDown() override { Legacy_ResetAll(); }

    // The archive as the asset layer finds it for a path of the mesh folder.
    void write(const std::string& path, const std::string& contents) { folder.write("dataraw/" + path, contents); }

    testsupport::asset_folder_t folder;
};

TEST_F(XvArchive, WriterLaysOutEntriesDirectoryAndCount) {
    const std::string golden = std::string("ab" "xyz") + dir_entry(0, "E1") + dir_entry(2, "Two") + "\x02\0\0\0"s;
    EXPECT_EQ(text(xv_archive({{"E1", bytes("ab")}, {"Two", bytes("xyz")}})), golden);
    EXPECT_EQ(text(xv_archive({})), std::string("\0\0\0\0", 4));
    EXPECT_TRUE(xv_archive({{std::string(64, 'n'), bytes("a")}}).empty()); // the name would lose its terminator
}

TEST_F(XvArchive, OpensTheArchiveOfTheBaseNameUnderTheMeshFolder) {
    std::strcpy(VectorDir, "vector/starmap/");
    write("vector/starmap/planet.xv", text(xv_archive({{"Planet-Ring.xvo", bytes("RING")}, {"PLANET.xvb", bytes("B")}})));
    openxv("PLANET.xvb", 0);
    EXPECT_STREQ(xvfilename, "vector/starmap/PLANET.xv");
    EXPECT_STREQ(mainobjectname, "PLANET-");
    EXPECT_STREQ(objectfilename, "PLANET.xvb");
    EXPECT_EQ(hanyfilename, 2);
    EXPECT_EQ(xvlen, 5 + 2 * 68 + 4);
    EXPECT_STREQ(filenames[0].name, "PLANET-RING.XVO"); // kept upper-cased
    EXPECT_EQ(filenames[2].offset, 5);                   // the terminating entry: the directory's start

    EXPECT_EQ(openf("planet-ring.xvo"), 1);
    EXPECT_EQ(lastfile, 0);
    EXPECT_EQ(xvfilepos, 0);
    char got[5] = {};
    EXPECT_EQ(xvread(0, got, 3), 3);
    EXPECT_STREQ(got, "RIN");
    EXPECT_FALSE(filevege()); // one byte short of the entry's end
    EXPECT_EQ(xvread(0, got + 3, 1), 1);
    EXPECT_TRUE(filevege());
    EXPECT_EQ(openf("PLANET.XVB"), 1);
    EXPECT_EQ(xvfilepos, 4);
    // A name not in the directory changes nothing.
    EXPECT_EQ(openf("PLANET-MOON.XVO"), -1);
    EXPECT_EQ(xvfilepos, 4);
    EXPECT_EQ(lastfile, 1);
    closexv();
    EXPECT_EQ(xvfiledata, nullptr);
    EXPECT_EQ(openf("PLANET.XVB"), -1);
}

TEST_F(XvArchive, AnotherFlagTakesTheNameAsAPathOfItsOwn) {
    write("models/ship.xv", text(xv_archive({{"SHIP.XVB", bytes("s")}})));
    openxv("models/ship.xvb", 1);
    EXPECT_STREQ(xvfilename, "models/ship.xv");
    EXPECT_STREQ(mainobjectname, "models/ship-");
    EXPECT_EQ(openf("ship.xvb"), 1);
}

TEST_F(XvArchive, SeeksAndReadsStayInsideTheFile) {
    write("vector/a.xv", text(xv_archive({{"A", bytes("0123456789")}})));
    openxv("a", 0);
    const int length = xvlen;
    EXPECT_EQ(xvlseek(0, 4, 2), length - 4);
    EXPECT_EQ(xvlseek(0, -4, 2), length - 4);
    EXPECT_EQ(xvlseek(0, 3, 0), 3);
    EXPECT_EQ(xvlseek(0, 2, 1), 5);
    EXPECT_EQ(xvlseek(0, 100, 7), 5); // an unknown origin leaves the position

    // A read past the end copies nothing and keeps the position, but counts what was asked.
    osszhanybarmi = 0;
    char buffer[16] = "untouched";
    xvlseek(0, -2, 2);
    EXPECT_EQ(xvread(0, buffer, 3), 0);
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_EQ(xvfilepos, length - 2);
    EXPECT_EQ(osszhanybarmi, 3);
    EXPECT_EQ(xvread(0, buffer, 2), 2);
    // Before the start nothing is read either.
    xvlseek(0, -5, 0);
    EXPECT_EQ(xvread(0, buffer, 1), 0);
    // A negative size is reported and refused.
    testsupport::AssertionCapture checks;
    xvlseek(0, 0, 0);
    EXPECT_EQ(xvread(0, buffer, -1), 0);
    ASSERT_EQ(checks.reports().size(), 1u);
    EXPECT_EQ(checks.reports()[0].condition, "l>=0");
    EXPECT_EQ(checks.reports()[0].function, "xvread");
    EXPECT_EQ(checks.reports()[0].file, "sources_base/rotate");
    EXPECT_EQ(xvfilepos, 0);
}

TEST_F(XvArchive, BytesLeftInTheEntryFound) {
    write("vector/a.xv", text(xv_archive({{"A", bytes("0123456789")}, {"B", bytes("xyz")}})));
    openxv("a", 0);
    EXPECT_EQ(xventryleft(), 0); // no entry found yet
    ASSERT_EQ(openf("A"), 1);
    EXPECT_EQ(xventryleft(), 10);
    char buffer[8];
    xvread(0, buffer, 7);
    EXPECT_EQ(xventryleft(), 3);
    xvlseek(0, 20, 0); // outside the entry: in the next one
    EXPECT_EQ(xventryleft(), 0);
    ASSERT_EQ(openf("b"), 1);
    EXPECT_EQ(xventryleft(), 3); // the last entry ends at the directory
    closexv();
    EXPECT_EQ(xventryleft(), 0);
}

TEST_F(XvArchive, EmptyAndDamagedArchivesFindNothing) {
    const std::string data = "0123456789";
    struct {
        const char* what;
        std::string file;
        bool reported; // "hanyfilename<1400"
    } cases[] = {
        {"no entries", std::string("abc") + "\0\0\0\0"s, false},
        {"shorter than its count", "\x01\0"s, false},
        {"count of 1400", data + "\x78\x05\0\0"s, true},
        {"negative count", data + "\xFF\xFF\xFF\xFF"s, false},
        {"a directory longer than the file", data + dir_entry(0, "A") + "\x02\0\0\0"s, false},
        {"an entry past the directory", data + dir_entry(11, "A") + "\x01\0\0\0"s, false},
        {"entries out of order", data + dir_entry(5, "A") + dir_entry(2, "B") + "\x02\0\0\0"s, false},
        {"a negative offset", data + dir_entry(-1, "A") + "\x01\0\0\0"s, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write("vector/bad.xv", c.file);
        testsupport::AssertionCapture checks;
        openxv("bad.xvb", 0);
        EXPECT_EQ(hanyfilename, 0);
        for (const char* name : {"A", "B", "BAD.XVB", ""}) EXPECT_EQ(openf(name), -1) << name;
        EXPECT_EQ(checks.reports().size(), c.reported ? 1u : 0u);
        if (c.reported) {
            EXPECT_EQ(checks.reports()[0].condition, "hanyfilename<1400");
        }
    }
    // N = 0: the empty directory begins 4 bytes before the end.
    write("vector/empty.xv", "abc\0\0\0\0"s);
    openxv("empty", 0);
    EXPECT_EQ(filenames[0].offset, 3);
    // A missing archive is empty as well.
    openxv("missing.xvb", 0);
    EXPECT_EQ(xvfiledata, nullptr);
    EXPECT_EQ(openf("MISSING.XVB"), -1);
}

TEST_F(XvArchive, NamesThatDoNotFitTheirBuffersFailTheOpen) {
    const std::string fits(62, 'm'), too_long(63, 'm');
    write("vector/" + fits + ".xv", text(xv_archive({{"X", bytes("x")}})));
    // The base name and its "-" fit the 64-byte prefix, but "vector/" + 62 + ".xv" does not fit the path.
    openxv((fits + ".xvb").c_str(), 0);
    EXPECT_EQ(xvfiledata, nullptr);
    EXPECT_STREQ(xvfilename, "");
    std::strcpy(VectorDir, "");
    folder.write(fits.substr(0, 50) + ".xv", text(xv_archive({{"X", bytes("x")}}))); // no folder: not under dataraw/
    openxv((fits.substr(0, 50) + ".xvb").c_str(), 0);
    EXPECT_EQ(openf("x"), 1);
    EXPECT_EQ(std::string(mainobjectname), fits.substr(0, 50) + "-");
    // 63 characters and "-" would leave no room for the terminator.
    openxv((too_long + ".xvb").c_str(), 0);
    EXPECT_STREQ(mainobjectname, "");
    EXPECT_EQ(openf("x"), -1);
    openxv(std::string(600, 'n').c_str(), 1);
    EXPECT_EQ(openf("x"), -1);
    // A name longer than any directory field finds nothing.
    EXPECT_EQ(openf(std::string(80, 'x').c_str()), -1);
}

TEST_F(XvArchive, EntryNamesAreBuiltWithInsAndAddstring) {
    char name[64] = "Ring";
    ins("PLANET-", name, 0);
    EXPECT_STREQ(name, "PLANET-Ring");
    addstring(name, ".xvo");
    EXPECT_STREQ(name, "PLANET-Ring.xvo");
    ins("_", name, 6);
    EXPECT_STREQ(name, "PLANET_-Ring.xvo");
    EXPECT_EQ(len(name), 16);
    testsupport::AssertionCapture checks;
    ins("x", name, 17); // beyond the end: reported, nothing changes
    EXPECT_STREQ(name, "PLANET_-Ring.xvo");
    ASSERT_EQ(checks.reports().size(), 1u);
    EXPECT_EQ(checks.reports()[0].condition, "ll-i+1>=0");
    EXPECT_EQ(checks.reports()[0].function, "ins");

    // A tail longer than 256 bytes with its terminator is refused; 256 exactly is moved.
    std::string buffer(300, '\0');
    std::memset(buffer.data(), 'a', 256);
    ins("B", buffer.data(), 0);
    EXPECT_EQ(len(buffer.c_str()), 256);
    ins("B", buffer.data(), 1);
    EXPECT_EQ(std::string(buffer.c_str(), 3), "aBa");
}

} // namespace
