/*
 * Checks how the numbered text tables (section, group, item) replace the name arrays that the game
 * holds as globals with built-in defaults. One table of row ranges drives the tests of the
 * defaults, of empty loading and of the full mapping. The other tests cover format placeholders,
 * the reset and the names of template records. A test writes its tables into the data folder,
 * calls StringReadAll and then reads the globals. They outlive a test, so the fixture resets them
 * on both sides.
 */
#include "sources_base/world/texts_builtin.h"

#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/legacy_files.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using testsupport::text_entry;
using testsupport::text_table_file;

std::string str(const CString& s) { return std::string(static_cast<const char*>(s), size_t(s.GetLength())); }

// Which text-table entries replace which rows: rows first_row..last_row take items first_item on.
struct mapping {
    const char* name;
    CString* rows;
    // Both ends are inclusive. A first_row of 1 means that row 0 is never a target and must stay
    // empty.
    int first_row, last_row;
    // Row r takes item first_item + r - first_row. Birodalom_Nev starts with item 34 at row 1, so
    // row 10 takes item 34 + 10 - 1 = 43.
    int section, group, first_item;
};

// Single strings are entered by address as arrays of one row, with 0 as both first and last row.
// No two ranges share an item, so every row has an entry of its own; a new range must keep this,
// or the labels no longer tell rows apart.
const mapping mappings[] = {
    {"Faj_Nev", Faj_Nev, 1, 14, 17, 1, 6},
    {"Faj_Nev_Tobbes", Faj_Nev_Tobbes, 1, 14, 17, 1, 20},
    {"Birodalom_Nev", Birodalom_Nev, 1, 18, 17, 1, 34},
    {"Rang_Nev", Rang_Nev, 1, 20, 17, 2, 1},
    {"KemKuldetes_Nev", KemKuldetes_Nev, 1, 26, 17, 2, 21},
    {"KemStatusz_Nev", KemStatusz_Nev, 1, 4, 17, 3, 1},
    {"KemBeszolas_Szoveg", KemBeszolas_Szoveg, 1, 5, 17, 3, 5},
    {"KemCsaladtag_Nev", KemCsaladtag_Nev, 1, 5, 17, 3, 10},
    {"KemMitortentAFellazadtBolygoval_Szoveg", KemMitortentAFellazadtBolygoval_Szoveg, 1, 4, 17, 3, 15},
    {"Pod_Nev", Pod_Nev, 1, 9, 17, 3, 19},
    {"DesignTorlesValasztasNev", DesignTorlesValasztasNev, 0, 3, 17, 3, 28},
    {"DesignModifyOkValasztasNev", DesignModifyOkValasztasNev, 0, 2, 17, 3, 32},
    {"Epulet_Terulet_Nev", Epulet_Terulet_Nev, 1, 4, 17, 3, 35},
    {"FastResearch_Terulet_Nev", FastResearch_Terulet_Nev, 1, 3, 17, 3, 39},
    {"Problemak_Nev", Problemak_Nev, 0, 19, 17, 4, 21},
    {"Moral_Nev", Moral_Nev, 0, 9, 17, 4, 41},
    {"Felszin_Nev", Felszin_Nev, 1, 8, 17, 5, 1},
    {"EcoState_Nev", EcoState_Nev, 1, 4, 17, 5, 9},
    {"AdoMertek_Nev", AdoMertek_Nev, 0, 7, 17, 5, 22},
    {"AutoBuild_Nev", AutoBuild_Nev, 0, 10, 17, 5, 30},
    {"BolygoPrioritas_Nev", BolygoPrioritas_Nev, 0, 3, 17, 5, 41},
    {"RemoveSpaceBase_Nev", RemoveSpaceBase_Nev, 1, 1, 17, 5, 45},
    {"StarmapRopIkon_Nev", StarmapRopIkon_Nev, 1, 18, 17, 6, 1},
    {"MoneyTerulet_Nev", MoneyTerulet_Nev, 0, 5, 17, 6, 31},
    {"MoneyTerulet_MouseNev", MoneyTerulet_MouseNev, 0, 5, 17, 6, 37},
    {"SpyAreYouSure_Nev", SpyAreYouSure_Nev, 0, 2, 17, 6, 43},
    {"OptionsAreYouSure_Nev", OptionsAreYouSure_Nev, 0, 2, 17, 6, 46},
    {"Gazdagsag_Nev", &Gazdagsag_Nev, 0, 0, 17, 5, 20},
    {"FajBolygoViszony_Nev", &FajBolygoViszony_Nev, 0, 0, 17, 5, 21},
    {"AlapFlottaNev", &AlapFlottaNev, 0, 0, 17, 5, 46},
    {"MiFoFlottaNev", &MiFoFlottaNev, 0, 0, 17, 5, 47},
    {"Taskbar_Names", Taskbar_Names, 1, 13, 18, 6, 1},
};

