// The shown battle's sounds: its 42-entry sound table, the shot sound of each weapon, the looping voices that follow
// stun, capture, area and lightning shots with their volume curves, the hit sounds and the release of a
// projectile's voices; and the battle speech table of the soldiers' lines.
#include "sources_base/space_battle/spwc.h"

#include "sources_base/sound/sound.h"
#include "sources_base/sound/soundenginemain.h"
#include "sources_base/sound/speech.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/space_battle/spwrout.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"

#include <algorithm>
#include <cstdio>
#include <string>

// Gives the shown battle its sounds in two parts. The first keeps a table of sound entries and
// drives each projectile's voices: setsounds walks the projectile pools, and lovedeksound plays
// the shot sound while justFired is set, then on later calls steers the looping voices' volume.
// Those voices live in the projectile's own hangok array, so lovedeksoundend or lovedekfreesound
// has to release them before the slot is given up. The second part, InitSpaceWarSpeech, expands
// compact lists of line numbers into file names and hands them to SpaceWarSpeaker.
int32_t acttick2;
int32_t beszedlasttick;

namespace {

// The position in this list is the sound's number throughout the file, and lovedeksound computes
// some of them (29 + w, 39 + w - 13), so a new name can't be inserted in the middle. The five
// lasers must stay at 29 to 33 and the three torpedoes at 39 to 41.
constexpr const char* hangNevek[SPWAR_HANGOK] = {
    "Spacewar/Destructions/BigBlast1.wav",   "Spacewar/Destructions/BigBlast2.wav",
    "Spacewar/Destructions/BigBlast3.wav",   "Spacewar/Destructions/Blast1.wav",
    "Spacewar/Destructions/Blast2.wav",      "Spacewar/Destructions/Blast3.wav",
    "Spacewar/Destructions/Blast4.wav",      "Spacewar/Destructions/Blast5.wav",
    "Spacewar/Destructions/Chainblast1.wav", "Spacewar/Destructions/Chainblast2.wav",
    "Spacewar/Destructions/Chainblast3.wav", "Spacewar/Destructions/Chainblast4.wav",
    "Spacewar/Destructions/Chainblast5.wav", "Spacewar/Destructions/Chainblast6.wav",
    "Spacewar/Weapons/Paralyzator1.wav",     "Spacewar/Specialis/Spec1.wav",
    "Spacewar/Specialis/Spec2.wav",          "Spacewar/Specialis/Spec3.wav",
    "Spacewar/Specialis/Spec4.wav",          "Spacewar/Specialis/Spec5.wav",
    "Spacewar/Specialis/Spec6.wav",          "Spacewar/Weapons/Antianyag0.wav",
    "Spacewar/Weapons/Antianyag1.wav",       "Spacewar/Weapons/Antianyag2.wav",
    "Spacewar/Weapons/Bomba1.wav",           "Spacewar/Weapons/Bomba2.wav",
    "Spacewar/Weapons/Foton_Gun.wav",        "Spacewar/Weapons/Halalsugar-kiloves.wav",
    "Spacewar/Weapons/Halalsugar-loop.wav",  "Spacewar/Weapons/Laser01.wav",
    "Spacewar/Weapons/Laser02.wav",          "Spacewar/Weapons/Laser03.wav",
    "Spacewar/Weapons/Laser04.wav",          "Spacewar/Weapons/Laser05.wav",
    "Spacewar/Weapons/Mezongun.wav",         "Spacewar/Weapons/Neutron_Gun.wav",
    "Spacewar/Weapons/Paralyzator0.wav",     "Spacewar/Weapons/Paralyzator2.wav",
    "Spacewar/Weapons/Paralyzator2.wav",     "Spacewar/Weapons/Torpedo1.wav",
    "Spacewar/Weapons/Torpedo2.wav",         "Spacewar/Weapons/Torpedo3.wav",
};

// Puts the table back to its start state: handles at -1, which verifysound reads as not loaded,
// and volumes at 100. Entry 22 alone carries HANG_LOOP.
void hangok_alap() {
    for (int i = 0; i < SPWAR_HANGOK; ++i) {
        Hang& h = SpWar_Hangok[i];
        h = {"", -1, i == 22 ? HANG_LOOP : 0u, -1, -1, 100, false, 0};
        std::snprintf(h.Name, sizeof h.Name, "%s", hangNevek[i]);
    }
}

// The same setup runs at start and again on a reset, so volumes that szol left in the table don't
// outlive it.
QTV_AT_START(hangok_alap(), Legacy_RegisterReset([] {
                 hangok_alap();
                 acttick2 = 0;
                 beszedlasttick = 0;
             }));

// A one-shot entry of the table at a volume that stays in the table.
void szol(int i, int volume) {
    SpWar_Hangok[i].VolumePercent = volume;
    PlaySound(&SpWar_Hangok[i]);
}

// A silent looping voice of entry i.
void hurok(int i, int32_t* voice) {
    // Load first, then copy: each projectile gets its own duplicate, so its volume can change
    // without touching the table's entry or another projectile's voice. If there is still no
    // handle after the load, or the duplicate fails, the voice stays unusable and later steps skip
    // it by its -1.
    verifysound(i);
    if (SpWar_Hangok[i].Handle == -1) return;
    SE.Duplicate(&SpWar_Hangok[i].Handle, voice);
    if (*voice == -1) return;
    SE.Play(voice, 4);
    // Starts at zero because lovedeksound sets the audible volume on its following calls.
    SE.SetVolume(voice, ConvertVolume(0));
}

float tavolsag_spwc_hang(const PONTTYPE& a, const PONTTYPE& b) {
    return tav(&a, &b);
}

// The position of a projectile's shooter or target by its kind (null for none).
const PONTTYPE* lovoPos(const lovedektipus& p) {
    // Kinds 1 and 5 have a fighter as shooter, kind 2 a planet gun, the others a ship. lovo is
    // untyped here, so a wrong kind would make the cast read the wrong record.
    if (!p.lovo) return nullptr;
    switch (p.loboTipus) {
    case 1:
    case 5: return &static_cast<const vadasztipus*>(p.lovo)->pos;
    case 2: return nullptr; // a planet gun's place is three floats, not a point
    default: return &static_cast<const urhajotipus*>(p.lovo)->pos;
    }
}
const PONTTYPE* celPos_spwc_hang(const lovedektipus& p) {
    if (!p.celpont) return nullptr;
    // The target follows a different split from the shooter: kinds 4 and 5 aim at a fighter, kind
    // 3 yields no point, and the rest aim at a ship. Kind 1 is thus a fighter firing at a ship.
    switch (p.loboTipus) {
    case 3: return nullptr;
    case 4:
    case 5: return &static_cast<const vadasztipus*>(p.celpont)->pos;
    default: return &static_cast<const urhajotipus*>(p.celpont)->pos;
    }
}

// Null for a weapon number outside 0 to 39; the callers then play nothing.
const fegyvertipus* sorOf(const lovedektipus& p) { return p.fegyver >= 0 && p.fegyver < 40 ? &fegyverek[p.fegyver] : nullptr; }

} // namespace

