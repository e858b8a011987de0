/*
 * Checks the world's records and tables from the bytes up: where fields lie in a saved record,
 * what small accessors answer, how OldReallocate resizes a table, and which values Legacy_ResetAll
 * and the built-in tables give. Layout tests fill a local record that starts empty and hand it to
 * ExpectBytes, which compares it byte by byte. Growth is tried first on local tables that the test
 * frees itself, then on the live fleet table. Tests in the Inter fixture work on the global world,
 * so a reset runs on both sides of each; the story colour test clears its own data instead.
 */
#include "sources_base/world/inter.h"

#include "sources_base/design/design_rules.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_data.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/saved_records.h"
#include "tests/support/log_capture.h"
#include "tests/support/world_hash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <set>
#include <vector>

namespace {

// Fixture for tests that depend on the global world. A test that changes a world global must use
// it, since plain TEST cases run no reset of their own.
class Inter : public ::testing::Test {
protected:
    // Gives the test the program's start values, whatever ran earlier in the same process.
    void SetUp() override { Legacy_ResetAll(); }
    // Runs after a failed ASSERT too, so changes to globals and grown tables do not reach the
    // tests that follow.
    void TearDown() override { Legacy_ResetAll(); }
};

// One expected byte of a record, counted from the record's start. A value wider than a byte takes
// one entry for each non-zero byte, lowest byte first.
struct ByteAt {
    size_t offset;
    uint8_t value;
};

// The record's bytes must be exactly the listed ones, every other byte (padding included) 0.
template <typename T>
void ExpectBytes(const T& record, const std::vector<ByteAt>& expected) {
    // Starting from zeros makes the list complete: a byte that nobody listed must be 0, so a field
    // that moved or grew shows up even if its new place was not thought of.
    std::vector<uint8_t> want(sizeof(T), 0);
    // at() throws for an offset past the end of the record, so a record that shrank fails the test
    // instead of writing outside the vector.
    for (const ByteAt& b : expected) want.at(b.offset) = b.value;
    std::vector<uint8_t> got(sizeof(T));
    std::memcpy(got.data(), &record, sizeof(T));
    // EXPECT rather than ASSERT lets the loop report every differing byte. A moved field then
    // shows both the offset it left and the offset it went to.
    for (size_t i = 0; i < sizeof(T); ++i) EXPECT_EQ(got[i], want[i]) << "byte " << i;
}

// --- Saved layouts ------------------------------------------------------------------------------------------------

TEST(InterRecords, FleetBytesSitWhereSavesExpectThem) {
    // The empty braces matter: ExpectBytes demands 0 in all the bytes not listed, so a field left
    // with an indeterminate value would fail at random.
    FlottaTipus f{};
    std::strcpy(f.fNev, "Ab");
    f.fTulaj = 3;
    f.fAzonosito = 10001;
    f.fAllapot = fHidden | fEltunes;
    // Setting the element at index 18 ties down the array's start and element size together: it
    // lands on byte 43, directly before fHovaVonulVissza at 44, so 19 one-byte elements fill 25 to
    // 43.
    f.fLathato[18] = 1;
    f.fHovaVonulVissza = -2;
    f.fx = 1.0f;
    f.fCelTipus = 2;
    f.fWaypoint = 7;
    f.fFlags = fMindigLathato | fMeteor;
    f.fHanyHajo = 0x01020304;
    f.fMaxTank = 20;
    f.fRadar = -2.0f;
    // The offsets show little-endian storage. 10001 is 0x2711, so byte 22 holds 0x11 and byte 23
    // holds 0x27. The float 1.0f is 0x3f800000, whose two non-zero bytes fall at 50 and 51, which
    // puts fx at 48; -2.0f is 0xc0000000 and leaves just byte 127.
    ExpectBytes(f, {{0, 'A'}, {1, 'b'}, {21, 3}, {22, 0x11}, {23, 0x27}, {24, 0x03}, {43, 1}, {44, 0xfe},
                    {45, 0xff}, {51, 0x3f}, {50, 0x80}, {66, 2}, {80, 7}, {82, 0x00}, {83, 0x41}, {84, 0x04},
                    {85, 0x03}, {86, 0x02}, {87, 0x01}, {120, 20}, {127, 0xc0}});
}

// The production fields belong to the nested pGyartas, yet their offsets are counted from the
// start of the planet, so a change of size inside the nested record also moves the planet fields
// behind it.
TEST(InterRecords, PlanetBytesSitWhereSavesExpectThem) {
    BolygoTipus p{};
    std::strcpy(p.pNev, "T");
    p.pTulaj = 1;
    p.pLakossag = 1000;
    p.pHanyTank = 5;
    p.reserved[1] = 9;
    p.pHarcbanAll = 1;
    p.pGyartas.pProdTerv[1][3] = 0x0102;
    p.pGyartas.pProdCimke[1][3] = 4;
    p.pGyartas.pProdHatra[1] = 300;
    p.pGyartas.pAtiranyitas = 12;
    p.pGyartas.pProdFlottaba[1][3] = 1;
    p.pVirusIdo = 250;
    p.pMuholdak[18] = 2;
    // Minus one fills every byte of the element, which shows its width: exactly bytes 252 and 253
    // become 0xff, so an element takes two bytes.
    p.pFelderites[18] = -1;
    p.pSpBase[10] = 3;
    p.pSpecials[5] = 1561;
    p.szin = 0x00112233;
    p.Speed = 50;
    p.pMiFoglalasTiltva = 1;
    // 1000 is 0x03e8, stored as 0xe8 at 40 and 0x03 at 41. The top byte of szin is 0, so byte 383
    // needs no entry.
    ExpectBytes(p, {{0, 'T'}, {32, 1}, {40, 0xe8}, {41, 0x03}, {88, 5}, {104, 9}, {108, 1},
                    {142, 0x02}, {143, 0x01}, {167, 4}, {172, 0x2c}, {173, 0x01}, {180, 12}, {188, 1},
                    {192, 250}, {215, 2}, {252, 0xff}, {253, 0xff}, {274, 3}, {370, 0x19}, {371, 0x06},
                    {380, 0x33}, {381, 0x22}, {382, 0x11}, {389, 50}, {391, 1}});
}

// Last elements of arrays are set where possible, because an error in an earlier dimension shows
// most there.
TEST(InterRecords, DesignInventionAndBuildingBytesSitWhereSavesExpectThem) {
    TervTipus t{};
    t.tTipus = 2;
    t.tMaxTank = 4;
    t.tPodTalalmany[12] = 145;
    t.tPodDarab[1] = 3;
    t.tFleetCloaking = 1;
    t.tStorySzin = 7;
    ExpectBytes(t, {{22, 2}, {40, 4}, {92, 145}, {94, 3}, {107, 1}, {128, 7}});

    TalalmanyTipus r{};
    r.rMaxTank = 20;
    r.rEpuletTipus = 55;
    r.rFajTipus[8] = 6;
    r.rNeeded[3] = 9;
    r.rKutatasIdo = 1.5f;
    r.rProjectAllapot[18] = 5;
    r.rKutatasAktIdo[0] = 0x0a0b0c0d;
    r.rMiPrioritas[8] = 2;
    // Tests both dimensions at once: with nine columns the element is number 8 * 9 + 8 = 80, and
    // 192 + 80 = 272, where 192 is the byte right after rMiPrioritas[8].
    r.rKemkedeshezIsmeri[8][8] = 1;
    ExpectBytes(r, {{33, 20}, {35, 55}, {44, 6}, {55, 9}, {66, 0xc0}, {67, 0x3f}, {86, 5}, {88, 0x0d},
                    {89, 0x0c}, {90, 0x0b}, {91, 0x0a}, {191, 2}, {272, 1}});

    EpuletTipus e{};
    e.eTipus = 43;
    e.eEpIdo = 30000;
    e.ePlanet = 200;
    e.buildingState = eAktiv | eMaffia;
    // 256 is 0x0100, so its low byte at 30 is 0 and the field shows solely as 0x01 at 31. A
    // one-byte field could not hold it.
    e.eMennyireMukodik = 256;
    ExpectBytes(e, {{0, 43}, {8, 0x30}, {9, 0x75}, {10, 200}, {25, 0x11}, {31, 0x01}});
}

// Negative values check the signed fields: -3 in kTulaj must be stored as 0xfd, 0xff. SZABAD_TERV
// appears as 0xff, 0x7f, which is 32767.
TEST(InterRecords, SpyRelationShipAndTankBytesSitWhereSavesExpectThem) {
    KemTipus s{};
    s.sStatusz = -1;
    s.sKuldetes = 13;
    s.sTudas[5] = 7;
    s.sRang = 20;
    s.sIsmerik[8] = 1;
    ExpectBytes(s, {{16, 0xff}, {17, 0xff}, {26, 13}, {53, 7}, {64, 20}, {73, 1}});

    ViszonyTipus v{};
    v.vLebukottKemek = 1;
    v.vViszony = 2500;
    v.vSzovetsegiAllapot = 3;
    ExpectBytes(v, {{0, 1}, {34, 0xc4}, {35, 0x09}, {37, 3}});

    HajoTipus h{};
    h.hFlotta = 5;
    h.hTerv = SZABAD_TERV;
    h.hCsata = 1;
    ExpectBytes(h, {{0, 5}, {2, 0xff}, {3, 0x7f}, {4, 1}});

    TankTipus k{};
    k.kTulaj = -3;
    k.kTerv = 42;
    k.kDarab = 8;
    ExpectBytes(k, {{0, 0xfd}, {1, 0xff}, {2, 42}, {4, 8}});

    KemKuldetesTipus m{};
    m.Engedelyezve = 1;
    m.NyitottVegu = 1;
    ExpectBytes(m, {{0, 1}, {30, 1}});
}

// The messages are embedded in the player's record, so each offset also depends on the sizes of
// the members before it.
TEST(SavedRecords, NestedDiplomacyRecordsSitWhereSavesExpectThem) {
    DipPlayerTipus d{};
    d.Birodalom = 8;
    d.reserved[2] = -1;
    d.ViszontvalaszVan = 1;
    d.FogadottAjanlat.Fontos = 1;
    d.FogadottAjanlat.Veletlen = 2;
    d.FogadottValasz.IgenVagyNem = 1;
    d.FogadottViszontvalasz.Miert = 3;
    ExpectBytes(d, {{0, 8}, {36, 0xff}, {37, 0xff}, {38, 0xff}, {39, 0xff}, {44, 1}, {48, 1}, {96, 2}, {118, 1},
                    {192, 3}});

    MessageUzenetTipus u{};
    u.Elolvasva = 1;
    std::strcpy(u.Param[5], "x");
    ExpectBytes(u, {{5, 1}, {116, 'x'}});
}

// --- Accessors ----------------------------------------------------------------------------------------------------

TEST(InterRecords, SatellitesOfEmpireSevenNeverReadZero) {
    // For empire 7 the accessor applies a minimum of 1 and does not add to the count: a stored 0
    // reads as 1, but a stored 2 stays 2. Empires -1 and 19 lie just outside the array's 0 to 18
    // and must read as 0.
    struct Case {
        int empire;
        uint8_t stored;
        uint8_t expected;
    } cases[] = {{7, 0, 1}, {7, 2, 2}, {6, 0, 0}, {6, 1, 1}, {0, 0, 0}, {18, 2, 2}, {-1, 0, 0}, {19, 0, 0}};
    for (const Case& c : cases) {
        BolygoTipus p{};
        // The out-of-range cases must not be stored, as the write itself would go past the array;
        // they test the accessor alone.
        if (c.empire >= 0 && c.empire <= 18) p.pMuholdak[c.empire] = c.stored;
        EXPECT_EQ(p.pMuholdakMennyi(c.empire), c.expected) << "empire " << c.empire;
    }
}

// The cases sit on the edge of the owner range: 8 passes and 9 fails, as does 255. The two blocks
// are independent, so owner 3 with a rebel block can still be conquered, and the other way round.
TEST(InterRecords, RebellionAndConquestNeedAPlayerOwnerAndNoBlock) {
    struct Case {
        uint8_t owner;
        uint8_t rebelBlock;
        uint8_t conquestBlock;
        bool rebels;
        bool conquerable;
    } cases[] = {
        {0, 0, 0, true, true},    {8, 0, 0, true, true},   {9, 0, 0, false, false},
        {255, 0, 0, false, false}, {3, 1, 0, false, true},  {3, 0, 1, true, false},
        {0, 1, 1, false, false},
    };
    for (const Case& c : cases) {
        BolygoTipus p{};
        p.pTulaj = c.owner;
        p.pLazadasTiltva = c.rebelBlock;
        p.pMiFoglalasTiltva = c.conquestBlock;
        // The cast makes the owner print as a number; a uint8_t would be streamed as a character.
        EXPECT_EQ(getFellazadhat(p), c.rebels) << "owner " << int(c.owner);
        EXPECT_EQ(getMiAltalElfoglalhato(p), c.conquerable) << "owner " << int(c.owner);
    }
}

TEST_F(Inter, FleetIsAlwaysVisibleByItsFlagOrByTheStory) {
    FlottaTipus f{};
    f.fFlags = fBarat | fNeveLatszik;
    EXPECT_FALSE(f.fMindigLathato());
    f.fFlags |= fMindigLathato;
    EXPECT_TRUE(f.fMindigLathato());
    f.fFlags = 0;
    // With all flags cleared, the story's global alone must make the fleet visible. It is a
    // global, which is why this test needs the fixture.
    Story_Minden_Flotta_Latszik = 1;
    EXPECT_TRUE(f.fMindigLathato());
}

TEST(InterRecords, OnlyWormholeEndsAndMeteorsAreSpecialFleets) {
    FlottaTipus f{};
    // Sets every bit except the two under test, so a false answer proves that no other flag
    // counts. The cast is needed because ~ works on an int.
    f.fFlags = uint16_t(~(fWormhole | fMeteor));
    EXPECT_FALSE(f.fSpec());
    f.fFlags = fWormhole;
    EXPECT_TRUE(f.fSpec());
    f.fFlags = fMeteor;
    EXPECT_TRUE(f.fSpec());
}

TEST(InterRecords, DesignNameColourComesFromTheStoryOnlyForStoryDesigns) {
    TervTipus t{};
    EXPECT_EQ(getDDSzin(t), 0);
    StoryData_Clear();
    ParseDesignColorData("31 10,20,30");
    t.tStorySzin = 31;
    // The three numbers are packed with the first in the lowest byte: 10, 20, 30 becomes 0x1e140a.
    EXPECT_EQ(getDDSzin(t), (30 << 16) | (20 << 8) | 10);
    // Removes the parsed colour again, since no fixture does it here.
    StoryData_Clear();
}

// --- Growth by reallocation --------------------------------------------------------------------------------------

TEST(OldReallocateTest, NullTableGetsABlockOfCapacityPlusTwoZeroedRecords) {
    FlottaTipus* table = nullptr;
    // A senseless old capacity shows that it is not relied on when the table is null: it must
    // simply be replaced by 3.
    int capacity = -7;
    OldReallocate(&table, int(sizeof(FlottaTipus)), &capacity, 3);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(capacity, 3);
    // Capacity 3 means five records, indexes 0 to 4: one for index 0, three counted from 1, and
    // one spare at the end.
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(table[i].fTulaj, 0);
    std::free(table);
}

// Follows one table through a growth and a shrink. Capacity 2 gives indexes 0 to 3, capacity 100
// gives 0 to 101, so the old four must survive and 4 to 101 must be zero.
TEST(OldReallocateTest, GrowingKeepsTheRecordsAndZeroesTheNewOnes) {
    int32_t* table = nullptr;
    int capacity = 0;
    OldReallocate(&table, 4, &capacity, 2);
    for (int i = 0; i <= 3; ++i) table[i] = 100 + i;
    OldReallocate(&table, 4, &capacity, 100);
    EXPECT_EQ(capacity, 100);
    for (int i = 0; i <= 3; ++i) EXPECT_EQ(table[i], 100 + i);
    for (int i = 4; i <= 101; ++i) EXPECT_EQ(table[i], 0) << i;

    // Shrinking is allowed and cuts the tail: capacity 1 leaves three records, so index 3 is gone
    // and must not be read.
    OldReallocate(&table, 4, &capacity, 1);
    EXPECT_EQ(capacity, 1);
    for (int i = 0; i <= 2; ++i) EXPECT_EQ(table[i], 100 + i);
    std::free(table);
}

// Through a void pointer the record size can come from nowhere but the argument, so the caller has
// to pass the right one.
TEST(OldReallocateTest, TheLegacyVoidFormWorksToo) {
    void* block = nullptr;
    int capacity = 0;
    OldReallocate(&block, int(sizeof(HajoTipus)), &capacity, 10);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(capacity, 10);
    std::free(block);
}

TEST(OldReallocateTest, ImpossibleSizesLeaveTheTableAsItWasAndLogOneLine) {
    int32_t* table = nullptr;
    int capacity = 0;
    OldReallocate(&table, 4, &capacity, 5);
    // Index 6 is the last record at capacity 5. A mark there reveals a block that was cut or
    // replaced by a refused call.
    table[6] = 66;
    int32_t* before = table;

    // A refused call must change neither pointer, capacity nor contents. The last two cases are
    // about overflow: 0x7fffffff + 2 does not fit an int, and 4096 records of 1 << 20 bytes are
    // already 2^32 bytes, so a 32-bit product would wrap to a small size.
    struct Case {
        int recordSize;
        int n;
    } cases[] = {{4, -1}, {0, 10}, {-4, 10}, {4, 0x7fffffff}, {1 << 20, 4096}};
    for (const Case& c : cases) {
        // A new capture for each case makes the expected count of 1 belong to that call alone.
        testsupport::LogCapture log;
        OldReallocate(&table, c.recordSize, &capacity, c.n);
        EXPECT_EQ(table, before);
        EXPECT_EQ(capacity, 5);
        EXPECT_EQ(table[6], 66);
        EXPECT_EQ(log.count("OldReallocate"), 1) << c.recordSize << " x " << c.n;
    }
    std::free(table);
}

// Repeats the growth on the live table, where the capacity is itself a global that the call
// updates through its pointer.
TEST_F(Inter, TheFleetTableGrowsByAHundredAndKeepsItsFleets) {
    // Must stop the test if it fails, because the loop below writes up to index 100.
    ASSERT_EQ(MAXHANYFLOTTA, 100);
    for (int f = 1; f <= 100; ++f) Flottak[f].fTulaj = uint8_t(f % 9 + 1);
    Flottak[100].fAzonosito = 8072;
    // The new capacity is worked out as 200 before the call begins, so passing the address of the
    // same variable does not disturb it.
    OldReallocate(&Flottak, int(sizeof(FlottaTipus)), &MAXHANYFLOTTA, MAXHANYFLOTTA + 100);
    EXPECT_EQ(MAXHANYFLOTTA, 200);
    for (int f = 1; f <= 100; ++f) EXPECT_EQ(Flottak[f].fTulaj, f % 9 + 1) << f;
    EXPECT_EQ(Flottak[100].fAzonosito, 8072);
    FlottaTipus zero{};
    // Begins at 101, the former spare record, and ends at 201, the new one; both must be zero like
    // the fleets between them.
    for (int f = 101; f <= 201; ++f) EXPECT_EQ(std::memcmp(&Flottak[f], &zero, sizeof zero), 0) << f;
}

// --- The reset ----------------------------------------------------------------------------------------------------

TEST_F(Inter, ResetGivesTheProgramStartValues) {
    EXPECT_EQ(EN, 1);
    EXPECT_EQ(ENGRAFIKA, 1);
    EXPECT_EQ(Nehezseg, 2);
    EXPECT_EQ(CampaignType, 0);
    EXPECT_EQ(ProgramPlayers, 8);
    EXPECT_EQ(ProgramPlayers2, 16);
    EXPECT_EQ(HanyBolygo, 50);
    EXPECT_EQ(HanyBolygo2, 50);
    EXPECT_EQ(OsszHanyFlotta, 0);
    EXPECT_EQ(MAXHANYFLOTTA, 100);
    EXPECT_EQ(OsszHanyHajo, 0);
    EXPECT_EQ(MAXHANYHAJO, 100);
    EXPECT_EQ(OsszHanyTank, 0);
    ASSERT_NE(Flottak, nullptr);
    ASSERT_NE(Hajok, nullptr);
    for (int p = 0; p <= 200; ++p) {
        // A capacity of 0 still comes with a block of two records, so a planet without buildings
        // has a non-null table.
        ASSERT_NE(Epuletek[p], nullptr) << p;
        EXPECT_EQ(HanyEpuletBlokk[p], 0);
        EXPECT_EQ(HanyEpuletLefoglalva[p], 0);
        EXPECT_EQ(HanyEpulet[p], 0);
    }
    for (int e = 0; e <= 18; ++e) {
        ASSERT_NE(Tervek[e], nullptr) << e;
        EXPECT_EQ(OsszHanyTerv[e], 0);
        EXPECT_EQ(OsszHanyTervLefoglalva[e], 10);
    }
    // The spare records of the growable tables are usable (and zero) right away.
    EXPECT_EQ(Flottak[101].fTulaj, 0);
    EXPECT_EQ(Hajok[101].hTerv, 0);
    // The index is the last spare one: capacity 0 plus 1 here, and 10 plus 1 for the designs
    // below.
    EXPECT_EQ(Epuletek[200][1].eTipus, 0);
    EXPECT_EQ(Tervek[0][11].tTipus, 0);
}

TEST_F(Inter, ResetUndoesEveryChangeToTheWorld) {
    // Taken right after SetUp, so it stands for the state that a reset gives.
    uint64_t fresh = testsupport::WorldHash();

    EN = 3;
    Nehezseg = 4;
    Money[3] = 80000;
    MoneyTeruletCsuszka[2][1] = 40;
    Ev = 2327;
    Ido = 41950;
    RandSeed[20] = 99;
    Bolygok[0].pGazdagsag = 100;
    Bolygok[200].pMuholdak[7] = 1;
    // Grown tables are part of the test: the reset has to bring back the small capacity as well as
    // the contents, which the checks of 0 and 10 below confirm.
    OldReallocate(&Epuletek[5], int(sizeof(EpuletTipus)), &HanyEpuletBlokk[5], 20);
    Epuletek[5][1].eTipus = 14;
    HanyEpuletLefoglalva[5] = 1;
    Flottak[1].fTulaj = 2;
    OsszHanyFlotta = 1;
    Hajok[1].hTerv = SZABAD_TERV;
    OsszHanyHajo = 1;
    Tankok[1000].kDarab = 8;
    OsszHanyTerv[4] = 46;
    OldReallocate(&Tervek[4], int(sizeof(TervTipus)), &OsszHanyTervLefoglalva[4], 56);
    Tervek0[43].tAlap = 11;
    std::strcpy(Talalmanyok0[1].rNev, "Fighter");
    Talalmanyok[5].rProjectAllapot[1] = 5;
    Kemek[8][12].sStatusz = 3;
    KemKuldetesek[11].Engedelyezve = 1;
    Viszony[18][1].vSzovetsegiAllapot = 1;
    // Without this check a hash that ignored the world would let the comparison after the reset
    // pass.
    EXPECT_NE(testsupport::WorldHash(), fresh);

    Legacy_ResetAll();
    EXPECT_EQ(testsupport::WorldHash(), fresh);
    EXPECT_EQ(HanyEpuletBlokk[5], 0);
    EXPECT_EQ(OsszHanyTervLefoglalva[4], 10);
    EXPECT_EQ(KemKuldetesek[11].Engedelyezve, 0);
    // Templates must get their built-in values back, not zeros: tAlap returns from 11 to 5 and the
    // name to "-Fighter".
    EXPECT_EQ(Tervek0[43].tAlap, 5);
    EXPECT_STREQ(Talalmanyok0[1].rNev, "-Fighter");
}

// --- Built-in tables ----------------------------------------------------------------------------------------------

TEST(InterBuiltins, BuildingTypesCarryTheirRows) {
    struct Row {
        int type;
        EpuletLeiroTipus want;
    } rows[] = {
        {0, {0, 0, 2, 100, 10000, 300, 1500, 75, {0, 0}, 0, 0}},
        {1, {81, 0, 0, 500, 50000, 0, 500, 6, {0, 50}, 0, 0}},
        {3, {83, 1, 1, 200, 20000, 150, 150, 120, {0, 50}, 0, 1}},
        {7, {87, 1, 2, 250, 10000, 150, 400, 150, {0, 50}, 1, 0}},
        {20, {101, 3, 5, 600, 10000, 600, 5000, 20, {0, 50}, 1, 0}},
        {35, {120, 0, 3, 500, 110000, 0, 2500, 0, {0, 50}, 0, 1}},
        {43, {126, 0, 3, 150, 5000, 1000, 10, 0, {0, 50}, 0, 1}},
        {50, {131, 0, 6, 300, 10000, 700, 2000, 0, {0, 50}, 0, 0}},
        {55, {135, 2, 0, 220, 10000, 0, 600, 20, {0, 50}, 1, 0}},
    };
    // Compares field by field, so a failure points at the expression that differs and prints the
    // building type.
    for (const Row& r : rows) {
        const EpuletLeiroTipus& got = EpuletekLeiro[r.type];
        EXPECT_EQ(got.Talalmany, r.want.Talalmany) << r.type;
        EXPECT_EQ(got.KimenetTipus, r.want.KimenetTipus) << r.type;
        EXPECT_EQ(got.EnergiaFugges, r.want.EnergiaFugges) << r.type;
        EXPECT_EQ(got.EpitesiIdo, r.want.EpitesiIdo) << r.type;
        EXPECT_EQ(got.HP, r.want.HP) << r.type;
        EXPECT_EQ(got.Energia, r.want.Energia) << r.type;
        EXPECT_EQ(got.Ember, r.want.Ember) << r.type;
        EXPECT_EQ(got.Termeles, r.want.Termeles) << r.type;
        EXPECT_EQ(got.Tovabbi[0], r.want.Tovabbi[0]) << r.type;
        EXPECT_EQ(got.Tovabbi[1], r.want.Tovabbi[1]) << r.type;
        EXPECT_EQ(got.TermelesSzamit, r.want.TermelesSzamit) << r.type;
        EXPECT_EQ(got.KikapcsolvaSzamit, r.want.KikapcsolvaSzamit) << r.type;
    }
    // Starts at 1 because type 0 is the exception, with 0 in both places.
    for (int t = 1; t <= 55; ++t) {
        EXPECT_EQ(EpuletekLeiro[t].Tovabbi[0], 0) << t;
        EXPECT_EQ(EpuletekLeiro[t].Tovabbi[1], 50) << t;
    }
}

TEST_F(Inter, SpyMissionsCarryTheirRowsAndStoryMissionsStartClosed) {
    // Static, so that the expected rows' padding is zero like the table's.
    static const struct Row {
        int mission;
        KemKuldetesTipus want;
    } rows[] = {
        {0, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0}},
        {1, {1, 5, 0, 500, 50, 2000, 1, 1, 1, 100, 0, 0, 0}},
        {6, {1, 1, 2, 1000, 100, 1500, 3, 1, 20, 70, 1, 0, 0}},
        {11, {0, 0, 0, 4000, 150, 5000, 7, 5, 15, 30, 1, 0, 0}},
        {12, {1, 0, 0, 10000, 200, 20000, 8, 10, 30, 20, 1, 0, 0}},
        {13, {1, 0, 0, 500, 20, 500, 1, 1, 5, 100, 0, 0, 1}},
        {16, {0, 0, 0, 1000, 65, 500, 1, 10, 20, 10, 0, 1, 1}},
        {21, {0, 0, 0, 1000, 20, 1000, 1, 10, 20, 10, 1, 1, 0}},
        {26, {0, 0, 0, 1000, 20, 10000, 1, 10, 20, 10, 0, 1, 0}},
    };
    // Compares whole rows at once, padding included, so a difference in any field fails but is
    // reported by mission number alone.
    for (const Row& r : rows)
        EXPECT_EQ(std::memcmp(&KemKuldetesek[r.mission], &r.want, sizeof r.want), 0) << "mission " << r.mission;
    // The whole range 14 to 26 is closed at the start with StoryDonti set. Mission 11 starts
    // closed too, but is covered by its row above.
    for (int m = 14; m <= 26; ++m) {
        EXPECT_EQ(KemKuldetesek[m].Engedelyezve, 0) << m;
        EXPECT_EQ(KemKuldetesek[m].StoryDonti, 1) << m;
    }
}

