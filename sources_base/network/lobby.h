// The multiplayer set-up lobby's rules: its seats, computer players and options, its chat lines, the pre-game
// items the host and its clients exchange (the 668-byte status record among them), seat assignment as machines
// arrive and leave, player pictures, and the common start. The lobby screen (menus/start_screen) draws this state
// and calls the actions below; everything here runs headless on the legacy thread. A program that asks to enter a
// running game is the join's (network/multi_join), which reaches the seat tables, the host's rule and the status
// through the functions below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int LOBBY_SEATS = 8;
constexpr int LOBBY_NAME_SIZE = 11;    // a seat's name: 10 characters and the NUL
constexpr int LOBBY_ADDRESS_SIZE = 50; // a seat's peer address text
constexpr int LOBBY_CHAT_LINES = 30;
constexpr int LOBBY_CHAT_WIDTH = 111;
constexpr int LOBBY_CHAT_TEXT_MAX = 42; // a received chat line's characters, before its NUL
constexpr int LOBBY_CHAT_SHOWN = 44;    // the characters a row of the chat box shows
constexpr int STATUS_RECORD_SIZE = 668;
// The largest picture file a peer may send: a player's head picture is a few kilobytes.
constexpr int LOBBY_PICTURE_MAX = 256 * 1024;
// The largest join state a joining client unpacks: a whole saved game is well below it.
constexpr uint32_t LOBBY_JOIN_STATE_MAX = 16u * 1024 * 1024;

// The lobby's pre-game item types.
enum : int16_t {
    LOBBY_ITEM_CHAT = 1,
    LOBBY_ITEM_STATUS = 2,
    LOBBY_ITEM_SEED = 3,
    LOBBY_ITEM_START = 4,
    LOBBY_ITEM_START_ACK = 7,
    LOBBY_ITEM_SEAT = 8,
    LOBBY_ITEM_NAME = 9,
    LOBBY_ITEM_PICTURE = 10,
    LOBBY_ITEM_JOIN_STATE = 30,
    LOBBY_ITEM_JOIN_TAKEN = 31,
    LOBBY_ITEM_JOIN_READY = 32,
    LOBBY_ITEM_READY = 33,
    // The seats' keys (network/seat_keys): the host's keys record, its challenge, the program's claim, and the public
    // half of the key pair a client made for its seat as it answers the start.
    LOBBY_ITEM_SEAT_KEYS = 34,
    LOBBY_ITEM_SEAT_CHALLENGE = 35,
    LOBBY_ITEM_SEAT_CLAIM = 36,
    LOBBY_ITEM_SEAT_PUBLIC = 37,
    LOBBY_ITEM_ADDRESSES = 141,
};

// Whether the lobby takes items of the type from a machine in that role (the host, or a client): an item it never
// takes would wait on its link for good, so the link reads it and drops it.
bool Start_TakesItem(int type, bool fromHost);

// Refusal and disconnection reasons of the lobby.
enum : int {
    LOBBY_REFUSE_BATTLES = 1,
    LOBBY_REFUSE_STARTING = 4,
    LOBBY_REFUSE_NO_ROOM = 5,
    LOBBY_REFUSE_JOIN_PENDING = 6,
    LOBBY_REFUSE_NO_JOIN_SEAT = 7,
    LOBBY_DISCONNECT_NO_SEAT = 5,
    LOBBY_DISCONNECT_RELAY_LOST = 11,
    LOBBY_DISCONNECT_HOST_LOST = 13,
    // The host rules his lobby: a program from an address whose seat he removed takes no seat of that game again; a
    // name is one player's only and must show; one address holds at most LOBBY_SEATS_PER_ADDRESS seats not Ready.
    LOBBY_REFUSE_HELD_OFF = 17,
    LOBBY_REFUSE_NAME_TAKEN = 18,
    LOBBY_REFUSE_NAME_UNSHOWN = 19,
    LOBBY_REFUSE_ADDRESS_FULL = 20,
};

// Players behind one router share the address the relay sees: three of them may wait in one lobby at once (seated,
// not yet Ready) and a fourth comes once one of them is Ready, so that a household fills a game while one address
// cannot fill a lobby with seats that answer nothing (those are freed in time, and the host removes the rest).
constexpr int LOBBY_SEATS_PER_ADDRESS = 3;
constexpr int MULTI_PACKET_REMOVALS = 43;
constexpr int LOBBY_REMOVAL_ADDRESS_SIZE = 48; // an IPv6 address's text and its NUL fit
constexpr int LOBBY_REMOVALS_PER_PACKET = 16;
constexpr int LOBBY_REMOVALS_PACKET_SIZE = 4 + LOBBY_REMOVALS_PER_PACKET * LOBBY_REMOVAL_ADDRESS_SIZE;

// --- Seats (entries 1 to 8; the tables have 19 entries like every empire table) -----------------------------------

