// Scenario files for tests: a scenario's text from its lines, and a data folder holding scenario files over a new
// scenario game set up as the scenario start does before it loads one.
#pragma once

#include "sources_base/menus/newgame.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/legacy_files.h"
#include "tests/support/legacy_world.h"

#include <initializer_list>
#include <string>

namespace testsupport {

// The lines joined, each ended with the line end (CR LF, as the game's files have them, unless told otherwise).
inline std::string scenario_text(std::initializer_list<std::string> lines, const std::string& end = "\r\n") {
    std::string text;
    for (const std::string& line : lines) text += line + end;
    return text;
}

// A new scenario game of eight players (empire 1 the human one) in a world of 18 empires, as the scenario start
// sets it up before the load.
inline void new_scenario_game() {
    Legacy_ResetAll();
    install_newgame_templates();
    ProgramPlayers = 8;
    ProgramPlayers2 = 18;
    EN = 1;
    for (int e = 1; e <= 18; ++e) {
        PlayerKi[e] = e == 1 ? 1 : 2;
        PlayerFaj[e] = uint8_t((e - 1) % 4 + 1);
    }
    InitNewGame(4242, NEWGAME_SCENARIO, 0, 0);
}

// The round-trip scenario: 2 empires, 3 planets with buildings and tanks, a fleet, a free record, a wormhole fleet,
// two changed relations and three story values.
inline std::string round_trip_scenario() {
    return scenario_text({
        "Title The crossing", "EN 1", "Money 5000.25 3000", "Ev 2410", "Honap 4", "Nap 17", "Ido 123456",
        "ProgramPlayers 2", "ProgramPlayers2 2", "PlayerKi 1 2", "PlayerFaj 1 3", "BirodalomIsmeri 1 1 1",
        "BirodalomIsmeri 2 1 1", "RandSeed 11 12 13", "StarmapXStart 12.345", "StarmapZoom 2.5", "LaborSzint 1 2 3 4",
        "BirodalomEl 1 1", "BirodalomEro 10.5 20.25",
        "SPY 1", "sNev Whisper", "sStatusz 1", "sFaj 2", "sTudas 5 6 7 8", "sIsmerik 0 1",
        "TALALMANY", "rProjectAllapot 5 3", "rKutatasAktIdo 100 200",
        "TERV 2", "tNev Lancer", "tTipus 1", "tEro 40", "tHP 90", "tSebesseg 1.5", "tPodTalalmany 3 4",
        "TERV 2", "tNev Walker", "tTipus 2", "tEro 15", "tHP 30",
        "PLANET", "pnev Aster", "pazon 501", "px 100.5", "py -20.25", "pTulaj 1", "pFaj 1", "pLakossag 5000",
        "pFelderites 3 -2", "BUILDING", "eTipus 3", "ex 10", "ey 12", "eTulaj 1",
        "PLANET", "pnev Brill", "px 200", "py 50", "pTulaj 2", "pTank 42 3", "BUILDING", "eTipus 5", "ex 20",
        "ey 22", "eTulaj 2", "BUILDING", "eTipus 7", "ex 30", "ey 40", "eTulaj 2",
        "PLANET", "pnev Cold", "px 300", "py 60", "pSpecials 1 2",
        "Fleet 110.5, 20 2", "fNev Vanguard", "fAzonosito 3001", "fLathato 1 1", "fShip 41", "fShip 41",
        "fTank 42 2", "DUMMYFLEET",
        "Fleet 5 6 1", "fWormhole 1",
        "VISZONY 1 2", "vViszony 7000", "VISZONY 2 1", "vSzovetsegiAllapot 1",
        "vSet 101 1", "vSet 102 -7", "vSet 103 300",
    });
}

class ScenarioFolder {
public:
    ScenarioFolder() { data.write("dataraw/scenario/.folder", ""); }
    ScenarioFolder(const ScenarioFolder&) = delete;
    ScenarioFolder& operator=(const ScenarioFolder&) = delete;

    // Writes the file and answers the name LoadScenario takes for it.
    std::string write(const std::string& file, const std::string& text) const {
        data.write("dataraw/scenario/" + file, text);
        return "scenario/" + file;
    }
    // The name SaveScenario writes to for the file that LoadScenario("scenario/" + file) reads.
    static std::string save_name(const std::string& file) { return "dataraw/scenario/" + file; }
    std::string read(const std::string& file) const { return read_file(data.dir.file("dataraw/scenario/" + file)); }

    // The new scenario game, with the message clip list that the new game reads of the local race.
    void new_game() const {
        for (int race = 1; race <= 14; ++race)
            data.write("dataraw/text/uzenetanim_" + std::to_string(race) + ".txt", "\r\n");
        new_scenario_game();
    }

    LegacyDataDir data;
};

} // namespace testsupport
