// The legacy game's common routines: "init/config", the random streams, and money, game time and speed.
#include "sources_base/world/routines.h"

#include "kxlib/stdh/clock.h"
#include "sources_base/menus/tutorial_events.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"

#include <SDL_log.h>
#include <malloc.h>
#include <SDL_stdinc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {
const char* const ModulRoutines = "../sources_base/routines";
} // namespace

// --- Start-up settings "init/config" ------------------------------------------------------------------------------

ConfigFileClass ConfigFile;

ConfigFileClass::ConfigFileClass() : mut(0) {}

bool ConfigFileClass::Read(const char* path) {
    FILE* file = path ? std::fopen(path, "r") : nullptr;
    if (!file) return false;
    char line[500];
    while (std::fgets(line, sizeof line, file)) {
        int n = int(std::strlen(line));
        while (n > 1 && static_cast<signed char>(line[n - 1]) < 32) line[--n] = 0;
        const char* const eq = std::strchr(line, '=');
        if (!eq) continue;
        // The store has room for 30 entries; later lines are reported and dropped rather than written past it.
        if (mut >= 30) {
            LEGACY_CHECK(mut<30, ModulRoutines);
            continue;
        }
        names[mut] = CString(line, int(eq - line));
        values[mut] = eq + 1;
        ++mut;
        LEGACY_CHECK(mut<30, ModulRoutines);
    }
    std::fclose(file);
    return true;
}

const char* ConfigFileClass::GetParam(const char* name, const char* fallback) const {
    if (name)
        for (int i = 0; i < mut; ++i)
            if (names[i].CompareNoCase(name) == 0) return values[i];
    return fallback ? fallback : "";
}

bool ConfigFileClass::IsParam(const char* name, const char* text) const {
    return text && SDL_strcasecmp(GetParam(name, ""), text) == 0;
}

void ConfigFileClass::Clear() {
    for (int i = 0; i < 30; ++i) {
        names[i].Empty();
        values[i].Empty();
    }
    mut = 0;
}

// --- Random streams ----------------------------------------------------------------------------------------------

int32_t RndHanyadik;
int32_t RndOsszEsely;

CLibraryGenerator::CLibraryGenerator(uint32_t s) { seed(s); }

void CLibraryGenerator::seed(uint32_t s) {
    if (s == 0) s = 1;
    r[0] = s;
    int64_t word = s;
    for (int n = 1; n < 31; ++n) {
        const int64_t hi = word / 127773, lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0) word += 2147483647;
        r[n] = uint32_t(word);
    }
    for (int n = 31; n < 34; ++n) r[n] = r[n - 31];
    k = 0;
    for (int n = 0; n < 310; ++n) next();
}

int CLibraryGenerator::next() {
    // r[i] = r[i - 31] + r[i - 3] on a ring of 34 values; the output drops the lowest bit.
    const uint32_t v = r[(k + 3) % 34] + r[(k + 31) % 34];
    r[k] = v;
    k = (k + 1) % 34;
    return int(v >> 1);
}

int CLibraryGenerator::random(int n) { return n < 1 ? 0 : next() % n; }

CLibraryGenerator CGenerator;
QTV_AT_START(Legacy_RegisterReset([] { CGenerator.seed(1); }));

void RandomInit(int seed) {
    CGenerator.seed(uint32_t(seed));
    for (uint32_t& stream : RandSeed) stream = 0;
}

int random(int n) { return CGenerator.random(n); }

int c_rand() { return CGenerator.next(); }

void c_srand(uint32_t seed) { CGenerator.seed(seed); }

namespace {
std::minstd_rand presentation_generator;
bool presentation_seeded = false;
QTV_AT_START(Legacy_RegisterReset([] { presentation_seeded = false; }));
} // namespace

int presentation_random(int n) {
    if (!presentation_seeded) presentation_random_seed(kxclock::ticks() + 1u);
    return n < 1 ? 0 : int(presentation_generator() % unsigned(n));
}

void presentation_random_seed(uint32_t seed) {
    presentation_generator.seed(seed);
    presentation_seeded = true;
}

int rndold(int s, int low, int high) {
    // A stream number outside the table would write past it.
    LEGACY_CHECK(s >= 0 && s <= 20, ModulRoutines);
    if (s < 0 || s > 20) return low;
    uint32_t state = RandSeed[s] * 214013u + 2531011u;
    state = (state << 21) | (state >> 11);
    RandSeed[s] = state;
    if (high < low) return low;
    // Unsigned, so that the widest ranges wrap as they did instead of overflowing.
    const uint32_t range = uint32_t(high) - uint32_t(low) + 1u;
    const uint32_t draw = (state >> 16) & 0x7fffu;
    const uint32_t offset = range == 0 ? draw : draw % range;
    return int(uint32_t(low) + offset);
}