extern char PlayerIPAddr[19][LOBBY_ADDRESS_SIZE]; // the peer address text of the machine playing the seat
extern int16_t PlayerPicKonvert[19];              // per picture number 1 to 8 the connection id owning it, -1 free
extern int16_t PlayerClientReady[19];             // the player pressed Ready (host's view)
extern bool PlayerReady[19];                      // the machine acknowledged the start (host's view)
extern int32_t KepLetoltve[9];                    // per picture number: a picture was received
extern std::vector<uint8_t> KepBuffer[9];         // per picture number: the received file's bytes
extern int32_t KepBufferHossz[9];                 // and their count
// Per picture number: the received picture changed since the screen last loaded it.
extern bool KepUj[9];
// The addresses whose seat the host removed, oldest first: their programs take no seat of this game again, for the
// game's life. Only the host's own removals add to it, one a click or a command, so it needs no bound of its own;
// every peer of a running game holds the host's (Start_SendRemovals).
extern std::vector<std::string> StartRemovedAddresses;

// --- Options -------------------------------------------------------------------------------------------------------

extern int32_t ProgramMode;               // 0 local game, 1 online multiplayer, 2 local-network multiplayer
extern int32_t ProgramGalaxyShape;        // kept with the saved game's variables
extern int32_t MultiplayerBattleStatusz;  // battles resolved unseen: 0 none, 1 ground, 2 space, 3 both
extern int32_t MultiplayerStartStory;     // the story started with the game, 0 none
extern int32_t RandomSeedNumber;          // the seed of the common start

// --- Flags ---------------------------------------------------------------------------------------------------------

extern int32_t StartNowStarting;      // the start is under way: options and seats are fixed
extern uint32_t StartBegunAt;         // host: when the start began (kxclock ticks)
extern int32_t StartFirstDataArrived; // a client has its first status record
extern int32_t StartRejoinMode;       // a client joins a game that already runs
extern int32_t YouAreReadyToJoin;     // a client pressed Ready
extern int32_t StartVoltKepem;        // this machine has a picture of its own ("mypic.bmp")
extern bool IrcEntered;               // the lobby was entered from the chat screen

// --- Chat ----------------------------------------------------------------------------------------------------------

extern char StartChatSzovegek[LOBBY_CHAT_LINES + 1][LOBBY_CHAT_WIDTH]; // lines 1 to 30
extern int32_t StartChatColor[LOBBY_CHAT_LINES + 1];
extern int32_t StartHanyChatSzoveg;

// --- Texts ---------------------------------------------------------------------------------------------------------

extern char PlanetsText[4][20];
extern char SebessegText[4][20];
extern char SimulateText[4][50];

// Fills the three text tables (the planet counts from the loaded text table).
void Start_LoadStrings();

// --- Set-up --------------------------------------------------------------------------------------------------------

// The lobby's defaults, called before the screen switch into it.
void Start_Init();
// Places HanyGepiJatekos computer players on seats that are not human, drawn from random stream 1.
void RegenerateMultiplayerComputers();
// Announces the game to the relay server ("nfr:%d,nam:%s,lng:%d,plf:%d").
void SendServerParams();
// The host of a running game (its start, or a new host after a host change) announces it as the lobby did, with its
// name, so that the relay lists it and a player who left or a newcomer finds it in Join; nothing without a relay
// link.
void Start_AnnounceRunningGame();
// The player name for a seat: the settings store's MultiplayerNev cut to 10 characters.
void Start_OwnName(char out[LOBBY_NAME_SIZE]);
// Seat predicates on entries 1 to 8.
bool Start_HumanSeat(int s);
bool Start_ComputerSeat(int s);
int Start_HumanCount();
// The first seat 1 to ProgramPlayers played by the connection id, 0 none.
int Start_SeatOf(int id);
// Whether a player may take the name: 0 when he may, else the reason he is refused: a name that is empty (or only
// spaces) or holds a byte the font does not draw as itself (a control byte, a no-break space, another script's
// UTF-8) shows nothing true on the other screens or reads like another, and a name another human seat than `seat`
// holds already (letter case and the spaces around it aside) would speak for that player.
int Start_NameRefusal(const char* name, size_t length, int seat);

// --- The host's rule of his lobby ---------------------------------------------------------------------------------