TEST(InterBuiltins, InventionStrengthsAreZeroExceptTheListedItems) {
    int listed = 0;
    // Adds 1 for each non-zero entry. The total of 54 catches an entry gained or lost anywhere in
    // the table, while the pairs below check chosen values.
    for (int n = 0; n <= 192; ++n) listed += TalalmanyokrEro[n] != 0;
    EXPECT_EQ(listed, 54);
    struct Pair {
        int invention, strength;
    } pairs[] = {{0, 0}, {1, 10}, {4, 40}, {29, 1200}, {37, 100}, {42, 20}, {70, 90}, {116, 1200}, {117, 3},
                 {152, 1}, {153, 0}, {165, 8}, {173, 4}, {192, 0}};
    for (const Pair& p : pairs) EXPECT_EQ(TalalmanyokrEro[p.invention], p.strength) << p.invention;
}

TEST_F(Inter, InventionTemplatesCarryTheirItemFigures) {
    // Record 0, "none", counts as developed for everyone.
    for (int e = 0; e <= 18; ++e) EXPECT_EQ(Talalmanyok0[0].rProjectAllapot[e], 5);
    EXPECT_EQ(Talalmanyok0[1].rHP, 1);
    EXPECT_EQ(Talalmanyok0[79].rHP, 1600);
    EXPECT_EQ(Talalmanyok0[50].rHP, 0);
    EXPECT_EQ(Talalmanyok0[80].rMaxTank, 20);
    EXPECT_EQ(Talalmanyok0[11].rMaxTank, 4);
    EXPECT_EQ(Talalmanyok0[17].rMaxDarab, 255);
    EXPECT_EQ(Talalmanyok0[26].rMaxDarab, 1);
    EXPECT_EQ(Talalmanyok0[173].rMaxDarab, 1);
    EXPECT_EQ(Talalmanyok0[16].rMaxDarab, 0);
    EXPECT_EQ(Talalmanyok0[13].rHajotestFix, 1);
    EXPECT_EQ(Talalmanyok0[5].rHajotestFix, 0);
    // The building type each invention allows follows the building table; "never" (192) allows none.
    EXPECT_EQ(Talalmanyok0[81].rEpuletTipus, 1);
    // The link runs both ways: row 50 of the building table names invention 131, so record 131
    // must name type 50.
    EXPECT_EQ(Talalmanyok0[131].rEpuletTipus, 50);
    EXPECT_EQ(Talalmanyok0[135].rEpuletTipus, 55);
    EXPECT_EQ(Talalmanyok0[192].rEpuletTipus, 0);
    EXPECT_EQ(Talalmanyok0[1].rEpuletTipus, 0);
    // The live table is empty until a new game copies the templates.
    EXPECT_EQ(Talalmanyok[79].rHP, 0);
}