int rndlog(int s, int low, int high, const char*, int) { return rndold(s, low, high); }

void RndInitValasztas() {
    RndHanyadik = 0;
    RndOsszEsely = 0;
}

// The sums of the weighted choices wrap rather than overflow on absurd weights.
bool RndValasztas(int s, int weight) {
    RndHanyadik = int32_t(uint32_t(RndHanyadik) + 1u);
    RndOsszEsely = int32_t(uint32_t(RndOsszEsely) + uint32_t(weight));
    return rndlog(s, 1, RndOsszEsely, __FILE__, __LINE__) <= weight;
}


RndClass::RndClass(int blokk_) : hanyadik(0), osszEsely(0), blokk(blokk_) {}

bool RndClass::Next(int weight) {
    hanyadik = int32_t(uint32_t(hanyadik) + 1u);
    osszEsely = int32_t(uint32_t(osszEsely) + uint32_t(weight));
    return rndold(blokk, 1, osszEsely) <= weight;
}

void RndClass::SetBlokk(int blokk_) { blokk = blokk_; }

// --- Money, game time and speed ----------------------------------------------------------------------------------

int32_t IdoSpeed = 1;
int32_t IdoSpeedSzorzo = 1;
int32_t IdoSpeedSzorzoBattle = 1;
bool IdoPause = false;
int32_t nemlehetidotallitani = 0;
int32_t ProgramSebesseg = 1;
const double NehezsegPenzSzorzo[5] = {0, 0.75, 1.2, 1.6, 1.5};
const float NehezsegGyartasSzorzo[5] = {0, 0.75f, 1.2f, 2.0f, 1.8f};

namespace {

const double AlapCsuszka[6] = {0, 40, 40, 20, 10, 10};

bool UresBirodalom(int e) { return e < 0 || e > 18; }

// The main areas 1 to 3 other than k: their money above their limits.
double Tartalek(int e, int k) {
    double spare = 0;
    for (int j = 1; j <= 3; ++j)
        if (j != k) spare += std::max(0.0, MoneyTeruletenkent[e][j] - MoneyHatar[e][j]);
    return spare;
}

void MoneyOsszegez(int e) { Money[e] = MoneyTeruletenkent[e][1] + MoneyTeruletenkent[e][2] + MoneyTeruletenkent[e][3]; }

} // namespace

void MoneyTeruletSzorzoCalculate() {
    for (int e = 1; e <= 18; ++e) {
        const double* csuszka = MoneyTeruletCsuszka[e];
        double* szorzo = MoneyTeruletSzorzo[e];
        // Sliders 1 to 3 that give no shares (all 0, negative, not numbers) would divide by zero and spread income
        // nowhere: such an empire gets the shares of the default sliders, alike on every peer.
        bool ervenyes = true;
        for (int m = 1; m <= 3; ++m) ervenyes = ervenyes && std::isfinite(csuszka[m]) && csuszka[m] >= 0;
        if (!ervenyes || !(csuszka[1] + csuszka[2] + csuszka[3] > 0)) csuszka = AlapCsuszka;
        const double s = csuszka[1] + csuszka[2] + csuszka[3];
        // trunc in double is the legacy int() cut without its overflow on absurd sliders 4 and 5.
        for (int m = 1; m <= 5; ++m) szorzo[m] = std::trunc(100.0 * csuszka[m] / s) / 100.0;
        while (szorzo[1] + szorzo[2] + szorzo[3] < 1) {
            if (szorzo[1] > 0)
                szorzo[1] += 0.01;
            else if (szorzo[2] > 0)
                szorzo[2] += 0.01;
            else
                szorzo[3] += 0.01;
        }
        const double osszeg = szorzo[1] + szorzo[2] + szorzo[3];
        if (osszeg > 1) {
            szorzo[1] -= osszeg - 1;
            if (szorzo[1] < 0) {
                szorzo[2] += szorzo[1];
                szorzo[1] = 0;
            }
            if (szorzo[2] < 0) {
                szorzo[3] += szorzo[2];
                szorzo[2] = 0;
            }
        }
    }
}

