// The lock-step turns; see the header.
#include "sources_base/world/multipl_turns.h"

#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/network/irc.h"
#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_join.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/story/story_events.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"

#include "kxlib/stdh/clock.h"

#include <SDL_log.h>

#include <algorithm>
#include <climits>
#include <cstring>

bool GameStarted = false;
bool KapcsolatEl = false;
bool MultiPlayerMode = false;
bool SuperVisor = false;

bool IsPlayersEmpire(int e) {
    return MultiPlayerMode ? EmberiBirodalom(e) : e >= 1 && e <= 18 && e == EN;
}
bool OnlyServerCanModifyTime = false;
int32_t Multiplayer_speed = 0;
int32_t ProgramMachines;
int32_t ServerBirodalom;
int32_t __X__X__X__SpWar_MultiCsata_folyamatban__X__X__X__ = 0;
int32_t __X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__ = 0;
int32_t __X__X__X__SpWar_MultiCsata_vegetert__X__X__X__[9];
int32_t __X__X__X__GrWar_MultiCsata_bolygo__X__X__X__;
int16_t PlayerHanyasKliens[19];

int32_t Multi_ido = 0;
int32_t datarecv_lasts[9];
int32_t datarecv_sents[9];
int32_t wait_flag[10];
bool SocketBlock = false;
uint32_t last_wait_time;
std::string last_waitfor_message = "-";
uint8_t last_waitfor_vect[10];
int32_t last_waitfor_vect_enabled;
int32_t MultiPlayer_JoinLock;
int32_t MultiPlayer_JoinLockUnlocked;
int32_t MultiPlayer_ClientJoinNo;
int32_t MultiPlayerJoinIdo = -1;
int32_t MultiPlayerJoinKi;
WaitingForVectorClass WaitingForVector;
int32_t last_ok = -1;
int32_t Multi_HostChangeTurn = INT32_MIN;

namespace {

int gyuru(int turn) { return ((turn % 100) + 100) % 100; }

bool emberi(int e) { return e >= 1 && e <= 8 && e <= ProgramPlayers && PlayerKi[e] == 1; }

// Whether every human player's data of turn t is here, but for player kiveve's.
bool mindenki_itt(int t, int kiveve = 0) {
    for (int e = 1; e <= 8; ++e)
        if (e != kiveve && emberi(e) && datarecv_lasts[e] < t) return false;
    return true;
}

void u16_ir(std::vector<uint8_t>& to, int v) {
    to.push_back(uint8_t(v & 0xff));
    to.push_back(uint8_t((v >> 8) & 0xff));
}

// A game-phase packet: the head and the body.
std::vector<uint8_t> csomag(int type, int sender, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> p;
    p.reserve(6 + body.size());
    u16_ir(p, type);
    u16_ir(p, int(body.size()));
    u16_ir(p, sender);
    p.insert(p.end(), body.begin(), body.end());
    return p;
}

// A turn packet's body: the u32 turn, then the given byte ranges of the turn data.
std::vector<uint8_t> kor_torzs(int turn, const uint8_t* a, size_t na, const uint8_t* b = nullptr, size_t nb = 0) {
    std::vector<uint8_t> body(4);
    const uint32_t t = uint32_t(turn);
    std::memcpy(body.data(), &t, 4);
    body.insert(body.end(), a, a + na);
    if (nb) body.insert(body.end(), b, b + nb);
    return body;
}

// The empire whose player sits on the host's link of that client id, 0 none.
int kliens_birodalma(int client) {
    for (int e = 1; e <= 8; ++e)
        if (e != EN && emberi(e) && PlayerHanyasKliens[e] == client) return e;
    return 0;
}

// This peer gathers every player's data of a turn: the host, or the peer becoming host in a host change.
bool gyujto() { return SuperVisor || SuperVisorLesz; }

bool van_hozzajarulasa(const MultiGameFullData* full, int sender) {
    for (int i = 0; i < full->contributionCount; ++i)
        if (full->contributions[i].empire == sender) return true;
    return false;
}

bool linkje_van(int empire) {
    return PlayerHanyasKliens[empire] >= 0 && MultiLink_Connected(PlayerHanyasKliens[empire]);
}

void join_torles() {
    MultiPlayer_JoinLock = MultiPlayer_JoinLockUnlocked = MultiPlayer_ClientJoinNo = 0;
    MultiPlayerJoinIdo = -1;
    MultiPlayerJoinKi = 0;
}

void gyuru_torles() {
    for (MultiGameFullData*& turn : datarecv_list) {
        delete turn;
        turn = nullptr;
    }
}

void kor_torles(int turn) {
    MultiGameFullData*& slot = datarecv_list[gyuru(turn)];
    delete slot;
    slot = nullptr;
}

// The pace of a client follows the host's data held ahead: one turn held delays the next tick by 20 ms, three or
// more advance it by 20 ms.
void utemez() {
    if (!MultiPlayerMode || SuperVisor) return;
    const int elore = ((datarecv_lasts[0] - Multi_ido + 100) % 100) + 1;
    if (elore <= 1) OldIdo += 20;
    else if (elore > 2) OldIdo -= 20;
}

// Host: the players the current turn waits for, sent to every client.
void varolista() {
    std::string nevek;
    for (int m = 1; m <= 8; ++m) {
        const bool var = emberi(m) && datarecv_lasts[m] < Multi_ido;
        last_waitfor_vect[m] = var ? 1 : 0;
        if (!var) continue;
        if (!nevek.empty()) nevek += ", ";
        nevek += PlayerNev[m];
    }
    Multi_SendFromServer(MULTI_PACKET_WAIT_NAMES, int(nevek.size() + 1), nevek.c_str(), 0);
    Multi_SendFromServer(MULTI_PACKET_WAIT_VECTOR, 9, last_waitfor_vect, 0);
    last_waitfor_message = nevek;
    last_waitfor_vect_enabled = 1;
}

} // namespace

