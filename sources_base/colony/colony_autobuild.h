// Autobuild programmes: the ten programme files read at start-up, each planet's proposal of the building it needs
// most (first against its worst problems, else the next wish of its programme), and each empire's one building per
// daily economy pass. Legacy thread only; no random draw.
#pragma once

#include <cstdint>

struct EconomyPass;
struct PlanetTally;

// Building groups 1 to 28: the range of building types of each group and the problem it answers (0 none).
// Groups 1 to 16 carry the keywords of the programme files.
extern const int32_t AutoBuildMitEpitMin[29];
extern const int32_t AutoBuildMitEpitMax[29];
extern const int32_t AutoBuildHanyasProblema[29];
extern const char* const AutoBuildNevek[17];
// Per group the highest type of the group that the planet's owner has invented, 0 none (scratch of a planet).
extern int32_t AutoBuildMitEpit[29];

// Programmes 1 to 10: the wish list (entries 1 to 50, groups 1 to 16, 0 after the last), the problem threshold in
// problem points and the weight of the wish list against the problems.
extern int32_t AutoBuildEgyebEpitendok[11][51];
extern int32_t AutoBuildProblemaAlsoSzazalek[11];
extern int32_t AutoBuildEgyebSzazalek[11];

// Reads the ten programme files "autobld1.txt" to "autobld10.txt" of the text folder. Called once at start-up.
void INIT_AutoBuild();

// The candidate step of a daily pass for planet p, after its problems (the pass's targets) are known: the planet's
// accumulated priority grows and its proposal may become its owner's candidate.
void AutoBuild_Candidate(int p, EconomyPass& pass);
// The building step after every planet of a daily all-planets pass: each empire builds its candidate or holds
// money back for it.
void AutoBuild_Build(EconomyPass& pass);
