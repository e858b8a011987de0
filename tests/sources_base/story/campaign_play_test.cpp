// A Normal campaign's first year on the generated set, played headless in the program's own main loop by the explorer
// of tests/support/playtest/ (it reads its messages, sends its fleets to the stars it does not know, settles the free
// planets it knows and meets a fleet that attacks it): the opening stories come, a story value's wait apart, an
// empire is met and the player fights a space battle on the battle screen. A new game starts every random stream
// from the same state (the play test's seed 0), so the run is the same every time.
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/story/campaign_setup.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_data.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_fate.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"
#include "tests/support/playtest/playtest.h"
#include "tests/support/world_hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

namespace {

bool have_generated_set() { return std::filesystem::exists(std::filesystem::path(QTV_GENERATED_SET) / "datagen.stamp"); }

TEST(CampaignPlay, TheFirstYearOfANormalCampaignBringsItsOpeningsAContactAndABattle) {
    if (!have_generated_set())
        GTEST_SKIP() << "no generated set at " << QTV_GENERATED_SET << ": CTest's fixture generated_set writes it";
    testsupport::playtest_options_t o;
    o.campaign = 1;
    o.difficulty = 2;
    o.player = testsupport::playtest_player_t::explorer;
    o.days = 360;
    o.set = QTV_GENERATED_SET;
    // The waits of the opening dealer, as the game reads them at this difficulty.
    std::vector<int> waits;
    std::set<int> openings;
    o.script = [&](int day) {
        if (day != 0) return;
        for (int id = 1; id <= 6; ++id) waits.push_back(st_GetValue(id));
        for (int pool = 0; pool < 6; ++pool)
            for (int k = 1; k <= StoryEleje[pool][0]; ++k) openings.insert(StoryEleje[pool][k]);
    };
    const testsupport::playtest_result_t r = testsupport::play_headless(o);
    ASSERT_TRUE(r.started);
    ASSERT_EQ(waits.size(), 6u);
    const std::string table = testsupport::playtest_table(r);

    std::vector<int> days;
    for (const testsupport::playtest_story_t& s : r.stories)
        if (openings.count(s.id)) days.push_back(s.day);
    ASSERT_EQ(days.size(), 4u) << "four openings in the first year\n" << table;
    EXPECT_GE(days[0], 220) << "the first after the dealer's first wait of 220 to 280 days";
    EXPECT_LE(days[0], 281);
    for (size_t k = 1; k < days.size(); ++k) {
        // Each wait is the value of the pool just dealt; type 1 deals pools 0, 1, 2 and 5.
        static const int pools[] = {0, 1, 2, 5};
        EXPECT_NEAR(days[k] - days[k - 1], waits[size_t(pools[k - 1])], 1) << "opening " << k + 1;
        EXPECT_GE(days[k] - days[k - 1], 20) << "the openings are a story value apart, not days";
    }
    EXPECT_GT(days.back() - days.front(), 30) << "not all inside a month";
    EXPECT_GE(r.first_contact, 0) << "an empire met\n" << table;
    EXPECT_LT(r.first_contact, 360);
    EXPECT_GE(r.first_shown_space_battle, 0) << "a space battle fought on the battle screen\n" << table;
    EXPECT_LT(r.first_shown_space_battle, 360);
    int messages = 0;
    for (const testsupport::playtest_month_t& m : r.months) messages += m.messages;
    EXPECT_GE(messages, 3) << "the openings' messages reach the player";
}

// A new game starts every random stream from 0 whatever its seed: the play test's seed sets them once the game is set
// up, so that the same seed plays the same campaign and another seed another (its computer empires draw otherwise).
TEST(CampaignPlay, TheSameSeedPlaysTheSameCampaignAndAnotherSeedAnother) {
    if (!have_generated_set())
        GTEST_SKIP() << "no generated set at " << QTV_GENERATED_SET << ": CTest's fixture generated_set writes it";
    // The planets and fleets after a month of a Normal campaign no one plays: what the seed gives the C generator
    // besides (the rulers' trivia, the battlefields' weather) is no other campaign.
    auto world_after_a_month = [](uint32_t seed) {
        testsupport::playtest_options_t o;
        o.campaign = 1;
        o.difficulty = 2;
        o.map = 2;
        o.storyline = 1;
        o.days = 31;
        o.seed = seed;
        o.set = QTV_GENERATED_SET;
        uint64_t hash = 0;
        o.script = [&hash](int day) {
            if (day == 30) hash = testsupport::WorldHash({"Bolygok", "Flottak"});
        };
        EXPECT_TRUE(testsupport::play_headless(o).started) << "seed " << seed;
        return hash;
    };
    const uint64_t two = world_after_a_month(2);
    ASSERT_NE(two, 0u) << "the month was played";
    EXPECT_EQ(world_after_a_month(2), two) << "the same seed, the same campaign";
    EXPECT_NE(world_after_a_month(3), two) << "another seed, another campaign";
    EXPECT_NE(world_after_a_month(0), two) << "the game's own streams, another campaign";
}

// --- The conqueror: its settling, and its wins from a set-up state -------------------------------------------------

int planets_held(int empire) {
    int n = 0;
    for (int p = 1; p <= std::min(HanyBolygo, 200); ++p) n += LetezoBolygo(p) && Bolygok[p].pTulaj == empire;
    return n;
}

// The empire falls as the game ends one: its planets free, its fleets gone.
void empire_falls(int empire) {
    for (int p = 1; p <= std::min(HanyBolygo, 200); ++p)
        if (Bolygok[p].pTulaj == empire) BolygoElfoglal(p, 0);
    BirodalomMeghal(empire);
}

void fleets_of_gone(int empire) {
    for (int f = 1; f <= OsszHanyFlotta; ++f)
        if (FlottaHasznalt(f) && Flottak[f].fTulaj == empire) FlottaDelete(f);
}

// A fleet of the player's strongest warships, each with a tank of its strongest tank design aboard, at the point.
int armada(float x, float y, int ships) {
    const int f = FlottaNew("Armada", EN, 0, x, y, 0.0f);
    AddShips(f, testsupport::playtest_strongest_design(1), ships);
    TankNew(f, testsupport::playtest_strongest_design(2), ships);
    return f;
}

testsupport::playtest_options_t conqueror(int campaign, int difficulty, int storyline, int days) {
    testsupport::playtest_options_t o;
    o.campaign = campaign;
    o.difficulty = difficulty;
    o.storyline = storyline;
    o.player = testsupport::playtest_player_t::conqueror;
    o.days = days;
    o.set = QTV_GENERATED_SET;
    return o;
}

// The owner's planet nearest the planet, 0 none.
int nearest_planet_of(int owner, int to) {
    auto d2 = [to](int p) {
        const float dx = Bolygok[p].px - Bolygok[to].px, dy = Bolygok[p].py - Bolygok[to].py;
        return dx * dx + dy * dy;
    };
    int nearest = 0;
    for (int p = 1; p <= std::min(HanyBolygo, 200); ++p)
        if (Bolygok[p].pTulaj == owner && (nearest == 0 || d2(p) < d2(nearest))) nearest = p;
    return nearest;
}

// Every empire of the player's eight knows the player and is known to it, as after a contact.
void meet_every_empire() {
    for (int e = 1; e <= 8; ++e) {
        BirodalomIsmeri[EN][e] = BirodalomIsmeri[e][EN] = 1;
        FelfedezBirodalom(e, false);
    }
}

bool answered(const testsupport::playtest_result_t& r, int kind, int answer) {
    return std::find(r.answers.begin(), r.answers.end(), std::pair<int, int>{kind, answer}) != r.answers.end();
}

// The conqueror settles the free planets it finds: the colony ships it orders on the home's line are built and fly
// out, though the same day's look at the lines finds that line still empty (an order takes effect on the next
// tick) and would put a warship in the coloniser's place.
TEST(CampaignPlay, TheConquerorsColonyShipsAreBuiltAndSettlePlanetsInItsFirstMonths) {
    if (!have_generated_set())
        GTEST_SKIP() << "no generated set at " << QTV_GENERATED_SET << ": CTest's fixture generated_set writes it";
    testsupport::playtest_options_t o = conqueror(1, 2, 1, 240);
    int at_start = -1;
    std::set<int> colonisers;
    o.script = [&](int day) {
        if (day == 0) at_start = planets_held(EN);
        for (int f = 1; f <= OsszHanyFlotta; ++f)
            if (FlottaHasznalt(f) && Flottak[f].fTulaj == EN && (Flottak[f].fFlags & fSpecKolonizalo))
                colonisers.insert(f);
    };
    const testsupport::playtest_result_t r = testsupport::play_headless(o);
    ASSERT_TRUE(r.started);
    const std::string table = testsupport::playtest_table(r);
    ASSERT_GE(at_start, 1);
    EXPECT_GE(colonisers.size(), 2u) << "colony ships sent to settle\n" << table;
    ASSERT_FALSE(r.months.empty());
    EXPECT_GE(r.months.back().planets[size_t(r.player)], at_start + 2) << "planets settled\n" << table;
}

// Every rival but one falls in the first days and the last one keeps one planet and no fleet: the victory check
// offers its surrender (message 9200), and the conqueror, who reads the offer on the messages screen and takes it,
// wins the campaign a day later. Without the offer's dialogue in the generated set there is nothing to take.
TEST(CampaignPlay, TheConquerorTakesTheLastEnemysSurrenderAndWins) {
    if (!have_generated_set())
        GTEST_SKIP() << "no generated set at " << QTV_GENERATED_SET << ": CTest's fixture generated_set writes it";
    testsupport::playtest_options_t o = conqueror(1, 1, 1, 90);
    int last = 0;
    o.script = [&](int day) {
        if (day != 1) return;
        for (int e = 1; e <= 8; ++e)
            if (e != EN && BirodalomEl[e] && (last == 0 || planets_held(e) < planets_held(last))) last = e;
        for (int e = 1; e <= 8; ++e) {
            BirodalomIsmeri[EN][e] = BirodalomIsmeri[e][EN] = 1;
            if (e != EN && e != last && BirodalomEl[e]) empire_falls(e);
        }
        bool kept = false;
        for (int p = 1; p <= std::min(HanyBolygo, 200); ++p)
            if (Bolygok[p].pTulaj == last) {
                if (kept) BolygoElfoglal(p, EN);
                kept = true;
            }
        fleets_of_gone(last);
        int home = 0;
        for (int p = 1; p <= std::min(HanyBolygo, 200) && home == 0; ++p)
            if (Bolygok[p].pTulaj == EN) home = p;
        armada(Bolygok[home].px, Bolygok[home].py, 20);
    };
    const testsupport::playtest_result_t r = testsupport::play_headless(o);
    ASSERT_TRUE(r.started);
    const std::string table = testsupport::playtest_table(r);
    ASSERT_NE(last, 0);
    ASSERT_EQ(r.outcome, testsupport::playtest_outcome_t::won) << table;
    EXPECT_EQ(r.how, "surrender");
    EXPECT_TRUE(answered(r, 9200, 2)) << "the offer taken on the messages screen";
    EXPECT_LT(r.days, 30) << "won in days, not months";
}

// The war on empire 5 of the second campaign type (chapter 863) from a set-up state: empire 5 is down to one planet,
// known to the player and without fleets, and the player's armada waits near it. The conqueror, told by the
// chapter's message that the war has come, takes the planet; empire 5 falls and the storyline wins the campaign.
TEST(CampaignPlay, TheConquerorWinsTheSecondCampaignTypesWarOnEmpire5) {
    if (!have_generated_set())
        GTEST_SKIP() << "no generated set at " << QTV_GENERATED_SET << ": CTest's fixture generated_set writes it";
    testsupport::playtest_options_t o = conqueror(2, 2, 1, 120);
    int last = 0, started = -1;
    o.script = [&](int day) {
        if (day != 1) return;
        for (int e = 1; e <= 8; ++e) BirodalomIsmeri[EN][e] = BirodalomIsmeri[e][EN] = 1;
        int home = 0;
        for (int p = 1; p <= std::min(HanyBolygo, 200) && home == 0; ++p)
            if (Bolygok[p].pTulaj == EN) home = p;
        // Empire 5 keeps its planet nearest the player's home; the player knows it and empire 1's planets.
        last = nearest_planet_of(5, home);
        for (int p = 1; p <= std::min(HanyBolygo, 200); ++p) {
            if (Bolygok[p].pTulaj == 5 && p != last) BolygoElfoglal(p, 0);
            if (Bolygok[p].pTulaj == 1 || p == last) Bolygok[p].pFelderites[EN] = 1;
        }
        fleets_of_gone(5);
        armada(Bolygok[last].px + 15.0f, Bolygok[last].py, 30);
        if (StartStory(863, true)) started = day;
    };
    const testsupport::playtest_result_t r = testsupport::play_headless(o);
    ASSERT_TRUE(r.started);
    const std::string table = testsupport::playtest_table(r);
    ASSERT_NE(last, 0);
    ASSERT_EQ(started, 1) << "chapter 863 starts";
    ASSERT_EQ(r.outcome, testsupport::playtest_outcome_t::won) << table;
    EXPECT_EQ(r.how, "storyline");
    EXPECT_LT(r.days, 90) << "won within three months\n" << table;
}

// Chapter 857 from a set-up state: every empire known and at peace, the player with money for gifts. The chapter
// courts the strongest rival but empire 5 and the strongest of all, a computer empire takes an alliance only from a
// pact a year old and with a high regard, and the conqueror, who befriends it with talk and gifts on the diplomacy
// screen instead of making war on it, gets the pact and then the alliance, which ends the chapter (message 8574).
TEST(CampaignPlay, TheConquerorEndsChapter857WithTheAllianceItCourts) {
    if (!have_generated_set())
        GTEST_SKIP() << "no generated set at " << QTV_GENERATED_SET << ": CTest's fixture generated_set writes it";
    testsupport::playtest_options_t o = conqueror(1, 1, 1, 560);
    int courted = 0, started = -1, pact = -1, alliance = -1, war = -1;
    ViszonyTipus regard{};
    o.script = [&](int day) {
        if (day == 1) {
            meet_every_empire();
            MoneyHozzaadOld(EN, 0, 400000);
            if (StartStory(857, true)) started = day;
        }
        // The chapter names the empire at its first check.
        if (courted == 0 && started >= 0) courted = st_vGet(8579);
        if (courted < 1 || courted > 8) return;
        const int state = Viszony[EN][courted].vSzovetsegiAllapot;
        regard = Viszony[courted][EN];
        if (state == 4 && pact < 0) pact = day;
        if (state == 5 && alliance < 0) alliance = day;
        if (state == 1 && war < 0) war = day;
    };
    const testsupport::playtest_result_t r = testsupport::play_headless(o);
    ASSERT_TRUE(r.started);
    const std::string table = testsupport::playtest_table(r);
    ASSERT_EQ(started, 1) << "chapter 857 starts";
    ASSERT_GE(courted, 1) << "the chapter names an empire";
    ASSERT_LE(courted, 8);
    EXPECT_EQ(war, -1) << "no war with the courted empire, from day " << war << "\n" << table;
    ASSERT_GE(pact, 0) << "the pact taken\n" << table;
    ASSERT_GE(alliance, 0) << "the alliance taken; the pact from day " << pact << ", the courted empire's regard "
                           << regard.vViszony << ", its memory of wars " << regard.vRegiHaboruk << "\n"
                           << table;
    EXPECT_GE(alliance - pact, 360) << "an alliance only from a pact a year old";
    bool ended = false;
    for (const auto& m : r.messages) ended = ended || m.kind == 8574;
    EXPECT_TRUE(ended) << "the chapter ends with the alliance's message";
}

// Chapter 858 from a set-up state: chapter 857 has named the empire it courts and the two are allied when the last
// campaign on empire 5 begins, and the conqueror's armada stands at the ally's planet nearest empire 5's. The
// conqueror takes chapter 858's planet of empire 5 and never turns on its ally (the courted empire stayed an enemy
// once the last campaign began, and its planets, preferred while it was courted, were the first the fleet went for).
TEST(CampaignPlay, TheConquerorFightsTheLastChaptersWarOnEmpire5AndKeepsItsAlly) {
    if (!have_generated_set())
        GTEST_SKIP() << "no generated set at " << QTV_GENERATED_SET << ": CTest's fixture generated_set writes it";
    testsupport::playtest_options_t o = conqueror(1, 1, 1, 240);
    int courted = 0, started857 = -1, started858 = -1, ally_lost = -1, alliance_broken = -1, base = 0;
    o.script = [&](int day) {
        if (day == 1) {
            meet_every_empire();
            if (StartStory(857, true)) started857 = day;
        }
        if (courted == 0 && started857 >= 0) courted = st_vGet(8579);
        if (courted < 1 || courted > 8) return;
        // The conqueror reads chapter 857's message on the day after it came.
        if (day == 3) {
            Viszony[EN][courted].vSzovetsegiAllapot = Viszony[courted][EN].vSzovetsegiAllapot = 5;
            fleets_of_gone(5);
            for (int p = 1; p <= std::min(HanyBolygo, 200); ++p)
                if (Bolygok[p].pTulaj == 5 || Bolygok[p].pTulaj == courted) Bolygok[p].pFelderites[EN] = 1;
            if (StartStory(858, true)) started858 = day;
        }
        // The chapter marks its planet of empire 5 at its first run; the armada comes then.
        if (started858 >= 0 && base == 0) {
            int target = 0;
            for (int p = 1; p <= std::min(HanyBolygo, 200) && target == 0; ++p)
                if (BolygoInfoIs(p, -8580)) target = p;
            if (target == 0) return;
            base = nearest_planet_of(courted, target);
            if (base) armada(Bolygok[base].px + 3.0f, Bolygok[base].py, 60);
        }
        if (day > 3 && started858 >= 0) {
            if (base && Bolygok[base].pTulaj != courted && ally_lost < 0) ally_lost = day;
            if (Viszony[EN][courted].vSzovetsegiAllapot != 5 && alliance_broken < 0) alliance_broken = day;
        }
    };
    const testsupport::playtest_result_t r = testsupport::play_headless(o);
    ASSERT_TRUE(r.started);
    const std::string table = testsupport::playtest_table(r);
    ASSERT_EQ(started857, 1) << "chapter 857 starts";
    ASSERT_EQ(started858, 3) << "chapter 858 starts";
    ASSERT_NE(base, 0) << "the ally holds a planet";
    EXPECT_EQ(alliance_broken, -1) << "the alliance broken on day " << alliance_broken << "\n" << table;
    EXPECT_EQ(ally_lost, -1) << "the ally's planet taken on day " << ally_lost << "\n" << table;
    bool taken = false;
    for (const auto& m : r.messages) taken = taken || m.kind == 8581;
    EXPECT_TRUE(taken) << "chapter 858's planet of empire 5 taken\n" << table;
}

} // namespace