bool WaitingForVectorClass::operator[](int e) const {
    if (!SocketBlock || !enabled || e < 1 || e > 8 || PlayerKi[e] != 1) return false;
    if (SuperVisor) return e != EN && datarecv_lasts[e] < Multi_ido;
    if (last_waitfor_vect_enabled) return last_waitfor_vect[e] != 0;
    return e == ServerBirodalom;
}

MultiGameFullData* GetFullDataByIdo(int turn) {
    MultiGameFullData*& slot = datarecv_list[gyuru(turn)];
    if (!slot) {
        slot = new MultiGameFullData;
        slot->ido = turn;
    }
    return slot->ido == turn ? slot : nullptr;
}

void Multi_SendOk(int turn) {
    if (MultiPlayerMode) turn += 4;
    if (SuperVisor || !MultiPlayerMode) {
        new_data.HandOver(MULTI_SAJAT_KORLAT);
        Multi_ReceiveGameData(new_data.duplication, turn);
        return;
    }
    // A client without its link keeps its commands for the next step.
    if (!MultiLink_ServerUp()) return;
    new_data.HandOver(MULTI_SAJAT_KORLAT);
    const MultiGameData& own = new_data.duplication;
    const std::vector<uint8_t> packet =
        csomag(MULTI_PACKET_TURN, EN, kor_torzs(turn, own.data.data(), own.data.size()));
    Multi_ReceiveGameData(own, turn);
    MultiLink_SendToServer(packet);
}

