// The multiplayer set-up lobby's rules; see the header.
#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_join.h"

#include "kxlib/Multiplatform/PlatformUtils.h"
#include "kxlib/Tools/StringEncoder.h"
#include "kxlib/stdh/clock.h"
#include "kxlib/stdh/log_file.h"
#include "sources_base/galaxy/starmap.h"
#include "sources_base/menus/game_setups.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/network/qtvserver.h"
#include "sources_base/network/seat_keys.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/le_bytes.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_texts.h"
#include "sources_base/world/texts_builtin.h"

#include <SDL_log.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>

char PlayerIPAddr[19][LOBBY_ADDRESS_SIZE];
int16_t PlayerPicKonvert[19] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int16_t PlayerClientReady[19];
bool PlayerReady[19];
int32_t KepLetoltve[9];
std::vector<uint8_t> KepBuffer[9];
int32_t KepBufferHossz[9];
bool KepUj[9];
std::vector<std::string> StartRemovedAddresses;

int32_t ProgramMode = 0;
int32_t MultiplayerBattleStatusz = 0;
int32_t MultiplayerStartStory = 0;
int32_t RandomSeedNumber = 0;

int32_t StartNowStarting = 0;
uint32_t StartBegunAt = 0;
int32_t StartFirstDataArrived = 0;
int32_t StartRejoinMode = 0;
int32_t YouAreReadyToJoin = 0;
int32_t StartVoltKepem = 0;
bool IrcEntered = false;

char StartChatSzovegek[LOBBY_CHAT_LINES + 1][LOBBY_CHAT_WIDTH];
int32_t StartChatColor[LOBBY_CHAT_LINES + 1];
int32_t StartHanyChatSzoveg = 0;

char PlanetsText[4][20];
char SebessegText[4][20];
char SimulateText[4][50];

void (*Start_MultiHook)() = nullptr;

namespace {

// The status record as it travels: every offset pinned, since each peer reads it at these places.
#pragma pack(push, 1)
struct StatusRecordLayout {
    int32_t programMode;
    int32_t nehezseg;
    int32_t programSebesseg;
    int32_t programPlayers;
    int32_t programGalaxyShape;
    int32_t serverBirodalom;
    int32_t hanyGepiJatekos;
    int32_t hanyBolygo;
    int32_t rejoin;
    int32_t battleStatusz;
    int32_t onlyServerTime;
    uint8_t playerKi[9];
    uint8_t birodalomEl[19];
    uint8_t playerFaj[9];
    char playerNev[9][LOBBY_NAME_SIZE];
    int16_t hanyasKliens[9];
    int16_t picKonvert[9];
    char ipAddr[9][LOBBY_ADDRESS_SIZE];
    uint8_t padding[2];
};
#pragma pack(pop)
static_assert(sizeof(StatusRecordLayout) == STATUS_RECORD_SIZE);
static_assert(offsetof(StatusRecordLayout, rejoin) == 32);
static_assert(offsetof(StatusRecordLayout, onlyServerTime) == 40);
static_assert(offsetof(StatusRecordLayout, playerKi) == 44);
static_assert(offsetof(StatusRecordLayout, birodalomEl) == 53);
static_assert(offsetof(StatusRecordLayout, playerFaj) == 72);
static_assert(offsetof(StatusRecordLayout, playerNev) == 81);
static_assert(offsetof(StatusRecordLayout, hanyasKliens) == 180);
static_assert(offsetof(StatusRecordLayout, picKonvert) == 198);
static_assert(offsetof(StatusRecordLayout, ipAddr) == 216);
static_assert(offsetof(StatusRecordLayout, padding) == 666);

#define STATUS_AT(field) offsetof(StatusRecordLayout, field)

void copy_text(char* dst, size_t size, const char* src) {
    const size_t n = src ? strnlen(src, size - 1) : 0;
    if (n) std::memcpy(dst, src, n);
    // The whole entry: a name's bytes past its end are world state every peer must hold alike.
    std::memset(dst + n, 0, size - n);
}

void send_i32(int16_t type, int32_t value, int key) {
    uint8_t bytes[4];
    le_put32(bytes, value);
    Newgame_Send(type, GetMyID(), 4, bytes, key);
}

// The connection id a seat's machine is reached by, for Newgame_Send's key.
int key_of_seat(int seat) { return seat >= 1 && seat <= LOBBY_SEATS ? PlayerHanyasKliens[seat] : -1; }

// The last picture number 1 to 8 owned by the seat's machine, 0 none.
int picture_of_seat(int seat) {
    if (seat < 1 || seat > LOBBY_SEATS) return 0;
    int p = 0;
    for (int i = 1; i <= LOBBY_SEATS; ++i)
        if (PlayerPicKonvert[i] == PlayerHanyasKliens[seat]) p = i;
    return p;
}

void mark_disconnected(int reason) {
    if (YouAreDisconnected) return;
    YouAreDisconnected = 1;
    YouAreDisconnectedReason = reason;
}

void swap_seats(int a, int b) {
    std::swap(PlayerKi[a], PlayerKi[b]);
    std::swap(BirodalomEl[a], BirodalomEl[b]);
    std::swap(PlayerNev[a], PlayerNev[b]);
    std::swap(PlayerHanyasKliens[a], PlayerHanyasKliens[b]);
    std::swap(PlayerIPAddr[a], PlayerIPAddr[b]);
}

int seats() { return std::clamp<int>(ProgramPlayers, 0, LOBBY_SEATS); }

// Who the lobby's status and addresses go to: in the lobby every machine; in a running game only the program seated
// for its join (a program still answering the challenge would find no seat of its own in them), else nobody.
constexpr int NOBODY = -2;
int lobby_key() {
    if (!GameStarted) return -1;
    const int e = MultiPlayer_ClientJoinNo;
    return e >= 1 && e <= LOBBY_SEATS && PlayerHanyasKliens[e] > 0 ? PlayerHanyasKliens[e] : NOBODY;
}

// The host's listed link of a connection id, null when none.
MultiPlayer* listed_link_of(int id) {
    for (int i = 0; i < MultiListNum; ++i)
        if (MultiList[i] && MultiList[i]->id == id && id > 0) return MultiList[i];
    return nullptr;
}

int relay_client_of(int id) { return MultiLink_RelayClientOf(id); }

std::vector<std::string>& held_off_addresses = StartRemovedAddresses;

void hold_off(const std::string& address) {
    if (address.empty() || Start_AddressHeldOff(address)) return;
    held_off_addresses.push_back(address);
    // Every peer of a running game holds it too: a new host after a host change keeps it out.
    Start_SendRemovals();
}

// The name's characters without the spaces around them.
std::string trimmed_name(const char* name, size_t length) {
    size_t from = 0, to = strnlen(name, std::min<size_t>(length, LOBBY_NAME_SIZE - 1));
    while (from < to && name[from] == ' ') ++from;
    while (to > from && name[to - 1] == ' ') --to;
    return std::string(name + from, to - from);
}

// What each seat's program may still send of the items it may repeat: chat lines, seat requests and names, each
// kind its own credit of LOBBY_CHAT_BURST items, one back every LOBBY_CHAT_LINE_MS, kept per connection id; a chat
// credit remembers whether it told of lines dropped since it was last whole. Every item taken makes the host send
// the others a line or the status record, so what one seat costs the others is bounded per second.
enum item_kind_t { KIND_CHAT, KIND_SEAT, KIND_NAME, KINDS };
struct item_credit_t {
    int16_t id = 0; // 0: a free entry
    uint32_t at = 0;
    uint32_t credit_ms = 0;
    bool told = false;
};
item_credit_t item_credits[KINDS][MULTI_LIST_SIZE];
constexpr uint32_t ITEM_CREDIT_FULL_MS = LOBBY_CHAT_BURST * LOBBY_CHAT_LINE_MS;

// The connection id's credit of the kind after the time passed, made whole for an id that has none.
item_credit_t& item_credit(item_kind_t kind, int16_t id, uint32_t now) {
    item_credit_t* entry = nullptr;
    for (item_credit_t& c : item_credits[kind])
        if (c.id == id) entry = &c;
    for (item_credit_t& c : item_credits[kind])
        if (!entry && c.id == 0) entry = &c;
    if (!entry) {
        // More senders than links: the longest quiet one's credit is whole by now anyway.
        entry = &item_credits[kind][0];
        for (item_credit_t& c : item_credits[kind])
            if (int32_t(c.at - entry->at) < 0) entry = &c;
        entry->id = 0;
    }
    if (entry->id != id) *entry = item_credit_t{id, now, ITEM_CREDIT_FULL_MS, false};
    // Signed: a clock that steps back a little is no time passed.
    const int32_t passed = std::max<int32_t>(0, int32_t(now - entry->at));
    entry->at = now;
    entry->credit_ms = uint32_t(std::min<int64_t>(int64_t(entry->credit_ms) + passed, ITEM_CREDIT_FULL_MS));
    if (entry->credit_ms == ITEM_CREDIT_FULL_MS) entry->told = false;
    return *entry;
}

// Whether an item of the kind from the connection id is taken now; one past its credit is dropped (logged sparingly).
bool item_taken(item_kind_t kind, int16_t id, uint32_t now) {
    item_credit_t& entry = item_credit(kind, id, now);
    if (entry.credit_ms >= LOBBY_CHAT_LINE_MS) {
        entry.credit_ms -= LOBBY_CHAT_LINE_MS;
        return true;
    }
    if (kind != KIND_CHAT)
        KXLOG_REPEATED("NETWORK: relay client %d sends %s faster than %d at once and one a second; dropped",
                       relay_client_of(id), kind == KIND_SEAT ? "seat requests" : "names", LOBBY_CHAT_BURST);
    return false;
}

// Whether the line of the connection id is taken; a dropped one tells the sender and the host once.
bool chat_line_taken(int16_t id, int seat, uint32_t now) {
    if (item_taken(KIND_CHAT, id, now)) return true;
    item_credit_t& entry = item_credit(KIND_CHAT, id, now);
    if (!entry.told) {
        entry.told = true;
        const std::string name = trimmed_name(PlayerNev[seat], LOBBY_NAME_SIZE);
        SDL_Log("NETWORK: %s (seat %d, relay client %d) sends more than %d chat lines at once; the rest are dropped",
                name.c_str(), seat, relay_client_of(id), LOBBY_CHAT_BURST);
        Start_NewChatText(FillTemplate(GetString(14, 5, 11), name.c_str()).c_str(), 2);
        const CString told = GetString(14, 5, 12);
        Newgame_Send(LOBBY_ITEM_CHAT, 0, told.GetLength() + 1, static_cast<const char*>(told), id);
    }
    return false;
}

// The connection ids whose picture the host has taken (as many as links: an id goes with its link): a seat's program
// sends its picture once, as its first status comes; a later one is dropped (neither kept, written nor passed on),
// so that a picture flood costs nobody more.
std::vector<int16_t> pictures_taken;

} // namespace

