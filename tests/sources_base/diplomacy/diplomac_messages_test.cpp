#include "sources_base/diplomacy/diplomac_messages.h"
#include "tests/support/story_probe.h"

#include "sources_base/computer/mi.h"
#include "sources_base/diplomacy/diplomac_menu.h"
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/espionage/spy_screen.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/story/story.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/diplomacy_world.h"
#include "tests/support/legacy_files.h"
#include "tests/support/log_capture.h"
#include "tests/support/turn_data.h"
#include "tests/support/world_hash.h"

#include "tests/support/tutorial_probe.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <cstring>
#include <vector>

namespace diplomac_messages_test {
namespace {

using testsupport::Bytes;
using testsupport::record;
using testsupport::replay_turn;
using testsupport::message;
using testsupport::seek_draw;
using testsupport::treaty;

// Five empires: 1 the local human player, 2 to 5 computer players, all at peace and known to each other.
class DiplomaticMessages : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        testsupport::build_diplomacy_world(5);
    }
    void TearDown() override { Legacy_ResetAll(); }

    static DiplomaciaiValaszTipus answer(int from, int to, bool yes, int kind, int d1, int d2 = -1, int d3 = -1,
                                         int d4 = -1) {
        DiplomaciaiValaszTipus v{};
        v.Kitol = from;
        v.Kinek = to;
        v.IgenVagyNem = yes ? 1 : 0;
        v.Tipus = kind;
        v.Data1 = d1;
        v.Data2 = d2;
        v.Data3 = d3;
        v.Data4 = d4;
        v.Data5 = -1;
        return v;
    }
    template <typename T> static Bytes bytes(const T& t) {
        Bytes b(sizeof t);
        std::memcpy(b.data(), &t, sizeof t);
        return b;
    }
    // The values of one message or answer written at the offsets a peer sends them, the padding filled with junk.
    static void put(Bytes& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }
};

// --- Commands ----------------------------------------------------------------------------------------------

TEST_F(DiplomaticMessages, AMessageOfAnotherPlayerWaitsInItsContactRecord) {
    testsupport::LegacyDataDir data;
    data.write_text("uzenet.txt", testsupport::crlf_lines({"0010 Message from %1"}));
    Birodalom_Nev[2] = "Vexari";
    PlayerKi[2] = 1; // a human at another machine
    Bytes m(52, 0xEE);
    m[0] = 1;           // Fontos
    put(m, 4, 777);     // KuldesIdo
    put(m, 8, 2);       // Kitol
    put(m, 12, 1);      // Kinek
    put(m, 16, 3);      // Tipus: a gift
    put(m, 20, 0);      // of money
    put(m, 24, 5000);
    put(m, 28, -1);
    put(m, 32, -1);
    put(m, 36, -1);
    m[40] = 0;          // Visszavonva
    put(m, 44, 4);      // ViszonyValtozo
    put(m, 48, 0);      // Veletlen
    replay_turn({record(MULTI_DIPLOMACY_UZENET, 2, {m})});
    MULTIGET_Diplomacy();
    ASSERT_EQ(KeresPlayer(2), 0); // met on the way
    const DipPlayerTipus& k = AktPlayerek[0];
    EXPECT_EQ(k.AjanlatVan, 1);
    EXPECT_EQ(k.FogadottAjanlat.Fontos, 1);
    EXPECT_EQ(k.FogadottAjanlat.KuldesIdo, 777);
    EXPECT_EQ(k.FogadottAjanlat.Tipus, 3);
    EXPECT_EQ(k.FogadottAjanlat.Data2, 5000);
    EXPECT_EQ(k.FogadottAjanlat.Data5, -1);
    EXPECT_EQ(k.FogadottAjanlat.ViszonyValtozo, 4);
    EXPECT_EQ(Viszony[1][2].vDiplomTulSokszorZavartal, 1000);
    EXPECT_EQ(AktDipValasz.Kitol, 0); // the human answers on the screen
    ASSERT_EQ(UzenetekDb, 1);
    EXPECT_STREQ(ScrollUzenetek[1].szoveg, "Message from Vexari");
}