void Multi_ReceiveGameData(const MultiGameData& data, int turn) {
    // A local game's own data may carry any empire (a game starts before its empire is chosen): only a network
    // game keeps marks per sender.
    const bool jelolt = data.id >= 0 && data.id <= 8;
    if (MultiPlayerMode && !jelolt) {
        SDL_Log("Multi_ReceiveGameData: data of sender %d for turn %d; dropped", int(data.id), turn);
        return;
    }
    MultiGameFullData* full = GetFullDataByIdo(turn);
    if (!full || full->complete) return;
    // A network game files every sender's data apart, so that each is checked and cut out alone. One share a
    // sender a turn: the empty data a leaving player is given does not double what he sent.
    if (MultiPlayerMode &&
        (van_hozzajarulasa(full, data.id) || full->contributionCount == MultiGameFullData::CONTRIBUTIONS))
        return;
    if (jelolt && datarecv_lasts[data.id] < turn) datarecv_lasts[data.id] = turn;
    bool kesz = false;
    if (!MultiPlayerMode) {
        kesz = true;
    } else if (gyujto()) {
        kesz = mindenki_itt(turn);
    } else {
        kesz = datarecv_lasts[0] >= turn && EN >= 0 && EN <= 8 && datarecv_lasts[EN] >= turn;
    }
    if (kesz) {
        full->complete = true;
        wait_flag[0] = 1;
    }
    if (MultiPlayerMode) {
        const int32_t start = int32_t(full->data.size());
        full->contributions[full->contributionCount++] = {data.id, start, start + int32_t(data.data.size())};
    }
    full->data.insert(full->data.end(), data.data.begin(), data.data.end());
    HandleSendFullData();
}

void HandleSendFullData() {
    if (!MultiPlayerMode || !SuperVisor) return;
    for (int t = Multi_ido - 9; t <= Multi_ido + 8; ++t) {
        MultiGameFullData* turn = datarecv_list[gyuru(t)];
        if (!turn || turn->ido != t) continue;
        if (mindenki_itt(t)) turn->complete = true;
    }
    int lepesek = 500;
    for (int l = 1; l <= 8; ++l) {
        if (l == EN || !emberi(l)) continue;
        for (;;) {
            // Nothing past the hold turn while the join may still be cancelled: a client that replayed the turn
            // the newcomer's empire turns human at could not take the cancel back.
            if (MultiPlayer_JoinLock != 0 && datarecv_sents[l] >= MultiPlayer_JoinLock) break;
            const int s = datarecv_sents[l];
            // Every other human player's data of the turn after the last one sent is here.
            if (datarecv_lasts[0] <= s && !mindenki_itt(s + 1, l)) break;
            if (--lepesek < 0) {
                LEGACY_REPORT("at most 500 forwarding steps", "multipl_turns.cpp");
                return;
            }
            const bool kesz = datarecv_lasts[l] > s || datarecv_lasts[0] > s;
            const int t = s + 1;
            datarecv_sents[l] = t;
            MultiGameFullData* turn = datarecv_list[gyuru(t)];
            if (!turn || turn->ido != t) continue;
            if (kesz) {
                turn->complete = true;
                wait_flag[0] = 1;
            }
            SendFullDataTo(turn, t, l);
        }
    }
}

void SendFullDataTo(MultiGameFullData* turn, int ido, int empire) {
    if (empire < 1 || empire > 8 || PlayerHanyasKliens[empire] < 0) return;
    const int client = PlayerHanyasKliens[empire];
    if (!MultiLink_Connected(client)) return;
    const int type = turn->resent ? MULTI_PACKET_WHOLE_TURN : MULTI_PACKET_TURN;
    const uint8_t* d = turn->data.data();
    if (!turn->resent) {
        // The client holds its own data: it gets the rest, never its own records back.
        for (int i = 0; i < turn->contributionCount; ++i) {
            const MultiContribution& c = turn->contributions[i];
            if (c.empire != empire) continue;
            MultiLink_SendToClient(
                client, csomag(type, EN,
                               kor_torzs(ido, d, size_t(c.start), d + c.end, turn->data.size() - size_t(c.end))));
            return;
        }
    }
    // A turn without the client's data in it goes whole: it must reach the client all the same.
    MultiLink_SendToClient(client, csomag(type, EN, kor_torzs(ido, d, turn->data.size())));
}

