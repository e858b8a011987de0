// The relay client on a made-up link; see the header.
#include "tests/support/fake_relay.h"

#include "sources_base/network/qtvserver.h"

#include "kxlib/Game/game.h"
#include "kxlib/Tools/StringEncoder.h"

namespace testsupport {

// Keeps the wanted link state and id beside the client, so that one made anew by client() gets
// them too. The methods that take, count or deliver messages work straight on its queues, under
// the lock of the queue they touch.
FakeRelay::FakeRelay(bool up, int myid) : up_(up), myid_(myid) { client(); }

::qtvserver* FakeRelay::client() {
    if (!qtvserver::instance) {
        ::qtvserver* q = ::qtvserver::create();
        q->myid = myid_;
        q->linkup = up_ ? 1 : 0;
    }
    return qtvserver::instance;
}

FakeRelay::~FakeRelay() { game::unregisterScreen(string_hash_t("serverrefresh")); }

void FakeRelay::set_up(bool up) {
    up_ = up;
    client()->linkup = up ? 1 : 0;
}

std::vector<std::string> FakeRelay::take_sent() {
    std::lock_guard<std::mutex> lock(client()->outmutex);
    std::vector<std::string> out;
    // The swap hands over the messages and leaves the queue empty, so a message is taken only
    // once.
    out.swap(client()->outqueue);
    return out;
}

int FakeRelay::count_sent(const std::string& prefix) {
    std::lock_guard<std::mutex> lock(client()->outmutex);
    int n = 0;
    for (const std::string& m : client()->outqueue) n += m.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

void FakeRelay::deliver(const std::string& message) {
    std::lock_guard<std::mutex> lock(client()->inmutex);
    client()->inqueue.push_back(message);
    client()->inqueue_bytes += int64_t(message.size());
}

std::vector<FakeRelay::Data> FakeRelay::take_data() {
    std::vector<Data> out;
    for (const std::string& m : take_sent()) {
        // Other messages have left the queue with take_sent as well and are dropped here.
        if (m.rfind("cmd:send,", 0) != 0) continue;
        const size_t bar = m.find('|');
        // The prefix is 9 characters long: "cmd:send,fp:1|QUJD" gives the head "fp:1" and the
        // bytes "ABC".
        out.push_back({m.substr(9, bar - 9), StringEncoder::base64_decode(m.substr(bar + 1))});
    }
    return out;
}

} // namespace testsupport
