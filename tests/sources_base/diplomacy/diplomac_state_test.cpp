/*
 * Checks the shared diplomacy state: who is a known contact, what attacks do to treaties and
 * trust, how the dialogue state is reset, how the texts and special offers are loaded, and how all
 * this is saved and restored. The state lives in global tables, so the fixtures reset these and
 * build a five-empire world before a test runs, and tests that go through several cases reset
 * again between them. The saved-game tests write a stream, reset the globals and read the stream
 * back, so what they compare can only come from the stream. Special offers are read from a file in
 * a temporary data directory and then activated by descriptor id and empire.
 */
#include "sources_base/diplomacy/diplomac_state.h"

#include "sources_base/diplomacy/diplomac_menu.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/diplomacy_world.h"
#include "tests/support/legacy_files.h"
#include "tests/support/log_capture.h"
#include "tests/support/save_stream.h"
#include "tests/support/string_table.h"
#include "tests/support/world_hash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace diplomac_state_test {
namespace {

using testsupport::crlf_lines;

// Five empires: 1 the local human player, 2 to 5 computer players; everybody at peace and known to everybody.
class Diplomacy : public ::testing::Test {
protected:
    // Also called by hand inside tests, since distrust and treaties left by one attack would spoil
    // the numbers of the next.
    void SetUp() override {
        Legacy_ResetAll();
        testsupport::build_diplomacy_world(5);
    }
    void TearDown() override { Legacy_ResetAll(); }

