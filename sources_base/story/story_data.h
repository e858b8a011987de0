// The story data files: the ships of story fleets and the tanks of story planets by difficulty and story strength
// ("fleet.txt"), the story's own designs with their colours ("designs.txt"), the buildings of story planets
// ("building.txt") and numeric story values ("values.txt"), and the operations that apply them. Read again at every
// new game; not saved. Legacy thread only.
#pragma once

#include <cstdint>

constexpr int ST_MAX_FLOTTA_DATA = 400;
constexpr int ST_MAX_DESIGN_DATA = 500;
constexpr int ST_MAX_DESIGN_COLOR_DATA = 200;
constexpr int ST_MAX_BUILDING_DATA = 300;
constexpr int ST_MAX_VALUE_DATA = 100;
constexpr int ST_MAX_DESIGN_NAME = 20;
constexpr int ST_MAX_POD = 12;
// The first automatic design id, given to the designs of the files that carry no id of their own (trade designs).
constexpr int ST_ELSO_AUTO_TERV = 10000;

// One (condition, object, design) of "fleet.txt". object: a story fleet id, or the negated story planet id of a
// garrison; design above 0 a story design id, else the design index -design.
struct StoryFlottaDataTipus {
    int32_t feltetel; // the story that must run (0: always)
    int32_t object;
    int32_t design;
    int16_t db[4][9]; // count per difficulty - 1 and story level - 1; -1 while not given
};

struct StoryDesignDataTipus {
    int32_t id;
    char nev[24]; // at most 20 characters
    int32_t lathato;
    int32_t faj;  // race of origin; 0 or below: the receiving empire's
    int32_t alap; // hull 1 to 23
    int32_t hanypod;
    int32_t podDarab[ST_MAX_POD + 1];      // places 1 to hanypod
    int32_t podTalalmany[ST_MAX_POD + 1];  // places 1 to hanypod
};

struct StoryDesignColorDataTipus {
    int32_t id;
    int32_t c1, c2, c3;
};

struct StoryBuildingDataTipus {
    int32_t feltetel;
    int32_t bolygo; // story planet id
    int32_t tipus;  // building type 1 to 55
    int32_t serules; // initial damage in percent
};

struct StoryValueDataTipus {
    int32_t id;
    int32_t ertek;
};

extern StoryFlottaDataTipus StoryFlottaData[ST_MAX_FLOTTA_DATA];
extern StoryDesignDataTipus StoryDesignData[ST_MAX_DESIGN_DATA];
extern StoryDesignColorDataTipus StoryDesignColorData[ST_MAX_DESIGN_COLOR_DATA];
extern StoryBuildingDataTipus StoryBuildingData[ST_MAX_BUILDING_DATA];
extern StoryValueDataTipus StoryValueData[ST_MAX_VALUE_DATA];
extern int32_t StoryFlottaDataMut, StoryDesignDataMut, StoryDesignColorDataMut, StoryBuildingDataMut,
    StoryValueDataMut;
// The next automatic design id; the story level that the counts of "fleet.txt" fill.
extern int32_t StoryDesignElsoTerv, akt_flotta_level;
// The story fleet id whose script filling is blocked because the fleet file filled it; 0 none.
extern int32_t DisableAddShip;

// Empties the five tables and restarts the automatic ids (the new-game reset does it before reading).
void StoryData_Clear();
// Each reads its file by the legacy line reader; a missing file reads as no lines.
void ReadFlottaData();
void ReadValues();
void ReadBuildingData();
void ReadDesignData();
// One line each; the fleet table is completed by StoryData_CompleteFlotta after the last line.
void ParseFlottaData(const char* line);
void ParseDesignData(const char* line);
void ParseDesignColorData(const char* line);
void ParseBuildingData(const char* line);
void ParseValueData(const char* line);
// Fills every level of every record that the file did not give from the levels it gave.
void StoryData_CompleteFlotta();

// The story strength level 1 to 9 from the player's planet count.
int GetRndStoryLevel();
// The story value by id, scaled for the difficulty; 10 for an id not in the file.
int st_GetValue(int id);
// The empire's design made from the story design id (made now when missing); default when there is no such story
// design.
int st_GetTerv(int empire, int storyDesignId, int defaultDesign);
// Hides the empire's design made from the story design id.
void st_RemoveTerv(int empire, int storyDesignId);
// A random automatic (trade) story design id with its hull into *hull; 0 when none.
int st_GetRandomTradeTerv(int* hull);
// The colour of a story design's name, 0x00c3c2c1; 0 when the file gives none.
int st_GetTervSzin(int storyDesignId);
void st_SetTervSzin(int storyDesignId, int c1, int c2, int c3);
// Fills a new story fleet, a story planet's garrison and a story planet's buildings from the files.
void AutoAddship(int fleetIndex, int storyFleetId);
void AutoAddtank(int storyPlanetId);
void AutoAddBuilding(int storyPlanetId);
// The design dump of the developer console: does nothing.
void Debug_SaveTerv(int empire, int design);