// --- Seats ---------------------------------------------------------------------------------------------------------

bool Start_HumanSeat(int s) { return s >= 1 && s <= 18 && PlayerKi[s] == 1; }
bool Start_ComputerSeat(int s) { return s >= 1 && s <= 18 && PlayerKi[s] != 1 && BirodalomEl[s]; }

int Start_HumanCount() {
    int n = 0;
    for (int s = 1; s <= LOBBY_SEATS; ++s) n += Start_HumanSeat(s);
    return n;
}

int Start_PictureOf(int seat) { return picture_of_seat(seat); }

int Start_SeatOf(int id) {
    for (int s = 1; s <= seats(); ++s)
        if (PlayerHanyasKliens[s] == id) return s;
    return 0;
}

int Start_NameRefusal(const char* name, size_t length, int seat) {
    if (!name) return LOBBY_REFUSE_NAME_UNSHOWN;
    const size_t n = strnlen(name, std::min<size_t>(length, LOBBY_NAME_SIZE - 1));
    // What the font draws is what a name may hold: the printable ASCII the name entry takes. Any other byte (a
    // no-break space, UTF-8 of other scripts) would draw as something else, or make two names look alike.
    for (size_t i = 0; i < n; ++i)
        if (uint8_t(name[i]) < 32 || uint8_t(name[i]) >= 127) return LOBBY_REFUSE_NAME_UNSHOWN;
    const std::string wanted = trimmed_name(name, n);
    if (wanted.empty()) return LOBBY_REFUSE_NAME_UNSHOWN;
    for (int s = 1; s <= seats(); ++s)
        if (s != seat && Start_HumanSeat(s) && strcasecmp(trimmed_name(PlayerNev[s], LOBBY_NAME_SIZE).c_str(),
                                                          wanted.c_str()) == 0)
            return LOBBY_REFUSE_NAME_TAKEN;
    return 0;
}

std::string Start_AddressOf(int id) {
    const MultiPlayer* link = listed_link_of(id);
    if (!link || !link->socket) return {};
    const int client = link->socket->peerclient;
    const std::string seen = qtvserver::instance ? qtvserver::instance->peeraddress(client) : std::string();
    return seen.empty() ? "client_" + std::to_string(client) : seen;
}

bool Start_AddressHeldOff(const std::string& address) {
    return !address.empty() &&
           std::find(held_off_addresses.begin(), held_off_addresses.end(), address) != held_off_addresses.end();
}

void Start_SendRemovals() {
    if (!SuperVisor || !GameStarted || !Multi_PeersTakeGamePackets()) return;
    for (size_t from = 0; from < held_off_addresses.size(); from += LOBBY_REMOVALS_PER_PACKET) {
        uint8_t packet[LOBBY_REMOVALS_PACKET_SIZE] = {};
        const size_t n = std::min<size_t>(LOBBY_REMOVALS_PER_PACKET, held_off_addresses.size() - from);
        packet[0] = uint8_t(n);
        for (size_t i = 0; i < n; ++i)
            copy_text(reinterpret_cast<char*>(packet + 4 + i * LOBBY_REMOVAL_ADDRESS_SIZE), LOBBY_REMOVAL_ADDRESS_SIZE,
                      held_off_addresses[from + i].c_str());
        Multi_SendFromServer(MULTI_PACKET_REMOVALS, LOBBY_REMOVALS_PACKET_SIZE, packet, 0);
    }
}

bool Start_TakeRemovals(const uint8_t* packet, int length) {
    if (SuperVisor || length != LOBBY_REMOVALS_PACKET_SIZE || packet[0] > LOBBY_REMOVALS_PER_PACKET) return false;
    for (int i = 0; i < packet[0]; ++i) {
        const char* at = reinterpret_cast<const char*>(packet + 4 + i * LOBBY_REMOVAL_ADDRESS_SIZE);
        const size_t n = strnlen(at, LOBBY_REMOVAL_ADDRESS_SIZE);
        // An address fills less than its field; one that does not, or an empty one, is a faulty packet's.
        if (n == 0 || n == size_t(LOBBY_REMOVAL_ADDRESS_SIZE)) return false;
    }
    for (int i = 0; i < packet[0]; ++i) {
        const std::string address(reinterpret_cast<const char*>(packet + 4 + i * LOBBY_REMOVAL_ADDRESS_SIZE));
        if (!Start_AddressHeldOff(address)) held_off_addresses.push_back(address);
    }
    return true;
}

int Start_RemovalCount() { return int(held_off_addresses.size()); }

bool Start_RemovePlayer(int seat) {
    if (!MultiPlayerMode || !SuperVisor || seat < 1 || seat > seats() || seat == EN || !Start_HumanSeat(seat))
        return false;
    const int id = PlayerHanyasKliens[seat];
    if (id <= 0) return false;
    const std::string name = trimmed_name(PlayerNev[seat], LOBBY_NAME_SIZE);
    const std::string address = Start_AddressOf(id);
    hold_off(address);
    SDL_Log("NETWORK: the host removed %s (seat %d, relay client %d, address %s); that address takes no seat of this "
            "game again",
            name.c_str(), seat, relay_client_of(id), address.empty() ? "unknown" : address.c_str());
    const std::string note = FillTemplate(GetString(14, 5, 10), name.c_str());
    // Last: the kick frees the seat (the lobby's departure) or hands the empire on (the game's).
    if (GameStarted) AddSzoveg(CString(note.c_str()), 6);
    else Start_NewChatText(note.c_str(), 2);
    MultiKickClient(id, MULTI_REASON_KICKED_BY_HOST);
    return true;
}