TEST_F(DiplomaticMessages, AnAcceptedMoneyExchangeBooksBothTransfersWhateverTheyHold) {
    PlayerKi[2] = 1;
    replay_turn({record(MULTI_DIPLOMACY_UZENET, 1, {bytes(message(1, 2, 1, 0, 5000, 0, 3000))})});
    MULTIGET_Diplomacy();
    FelfedezBirodalom(2, false);
    AktPlayerek[0].ValaszraVar = AktPlayerek[0].UzenetElkuldve = 1;
    for (int e : {1, 2}) Money[e] = 0.0;
    MoneyInit(true, 0);
    Bytes v(48, 0xEE);
    put(v, 0, 2);       // Kitol: empire 2 answers
    put(v, 4, 1);       // Kinek: the local player's message
    put(v, 8, 1);       // Tipus: exchange
    put(v, 12, 900);    // KuldesIdo
    v[16] = 0;          // Viszontvalasz
    v[17] = 0;          // Viszontvalaszravalasz
    v[18] = 1;          // IgenVagyNem
    put(v, 20, 0);      // the local player gives 5000
    put(v, 24, 5000);
    put(v, 28, 0);      // for 3000
    put(v, 32, 3000);
    put(v, 36, -1);
    put(v, 40, 0);      // Veletlen
    put(v, 44, 1);      // Miert
    replay_turn({record(MULTI_DIPLOMACY_VALASZ, 2, {v})});
    MULTIGET_Diplomacy();
    EXPECT_NEAR(Money[1], -2000.0, 1e-6);
    EXPECT_NEAR(Money[2], 2000.0, 1e-6);
    const DipPlayerTipus& k = AktPlayerek[0];
    EXPECT_EQ(k.ValaszVan, 1);
    EXPECT_EQ(k.ValaszraVar, 0);
    EXPECT_EQ(k.UzenetElkuldve, 0);
    EXPECT_EQ(k.FogadottValasz.Data4, 3000);
    EXPECT_EQ(k.FogadottValasz.Miert, 1);
    EXPECT_EQ(k.FogadottValasz.KuldesIdo, 900);
    EXPECT_GE(k.FogadottValasz.Veletlen, 0);
    EXPECT_LT(k.FogadottValasz.Veletlen, 10000);
    ASSERT_EQ(Story_SpecialLog.size(), 1u);
    const std::vector<int> story(Story_SpecialLog[0].v, Story_SpecialLog[0].v + 8);
    EXPECT_EQ(story, (std::vector<int>{12, 1, 1, 2, 0, 5000, 0, 3000}));
}

TEST_F(DiplomaticMessages, TheLocalPlayersMessagesAndAnswersTravelAsCommands) {
    Ido = 4321;
    ElkuldUzenet(1, 3, true, 6, 8, -1, -1, -1, -1, 2);
    ElkuldValasz(1, 3, false, true, false, 3, 0, 100, -1, -1, -1, 1);
    CancelLastMessage(3);
    AutoCancelMessage(4);
    ElkuldLetiltas(2);
    ASSERT_EQ(Multi_SendLog.size(), 5u);
    const int types[] = {62, 63, 64, 65, 61};
    const size_t sizes[] = {52, 48, 4, 4, 8};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(Multi_SendLog[i].type, types[i]);
        EXPECT_EQ(Multi_SendLog[i].data.size(), sizes[i]);
        EXPECT_EQ(Multi_SendLog[i].empire, 1);
    }
    EXPECT_EQ(AktDipUzenet.KuldesIdo, 4321);
    EXPECT_EQ(AktDipUzenet.Data1, 8);
    EXPECT_EQ(AktDipValasz.Miert, 1);
    EXPECT_EQ(std::memcmp(Multi_SendLog[0].data.data(), &AktDipUzenet, 52), 0);
    // Replayed, the greeting reaches empire 3 (a computer empire that answers at once) and nothing else moves yet.
    replay_turn({record(62, 1, {Multi_SendLog[0].data})});
    MULTIGET_Diplomacy();
    EXPECT_EQ(Viszony[3][1].vUdvozlesek, 1000);
    EXPECT_EQ(Viszony[3][1].vErzekeltEro, 4500);
    EXPECT_EQ(AktDipValasz.Kitol, 3); // the computer answered
    ASSERT_EQ(KeresPlayer(3), -1); // not met: the answer has no record to wait in
}

TEST_F(DiplomaticMessages, RecordsNoPeerCouldSendAreDroppedWithoutEffect) {
    const DiplomaciaiUzenetTipus ok = message(1, 3, 3, 0, 1000);
    const struct Case {
        const char* what;
        int type, sender;
        Bytes field;
    } cases[] = {
        {"sender is not Kitol", 62, 2, bytes(ok)},
        {"no player", 62, 9, bytes(message(9, 3, 3, 0, 1000))},
        {"to nobody", 62, 1, bytes(message(1, 0, 3, 0, 1000))},
        {"to empire 19", 62, 1, bytes(message(1, 19, 3, 0, 1000))},
        {"to itself", 62, 1, bytes(message(1, 1, 3, 0, 1000))},
        {"kind 5", 62, 1, bytes(message(1, 3, 5, 0, 1000))},
        {"kind 7", 62, 1, bytes(message(1, 3, 7, 0, 1000))},
        {"treaty topic 9", 62, 1, bytes(message(1, 3, 0, 9))},
        {"joint war on nobody", 62, 1, bytes(message(1, 3, 0, 7, 0))},
        {"talk topic 10", 62, 1, bytes(message(1, 3, 6, 10))},
        {"talk against empire 20", 62, 1, bytes(message(1, 3, 6, 6, 20))},
        {"negative money", 62, 1, bytes(message(1, 3, 3, 0, -1000))},
        {"planet 0", 62, 1, bytes(message(1, 3, 3, 2, 0))},
        {"planet past the galaxy", 62, 1, bytes(message(1, 3, 1, 0, 10, 2, 9))},
        {"invention 193", 62, 1, bytes(message(1, 3, 2, 3, 193))},
        {"family member 6", 62, 1, bytes(message(1, 3, 1, 4, 6, 0, 10))},
        {"item kind 7", 62, 1, bytes(message(1, 3, 2, 7, 1))},
        {"special offer 100", 62, 1, bytes(message(1, 3, 4, 100, 0))},
        {"short message", 62, 1, Bytes(51, 0)},
        {"answer of another", 63, 1, bytes(answer(2, 1, true, 3, 2, 3))},
        {"answer giving planet 201", 63, 2, bytes(answer(2, 1, true, 3, 2, 201))},
        {"long answer", 63, 2, Bytes(49, 0)},
        {"forbid from no player", 61, 12, Bytes(8, 0)},
        {"withdrawal without target", 64, 2, Bytes()},
    };
    const uint64_t before = testsupport::WorldHash();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::LogCapture log;
        // No field at all for an empty one: a field of no bytes cannot be written.
        replay_turn({c.field.empty() ? record(c.type, c.sender) : record(c.type, c.sender, {c.field})});
        MULTIGET_Diplomacy();
        EXPECT_EQ(log.count("MULTIGET_Diplomacy"), 1);
        EXPECT_EQ(testsupport::WorldHash(), before);
    }
}

