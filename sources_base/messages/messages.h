// The in-game message system: the queue of messages waiting for the player (kinds, parameters, expiry, recorded
// choices), the kinds table read from "uzenetek/uzenetek.txt", the script and text files of the message being
// opened with its current answers, the layout of the dialogue text the messages screen types out, and the clip
// list with the typing sound. Legacy game thread only; the messages screen itself draws and takes input.
#pragma once

#include "sources_base/world/saved_records.h"

#include <cstdint>

struct SDL_RWops;

enum : int {
    UZENET_MAX = 100,         // queued messages
    UZENET_PARAM_SLOTOK = 6,  // parameter slots 0 to 5 of a message
    UZENET_PARAM_MERET = 20,  // bytes of a slot, the terminator included
    PLAYBACK_MAX = 20,        // recorded choices of a message
    TILTAS_MAX = 20,          // parts blocked at one block entry
    FAJTA_MAX = 1000,         // kinds the table holds
    FEJLEC_HOSSZ = 20,        // characters of a heading text
    VALASZ_MAX = 4,           // answers of a block
    VALASZ_SZOVEG = 80,       // bytes of an answer text with its CR LF
    MES_FILE_MERET = 10000,   // buffer of a script or text file
    MES_FILE_MAX = 9996,      // the longest file that fits with its completing and closing line ends
    PARBESZ_MERET = 10000,    // the dialogue text
    ATTESZ_SOR_MERET = 1008,  // one source line with its parameters expanded, the terminator included
    ALIAS_MERET = 100,        // an expanded heading, the terminator included
    SOR_SZELESSEG = 53,       // visible columns of a display line
    ANIM_LISTA_MAX = 100000,  // the clip list file
    ANIM_NEV_MERET = 256,     // a clip or speech name, the terminator included
    NAP_IDO = 50,             // game time units of a day
};

// Time per typed character in units of 500 ms is the part's speed divided by this.
constexpr float OSZTO = 165.0f;

// --- The queue ----------------------------------------------------------------------------------------------------

// Live records are 0 to UzenetekSzama - 1, oldest first. With each slot move its speaker race override (0 none,
// else a race 1 to 8, 13 or 14) and its playback list (element 0 the count, then the chosen parts).
extern MessageUzenetTipus Uzenetek[UZENET_MAX];
extern int32_t UzenetekSzama;
extern int32_t UzenetekRandomKitol[UZENET_MAX];
extern int32_t UzenetPlaybackek[UZENET_MAX][PLAYBACK_MAX + 1];

extern int32_t LastNewMessage;     // slot of the latest accepted NewMessage; the setters write there
extern int32_t UUjUzenetLejarasa;  // the expiry that NewMessage computed
extern uint8_t UVoltUjUzenet;      // set by every accepted NewMessage
extern int32_t Tiltolista[TILTAS_MAX]; // parts blocked for the block being entered
extern int32_t MaxTiltasok;
extern int32_t UjUzenet, UjUzenetHanyadik;             // kind and slot of the oldest unseen message; -1 none
extern int32_t AutomataUzenet, AutomataUzenetHanyadik; // the same for an automatic kind; -1 none
extern int32_t UAktUzenetFajta;    // kind whose files are loaded; never expires while loaded
extern int32_t AktBlokk;           // script block last entered
extern int32_t AktUzenetPointer;   // first slot of the screen's list window
extern int32_t AktUzenet0to3;      // selected row as an offset from it, -1 none
extern int32_t VoltUjUzenet;       // the screen's selection marks: 1 a message or an answer was chosen, -1 none
extern int32_t VoltUjValasz;
extern int32_t Szovegvegen;        // the end of the shown text was reached

// Queues a message of the kind (0 days: it never expires) and slows the game to its first speed step, also when
// the queue is full. An automatic kind asks for the messages screen.
void NewMessage(int kind, int days);
// Set parameter slot k (0 to 5; others ignored) of the latest queued message, cut to 19 characters.
void SetParamStr(int k, const char* text);
void SetParamInt(int k, int value);
// The speaker race override of the latest queued message: 1 to 8, 13 and 14 stand, any other value becomes 1.
void SetMessageFajOverride(int race);
// The story engine blocks a part for the block being entered.
void LetiltReszlet(int part);
// Empties the blocked list and asks the story engine which parts to block.
void BlokkBelepes();
// Removes the oldest message of the kind, seen or not, silently.
void KiszedUzenet(int kind);
// Removes the newest message of the kind if it is still unseen.
void KiszedUtolsoUzenet(int kind, int ignored);
// Removes at most one expired unseen message, telling the story engine first.
void LejartUzenetekKiszedese();
// The scheduler's per-tick entry.
void FRISSIT_Messages();
void KeresUjUzenet();
void KeresAutomataUzenet();
// True while a queued message is unseen.
bool VanUzenet();
// Scroll the screen's list window to the message the searches found (the automatic one also selects its row).
void UjUzenetKiertekelo();
void AutomataUzenetKiertekelo();
// The new-game reset of the message state; loads the kinds file and the clip list.
void NEWGAME_Messages();
// Adds a chosen part to the playback list of a slot; a full list keeps its first 20 choices.
void AppendPlaybackChoice(int slot, int part);

