// The colony's speech table; see the header.
#include "sources_base/colony/colony_speech.h"

#include "sources_base/sound/sound.h"
#include "sources_base/sound/speech.h"

#include <cstdio>
#include <cstring>

namespace {

// Registers the soldiers' speech files with ColonySpeaker, building each file name from a compact
// table. A row ties an event to its folder and to three strings of line numbers, one for each
// voice set. InitColonySpeech walks events, sets, soldiers and line numbers in that nesting and
// adds one file per combination.
struct Esemeny {
    int esemeny;
    const char* mappa;
    // The line numbers of voice sets H, B and P, as they appear in the file names; each soldier of a set has them.
    const char* sorok[3];
};

// The numbers stay text because they go into the file names unchanged: leading zeros count, and
// "17a" is not a number. Spaces separate them.
constexpr Esemeny Esemenyek[] = {
    {BESZED_MOVE, "Move",
     {"02 03 04 05 06 07 24 25 26 27 28 29 30 32 33", "01 02 03 04 05 06 07 08 09", "01 02 03 04 05 06 07 08"}},
    {BESZED_SELECTION, "Selection", {"01 09 10 11 12 13", "10 11 12 13 14 15 16 17", "09 10 11 12 13"}},
    {BESZED_ATTACK, "Attack", {"08 19 20 21 22", "27 28 29 30 31 32 33 34 35", "19 20 21 22 23"}},
    {BESZED_RETREAT, "Retreat", {"67 68 69 70 71", "86 87 88 89 90", "60 61 62 63 64"}},
    {BESZED_SELF_DESTRUCT, "Self-Destruct", {"14 15 16 17 18", "17a 18 19 20 21 22 23 24 25 26", "14 15 16 17 18"}},
    {BESZED_HIT, "Hit", {"77 78 79 80 81 82", "97 98 99 100 101 102 103 106", "70 71 72 74"}},
    {BESZED_DYING, "Dying", {"85 86 87 90 91 92", "108 111", "77 78 79 80 83"}},
    {BESZED_DEAD, "Dead", {"93 94 95 96 97 99 101 102", "112 113 114 115 116 117 118 119 120", "84 85 86 87 88 90 91 92"}},
    {BESZED_ENEMY_HIT, "enemy_hit",
     {"23 51 52 53 54 55 56 57 58 59", "66 67 68 69 70 71 72 73 74 75 76", "48 49 50 51 53 54"}},
    {BESZED_ENEMY_DEAD, "enemy_dead", {"60 61 62 63 64 65 66", "77 78 79 80 81 82 83 84 85", "55 56 57 58 59"}},
    {BESZED_ENEMY_RETREAT, "enemy_retreat", {"72 73 74 75 76", "91 92 93 94 95 96", "65 66 67 68 69"}},
    {BESZED_WEAPONS, "Weapons",
     {"36 37 40 41 47 48 103", "49 50 53 54 57 60 61 62 63 64 65", "33 34 37 38 41 44 45 47"}},
};

// The order must match the columns of sorok, as the same k indexes both.
constexpr char Keszletek[3] = {'H', 'B', 'P'};

} // namespace

void InitColonySpeech() {
    KELLBESZED = SOUND;
    for (const Esemeny& e : Esemenyek)
        for (int k = 0; k < 3; ++k)
            for (int katona = 1; katona <= 3; ++katona) {
                // Starts again for each soldier, because the loop below moves the pointer to the
                // end of the string.
                const char* sor = e.sorok[k];
                while (*sor) {
                    const size_t hossz = std::strcspn(sor, " ");
                    char nev[96];
                    // The precision cuts out one number, as it is not terminated in the list:
                    // "17a" for set B, soldier 2 gives Self-Destruct/B_soldier2_17a.wav.
                    std::snprintf(nev, sizeof nev, "Sounds/Colony/Speech/%s/%c_soldier%d_%.*s.wav", e.mappa,
                                  Keszletek[k], katona, int(hossz), sor);
                    // Voices run from 1 to 9: H has 1 to 3, B 4 to 6, P 7 to 9.
                    ColonySpeaker.Add(nev, 3 * k + katona, e.esemeny);
                    sor += hossz;
                    while (*sor == ' ') ++sor;
                }
            }
}