void Start_OwnName(char out[LOBBY_NAME_SIZE]) {
    // The settings store allows 99 characters; a seat holds 10.
    copy_text(out, LOBBY_NAME_SIZE, MultiplayerNev[0] ? MultiplayerNev : "Player");
}

namespace {
QTV_AT_START(StringRead_AddLoader(Start_LoadStrings));
} // namespace

void Start_LoadStrings() {
    for (int k = 0; k < 4; ++k) copy_text(PlanetsText[k], sizeof PlanetsText[k], GetString(14, 2, k + 1));
    static const char* const speed[4] = {"Everyone can", "change speed", "Server can", "change speed"};
    static const char* const simulate[4] = {"Simulate Battles: Off", "Simulate Battles: Ground",
                                            "Simulate Battles: Space", "Simulate Battles: Ground & Space"};
    for (int k = 0; k < 4; ++k) {
        copy_text(SebessegText[k], sizeof SebessegText[k], speed[k]);
        copy_text(SimulateText[k], sizeof SimulateText[k], simulate[k]);
    }
}

void Start_Init() {
    // A new lobby is a new game: the keys of the last one are the store's now.
    SeatKeys_Clear();
    SeatKeys_NewLobby();
    StartVoltKepem = StartFirstDataArrived = StartNowStarting = YouAreReadyToJoin = StartRejoinMode = 0;
    StartHanyChatSzoveg = 0;
    JoiningPlayerReady = 0;
    Nehezseg = 1;
    ProgramSebesseg = 4;
    ProgramPlayers = LOBBY_SEATS;
    ProgramGalaxyShape = 1;
    HanyBolygo = 40;
    HanyGepiJatekos = 2;
    MultiplayerBattleStatusz = 0;
    OnlyServerCanModifyTime = false;
    MultiplayerStartStory = std::atoi(ConfigFile.GetParam("mpstory", "0"));
    for (int e = 1; e <= 18; ++e) {
        PlayerKi[e] = 2;
        const int race = e == 15 || e == 17 || e == 18 ? 1 : e == 16 ? 3 : e;
        PlayerFaj[e] = uint8_t(race);
        copy_text(PlayerNev[e], LOBBY_NAME_SIZE, Faj_Nev[race]);
    }
    for (int s = 1; s <= LOBBY_SEATS; ++s) {
        PlayerKi[s] = 2;
        PlayerFaj[s] = uint8_t(s);
        copy_text(PlayerNev[s], LOBBY_NAME_SIZE, "computer");
        PlayerHanyasKliens[s] = -2;
        PlayerPicKonvert[s] = -1;
        PlayerClientReady[s] = 0;
        PlayerReady[s] = false;
        PlayerIPAddr[s][0] = 0;
    }
    PlayerKi[1] = 1;
    RegenerateMultiplayerComputers();
    if (SuperVisor) {
        Start_OwnName(PlayerNev[1]);
        PlayerPicKonvert[1] = 0;
        PlayerHanyasKliens[1] = 0;
        ServerBirodalom = 1;
        SendServerParams();
    }
    for (int p = 1; p <= LOBBY_SEATS; ++p) {
        KepLetoltve[p] = 0;
        KepUj[p] = false;
    }
    // A new lobby: the addresses another game held off may come, no machine is held off and no pause runs (every
    // peer of a game holds the host's rule).
    held_off_addresses.clear();
    Multi_ClearJoinRule();
    if (SuperVisor) {
        for (auto& kind : item_credits)
            for (item_credit_t& c : kind) c = item_credit_t{};
        pictures_taken.clear();
    }
}

void RegenerateMultiplayerComputers() {
    const int max = LOBBY_SEATS - Start_HumanCount();
    for (int s = 1; s <= LOBBY_SEATS; ++s)
        if (!Start_HumanSeat(s)) BirodalomEl[s] = 0;
    HanyGepiJatekos = std::clamp<int32_t>(HanyGepiJatekos, 0, max);
    for (int i = 0; i < HanyGepiJatekos; ++i) {
        int s;
        do {
            s = rndlog(1, 1, LOBBY_SEATS, __FILE__, __LINE__);
        } while (Start_HumanSeat(s) || Start_ComputerSeat(s));
        BirodalomEl[s] = 1;
    }
}

void SendServerParams() {
    const int own = EN >= 1 && EN <= LOBBY_SEATS ? EN : 1;
    const std::string name = StringEncoder::base64_encode(std::string(PlayerNev[own], strnlen(PlayerNev[own], 10)), false);
    // A running game is listed with its id, by which a player who played it finds it his in the Join list.
    const std::string game = GameStarted ? SeatKeys_ListedId() : std::string();
    char text[200];
    std::snprintf(text, sizeof text, "nfr:%d,nam:%s,lng:%d,plf:%d%s%s",
                  int(ProgramPlayers - HanyGepiJatekos - Start_HumanCount()), name.c_str(), Lang,
                  PlatformUtils::GetDeviceType(), game.empty() ? "" : ",gid:", game.c_str());
    qtvserver_sendinfo(text);
}

void Start_AnnounceRunningGame() {
    if (qtvserver::instance && SuperVisor && MultiPlayerMode) SendServerParams();
}

// --- Chat lines ----------------------------------------------------------------------------------------------------

namespace {

void add_chat_row(const std::string& row, int colour) {
    if (StartHanyChatSzoveg >= LOBBY_CHAT_LINES) {
        for (int i = 1; i < LOBBY_CHAT_LINES; ++i) {
            std::memcpy(StartChatSzovegek[i], StartChatSzovegek[i + 1], LOBBY_CHAT_WIDTH);
            StartChatColor[i] = StartChatColor[i + 1];
        }
        StartHanyChatSzoveg = LOBBY_CHAT_LINES - 1;
    }
    StartHanyChatSzoveg = std::max<int32_t>(StartHanyChatSzoveg, 0) + 1;
    copy_text(StartChatSzovegek[StartHanyChatSzoveg], LOBBY_CHAT_WIDTH, row.c_str());
    StartChatColor[StartHanyChatSzoveg] = colour;
}

} // namespace