TEST_F(DiplomaticMessages, WithdrawalsLapsesAndRefusalsActOnlyWhereTheyConcernTheLocalPlayer) {
    PlayerKi[2] = 1;
    for (int e : {2, 3}) FelfedezBirodalom(e, false);
    for (DipPlayerTipus* k : {&AktPlayerek[0], &AktPlayerek[1]}) k->AjanlatVan = k->ValaszraVar = k->UzenetElkuldve = 1;
    // Sent by this machine's own player: the withdrawal is ignored here.
    replay_turn({record(64, 1, {testsupport::i32(2)}), record(64, 2, {testsupport::i32(4)})});
    MULTIGET_Diplomacy();
    EXPECT_EQ(AktPlayerek[0].AjanlatVan, 1);
    replay_turn({record(64, 2, {testsupport::i32(1)}), record(65, 2, {testsupport::i32(1)}),
                 record(65, 3, {testsupport::i32(4)})});
    MULTIGET_Diplomacy();
    EXPECT_EQ(AktPlayerek[0].AjanlatVan, 0);
    EXPECT_EQ(AktPlayerek[0].ValaszraVar, 0);
    EXPECT_EQ(AktPlayerek[0].UzenetElkuldve, 0);
    EXPECT_EQ(AktPlayerek[1].ValaszraVar, 1); // its lapse concerned empire 4

    // A forbid of the selected contact closes its menus unless the one-entry main menu keeps entry 0.
    PlayerSelected = 0;
    ActFomenu = Almenuksel = 5;
    HivasEngTilt tilt{0, 1};
    Menuk[44].Kijelolt = 0;
    replay_turn({record(61, 2, {bytes(tilt)})});
    MULTIGET_Diplomacy();
    EXPECT_EQ(AktPlayerek[0].HivasTiltva, 1);
    EXPECT_EQ(ActFomenu, 5);
    Menuk[44].Kijelolt = 2;
    replay_turn({record(61, 2, {bytes(tilt)})});
    MULTIGET_Diplomacy();
    EXPECT_EQ(ActFomenu, -1);
    EXPECT_EQ(Almenuksel, -1);
    tilt.Engedelyez = 1;
    replay_turn({record(61, 2, {bytes(tilt)})});
    MULTIGET_Diplomacy();
    EXPECT_EQ(AktPlayerek[0].HivasTiltva, 0);
}

TEST_F(DiplomaticMessages, TheSameTurnTwiceGivesTheSameWorld) {
    const auto run = [this] {
        SetUp();
        RandSeed[9] = 4242;
        PlayerKi[2] = 1;
        DebugData[DEBUG_DIP] = 2; // every computer says yes
        Bolygok[4].pTulaj = 5;
        replay_turn({record(62, 1, {bytes(message(1, 3, 6, 0))}), record(62, 1, {bytes(message(1, 4, 6, 6, 5))}),
                     record(62, 2, {bytes(message(2, 1, 1, 3, 7, 0, 1000))}),
                     record(62, 1, {bytes(message(1, 5, 1, 0, 500, 2, 4))}),
                     record(62, 1, {bytes(message(1, 2, 3, 1, 2))}),
                     record(63, 2, {bytes(answer(2, 1, true, 3, 1, 2))})});
        MULTIGET_Diplomacy();
        return testsupport::WorldHash();
    };
    const uint64_t first = run();
    EXPECT_EQ(Bolygok[4].pTulaj, 1); // empire 5's planet 4 of the exchange went through
    EXPECT_EQ(run(), first);
}

