// Game discovery datagrams; see the header.
#include "sources_base/network/discovery.h"

#include "sources_base/menus/newgame.h"
#include "sources_base/network/irc_text.h"
#include "sources_base/network/lobby.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/le_bytes.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"

#include <SDL_log.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Small tagged datagrams let players find lobby hosts and read their player counts.
// MultiOpenInfoSocket creates one object and one socket and links them both ways; incoming packets
// then reach OnReceive, where the mode decides which tags are acted on. A collector broadcasts
// "where" and stores the hosts that reply, while a host answers the socket's last sender. In mode
// 2 an "inforpl" reply becomes a chat line. Closing or a legacy reset deletes the object, and its
// destructor releases both the socket and the stored names.
MultiInfoSenderClass* MultiInfoSender = nullptr;

namespace {


// "client_%d" of the socket's last sender.
std::string sender_name(const DatagramSocket* socket) {
    char name[24];
    // A null socket yields "client_0", so the name is never empty.
    std::snprintf(name, sizeof name, "client_%d", socket ? int(socket->lastclient) : 0);
    return name;
}

// Fills the localised line's %s, %d, %d in order; a text with other conversions gets the plain form, since the
// text file is data outside the program.
std::string player_count_line(const std::string& name, int humans, int computers) {
    const char* format = GetString(16, 1, 40);
    int conversions = 0;
    bool usable = format && *format;
    // The text becomes snprintf's format, so a conversion that does not match its argument must
    // not get through. "%%" is skipped as a literal, and "%2d" is refused because the letter has
    // to follow the percent sign directly.
    for (const char* p = format ? format : ""; *p && usable; ++p) {
        if (*p != '%') continue;
        if (p[1] == '%') {
            ++p;
            continue;
        }
        const char want = conversions == 0 ? 's' : 'd';
        if (conversions >= 3 || p[1] != want) usable = false;
        ++conversions, ++p;
    }
    char line[256];
    if (usable && conversions == 3)
        std::snprintf(line, sizeof line, format, name.c_str(), humans, computers);
    else
        std::snprintf(line, sizeof line, "%s: %d human and %d computer players", name.c_str(), humans, computers);
    return line;
}

} // namespace

MultiInfoSenderClass::~MultiInfoSenderClass() {
    if (socket) {
        // Both links are cut before closing, so the socket has no owner to call back while this
        // object is being destroyed.
        DatagramSocket* s = socket;
        socket = nullptr;
        s->owner = nullptr;
        s->Close();
        delete s;
    }
    for (int i = 0; i < MULTI_INFO_NAMES; ++i) {
        std::free(names[i]);
        names[i] = nullptr;
    }
}

void MultiInfoSenderClass::SendQuery() {
    if (!socket || std::atoi(ConfigFile.GetParam("nobroadcast", "0")) != 0) return;
    // Six bytes are the five letters and the closing zero; the receiver compares only the letters.
    socket->SendBroadcast("where", 6);
}

void MultiInfoSenderClass::OnReceive(int length, void* data) {
    if (!data || length <= 0) return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    const auto begins = [&](const char* text, size_t n) {
        return size_t(length) >= n && std::memcmp(bytes, text, n) == 0;
    };
    switch (mode) {
    case 0:
        if (!socket) return;
        if (begins("where", 5)) {
            // Both words have seven letters, so 8 bytes carry either one with its closing zero.
            socket->SendToLast(GameStarted ? "started" : "hereiam", 8);
        } else if (begins("info", 5)) {
            // Layout of the reply: the tag with its zero in bytes 0 to 7, computer players at 8,
            // humans at 12. Mode 2 reads the same offsets.
            uint8_t answer[16] = {'i', 'n', 'f', 'o', 'r', 'p', 'l', 0};
            int humans = 0;
            for (int e = 1; e <= ProgramPlayers && e <= 18; ++e) humans += PlayerKi[e] == 1;
            le_put32(answer + 8, HanyGepiJatekos);
            le_put32(answer + 12, humans);
            socket->SendToLast(answer, 16);
        }
        return;
    case 1: {
        const bool is_started = begins("started", 7);
        if (!is_started && !begins("hereiam", 7)) return;
        const std::string name = sender_name(socket);
        // A host already listed keeps its first entry, including its started flag.
        for (int i = 0; i < count; ++i)
            if (names[i] && name == names[i]) return;
        // The list holds 100 hosts; more answers are dropped rather than written past it.
        if (count >= MULTI_INFO_NAMES) return;
        // Allocated with malloc because the destructor uses free; count grows only after the copy
        // exists.
        names[count] = static_cast<char*>(std::malloc(name.size() + 1));
        if (!names[count]) return;
        std::memcpy(names[count], name.c_str(), name.size() + 1);
        started[count] = is_started ? 1 : 0;
        ++count;
        return;
    }
    case 2: {
        if (!begins("inforpl", 7) || length < 16) return;
        std::string name = sender_name(socket);
        if (name.empty()) name = "<unknown>";
        const std::string line = player_count_line(name, le_get32(bytes + 12), le_get32(bytes + 8));
        Irc_NewChatText(line.c_str(), 1, -1, 0);
        return;
    }
    default:
        return;
    }
}

void MultiOpenInfoSocket(int mode) {
    // An open socket is reused: only its role changes, and no query is sent.
    if (MultiInfoSender) {
        MultiInfoSender->mode = mode;
        return;
    }
    auto* socket = new DatagramSocket;
    socket->Create(2);
    socket->Bind(MULTI_INFO_PORT);
    MultiInfoSender = new MultiInfoSenderClass;
    MultiInfoSender->socket = socket;
    MultiInfoSender->mode = mode;
    socket->owner = MultiInfoSender;
    if (mode == 1) MultiInfoSender->SendQuery();
}

void MultiCloseInfoSocket(bool cleanup) {
    delete MultiInfoSender;
    MultiInfoSender = nullptr;
    if (cleanup) SocketCleanUp();
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    delete MultiInfoSender;
    MultiInfoSender = nullptr;
}));
} // namespace