void Start_NewChatText(const char* text, int colour) {
    char line[LOBBY_CHAT_WIDTH];
    copy_text(line, 101, text);
    size_t n = std::strlen(line);
    if (n > 0 && line[n - 1] == '\n') line[--n] = 0;
    if (n > 0 && line[n - 1] == '\r') line[--n] = 0;
    // The box shows LOBBY_CHAT_SHOWN characters a row: a longer line goes on in the rows below (broken after a word
    // where one ends in the row), so that every line reads whole.
    std::string rest(line, n);
    do {
        size_t cut = rest.size();
        if (cut > size_t(LOBBY_CHAT_SHOWN)) {
            cut = rest.rfind(' ', LOBBY_CHAT_SHOWN);
            if (cut == std::string::npos || cut == 0) cut = LOBBY_CHAT_SHOWN;
        }
        add_chat_row(rest.substr(0, cut), colour);
        rest.erase(0, cut);
        while (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
    } while (!rest.empty());
}

// --- Actions -------------------------------------------------------------------------------------------------------

void Start_SetPlanets(int planets) {
    if (StartNowStarting || HanyBolygo == planets) return;
    HanyBolygo = planets;
    Start_SendAktStatusz();
}

void Start_SetSpeedRule(int only_host) {
    if (StartNowStarting) return;
    OnlyServerCanModifyTime = only_host != 0;
    Start_SendAktStatusz();
}

void Start_SetComputers(int count) {
    if (StartNowStarting) return;
    HanyGepiJatekos = count;
    RegenerateMultiplayerComputers();
    Start_SendAktStatusz();
}

void Start_NextBattleOption() {
    if (StartNowStarting) return;
    MultiplayerBattleStatusz = (MultiplayerBattleStatusz + 1) % 4;
    Start_SendAktStatusz();
}

void Start_ChooseSeat(int s) {
    if (StartNowStarting || s < 1 || s > seats() || Start_HumanSeat(s)) return;
    if (SuperVisor) {
        if (EN < 1 || EN > LOBBY_SEATS || s == EN) return;
        swap_seats(EN, s);
        EN = ENGRAFIKA = s;
        Start_SendAktStatusz();
        return;
    }
    if (YouAreReadyToJoin) return;
    if (StartRejoinMode && !Start_ComputerSeat(s)) return;
    send_i32(LOBBY_ITEM_SEAT, s, -1);
}

void Start_PressStart() {
    if (SuperVisor) {
        if (StartNowStarting || EN < 1 || EN > LOBBY_SEATS) return;
        PlayerClientReady[EN] = 1;
        bool all_ready = true;
        int playing = 0;
        for (int s = 1; s <= LOBBY_SEATS; ++s) {
            if (Start_HumanSeat(s) && !PlayerClientReady[s]) all_ready = false;
            if (Start_HumanSeat(s) || Start_ComputerSeat(s)) ++playing;
        }
        if (!all_ready || playing <= 1) return;
        StartNowStarting = 1;
        StartBegunAt = kxclock::ticks();
        Start_SendAktStatusz();
        const uint8_t nine[2] = {9, 0};
        Newgame_Send(LOBBY_ITEM_START, 0, 2, nine, -1);
        for (int s = 1; s <= LOBBY_SEATS; ++s) PlayerReady[s] = false;
        PlayerReady[EN] = true;
        return;
    }
    if (YouAreReadyToJoin) return;
    YouAreReadyToJoin = 1;
    send_i32(StartRejoinMode ? LOBBY_ITEM_JOIN_READY : LOBBY_ITEM_READY, 0, -1);
}

// --- The status record ---------------------------------------------------------------------------------------------

StatusRecord Start_BuildStatus() {
    StatusRecord r{};
    uint8_t* b = r.bytes;
    le_put32(b + STATUS_AT(programMode), ProgramMode);
    le_put32(b + STATUS_AT(nehezseg), Nehezseg);
    le_put32(b + STATUS_AT(programSebesseg), ProgramSebesseg);
    le_put32(b + STATUS_AT(programPlayers), ProgramPlayers);
    le_put32(b + STATUS_AT(programGalaxyShape), ProgramGalaxyShape);
    le_put32(b + STATUS_AT(serverBirodalom), ServerBirodalom);
    le_put32(b + STATUS_AT(hanyGepiJatekos), HanyGepiJatekos);
    le_put32(b + STATUS_AT(hanyBolygo), HanyBolygo);
    le_put32(b + STATUS_AT(rejoin), GameStarted ? 1 : 0);
    le_put32(b + STATUS_AT(battleStatusz), MultiplayerBattleStatusz);
    le_put32(b + STATUS_AT(onlyServerTime), OnlyServerCanModifyTime ? 1 : 0);
    for (int s = 0; s <= LOBBY_SEATS; ++s) {
        b[STATUS_AT(playerKi) + size_t(s)] = PlayerKi[s];
        b[STATUS_AT(playerFaj) + size_t(s)] = PlayerFaj[s];
        std::memcpy(b + STATUS_AT(playerNev) + size_t(s) * LOBBY_NAME_SIZE, PlayerNev[s], LOBBY_NAME_SIZE);
        le_put16(b + STATUS_AT(hanyasKliens) + 2 * size_t(s), PlayerHanyasKliens[s]);
        le_put16(b + STATUS_AT(picKonvert) + 2 * size_t(s), PlayerPicKonvert[s]);
        std::memcpy(b + STATUS_AT(ipAddr) + size_t(s) * LOBBY_ADDRESS_SIZE, PlayerIPAddr[s], LOBBY_ADDRESS_SIZE);
    }
    for (int e = 0; e <= 18; ++e) b[STATUS_AT(birodalomEl) + size_t(e)] = BirodalomEl[e];
    // A player joining the running game already shows on his seat, under his name (the host's tables take it only
    // as he is let in).
    if (GameStarted && MultiPlayer_ClientJoinNo >= 1 && MultiPlayer_ClientJoinNo <= LOBBY_SEATS) {
        b[STATUS_AT(playerKi) + size_t(MultiPlayer_ClientJoinNo)] = 1;
        if (*Multi_JoinerName())
            copy_text(reinterpret_cast<char*>(b + STATUS_AT(playerNev) + size_t(MultiPlayer_ClientJoinNo) * LOBBY_NAME_SIZE),
                      LOBBY_NAME_SIZE, Multi_JoinerName());
    }
    return r;
}

bool Start_AdoptStatus(const uint8_t* b, int length) {
    if (!b || length != STATUS_RECORD_SIZE) {
        KXLOG_REPEATED("NETWORK: a status record of %d bytes; dropped", length);
        return false;
    }
    // The values that index the tables or the seats are checked before any is taken.
    const int32_t players = le_get32(b + STATUS_AT(programPlayers));
    const int32_t server = le_get32(b + STATUS_AT(serverBirodalom));
    const int32_t computers = le_get32(b + STATUS_AT(hanyGepiJatekos));
    const int32_t planets = le_get32(b + STATUS_AT(hanyBolygo));
    const int32_t battle = le_get32(b + STATUS_AT(battleStatusz));
    bool ok = players >= 1 && players <= LOBBY_SEATS && server >= 0 && server <= LOBBY_SEATS && computers >= 0 &&
              computers <= LOBBY_SEATS && planets >= 1 && planets <= 200 && battle >= 0 && battle <= 3;
    for (int s = 1; s <= LOBBY_SEATS; ++s) {
        const int race = b[STATUS_AT(playerFaj) + size_t(s)];
        if (race < 1 || race > 14) ok = false;
    }
    if (!ok) {
        KXLOG_REPEATED("NETWORK: a status record with values out of range (players %d, host %d, planets %d); dropped",
                       int(players), int(server), int(planets));
        return false;
    }
    ProgramMode = le_get32(b + STATUS_AT(programMode));
    Nehezseg = std::clamp<int32_t>(le_get32(b + STATUS_AT(nehezseg)), 1, 4);
    ProgramSebesseg = le_get32(b + STATUS_AT(programSebesseg));
    ProgramPlayers = players;
    ProgramGalaxyShape = le_get32(b + STATUS_AT(programGalaxyShape));
    ServerBirodalom = server;
    HanyGepiJatekos = computers;
    HanyBolygo = planets;
    StartRejoinMode = le_get32(b + STATUS_AT(rejoin)) ? 1 : 0;
    MultiplayerBattleStatusz = battle;
    OnlyServerCanModifyTime = le_get32(b + STATUS_AT(onlyServerTime)) != 0;
    for (int s = 0; s <= LOBBY_SEATS; ++s) {
        PlayerKi[s] = b[STATUS_AT(playerKi) + size_t(s)];
        PlayerFaj[s] = b[STATUS_AT(playerFaj) + size_t(s)];
        std::memcpy(PlayerNev[s], b + STATUS_AT(playerNev) + size_t(s) * LOBBY_NAME_SIZE, LOBBY_NAME_SIZE);
        PlayerNev[s][LOBBY_NAME_SIZE - 1] = 0;
        PlayerHanyasKliens[s] = le_get16(b + STATUS_AT(hanyasKliens) + 2 * size_t(s));
        PlayerPicKonvert[s] = le_get16(b + STATUS_AT(picKonvert) + 2 * size_t(s));
        std::memcpy(PlayerIPAddr[s], b + STATUS_AT(ipAddr) + size_t(s) * LOBBY_ADDRESS_SIZE, LOBBY_ADDRESS_SIZE);
        PlayerIPAddr[s][LOBBY_ADDRESS_SIZE - 1] = 0;
    }
    for (int e = 0; e <= 18; ++e) BirodalomEl[e] = b[STATUS_AT(birodalomEl) + size_t(e)];
    return true;
}

void Start_SendAktStatusz() {
    if (!MultiPlayerMode) return;
    // In a running game the count is a setting of the game, alike on every peer: the status a joining player is sent
    // leaves it (the host alone would count a player who left as a computer player).
    if (!GameStarted) {
        int computers = 0;
        for (int s = 1; s <= seats(); ++s) computers += Start_ComputerSeat(s);
        HanyGepiJatekos = computers;
    }
    if (SuperVisor) ServerBirodalom = EN;
    const StatusRecord r = Start_BuildStatus();
    SendServerParams();
    const int key = lobby_key();
    if (key != NOBODY) Newgame_Send(LOBBY_ITEM_STATUS, 0, STATUS_RECORD_SIZE, r.bytes, key);
}

void Start_SendIPAddrs() {
    if (!MultiPlayerMode) return;
    uint8_t bytes[9 * LOBBY_ADDRESS_SIZE];
    for (int s = 0; s <= LOBBY_SEATS; ++s)
        std::memcpy(bytes + size_t(s) * LOBBY_ADDRESS_SIZE, PlayerIPAddr[s], LOBBY_ADDRESS_SIZE);
    const int key = lobby_key();
    if (key != NOBODY) Newgame_Send(LOBBY_ITEM_ADDRESSES, 0, int(sizeof bytes), bytes, key);
}

// --- Arrivals and departures ---------------------------------------------------------------------------------------

namespace {

// The name a newcomer's link gave first (the item that took it out of the waiting links); false with none queued.
bool queued_name(int id, std::string& name) {
    const MultiPlayer* link = listed_link_of(id);
    if (!link) return false;
    for (const MultiItem& item : link->items) {
        if (item.type != LOBBY_ITEM_NAME) continue;
        const char* text = reinterpret_cast<const char*>(item.bytes.data());
        name.assign(text, strnlen(text, std::min<size_t>(item.bytes.size(), LOBBY_NAME_SIZE - 1)));
        return true;
    }
    return false;
}

// Refuses a newcomer with the reason his menu shows; the log says why.
void refuse_newcomer(int id, int reason, const std::string& why) {
    Multi_LogRefusal("NETWORK: relay client %d (address %s) %s; refused", relay_client_of(id),
                     Start_AddressOf(id).c_str(), why.c_str());
    MultiKickClient(id, reason);
}

} // namespace

bool Start_RefusedByRule(int id, bool lobby) {
    const std::string address = Start_AddressOf(id);
    if (Start_AddressHeldOff(address)) {
        refuse_newcomer(id, LOBBY_REFUSE_HELD_OFF, "comes from an address whose seat the host removed");
        return true;
    }
    // Only seats that wait count: a household's players who pressed Ready leave room for the next of them.
    if (lobby && !address.empty()) {
        int waiting = 0;
        for (int s = 1; s <= seats(); ++s)
            waiting += Start_HumanSeat(s) && PlayerHanyasKliens[s] > 0 && !PlayerClientReady[s] &&
                       Start_AddressOf(PlayerHanyasKliens[s]) == address;
        if (waiting >= LOBBY_SEATS_PER_ADDRESS) {
            refuse_newcomer(id, LOBBY_REFUSE_ADDRESS_FULL,
                            "comes from an address whose " + std::to_string(waiting) + " seated players are not Ready");
            return true;
        }
    }
    std::string name;
    const int refusal = queued_name(id, name) ? Start_NameRefusal(name.c_str(), name.size(), 0) : 0;
    // In a running game the name of a player in it is his who shows that empire's key: judged with his claim.
    if (refusal == LOBBY_REFUSE_NAME_TAKEN && !lobby) return false;
    if (refusal == LOBBY_REFUSE_NAME_TAKEN) {
        refuse_newcomer(id, refusal, "names himself " + name + ", the name of a player here");
        return true;
    }
    if (refusal) {
        refuse_newcomer(id, refusal, "gives a name that is empty or holds bytes the font does not draw");
        return true;
    }
    return false;
}

void Start_ClientArrived(int id, const char* address) {
    if (!MultiPlayerMode) return;
    if (StartNowStarting) {
        refuse_newcomer(id, LOBBY_REFUSE_STARTING, "comes as the game starts");
        return;
    }
    if (Start_RefusedByRule(id, true)) return;
    int seat = 0;
    for (int s = 1; s <= seats() && !seat; ++s)
        if (!Start_HumanSeat(s) && !Start_ComputerSeat(s)) seat = s;
    for (int s = 1; s <= seats() && !seat; ++s)
        if (!Start_HumanSeat(s)) seat = s;
    int picture = 0;
    for (int p = 1; p <= LOBBY_SEATS && !picture; ++p)
        if (PlayerPicKonvert[p] < 0) picture = p;
    if (!seat || !picture) {
        refuse_newcomer(id, LOBBY_REFUSE_NO_ROOM, "finds no free seat in the lobby");
        Start_SendAktStatusz();
        return;
    }
    PlayerHanyasKliens[seat] = int16_t(id);
    PlayerPicKonvert[picture] = int16_t(id);
    PlayerKi[seat] = 1;
    PlayerClientReady[seat] = 0;
    PlayerReady[seat] = false;
    copy_text(PlayerIPAddr[seat], LOBBY_ADDRESS_SIZE, address);
    Start_SendIPAddrs();
    Start_SendAktStatusz();
    Start_SendPicturesTo(seat);
}

void Start_ClientDeleted(int id) {
    if (!MultiPlayerMode) return;
    if (SuperVisor) {
        pictures_taken.erase(std::remove(pictures_taken.begin(), pictures_taken.end(), int16_t(id)), pictures_taken.end());
        for (int p = 1; p <= LOBBY_SEATS; ++p)
            if (PlayerPicKonvert[p] == id) PlayerPicKonvert[p] = -1;
        const int seat = Start_SeatOf(id);
        if (seat) {
            // Its computer-player flag stays: the seat gets back the computer player it had, or stays empty.
            PlayerKi[seat] = 2;
            PlayerHanyasKliens[seat] = -2;
            copy_text(PlayerNev[seat], LOBBY_NAME_SIZE, "computer");
            PlayerClientReady[seat] = 0;
            PlayerReady[seat] = false;
        }
        Start_SendAktStatusz();
        return;
    }
    Start_NewChatText(GetString(14, 5, 3), 1);
    // A host that never answered the greeting hosts nothing: the game the player found has ended.
    // The relay's own word goes first: the host is likely still there.
    mark_disconnected(qtvserver_place_given()           ? int(MULTI_REASON_RELAY_PLACE_GIVEN)
                      : MultiLink_HostNeverAnswered() ? int(MULTI_REASON_GAME_ENDED)
                                                      : int(LOBBY_DISCONNECT_HOST_LOST));
    SDL_Log("NETWORK: the link to the host closed (reason %d: %s)", int(YouAreDisconnectedReason),
            static_cast<const char*>(GetString(18, 4, YouAreDisconnectedReason)));
    if (IrcEntered) {
        AktKepKell = SCREEN_CHAT;
    } else {
        ExitToMainScreen();
        AktKepKell = SCREEN_MAIN_MENU;
    }
}

// --- Pictures ------------------------------------------------------------------------------------------------------

bool Start_PictureAcceptable(const uint8_t* b, size_t n) {
    if (!b || n < 26 || n > size_t(LOBBY_PICTURE_MAX) || b[0] != 'B' || b[1] != 'M') return false;
    const uint32_t offset = uint32_t(le_get32(b + 10));
    const uint32_t header = uint32_t(le_get32(b + 14));
    int64_t width, height;
    int bits, compression = 0;
    if (header == 12) {
        width = uint16_t(le_get16(b + 18));
        height = uint16_t(le_get16(b + 20));
        bits = uint16_t(le_get16(b + 24));
    } else if (header >= 40 && header <= 124 && n >= 54) {
        width = le_get32(b + 18);
        height = le_get32(b + 22);
        bits = uint16_t(le_get16(b + 28));
        compression = le_get32(b + 30);
    } else {
        return false;
    }
    if (height < 0) height = -height;
    if (width < 1 || width > 1024 || height < 1 || height > 1024) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    if (compression != 0 && compression != 3) return false;
    if (offset < 14 + header || offset > n) return false;
    const int64_t row = (width * bits + 31) / 32 * 4;
    return int64_t(offset) + row * height <= int64_t(n);
}

void Start_SendPicturesTo(int seat) {
    for (int s = 1; s <= seats(); ++s)
        if (s != seat && Start_HumanSeat(s)) Start_SendPic(s, seat);
}

void Start_SendPic(int from, int to) {
    const int p = picture_of_seat(from);
    if (p <= 0) return;
    const int key = to == -1 ? -1 : key_of_seat(to);
    std::vector<uint8_t> item(2);
    le_put16(item.data(), int16_t(p));
    if (from == EN) {
        FILE* f = std::fopen("mypic.bmp", "rb");
        if (!f) return;
        uint8_t chunk[4096];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0 && item.size() <= size_t(LOBBY_PICTURE_MAX) + 2)
            item.insert(item.end(), chunk, chunk + got);
        std::fclose(f);
        if (item.size() > size_t(LOBBY_PICTURE_MAX) + 2) {
            SDL_Log("mypic.bmp is larger than %d bytes; not sent", LOBBY_PICTURE_MAX);
            return;
        }
    } else {
        if (!KepLetoltve[p]) return;
        item.insert(item.end(), KepBuffer[p].begin(), KepBuffer[p].end());
    }
    Newgame_Send(LOBBY_ITEM_PICTURE, GetMyID(), int(item.size()), item.data(), key);
}