// --- Pending offers ----------------------------------------------------------------------------------------

// Empires 2 and 4 are humans at other machines; the local player 1 offers empire 2 an exchange of 1000 for 300.
TEST_F(DiplomaticMessages, OnlyAnAnswerToAnOfferStillPendingIsCarriedOut) {
    const DiplomaciaiUzenetTipus offer = message(1, 2, 1, 0, 1000, 0, 300);
    const DiplomaciaiValaszTipus yes = answer(2, 1, true, 1, 0, 1000, 0, 300);
    DiplomaciaiValaszTipus counter = yes, reply = yes;
    counter.Viszontvalasz = 1;
    reply.Viszontvalaszravalasz = 1;
    const Bytes offered = record(62, 1, {bytes(offer)});
    const struct Case {
        const char* what;
        std::vector<Bytes> before;
        DiplomaciaiValaszTipus answer;
    } cases[] = {
        {"no offer was made", {}, yes},
        {"other items", {offered}, answer(2, 1, true, 1, 0, 1000, 0, 3000)},
        {"another kind", {offered}, answer(2, 1, true, 3, 0, 1000)},
        {"the offer went to another empire", {record(62, 1, {bytes(message(1, 4, 1, 0, 1000, 0, 300))})}, yes},
        {"withdrawn by its sender", {offered, record(64, 1, {testsupport::i32(2)})}, yes},
        {"lapsed at its receiver", {offered, record(65, 2, {testsupport::i32(1)})}, yes},
        {"a counter-offer", {offered}, counter},
        {"a reply to a counter-offer", {offered}, reply},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        PlayerKi[2] = PlayerKi[4] = 1;
        for (const Bytes& r : c.before) {
            replay_turn({r});
            MULTIGET_Diplomacy();
        }
        const uint64_t before = testsupport::WorldHash();
        testsupport::LogCapture log;
        replay_turn({record(63, 2, {bytes(c.answer)})});
        MULTIGET_Diplomacy();
        EXPECT_EQ(log.count("MULTIGET_Diplomacy"), 1);
        EXPECT_EQ(testsupport::WorldHash(), before);
        EXPECT_TRUE(Story_SpecialLog.empty());
    }
    // The matching answer is carried out once: a second copy finds no offer left.
    SetUp();
    PlayerKi[2] = 1;
    for (int e : {1, 2}) Money[e] = 0.0;
    MoneyInit(true, 0);
    replay_turn({offered, record(63, 2, {bytes(yes)}), record(63, 2, {bytes(yes)})});
    testsupport::LogCapture log;
    MULTIGET_Diplomacy();
    EXPECT_NEAR(Money[1], -700.0, 1e-6);
    EXPECT_NEAR(Money[2], 700.0, 1e-6);
    EXPECT_EQ(log.count("MULTIGET_Diplomacy"), 1);
    EXPECT_EQ(Story_SpecialLog.size(), 1u);
}

// Empire 1 offers 500 for empire 2's planet 2, which a bystander, empire 4, takes before the answer.
TEST_F(DiplomaticMessages, AnAgreementWhosePlanetLeftItsGiverCarriesNothingOut) {
    PlayerKi[2] = 1;
    ASSERT_EQ(Bolygok[2].pTulaj, 2);
    replay_turn({record(62, 1, {bytes(message(1, 2, 1, 0, 500, 2, 2))})});
    MULTIGET_Diplomacy();
    Bolygok[2].pTulaj = 4;
    const double money[2] = {Money[1], Money[2]};
    testsupport::LogCapture log;
    replay_turn({record(63, 2, {bytes(answer(2, 1, true, 1, 0, 500, 2, 2))})});
    MULTIGET_Diplomacy();
    EXPECT_EQ(Bolygok[2].pTulaj, 4);
    EXPECT_EQ(Money[1], money[0]);
    EXPECT_EQ(Money[2], money[1]);
    EXPECT_EQ(log.count("MULTIGET_Diplomacy"), 1);
    EXPECT_TRUE(Story_SpecialLog.empty());
}

// --- Processing --------------------------------------------------------------------------------------------

