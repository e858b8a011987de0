// The records of the world tables. Saved games, scenario files and the multiplayer join state copy them byte for
// byte, so each is a plain record with natural alignment whose size and offsets are pinned below; value-initialise
// them ({}) so that their padding is 0 and saves stay byte-deterministic. Flags that arrive from files are bytes,
// never bool, so that any stored value is a valid one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#define INTER_PIN_RECORD(T, size)                                                                                \
    static_assert(sizeof(T) == (size), #T " must keep its saved size");                                         \
    static_assert(std::is_standard_layout_v<T>, #T " is copied as raw bytes");                                   \
    static_assert(std::is_trivially_copyable_v<T>, #T " is copied as raw bytes")
#define INTER_PIN_FIELD(T, field, offset)                                                                        \
    static_assert(offsetof(T, field) == (offset), #T "::" #field " must keep its saved offset")

// ---------------------------------------------------------------------------------------------------------------
// Planet.

// The production block inside every planet record: row 0 ships, row 1 ground units, four places each, place 0
// the one in production. Command 26 copies it whole.
struct BolygoGyartasTipus {
    int16_t pProdTerv[2][4];     // design in the place, 0 empty
    uint8_t pProdDarab[2][4];    // quantity ordered
    uint8_t pProdIsmetel[2][4];  // repeat flag
    uint8_t pProdCimke[2][4];    // the place's tag (travels with its order when the queue moves)
    int32_t pProdHatra[2];       // production time left of place 0
    uint8_t pProdKesz[2];        // units of place 0 already delivered
    uint8_t pProdTartalek[2];    // two further bytes, carried as they are
    uint8_t pAtiranyitas;        // own planet that receives this planet's new ships, 0 none
    uint8_t pProdFlottaba[2][4]; // deliver the produced ground units into a fleet
};
INTER_PIN_RECORD(BolygoGyartasTipus, 64);
INTER_PIN_FIELD(BolygoGyartasTipus, pProdTerv, 0);
INTER_PIN_FIELD(BolygoGyartasTipus, pProdDarab, 16);
INTER_PIN_FIELD(BolygoGyartasTipus, pProdIsmetel, 24);
INTER_PIN_FIELD(BolygoGyartasTipus, pProdCimke, 32);
INTER_PIN_FIELD(BolygoGyartasTipus, pProdHatra, 40);
INTER_PIN_FIELD(BolygoGyartasTipus, pProdKesz, 48);
INTER_PIN_FIELD(BolygoGyartasTipus, pProdTartalek, 50);
INTER_PIN_FIELD(BolygoGyartasTipus, pAtiranyitas, 52);
INTER_PIN_FIELD(BolygoGyartasTipus, pProdFlottaba, 53);

// One planet of `Bolygok`; the field names are also the keys of the scenario files.
struct BolygoTipus {
    char pNev[24];                    // name, at most 20 characters (the scenario key is "pnev")
    float px, py;                     // position on the galaxy map
    uint8_t pTulaj;                   // owner empire, 0 none
    uint8_t pFaj;                     // race of the population
    uint8_t pFelszin;                 // surface type
    uint8_t pMap;                     // surface map number
    int32_t pGazdagsag;               // richness in percent
    int32_t pLakossag;                // population
    int32_t pLakossagUtolsoValtozas;  // last change of the population
    int32_t pHangulat;                // mood
    uint8_t pAdo;                     // tax level 0 to 7
    int32_t pAktGDP, pOldGDP;         // output of this and the previous period
    int32_t pAktTax, pOldTax;         // tax of this and the previous period
    int32_t pAramTermeles, pAramIgeny; // power produced and needed
    int32_t pEmberIgeny;              // workers needed
    uint8_t pTechLevel;               // settlement level
    uint8_t pEconomyType;             // economy type 1 to 4
    int32_t pHanyTank;                // ground units standing on the planet (also called pTankSzam)
    int32_t pTankEro;                 // their ground strength (also called pFoldiEro)
    int32_t pTankEgyeb;               // the third tank total
    int32_t reserved[2];              // carried as they are
    uint8_t pHarcbanAll;              // bit 0: a ground battle runs here (groundBattle, pFoldiHarc); search exclusion
    int32_t pAutoBuildOsszegyultPrioritas;
    uint8_t pAutoBuild;               // automatic building programme 0 to 10
    uint8_t pPrioritas;               // planet priority 0 to 3
    uint8_t pRadarRange;              // radar level
    int32_t pTermelesKapacitas0, pTermelesKapacitas1;
    BolygoGyartasTipus pGyartas;      // production block, started from the template pGyartas0
    int16_t pVirusIdo;                // virus time, above 0 while infected
    uint8_t pVillogas;                // blinking marks on the map
    uint8_t pKellSzolniFelfedezeskor; // announce the planet when it is discovered
    uint8_t pBarat;                   // friendly planet
    uint8_t pMuholdak[19];            // satellites per empire
    int16_t pFelderites[19];          // exploration per empire; negative: the empire lost sight of the planet
    int16_t pSpBase[11];              // designs of the planet's space bases
    int32_t pSpBaseHany;              // number of space bases
    int32_t pProblemak[20];           // the colony's problems by problem number
    int16_t pSpecials[6];             // special marks, slots 1 to 5
    int32_t pMoralCSokkentoBarkacs, pMoralCSokkentoBarkacsSebesseg; // story morale reduction and its speed
    uint32_t szin;                    // colour: red << 16 | green << 8 | blue
    uint8_t bolygomeret, csillagmeret, SpinSpeed, Yaw, Dist, Speed; // the planet model on the galaxy map
    uint8_t pLazadasTiltva;           // set: the planet may not rebel (also called pFellazadasTiltas)
    uint8_t pMiFoglalasTiltva;        // set: computer players may not conquer it (also called pElfoglalasTiltas)

    // Satellites of empire e at the planet; empire 7 always keeps at least one.
    uint8_t pMuholdakMennyi(int e) const;
};
INTER_PIN_RECORD(BolygoTipus, 392);
INTER_PIN_FIELD(BolygoTipus, pNev, 0);
INTER_PIN_FIELD(BolygoTipus, px, 24);
INTER_PIN_FIELD(BolygoTipus, py, 28);
INTER_PIN_FIELD(BolygoTipus, pTulaj, 32);
INTER_PIN_FIELD(BolygoTipus, pFaj, 33);
INTER_PIN_FIELD(BolygoTipus, pFelszin, 34);
INTER_PIN_FIELD(BolygoTipus, pMap, 35);
INTER_PIN_FIELD(BolygoTipus, pGazdagsag, 36);
INTER_PIN_FIELD(BolygoTipus, pLakossag, 40);
INTER_PIN_FIELD(BolygoTipus, pLakossagUtolsoValtozas, 44);
INTER_PIN_FIELD(BolygoTipus, pHangulat, 48);
INTER_PIN_FIELD(BolygoTipus, pAdo, 52);
INTER_PIN_FIELD(BolygoTipus, pAktGDP, 56);
INTER_PIN_FIELD(BolygoTipus, pOldGDP, 60);
INTER_PIN_FIELD(BolygoTipus, pAktTax, 64);
INTER_PIN_FIELD(BolygoTipus, pOldTax, 68);
INTER_PIN_FIELD(BolygoTipus, pAramTermeles, 72);
INTER_PIN_FIELD(BolygoTipus, pAramIgeny, 76);
INTER_PIN_FIELD(BolygoTipus, pEmberIgeny, 80);
INTER_PIN_FIELD(BolygoTipus, pTechLevel, 84);
INTER_PIN_FIELD(BolygoTipus, pEconomyType, 85);
INTER_PIN_FIELD(BolygoTipus, pHanyTank, 88);
INTER_PIN_FIELD(BolygoTipus, pTankEro, 92);
INTER_PIN_FIELD(BolygoTipus, pTankEgyeb, 96);
INTER_PIN_FIELD(BolygoTipus, reserved, 100);
INTER_PIN_FIELD(BolygoTipus, pHarcbanAll, 108);
INTER_PIN_FIELD(BolygoTipus, pAutoBuildOsszegyultPrioritas, 112);
INTER_PIN_FIELD(BolygoTipus, pAutoBuild, 116);
INTER_PIN_FIELD(BolygoTipus, pPrioritas, 117);
INTER_PIN_FIELD(BolygoTipus, pRadarRange, 118);
INTER_PIN_FIELD(BolygoTipus, pTermelesKapacitas0, 120);
INTER_PIN_FIELD(BolygoTipus, pTermelesKapacitas1, 124);
INTER_PIN_FIELD(BolygoTipus, pGyartas, 128);
INTER_PIN_FIELD(BolygoTipus, pVirusIdo, 192);
INTER_PIN_FIELD(BolygoTipus, pVillogas, 194);
INTER_PIN_FIELD(BolygoTipus, pKellSzolniFelfedezeskor, 195);
INTER_PIN_FIELD(BolygoTipus, pBarat, 196);
INTER_PIN_FIELD(BolygoTipus, pMuholdak, 197);
INTER_PIN_FIELD(BolygoTipus, pFelderites, 216);
INTER_PIN_FIELD(BolygoTipus, pSpBase, 254);
INTER_PIN_FIELD(BolygoTipus, pSpBaseHany, 276);
INTER_PIN_FIELD(BolygoTipus, pProblemak, 280);
INTER_PIN_FIELD(BolygoTipus, pSpecials, 360);
INTER_PIN_FIELD(BolygoTipus, pMoralCSokkentoBarkacs, 372);
INTER_PIN_FIELD(BolygoTipus, pMoralCSokkentoBarkacsSebesseg, 376);
INTER_PIN_FIELD(BolygoTipus, szin, 380);
INTER_PIN_FIELD(BolygoTipus, bolygomeret, 384);
INTER_PIN_FIELD(BolygoTipus, csillagmeret, 385);
INTER_PIN_FIELD(BolygoTipus, SpinSpeed, 386);
INTER_PIN_FIELD(BolygoTipus, Yaw, 387);
INTER_PIN_FIELD(BolygoTipus, Dist, 388);
INTER_PIN_FIELD(BolygoTipus, Speed, 389);
INTER_PIN_FIELD(BolygoTipus, pLazadasTiltva, 390);
INTER_PIN_FIELD(BolygoTipus, pMiFoglalasTiltva, 391);

// ---------------------------------------------------------------------------------------------------------------
// Fleet, ship, tank stack, way point.

// Bits of the fleet's state byte `fAllapot`.
constexpr uint8_t fHidden = 0x01;  // not shown on the galaxy map
constexpr uint8_t fEltunes = 0x02; // vanishes when it reaches its target

// Bits of the fleet's flag word `fFlags`.
constexpr uint16_t fCsataban = 0x0001;               // engaged in a battle
constexpr uint16_t fJaror = 0x0002;                  // patrol route: the way points repeat
constexpr uint16_t fSpecVirus = 0x0004;
constexpr uint16_t fSpecKolonizalo = 0x0008;         // a coloniser on a colonisation trip
constexpr uint16_t fSpecTerraformalo = 0x0010;       // a terraformer on a terraforming trip
constexpr uint16_t fSpecAtiranyitott = 0x0020;
constexpr uint16_t fKellSzolniFelfedezeskor = 0x0040; // tell the story when the fleet is discovered
constexpr uint16_t fVillogas = 0x0080;               // blinks on the galaxy map
constexpr uint16_t fMindigLathato = 0x0100;          // always visible (see FlottaTipus::fMindigLathato())
constexpr uint16_t fBarat = 0x0200;                  // friendly
constexpr uint16_t fWormhole = 0x0400;               // a wormhole end
constexpr uint16_t fNeveLatszik = 0x0800;            // the name is shown
constexpr uint16_t fCloaking = 0x1000;
constexpr uint16_t fSpecWormholeDeploy = 0x2000;     // holds a ship of design 28
constexpr uint16_t fMeteor = 0x4000;

// One fleet of `Flottak`; owner 255 marks a free record. The totals are kept by the ship and tank operations.
struct FlottaTipus {
    char fNev[21];                // name, at most 20 characters
    uint8_t fTulaj;               // owner empire; 255 a free record, 0 the neutral owner of wormhole ends
    int16_t fAzonosito;           // story identifier, 0 none (10001 to 10008: the traders of a new game)
    uint8_t fAllapot;             // fHidden, fEltunes
    uint8_t fLathato[19];         // visible to each empire
    int16_t fHovaVonulVissza;     // where the fleet retreats to
    float fx, fy;                 // position on the galaxy map
    float fSebesseg, fAbszolutSebesseg;
    int16_t fMozgasTipus;         // 0 stands, 1 moves, 2 attacks
    int16_t fCelTipus;            // 0 a point, 1 a planet, 2 a fleet (the index in fCelX)
    float fCelX, fCelY;
    int16_t fHanyKolonizalo, fHanyTerraformalo;
    int16_t fWaypoint;            // first way point of the route, 0 none
    uint16_t fFlags;              // fCsataban ... fMeteor
    int32_t fHanyHajo;            // units: ships, fighters included (also called fEgysegek, fShipCount)
    int32_t fHanyVadasz;          // carried units: fighters (fHordozott)
    int32_t fHanyTank;            // carried ground units (fTankok)
    int32_t fOsszEro;             // sum of tEro over ships and fighters (fHajoEro)
    int32_t fOsszVadaszEro;       // the carried units' share of fOsszEro
    int32_t fOsszTankEro;         // ground strength of the carried tanks (fTankEro)
    int32_t fOsszHP;              // sum of tHP over ships and fighters (fHP)
    int32_t fOsszVadaszHP;        // the carried units' share of fOsszHP
    int32_t fTovabbiOssz;         // a further total
    int32_t fMaxTank;             // ground-unit capacity (fTankKapacitas)
    float fRadar;                 // radar reach

    // The flag fMindigLathato is set, or the story shows every fleet.
    bool fMindigLathato() const;
    // A special object that may exist without ships: a wormhole end or a meteor.
    bool fSpec() const { return (fFlags & (fWormhole | fMeteor)) != 0; }
};
INTER_PIN_RECORD(FlottaTipus, 128);
INTER_PIN_FIELD(FlottaTipus, fNev, 0);
INTER_PIN_FIELD(FlottaTipus, fTulaj, 21);
INTER_PIN_FIELD(FlottaTipus, fAzonosito, 22);
INTER_PIN_FIELD(FlottaTipus, fAllapot, 24);
INTER_PIN_FIELD(FlottaTipus, fLathato, 25);
INTER_PIN_FIELD(FlottaTipus, fHovaVonulVissza, 44);
INTER_PIN_FIELD(FlottaTipus, fx, 48);
INTER_PIN_FIELD(FlottaTipus, fy, 52);
INTER_PIN_FIELD(FlottaTipus, fSebesseg, 56);
INTER_PIN_FIELD(FlottaTipus, fAbszolutSebesseg, 60);
INTER_PIN_FIELD(FlottaTipus, fMozgasTipus, 64);
INTER_PIN_FIELD(FlottaTipus, fCelTipus, 66);
INTER_PIN_FIELD(FlottaTipus, fCelX, 68);
INTER_PIN_FIELD(FlottaTipus, fCelY, 72);
INTER_PIN_FIELD(FlottaTipus, fHanyKolonizalo, 76);
INTER_PIN_FIELD(FlottaTipus, fHanyTerraformalo, 78);
INTER_PIN_FIELD(FlottaTipus, fWaypoint, 80);
INTER_PIN_FIELD(FlottaTipus, fFlags, 82);
INTER_PIN_FIELD(FlottaTipus, fHanyHajo, 84);
INTER_PIN_FIELD(FlottaTipus, fHanyVadasz, 88);
INTER_PIN_FIELD(FlottaTipus, fHanyTank, 92);
INTER_PIN_FIELD(FlottaTipus, fOsszEro, 96);
INTER_PIN_FIELD(FlottaTipus, fOsszVadaszEro, 100);
INTER_PIN_FIELD(FlottaTipus, fOsszTankEro, 104);
INTER_PIN_FIELD(FlottaTipus, fOsszHP, 108);
INTER_PIN_FIELD(FlottaTipus, fOsszVadaszHP, 112);
INTER_PIN_FIELD(FlottaTipus, fTovabbiOssz, 116);
INTER_PIN_FIELD(FlottaTipus, fMaxTank, 120);
INTER_PIN_FIELD(FlottaTipus, fRadar, 124);

// One ship of `Hajok`; design 32767 marks a free record.
struct HajoTipus {
    int16_t hFlotta;  // the fleet it belongs to
    int16_t hTerv;    // design in the fleet owner's design table
    uint8_t hCsata;   // space battles fought, 0 for a new ship
    uint8_t hTartalek;
};
INTER_PIN_RECORD(HajoTipus, 6);
INTER_PIN_FIELD(HajoTipus, hFlotta, 0);
INTER_PIN_FIELD(HajoTipus, hTerv, 2);
INTER_PIN_FIELD(HajoTipus, hCsata, 4);
INTER_PIN_FIELD(HajoTipus, hTartalek, 5);

// One stack of `Tankok`; design 32767 marks a free record.
struct TankTipus {
    int16_t kTulaj;  // a fleet (above 0), or minus a planet for the tanks standing on it
    int16_t kTerv;   // design in the owner's empire's design table
    int32_t kDarab;  // units in the stack
};
INTER_PIN_RECORD(TankTipus, 8);
INTER_PIN_FIELD(TankTipus, kTulaj, 0);
INTER_PIN_FIELD(TankTipus, kTerv, 2);
INTER_PIN_FIELD(TankTipus, kDarab, 4);

// One entry of the way-point pool; next -1 marks a free entry, 0 the end of a route.
struct WaypointTipus {
    float x, y;
    int16_t next;

    // Frees this entry and, through next, the rest of its chain (in the fleet operations).
    void Clear();
};
INTER_PIN_RECORD(WaypointTipus, 12);
INTER_PIN_FIELD(WaypointTipus, x, 0);
INTER_PIN_FIELD(WaypointTipus, y, 4);
INTER_PIN_FIELD(WaypointTipus, next, 8);

// The value that marks a free ship or tank stack record.
constexpr int16_t SZABAD_TERV = 0x7fff;
// The owner that marks a free fleet record.
constexpr uint8_t SZABAD_FLOTTA = 255;

// ---------------------------------------------------------------------------------------------------------------
// Design.

// One design of `Tervek`, `Tervek0` (and of the exchange's offers); a negative tTipus marks a free slot.
struct TervTipus {
    char tNev[22];                // name, at most 20 characters
    int16_t tTipus;               // 1 ship, 2 tank
    uint8_t tLathato, tNemLehetModositani, tEltuntetniHaNincs;
    int32_t tUpgradeMire;         // the design its units are refitted to
    int32_t tGyartasIdo, tAr;     // production time and price
    uint8_t tMaxTank;             // tank capacity
    int32_t tEro, tHP;            // strength and hit points
    uint8_t tKolonizalo, tTerraformalo, tVadasz, tUrbazis, tUrbazisMozgathato, tSatellite;
    float tSebesseg;
    int16_t tEredetiTulaj;        // race of origin (the new-game set-up stores the empire's race)
    int32_t tAlap, tAlapTalalmany, tHanyPod; // hull, the hull's invention, number of equipment slots
    uint8_t tPodTalalmany[13];    // invention in slots 1 to 12
    uint8_t tPodDarab[13];        // count in slots 1 to 12
    uint8_t tRadar, tFleetCloaking;
    int32_t tKamuDarab;           // units offered on the exchange
    uint8_t tKamuKills;
    int32_t tKamuBeadasiEv, tKamuBeadasiHonap, tKamuBeadasiNap; // date of the exchange offer
    int32_t tStorySzin;           // story design id, the colour code of its name; 0 none (also called tAzonosito)
};
INTER_PIN_RECORD(TervTipus, 132);
INTER_PIN_FIELD(TervTipus, tNev, 0);
INTER_PIN_FIELD(TervTipus, tTipus, 22);
INTER_PIN_FIELD(TervTipus, tLathato, 24);
INTER_PIN_FIELD(TervTipus, tNemLehetModositani, 25);
INTER_PIN_FIELD(TervTipus, tEltuntetniHaNincs, 26);
INTER_PIN_FIELD(TervTipus, tUpgradeMire, 28);
INTER_PIN_FIELD(TervTipus, tGyartasIdo, 32);
INTER_PIN_FIELD(TervTipus, tAr, 36);
INTER_PIN_FIELD(TervTipus, tMaxTank, 40);
INTER_PIN_FIELD(TervTipus, tEro, 44);
INTER_PIN_FIELD(TervTipus, tHP, 48);
INTER_PIN_FIELD(TervTipus, tKolonizalo, 52);
INTER_PIN_FIELD(TervTipus, tTerraformalo, 53);
INTER_PIN_FIELD(TervTipus, tVadasz, 54);
INTER_PIN_FIELD(TervTipus, tUrbazis, 55);
INTER_PIN_FIELD(TervTipus, tUrbazisMozgathato, 56);
INTER_PIN_FIELD(TervTipus, tSatellite, 57);
INTER_PIN_FIELD(TervTipus, tSebesseg, 60);
INTER_PIN_FIELD(TervTipus, tEredetiTulaj, 64);
INTER_PIN_FIELD(TervTipus, tAlap, 68);
INTER_PIN_FIELD(TervTipus, tAlapTalalmany, 72);
INTER_PIN_FIELD(TervTipus, tHanyPod, 76);
INTER_PIN_FIELD(TervTipus, tPodTalalmany, 80);
INTER_PIN_FIELD(TervTipus, tPodDarab, 93);
INTER_PIN_FIELD(TervTipus, tRadar, 106);
INTER_PIN_FIELD(TervTipus, tFleetCloaking, 107);
INTER_PIN_FIELD(TervTipus, tKamuDarab, 108);
INTER_PIN_FIELD(TervTipus, tKamuKills, 112);
INTER_PIN_FIELD(TervTipus, tKamuBeadasiEv, 116);
INTER_PIN_FIELD(TervTipus, tKamuBeadasiHonap, 120);
INTER_PIN_FIELD(TervTipus, tKamuBeadasiNap, 124);
INTER_PIN_FIELD(TervTipus, tStorySzin, 128);

// ---------------------------------------------------------------------------------------------------------------
// Buildings.

// Bits of the building's state byte `buildingState`.
constexpr uint8_t eAktiv = 0x01;       // the building works
constexpr uint8_t eRepair = 0x02;
constexpr uint8_t eTooDamaged = 0x04;
constexpr uint8_t eNincsAram = 0x08;   // idle for want of energy
constexpr uint8_t eMaffia = 0x10;
constexpr uint8_t eKikapcsolva = 0x20; // switched off by its human owner
constexpr uint8_t eNincsEmber = 0x40;  // idle for want of workers

// One building of a planet's list in `Epuletek`; type 0 marks a free slot.
struct EpuletTipus {
    uint8_t eTipus;            // building type 1 to 55
    uint8_t eTulaj;            // owner when built
    int32_t eDamage;
    uint16_t eEpIdo;           // construction time left in time units, 0 finished
    uint8_t ePlanet;           // the planet
    float ex, ey, ez;          // position on the colony surface
    uint8_t eModosito;         // efficiency in percent
    uint8_t buildingState;     // eAktiv ... eNincsEmber
    int16_t eMennyiEnergy, eMennyiEmber; // energy and workers it takes
    int16_t eMennyireMukodik;  // 256 is full efficiency
};
INTER_PIN_RECORD(EpuletTipus, 32);
INTER_PIN_FIELD(EpuletTipus, eTipus, 0);
INTER_PIN_FIELD(EpuletTipus, eTulaj, 1);
INTER_PIN_FIELD(EpuletTipus, eDamage, 4);
INTER_PIN_FIELD(EpuletTipus, eEpIdo, 8);
INTER_PIN_FIELD(EpuletTipus, ePlanet, 10);
INTER_PIN_FIELD(EpuletTipus, ex, 12);
INTER_PIN_FIELD(EpuletTipus, ey, 16);
INTER_PIN_FIELD(EpuletTipus, ez, 20);
INTER_PIN_FIELD(EpuletTipus, eModosito, 24);
INTER_PIN_FIELD(EpuletTipus, buildingState, 25);
INTER_PIN_FIELD(EpuletTipus, eMennyiEnergy, 26);
INTER_PIN_FIELD(EpuletTipus, eMennyiEmber, 28);
INTER_PIN_FIELD(EpuletTipus, eMennyireMukodik, 30);

// One building type of `EpuletekLeiro` (built-in data, never saved).
struct EpuletLeiroTipus {
    uint8_t Talalmany;          // the invention that allows the type and names it
    uint8_t KimenetTipus;       // 0 no output shown, 1 the output, 2 the output as energy, 3 scaled by richness
    uint8_t EnergiaFugges;      // priority level 0 to 6: a shortage of workers or energy idles level 6 first
    int32_t EpitesiIdo;         // build time in days
    int32_t HP;                 // full strength, against which eDamage counts
    int32_t Energia;            // energy the working building draws
    int32_t Ember;              // workers it needs
    int32_t Termeles;           // output at full efficiency
    int32_t Tovabbi[2];         // two further figures
    uint8_t TermelesSzamit;     // the type's total adds output x eModosito x eMennyireMukodik / 256
    uint8_t KikapcsolvaSzamit;  // a finished building that is switched off still counts
};

// ---------------------------------------------------------------------------------------------------------------
// Invention.

// One invention of `Talalmanyok` and `Talalmanyok0`; saves copy its fields one by one, the whole record only
// through the scenario and join paths.
struct TalalmanyTipus {
    char rNev[20];              // name, at most 16 characters shown
    int32_t rGyartasAr;         // production price of the item
    int32_t rGyartasIdo;        // production time of the item
    int32_t rHP;                // hit points of the item
    uint8_t rMaxDarab;          // the item's own maximum count per slot
    uint8_t rMaxTank;           // tank capacity the item gives
    uint8_t rHajotestFix;       // bit 0: a hull with a fixed fit-out
    uint8_t rEpuletTipus;       // the building type the invention allows, 0 none
    uint8_t rFajTipus[9];       // per race 0 to 8, the item's preference (item class)
    int32_t rHajotest;          // non-zero: a hull to be fitted
    uint8_t rNeeded[4];         // prerequisites in entries 1 to 3 (rElofeltetel1 to 3), 0 none
    uint8_t rKutatasSzint[4];   // laboratory level needed of kinds 1 to 3
    int32_t rKutatasMoney;      // research price
    float rKutatasIdo;          // research time
    // Per empire (in Talalmanyok0 per race): 0 not available, 1 locked, 2 visible, 3 researchable, 5 developed.
    uint8_t rProjectAllapot[19];
    int32_t rKutatasAktIdo[19]; // research time spent per empire
    uint8_t rNeededNullazva[19]; // per empire: prerequisites waived
    uint8_t rMiPrioritas[9];    // computer players' research priority per race
    uint8_t rKemkedeshezIsmeri[9][9]; // [e][b]: player e knows that player b has the invention
};
INTER_PIN_RECORD(TalalmanyTipus, 276);
INTER_PIN_FIELD(TalalmanyTipus, rNev, 0);
INTER_PIN_FIELD(TalalmanyTipus, rGyartasAr, 20);
INTER_PIN_FIELD(TalalmanyTipus, rGyartasIdo, 24);
INTER_PIN_FIELD(TalalmanyTipus, rHP, 28);
INTER_PIN_FIELD(TalalmanyTipus, rMaxDarab, 32);
INTER_PIN_FIELD(TalalmanyTipus, rMaxTank, 33);
INTER_PIN_FIELD(TalalmanyTipus, rHajotestFix, 34);
INTER_PIN_FIELD(TalalmanyTipus, rEpuletTipus, 35);
INTER_PIN_FIELD(TalalmanyTipus, rFajTipus, 36);
INTER_PIN_FIELD(TalalmanyTipus, rHajotest, 48);
INTER_PIN_FIELD(TalalmanyTipus, rNeeded, 52);
INTER_PIN_FIELD(TalalmanyTipus, rKutatasSzint, 56);
INTER_PIN_FIELD(TalalmanyTipus, rKutatasMoney, 60);
INTER_PIN_FIELD(TalalmanyTipus, rKutatasIdo, 64);
INTER_PIN_FIELD(TalalmanyTipus, rProjectAllapot, 68);
INTER_PIN_FIELD(TalalmanyTipus, rKutatasAktIdo, 88);
INTER_PIN_FIELD(TalalmanyTipus, rNeededNullazva, 164);
INTER_PIN_FIELD(TalalmanyTipus, rMiPrioritas, 183);
INTER_PIN_FIELD(TalalmanyTipus, rKemkedeshezIsmeri, 192);

// ---------------------------------------------------------------------------------------------------------------
// Spies and relations.

// One spy of `Kemek`; a status of 0 or less marks a free slot.
struct KemTipus {
    char sNev[16];                 // name, up to 14 characters
    int16_t sStatusz;
    uint8_t sFaj;                  // race
    int16_t sKep;                  // picture
    int16_t sUjonnanJelentkezett;  // newly recruited
    uint8_t sKinekKettosKem;       // double agent for whom
    int16_t sKuldetes;             // mission
    uint8_t sCelFaj;               // target empire
    int16_t sCel, sCel2;           // targets
    int32_t sIdo, sIdoHatra, sIdoElkapasEllenorzes; // mission time, time left, next capture check
    uint8_t sTudas[6];             // skills
    int32_t sSzetoszthato;         // points to distribute
    int32_t sXP;                   // experience
    uint8_t sRang;                 // rank
    uint8_t sIsmerik[9];           // known to each player
};
INTER_PIN_RECORD(KemTipus, 76);
INTER_PIN_FIELD(KemTipus, sNev, 0);
INTER_PIN_FIELD(KemTipus, sStatusz, 16);
INTER_PIN_FIELD(KemTipus, sFaj, 18);
INTER_PIN_FIELD(KemTipus, sKep, 20);
INTER_PIN_FIELD(KemTipus, sUjonnanJelentkezett, 22);
INTER_PIN_FIELD(KemTipus, sKinekKettosKem, 24);
INTER_PIN_FIELD(KemTipus, sKuldetes, 26);
INTER_PIN_FIELD(KemTipus, sCelFaj, 28);
INTER_PIN_FIELD(KemTipus, sCel, 30);
INTER_PIN_FIELD(KemTipus, sCel2, 32);
INTER_PIN_FIELD(KemTipus, sIdo, 36);
INTER_PIN_FIELD(KemTipus, sIdoHatra, 40);
INTER_PIN_FIELD(KemTipus, sIdoElkapasEllenorzes, 44);
INTER_PIN_FIELD(KemTipus, sTudas, 48);
INTER_PIN_FIELD(KemTipus, sSzetoszthato, 56);
INTER_PIN_FIELD(KemTipus, sXP, 60);
INTER_PIN_FIELD(KemTipus, sRang, 64);
INTER_PIN_FIELD(KemTipus, sIsmerik, 65);

// One spy mission of `KemKuldetesek` (world data: saved with the game).
struct KemKuldetesTipus {
    int32_t Engedelyezve;       // bit 0: the mission can be chosen
    int32_t CelTipus;           // the pick: 0 nothing, 1 planet, 2 building kind, 3 hull, 4 invention, 5 training
    int32_t Cel2Tipus;          // a further pick of the same kinds
    int32_t KuldetesXP;         // experience on success
    int32_t KuldetesIdo;        // duration in days
    int32_t KuldetesAr;         // price
    uint8_t MinRang;            // lowest rank
    uint8_t TudasMin, TudasMax; // skill window of the success chance
    uint8_t AlapEsely;          // base chance in percent
    uint8_t ElkapasEllenorzes;  // aimed at another empire, whose counter-intelligence can catch the spy
    uint8_t StoryDonti;         // a story mission: the story decides
    uint8_t NyitottVegu;        // continuous: the time does not run down
};
INTER_PIN_RECORD(KemKuldetesTipus, 32);
INTER_PIN_FIELD(KemKuldetesTipus, Engedelyezve, 0);
INTER_PIN_FIELD(KemKuldetesTipus, CelTipus, 4);
INTER_PIN_FIELD(KemKuldetesTipus, Cel2Tipus, 8);
INTER_PIN_FIELD(KemKuldetesTipus, KuldetesXP, 12);
INTER_PIN_FIELD(KemKuldetesTipus, KuldetesIdo, 16);
INTER_PIN_FIELD(KemKuldetesTipus, KuldetesAr, 20);
INTER_PIN_FIELD(KemKuldetesTipus, MinRang, 24);
INTER_PIN_FIELD(KemKuldetesTipus, TudasMin, 25);
INTER_PIN_FIELD(KemKuldetesTipus, TudasMax, 26);
INTER_PIN_FIELD(KemKuldetesTipus, AlapEsely, 27);
INTER_PIN_FIELD(KemKuldetesTipus, ElkapasEllenorzes, 28);
INTER_PIN_FIELD(KemKuldetesTipus, StoryDonti, 29);
INTER_PIN_FIELD(KemKuldetesTipus, NyitottVegu, 30);

// How empire e stands towards empire j (`Viszony`[e][j]).
struct ViszonyTipus {
    int16_t vLebukottKemek;            // spies caught
    int16_t vRegiHaboruk;              // old wars
    int16_t vStoryViszony;             // set by the story
    int16_t vDiplomViszony;            // diplomacy
    int16_t vDiplomTulSokszorZavartal; // disturbed too often
    int16_t vMegbizhatatlan;           // unreliable
    int16_t vAlapDiplomViszony;
    int16_t vErzekeltEro;
    int16_t vSzivessegEgyenleg;
    int16_t vBaratiBeszelgetes;
    int16_t vNyomasgyakorlas;
    int16_t vTartalekBeszelgetes;
    int16_t vUdvozlesek;
    int16_t vMasokrolBeszeles;
    int16_t vEroviszony;               // power
    int16_t vSzovetsegiRendszer;       // alliance system
    int16_t vTavolsag;                 // distance
    int16_t vViszony;                  // the relation value, 0 to 10000
    uint8_t vTradeAgreement;           // bit 0: a trade agreement is in force
    uint8_t vSzovetsegiAllapot;        // treaty: 1 war, 2 ceasefire, 3 peace, 4 non-aggression, 5 alliance
};
INTER_PIN_RECORD(ViszonyTipus, 38);
INTER_PIN_FIELD(ViszonyTipus, vLebukottKemek, 0);
INTER_PIN_FIELD(ViszonyTipus, vRegiHaboruk, 2);
INTER_PIN_FIELD(ViszonyTipus, vStoryViszony, 4);
INTER_PIN_FIELD(ViszonyTipus, vDiplomViszony, 6);
INTER_PIN_FIELD(ViszonyTipus, vDiplomTulSokszorZavartal, 8);
INTER_PIN_FIELD(ViszonyTipus, vMegbizhatatlan, 10);
INTER_PIN_FIELD(ViszonyTipus, vAlapDiplomViszony, 12);
INTER_PIN_FIELD(ViszonyTipus, vErzekeltEro, 14);
INTER_PIN_FIELD(ViszonyTipus, vSzivessegEgyenleg, 16);
INTER_PIN_FIELD(ViszonyTipus, vBaratiBeszelgetes, 18);
INTER_PIN_FIELD(ViszonyTipus, vNyomasgyakorlas, 20);
INTER_PIN_FIELD(ViszonyTipus, vTartalekBeszelgetes, 22);
INTER_PIN_FIELD(ViszonyTipus, vUdvozlesek, 24);
INTER_PIN_FIELD(ViszonyTipus, vMasokrolBeszeles, 26);
INTER_PIN_FIELD(ViszonyTipus, vEroviszony, 28);
INTER_PIN_FIELD(ViszonyTipus, vSzovetsegiRendszer, 30);
INTER_PIN_FIELD(ViszonyTipus, vTavolsag, 32);
INTER_PIN_FIELD(ViszonyTipus, vViszony, 34);
INTER_PIN_FIELD(ViszonyTipus, vTradeAgreement, 36);
INTER_PIN_FIELD(ViszonyTipus, vSzovetsegiAllapot, 37);