bool Start_SavePic(const uint8_t* data, int length) {
    if (!data || length < 2) return false;
    const int p = le_get16(data);
    if (p < 1 || p > LOBBY_SEATS) {
        KXLOG_REPEATED("NETWORK: a picture for number %d; dropped", p);
        return false;
    }
    // The file is handed to the image loader: only a bounded, well-formed BMP is written.
    if (!Start_PictureAcceptable(data + 2, size_t(length - 2))) {
        KXLOG_REPEATED("NETWORK: picture %d of %d bytes is no BMP file the lobby takes; dropped", p, length - 2);
        return false;
    }
    // The same picture again is neither written nor loaded again.
    if (KepLetoltve[p] && KepBuffer[p].size() == size_t(length - 2) &&
        std::equal(KepBuffer[p].begin(), KepBuffer[p].end(), data + 2))
        return true;
    KepBuffer[p].clear();
    KepLetoltve[p] = 0;
    KepBufferHossz[p] = 0;
    char name[32];
    std::snprintf(name, sizeof name, "extpic%d.bmp", p);
    if (FILE* f = std::fopen(name, "wb")) {
        const bool written = std::fwrite(data + 2, 1, size_t(length - 2), f) == size_t(length - 2);
        if (std::fclose(f) == 0 && written) KepUj[p] = true;
    }
    KepBuffer[p].assign(data + 2, data + length);
    KepBufferHossz[p] = length - 2;
    KepLetoltve[p] = 1;
    return true;
}