TEST_F(DiplomaticMessages, AComputerReceiverAnswersAtOnceAndTheDebugSwitchOverridesIt) {
    FelfedezBirodalom(3, false);
    // A planet the computer players may not take is refused as a gift.
    const struct Case {
        bool decision;
        int ddip;
        bool accepted;
    } cases[] = {{false, 0, false}, {true, 0, true}, {true, 1, false}, {false, 2, true}, {false, -1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.decision << " ddip " << c.ddip);
        SetUp();
        FelfedezBirodalom(3, false);
        Bolygok[1].pMiFoglalasTiltva = c.decision ? 0 : 1;
        DebugData[DEBUG_DIP] = c.ddip;
        replay_turn({record(62, 1, {bytes(message(1, 3, 3, 2, 1))})}); // the local player gives planet 1
        MULTIGET_Diplomacy();
        EXPECT_EQ(Lehetseges, c.accepted);
        EXPECT_EQ(Bolygok[1].pTulaj, c.accepted ? 3 : 1);
        const DipPlayerTipus& k = AktPlayerek[0];
        EXPECT_EQ(k.ValaszVan, 1);
        EXPECT_EQ(k.FogadottValasz.IgenVagyNem, c.accepted ? 1 : 0);
        EXPECT_EQ(k.FogadottValasz.Kitol, 3);
        EXPECT_EQ(k.FogadottValasz.Miert, 2); // a gift has no reaction: the answer's reason, nothing to explain
        EXPECT_EQ(AktDipValasz.Kitol, 3);
        EXPECT_EQ(AktDipValasz.Veletlen, 0);
        EXPECT_EQ(Story_SpecialLog.size(), c.accepted ? 1u : 0u);
        DebugData[DEBUG_DIP] = 0;
    }
}

TEST_F(DiplomaticMessages, ComputerMessagesSkipRaceFiveAndTellTheLocalPlayer) {
    testsupport::LegacyDataDir data;
    data.write_text("uzenet.txt", testsupport::crlf_lines({"0010 From %1"}));
    Birodalom_Nev[4] = "Kroth";
    PlayerFaj[5] = 5;
    const uint64_t before = testsupport::WorldHash();
    ElkuldUzenetMI(5, 1, true, 6, 8, -1, -1, -1, -1, 0);
    ElkuldUzenetMI(4, 5, true, 6, 8, -1, -1, -1, -1, 0);
    EXPECT_EQ(testsupport::WorldHash(), before);
    Ido = 999;
    ElkuldUzenetMI(4, 1, true, 6, 8, -1, -1, -1, -1, 3);
    EXPECT_EQ(AktDipUzenet.KuldesIdo, 999);
    EXPECT_EQ(AktDipUzenet.ViszonyValtozo, 3);
    ASSERT_EQ(KeresPlayer(4), 0);
    EXPECT_EQ(AktPlayerek[0].AjanlatVan, 1);
    EXPECT_EQ(AktPlayerek[0].FogadottAjanlat.Data1, 8);
    EXPECT_EQ(AktDipValasz.Kitol, 0); // the local player is human: no answer yet
    ASSERT_EQ(UzenetekDb, 1);
    EXPECT_STREQ(ScrollUzenetek[1].szoveg, "From Kroth");
}

TEST_F(DiplomaticMessages, ADeclarationOfWarGoesByMessageUnlessDiplomacyCannotCarryIt) {
    DiplomaciaEngedelyezve = true;
    Viszony[3][2].vSzivessegEgyenleg = 4000;
    ElkuldHaduzenet(2, 3);
    EXPECT_EQ(Viszony[2][3].vSzovetsegiAllapot, 1);
    // The attack (peace, declared: 3000), then the message: 1000 for favours below 5000, 2000 more.
    EXPECT_EQ(Viszony[3][2].vMegbizhatatlan, 3000 + 1000 + 2000);
    EXPECT_EQ(Viszony[3][2].vAlapDiplomViszony, 2000 - 3000);
    EXPECT_EQ(Viszony[3][2].vDiplomTulSokszorZavartal, 1000);
    EXPECT_EQ(AktDipValasz.Kitol, 3); // the computer answered
    // With diplomacy off in a single-player game, or against race 5, the attack is registered directly.
    for (int variant = 0; variant < 2; ++variant) {
        SetUp();
        DiplomaciaEngedelyezve = variant == 1;
        if (variant == 1) PlayerFaj[3] = 5;
        ElkuldHaduzenet(2, 3);
        EXPECT_EQ(Viszony[2][3].vSzovetsegiAllapot, 1);
        EXPECT_EQ(Viszony[3][2].vMegbizhatatlan, 3000);
        EXPECT_EQ(Viszony[3][2].vDiplomTulSokszorZavartal, 0);
    }
    // During a tutorial the message moves the components but not the treaty state.
    SetUp();
    DiplomaciaEngedelyezve = true;
    TutorialActive = true;
    ElkuldHaduzenet(2, 3);
    EXPECT_EQ(Viszony[2][3].vSzovetsegiAllapot, 3);
    EXPECT_EQ(Viszony[3][2].vMegbizhatatlan, 2000);
    EXPECT_EQ(Viszony[3][2].vAlapDiplomViszony, 2000);
}

