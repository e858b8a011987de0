// The world tables of the legacy game, their accessors and the growth routine of the growable tables.
#include "sources_base/world/inter.h"

#include "sources_base/story/story.h"
#include "sources_base/story/story_data.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter_tables.h"
#include "sources_base/world/legacy_reset.h"

#include <SDL_log.h>

#include <cstdlib>
#include <cstring>

int32_t EN = 1; // already for the static initialisers that read it before the tables' start-up
int32_t ENGRAFIKA;
uint8_t PlayerKi[19];
uint8_t PlayerFaj[19];
char PlayerNev[19][11];
uint8_t BirodalomEl[19];
uint8_t BirodalomIsmeri[19][19];
int32_t BirodalomMiotaIsmeri[19][19];
float BirodalomEro[19];
int32_t BirodalomHanyBolygo[19];
float BirodalomUrEro[19];
int32_t BirodalomVisszaSzamlalas[19];
uint8_t BirodalomMIzik[19];
uint8_t BirodalomTamadhat[19];
int32_t MiVeszelyAllapot[19];
int32_t Nehezseg;
int32_t CampaignType;
int32_t ProgramPlayers;
int32_t ProgramPlayers2;

double Money[19];
double MoneyTeruletenkent[19][6];
double MoneyHatar[19][6];
double MoneyTeruletCsuszka[19][6];
double MoneyTeruletSzorzo[19][6];

int32_t Ev, Honap, Nap, OldNap;
int32_t Ido, Ido2;

uint32_t RandSeed[21];

BolygoTipus Bolygok[201];
int32_t HanyBolygo;
int32_t HanyBolygo2;
EpuletTipus* Epuletek[201];
int32_t HanyEpulet[201];
int32_t HanyEpuletLefoglalva[201];
int32_t HanyEpuletBlokk[201];

FlottaTipus* Flottak;
int32_t OsszHanyFlotta, MAXHANYFLOTTA;
HajoTipus* Hajok;
int32_t OsszHanyHajo, MAXHANYHAJO;
TankTipus Tankok[1001];
int32_t OsszHanyTank;

TervTipus* Tervek[19];
int32_t OsszHanyTerv[19];
int32_t OsszHanyTervLefoglalva[19];
TervTipus Tervek0[201];

TalalmanyTipus Talalmanyok[193];
TalalmanyTipus Talalmanyok0[193];
int32_t TalalmanyEroHP[193];
int32_t LaborSzint[19][4];
int32_t LaborSzintOsszes[19][4];
uint8_t KutatasSurgos[19];
int32_t ResearchAktFejlesztett[19];
float RadarHatotav2[19][8];
float RadarHatotav2Negyzet[19][8];
float RadarHatotavSzorzo[19];

KemTipus Kemek[9][13];
KemTipus Kemek0[13];
int32_t OsszHanyKem[9];
KemKuldetesTipus KemKuldetesek[27];
ViszonyTipus Viszony[19][19];

uint8_t BolygoTipus::pMuholdakMennyi(int e) const {
    if (e < 0 || e > 18) return 0;
    if (e == 7 && pMuholdak[e] == 0) return 1;
    return pMuholdak[e];
}

bool FlottaTipus::fMindigLathato() const {
    return (fFlags & ::fMindigLathato) != 0 || Story_Minden_Flotta_Latszik != 0;
}

bool getFellazadhat(BolygoTipus& bolygo) { return bolygo.pTulaj <= 8 && bolygo.pLazadasTiltva == 0; }

bool getMiAltalElfoglalhato(BolygoTipus& bolygo) { return bolygo.pTulaj <= 8 && bolygo.pMiFoglalasTiltva == 0; }

int getDDSzin(TervTipus& terv) { return terv.tStorySzin != 0 ? st_GetTervSzin(terv.tStorySzin) : 0; }

namespace {
// No legacy table comes near this; a request above it is a corrupt count, not a table.
constexpr size_t LegnagyobbBlokk = size_t(1) << 30;
} // namespace