// Loads on first need. An entry that already has a handle is left alone, so repeated calls cost
// nothing.
void verifysound(int i) {
    if (i < 0 || i >= SPWAR_HANGOK) return;
    Hang& h = SpWar_Hangok[i];
    if (h.Handle != -1) return;
    SE.LoadWave(("sounds/" + std::string(h.Name)).c_str(), int(h.Flags), &h.Handle);
}

// A pool slot counts as in use while its lovo is set; weapons with an empty name are passed over.
void SpwC::setsounds() {
    for (int s = 0; s < 40; ++s) {
        if (!fegyveralakok[s].nev[0]) continue;
        lovedekpool& pool = lovedekPoolok[s];
        for (int j = 0; pool.lovedekek && j < pool.darab; ++j)
            if (pool.lovedekek[j].lovo) lovedeksound(&pool.lovedekek[j]);
    }
}

void SpwC::lovedeksound(lovedektipus* p) {
    if (!p) return;
    const fegyvertipus* sor = sorOf(*p);
    if (latszik && SOUND && sor) {
        const int w = p->fegyver;
        int32_t* const v = p->hangok;
        // Weapon number picks the sound; for example weapon 3 plays entry 29 + 3 = 32 and weapon
        // 14 plays 39 + 14 - 13 = 40. Weapons 9 to 12 also open looping voices here, which the
        // branches below look after from the next call on.
        if (p->justFired) {
            if (w >= 0 && w <= 4) szol(29 + w, 70);
            else if (w == 5 || w == 6) szol(35, 70);
            else if (w == 7) szol(26, 70);
            else if (w == 8) szol(34, 70);
            else if (w == 9 || w == 10) {
                // Both voices are opened at once, v[0] for the flight and v[1] for the time
                // attached, so that the later cross-fade merely moves volumes.
                szol(w == 9 ? 19 : 36, 80);
                hurok(37, &v[0]);
                hurok(38, &v[1]);
                p->volume1 = p->volume2 = 0;
            } else if (w == 11) {
                szol(21, 80);
                hurok(22, &v[0]);
                p->volume1 = 0;
            } else if (w == 12) hurok(14, &v[0]);
            else if (w >= 13 && w <= 15) szol(39 + w - 13, 80);
            else if (w == 16 || w == 18) szol(24, 80);
            else if (w == 17 || w == 19) szol(25, 80);
            else if (w == 30) szol(29, 60);
        } else if (w == 9 || w == 10) {
            // Cross-fade between the flight and the held voice, and out over the last tenth of the life.
            int32_t& emel = p->projAttached ? p->volume2 : p->volume1;
            // References choose which volume rises, so the same two lines serve both directions.
            // At 4 a call, a full rise from 0 to 70 takes 18 calls.
            int32_t& csokken = p->projAttached ? p->volume1 : p->volume2;
            csokken = std::max(0, csokken - 4);
            emel = std::min(70, emel + 4);
            const int life = sor->elettartam;
            if (life > 0 && p->kor > life * 9 / 10) {
                // The cap falls from 70 to 0 over the last tenth. With a life of 100 and an age of
                // 95 it is 70 - 5 * 700 / 100 = 35, and at age 100 it is 0.
                const int cap = 70 - ((p->kor - life * 9 / 10) * 700) / life;
                p->volume1 = std::min(p->volume1, cap);
                p->volume2 = std::min(p->volume2, cap);
            }
            if (v[0] != -1) SE.SetVolume(&v[0], hangero(p->volume1));
            if (v[1] != -1) SE.SetVolume(&v[1], hangero(p->volume2));
        } else if (w == 11) {
            if (!p->projAttached) {
                // When either end has no point, volume1 keeps its last value.
                const PONTTYPE *a = lovoPos(*p), *c = celPos_spwc_hang(*p);
                if (a && c) {
                    const float A = tavolsag_spwc_hang(*a, *c), B = tavolsag_spwc_hang(p->pos, *c);
                    // The volume grows as the projectile nears its target. At launch B equals A
                    // and it is 20 / 1.2, so 16; halfway it is 20 / 0.7, so 28; on arrival about
                    // 100. The A / 5 keeps the divisor above zero at the target, and q is zero
                    // just when both distances are.
                    const float q = B + A / 5;
                    p->volume1 = q > 0 ? std::max(0, int(A * 20 / q)) : 0;
                }
            } else {
                const int d = lepesSzamlalo - p->projAttachTick, L = sor->elettartam, maradek = L - p->kor;
                // While age and step counter advance together, maradek + d stays constant, so fel
                // is half of the attached time. Attached at age 60 of 100, fel is 20: full volume
                // for 20 steps, then a linear fall, with 10 steps left giving 10 * 100 / 20 = 50.
                const int fel = (maradek + d) / 2;
                p->volume1 = d < fel ? 100 : fel != 0 ? maradek * 100 / fel : 0;
                p->volume1 = std::max(0, p->volume1);
            }
            if (v[0] != -1) SE.SetVolume(&v[0], hangero(p->volume1));
        } else if (w == 12) {
            if (v[0] != -1) SE.SetVolume(&v[0], hangero(80));
        }
    }
    // Cleared even when the battle is hidden or sound is off, so a shot fired then isn't heard
    // late once it is shown again.
    p->justFired = false;
}