bool Start_JoinStateAcceptable(const uint8_t* payload, int length) {
    if (!payload || length < 8) return false;
    const uint32_t packed = uint32_t(le_get32(payload));
    const uint32_t unpacked = uint32_t(le_get32(payload + 4));
    // The packed length must be what follows, and the unpacked one bounded, before the loader inflates it.
    if (packed != uint32_t(length - 8) || unpacked == 0 || unpacked > LOBBY_JOIN_STATE_MAX) {
        KXLOG_REPEATED("NETWORK: a join state of %u packed (%d sent) and %u unpacked bytes; dropped", packed,
                       length - 8, unpacked);
        return false;
    }
    return true;
}

// --- Receiving -----------------------------------------------------------------------------------------------------

namespace {

// Items 1: chat lines of any machine. The host shows a seat's line and passes it on to every machine under that
// seat's connection id, each machine showing it under the name it holds for that seat; only as many as the lobby
// takes from a seat, and never more than a line's limit.
bool take_chat() {
    bool took = false;
    char text[LOBBY_CHAT_TEXT_MAX + 2];
    int16_t sender = 0;
    int length = 0;
    while (Newgame_Get(LOBBY_ITEM_CHAT, sender, text, LOBBY_CHAT_TEXT_MAX + 1, &length)) {
        took = true;
        text[std::clamp(length, 0, LOBBY_CHAT_TEXT_MAX + 1)] = 0;
        const int seat = Start_SeatOf(sender);
        if (SuperVisor && seat && !chat_line_taken(sender, seat, kxclock::ticks())) continue;
        char line[LOBBY_CHAT_WIDTH];
        std::snprintf(line, sizeof line, "%.10s: %s", seat ? PlayerNev[seat] : "!Unknown!", text);
        Start_NewChatText(line, 3);
        if (SuperVisor && seat && !GameStarted)
            Newgame_Send(LOBBY_ITEM_CHAT, sender, int(std::strlen(text)) + 1, text, -1);
    }
    return took;
}

// Items 2: the status record (clients).
bool take_status() {
    bool took = false;
    uint8_t record[STATUS_RECORD_SIZE];
    int16_t sender = 0;
    int length = 0;
    while (Newgame_Get(LOBBY_ITEM_STATUS, sender, record, STATUS_RECORD_SIZE, &length)) {
        took = true;
        // Only the host speaks for the set-up.
        if (SuperVisor || sender != 0 || !Start_AdoptStatus(record, length)) continue;
        const int seat = Start_SeatOf(GetMyID());
        if (!seat) {
            KellMultiplayerBezaras = 1;
            mark_disconnected(LOBBY_DISCONNECT_NO_SEAT);
            continue;
        }
        EN = ENGRAFIKA = seat;
        // The name went to the host with the link's first item (it is what takes a seat); the picture follows.
        if (!StartFirstDataArrived) {
            Start_SendPic(EN, 0);
            StartFirstDataArrived = 1;
        }
    }
    return took;
}

// The common start on a client: the host's seed arrived.
void client_start(int32_t seed) {
    RandomSeedNumber = seed;
    SeatKeys_CommitAtEntry();
    Start_LogSeats();
    ProgramPlayers2 = ProgramPlayers;
    InitNewGame(seed, NEWGAME_MULTIPLAYER, 0, 1);
    Atlepes = true;
    start_multi();
    MultiStartGame(false);
    SetIdoSpeed(1, true);
    SetIdoPause(false, true);
    SetupIdoAlapok();
    ProgramNowStarting = true;
}

// Item 8 on the host: the requester's seat moves to seat t.
void seat_change(int16_t sender, int t) {
    const int r = Start_SeatOf(sender);
    if (!r || t < 1 || t > seats() || Start_HumanSeat(t) || r == t) return;
    // A move sends every machine the status: only so many a second from a seat.
    if (!item_taken(KIND_SEAT, sender, kxclock::ticks())) return;
    // In a running game only the newcomer's seat moves, to another empire that had no human; the empires' tables
    // are the game's, alike on every peer.
    if (GameStarted) {
        if (r == MultiPlayer_ClientJoinNo && Multi_JoinMovesTo(t)) Start_SendAktStatusz();
        return;
    }
    if (!Start_HumanSeat(r)) return;
    swap_seats(r, t);
    std::swap(PlayerReady[r], PlayerReady[t]);
    std::swap(PlayerClientReady[r], PlayerClientReady[t]);
    Start_SendAktStatusz();
}

// Items 34 to 37: the seats' keys, the host's challenge, a claim sent to a lobby and a seat's public half.
bool take_seat_keys() {
    bool took = false;
    int16_t sender = 0;
    int length = 0;
    uint8_t keys[SEAT_KEYS_RECORD_SIZE];
    // What only the host sends is taken from the host alone (sender 0 on the link to it).
    while (Newgame_Get(LOBBY_ITEM_SEAT_KEYS, sender, keys, int(sizeof keys), &length)) {
        took = true;
        if (!SuperVisor && sender == 0) SeatKeys_Take(keys, length);
        else KXLOG_REPEATED("NETWORK: a seat keys record from %d, not from the host; dropped", int(sender));
    }
    uint8_t challenge[SEAT_CHALLENGE_RECORD_SIZE];
    while (Newgame_Get(LOBBY_ITEM_SEAT_CHALLENGE, sender, challenge, int(sizeof challenge), &length)) {
        took = true;
        if (!SuperVisor && sender == 0) SeatKeys_AnswerChallenge(challenge, length);
        else KXLOG_REPEATED("NETWORK: a seat challenge from %d, not from the host; not answered", int(sender));
    }
    // A running game's claims are its admission's (Multi_TakeJoinItems), which the link hands them to first.
    uint8_t claim[SEAT_CLAIM_RECORD_SIZE];
    while (!Multi_JoinTakesItems() && Newgame_Get(LOBBY_ITEM_SEAT_CLAIM, sender, claim, int(sizeof claim), &length)) {
        took = true;
        KXLOG_REPEATED("NETWORK: a seat claim from %d in a lobby, which asks for none; dropped", int(sender));
    }
    uint8_t offered[SEAT_PUBLIC_RECORD_SIZE];
    while (Newgame_Get(LOBBY_ITEM_SEAT_PUBLIC, sender, offered, int(sizeof offered), &length)) {
        took = true;
        if (SuperVisor) SeatKeys_TakeOffered(sender, offered, length);
    }
    return took;
}

bool take_pictures() {
    bool took = false;
    int16_t sender = 0;
    void* bytes = nullptr;
    int length = 0;
    while (Newgame_Get_Ptr(LOBBY_ITEM_PICTURE, sender, &bytes, &length)) {
        took = true;
        const auto* data = static_cast<const uint8_t*>(bytes);
        const int seat = Start_SeatOf(sender);
        // A client may send only the picture of its own number, once; the host speaks for everybody's.
        bool owned = !SuperVisor || (length >= 2 && le_get16(data) >= 1 && le_get16(data) <= LOBBY_SEATS &&
                                     PlayerPicKonvert[le_get16(data)] == sender);
        if (SuperVisor && owned && seat) {
            if (std::find(pictures_taken.begin(), pictures_taken.end(), sender) != pictures_taken.end()) {
                KXLOG_REPEATED("NETWORK: relay client %d sends its picture again; dropped", relay_client_of(sender));
                owned = false;
            } else {
                pictures_taken.push_back(sender);
            }
        }
        if (seat && owned && Start_SavePic(data, length) && SuperVisor && !GameStarted)
            for (int s = 1; s <= seats(); ++s)
                if (Start_HumanSeat(s) && s != seat && s != EN) Start_SendPic(seat, s);
        std::free(bytes);
        bytes = nullptr;
    }
    return took;
}

} // namespace

