// Records of the messages, star log, espionage, diplomacy and computer-player modules that saved games and
// the multiplayer join state copy byte for byte. They are declared here, pinned, ahead of the modules that own
// them; those modules include this header rather than declaring them again.
#pragma once

#include "sources_base/world/inter_records.h"

// One queued in-game message of `Uzenetek`.
struct MessageUzenetTipus {
    int32_t Fajta;        // kind number
    uint8_t Megnezve;     // shown to its end
    uint8_t Elolvasva;    // opened, and the story told so
    int32_t Lejarat;      // expiry in game time, 0 never
    int32_t Keletkezes;   // game time when queued
    char Param[6][20];    // text parameters, slots 1 to 5 used
};
INTER_PIN_RECORD(MessageUzenetTipus, 136);
INTER_PIN_FIELD(MessageUzenetTipus, Fajta, 0);
INTER_PIN_FIELD(MessageUzenetTipus, Megnezve, 4);
INTER_PIN_FIELD(MessageUzenetTipus, Elolvasva, 5);
INTER_PIN_FIELD(MessageUzenetTipus, Lejarat, 8);
INTER_PIN_FIELD(MessageUzenetTipus, Keletkezes, 12);
INTER_PIN_FIELD(MessageUzenetTipus, Param, 16);

// One line of the star log `StarLog`.
struct StarLogSor {
    int32_t szin;         // colour number, 0 an empty line
    int32_t tartalek;     // never written; 0
    char szoveg[36];      // at most 35 characters
};
INTER_PIN_RECORD(StarLogSor, 44);
INTER_PIN_FIELD(StarLogSor, szin, 0);
INTER_PIN_FIELD(StarLogSor, szoveg, 8);

// One spy report of `KemBeszolasok`.
struct KemBeszolasTipus {
    uint8_t MiTortent;    // report kind
    int32_t Kem;          // spy slot
    uint8_t MitSzolBe;    // outcome: 1 died, 2 captured, 3 wounded, 4 back
    uint8_t Sikeres;      // the mission succeeded
    uint8_t Statusz;      // the spy's status after the event
    int32_t Kuldetes;
    int32_t CelBirodalom;
    int32_t Cel, Cel2;
    int32_t BeszolasParam1, BeszolasParam2, BeszolasParam3, BeszolasParam4, BeszolasParam5;
};
INTER_PIN_RECORD(KemBeszolasTipus, 48);
INTER_PIN_FIELD(KemBeszolasTipus, MiTortent, 0);
INTER_PIN_FIELD(KemBeszolasTipus, Kem, 4);
INTER_PIN_FIELD(KemBeszolasTipus, MitSzolBe, 8);
INTER_PIN_FIELD(KemBeszolasTipus, Sikeres, 9);
INTER_PIN_FIELD(KemBeszolasTipus, Statusz, 10);
INTER_PIN_FIELD(KemBeszolasTipus, Kuldetes, 12);
INTER_PIN_FIELD(KemBeszolasTipus, CelBirodalom, 16);
INTER_PIN_FIELD(KemBeszolasTipus, Cel, 20);
INTER_PIN_FIELD(KemBeszolasTipus, Cel2, 24);
INTER_PIN_FIELD(KemBeszolasTipus, BeszolasParam1, 28);
INTER_PIN_FIELD(KemBeszolasTipus, BeszolasParam5, 44);

// A diplomatic message (command 62).
struct DiplomaciaiUzenetTipus {
    uint8_t Fontos;       // reaches the player even when he refuses the sender
    int32_t KuldesIdo;    // game time when built
    int32_t Kitol, Kinek; // sender and receiver
    int32_t Tipus;        // kind of message
    int32_t Data1, Data2, Data3, Data4, Data5;
    uint8_t Visszavonva;  // cancelled automatically
    int32_t ViszonyValtozo; // the sender's reason code
    int32_t Veletlen;
};
INTER_PIN_RECORD(DiplomaciaiUzenetTipus, 52);
INTER_PIN_FIELD(DiplomaciaiUzenetTipus, Fontos, 0);
INTER_PIN_FIELD(DiplomaciaiUzenetTipus, KuldesIdo, 4);
INTER_PIN_FIELD(DiplomaciaiUzenetTipus, Kitol, 8);
INTER_PIN_FIELD(DiplomaciaiUzenetTipus, Kinek, 12);
INTER_PIN_FIELD(DiplomaciaiUzenetTipus, Tipus, 16);
INTER_PIN_FIELD(DiplomaciaiUzenetTipus, Data1, 20);
INTER_PIN_FIELD(DiplomaciaiUzenetTipus, Data5, 36);
INTER_PIN_FIELD(DiplomaciaiUzenetTipus, Visszavonva, 40);
INTER_PIN_FIELD(DiplomaciaiUzenetTipus, ViszonyValtozo, 44);
INTER_PIN_FIELD(DiplomaciaiUzenetTipus, Veletlen, 48);