void Multi_ReceiveFullGameData(const MultiGameData& data, int turn) {
    MultiGameFullData*& slot = datarecv_list[gyuru(turn)];
    if (slot && (slot->ido != turn || slot->complete)) return;
    delete slot;
    slot = new MultiGameFullData;
    slot->ido = turn;
    slot->complete = slot->resent = true;
    wait_flag[0] = 1;
    if (data.data.empty()) return;
    slot->data = data.data;
    if (datarecv_lasts[0] < turn) datarecv_lasts[0] = turn;
    HandleSendFullData();
}

void Multi_HostChangeRing(bool newHost) {
    int32_t egesz = INT32_MIN;
    for (MultiGameFullData* turn : datarecv_list) {
        if (!turn) continue;
        if (turn->complete) {
            if (newHost) turn->resent = true;
            egesz = std::max(egesz, turn->ido);
            continue;
        }
        std::vector<uint8_t> sajat;
        bool van = false;
        for (int i = 0; i < turn->contributionCount; ++i) {
            const MultiContribution& c = turn->contributions[i];
            if (c.empire != EN || c.start < 0 || c.end < c.start || size_t(c.end) > turn->data.size()) continue;
            sajat.assign(turn->data.begin() + c.start, turn->data.begin() + c.end);
            van = true;
        }
        turn->data = std::move(sajat);
        turn->contributionCount = 0;
        if (van) turn->contributions[turn->contributionCount++] = {int16_t(EN), 0, int32_t(turn->data.size())};
        turn->decomposed = false;
        turn->FreeIndex();
    }
    if (!newHost) {
        // The new host's merged data starts afresh.
        datarecv_lasts[0] = 0;
        return;
    }
    // Whole turns are what the new host holds of the old host's data; a client that lags behind it may still need
    // any of the five turns before the current one.
    datarecv_lasts[0] = egesz == INT32_MIN ? Multi_ido - 10 : egesz;
    for (int e = 0; e < 9; ++e) datarecv_sents[e] = Multi_ido - 6;
    Multi_HostChangeTurn = Multi_ido;
}

void Multi_HostChangeTakeOver(int oldHost, const bool back[9]) {
    const int jatekosok = std::clamp(ProgramPlayers, 0, 8);
    for (int e = 1; e <= jatekosok; ++e) {
        if (e != oldHost && !(PlayerKi[e] == 1 && !back[e])) continue;
        for (int t = Multi_ido - 10; t <= Multi_ido + 6; ++t) Multi_ReceiveGameData(MultiGameData(e, 0, nullptr), t);
        SendClientLeaving(e);
    }
    ProgramMachines = 0;
    for (int e = 1; e <= jatekosok; ++e) ProgramMachines += PlayerKi[e] == 1;
    SuperVisor = true;
    SuperVisorLesz = false;
    HandleSendFullData();
}

void MultiSendAllFullData() {
    if (!MultiLink_ServerUp()) return;
    for (int t = Multi_ido - 4; t <= Multi_ido + 4; ++t) {
        const MultiGameFullData* turn = datarecv_list[gyuru(t)];
        if (!turn || turn->ido != t) continue;
        // A turn not yet whole goes as this player's data only when it holds it: the data of a turn still to be
        // handed over goes with its own step, and an empty stand-in would complete the turn without it.
        if (!turn->complete && !van_hozzajarulasa(turn, EN)) continue;
        MultiLink_SendToServer(csomag(turn->complete ? MULTI_PACKET_WHOLE_TURN : MULTI_PACKET_TURN, EN,
                                      kor_torzs(turn->ido, turn->data.data(), turn->data.size())));
    }
}

void Multi_SendFromServer(int type, int length, const void* bytes, int except) {
    if (length < 0) return;
    const auto* b = static_cast<const uint8_t*>(bytes);
    const std::vector<uint8_t> packet = csomag(type, MULTI_FROM_SERVER, std::vector<uint8_t>(b, b + length));
    for (int e = 1; e <= 8; ++e)
        if (e != EN && e != except && emberi(e) && linkje_van(e)) MultiLink_SendToClient(PlayerHanyasKliens[e], packet);
}