bool Start_TakesItem(int type, bool fromHost) {
    static constexpr int16_t from_host[] = {LOBBY_ITEM_CHAT,       LOBBY_ITEM_STATUS,        LOBBY_ITEM_SEED,
                                            LOBBY_ITEM_START,      LOBBY_ITEM_PICTURE,       LOBBY_ITEM_JOIN_STATE,
                                            LOBBY_ITEM_ADDRESSES,  LOBBY_ITEM_SEAT_KEYS,     LOBBY_ITEM_SEAT_CHALLENGE};
    static constexpr int16_t from_client[] = {LOBBY_ITEM_CHAT,    LOBBY_ITEM_START_ACK,  LOBBY_ITEM_SEAT,
                                              LOBBY_ITEM_NAME,    LOBBY_ITEM_PICTURE,    LOBBY_ITEM_JOIN_TAKEN,
                                              LOBBY_ITEM_JOIN_READY, LOBBY_ITEM_READY,  LOBBY_ITEM_SEAT_CLAIM,
                                              LOBBY_ITEM_SEAT_PUBLIC};
    const auto in = [type](const auto& list) { return std::find(std::begin(list), std::end(list), type) != std::end(list); };
    return fromHost ? in(from_host) : in(from_client);
}

void ReceiveStartData() {
    if (!MultiPlayerMode) return;
    for (int rounds = 0; Newgame_IsAny() && rounds < 1000; ++rounds) {
        bool took = take_chat();
        // The keys before the seed and the join state: a program keeps its seat's key before its game begins.
        took |= take_seat_keys();
        took |= take_status();
        int16_t sender = 0;
        int32_t value = 0;
        if (!SuperVisor && Newgame_GetI32(LOBBY_ITEM_SEED, sender, value)) {
            took = true;
            if (sender == 0) client_start(value);
        }
        if (!SuperVisor) {
            void* bytes = nullptr;
            int length = 0;
            if (Newgame_Get_Ptr(LOBBY_ITEM_JOIN_STATE, sender, &bytes, &length)) {
                took = true;
                const auto* state = static_cast<const uint8_t*>(bytes);
                if (sender == 0 && Start_JoinStateAcceptable(state, length)) {
                    send_i32(LOBBY_ITEM_JOIN_TAKEN, 0, -1);
                    SocketProcessAbortive = true;
                    SeatKeys_CommitAtEntry();
                    Start_EnterRunningGame(state, length);
                }
                std::free(bytes);
            }
        }
        if (Newgame_GetI32(LOBBY_ITEM_JOIN_TAKEN, sender, value)) took = true;
        // A join's Ready and a named program's name in a running game are its admission's too.
        if (!Multi_JoinTakesItems() && Newgame_GetI32(LOBBY_ITEM_JOIN_READY, sender, value)) took = true;
        if (Newgame_GetI32(LOBBY_ITEM_READY, sender, value)) {
            took = true;
            const int seat = Start_SeatOf(sender);
            // Ready once: a repeated one says nothing again.
            if (SuperVisor && seat && !PlayerClientReady[seat]) {
                char line[64];
                std::snprintf(line, sizeof line, "Player %.10s ready.", PlayerNev[seat]);
                Start_NewChatText(line, 7);
                PlayerClientReady[seat] = 1;
            }
        }
        {
            uint8_t two[2];
            int length = 0;
            if (Newgame_Get(LOBBY_ITEM_START, sender, two, 2, &length)) {
                took = true;
                if (!SuperVisor && sender == 0) {
                    StartNowStarting = 1;
                    // The seat's key pair is made here, by this program: the host hears only its public half.
                    SeatKeys_OfferAtStart();
                    send_i32(LOBBY_ITEM_START_ACK, EN, -1);
                }
            }
        }
        while (Newgame_GetI32(LOBBY_ITEM_START_ACK, sender, value)) {
            took = true;
            // A machine acknowledges for its own seat only.
            if (SuperVisor && value >= 1 && value <= LOBBY_SEATS && Start_SeatOf(sender) == value)
                PlayerReady[value] = true;
        }
        while (Newgame_GetI32(LOBBY_ITEM_SEAT, sender, value)) {
            took = true;
            if (SuperVisor && !StartNowStarting) seat_change(sender, value);
        }
        {
            char name[LOBBY_NAME_SIZE];
            int length = 0;
            while (!Multi_JoinTakesItems() && Newgame_Get(LOBBY_ITEM_NAME, sender, name, LOBBY_NAME_SIZE, &length)) {
                took = true;
                if (!SuperVisor) continue;
                const int seat = Start_SeatOf(sender);
                if (!seat) continue;
                // The newcomer's first name was judged before he was seated; a later one that is not his to take
                // is dropped, and the seat keeps the name it has.
                const size_t n = size_t(std::clamp(length, 0, LOBBY_NAME_SIZE - 1));
                if (const int refusal = Start_NameRefusal(name, n, seat)) {
                    KXLOG_REPEATED("NETWORK: seat %d (relay client %d) asks for the name %.*s, %s; dropped", seat,
                                   relay_client_of(sender), int(strnlen(name, n)), name,
                                   refusal == LOBBY_REFUSE_NAME_TAKEN ? "another player's" : "empty or unshown");
                    continue;
                }
                // A new name sends every machine the status: only so many a second from a seat, and the same name
                // again sends nothing.
                if (strnlen(PlayerNev[seat], LOBBY_NAME_SIZE) == strnlen(name, n) &&
                    std::memcmp(PlayerNev[seat], name, strnlen(name, n)) == 0)
                    continue;
                if (!item_taken(KIND_NAME, sender, kxclock::ticks())) continue;
                std::memset(PlayerNev[seat], 0, LOBBY_NAME_SIZE);
                std::memcpy(PlayerNev[seat], name, n);
                Start_SendAktStatusz();
            }
        }
        took |= take_pictures();
        {
            uint8_t addresses[9 * LOBBY_ADDRESS_SIZE];
            int length = 0;
            while (Newgame_Get(LOBBY_ITEM_ADDRESSES, sender, addresses, int(sizeof addresses), &length)) {
                took = true;
                if (SuperVisor || sender != 0 || length != int(sizeof addresses)) continue;
                for (int s = 0; s <= LOBBY_SEATS; ++s) {
                    std::memcpy(PlayerIPAddr[s], addresses + size_t(s) * LOBBY_ADDRESS_SIZE, LOBBY_ADDRESS_SIZE);
                    PlayerIPAddr[s][LOBBY_ADDRESS_SIZE - 1] = 0;
                }
            }
        }
        // Items of other types are not the lobby's: they wait where they are, and the loop does not wait on them.
        if (!took) break;
    }
}