// A diplomatic answer (command 63).
struct DiplomaciaiValaszTipus {
    int32_t Kitol, Kinek; // answering empire, the empire answered
    int32_t Tipus;        // kind of the answered message
    int32_t KuldesIdo;
    uint8_t Viszontvalasz, Viszontvalaszravalasz, IgenVagyNem;
    int32_t Data1, Data2, Data3, Data4, Data5;
    int32_t Veletlen;
    int32_t Miert;
};
INTER_PIN_RECORD(DiplomaciaiValaszTipus, 48);
INTER_PIN_FIELD(DiplomaciaiValaszTipus, Kitol, 0);
INTER_PIN_FIELD(DiplomaciaiValaszTipus, Kinek, 4);
INTER_PIN_FIELD(DiplomaciaiValaszTipus, Tipus, 8);
INTER_PIN_FIELD(DiplomaciaiValaszTipus, KuldesIdo, 12);
INTER_PIN_FIELD(DiplomaciaiValaszTipus, Viszontvalasz, 16);
INTER_PIN_FIELD(DiplomaciaiValaszTipus, Viszontvalaszravalasz, 17);
INTER_PIN_FIELD(DiplomaciaiValaszTipus, IgenVagyNem, 18);
INTER_PIN_FIELD(DiplomaciaiValaszTipus, Data1, 20);
INTER_PIN_FIELD(DiplomaciaiValaszTipus, Data5, 36);
INTER_PIN_FIELD(DiplomaciaiValaszTipus, Veletlen, 40);
INTER_PIN_FIELD(DiplomaciaiValaszTipus, Miert, 44);

// The local player's contact record of one empire (`AktPlayerek`).
struct DipPlayerTipus {
    int32_t Birodalom;
    int32_t Iranyito;
    float Tartalek;
    uint8_t UzenetElkuldve;
    int32_t UtolsoUzenetIdo;
    uint8_t HivasEngedelyezve, HivasTiltva, ValaszraVar, AjanlatVan, ValaszVan, ViszontvalaszFolyamatban;
    int32_t reserved[3];  // -1 each
    int32_t ViszonyValtozo;
    uint8_t ViszontvalaszVan;
    DiplomaciaiUzenetTipus FogadottAjanlat;
    DiplomaciaiValaszTipus FogadottValasz;
    DiplomaciaiValaszTipus FogadottViszontvalasz;
};
INTER_PIN_RECORD(DipPlayerTipus, 196);
INTER_PIN_FIELD(DipPlayerTipus, Birodalom, 0);
INTER_PIN_FIELD(DipPlayerTipus, Iranyito, 4);
INTER_PIN_FIELD(DipPlayerTipus, Tartalek, 8);
INTER_PIN_FIELD(DipPlayerTipus, UzenetElkuldve, 12);
INTER_PIN_FIELD(DipPlayerTipus, UtolsoUzenetIdo, 16);
INTER_PIN_FIELD(DipPlayerTipus, HivasEngedelyezve, 20);
INTER_PIN_FIELD(DipPlayerTipus, HivasTiltva, 21);
INTER_PIN_FIELD(DipPlayerTipus, ValaszraVar, 22);
INTER_PIN_FIELD(DipPlayerTipus, AjanlatVan, 23);
INTER_PIN_FIELD(DipPlayerTipus, ValaszVan, 24);
INTER_PIN_FIELD(DipPlayerTipus, ViszontvalaszFolyamatban, 25);
INTER_PIN_FIELD(DipPlayerTipus, reserved, 28);
INTER_PIN_FIELD(DipPlayerTipus, ViszonyValtozo, 40);
INTER_PIN_FIELD(DipPlayerTipus, ViszontvalaszVan, 44);
INTER_PIN_FIELD(DipPlayerTipus, FogadottAjanlat, 48);
INTER_PIN_FIELD(DipPlayerTipus, FogadottValasz, 100);
INTER_PIN_FIELD(DipPlayerTipus, FogadottViszontvalasz, 148);

// One production category of a computer player (`MiGyarthatoCuccok`[empire][category], 19 x 11): nine 32-bit
// words, as the saved size requires.
struct MiGyarthatoCuccTipus {
    int32_t Nemhasznalt1;       // not used
    int32_t NormalTerv;         // the normal design
    int32_t SpecialisTerv;      // the special design
    int32_t NormalDarab;        // units of the normal design
    int32_t SpecialisDarab;     // units of the special design
    int32_t Cel;                // target count
    int32_t Nemhasznalt2;       // not used
    int32_t NormalSorban;       // queued units of the normal design
    int32_t SpecialisSorban;    // queued units of the special design
};
INTER_PIN_RECORD(MiGyarthatoCuccTipus, 36);
INTER_PIN_FIELD(MiGyarthatoCuccTipus, NormalTerv, 4);
INTER_PIN_FIELD(MiGyarthatoCuccTipus, SpecialisSorban, 32);

// `MiTervHanyVan` has the shape of `MiTervMutato`: 19 empires x 25 design slots, 32-bit counts (1900 bytes).
using MiTervHanyVanTabla = int32_t[19][25];
static_assert(sizeof(MiTervHanyVanTabla) == 1900, "MiTervHanyVan must keep its saved size");
// The computer players' design counts, kept beside their design pointers (saved with the game).
extern MiTervHanyVanTabla MiTervHanyVan;