// The label spells out its own address, such as "L17.1.43", so a row filled from a wrong entry
// shows in the failure which one it took. It has no percent sign, so rows used as format strings
// accept it too.
std::string label(int section, int group, int item) {
    return "L" + std::to_string(section) + "." + std::to_string(group) + "." + std::to_string(item);
}

class BuiltinTexts : public testing::Test {
protected:
    void SetUp() override { Legacy_ResetAll(); }
    void TearDown() override { Legacy_ResetAll(); }

    // Writes the texts of txt17.txt with the given lines and loads every text file.
    void load_section17(const std::vector<text_entry>& entries) {
        data.write_text("txt17.txt", text_table_file(entries));
        // Loading touches more than the given entries: a mapped row whose entry is absent becomes
        // empty instead of keeping its default.
        StringReadAll();
    }

    testsupport::LegacyDataDir data;
    testsupport::AssertionCapture checks;
    testsupport::LogCapture log;
};

} // namespace

TEST_F(BuiltinTexts, DefaultsHoldBeforeLoading) {
    EXPECT_EQ(str(Birodalom_Nev[10]), "-United Pirates");
    EXPECT_EQ(str(AdoMertek_Nev[7]), "-Oppressive");
    EXPECT_EQ(str(Faj_Nev[1]), "-Solarian");
    EXPECT_EQ(str(Faj_Nev_Tobbes[14]), "-Shape changers");
    EXPECT_EQ(str(Rang_Nev[7]), "-Level 7");
    EXPECT_EQ(str(Rang_Nev[20]), "-Level 20");
    EXPECT_EQ(str(KemKuldetes_Nev[14]), "-Roruz 1");
    EXPECT_EQ(str(KemKuldetes_Nev[26]), "-Roruz 13");
    EXPECT_EQ(str(Problemak_Nev[10]), "-Recreational facilities ");
    EXPECT_EQ(str(DesignTorlesValasztasNev[0]), "-Sell units. Price: - $");
    EXPECT_EQ(str(MiFoFlottaNev), "-%s fleet");
    EXPECT_EQ(str(RemoveSpaceBase_Nev[1]), "-Sell %s. Credits: $%d");
    EXPECT_EQ(str(Taskbar_Names[13]), "-OPTIONS");
    // Every default is marked by a leading minus; unused rows 0 are empty.
    for (const mapping& m : mappings) {
        SCOPED_TRACE(m.name);
        if (m.first_row == 1) {
            EXPECT_TRUE(m.rows[0].IsEmpty());
        }
        for (int row = m.first_row; row <= m.last_row; ++row) {
            // An assertion that ends the test, because the next check reads the first character
            // and an empty row has none.
            ASSERT_FALSE(m.rows[row].IsEmpty()) << row;
            EXPECT_EQ(m.rows[row][0], '-') << row;
        }
    }
}

TEST_F(BuiltinTexts, WithoutTextFilesEveryReplacedRowIsEmpty) {
    // Nothing was written to the data folder, so all lookups come back empty and the defaults are
    // overwritten with empty texts.
    StringReadAll();
    for (const mapping& m : mappings) {
        SCOPED_TRACE(m.name);
        for (int row = m.first_row; row <= m.last_row; ++row) EXPECT_TRUE(m.rows[row].IsEmpty()) << row;
    }
    // Neither the absent files nor the blank rows are reported. This includes the format rows: an
    // empty text does not count as losing placeholders.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(BuiltinTexts, EveryRowTakesItsOwnEntry) {
    // Entries are grouped by section because each file holds one section, while the mappings cover
    // both 17 and 18.
    std::map<int, std::vector<text_entry>> files;
    for (const mapping& m : mappings)
        for (int row = m.first_row; row <= m.last_row; ++row) {
            // KemKuldetes_Nev, for example, starts with item 21 at row 1, so its last row 26 takes
            // item 21 + 26 - 1 = 46.
            const int item = m.first_item + row - m.first_row;
            files[m.section].push_back({m.section, m.group, item, label(m.section, m.group, item)});
        }
    data.write_text("txt17.txt", text_table_file(files[17]));
    data.write_text("txt18.txt", text_table_file(files[18]));
    StringReadAll();
    for (const mapping& m : mappings) {
        SCOPED_TRACE(m.name);
        for (int row = m.first_row; row <= m.last_row; ++row)
            EXPECT_EQ(str(m.rows[row]), label(m.section, m.group, m.first_item + row - m.first_row)) << row;
    }
    EXPECT_TRUE(Faj_Nev[0].IsEmpty());
}

