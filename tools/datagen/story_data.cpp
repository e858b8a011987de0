// The story data files ("text/fleet.txt", "designs.txt", "building.txt", "values.txt"): the ships and garrisons of
// the story fleets and planets by difficulty and story strength, the stories' own designs with their name colours,
// the buildings of the story planets and the story values. Hand-written tables of our own, lines ended by CR LF.
#include "tools/datagen/datagen.h"

#include <string>

namespace datagen {

namespace {

// Joins the table lines into one file text, with CR LF after each one, the last included, so a
// file ends with a line break. Two lines "level 1" and "8021 5" become 7 + 2 + 6 + 2 = 17 bytes.
// An empty list gives an empty string, and an empty entry would give a blank line. Entries must be
// non-null, NUL-terminated strings without a line end of their own.
std::string crlf(std::initializer_list<const char*> lines) {
    std::string s;
    // append returns the string itself, so the second call adds the line end right behind the text
    // just copied.
    for (const char* line : lines) s.append(line).append("\r\n");
    return s;
}

// Ships per difficulty 1 to 4 at the story levels given; the levels between are filled in by the game.
std::string fleet_file() {
    // The order of rows matters: a "level" line heads the count rows below it, so a new row
    // belongs in the section of its level. For example, 8021's DESTROYER count at difficulty 4 is
    // 3 under level 1, 6 under level 5 and 10 under level 9. Numeric designs in the count rows
    // need a definition: 101 and 102 have theirs in the D rows further down, while 901 has its own
    // in designs_file. Keep the comma after each literal, since C++ joins neighbouring literals
    // and two rows would silently become one.
    return crlf({
        "; Story fleets: object, design, then the counts for difficulties 1 to 4.",
        "level 1",
        "8021 DESTROYER 1 2 2 3",
        "8021 101 0 0 1 1",
        "8201 FIGHTER 2 3 4 5",
        "8201 DESTROYER 1 1 2 2",
        "1081 SZALLITO 1 1 1 1",
        "-8040 102 2 3 3 4",
        "-8041 102 2 2 3 4",
        "-8042 102 1 2 3 3",
        "-8160 102 3 4 5 6",
        "830/-8301 HOSHAJO(110) 1 1 2 2",
        "; The hero fleets, the convoy and its escort (stories 176 to 190).",
        "1761 1761 1 1 1 1",
        "1761 1762 2 2 3 3",
        "1771 1771 1 1 1 1",
        "1771 1772 1 2 2 3",
        "1781 1781 1 1 1 1",
        "1781 1783 4 4 6 6",
        "1791 1791 1 1 1 1",
        "1791 1792 3 3 4 4",
        "1811 1811 1 1 1 1",
        "1811 1812 2 3 3 4",
        "1821 1821 1 1 1 1",
        "1821 1822 2 2 3 3",
        "1841 1841 1 1 1 1",
        "1841 1842 3 4 5 6",
        "1901 SZALLITO 3 3 4 4",
        "1902 DESTROYER 2 3 4 5",
        "; The heroes of the third campaign: fleet M of hero story M/10 carries one ship of its design M+1 (hero 225",
        "; has no fleet).",
        "2200 2201 1 1 1 1",
        "2210 2211 1 1 1 1",
        "2220 2221 1 1 1 1",
        "2230 2231 1 1 1 1",
        "2240 2241 1 1 1 1",
        "2260 2261 1 1 1 1",
        "2270 2271 1 1 1 1",
        "2280 2281 1 1 1 1",
        "2290 2291 1 1 1 1",
        "; Story 236's new colony: its second fleet and the colony's tanks.",
        "2361 DESTROYER 2 2 3 3",
        "2361 SZALLITO 1 1 1 1",
        "-2360 901 2 2 3 4",
        "; The fables' fleets: the convoy's avengers (301), the merchant and the pirates after him (311).",
        "3011 DESTROYER 2 3 4 5",
        "4041 SZALLITO 2 2 3 3",
        "4041 DESTROYER 1 1 1 1",
        "3111 FIGHTER 3 4 5 6",
        "3111 DESTROYER 1 2 2 3",
        "; The storyline chapters 808 to 817: the strike target's garrison (808), the siege ship with its bases'",
        "; guards and garrisons (809), the self-destruct planet and the triangle's corners (814, 815), the raider (817)",
        "; and the outpost's fleet (816).",
        "-8080 102 3 4 5 6",
        "8091 DESTROYER 1 1 1 1",
        "8092 DESTROYER 1 2 2 3",
        "8093 DESTROYER 1 2 2 3",
        "8094 DESTROYER 1 2 2 3",
        "-8091 102 1 2 2 3",
        "-8092 102 1 2 2 3",
        "-8093 102 1 2 2 3",
        "-8140 102 2 3 4 5",
        "-8150 102 2 2 3 3",
        "-8151 102 2 2 3 3",
        "-8152 102 2 2 3 3",
        "8170 DESTROYER 3 4 5 6",
        "8185 DESTROYER 2 3 4 5",
        "level 5",
        "8021 DESTROYER 3 4 5 6",
        "8021 101 1 1 2 2",
        "8201 FIGHTER 5 6 8 9",
        "8201 DESTROYER 2 3 4 5",
        "level 9",
        "8021 DESTROYER 6 7 9 10",
        "8201 FIGHTER 8 10 12 14",
        "D 101 \"Vigil Lancer\" II 0 HDestroyer 17/2 18/1 13/1",
        "D 102 \"Bastion Crawler\" NN 0 Tank2 145/1 17/1",
        "C101 120,200,255",
        "; The ships of the hero stories: flagships carry their fleet's id, escorts the next ones.",
        "D 1761 \"Ember Wing\" NN 0 Cruiser 17/3 18/2 13/1",
        "D 1762 \"Ember Spark\" NN 0 Destroyer 17/2 18/1",
        "D 1771 \"Iron Vow\" NN 0 Battleship 17/4 18/2 13/2",
        "D 1772 \"Iron Oath\" NN 0 Cruiser 17/3 18/1",
        "D 1781 \"Legion Carrier\" NN 0 Battleship 17/3 18/2 13/1",
        "D 1782 \"Legion Transport\" NN 0 Transport 13/1",
        "D 1783 \"Legion Walker\" NN 0 Tank2 145/1 17/1",
        "D 1791 \"Storm Leader\" NN 0 Battleship 17/4 18/3 13/2",
        "D 1792 \"Storm Hound\" NN 0 Cruiser 17/3 18/1",
        "D 1811 \"Patron Warden\" NN 0 Battleship 17/4 18/2 13/2",
        "D 1812 \"Patron Blade\" NN 0 Cruiser 17/3 18/2",
        "D 1821 \"Gray Lance\" NN 0 Battleship 17/4 18/3 13/2",
        "D 1822 \"Gray Spear\" NN 0 Cruiser 17/3 18/2",
        "D 1841 \"Turncoat\" NN 0 Battleship 17/4 18/4 13/3",
        "D 1842 \"Turncoat Escort\" NN 0 Cruiser 17/3 18/2 13/1",
        "D 1801 \"Lone Sovereign\" NN 0 Cruiser 17/1",
        "D 2431 \"Swift Ember\" NN 0 Destroyer 17/2 18/1",
        "D 2432 \"Quiet Shield\" NN 0 Destroyer 17/1 18/2",
        "D 2433 \"Keen Arrow\" NN 0 Cruiser 17/3 18/1",
        "D 2434 \"Warden Star\" NN 0 Cruiser 17/2 18/3",
        "D 2435 \"Red Hammer\" NN 0 Cruiser 17/3 18/2",
        "D 2436 \"Sun Piercer\" NN 0 Battleship 17/4 18/2 13/1",
        "D 2437 \"Night Bastion\" NN 0 Battleship 17/3 18/4 13/1",
        "D 2438 \"Storm Crown\" NN 0 Battleship 17/4 18/3 13/2",
        "D 2439 \"Last Light\" NN 0 Battleship 17/5 18/4 13/3",
        "; The third campaign's hero ships, hidden from the design list like the other heroes'.",
        "D 2201 \"Corsair Queen\" NN 0 HCorvette 17/3 18/2",
        "D 2211 \"Steady Eye\" NN 0 Cruiser 17/3 18/3 13/1",
        "D 2221 \"Wasp Prince\" NN 0 Destroyer 17/3 18/1",
        "D 2231 \"Old Ironside\" NN 0 Destroyer 17/2 18/2",
        "D 2241 \"Flame Herald\" NN 0 Cruiser 17/4 18/2 13/1",
        "D 2261 \"Twin Comet\" NN 0 HDestroyer 17/3 18/2",
        "D 2271 \"Vagrant Blade\" NN 0 Corvette 17/2 18/2",
        "D 2281 \"Sure Shot\" NN 0 HDestroyer 17/3 18/1",
        "D 2291 \"Dawn Breaker\" NN 0 Battleship 17/5 18/4 13/2",
    });
}

// Same columns as the D rows of fleet_file, but without the leading D. The two tables share no
// design id: 101 and 102 are defined there, 103 to 105 here. Keep new ids distinct across both,
// because the count rows of fleet_file refer to designs by id, as "-2360 901" does to the Grateful
// Walker below.
std::string designs_file() {
    // Read a row by its fields: 104 is "Long Watch", shown, of the owner's race, a Cruiser with
    // pods 17/3, 18/2 and 13/1, so three of invention 17, two of 18 and one of 13. The escaped
    // quotes are part of the file and hold a name with spaces together as one field. A C row
    // carries the name colour of the design whose number follows the letter, so C104 goes with
    // 104.
    return crlf({
        "; Story designs: id, \"name\", II shown or NN hidden, race (0: the owner's), hull, invention/amount pods.",
        "103 \"Shardwing\" II 0 Fighter2 17/1",
        "104 \"Long Watch\" II 0 Cruiser 17/3 18/2 13/1",
        "105 \"Cinder Ark\" NN 11 Battleship 17/4 18/2 13/2",
        "; Story 8 offers design 81 on the exchange, hidden until bought; story 51 halves the price of design 511.",
        "81 \"Market Seeker\" NN 0 HDestroyer 17/2 18/2",
        "511 \"Hunter's Legacy\" II 0 Cruiser 17/3 18/2 13/1",
        "; Story 235's reward fleets: ships 2350 to 2357, one tier better each, and their tanks 901 to 903.",
        "2350 \"Grateful Scout\" NN 0 Destroyer 17/1 18/1",
        "2351 \"Grateful Guard\" NN 0 Destroyer 17/2 18/1",
        "2352 \"Grateful Lancer\" NN 0 HDestroyer 17/2 18/2",
        "2353 \"Grateful Warden\" NN 0 Corvette 17/3 18/2",
        "2354 \"Grateful Knight\" NN 0 HCorvette 17/4 18/2 13/1",
        "2355 \"Grateful Hammer\" NN 0 Cruiser 17/3 18/3 13/1",
        "2356 \"Grateful Bulwark\" NN 0 HCruiser 17/4 18/3 13/1",
        "2357 \"Grateful Crown\" NN 0 Battleship 17/5 18/4 13/2",
        "901 \"Grateful Walker\" NN 0 Tank1 145/1",
        "902 \"Grateful Strider\" NN 0 Tank2 145/1 17/1",
        "903 \"Grateful Colossus\" NN 0 Tank3 145/2 17/1",
        "; Chapter 808's reward: the tanks the freed empire gives the player.",
        "802 \"Strike Walker\" NN 0 Tank2 145/1 17/1",
        "; Trade designs take the automatic ids from 10000 on.",
        "\"Tally Skiff\" II 0 Destroyer 17/1",
        "\"Ledger Hauler\" II 0 Transport 13/1",
        "\"Brass Courier\" II 0 Corvette 17/1 18/1",
        "\"Market Tank\" II 0 Tank1 145/1",
        "C103 255,210,60",
        "C104 90,255,140",
        "C105 255,80,40",
    });
}

// One row stands for one building, so a planet's number repeats: 8010 has three rows. Planets are
// written as positive numbers here, while their garrison rows in fleet_file carry a minus sign, as
// with 8140 and -8140. Change both when a planet's number changes.
std::string building_file() {
    // In "8010 10 20" planet 8010 gets a building of type 10 with 20 percent damage; a last field
    // of 0 means undamaged.
    return crlf({
        "; Story planet buildings: planet (or condition story/planet), building type, damage in percent.",
        "8010 52 0",
        "8010 10 20",
        "8010 32 0",
        "8011 53 10",
        "8011 33 0",
        "830/8301 52 0",
        "830/8301 34 0",
        "830/8302 35 15",
        "2360 1 0",
        "2360 52 0",
        "2360 32 0",
        "; The siege bases of chapter 809 and chapter 814's planet with its self-destruct building (type 43).",
        "8091 52 0",
        "8092 52 0",
        "8093 52 0",
        "8140 43 0",
        "8140 10 0",
    });
}

// Holds one unscaled number per id, unlike the four counts per difficulty in fleet_file. The same
// number can appear in both tables with different meanings: 8021 is an object there and a value of
// 5 here.
std::string values_file() {
    return crlf({
        "; Story values: id, value (scaled for the difficulty when read).",
        "8021 5",
        "8022 12",
        "8201 30",
        "8301 8",
    });
}

} // namespace

// Builds and writes the four tables one after another and returns true only when each write
// succeeded. The tables take no input, so every run passes the same text to the output.
bool write_story_data(output_t& out) {
    // The && chain stops at the first failed write: the later tables are then neither built nor
    // written, and nothing here removes the files written before it.
    return out.write("dataraw/text/fleet.txt", fleet_file()) && out.write("dataraw/text/designs.txt", designs_file()) &&
           out.write("dataraw/text/building.txt", building_file()) && out.write("dataraw/text/values.txt", values_file());
}

} // namespace datagen