void SpwC::lovedeksoundtalalat(lovedektipus* p) {
    if (!p || !latszik || !SOUND) return;
    const fegyvertipus* sor = sorOf(*p);
    if (!sor) return;
    // Weapons that don't stick get one of two blasts at random. Of the sticking ones weapon 11
    // alone has a hit sound, played at the volume already in the table.
    if (!sor->ragad) szol(presentation_random(2) == 0 ? 13 : 8, 60);
    else if (p->fegyver == 11) PlaySound(&SpWar_Hangok[23]);
}

// Released whatever the sound switch says: voices started before sound was switched off must not stay behind.
void SpwC::lovedeksoundend(lovedektipus* lovedek) {
    if (!lovedek) return;
    for (int32_t& hang : lovedek->hangok) {
        if (hang == -1) continue;
        SE.ReleaseWave(&hang);
        // The -1 makes a second call harmless and keeps lovedeksound from addressing a released
        // voice.
        hang = -1;
    }
}

// Has to run while lovo is still set in the slots; a slot already cleared is skipped and its
// voices would stay open.
void SpwC::lovedekfreesound() {
    for (lovedekpool& pool : lovedekPoolok) {
        if (!pool.lovedekek) continue;
        for (int j = 0; j < pool.darab; ++j)
            if (pool.lovedekek[j].lovo) lovedeksoundend(&pool.lovedekek[j]);
    }
}