bool Multi_IsArrived(int turn) {
    if (Multi_JoinHolds(turn)) return false;
    const MultiGameFullData* full = datarecv_list[gyuru(turn)];
    return full && full->ido == turn && full->complete;
}

void Multi_GetFinished() {
    if (MultiGameFullData* turn = datarecv_list[gyuru(datarecv_ido)]) turn->FreeIndex();
    kor_torles(datarecv_ido - 5);
    kor_torles(datarecv_ido - 10);
}

int Multi_GetStockSize(int first) {
    int n = 0;
    for (int t = first; t < first + 100 && Multi_IsArrived(t); ++t) ++n;
    return n;
}

void MultiSendPackets() {
    if (!KapcsolatEl || !GameStarted) return;
    if (Multi_ido != last_ok) {
        Multi_SendOk(Multi_ido);
        last_ok = Multi_ido;
    }
    kor_torles(Multi_ido + 50);
    const bool arrived = Multi_IsArrived(Multi_ido);
    if (SocketBlock && wait_flag[0] == 0 && !arrived) {
        if (last_wait_time == 0) return;
        const uint32_t most = kxclock::ticks();
        const uint32_t eltelt = most - last_wait_time;
        const uint32_t korlat = MultiPlayerJoinIdo > 0 ? 1000 : 5000;
        if (SuperVisor && MultiPlayerMode && eltelt > 1000) {
            for (int i = 1; i <= 8; ++i) {
                if (i == EN || !emberi(i) || datarecv_lasts[i] >= Multi_ido || linkje_van(i)) continue;
                // The player has gone: empty data for the turns around, and his empire goes to the computer.
                for (int t = Multi_ido - 10; t <= Multi_ido + 6; ++t) {
                    MultiGameData ures;
                    ures.id = int16_t(i);
                    Multi_ReceiveGameData(ures, t);
                }
                SendClientLeaving(i);
            }
        }
        if (eltelt > korlat) {
            last_wait_time = 0;
            WaitingForVector.Enable();
        }
        return;
    }
    WaitingForVector.Disable();
    if (Multi_ido < 14 || arrived) {
        last_waitfor_message = "-";
        last_waitfor_vect_enabled = 0;
        SocketBlock = false;
        if (arrived) {
            utemez();
            datarecv_ido = Multi_ido;
            if (MultiGameFullData* turn = datarecv_list[gyuru(datarecv_ido)]) turn->Decomp();
            Multi_JoinTakesEffect(datarecv_ido);
            Multi_ReplayTurn();
            Multi_GetFinished();
        }
        ++Multi_ido;
        return;
    }
    wait_flag[0] = 0;
    if (SuperVisor && MultiPlayerMode) varolista();
    last_wait_time = kxclock::ticks();
    // A wait that begins at tick 0 still counts as begun.
    if (last_wait_time == 0) last_wait_time = 1;
    SocketBlock = true;
}

void MultiStartGame(bool join) {
    MultiNetwork_GameStarts();
    gyuru_torles();
    new_data.current.id = int16_t(EN);
    new_data.Clear();
    ProgramMachines = 0;
    for (int e = 1; e <= ProgramPlayers && e <= 18; ++e)
        if (PlayerKi[e] == 1) ++ProgramMachines;
    if (!join) {
        Multi_ido = 10;
        Multiplayer_speed = 1;
    }
    datarecv_ido = Multi_ido - 10;
    for (int i = 0; i < 9; ++i) {
        datarecv_lasts[i] = Multi_ido - 10;
        datarecv_sents[i] = Multi_ido + 3;
    }
    for (int32_t& f : wait_flag) f = 0;
    last_ok = -1;
    MultiPlayerMode = GameStarted = KapcsolatEl = true;
    SocketBlock = false;
    join_torles();
    Multi_HostChangeTurn = INT32_MIN;
    if (IrcEntered) {
        Irc_Disconnect(false);
        IrcEntered = false;
    }
    if (join) {
        new_data.Clear();
        for (int t = Multi_ido - 3; t <= Multi_ido + 3; ++t) Multi_ReceiveGameData(new_data.current, t);
    }
}