int GetKivo(int seat, float t) {
    if (t >= 0.6f) return -1;
    return std::max(0, int(800 * t - 50 * float(8 - seat)));
}

// --- The start -----------------------------------------------------------------------------------------------------

void Start_LogSeats() {
    std::string line;
    char seat[96];
    for (int s = 1; s <= seats(); ++s) {
        if (Start_HumanSeat(s))
            std::snprintf(seat, sizeof seat, "; %d %.10s (%s%s)", s, PlayerNev[s],
                          s == ServerBirodalom ? "host" : PlayerIPAddr[s], SeatKeys_Held(s) ? ", keyed" : "");
        else if (Start_ComputerSeat(s))
            std::snprintf(seat, sizeof seat, "; %d computer", s);
        else
            std::snprintf(seat, sizeof seat, "; %d empty", s);
        line += seat;
    }
    SDL_Log("NETWORK: the network game starts (seed %d, this program seat %d) with the seats%s", int(RandomSeedNumber),
            int(EN), line.c_str());
}

void start_multi() {
    AktKep = STARTSCREEN;
    if (Start_MultiHook) Start_MultiHook();
}

void Start_FreeSilentSeats(uint32_t now) {
    if (!MultiPlayerMode || !SuperVisor || GameStarted) return;
    struct freed_t {
        int16_t id;
        int reason;
    };
    freed_t freed[MULTI_LIST_SIZE];
    int n = 0;
    const uint32_t quiet_ms = Multi_Waits.lobby_quiet_ms;
    const uint32_t warn_at = quiet_ms - std::min(Multi_Waits.lobby_quiet_warn_ms, quiet_ms);
    for (int i = 0; i < MultiListNum; ++i) {
        MultiPlayer* link = MultiList[i];
        const int seat = link && !link->closed && link->id > 0 ? Start_SeatOf(link->id) : 0;
        if (!seat || !Start_HumanSeat(seat)) continue;
        const int relay = link->socket ? int(link->socket->peerclient) : 0;
        const std::string name = trimmed_name(PlayerNev[seat], LOBBY_NAME_SIZE);
        // Signed: a clock that steps back a little is no time passed.
        const int32_t quiet_for = int32_t(now - link->heardAt);
        const bool waits = !PlayerClientReady[seat] && !StartNowStarting;
        if (waits && quiet_for > int32_t(warn_at) && !link->quietWarned) {
            // Told first, on his screen and in the host's chat, how long he has left.
            link->quietWarned = true;
            const int seconds = int((int64_t(quiet_ms) - quiet_for + 999) / 1000);
            const std::string left = std::to_string(seconds);
            const std::string warning = FillTemplate(GetString(14, 5, 14), left.c_str());
            SDL_Log("NETWORK: %s (seat %d, relay client %d) has chosen no seat and pressed no Ready for %d s; told that "
                    "the seat is freed in %d s",
                    name.c_str(), seat, relay, int(quiet_for / 1000), seconds);
            Start_NewChatText(FillTemplate(GetString(14, 5, 15), name.c_str(), left.c_str()).c_str(), 2);
            Newgame_Send(LOBBY_ITEM_CHAT, 0, int(warning.size()) + 1, warning.c_str(), link->id);
            continue;
        }
        // Only once told: a pump that comes late tells him first all the same.
        const bool quiet = waits && link->quietWarned && quiet_for > int32_t(quiet_ms);
        const bool unanswered =
            StartNowStarting && !PlayerReady[seat] && int32_t(now - StartBegunAt) > int32_t(LOBBY_START_ANSWER_MS);
        if (!quiet && !unanswered) continue;
        SDL_Log("NETWORK: %s (seat %d, relay client %d) %s; its seat is freed (nobody is held off)", name.c_str(),
                seat, relay,
                quiet ? "gave the lobby no answer (no seat, picture or Ready) for too long, told before"
                      : "did not answer the start");
        Start_NewChatText(FillTemplate(GetString(14, 5, 16), name.c_str()).c_str(), 2);
        freed[n++] = {link->id, quiet ? int(MULTI_REASON_SEAT_FREED) : int(MULTI_REASON_NO_ANSWER)};
    }
    for (int i = 0; i < n; ++i) MultiKickClient(freed[i].id, freed[i].reason);
}

void FRISSIT_Start() {
    ReceiveStartData();
    Start_FreeSilentSeats(kxclock::ticks());
    if (!MultiPlayerMode || !SuperVisor || !StartNowStarting) return;
    for (int s = 1; s <= seats(); ++s)
        if (Start_HumanSeat(s) && !PlayerReady[s]) return;
    c_srand(kxclock::ticks());
    RandomSeedNumber = random(0x7fffffff);
    Start_SendAktStatusz();
    SeatKeys_IssueAtStart();
    send_i32(LOBBY_ITEM_SEED, RandomSeedNumber, -1);
    Start_LogSeats();
    MultiStartGame(false);
    ProgramPlayers2 = ProgramPlayers;
    InitNewGame(RandomSeedNumber, NEWGAME_MULTIPLAYER, 0, 1);
    if (MultiplayerStartStory != 0) {
        const int32_t story = MultiplayerStartStory;
        Multi_Send(101, EN, 4, &story, 0);
    }
    Atlepes = true;
    start_multi();
    SetupIdoAlapok();
    ProgramNowStarting = true;
    StartNowStarting = 0;
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    for (int e = 0; e < 19; ++e) {
        PlayerIPAddr[e][0] = 0;
        PlayerPicKonvert[e] = -1;
        PlayerClientReady[e] = 0;
        PlayerReady[e] = false;
    }
    for (int p = 0; p < 9; ++p) {
        KepLetoltve[p] = 0;
        KepBuffer[p].clear();
        KepBufferHossz[p] = 0;
        KepUj[p] = false;
    }
    held_off_addresses.clear();
    for (auto& kind : item_credits)
        for (item_credit_t& c : kind) c = item_credit_t{};
    pictures_taken.clear();
    ProgramMode = 0;
    MultiplayerBattleStatusz = 0;
    MultiplayerStartStory = 0;
    RandomSeedNumber = 0;
    StartNowStarting = StartFirstDataArrived = StartRejoinMode = YouAreReadyToJoin = StartVoltKepem = 0;
    StartBegunAt = 0;
    IrcEntered = false;
    std::memset(StartChatSzovegek, 0, sizeof StartChatSzovegek);
    std::memset(StartChatColor, 0, sizeof StartChatColor);
    StartHanyChatSzoveg = 0;
}));
} // namespace