void OldReallocate(void** table, int recordSize, int* capacity, int n) {
    if (!table || !capacity || recordSize <= 0 || n < 0) {
        SDL_Log("OldReallocate: refused a table of %d records of %d bytes", n, recordSize);
        return;
    }
    size_t ujDarab = size_t(n) + 2;
    if (ujDarab > LegnagyobbBlokk / size_t(recordSize)) {
        SDL_Log("OldReallocate: refused a table of %d records of %d bytes", n, recordSize);
        return;
    }
    size_t regiDarab = (*table && *capacity >= 0) ? size_t(*capacity) + 2 : 0;
    void* block = std::realloc(*table, ujDarab * size_t(recordSize));
    if (!block) {
        SDL_Log("OldReallocate: out of memory for %d records of %d bytes", n, recordSize);
        return;
    }
    // New records start as zeros, so that saved games and the world hash never see stale heap bytes.
    if (ujDarab > regiDarab) {
        std::memset(static_cast<char*>(block) + regiDarab * size_t(recordSize), 0,
                    (ujDarab - regiDarab) * size_t(recordSize));
    }
    *table = block;
    *capacity = n;
}

namespace {

// Empties a growable table and sizes it to a capacity.
template <typename T>
void UresTabla(T** table, int* capacity, int n) {
    OldReallocate(table, int(sizeof(T)), capacity, n);
    if (*table && *capacity >= 0) std::memset(static_cast<void*>(*table), 0, (size_t(*capacity) + 2) * sizeof(T));
}

// Zeroes a table byte by byte, padding included, so that equal worlds have equal bytes.
template <typename T>
void Torol(T& tabla) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::memset(static_cast<void*>(&tabla), 0, sizeof tabla);
}

} // namespace

void Inter_Reset() {
    EN = 1;
    ENGRAFIKA = EN;
    Torol(PlayerKi);
    Torol(PlayerFaj);
    Torol(PlayerNev);
    Torol(BirodalomEl);
    Torol(BirodalomIsmeri);
    Torol(BirodalomMiotaIsmeri);
    Torol(BirodalomEro);
    Torol(BirodalomHanyBolygo);
    Torol(BirodalomUrEro);
    Torol(BirodalomVisszaSzamlalas);
    // Empires 1 to 8 and 11 to 16 may be played by the computer; 1 to 8 take part in its wars.
    for (int e = 0; e <= 18; ++e) {
        BirodalomMIzik[e] = (e >= 1 && e <= 8) || (e >= 11 && e <= 16) ? 1 : 0;
        BirodalomTamadhat[e] = e >= 1 && e <= 8 ? 1 : 0;
        MiVeszelyAllapot[e] = 0;
    }
    Nehezseg = 2;
    CampaignType = 0;
    ProgramPlayers = 8;
    ProgramPlayers2 = 16;

    Torol(Money);
    Torol(MoneyTeruletenkent);
    Torol(MoneyHatar);
    Torol(MoneyTeruletCsuszka);
    Torol(MoneyTeruletSzorzo);

    Ev = Honap = Nap = OldNap = 0;
    Ido = Ido2 = 0;
    Torol(RandSeed);

    Torol(Bolygok);
    HanyBolygo = 50;
    HanyBolygo2 = HanyBolygo;
    for (int p = 0; p <= 200; ++p) {
        UresTabla(&Epuletek[p], &HanyEpuletBlokk[p], 0);
        HanyEpulet[p] = 0;
        HanyEpuletLefoglalva[p] = 0;
    }

    UresTabla(&Flottak, &MAXHANYFLOTTA, 100);
    OsszHanyFlotta = 0;
    UresTabla(&Hajok, &MAXHANYHAJO, 100);
    OsszHanyHajo = 0;
    Torol(Tankok);
    OsszHanyTank = 0;

    // Entry 0 gets a table too, so that a lookup in the designs of "no empire" reads zeros.
    for (int e = 0; e <= 18; ++e) {
        OsszHanyTerv[e] = 0;
        UresTabla(&Tervek[e], &OsszHanyTervLefoglalva[e], OsszHanyTerv[e] + 10);
    }

    Torol(Talalmanyok);
    Torol(TalalmanyEroHP);
    Torol(LaborSzint);
    Torol(LaborSzintOsszes);
    Torol(KutatasSurgos);
    Torol(ResearchAktFejlesztett);
    Torol(RadarHatotav2);
    Torol(RadarHatotav2Negyzet);
    Torol(RadarHatotavSzorzo);

    Torol(Kemek);
    Torol(Kemek0);
    Torol(OsszHanyKem);
    Torol(Viszony);

    Inter_BuiltinTemplates();
}

namespace {
// Puts the tables into their program-start state before main runs, and lets tests return to it.
QTV_AT_START([] {
    Inter_Reset();
    Legacy_RegisterReset(&Inter_Reset);
}());
} // namespace