TEST_F(DiplomaticMessages, BreakingAPactOrAnAllianceCostsTrust) {
    treaty(2, 3, 4);
    Viszony[2][3].vTradeAgreement = Viszony[3][2].vTradeAgreement = 1;
    DiplomaciaNegotiate(2, 3, 4);
    EXPECT_EQ(Viszony[3][2].vMegbizhatatlan, 4000); // 1000 on sending, 3000 from the message
    EXPECT_EQ(Viszony[3][2].vAlapDiplomViszony, 2000);
    EXPECT_EQ(Viszony[2][3].vMegbizhatatlan, 0);
    EXPECT_EQ(Viszony[2][3].vSzovetsegiAllapot, 3);
    EXPECT_EQ(Viszony[3][2].vSzovetsegiAllapot, 3);
    EXPECT_EQ(Viszony[2][3].vTradeAgreement, 0);
    SetUp();
    treaty(2, 3, 5);
    Viszony[2][3].vTradeAgreement = Viszony[3][2].vTradeAgreement = 1;
    DiplomaciaNegotiate(2, 3, 6);
    EXPECT_EQ(Viszony[3][2].vMegbizhatatlan, 3000);
    EXPECT_EQ(Viszony[2][3].vMegbizhatatlan, 2000);
    EXPECT_EQ(Viszony[3][2].vSzovetsegiAllapot, 3);
    EXPECT_EQ(Viszony[3][2].vTradeAgreement, 1);
}

// --- Talk --------------------------------------------------------------------------------------------------

TEST_F(DiplomaticMessages, FriendlyTalkAnnoysMoreTheMoreRecentlyItWasTried) {
    const struct Case {
        int counter;        // P's vBaratiBeszelgetes before
        int reaction;
        int counterAfter, standingAfter, powerAfter;
    } cases[] = {
        {0, 1, 1000, 6000, 4000},    // chance 20: a draw of 50 is friendly
        {3000, 0, 2500, 3500, 5000}, // chance 80: annoyed, the standing loses half the counter
        {1500, 1, 2500, 5000, 4000}, // chance 35: friendly, but the counter passes 2000: no standing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        SetUp();
        seek_draw(9, 50, 50);
        Viszony[3][2].vBaratiBeszelgetes = int16_t(c.counter);
        const DiplomaciaiUzenetTipus m = message(2, 3, 6, 0);
        EXPECT_EQ(AjanlatHatastLekezel(m), c.reaction);
        EXPECT_EQ(Viszony[3][2].vBaratiBeszelgetes, c.counterAfter);
        EXPECT_EQ(Viszony[3][2].vAlapDiplomViszony, c.standingAfter);
        EXPECT_EQ(Viszony[3][2].vErzekeltEro, c.powerAfter);
    }
    // A weak receiver says so; pressure before costs trust.
    SetUp();
    seek_draw(9, 90, 100);
    BirodalomEro[2] = 10.0f;
    BirodalomEro[3] = 6.0f;
    Viszony[3][2].vNyomasgyakorlas = 1;
    EXPECT_EQ(AjanlatHatastLekezel(message(2, 3, 6, 9)), 2);
    EXPECT_EQ(Viszony[3][2].vMegbizhatatlan, 500);
}

TEST_F(DiplomaticMessages, TalkAgainstAnEmpireDependsOnWhomTheReceiverLikes) {
    // d = 2000 (R likes T much more than S): chance 80; d = -2000: chance 20. A draw of 50 decides.
    const struct Case {
        int rt, rs;         // R's relation value toward T and toward S
        int reaction;
    } cases[] = {{10000, 0, 0}, {0, 10000, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reaction);
        SetUp();
        seek_draw(9, 50, 50);
        Viszony[3][4].vViszony = int16_t(c.rt);
        Viszony[3][2].vViszony = int16_t(c.rs);
        Viszony[3][2].vMasokrolBeszeles = 0;
        EXPECT_EQ(AjanlatHatastLekezel(message(2, 3, 6, 6, 4)), c.reaction);
        if (c.reaction == 0) {
            EXPECT_EQ(Viszony[3][2].vAlapDiplomViszony, 3000);
            EXPECT_EQ(Viszony[3][4].vAlapDiplomViszony, 5500);
            EXPECT_EQ(Viszony[4][3].vAlapDiplomViszony, 5500);
        } else {
            EXPECT_EQ(Viszony[3][2].vMasokrolBeszeles, 1000);
            EXPECT_EQ(Viszony[3][4].vAlapDiplomViszony, 3000);
        }
    }
}

