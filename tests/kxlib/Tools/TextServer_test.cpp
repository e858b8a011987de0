/*
 * Looks up texts in a real texts.json inside a temporary home, with the user's locale in a file of
 * its own. Each test writes these files before TextServer::Initialise, most of them through
 * start(), then compares GetText with the translation that the fallback order should pick. The
 * text server, the asset layer and the data manager keep static state, so the fixture resets them
 * around each test.
 */
#include "kxlib/Tools/TextServer.h"

#include "kxlib/Multiplatform/DataManager.h"
#include "kxlib/Tools/AssetHelper.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace {

// The texts document lies in the working folder and the user's locale in the user data folder, both in
// one temporary home.
class Texts : public testing::Test {
  protected:
    void SetUp() override {
        char buffer[4096];
        ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
        oldcwd_ = buffer;
        // The folder changes before the asset layer starts, because texts.json is then looked for
        // in the temporary home.
        ASSERT_EQ(chdir(home.dir.path().c_str()), 0);
        DataManager::Terminate();
        AssetHelper::Reset();
        AssetHelper::Initialise(); // file-change reports need the asset layer running
    }
    void TearDown() override {
        TextServer::Terminate();
        AssetHelper::Reset();
        DataManager::Terminate();
        // The old folder is restored here because the temporary home is destroyed only after
        // TearDown, and the process should not stand in it then.
        EXPECT_EQ(chdir(oldcwd_.c_str()), 0);
    }
    void start(const std::string& locale, const std::string& texts) {
        // An empty locale writes no file at all, which is how a test gets the default locale.
        if (!locale.empty()) home.dir.write(".palevanegames/qtv/locale.txt", locale);
        home.dir.write("texts.json", texts);
        TextServer::Initialise();
    }

    testsupport::TempHome home;

  private:
    std::string oldcwd_;
};

} // namespace

TEST_F(Texts, TheLocaleThenTheLanguageThenTheLastVariantOfTheLanguage) {
    // With de_at, PLAIN has no exact entry and falls to "de". VARIANTS has neither "de_at" nor
    // "de", so the later of its two German variants, de_de, beats English.
    start("de_at", R"({
        "PLAIN": {"de_de": "DE-DE", "de": "DE", "en": "EN"},
        "VARIANTS": {"de_ch": "DE-CH", "de_de": "DE-DE", "en": "EN"},
        "EXACT": {"de_at": "DE-AT", "de": "DE"}
    })");
    EXPECT_EQ(TextServer::localeid, "de_at");
    EXPECT_EQ(TextServer::language, "de");
    EXPECT_EQ(TextServer::GetText("PLAIN"), "DE");
    EXPECT_EQ(TextServer::GetText("VARIANTS"), "DE-DE");
    EXPECT_EQ(TextServer::GetText("EXACT"), "DE-AT");
}

TEST_F(Texts, EnglishThenTheFirstTranslationThenTheKeyItself) {
    // No entry here suits fr_fr except the one in SELF, which equals its key and is skipped. The
    // search then goes on to English, where the variant en_us also counts.
    start("fr_fr", R"({
        "EN_DE": {"en": "EN", "de": "DE"},
        "DE_IT": {"it": "IT", "de": "DE"},
        "NOT_AN_OBJECT": "text",
        "SELF": {"fr": "SELF", "en_us": "US"}
    })");
    EXPECT_EQ(TextServer::GetText("EN_DE"), "EN");
    EXPECT_EQ(TextServer::GetText("DE_IT"), "DE");
    EXPECT_EQ(TextServer::GetText("MISSING"), "MISSING");
    EXPECT_EQ(TextServer::GetText("NOT_AN_OBJECT"), "NOT_AN_OBJECT");
    // A translation equal to its key counts as missing.
    EXPECT_EQ(TextServer::GetText("SELF"), "US");
}

TEST_F(Texts, WithoutALocaleFileTheUserReadsAmericanEnglish) {
    // The "en_us" entry wins over "en" because it matches the default locale exactly.
    start("", R"({"K": {"en_us": "US", "en": "EN", "de": "DE"}})");
    EXPECT_EQ(TextServer::localeid, "en_us");
    EXPECT_EQ(TextServer::GetText("K"), "US");
}

TEST_F(Texts, SettingsIgnoreLanguagesForceALanguageAndSetTheDebugMode) {
    // The ignored list tolerates spaces and a blank entry. Ignoring "de" drops just that entry: K
    // falls to English, while K2 still finds its variant de_de. A debug mode of 2.7 is cut to 2.
    start("de_at", R"({
        "_SETTINGS": {"ignorelanguages": " de , ,xx", "debugmode": 2.7},
        "K": {"de": "DE", "en": "EN"},
        "K2": {"de_de": "DE-DE", "en": "EN"}
    })");
    EXPECT_EQ(TextServer::GetText("K"), "EN");
    EXPECT_EQ(TextServer::GetText("K2"), "DE-DE");
    EXPECT_EQ(TextServer::debugmode, 2);
    TextServer::Terminate();

    // The locale file still says de_at, so "hu" can only come from the forced language. The debug
    // mode may also be a string: "3.9" gives 3.
    home.dir.write("texts.json", R"({"_SETTINGS": {"forcelanguage": "hu", "debugmode": "3.9"},
                                     "K": {"hu": "HU", "de": "DE"}})");
    TextServer::Initialise();
    EXPECT_EQ(TextServer::localeid, "hu");
    EXPECT_EQ(TextServer::language, "hu");
    EXPECT_EQ(TextServer::debugmode, 3);
    EXPECT_EQ(TextServer::GetText("K"), "HU");
}

TEST_F(Texts, DeviceNamesAreFilledIn) {
    start("en_us", R"({"K": {"en": "%DEVICETYPE% / %DEVICEMODEL% / %DEVICETYPE%"}})");
    EXPECT_EQ(TextServer::GetText("K"), "Linux / unknown / Linux");
    // A key without a translation comes back as itself, and the placeholders in it are filled too.
    EXPECT_EQ(TextServer::GetText("%DEVICETYPE%"), "Linux");
}

TEST_F(Texts, AChangedDocumentIsReloadedAndTheCacheEmptied) {
    start("en_us", R"({"K": {"en": "old"}})");
    EXPECT_EQ(TextServer::GetText("K"), "old");
    home.dir.write("texts.json", R"({"K": {"en": "new"}})");
    EXPECT_EQ(TextServer::GetText("K"), "old"); // cached until the change is reported

    // The counter is compared with its value at this point, so loads made by earlier steps do not
    // matter.
    const int before = TextServer::reloadcounter;
    AssetHelper::changedfiles.push_back("texts.json");
    AssetHelper::Refresh();
    EXPECT_EQ(TextServer::reloadcounter, before + 1);
    EXPECT_EQ(TextServer::GetText("K"), "new");

    TextServer::ResetCache(true);
    // A cache reset raises the counter as well, not just a reported file change.
    EXPECT_EQ(TextServer::reloadcounter, before + 2);
    home.dir.write("texts.json", R"({"K": {"en": "newer"}})");
    TextServer::loadTexts(); // reloading turns the cache back on
    EXPECT_FALSE(TextServer::disablecache);
    EXPECT_EQ(TextServer::GetText("K"), "newer");
}

TEST_F(Texts, AMissingDocumentGivesEveryKeyItself) {
    // Initialise is called without start(), so neither the document nor a locale file exists.
    TextServer::Initialise();
    EXPECT_EQ(TextServer::GetText("LOCTEXT_ANY"), "LOCTEXT_ANY");
    EXPECT_EQ(TextServer::localeid, "en_us");
}