// Writes (mode 2) or reads (mode 1) the message state as records of the save stream, in its fixed order.
// Versions up to 90 carry no speaker overrides and 91 to 98 only the first. Reading checks every count and index
// before anything changes: a stream that fails is refused (false) and the state is left as it was.
bool LoadSaveMessages(int mode, int version);

// --- The kinds table ----------------------------------------------------------------------------------------------

struct UzenetFajtaTipus {
    int32_t Szam;                     // kind number
    uint8_t Parbeszedes;              // 1 a dialogue with a script, 0 a plain text
    uint8_t Automata;                 // 1 shown at once
    uint8_t Harmadik;                 // third yes/no column, consulted by nothing
    char Fejlec1[FEJLEC_HOSSZ + 1];   // heading texts of 20 file columns; the extra byte keeps them terminated
    char Fejlec2[FEJLEC_HOSSZ + 1];
    char Fejlec3[FEJLEC_HOSSZ + 1];
};

// Loaded kinds are 0 to HanyUzenetFajta - 1 in file order. Every record past them is empty, and the last one
// always is: a missing kind finds it even with the table full.
extern UzenetFajtaTipus UzenetFajtak[FAJTA_MAX + 1];
extern int32_t HanyUzenetFajta;

// Refills the table from "uzenetek/uzenetek.txt"; a missing file leaves it empty.
void LoadMessagesFile();
// Index of the kind's first record; for a missing kind HanyUzenetFajta, an empty record.
int KerUz(int kind);

// --- The message being shown --------------------------------------------------------------------------------------

extern int32_t UAktUzenet;          // slot shown, -1 none
extern int32_t ParbeszedVege;       // the dialogue has ended
extern int32_t ParbeszedVegeJon;    // it ends after the part now appended
// The message in progress: kind, slot, list row, list window, block (-1 none), and the switch saved with them.
extern int32_t FolyamatbanU, FolyamatbanUH, FolyamatbanU3, FolyamatbanUP, FolyamatbanOldBlokk;
extern uint8_t FolyamatbanPA;

// --- The dialogue text --------------------------------------------------------------------------------------------

// Display lines end with a single CR. "|C" and a colour byte (1 the player's side, 2 the other party) starts each
// part; "~" and a character is a colour code. Neither takes a column.
extern char ParbeszPlace[PARBESZ_MERET];
extern int32_t ParbeszLength;          // -1 no text yet
extern int32_t Atteszmaradek1;         // bytes the latest layout call added to its destination
extern int32_t Atteszmaradek2;         // source bytes it consumed
extern const int SzinTomb[7];          // colours of the codes; -1 blinks between 2 and 6
extern const char SzinKarakter[7];     // "spkfzv": the letters of entries 0 to 5

// Writes the colour command at the position; answers the position after it (the position itself when the text
// has no room for it).
int PutColorCommand(int position, int colour);
// Visible width: every character counts 1 and every '~' -1.
int strxlen(const char* text);
// The colour a code's character selects, the blinking entry resolved by the blink phase.
int ColourOfCode(char c);
// Lays one source line (up to its line feed, at most sourceLength bytes) out at the end of the destination of
// destinationLength bytes: '-' lines (newLine 0) continue the last display line, '+' lines start a new one; words
// wrap at 53 columns; parameters are expanded, framed in "~f" and "~s" when highlight is set. Nothing is written
// past destinationCapacity. Results in Atteszmaradek1 and Atteszmaradek2.
void TordelveAttesz(const char* source, int sourceLength, char* destination, int destinationLength,
                    int destinationCapacity, int newLine, int highlight);
// Copies an answer line through its line feed with its parameters as they stand ("#=#" when unset), at most
// destinationCapacity bytes; a longer line keeps its end of line. Results in Atteszmaradek1 and Atteszmaradek2.
void mesAtteszSorvegeig(const char* source, int sourceLength, char* destination, int destinationCapacity);
// The heading with the message's parameters expanded (an unset one as "(~verror~s)"), in a shared buffer of 100
// bytes that the next call overwrites.
const char* AliasConv(const char* text, const MessageUzenetTipus* message);
// The colour in force at the start of display line n of the dialogue text.
int ScanLastParbeszedColor(int n);
// Start of line n of a CR LF text (each CR and the byte after it end a line); the length past its last line.
int mesGotoLine(int n, const char* text, int length);
// Start of the next non-empty line after the line holding the position; the length at the end.
int FindNextSor(const char* text, int length, int position);

// --- Clips, speech and the typing sound ---------------------------------------------------------------------------

// The clip list of the local player's race with its length; the block has 100 zero bytes past the file's end.
extern char* UzenetAnimLista;
extern int32_t UzenetAnimListaHossz;
// Talking and waiting clip of the current part; its spoken text and the kind's spoken loop.
extern char AnimFile[2][ANIM_NEV_MERET];
extern char SoundFile[2][ANIM_NEV_MERET];
// Speaker number 1 to 19 of the current clip, 0 none given.
extern int32_t UzenetFaj;