// --- The battle speech table -----------------------------------------------------------------------------------------

namespace {

struct Beszed {
    // The number handed to SpaceWarSpeaker as the event; no row here uses 4.
    int esemeny;
    const char* mappa;
    const char* sorok[3]; // line numbers of voice groups H, B and P; a-b is a range
};

constexpr Beszed beszedek[] = {
    {0, "Move", {"2-7 25-30 32 33", "1-9", "1-8"}},
    {1, "Selection", {"1 9-13", "10-17", "9-13"}},
    {2, "Attack", {"8 19-22", "27-35", "19-23"}},
    {3, "Retreat", {"67-71", "86-90", "60-64"}},
    {5, "Hit", {"77 78 79 82", "97-103 106", "70 71 72 74"}},
    {6, "Dying", {"85 86 87 90 91 92", "108 111", "77-80 83"}},
    {7, "Dead", {"93-97 99 101 102", "112-120", "84-88 90 91 92"}},
    {8, "enemy_hit", {"23 51-59", "66-76", "48-51 53 54"}},
    {9, "enemy_dead", {"60-66", "77-85", "55-59"}},
    {10, "enemy_retreat", {"72-76", "91-96", "65-69"}},
};

// Same order as the three strings of Beszed::sorok, since one index reads both.
constexpr char csoportok[3] = {'H', 'B', 'P'};

} // namespace

// Each group has three soldiers, and the speaker number 3 * k + katona runs from 1 to 3 for H, 4
// to 6 for B and 7 to 9 for P. The first file added is
// Sounds/Colony/Speech/Move/H_soldier1_02.wav.
void InitSpaceWarSpeech() {
    for (const Beszed& b : beszedek)
        for (int k = 0; k < 3; ++k)
            for (int katona = 1; katona <= 3; ++katona) {
                int a = 0, c = 0, n = 0;
                // n holds how many characters were used, and s moves on by it; %d skips the blank
                // before the next number. At the end of the string sscanf no longer returns 1 and
                // the loop stops.
                for (const char* s = b.sorok[k]; std::sscanf(s, "%d%n", &a, &n) == 1; s += n) {
                    c = a;
                    if (s[n] == '-') {
                        int m = 0;
                        std::sscanf(s + n + 1, "%d%n", &c, &m);
                        n += m + 1;
                    }
                    for (int sor = a; sor <= c; ++sor) {
                        char nev[96];
                        std::snprintf(nev, sizeof nev, "Sounds/Colony/Speech/%s/%c_soldier%d_%02d.wav", b.mappa,
                                      csoportok[k], katona, sor);
                        SpaceWarSpeaker.Add(nev, 3 * k + katona, b.esemeny);
                    }
                }
            }
}