TEST_F(DiplomaticMessages, PressureIsAnsweredByPowerAndCaughtSpies) {
    const struct Case {
        int topic;
        float powerS, powerR;
        int spies;          // S's caught spies as R sees them (Q's vLebukottKemek)
        int reaction;
        int standing, perceived;
    } cases[] = {
        {1, 10, 20, 0, 0, 3500, 5000},     // R strong: 0, standing - 1500
        {4, 10, 20, 0, 0, 2750, 5000},     // the harshest: 1.5 x 1500
        {1, 10, 10, 0, 1, 4500, 5300},     // equals: 1
        {1, 10, 5, 0, 2, 5000, 6000},      // R weak: 2, perceived + 1000
        {4, 10, 5, 0, 2, 5000, 6500},      // the harshest: + 1500
        {3, 10, 10, 50, 0, 3500, 5000},    // few caught spies: one less
        {3, 10, 10, 2000, 2, 5000, 6000},  // many: one more
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "topic " << c.topic << " spies " << c.spies << " R " << c.powerR);
        SetUp();
        seek_draw(9, 95, 100); // no draw below the highest chance
        BirodalomEro[2] = c.powerS;
        BirodalomEro[3] = c.powerR;
        Viszony[2][3].vLebukottKemek = int16_t(c.spies);
        EXPECT_EQ(AjanlatHatastLekezel(message(2, 3, 6, c.topic)), c.reaction);
        EXPECT_EQ(Viszony[3][2].vAlapDiplomViszony, c.standing);
        EXPECT_EQ(Viszony[3][2].vErzekeltEro, c.perceived);
        EXPECT_EQ(Viszony[3][2].vNyomasgyakorlas, 1000);
        if (c.topic == 3) {
            EXPECT_EQ(Viszony[2][3].vLebukottKemek, std::max(c.spies - 500, 0));
        }
    }
    // A low draw turns a mild reaction into 3: the pressure gives way.
    SetUp();
    seek_draw(9, 1, 10);
    EXPECT_EQ(AjanlatHatastLekezel(message(2, 3, 6, 1)), 3);
    EXPECT_EQ(Viszony[3][2].vNyomasgyakorlas, 0);
    EXPECT_EQ(Viszony[3][2].vErzekeltEro, 5000);
    EXPECT_EQ(Viszony[3][2].vAlapDiplomViszony, 4000);
}

TEST_F(DiplomaticMessages, ComponentsStopAtTheirSixteenBitEnds) {
    Viszony[3][2].vMegbizhatatlan = 32000;
    Viszony[3][2].vSzivessegEgyenleg = 0;
    AjanlatHatastLekezel(message(2, 3, 0, 2));
    EXPECT_EQ(Viszony[3][2].vMegbizhatatlan, 32767);
}

// --- Agreements --------------------------------------------------------------------------------------------

TEST_F(DiplomaticMessages, AcceptedTreatiesSetTheirStates) {
    const struct Case {
        int topic;
        int before, after;
    } cases[] = {{0, 1, 2}, {1, 1, 3}, {3, 3, 4}, {5, 4, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topic);
        SetUp();
        treaty(1, 3, c.before);
        FeldolgozValasz(3, answer(3, 1, true, 0, c.topic));
        EXPECT_EQ(Viszony[1][3].vSzovetsegiAllapot, c.after);
        EXPECT_EQ(Viszony[3][1].vSzovetsegiAllapot, c.after);
        EXPECT_EQ(Story_SpecialLog.size(), 1u);
    }
    SetUp();
    FeldolgozValasz(3, answer(3, 1, true, 0, 8));
    EXPECT_EQ(Viszony[1][3].vTradeAgreement, 1);
    EXPECT_EQ(Viszony[3][1].vTradeAgreement, 1);
    SetUp();
    FeldolgozValasz(3, answer(3, 1, true, 0, 7, 4)); // together against empire 4
    EXPECT_EQ(Viszony[1][4].vSzovetsegiAllapot, 1);
    EXPECT_EQ(Viszony[3][4].vSzovetsegiAllapot, 1);
    EXPECT_EQ(Viszony[1][3].vMegbizhatatlan, 0);
    EXPECT_EQ(Viszony[3][1].vMegbizhatatlan, 0);
}

TEST_F(DiplomaticMessages, AcceptedItemsPassFromGiverToTaker) {
    // Map information on empire 4: its planets 4 and 8 (the highest) explored by the giver 1, not by the taker 3.
    for (int p : {4, 5, 8}) Bolygok[p].pTulaj = 4;
    for (int p : {4, 5, 8}) Bolygok[p].pFelderites[1] = 1;
    Bolygok[5].pFelderites[3] = -1; // sight lost: not 0, so it stays
    FeldolgozValasz(3, answer(3, 1, true, 3, 1, 4));
    EXPECT_EQ(Bolygok[4].pFelderites[3], 1);
    EXPECT_EQ(Bolygok[8].pFelderites[3], 1);
    EXPECT_EQ(Bolygok[5].pFelderites[3], -1);
    // A demanded planet changes hands only while the giver owns it; an invention is developed and known to the
    // giver.
    FeldolgozValasz(3, answer(3, 1, true, 2, 2, 2)); // 3 would give planet 2, which is empire 2's, to 1
    EXPECT_EQ(Bolygok[2].pTulaj, 2);
    Bolygok[2].pTulaj = 3;
    FeldolgozValasz(3, answer(3, 1, true, 2, 2, 2));
    EXPECT_EQ(Bolygok[2].pTulaj, 1);
    FeldolgozValasz(3, answer(3, 1, true, 3, 3, 20));
    EXPECT_EQ(Talalmanyok[20].rProjectAllapot[3], 5);
    EXPECT_EQ(Talalmanyok[20].rKemkedeshezIsmeri[1][3], 1);
    // The taker's kidnapped family member is released.
    CsaladtagElrabolvaKi[3] = 2;
    CsaladtagElrabolvaKialtal[3] = 1;
    FeldolgozValasz(3, answer(3, 1, true, 3, 4, 2));
    EXPECT_EQ(CsaladtagElrabolvaKi[3], 0);
    EXPECT_EQ(CsaladtagElrabolvaKialtal[3], 0);
    // A promised war: the giver attacks; peace with an empire: between it and the answering empire.
    FeldolgozValasz(3, answer(3, 1, true, 1, 5, 5, 6, 4));
    EXPECT_EQ(Viszony[1][5].vSzovetsegiAllapot, 1);
    treaty(3, 4, 1);
    EXPECT_EQ(Viszony[3][4].vSzovetsegiAllapot, 1);
    FeldolgozValasz(3, answer(3, 1, true, 1, 0, 10, 6, 4));
    EXPECT_EQ(Viszony[3][4].vSzovetsegiAllapot, 3);
}

