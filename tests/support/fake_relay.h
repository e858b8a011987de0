// The relay client (qtvserver) on a made-up link: the instance created without a connection, its link up or down
// as the test says, what it sends read from its out queue and what the relay answers put into its in queue.
// Removed with the fixture, so that no test leaves a relay client behind.
#pragma once

#include <string>

class qtvserver;
#include <vector>

namespace testsupport {

class FakeRelay {
public:
    explicit FakeRelay(bool up = true, int myid = 7);
    ~FakeRelay();
    FakeRelay(const FakeRelay&) = delete;
    FakeRelay& operator=(const FakeRelay&) = delete;

    void set_up(bool up);
    // The messages the client queued for the relay since the last take, oldest first.
    std::vector<std::string> take_sent();
    // Of those still queued, how many begin with prefix.
    int count_sent(const std::string& prefix);
    // A message from the relay, parsed at the client's next update.
    void deliver(const std::string& message);
    // The payloads of "cmd:send" messages taken, each with its head ("fp:..,tc:..,tp:..").
    struct Data {
        std::string head;
        std::string bytes;
    };
    std::vector<Data> take_data();

private:
    // The instance, made again when a reset of the screens removed it.
    ::qtvserver* client();
    bool up_;
    int myid_;
};

} // namespace testsupport