void SingleStartGame() {
    new_data.current.id = int16_t(EN);
    new_data.Clear();
    Multi_ido = 10;
    Multiplayer_speed = 1;
    datarecv_ido = 0;
    for (int e = 1; e <= 8; ++e) {
        datarecv_lasts[e] = 0;
        datarecv_sents[e] = 10;
    }
    gyuru_torles();
    for (int32_t& f : wait_flag) f = 0;
    last_ok = -1;
    ServerBirodalom = 1;
    SuperVisor = true;
    MultiPlayerMode = false;
    GameStarted = KapcsolatEl = true;
    SocketBlock = false;
    join_torles();
}

void SendClientLeaving(int empire) {
    int32_t e = empire;
    Multi_Send(MULTI_PLAYER_LEAVING, EN, 4, &e, 0);
}

void Multi_ReceivePacket(int client, const uint8_t* bytes, size_t length) {
    if (!bytes || length < 6) {
        SDL_Log("Multi_ReceivePacket: a packet of %zu bytes from link %d has no head; dropped", length, client);
        return;
    }
    const int type = bytes[0] | (bytes[1] << 8);
    const size_t hossz = size_t(bytes[2] | (bytes[3] << 8));
    const int kuldo = bytes[4] | (bytes[5] << 8);
    if (hossz != length - 6) {
        SDL_Log("Multi_ReceivePacket: packet %d from link %d says %zu bytes and has %zu; dropped", type, client, hossz,
                length - 6);
        return;
    }
    const uint8_t* body = bytes + 6;
    if (type == MULTI_PACKET_WAIT_NAMES || type == MULTI_PACKET_WAIT_VECTOR) {
        if (SuperVisor) return;
        if (type == MULTI_PACKET_WAIT_NAMES)
            last_waitfor_message.assign(reinterpret_cast<const char*>(body),
                                        strnlen(reinterpret_cast<const char*>(body), hossz));
        else if (hossz == 9) {
            std::memcpy(last_waitfor_vect, body, 9);
            last_waitfor_vect_enabled = 1;
        }
        return;
    }
    if ((type != MULTI_PACKET_TURN && type != MULTI_PACKET_WHOLE_TURN) || hossz < 4) {
        SDL_Log("Multi_ReceivePacket: packet %d of %zu bytes from link %d is no turn; dropped", type, hossz, client);
        return;
    }
    int32_t turn = 0;
    std::memcpy(&turn, body, 4);
    // A turn far from the current one would take the ring entry of a turn to come and stop the game there.
    if (int64_t(turn) < int64_t(Multi_ido) - MULTI_TURN_WINDOW || int64_t(turn) > int64_t(Multi_ido) + MULTI_TURN_WINDOW) {
        SDL_Log("Multi_ReceivePacket: turn %d from link %d is not within %d turns of turn %d; dropped", int(turn),
                client, MULTI_TURN_WINDOW, int(Multi_ido));
        return;
    }
    int sender = 0;
    const uint8_t* adat = body + 4;
    size_t meret = hossz - 4;
    if (gyujto()) {
        sender = kliens_birodalma(client);
        if (sender == 0 || sender != kuldo) {
            SDL_Log("Multi_ReceivePacket: turn %d from link %d names empire %d, the link's player is empire %d; "
                    "dropped",
                    int(turn), client, kuldo, sender);
            return;
        }
        if (type == MULTI_PACKET_WHOLE_TURN) {
            // Only the turns a client held whole when the old host went: a whole turn holds every player's
            // records, which no client may speak for otherwise.
            if (Multi_HostChangeTurn == INT32_MIN || turn < Multi_HostChangeTurn - MULTI_TURN_WINDOW ||
                turn > Multi_HostChangeTurn + MULTI_TURN_WINDOW) {
                SDL_Log("Multi_ReceivePacket: a whole turn %d from empire %d outside a host change; dropped",
                        int(turn), sender);
                return;
            }
        } else {
            const MultiGameFullData* full = datarecv_list[gyuru(int(turn))];
            if (full && full->ido == int(turn) && van_hozzajarulasa(full, sender)) {
                SDL_Log("Multi_ReceivePacket: empire %d sent turn %d again; dropped", sender, int(turn));
                return;
            }
            if (const char* hiba = Multi_ClientDataFault(adat, meret, sender)) {
                SDL_Log("Multi_ReceivePacket: the data of empire %d for turn %d holds %s; all of it is dropped",
                        sender, int(turn), hiba);
                meret = 0;
            }
        }
    }
    const MultiGameData data(sender, meret, adat);
    if (type == MULTI_PACKET_WHOLE_TURN) Multi_ReceiveFullGameData(data, int(turn));
    else Multi_ReceiveGameData(data, int(turn));
}