TEST_F(BuiltinTexts, FormatTextsMustKeepTheirPlaceholders) {
    // The accepted texts use the default's placeholders in the same order or leave out later ones,
    // and %% counts as plain text. The refused ones change a type, swap the order, add a
    // placeholder, or use a width, a length modifier, a position or a lone percent sign.
    const struct {
        const char* fleet;
        bool fleet_kept;
        const char* sell;
        bool sell_kept;
    } cases[] = {
        {"%s flotta", true, "Elad: %s. Kredit: $%d", true},
        {"Flotta", true, "Elad %s", true},
        {"100%% %s", true, "%s %d%%", true},
        {"%d flotta", false, "$%d %s", false},
        {"%s %s", false, "%s %d %d", false},
        {"%n", false, "%s %n", false},
        {"%5s", false, "%s %ld", false},
        {"%1$s", false, "%s %", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fleet);
        // The log count below is per case, so lines from the case before must go.
        log.clear();
        // Brings the defaults back, so that a refused text is checked against the default and not
        // against a text accepted in an earlier case.
        Legacy_ResetAll();
        // Item 47 feeds MiFoFlottaNev and item 45 feeds RemoveSpaceBase_Nev[1].
        load_section17({{17, 5, 47, c.fleet}, {17, 5, 45, c.sell}});
        EXPECT_EQ(str(MiFoFlottaNev), c.fleet_kept ? c.fleet : "-%s fleet");
        EXPECT_EQ(str(RemoveSpaceBase_Nev[1]), c.sell_kept ? c.sell : "-Sell %s. Credits: $%d");
        // One log line for each refused text: "%d flotta" with "$%d %s" gives 2, an accepted pair
        // 0.
        EXPECT_EQ(log.count("does not keep the placeholders"), int(!c.fleet_kept) + int(!c.sell_kept));
    }
}

TEST_F(BuiltinTexts, TheResetBringsTheDefaultsBack) {
    load_section17({{17, 1, 43, "Egyesult Kalozok"}});
    EXPECT_EQ(str(Birodalom_Nev[10]), "Egyesult Kalozok");
    // Its entry, 17.5.29, is not in the file, so loading blanked the default; this makes the
    // return of "-Oppressive" below a real change.
    EXPECT_TRUE(AdoMertek_Nev[7].IsEmpty());
    Legacy_ResetAll();
    EXPECT_EQ(str(Birodalom_Nev[10]), "-United Pirates");
    EXPECT_EQ(str(AdoMertek_Nev[7]), "-Oppressive");
    // The reset empties the loaded text table as well as restoring the arrays.
    EXPECT_TRUE(GetString(17, 1, 43).IsEmpty());
}

TEST_F(BuiltinTexts, TemplateDesignsAndInventionsTakeTheirNamesCut) {
    const std::string long_name = "Abcdefghijklmnopqrstuvwxyz";
    // Design i takes item i + 1 of group 7, up to item 47. Invention i from 1 on takes its name
    // from groups 8 and up, 48 to a group: 17.11.48 is (11 - 8) * 48 + 48 = 192.
    load_section17({{17, 7, 1, long_name},
                    {17, 7, 47, "Design 46"},
                    {17, 7, 48, "Not a template"},
                    {17, 8, 1, "Invention 1"},
                    {17, 8, 48, "Invention 48"},
                    {17, 9, 1, "Invention 49"},
                    {17, 11, 48, "Invention 192"}});
    EXPECT_EQ(std::string(Tervek0[0].tNev), long_name.substr(0, 20));
    EXPECT_EQ(std::string(Tervek0[46].tNev), "Design 46");
    // Item 48 of group 7 is present but lies past the last template name, so it must not reach
    // this record.
    EXPECT_EQ(std::string(Tervek0[47].tNev), "");
    EXPECT_EQ(std::string(Tervek0[1].tNev), "");
    // Invention 0 shares entry 17.7.1 with design 0, but its name is cut at 16 characters instead
    // of 20.
    EXPECT_EQ(std::string(Talalmanyok0[0].rNev), long_name.substr(0, 16));
    EXPECT_EQ(std::string(Talalmanyok0[1].rNev), "Invention 1");
    EXPECT_EQ(std::string(Talalmanyok0[48].rNev), "Invention 48");
    EXPECT_EQ(std::string(Talalmanyok0[49].rNev), "Invention 49");
    EXPECT_EQ(std::string(Talalmanyok0[192].rNev), "Invention 192");
    EXPECT_EQ(std::string(Talalmanyok0[2].rNev), "");
}
