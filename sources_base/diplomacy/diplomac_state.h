// The local player's diplomacy state and the meetings and attacks between empires: the contact list with the
// offers, answers and counter-offers waiting in it, the rulers' personal data, the last message and answer built,
// the special offers (descriptors read from their file and the active list), the diplomacy texts of the string
// table, the save-game order of it all, what an attack or an empire's death does to trust and treaties, and the
// per-tick diplomacy and the new-game set-up that run whether or not the diplomacy screen is shown.
// Legacy thread; every peer runs the attacks and the special-offer list identically.
#pragma once

#include "sources_base/world/saved_records.h"

#include <cstdint>
#include <string>
#include <vector>

enum : int {
    DIP_KAPCSOLAT_MAX = 20,  // records of the contact list
    SPECIAL_LEIRO_MAX = 100, // descriptors read from the special-offers file
    SPECIAL_LISTA_MAX = 200, // entries of the active list
    SPECIAL_NEV_MAX = 52,    // name bytes with the terminator
};

// --- Contacts and the rulers -------------------------------------------------------------------------------------

// The diplomacy of a game has been set up: the per-tick diplomacy runs.
extern bool DiplomacyStarted;
// Every game tick: the yearly reset, then the per-tick diplomacy and the withdrawal of lapsed offers.
void FRISSIT_Diplomacy();
// The new-game set-up of the diplomacy data.
void NEWGAME_Diplomacy();

extern DipPlayerTipus AktPlayerek[DIP_KAPCSOLAT_MAX]; // records 0 to MaxPlayerek - 1 in use
extern int32_t MaxPlayerek;
extern int32_t MostHanyPlayerVan;                     // the count as the per-tick diplomacy last saw it
extern int32_t PlayerSelected, PlayerSelectedOld;     // contact indexes, -1 none
extern int32_t BirodalmiMacskak[19], BirodalmiPapagajok[19], BirodalmiEvfordulok[19], BirodalmiGyengesegek[19],
    HanyevesAzUralkodo[19];
extern uint8_t VoltmarUdvozloUzenetEbbenAzEvben[19]; // the local player greeted the empire this year
extern DiplomaciaiUzenetTipus AktDipUzenet;          // the last message built
extern DiplomaciaiValaszTipus AktDipValasz;          // the last answer built
extern bool Keszazajanlat;             // the local player composes a message (not saved)
extern bool Lehetseges;                // the last computer decision (not saved)
extern bool DipVoltMarSzovegBeolvasva; // the screen's texts are up to date (not saved)
extern int32_t OldDipIdo;              // the two-day period the per-tick diplomacy last ran in
extern int32_t DipOldNap;              // the day the per-tick diplomacy last saw (-1 after a new game)

// The offer each empire's last message made to another, [offerer][receiver], kept on every peer from the
// processed messages until it is answered, withdrawn (64) or lapses (65): a player's answer is carried out only
// when it matches it. Saved with the game and carried in the join state (stream 107 on); a load of an older
// single-player game takes the offers waiting for the local player from its contact records, an older
// multiplayer one starts with none.
extern DiplomaciaiUzenetTipus PendingOffer[19][19];
extern uint8_t PendingOfferSet[19][19];
void PendingOffersClear();

// Distrust an attack adds, by the attacker's former treaty state (rows: 5, 4, 3, and 2 or 0) and by column:
// declared war on the victim, declared on a third empire, undeclared on the victim, undeclared on a third.
extern const int32_t Megbizhatatlansag_DeclareWar[4][4];

// Adds d to a relation component, stopping at the 16-bit ends: several messages or attacks within one day must not
// wrap a component round before the daily clamp.
void add_saturated(int16_t& component, int d);