// Loads "text/uzenetanim_N.txt", N the local empire when it is 1, 3 or 5, else 1.
void ReadUzenetAnimLista();
// Fills the four names (ANIM_NEV_MERET bytes each) and UzenetFaj for a part of a kind. Without an entry the clips
// stay "messages/" (no clip) and the speech names are "%04d_%02d.ogg" and "%04d_00-LOOP.ogg".
void GetUzenetAnimLista(int kind, int part, char* clip1, char* clip2, char* speech1, char* speech2);
// Position of the kind's header: its four digits between characters that are no number characters, on a line
// without '!', at or after from; -1 when there is none.
int KeresOlyanSorAmibenNincsFelkialtojelDeVanEgyBizonyosSzam(const char* text, int from, int length, int number);
// Start of the first line after the one holding the position that holds a '!'; the length when there is none
// or that line is the last.
int KeresNextOlyanSorAmibenVanFelkialtojel(const char* text, int position, int length);
// Digits, '.' and '-'.
bool MsgIsNumber(char c);
bool CsekkMsgIsNumber(char c);
// The n-th number (from 0) on the text's line, -1 when the line ends first. A number is read from at most 35
// characters.
int MsgGetInt(const char* text, int n);

// The typing sound (global sound 7): started muted when a message opens, started if needed and muted at each
// typed character, unmuted before a character that is not a blank, stopped when typed out or the screen is left.
void InditKiirasHang();
void InditKiirasHangHaNincsMegInditva();
void HangositKiirasHang();
void LeallitKiirasHang();
void LeallitKiirasHang2();

// The console's "keccs": does nothing.
void CheckSoundAlapjan();
// The console's "csekk": writes "faj_N_messages_errors.txt" listing the clip and speech files of every kind in
// the clip list that cannot be opened where playback looks for them.
void CheckUzenetanimok();
// True when the clip list has a header for the kind.
bool Csekk_Filename_Ize(int kind);
// Checks the clip and speech files of one part into the report.
void CsekForFileok(int kind, int part, SDL_RWops* report);

// Reads a whole file into the buffer through the legacy data-file layer; its length, or -1 when it cannot be
// opened or holds more than capacity bytes (reported). The second argument is ignored.
int Mes_LoadFile(const char* name, int ignored, char* buffer, int capacity);

// --- Scripts and texts --------------------------------------------------------------------------------------------

struct ValaszTipus {
    char Szoveg[VALASZ_SZOVEG]; // the answer with its parameters, ending with its line's CR LF (no terminator)
    int32_t Reszlet;            // text part it shows, -1 none
    int32_t KovetkezoBlokk;     // block that follows, -1 the dialogue ends
    uint8_t Tiltott;            // blocked by the story: listed, not choosable
};

extern char MessageFileAkt[21], TextFileAkt[21]; // names of the loaded script and text file
extern char MsgFilePlace[MES_FILE_MERET];
extern int32_t MsgFileLength;                    // -1 before the first load
extern char TxtFilePlace[MES_FILE_MERET];
extern int32_t TxtFileLength;
extern int32_t TxtFilePtr;                       // reading position in the text file, -1 past the last part
extern ValaszTipus Valasztasok[VALASZ_MAX];
extern int32_t AktValasztasok;
// The latest part header: part number, animation start, typing speed, speaker (1 the player's side, 2 the other
// party), map animation (0 none), and the header's column texts.
extern int32_t ReszletSzama, AnimStart, Sebesseg, EnVagyTe, TerkepAnim;
extern char ReszletSzamaChr[3], AnimStartChr[5], SebessegChr[3], EnVagyTeChr[3];
extern int32_t GTFC;                      // part headers read since the start
extern int32_t MessagesSebessegOverride;  // replaces every part's speed; 0 none
extern float ParbeszTyperPtrNovelo;       // time per typed character, in units of 500 ms
extern bool MesKellAnimInditas;           // the talking clip is due

// Loads the script and text files of the kind of slot UAktUzenet.
void BetoltFajlok();
// Finds block n's header in the script: the first non-empty line after it, -1 when there is none.
int KeresBlokk(int block);
// Reads the block's answers from the position into Valasztasok (at most 4, the blocked ones marked); the count.
int KiertekelBlokk(int position);
// The next part header of that number at or after the line at from; -1 at the end.
int KeresReszlet(int part, int from);
// Reads the part header at the position.
void GetTxtFileCommands(int position);
// Appends one part to the dialogue text; the position after it, -1 when there is no such part.
int KiirReszlet(int part, int from);
// Appends every part of that number in file order.
void KiirReszletek(int part);
// Does nothing.
void CreateStoryMap(int animation);
// Opens the selected message (slot AktUzenetPointer + AktUzenet0to3).
void KiertekelUjuzenet();
// Tells the story engine which answer (AktValasz0to3) was chosen.
void ReszletValasztas();