TEST_F(DiplomaticMessages, RefusalsAndTutorialsCarryNothingOutButTutorialEventsAreReported) {
    const uint64_t before = testsupport::WorldHash();
    FeldolgozValasz(3, answer(3, 1, false, 2, 2, 2));
    EXPECT_EQ(testsupport::WorldHash(), before);
    const struct Case {
        DiplomaciaiValaszTipus v;
        int watched; // the event awaited
        bool reported;
    } cases[] = {
        {answer(6, 1, false, 1, 3, 18, 3, 15), 42, true},
        {answer(6, 1, true, 6, 2), 13, true},
        {answer(6, 1, true, 1, 3, 18, 3, 16), 42, false},
        {answer(5, 1, true, 6, 2), 13, false},
    };
    ProgramPlayers2 = 6;
    BirodalomEl[6] = 1;
    TutorialPaused = true;
    for (const Case& c : cases) {
        testsupport::TutorialEventProbe probe(c.watched);
        FeldolgozValasz(c.v.Kitol, c.v);
        EXPECT_EQ(probe.reported(), c.reported) << c.watched;
    }
    EXPECT_NE(Talalmanyok[18].rProjectAllapot[6], 5);
    EXPECT_TRUE(Story_SpecialLog.empty());
}

TEST_F(DiplomaticMessages, AnOfferThatAsksForAnUndevelopedInventionCannotBeAccepted) {
    FelfedezBirodalom(3, false);
    PlayerSelected = 0;
    Talalmanyok[30].rProjectAllapot[1] = 5;
    const struct Case {
        DiplomaciaiUzenetTipus m;
        bool ok;
    } cases[] = {
        {message(3, 1, 2, 3, 30), true},  {message(3, 1, 2, 3, 31), false},
        {message(3, 1, 1, 0, 100, 3, 30), true}, {message(3, 1, 1, 3, 31, 3, 31), false},
        {message(3, 1, 1, 3, 31, 0, 100), true}, {message(3, 1, 3, 3, 31), true},
    };
    for (const Case& c : cases) {
        AktPlayerek[0].FogadottAjanlat = c.m;
        EXPECT_EQ(AjanlatFeltetelekOK(), c.ok) << c.m.Tipus << " " << c.m.Data1 << " " << c.m.Data2;
    }
    PlayerSelected = -1;
    EXPECT_FALSE(AjanlatFeltetelekOK());
}

TEST_F(DiplomaticMessages, ACounterOfferToAComputerIsDecidedAndAnswered) {
    FelfedezBirodalom(3, false);
    // The computer takes a counter-offer on an odd value of the C library generator.
    const auto next_rand_odd = [] {
        unsigned seed = 1;
        for (c_srand(seed); c_rand() % 2 == 0; c_srand(++seed)) {}
        c_srand(seed);
    };
    next_rand_odd();
    DiplomaciaiValaszTipus v = answer(1, 3, true, 1, 3, 40, 0, 100); // empire 3 would give invention 40
    v.Viszontvalasz = 1;
    FeldolgozValasz(1, v);
    const DipPlayerTipus& k = AktPlayerek[0];
    EXPECT_EQ(k.ValaszVan, 1);
    EXPECT_EQ(k.FogadottValasz.IgenVagyNem, 0); // empire 3 does not have invention 40
    EXPECT_EQ(k.FogadottValasz.Viszontvalaszravalasz, 1);
    Talalmanyok[40].rProjectAllapot[3] = 5;
    next_rand_odd();
    FeldolgozValasz(1, v);
    EXPECT_EQ(k.FogadottValasz.IgenVagyNem, 1);
    EXPECT_EQ(Story_SpecialLog.size(), 1u); // the reply is an accepted answer like any other
    // To the local player a counter-offer waits in the contact record.
    v = answer(3, 1, true, 3, 0, 100);
    v.Viszontvalasz = 1;
    FeldolgozValasz(3, v);
    EXPECT_EQ(k.ViszontvalaszVan, 1);
    EXPECT_EQ(k.FogadottViszontvalasz.Data2, 100);
}

} // namespace
} // namespace diplomac_messages_test