void MoneyInit(bool reset, int e) {
    LEGACY_CHECK(e >= 0 && e <= 18, ModulRoutines);
    if (UresBirodalom(e)) return;
    const int first = e == 0 ? 1 : e;
    const int last = e == 0 ? 18 : e;
    if (reset)
        for (int b = first; b <= last; ++b)
            for (int k = 1; k <= 5; ++k) MoneyTeruletCsuszka[b][k] = AlapCsuszka[k];
    MoneyTeruletSzorzoCalculate();
    for (int b = first; b <= last; ++b) {
        if (reset) MoneyHatar[b][0] = 0;
        for (int k = 1; k <= 5; ++k) {
            MoneyTeruletenkent[b][k] = Money[b] * MoneyTeruletSzorzo[b][k];
            MoneyHatar[b][k] = 0;
        }
    }
}

double MoneyMennyi(int e, int k) {
    LEGACY_CHECK(e >= 0 && e <= 18 && k <= 5, ModulRoutines);
    if (UresBirodalom(e) || k > 5) return 0;
    if (k < 1) return Money[e];
    double a = MoneyTeruletenkent[e][k] + Tartalek(e, k);
    if (Money[e] - a < MoneyHatar[e][0]) a = Money[e] - MoneyHatar[e][0];
    if (MoneyTeruletSzorzo[e][k] < 0.01) return 0;
    return a;
}

double MoneyMennyi2(int e, int k) {
    LEGACY_CHECK(e >= 0 && e <= 18 && k >= 0 && k <= 5, ModulRoutines);
    if (UresBirodalom(e) || k < 0 || k > 5) return 0;
    return MoneyTeruletenkent[e][k];
}

double MoneyHozzaad2(int e, int k, double x) {
    LEGACY_CHECK(e >= 0 && e <= 18 && k >= 0 && k <= 5, ModulRoutines);
    if (UresBirodalom(e) || k < 0 || k > 5) return 0;
    MoneyTeruletenkent[e][k] += x;
    return MoneyTeruletenkent[e][k];
}

bool MoneyHozzaadLog(int e, int k, double x, const char*, int) { return MoneyHozzaadOld(e, k, x); }

bool MoneyHozzaadOld(int e, int k, double x) {
    LEGACY_CHECK(e >= 0 && e <= 18 && k <= 5, ModulRoutines);
    if (UresBirodalom(e) || k > 5) return false;
    if (k < 0) k = 0;
    double* terulet = MoneyTeruletenkent[e];
    const double* hatar = MoneyHatar[e];
    const double* szorzo = MoneyTeruletSzorzo[e];

    if (x > 0 && PlayerKi[e] != 1) {
        LEGACY_CHECK(Nehezseg >= 0 && Nehezseg <= 4, ModulRoutines);
        if (Nehezseg >= 0 && Nehezseg <= 4) x *= NehezsegPenzSzorzo[Nehezseg];
        if (MultiPlayerMode) x /= 2;
    }

    if (x > 0) {
        if (k > 0)
            terulet[k] += x;
        else
            for (int j = 1; j <= 5; ++j) terulet[j] += x * szorzo[j];
        MoneyOsszegez(e);
        return true;
    }

    double c = -x;
    const double spare = Tartalek(e, k);
    const double own = k > 0 ? std::min(c, terulet[k]) : 0.0;
    if (k > 0 && c > spare + own) return false;
    if (k == 0) {
        const double fo = terulet[1] + terulet[2] + terulet[3];
        if (c > fo) {
            // Kept as the game has it: the cost is booked in full, the areas go negative, and the answer is false.
            const double maradek = c - fo;
            for (int j = 1; j <= 3; ++j) terulet[j] = -maradek * szorzo[j];
            MoneyOsszegez(e);
            return false;
        }
    }

    if (k > 0) {
        terulet[k] -= own;
        c -= own;
    }
    const double r = spare <= 0.001 ? 0.0 : (c > spare ? 1.0 : c / spare);
    for (int j = 1; j <= 3; ++j) {
        if (j == k) continue;
        const double levon = r * std::max(0.0, terulet[j] - hatar[j]);
        terulet[j] -= levon;
        c -= levon;
    }
    if (k == 0 && c > 0.01) {
        const double fo = terulet[1] + terulet[2] + terulet[3];
        const double arany = fo <= 0.001 ? 0.0 : (c > fo ? 1.0 : c / fo);
        for (int j = 1; j <= 3; ++j) terulet[j] -= arany * terulet[j];
    }
    MoneyOsszegez(e);
    return true;
}