// Collects the inventions that the hull, pod and building tables refer to, then asks each template
// for its figures. Sets are used because several rows may name the same invention.
TEST_F(Inter, EveryItemThatIsProducedHasAPriceAndATime) {
    // What a design can be built on or fitted with, and what a colony can build.
    std::set<int> hulls, fittings, buildings;
    for (int h = 1; h <= 24; ++h)
        if (Alapok[h].aTalalmany >= 1 && Alapok[h].aTalalmany < 192) hulls.insert(Alapok[h].aTalalmany);
    for (const PodTipus& pod : PodTipusok)
        for (int32_t a : pod.talalmanyok)
            if (a != 0) fittings.insert(a);
    // Type 0 is skipped: its invention is 0, which would bring the "none" record into the price
    // check.
    for (int tipus = 1; tipus < int(std::size(EpuletekLeiro)); ++tipus)
        if (EpuletekLeiro[tipus].Talalmany < 192) buildings.insert(EpuletekLeiro[tipus].Talalmany);
    // The size checks keep the loops below from passing over empty or nearly empty sets.
    EXPECT_EQ(hulls.size(), 23u);
    EXPECT_GT(fittings.size(), 60u);
    EXPECT_GT(buildings.size(), 40u);
    for (const std::set<int>* items : {&hulls, &fittings})
        for (int a : *items) {
            EXPECT_GT(Talalmanyok0[a].rGyartasAr, 0) << "price of " << a;
            EXPECT_GT(Talalmanyok0[a].rGyartasIdo, 0) << "time of " << a;
        }
    // A building's construction time is the building table's: it has a price only.
    for (int a : buildings) EXPECT_GT(Talalmanyok0[a].rGyartasAr, 0) << "price of building " << a;
}