namespace {
// The empire a client's data is checked for, while Multi_ClientDataFault walks it.
int checked_empire = 0;

// Why one whole record may not come from a client: a command only the host gives, a change of the time only the
// host may make, another empire's leaving.
const char* client_record_fault(const uint8_t* data, size_t at, int tipus) {
    switch (tipus) {
    case MULTI_JOIN:
    case MULTI_STORY_START:
    case MULTI_SYNCH_REQUEST:
    case MULTI_NETWORK_SPEED: return "a command only the host gives";
    case MULTI_GAME_SPEED:
    case MULTI_PAUSE:
        return OnlyServerCanModifyTime ? "a change of the time, which only the host may make" : nullptr;
    case MULTI_PLAYER_LEFT: {
        // The first field, when it has four bytes: the leaving record's empire (the walk found the record whole).
        const int16_t hossz = int16_t(uint16_t(data[at + 4] | (data[at + 5] << 8)));
        int32_t elso = 0;
        if (hossz == 4) std::memcpy(&elso, data + at + 6, 4);
        return hossz != 4 || elso != checked_empire ? "another empire's leaving" : nullptr;
    }
    default: return nullptr;
    }
}
} // namespace

const char* Multi_ClientDataFault(const uint8_t* data, size_t size, int empire) {
    if (size > MULTI_SAJAT_KORLAT) return "more than a player's share of a turn";
    checked_empire = empire;
    return Multi_ContributionFault(data, size, empire, 0, client_record_fault);
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    GameStarted = KapcsolatEl = MultiPlayerMode = SuperVisor = OnlyServerCanModifyTime = false;
    Multiplayer_speed = 0;
    ProgramMachines = 0;
    ServerBirodalom = 0;
    for (int16_t& k : PlayerHanyasKliens) k = 0;
    Multi_ido = 0;
    for (int i = 0; i < 9; ++i) datarecv_lasts[i] = datarecv_sents[i] = 0;
    for (int32_t& f : wait_flag) f = 0;
    SocketBlock = false;
    last_wait_time = 0;
    last_waitfor_message = "-";
    for (uint8_t& v : last_waitfor_vect) v = 0;
    last_waitfor_vect_enabled = 0;
    join_torles();
    WaitingForVector.enabled = false;
    last_ok = -1;
    Multi_HostChangeTurn = INT32_MIN;
    __X__X__X__SpWar_MultiCsata_folyamatban__X__X__X__ = 0;
    __X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__ = 0;
    for (int32_t& v : __X__X__X__SpWar_MultiCsata_vegetert__X__X__X__) v = 0;
    __X__X__X__GrWar_MultiCsata_bolygo__X__X__X__ = 0;
}));
} // namespace