// The address the relay sees the program of a connection id at; "client_N" (its relay client) when the relay named
// none. Empty for a connection id no link has.
std::string Start_AddressOf(int id);
// Host: removes the player of the seat (the lobby's Remove, "/kick NAME"): his program is told that the host removed
// him (reason 2), his address is held off, the chat and the log say so. A running game's player leaves it alike.
// False (nothing done) for the host's own seat or a seat no program holds.
bool Start_RemovePlayer(int seat);
// Whether a program at the address may take no seat of this game (the host removed its seat). Every peer of a running
// game holds the host's removals, so that a new host after a host change keeps them.
bool Start_AddressHeldOff(const std::string& address);
// Host of a running game: sends every client the addresses it removed (game-phase packet MULTI_PACKET_REMOVALS, a
// batch of LOBBY_REMOVALS_PER_PACKET at most a packet: a count byte, three zero bytes, NUL-padded addresses), at the
// first whole turn, at each removal and to a newcomer fed in.
void Start_SendRemovals();
// Client: keeps the removals of the host's packet; false (nothing kept) for a faulty one.
bool Start_TakeRemovals(const uint8_t* packet, int length);
// The addresses held off.
int Start_RemovalCount();
// The seat's picture number 1 to 8 (the last one its machine owns), 0 none.
int Start_PictureOf(int seat);

// --- Chat lines ----------------------------------------------------------------------------------------------------

// Appends a chat line in a colour (1 connection lost, 2 story, 3 received, 6 own, 7 ready notices); a line longer
// than a row of the box goes on in the rows below.
void Start_NewChatText(const char* text, int colour);

// --- Actions of the screen's zones ---------------------------------------------------------------------------------

void Start_SetPlanets(int planets);
void Start_SetSpeedRule(int only_host);
void Start_SetComputers(int count);
void Start_NextBattleOption();
// Host: exchanges the own seat with seat s (not human). Client: asks the host for seat s (item 8).
void Start_ChooseSeat(int s);
// Host: marks itself ready and, when every human seat is ready and two seats play, begins the start.
// Client: sends Ready (item 33, or 32 when joining a running game).
void Start_PressStart();

// --- Items ---------------------------------------------------------------------------------------------------------

// The status record, little-endian and packed, built from and copied into the tables.
struct StatusRecord {
    uint8_t bytes[STATUS_RECORD_SIZE];
};
StatusRecord Start_BuildStatus();
// Copies a record into the tables; false (nothing changed) for a record whose values are out of range.
bool Start_AdoptStatus(const uint8_t* bytes, int length);

void Start_SendAktStatusz();
void Start_SendIPAddrs();
// The pre-game items of every link. In a running game the host's admission (Multi_TakeJoinItems) takes a program's
// claim, Ready and name, and this leaves them to it.
void ReceiveStartData();
void Start_ClientArrived(int id, const char* address);
void Start_ClientDeleted(int id);
// Whether the host's rule refuses the program of the connection id as it comes, before any seat or question (it is
// then refused, told the reason, the log saying why): an address whose seat the host removed, a name that is empty or
// holds bytes the font does not draw; in the lobby also an address whose LOBBY_SEATS_PER_ADDRESS seated players are
// not Ready, and a name a player here has (in a running game his who shows that empire's key: judged with the claim,
// network/multi_join).
bool Start_RefusedByRule(int id, bool lobby);
void Start_SendPic(int from, int to);
// Sends the seat's program the picture of every other human seat.
void Start_SendPicturesTo(int seat);
// Stores a received picture item (i16 number, then the BMP file); false when it is refused. The same picture again
// is kept as it is: no file written, nothing to load again.
bool Start_SavePic(const uint8_t* data, int length);
// Whether the bytes are a BMP file the picture loader may be given (header, sizes, dimensions).
bool Start_PictureAcceptable(const uint8_t* bytes, size_t length);
// Whether a join state item (u32 packed length, u32 unpacked length, zlib data) may be given to the loader.
bool Start_JoinStateAcceptable(const uint8_t* payload, int length);

// The slide offset of a seat at the fade value t (T, or E while leaving): -1 while the seats are hidden.
int GetKivo(int seat, float t);

// --- The start -----------------------------------------------------------------------------------------------------

// A seat is the lobby's only while its program answers: a seat not Ready whose program has given the lobby no answer
// (a seat or a picture chosen) for Multi_Waits.lobby_quiet_ms is freed (its machine told MULTI_REASON_SEAT_FREED),
// its player told lobby_quiet_warn_ms before in the chat (his and the host's); one that has not answered the host's
// start within LOBBY_START_ANSWER_MS is freed too (MULTI_REASON_NO_ANSWER). So a program that only greeted, named
// itself and chats holds no seat of a lobby for long and stops no start; freeing holds nobody off, so a friend comes
// back at once.
// Host, each pump of the lobby: warns and frees the seats of programs that do not answer.
void Start_FreeSilentSeats(uint32_t now);
// The lobby's part of every scheduler pump: the pre-game items, the seats of programs that do not answer, then on
// the host the start once every human seat has acknowledged it.
void FRISSIT_Start();
// Logs the seats the network game starts with: each human one's name and machine (and whether a key is known for it),
// the computer ones and the empty ones.
void Start_LogSeats();
// Sets the screen to the first game screen and switches the main menu's side lights off.
void start_multi();
// What the main menu's scene does as the game starts (its lights go out); filled by the lobby screen.
extern void (*Start_MultiHook)();