    // The relation table is directed, one entry for each side, so both must be written. The states
    // used here are 1 war, 2 ceasefire, 3 peace, 4 non-aggression pact and 5 alliance.
    static void treaty(int a, int b, int state) {
        Viszony[a][b].vSzovetsegiAllapot = Viszony[b][a].vSzovetsegiAllapot = uint8_t(state);
    }
};

TEST_F(Diplomacy, MeetingAddsOtherPlayersOnceAndShowsTheTicker) {
    testsupport::LegacyDataDir data;
    data.write_text("uzenet.txt", crlf_lines({"0026 You met %1"}));
    Birodalom_Nev[3] = "Vexari";
    // Empire 4 is otherwise an ordinary living empire that can be met, as the attack tests show;
    // only this value makes the call below refuse it.
    PlayerFaj[4] = 5;
    for (int e : {0, -1, 19, 1, 9, 12, 4}) FelfedezBirodalom(e, true); // none of them becomes a contact
    EXPECT_EQ(KigyujtPlayerek(), 0);
    EXPECT_EQ(UzenetekDb, 0);
    FelfedezBirodalom(3, true);
    // A second meeting must neither add a contact nor repeat the message.
    FelfedezBirodalom(3, true);
    FelfedezBirodalom(2, false);
    ASSERT_EQ(KigyujtPlayerek(), 2);
    // Contacts keep the order of meeting, not of empire numbers: 3 was met first and has index 0.
    EXPECT_EQ(GetPlayerNr(0), 3);
    EXPECT_EQ(GetPlayerNr(1), 2);
    EXPECT_EQ(AktPlayerek[0].Iranyito, 2);
    EXPECT_EQ(AktPlayerek[0].HivasEngedelyezve, 1);
    EXPECT_EQ(AktPlayerek[0].reserved[2], -1);
    ASSERT_EQ(UzenetekDb, 1); // only the shown meeting, once
    // Ticker lines are counted from 1. The leading number of the file line selects the text and is
    // not shown.
    EXPECT_STREQ(ScrollUzenetek[1].szoveg, "You met Vexari");
    EXPECT_TRUE(DiplomaciaIsmeremE(2));
    EXPECT_FALSE(DiplomaciaIsmeremE(5));
    EXPECT_EQ(KeresPlayer(5), -1);
    // With two contacts the valid indexes are 0 and 1, so 2 is the first one past the end.
    for (int i : {-1, 2, 20, -7}) EXPECT_EQ(GetPlayerNr(i), -1) << i;
}

// Distrust depends on the treaty that was broken and on whether war was declared. Breaking an
// alliance by surprise costs 10000 with the victim and 6000 with third empires; with a declaration
// it is 8000 and nothing.
TEST_F(Diplomacy, AttackDistrustFollowsTheTableForVictimAndThirdEmpires) {
    // Empire 2 attacks 3. Empire 4 is the victim's ally, 5 its non-aggression partner; both know the attacker.
    const struct Case {
        // State 0 stands for no treaty at all; by surprise it costs the same as breaking a
        // ceasefire.
        int former;    // the attacker's treaty state with the victim
        bool declared;
        int victim, third;
    } cases[] = {
        {5, false, 10000, 6000}, {4, false, 6000, 4000}, {3, false, 4000, 3000}, {2, false, 3000, 2000},
        {0, false, 3000, 2000},  {5, true, 8000, 0},     {4, true, 5000, 0},     {3, true, 3000, 0},
        {0, true, 1500, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.former << (c.declared ? " declared" : " surprise"));
        SetUp();
        treaty(2, 3, c.former);
        treaty(3, 4, 5);
        treaty(3, 5, 4);
        // Trade agreement and standing are set beforehand so that their removal and the cap of
        // 2000 can be seen at all.
        Viszony[2][3].vTradeAgreement = Viszony[3][2].vTradeAgreement = 1;
        Viszony[3][2].vAlapDiplomViszony = 6000;
        DiplomaciaMegtamadas(2, 3, c.declared, 0);
        EXPECT_EQ(Viszony[3][2].vMegbizhatatlan, c.victim);
        EXPECT_EQ(Viszony[4][2].vMegbizhatatlan, c.third);
        EXPECT_EQ(Viszony[5][2].vMegbizhatatlan, c.third);
        // Being at peace with the victim is enough to lose trust in the attacker, but the standing
        // two lines on stays at 5000; only allies and pact partners lower that.
        EXPECT_EQ(Viszony[1][2].vMegbizhatatlan, c.third);    // at peace with the victim
        // The loss of standing is the same in all rows, so unlike the distrust of third empires it
        // does not depend on a declaration.
        EXPECT_EQ(Viszony[4][2].vAlapDiplomViszony, 0);       // the ally: 5000 - 5000
        EXPECT_EQ(Viszony[5][2].vAlapDiplomViszony, 3000);    // the pact partner: 5000 - 2000
        EXPECT_EQ(Viszony[1][2].vAlapDiplomViszony, 5000);
        EXPECT_EQ(Viszony[3][2].vAlapDiplomViszony, 2000);    // the victim's standing capped
        EXPECT_EQ(Viszony[2][2].vMegbizhatatlan, 0);          // the attacker itself
        // War is entered in both directions, whichever treaty stood before.
        EXPECT_EQ(Viszony[2][3].vSzovetsegiAllapot, 1);
        EXPECT_EQ(Viszony[3][2].vSzovetsegiAllapot, 1);
        EXPECT_EQ(Viszony[2][3].vTradeAgreement, 0);
        EXPECT_EQ(Viszony[3][2].vTradeAgreement, 0);
    }
}

TEST_F(Diplomacy, AttackSparesEmpiresAtWarWithTheVictimStrangersAndTheExcluded) {
    treaty(3, 4, 1);           // at war with the victim
    treaty(3, 5, 2);           // ceasefire with the victim
    // Only the local player's own entry is cleared: the first index is the empire that knows, the
    // second the one that is known.
    BirodalomIsmeri[1][2] = 0; // the local player has not met the attacker
    // Starts under the cap of 2000, which shows that the attack limits the standing and does not
    // simply set it.
    Viszony[3][2].vAlapDiplomViszony = 1000;
    DiplomaciaMegtamadas(2, 3, false, 0);
    for (int l : {1, 4, 5}) EXPECT_EQ(Viszony[l][2].vMegbizhatatlan, 0) << l;
    // The world starts at peace, so this is the surprise row for state 3 of the table above.
    EXPECT_EQ(Viszony[3][2].vMegbizhatatlan, 4000);
    EXPECT_EQ(Viszony[3][2].vAlapDiplomViszony, 1000); // below the cap already
    // Together: each attacker is spared in the other's attack.
    SetUp();
    // The victim is the last argument; empires 2 and 4 attack it together.
    DiplomaciaMegtamadasHaduzenettelTogether(2, 4, 3);
    EXPECT_EQ(Viszony[4][2].vMegbizhatatlan, 0);
    EXPECT_EQ(Viszony[2][4].vMegbizhatatlan, 0);
    EXPECT_EQ(Viszony[5][2].vMegbizhatatlan, 0); // declared: third empires keep their trust
    // The declared row for peace, charged to each attacker in full and not shared between them.
    EXPECT_EQ(Viszony[3][2].vMegbizhatatlan, 3000);
    EXPECT_EQ(Viszony[3][4].vMegbizhatatlan, 3000);
    EXPECT_EQ(Viszony[2][3].vSzovetsegiAllapot, 1);
    EXPECT_EQ(Viszony[4][3].vSzovetsegiAllapot, 1);
}

TEST_F(Diplomacy, IgnoredAttacksChangeNothing) {
    treaty(2, 3, 1);
    // Acquaintance is wiped so that a call which introduced the two empires before noticing the
    // war would change the hash.
    BirodalomIsmeri[2][3] = BirodalomIsmeri[3][2] = 0;
    ProgramPlayers2 = 10;
    // Marked alive so that the pairs with 9 and 10 cannot pass merely because those empires are
    // dead.
    for (int e = 6; e <= 10; ++e) BirodalomEl[e] = 1;
    const uint64_t before = testsupport::WorldHash();
    const struct {
        // In turn: a pair already at war, pairs with 9 or 10, an empire attacking itself, and the
        // numbers 0 and 19 just outside the range 1 to 18.
        int a, b;
    } cases[] = {{2, 3}, {9, 2}, {2, 10}, {10, 9}, {4, 4}, {0, 2}, {2, 19}};
    for (const auto& c : cases) DiplomaciaMegtamadas(c.a, c.b, false, 0);
    EXPECT_EQ(testsupport::WorldHash(), before); // at war already: not even acquaintance changes
}

TEST_F(Diplomacy, AttacksOnTheLocalPlayerMeetTheAttackerAndShowTheTicker) {
    testsupport::LegacyDataDir data;
    // %1 is filled with the attacker and %2 with the victim; the meeting text takes only %1.
    data.write_text("uzenet.txt", crlf_lines({"0006 %1 attacks %2", "0026 Met %1"}));
    Birodalom_Nev[1] = "Us";
    Birodalom_Nev[4] = "Them";
    DiplomaciaMegtamadas(4, 1, false, 0);
    // The attack alone makes the attacker a contact; the test never calls the meeting function.
    EXPECT_EQ(KeresPlayer(4), 0);
    // The order matters: the attack is announced first and the meeting after it.
    ASSERT_EQ(UzenetekDb, 2);
    EXPECT_STREQ(ScrollUzenetek[1].szoveg, "Them attacks Us");
    EXPECT_STREQ(ScrollUzenetek[2].szoveg, "Met Them");
    // Two empires the local player does not know fight unseen.
    for (int e : {2, 3}) BirodalomIsmeri[1][e] = 0;
    DiplomaciaMegtamadas(2, 3, false, 0);
    EXPECT_EQ(UzenetekDb, 2);
}

TEST_F(Diplomacy, DeathClosesOnlyTheOpenDialogueAndRemovalShiftsTheList) {
    for (int e : {2, 3, 4}) FelfedezBirodalom(e, false);
    // The selection is an index into the contact list and not an empire number, which is why
    // removing a contact can make it stale.
    PlayerSelected = 1; // empire 3
    Keszazajanlat = true;
    Exchangemode = 1;
    // Any value other than -1 would do here; it makes the reset to -1 visible.
    ActFomenu = Almenuksel = Almenuksel0 = ActFomenuSzam = 7;
    DipVoltMarSzovegBeolvasva = true;
    AktPlayerek[1].ViszontvalaszFolyamatban = 1;
    BirodalomMeghalDiplomacia(2); // a contact, but not the selected one
    EXPECT_EQ(PlayerSelected, 1);
    EXPECT_TRUE(Keszazajanlat);
    BirodalomMeghalDiplomacia(3);
    EXPECT_EQ(PlayerSelected, -1);
    EXPECT_FALSE(Keszazajanlat);
    EXPECT_FALSE(DipVoltMarSzovegBeolvasva);
    EXPECT_EQ(Exchangemode, 0);
    for (int v : {ActFomenu, ActFomenuSzam, Almenuksel, Almenuksel0}) EXPECT_EQ(v, -1);
    EXPECT_EQ(AktPlayerek[1].ViszontvalaszFolyamatban, 0);
    EXPECT_EQ(KigyujtPlayerek(), 3); // the dead stay contacts

    PlayerSelected = 2; // empire 4, after the removed one
    // Unlike the death call above, this one takes the contact out of the list, and later contacts
    // move down by one: empire 4 goes from index 2 to 1.
    MeghalBirodalom(3);
    EXPECT_EQ(KigyujtPlayerek(), 2);
    EXPECT_EQ(GetPlayerNr(1), 4);
    // The old index 2 would now point past the two remaining contacts, so the selection is
    // dropped.
    EXPECT_EQ(PlayerSelected, -1);
    MeghalBirodalom(5); // no contact
    EXPECT_EQ(KigyujtPlayerek(), 2);
}

TEST_F(Diplomacy, InformationAboutAnEmpireNeedsOneExploredPlanetOfIt) {
    Bolygok[8].pTulaj = 3;
    // Owning a planet is not enough: the local player must have explored it, which the next line
    // sets.
    EXPECT_FALSE(VanRolaInfom(3));
    Bolygok[8].pFelderites[1] = 1; // the highest planet counts
    EXPECT_TRUE(VanRolaInfom(3));
    Bolygok[8].pFelderites[1] = -1; // sight lost
    EXPECT_FALSE(VanRolaInfom(3));
    EXPECT_FALSE(VanRolaInfom(19));
    EXPECT_EQ(GetPlayerViszony(3), 3);
    // Empire 0 does not exist and gives 0, which no real treaty state uses.
    EXPECT_EQ(GetPlayerViszony(0), 0);
    Ido = 12345;
    MI_Diplomacy();
    // The time is kept in hundreds with the rest dropped: 12345 becomes 123.
    EXPECT_EQ(OldDipIdo, 123);
    DeinitMenuk();
    EXPECT_TRUE(LenyomasraVarni);
    EXPECT_EQ(ActFomenu, -1);
}

// --- Texts -------------------------------------------------------------------------------------------------

using testsupport::string_entry;

// The entries of the string table count from 1 and the arrays from 0, so entry 13 lands in
// Beszolasok[12] and entry 6 in StatuszNevek[5].
TEST_F(Diplomacy, TextsAreCutToTheirWidthAndFamilyTextsAreBuilt) {
    string_entry(6, 2, 1, "The %s brother");
    string_entry(6, 2, 4, ", the %s cat, 100%d");
    string_entry(6, 3, 2, "sister");
    string_entry(6, 4, 13, std::string(80, 'x').c_str());
    string_entry(6, 5, 6, "Alliance");
    string_entry(6, 6, 1, "Treaties and more treaties");
    Diplomacy_LoadStrings();
    // The 80 letters written above are cut to 64; the menu name below is cut to 19 characters.
    EXPECT_EQ(std::strlen(Beszolasok[12]), 64u);
    EXPECT_STREQ(StatuszNevek[5], "Alliance");
    EXPECT_STREQ(Menunevek[0], "Treaties and more t");
    Faj_Nev[3] = "Vexari";
    GetCsaladtagString(3, 1);
    EXPECT_STREQ(CsaladtagString, "The Vexari brother");
    GetCsaladtagString(3, 4);
    // Kind 4 puts a pet name, picked by the same index 3 as the race, before the text. The %d
    // comes through unchanged: only %s is replaced, and the text must not be run through a
    // formatter that expects a number.
    EXPECT_EQ(std::string(CsaladtagString), std::string(Macskanevek[3]) + ", the Vexari cat, 100%d");
    GetCsaladtagString(3, 6); // no such kind: the text stays
    GetCsaladtagString(3, 0);
    EXPECT_EQ(std::string(CsaladtagString), std::string(Macskanevek[3]) + ", the Vexari cat, 100%d");
    GetCsaladtagString2(7, 2);
    EXPECT_STREQ(CsaladtagString2, "sister");
    // Both name tables must hold ten entries of at most 8 characters.
    for (const char* const* names : {Macskanevek, Papagajnevek})
        for (int i = 0; i < 10; ++i) EXPECT_LE(std::strlen(names[i]), 8u);
}

TEST_F(Diplomacy, FadingLinesTakeTheirStepOfTheTable) {
    // Gives 35, 25, 15, 5, -5 and so on, so the table crosses zero between steps 3 and 4.
    for (int i = 0; i < 10; ++i) SzinallitoDesignTablazat[i] = -10 * i + 35;
    const struct {
        int step, expected;
    } cases[] = {{0, 35}, {3, 5}, {4, 0}, {9, 0}, {10, 100}, {50, 100}, {-2, 35}};
    // Step 4 reads -5 and is raised to 0, steps from 10 up lie past the table and give 100, and a
    // negative step is treated as step 0.
    for (const auto& c : cases) {
        // A value no case expects, so a call that leaves the factor untouched is noticed.
        KiirStrSzinSzorzo = 77;
        SetKiirStrSzorzo(c.step);
        EXPECT_EQ(KiirStrSzinSzorzo, c.expected) << c.step;
    }
    // The factor is a shared global and would otherwise keep the 35 of the last case.
    KiirStrSzinSzorzo = 100;
}

// --- Special offers ----------------------------------------------------------------------------------------

class Specials : public Diplomacy {
protected:
    // Replaces the whole file at each call, with CRLF line ends.
    void write(const std::vector<std::string>& lines) { data.write("dataraw/diplomac/special.eng", crlf_lines(lines)); }
    testsupport::LegacyDataDir data;
};

// A record needs three text lines (name and two offer lines) and then an option and its answer for
// each option, so "#12/2" takes seven. Lines that carry no text after the dash are passed over
// without counting.
TEST_F(Specials, RecordsAreReadLineByLineWithCommentsAnywhere) {
    write({
        "; special offers",
        "#12/2",
        "- Ceasefire of the moons",
        "; a comment inside a record",
        "",
        "- We offer the moons",
        "not a text line",
        "-",
        "- for your silence\t",
        "- Accept",
        "#99/1",            // a header inside a record is no text line
        "- Thank you",
        "- Refuse",
        "- As you wish",
        "#5",               // no slash: ignored
        "#6/0",             // no options: ignored, the next header overwrites the id
        "#7/1",
        "- " + std::string(70, 'n'),
        "- a",
        "- b",
        "- c",
        "- d",
    });
    Diplomacy_ReadSpecials();
    ASSERT_EQ(SpecialLeiroMut, 2);
    const SpecialTipus& d = SpecialLeiro[0];
    EXPECT_EQ(d.Azon, 12);
    EXPECT_STREQ(d.Nev, "Ceasefire of the moons");
    EXPECT_EQ(d.AjanlatSor1, "We offer the moons");
    // The bare "-" was skipped, otherwise this would be empty; the tab at the end of the line is
    // trimmed.
    EXPECT_EQ(d.AjanlatSor2, "for your silence");
    // Option and answer lines alternate in the file and are split into two lists, where equal
    // positions belong together.
    EXPECT_EQ(d.Lehetosegek, (std::vector<std::string>{"Accept", "Refuse"}));
    EXPECT_EQ(d.Valaszok, (std::vector<std::string>{"Thank you", "As you wish"}));
    EXPECT_EQ(SpecialLeiro[1].Azon, 7);
    // The 70 letters of the name are cut to 51, while the offer, option and answer texts are
    // strings without such a width.
    EXPECT_EQ(std::strlen(SpecialLeiro[1].Nev), 51u);
    EXPECT_EQ(SpecialLeiro[1].Valaszok, std::vector<std::string>{"d"});

    // Read once per program run; a new game only empties the active list.
    Diplomacy_AddSpecial(12, 3);
    write({"#1/1", "- a", "- b", "- c", "- d", "- e"});
    Diplomacy_ReadSpecials();
    // The file now holds one record, so a second reading would not leave 2.
    EXPECT_EQ(SpecialLeiroMut, 2);
    EXPECT_EQ(SpecialListaMut, 0);
}

TEST_F(Specials, AMissingFileGivesNoOffers) {
    Diplomacy_ReadSpecials();
    // When another test has loaded records before, this holds only if the reset in the fixture
    // forgets them.
    EXPECT_EQ(SpecialLeiroMut, 0);
    Diplomacy_AddSpecial(12, 3);
    EXPECT_EQ(SpecialListaMut, 0);
}

// An entry is found by id and empire. Removing one in the middle only marks it free, because the
// count may shrink only from the end.
TEST_F(Specials, TheActiveListReusesFreeEntriesAndCompactsFromTheEnd) {
    write({"#12/1", "- A", "- a", "- b", "- c", "- d", "#30/1", "- B", "- a", "- b", "- c", "- d"});
    Diplomacy_ReadSpecials();
    Diplomacy_AddSpecial(12, 3);
    Diplomacy_AddSpecial(30, 3);
    Diplomacy_AddSpecial(12, 3); // twice for one empire
    Diplomacy_AddSpecial(30, 4);
    Diplomacy_AddSpecial(77, 4); // no such descriptor
    Diplomacy_AddSpecial(0, 4);  // 0 marks a free entry
    ASSERT_EQ(SpecialListaMut, 4);
    // Leiro is the position of the descriptor in the file, not its id: #30 is the second record,
    // so 1.
    EXPECT_EQ(SpecialLista[1].Leiro, 1);
    EXPECT_EQ(SpecialLista[1].Birodalom, 3);
    Diplomacy_RemoveSpecial(30, 3); // the middle: a free entry stays
    EXPECT_EQ(SpecialListaMut, 4);
    EXPECT_EQ(SpecialLista[1].Azon, 0);
    Diplomacy_AddSpecial(12, 5); // reuses it
    EXPECT_EQ(SpecialLista[1].Birodalom, 5);
    Diplomacy_RemoveSpecial(12, 5);
    Diplomacy_RemoveSpecial(12, 3); // the first of the two
    EXPECT_EQ(SpecialListaMut, 4);
    Diplomacy_RemoveSpecial(30, 9); // no such pair
    // Entries 0 and 1 are free by now but entry 2 still holds 12 for empire 3, so shrinking stops
    // there and the count is 3.
    Diplomacy_RemoveSpecial(30, 4); // the last: every free entry before it goes too
    EXPECT_EQ(SpecialListaMut, 3);
    // Now nothing in use is left, and the count falls past all the free entries to 0.
    Diplomacy_RemoveSpecial(12, 3);
    EXPECT_EQ(SpecialListaMut, 0);
    // A full list takes no more.
    testsupport::LogCapture log;
    // The three calls beyond the limit are refused, and each leaves one line in the log.
    for (int i = 0; i < SPECIAL_LISTA_MAX + 3; ++i) Diplomacy_AddSpecial(12, 2);
    EXPECT_EQ(SpecialListaMut, SPECIAL_LISTA_MAX);
    EXPECT_EQ(log.count("Diplomacy_AddSpecial"), 3);
}

// --- Saved games -------------------------------------------------------------------------------------------

// The length of every record of the save stream, in order.
std::vector<uint32_t> record_lengths() {
    std::vector<uint32_t> lengths;
    const std::vector<uint8_t> stream = testsupport::save_stream_bytes();
    // A record is a 4-byte length followed by that many bytes. A rest too short for a length ends
    // the walk.
    for (size_t at = 0; at + 4 <= stream.size();) {
        uint32_t n;
        std::memcpy(&n, stream.data() + at, 4);
        lengths.push_back(n);
        at += 4 + n;
    }
    return lengths;
}

// Fills the saved fields with values that differ from a fresh reset, so a field left out of the
// save shows up after loading. Contact 0 is empire 3 and contact 1 is empire 2.
class SavedDiplomacy : public Diplomacy {
protected:
    void SetUp() override {
        Diplomacy::SetUp();
        for (int e : {3, 2}) FelfedezBirodalom(e, false);
        AktPlayerek[1].AjanlatVan = 1;
        AktPlayerek[1].FogadottAjanlat.Data2 = 4711;
        HanyevesAzUralkodo[4] = 61;
        VoltmarUdvozloUzenetEbbenAzEvben[18] = 1;
        AktDipUzenet.Data4 = 17;
        AktDipValasz.Miert = 3;
        // Only entry 2 is filled; the free entries before it must survive the save as well, since
        // the count covers them.
        SpecialListaMut = 3;
        SpecialLista[2] = {12, 4, 1};
        PlayerSelected = 1;
        PlayerSelectedOld = 0;
        MostHanyPlayerVan = 2;
    }
};

TEST_F(SavedDiplomacy, SaveOrderWritesTheListPositionTwiceAndRoundTrips) {
    const testsupport::AssertionCapture stream_checks; // a damaged record is reported as an internal check
    testsupport::save_stream_write();
    // The first argument chooses the direction, 2 to write and 1 to read; the second is the save
    // version, which decides the layout.
    ASSERT_TRUE(Diplomacy_Save(2, 100));
    const std::vector<uint32_t> order = {3920, 76, 76, 76, 76, 76, 19, 52, 48, 4, 4, 4, 4, 4, 2400, 4};
    EXPECT_EQ(record_lengths(), order);
    uint32_t positions[2];
    // Adds up the records before it, each with its 4-byte length: 3920, five of 76, 19, 52 and 48
    // bytes, then the length of the first position.
    std::memcpy(&positions[0], testsupport::save_stream_bytes().data() + 4 + 3920 + 5 * 80 + 23 + 56 + 52 + 4, 4);
    std::memcpy(&positions[1], testsupport::save_stream_bytes().data() + 4 + 3920 + 5 * 80 + 23 + 56 + 52 + 8 + 4, 4);
    EXPECT_EQ(positions[0], 3u);
    EXPECT_EQ(positions[1], 3u);
    const auto state = [] {
        // Limited to fields the stream carries. The selection and the other counters are not in
        // this list and are checked one by one below.
        return testsupport::WorldHash({"MaxPlayerek", "AktPlayerek", "HanyevesAzUralkodo", "AktDipUzenet",
                                       "AktDipValasz", "SpecialLista", "SpecialListaMut",
                                       "VoltmarUdvozloUzenetEbbenAzEvben"});
    };
    const uint64_t saved = state();
    const std::vector<uint8_t> stream = testsupport::save_stream_bytes();
    Legacy_ResetAll();
    testsupport::save_stream_read(stream);
    ASSERT_TRUE(Diplomacy_Save(1, 100));
    EXPECT_EQ(state(), saved);
    EXPECT_EQ(KigyujtPlayerek(), 2);
    EXPECT_EQ(AktPlayerek[1].FogadottAjanlat.Data2, 4711);
    EXPECT_EQ(PlayerSelected, 1);
    EXPECT_EQ(PlayerSelectedOld, 0);
    EXPECT_EQ(MostHanyPlayerVan, 2);
    EXPECT_EQ(SpecialListaMut, 3);
}

// The saved game does not carry the offers pending between empires; a single-player load takes those waiting for
// the local player from his contact records, so that he can still accept them.
TEST_F(SavedDiplomacy, ASinglePlayerLoadKeepsTheOffersWaitingForTheLocalPlayer) {
    const testsupport::AssertionCapture stream_checks; // a damaged record is reported as an internal check
    ASSERT_EQ(GetPlayerNr(0), 3);
    AktPlayerek[0].AjanlatVan = 1;
    AktPlayerek[0].FogadottAjanlat = testsupport::message(3, EN, 3, 0, 100);
    testsupport::save_stream_write();
    ASSERT_TRUE(Diplomacy_Save(2, 100));
    const std::vector<uint8_t> stream = testsupport::save_stream_bytes();
    for (const bool multiplayer : {false, true}) {
        SCOPED_TRACE(multiplayer);
        Legacy_ResetAll();
        // A load must clear offers left in memory, in both modes, or they would be mixed into the
        // loaded game.
        PendingOfferSet[2][EN] = 1; // left from the game before the load
        MultiPlayerMode = multiplayer;
        testsupport::save_stream_read(stream);
        ASSERT_TRUE(Diplomacy_Save(1, 100));
        // In multiplayer the pending table stays empty even though the contact record holds the
        // same offer.
        EXPECT_EQ(PendingOfferSet[3][EN], multiplayer ? 0 : 1);
        EXPECT_EQ(PendingOffer[3][EN].Data2, multiplayer ? 0 : 100);
        // The fixture also marks an offer of empire 2 as waiting, but fills in only its Data2;
        // that must not turn into a pending offer either.
        EXPECT_EQ(PendingOfferSet[2][EN], 0);
    }
}

TEST_F(SavedDiplomacy, OldSavesCarryOneMoreWordAfterThePositions) {
    const testsupport::AssertionCapture stream_checks; // a damaged record is reported as an internal check
    testsupport::save_stream_write();
    ASSERT_TRUE(Diplomacy_Save(2, 95));
    // Five single words follow the 48-byte record in version 100 and six in version 95; the rest
    // of the order is the same.
    const std::vector<uint32_t> order = {3920, 76, 76, 76, 76, 76, 19, 52, 48, 4, 4, 4, 4, 4, 4, 2400, 4};
    EXPECT_EQ(record_lengths(), order);
    const std::vector<uint8_t> stream = testsupport::save_stream_bytes();
    Legacy_ResetAll();
    testsupport::save_stream_read(stream);
    ASSERT_TRUE(Diplomacy_Save(1, 95));
    EXPECT_EQ(PlayerSelected, 1);
    EXPECT_EQ(MaxPlayerek, 2);
    // The same bytes read as a current save are out of step and refused.
    Legacy_ResetAll();
    testsupport::save_stream_read(stream);
    testsupport::LogCapture log;
    // The current layout expects the 2400-byte list where the extra word still stands, so the
    // lengths disagree and the load fails.
    EXPECT_FALSE(Diplomacy_Save(1, 100));
    EXPECT_EQ(MaxPlayerek, 0);
    EXPECT_EQ(log.count("Diplomacy_Save"), 1);
}

TEST_F(SavedDiplomacy, DamagedStatesAreRefusedWhole) {
    const testsupport::AssertionCapture stream_checks; // a damaged record is reported as an internal check
    testsupport::save_stream_write();
    ASSERT_TRUE(Diplomacy_Save(2, 100));
    const std::vector<uint8_t> good = testsupport::save_stream_bytes();
    // Offsets of values in the stream (each record after its 4-byte length).
    const size_t kapcsolatok = 4, lista = good.size() - 4 - 4 - 2400, max = good.size() - 4;
    // Each step of 8 is one 4-byte value plus the length of the next record: first position,
    // second position, selected contact.
    const size_t mutato1 = 4 + 3920 + 5 * 80 + 23 + 56 + 52 + 4, mutato2 = mutato1 + 8, kivalasztott = mutato2 + 8;
    // The text is also what the log must name. Each value lies just outside its limit or clashes
    // with another one: 2 is no index among two contacts, and the second count of 2 contradicts
    // the first, which is 3.
    const struct Case {
        const char* what;
        size_t at;
        int32_t value;
    } cases[] = {
        {"contact count", max, 21},
        {"contact count", max, -1},
        {"contact empire", kapcsolatok, 0},
        {"selected contact", kivalasztott, 2},
        {"special-offer count", mutato1, 201},
        {"second special-offer count", mutato2, 2},
        {"special-offer descriptor", lista + 2 * 12 + 8, 100},
        {"special-offer empire", lista + 2 * 12 + 4, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Legacy_ResetAll();
        std::vector<uint8_t> bad = good;
        // Only a value is changed and the record lengths stay right, so the refusal has to come
        // from the range checks.
        std::memcpy(bad.data() + c.at, &c.value, 4);
        testsupport::save_stream_read(bad);
        testsupport::LogCapture log;
        EXPECT_FALSE(Diplomacy_Save(1, 100));
        // A refused load must leave the reset state behind, not the part read before the bad
        // value.
        EXPECT_EQ(MaxPlayerek, 0);
        EXPECT_EQ(SpecialListaMut, 0);
        EXPECT_EQ(log.count(c.what), 1);
    }
    // A stream cut short.
    Legacy_ResetAll();
    // Cuts the last value and half of its length. All earlier records are whole, yet none of them
    // may be kept.
    testsupport::save_stream_read(std::vector<uint8_t>(good.begin(), good.end() - 6));
    EXPECT_FALSE(Diplomacy_Save(1, 100));
    EXPECT_EQ(MaxPlayerek, 0);
}

} // namespace
} // namespace diplomac_state_test