int DatumToIdo(int ev, int honap, int nap, int egyseg) {
    const int64_t ido = int64_t(ev) * 18000 + int64_t(honap) * 1500 + int64_t(nap) * 50 + egyseg - 1550;
    return int32_t(ido);
}

int Ido2Ev(int ido) { return ido / 18000; }

int Ido2Honap(int ido) { return (ido / 1500) % 12 + 1; }

int Ido2Nap(int ido) { return (ido / 50) % 30 + 1; }

namespace {
void SzorzokBeallit(int speed, const int (&szorzo)[3], const int (&battle)[3]) {
    if (speed < 1 || speed > 3) return;
    IdoSpeedSzorzo = szorzo[speed - 1];
    IdoSpeedSzorzoBattle = battle[speed - 1];
}
} // namespace

void SetIdoSpeed(int speed, bool fromCommand) {
    if (!MultiPlayerMode) {
        if (nemlehetidotallitani) return;
        IdoSpeed = speed;
        SzorzokBeallit(speed, {1, 4, 16}, {1, 2, 4});
    } else if (ProgramSebesseg == 4) {
        if (!fromCommand) return;
        IdoSpeed = speed;
        SzorzokBeallit(speed, {4, 8, 16}, {1, 2, 4});
    } else {
        IdoSpeed = ProgramSebesseg;
        SzorzokBeallit(ProgramSebesseg, {4, 8, 16}, {1, 2, 2});
    }
}

void SetIdoPause(bool pause, bool fromCommand) {
    if (!MultiPlayerMode)
        IdoPause = pause;
    else if (ProgramSebesseg == 4) {
        if (fromCommand) IdoPause = pause;
    } else
        IdoPause = false;
}

int32_t SpeedDropCount = 0;
int32_t SpeedDropReason = SPEED_DROP_BATTLE_OVER;

void SetIdoLelassit(int reason) {
    const int32_t before = IdoSpeed;
    SetIdoSpeed(1, false);
    if (before > 1 && IdoSpeed == 1) {
        ++SpeedDropCount;
        SpeedDropReason = reason;
    }
}

bool IdoNapValtozott() {
    if (Nap == OldNap) return false;
    OldNap = Nap;
    // A world that no game filled (the reset a refused load leaves when there was no game) is never saved over the
    // autosave slot.
    if (Nap == 1 && Honap % 6 == 1 && !TutorialActive && !TutorialPaused && !MultiPlayerMode && OptionsKellAutoSave &&
        SaveGameFromPlay) {
        // The only autosave slot would be overwritten with a game already lost (no planet left, the empire's fall
        // counting down): the last one from before the loss is kept, and the player is told.
        bool holds_planet = !ErvenyesBirodalom(EN);
        for (int p = 1; p <= std::min(int(HanyBolygo), 200) && !holds_planet; ++p) holds_planet = Bolygok[p].pTulaj == EN;
        if (!holds_planet) {
            SDL_Log("Autosave: skipped on %d %d %d, the player holds no planet; slot 24 keeps the last one", int(Ev),
                    int(Honap), int(Nap));
            ScrollUzenet("No autosave: your empire holds no planet", 1, true, false);
            return true;
        }
        char nev[64];
        std::snprintf(nev, sizeof nev, "Autosave %d %d %d", int(Ev), int(Honap), int(Nap));
        LoadSave(24, nev, 2);
    }
    return true;
}

void ReleaseFreeMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void HoldFreeMemoryUntilReleased() {
#ifdef __GLIBC__
    // Fixed thresholds (the allocator's own move them only after a mapped block is freed, so a fresh process trims
    // and maps at every load): blocks up to 32 MiB from the heap, and no trim of its top below 64 MiB.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

int float2int(float x) {
    const float eltolt = x + 8388608.0f;
    uint32_t bitek;
    std::memcpy(&bitek, &eltolt, sizeof bitek);
    return int(bitek & 0x7fffffu);
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    ConfigFile.Clear();
    RndHanyadik = 0;
    RndOsszEsely = 0;
    IdoSpeed = 1;
    IdoSpeedSzorzo = 1;
    IdoSpeedSzorzoBattle = 1;
    IdoPause = false;
    nemlehetidotallitani = 0;
    ProgramSebesseg = 1;
    SpeedDropCount = 0;
    SpeedDropReason = SPEED_DROP_BATTLE_OVER;
}));
} // namespace
