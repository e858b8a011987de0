// A stranger's program on the relay, as a script: one relay client of his that connects to a host's game port and
// says what a real program says there (its greeting, its player's name, its claim to a seat, its Ready), and reads
// what the host tells it back, answering the relay's pings as a real program does; and that lists a game of its own
// and answers a program that comes to it as a host would, passing the real host's challenge on.
#pragma once

#include "tests/support/relay_process.h"

#include <string>

namespace testsupport {

class relay_stranger_t {
  public:
    // A relay client of his own on the relay at the port, against the host of that relay id, from the loopback
    // address given (127.0.0.1 otherwise).
    relay_stranger_t(int port, int host, const char* from = nullptr);
    int32_t id() const { return peer_.id(); }
    // Connects to the host's game port and greets; the host's hello (the client id it gives), or "" when none came
    // within ms (or a refusal came instead: then refusal() names it).
    std::string greet(int ms = 60000);
    // Under the id of the last hello: the player's name, then a claim: for empire 0 a newcomer's, as a program of this
    // build makes it (a key pair of his own, its public half and its signature over the host's challenge on this
    // link), or of the empire with a signature of his own making; then, when ready, Ready. False when the relay took
    // none of it.
    bool ask(const std::string& name, int empire = 0, bool ready = true);
    // Under the id of the last hello: only the player's name, as a program that then leaves the host's challenge
    // unanswered. False when the relay took none of it.
    bool name_only(const std::string& name);
    // The same relay client (the same machine to the relay) turns to the game of another host, a host change's new
    // one.
    void against(int host) { host_ = std::to_string(host); }
    // Greets and asks; false when no hello came.
    bool greet_and_ask(const std::string& name, int empire = 0, bool ready = true, int ms = 60000);
    // Whether the host ended the link with the reason within ms (what else came is passed over).
    bool told(int reason, int ms = 60000);
    // The reason of the next end of the link the host sends within ms, 0 when none came.
    int next_refusal(int ms);

    // After his name: the host's challenge (item LOBBY_ITEM_SEAT_CHALLENGE, its record) to his program, "" when none
    // came within ms (what else came is passed over).
    std::string challenge(int ms = 60000);
    // Lists a game of his own on the relay under the name and game id (hex), as a host lists his running game.
    bool list_game(const std::string& name, const std::string& game_id);
    // Answers the next program that connects to his game port as a host would: its greeting with a hello and a
    // client id, its player's name with the challenge given, passed on as his own. What that program then did
    // within ms: "claim" (it answered), "closed" (it ended its link), "" (nothing came, or no program).
    std::string host_a_program(const std::string& challenge, int ms = 60000);

  private:
    // The next message within ms, the relay's pings answered meanwhile.
    bool next_message(std::string& m, int ms);
    // The next bytes the host sends this relay client within ms (the relay's pings answered meanwhile).
    bool next_from_host(std::string& bytes, int ms);
    RelayPeer peer_;
    std::string host_;
    std::string id_; // the two bytes of the client id the last hello gave
    std::string pending_; // what the host sent that a look for its challenge read past: the next read's
};

} // namespace testsupport