// The contact index of the empire (the last match), -1 when it is no contact.
int KeresPlayer(int empire);
// The empire of contact index i; -1 for -1 or any index outside the list.
int GetPlayerNr(int index);
// The number of contacts.
int KigyujtPlayerek();
bool DiplomaciaIsmeremE(int empire);
// The local empire's treaty state toward the empire (0 for an empire outside 1 to 18).
int GetPlayerViszony(int empire);
// The local empire has explored at least one planet the empire owns.
bool VanRolaInfom(int empire);
// Resets the flags of contact record i; the waiting offer and answers stay as they were.
void InitBirodalom(int index);
// The local empire meets the empire: a contact record for empires 1 to 8 other than the local one and not of race
// 5, with ticker line 26 when show is set.
void FelfedezBirodalom(int empire, bool show);
// Registers an attack of the attacker on the victim: distrust of the victim and of the third empires that know the
// attacker (all but excluded), war both ways. Ignored for empires 9 and 10, oneself, and a pair already at war.
void DiplomaciaMegtamadas(int attacker, int victim, bool declared, int excluded);
// a and b declare war on the target together, neither counting as a third empire of the other's attack.
void DiplomaciaMegtamadasHaduzenettelTogether(int a, int b, int target);
// Diplomacy's part of an empire's death: closes an open dialogue with it. The contact stays in the list.
void BirodalomMeghalDiplomacia(int empire);
// Removes the empire from the contact list.
void MeghalBirodalom(int empire);
// The per-tick hook: remembers the two-day period.
void MI_Diplomacy();
// Drops the message the local player is composing.
void DeInitSajatKeszulobenLevoUzenetDolgait();
// Closes the diplomacy menus; they open again on a new press of the button.
void DeinitMenuk();

// --- Texts -------------------------------------------------------------------------------------------------------

extern char CsaladtagSzovegek[5][35];  // per family-member kind 1 to 5 a format with one %s
extern char CsaladtagSzovegek2[5][35];
extern char Beszolasok[13][65];
extern char StatuszNevek[6][25];       // treaty states 0 to 5
extern char Menunevek[6][20];
extern const char* const Macskanevek[10];
extern const char* const Papagajnevek[10];
extern char CsaladtagString[100], CsaladtagString2[100];

// Copies the texts of string section 6 into the arrays above, each cut to its width.
void Diplomacy_LoadStrings();
// The family-member text of the empire's ruler for kinds 1 to 5 into CsaladtagString; other kinds leave it.
void GetCsaladtagString(int empire, int kind);
// The second text of kinds 1 to 5 into CsaladtagString2; other kinds leave it.
void GetCsaladtagString2(int empire, int kind);
// The text brightness for a fading line: 100 from step 10 on, else the screen's fade-in step (at least 0).
void SetKiirStrSzorzo(int step);

// --- Special offers ----------------------------------------------------------------------------------------------

struct SpecialTipus {
    int32_t Azon = 0;
    char Nev[SPECIAL_NEV_MAX] = {};
    std::string AjanlatSor1, AjanlatSor2;
    std::vector<std::string> Lehetosegek; // 1 to 5 options
    std::vector<std::string> Valaszok;    // the answer text of each option
};
extern SpecialTipus SpecialLeiro[SPECIAL_LEIRO_MAX];
extern int32_t SpecialLeiroMut;

// One active offer; id 0 marks a free entry.
struct SpecialListaElem {
    int32_t Azon;
    int32_t Birodalom;
    int32_t Leiro; // descriptor index
};
INTER_PIN_RECORD(SpecialListaElem, 12);
INTER_PIN_FIELD(SpecialListaElem, Birodalom, 4);
INTER_PIN_FIELD(SpecialListaElem, Leiro, 8);
extern SpecialListaElem SpecialLista[SPECIAL_LISTA_MAX];
extern int32_t SpecialListaMut; // entries in use, free ones in the middle included

// Empties the active list and, the first time in the program run, reads "diplomac\special.eng".
void Diplomacy_ReadSpecials();
void Diplomacy_ClearSpecials();
// Activates the offer with this id for the empire (in the first free entry); an unknown id does nothing.
void Diplomacy_AddSpecial(int id, int empire);
// Deactivates the first such entry and drops free entries from the end of the list.
void Diplomacy_RemoveSpecial(int id, int empire);

// --- Saved games -------------------------------------------------------------------------------------------------

// Saves (mode 2) or loads (mode 1) the diplomacy state through LoadSaveVariable; a save of version 95 or older
// carries one more word after the special-list position. A load that is short or out of range changes nothing,
// logs one line and answers false. A load takes the loaded date's day as the day the per-tick diplomacy has seen.
bool Diplomacy_Save(int mode, int version);