TEST_F(Inter, LaterGenerationsOfAnItemCostMoreAndTakeLonger) {
    struct Line {
        const char* what;
        std::vector<int> inventions;
    };
    const Line lines[] = {
        {"fighters", {1, 2, 3, 4}},
        {"warships", {5, 6, 7, 8, 9, 10, 11}},
        {"space bases", {77, 78, 79}},
        {"lasers", {17, 18, 19, 20, 21}},
        {"ship guns", {22, 23, 24, 25}},
        {"radars", {33, 34, 35, 36}},
        {"shields", {49, 50, 51, 52, 53, 54}},
        {"hyperdrives", {57, 58, 59, 60, 61}},
        {"torpedoes", {65, 66, 67}},
        {"tanks", {145, 146, 147, 148}},
        {"tank turrets", {161, 162, 163, 164, 165}},
        {"power plants", {132, 133, 134, 135}},
    };
    for (const Line& l : lines) {
        // Neighbours may be equal but must not fall, and the last must exceed the first: 10, 10,
        // 20 would pass, while 10, 10, 10 and 10, 30, 20 would fail.
        for (size_t k = 1; k < l.inventions.size(); ++k) {
            const TalalmanyTipus& elozo = Talalmanyok0[l.inventions[k - 1]];
            const TalalmanyTipus& kovetkezo = Talalmanyok0[l.inventions[k]];
            EXPECT_GE(kovetkezo.rGyartasAr, elozo.rGyartasAr) << l.what << " " << l.inventions[k];
            EXPECT_GE(kovetkezo.rGyartasIdo, elozo.rGyartasIdo) << l.what << " " << l.inventions[k];
        }
        const TalalmanyTipus& elso = Talalmanyok0[l.inventions.front()];
        const TalalmanyTipus& utolso = Talalmanyok0[l.inventions.back()];
        EXPECT_GT(utolso.rGyartasAr, elso.rGyartasAr) << l.what;
        // Decided from the first record of the line. For buildings the strict rise in time is not
        // asked, though the step-by-step comparison above still applies to them.
        const bool epulet = elso.rEpuletTipus != 0;
        if (!epulet) {
            EXPECT_GT(utolso.rGyartasIdo, elso.rGyartasIdo) << l.what;
        }
    }
}

