// Diplomatic messages between empires and their effects: building and sending a message or an answer (the local
// player's as commands 61 to 65 of the turn, a computer empire's processed at once), processing a received message
// (meeting, the treaty topics that need no consent, the effect on the receiver's relation components, the waiting
// offer, the computer's answer) and a received answer (the waiting answer, tutorial events, what an accepted
// agreement changes). Legacy thread; every peer processes the same messages in the same order on the same world.
#pragma once

#include "sources_base/world/saved_records.h"

#include <cstdint>

enum : int {
    MULTI_DIPLOMACY_TILTAS = 61,    // HivasEngTilt (8 bytes): allow or forbid the target's messages
    MULTI_DIPLOMACY_UZENET = 62,    // DiplomaciaiUzenetTipus (52 bytes): a message of the sender
    MULTI_DIPLOMACY_VALASZ = 63,    // DiplomaciaiValaszTipus (48 bytes): an answer of the sender
    MULTI_DIPLOMACY_VISSZAVON = 64, // target empire (4 bytes): the sender withdraws his last message to it
    MULTI_DIPLOMACY_LEJART = 65,    // empire (4 bytes): that empire's offer to the sender lapsed
};

// The field of command 61.
struct HivasEngTilt {
    uint8_t Engedelyez; // 1 allow, 0 forbid
    int32_t Birodalom;  // the target
};
INTER_PIN_RECORD(HivasEngTilt, 8);
INTER_PIN_FIELD(HivasEngTilt, Birodalom, 4);

// Message kinds (`Tipus`) and item kinds (`Data1`, `Data3`).
enum : int {
    DIP_SZERZODES = 0, DIP_CSERE = 1, DIP_KOVETELES = 2, DIP_AJANDEK = 3, DIP_SPECIAL = 4, DIP_BESZELGETES = 6,
};
enum : int {
    DIP_PENZ = 0, DIP_TERKEP = 1, DIP_BOLYGO = 2, DIP_TALALMANY = 3, DIP_CSALADTAG = 4, DIP_HADUZENET = 5,
    DIP_BEKE = 6,
};

// --- Sending -----------------------------------------------------------------------------------------------------

// The local player's message: fills AktDipUzenet and sends it as command 62 of the sender.
void ElkuldUzenet(int kitol, int kinek, bool fontos, int tipus, int data1, int data2, int data3, int data4, int data5,
                  int viszonyValtozo);
// A computer empire's message, processed at once (nothing when either side is of race 5).
void ElkuldUzenetMI(int kitol, int kinek, bool fontos, int tipus, int data1, int data2, int data3, int data4,
                    int data5, int viszonyValtozo);
// The local player's answer: fills AktDipValasz and sends it as command 63 of the answering empire.
void ElkuldValasz(int kitol, int kinek, bool viszontvalasz, bool igenVagyNem, bool viszontvalaszravalasz, int tipus,
                  int data1, int data2, int data3, int data4, int data5, int miert);
// A computer empire's answer, processed at once.
void ElkuldValaszMI(int kitol, int kinek, bool viszontvalasz, bool igenVagyNem, bool viszontvalaszravalasz, int tipus,
                    int data1, int data2, int data3, int data4, int data5, int miert);
// A computer empire declares war on b: by message, or registered directly when diplomacy cannot carry it.
void ElkuldHaduzenet(int a, int b);
void DiplomaciaTalkAbout(int a, int b, int topic, int empire);
void DiplomaciaNegotiate(int a, int b, int topic);
// Commands 61 (allow, forbid), 64 (withdraw the last message) and 65 (an offer lapsed) of the local empire.
void ElkuldEngedelyezes(int empire);
void ElkuldLetiltas(int empire);
void CancelLastMessage(int empire);
void AutoCancelMessage(int empire);

// --- Processing --------------------------------------------------------------------------------------------------

// Processes a message on every peer; the first argument is not used.
void FeldolgozAjanlat(int empire, const DiplomaciaiUzenetTipus& message);
// Processes an answer on every peer; the first argument is not used.
void FeldolgozValasz(int empire, DiplomaciaiValaszTipus answer);
// Applies the diplomacy commands of the replayed turn, type by type (61 to 65). A record whose sender is no player,
// whose field has another size, whose sender is not the message's or answer's own, or whose kind, topic, item or
// empire is outside its range, and an answer that matches no offer pending (PendingOffer), is dropped with one
// log line.
void MULTIGET_Diplomacy();

// --- Effects -----------------------------------------------------------------------------------------------------

// The treaty topics that act on sending: declaring war, breaking a pact or an alliance.
void VegrehajtAzonnalVegrehajtodoDolgokat(const DiplomaciaiUzenetTipus& message);
// The message's effect on the receiver's relation components; the talk reaction 0 to 3, or -1 for none.
int AjanlatHatastLekezel(const DiplomaciaiUzenetTipus& message);
// The waiting offer of the selected contact can still be accepted by the local empire.
bool AjanlatFeltetelekOK();
// The star log's hook of treaty events; it does nothing.
void DipCallStarLog(int tipus, int topic, int a, int b);