// Checks ranges for most starting designs rather than exact hulls: tTipus 2 goes with tAlap 19 to
// 23, and tTipus 1 with 5 to 11, so a template may change hull within its group.
TEST_F(Inter, DesignTemplatesGiveTheStartingUnitsTheirHulls) {
    EXPECT_EQ(Tervek0[0].tAlap, 0);
    for (int d : {41, 42}) {
        EXPECT_EQ(Tervek0[d].tTipus, 2) << d;
        EXPECT_GE(Tervek0[d].tAlap, 19) << d;
        EXPECT_LE(Tervek0[d].tAlap, 23) << d;
    }
    for (int d : {8, 43, 44, 45}) {
        EXPECT_EQ(Tervek0[d].tTipus, 1) << d;
        EXPECT_GE(Tervek0[d].tAlap, 5) << d;
        EXPECT_LE(Tervek0[d].tAlap, 11) << d;
    }
    EXPECT_EQ(Tervek0[13].tAlap, 13);
    // Templates 1 to 46 are the filled ones and visible; from 47 to 200 each record must be zero
    // in every byte, so adding a template means moving both bounds.
    for (int d = 1; d <= 46; ++d) EXPECT_EQ(Tervek0[d].tLathato, 1) << d;
    TervTipus zero{};
    for (int d = 47; d <= 200; ++d) EXPECT_EQ(std::memcmp(&Tervek0[d], &zero, sizeof zero), 0) << d;
}

} // namespace
