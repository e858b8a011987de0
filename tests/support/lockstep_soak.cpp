// Two peers of a network game in two processes through our relay; see the header.
#include "tests/support/lockstep_soak.h"

#include "kxlib/Tools/StringEncoder.h"

#include "tests/support/program_run.h"
#include "tests/support/relay_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/time_scale.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

namespace testsupport {

namespace {

// A peer that says nothing this long has hung: it prints a line at every tick it plays, and each wait of its own
// (the lobby, the game list, the next tick) gives up with a line well within it. The test so waits for the peers'
// progress, however slowly a loaded machine lets them make it, and not for a time.
constexpr auto peer_silence_limit = hang_limit(150);

// A child with its standard input and output on pipes of ours and its error output in a file.
struct soak_child_t {
    pid_t pid = -1;
    int in = -1, out = -1;
    std::string pending;

    soak_child_t(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
                 const std::string& log) {
        int to[2], from[2];
        if (pipe(to) != 0) return;
        if (pipe(from) != 0) {
            close(to[0]);
            close(to[1]);
            return;
        }
        pid = fork();
        if (pid == 0) {
            dup2(to[0], STDIN_FILENO);
            dup2(from[1], STDOUT_FILENO);
            const int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err >= 0) dup2(err, STDERR_FILENO);
            for (int fd : {to[0], to[1], from[0], from[1], err})
                if (fd > STDERR_FILENO) close(fd);
            if (chdir(folder.c_str()) != 0) _exit(126);
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(to[0]);
        close(from[1]);
        in = to[1];
        out = from[0];
    }
    ~soak_child_t() {
        release();
        if (out >= 0) close(out);
        if (pid <= 0) return;
        // Closing the input asks the peer to go; one that does not is ended.
        int status = 0;
        if (!wait_for(pid, std::chrono::seconds(10), status)) end_for_good(pid);
    }
    soak_child_t(const soak_child_t&) = delete;
    soak_child_t& operator=(const soak_child_t&) = delete;

    // Closing the input asks the peer to go.
    void release() {
        if (in >= 0) close(in);
        in = -1;
    }

    // The next line other than a tick's ("relay-id ...", "running", "result ...", "error ..."), or false when the
    // peer ended or said nothing for the silence limit.
    bool line(std::string& got) {
        auto heard = std::chrono::steady_clock::now();
        for (;;) {
            const size_t end = pending.find('\n');
            if (end != std::string::npos) {
                got = pending.substr(0, end);
                pending.erase(0, end + 1);
                if (got.rfind("tick ", 0) == 0) continue;
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(heard + peer_silence_limit -
                                                                                    std::chrono::steady_clock::now());
            if (left.count() <= 0 || out < 0) return false;
            pollfd p{out, POLLIN, 0};
            if (poll(&p, 1, int(left.count())) <= 0) continue;
            char bytes[512];
            const ssize_t n = read(out, bytes, sizeof bytes);
            if (n <= 0) return false;
            pending.append(bytes, size_t(n));
            heard = std::chrono::steady_clock::now();
        }
    }
};

std::string soak_log_tail(const std::string& path) {
    const std::string all = read_file(path);
    return all.size() > 2000 ? all.substr(all.size() - 2000) : all;
}

// A hostile peer: it connects to the host's game port and sends frames of random bytes on that link (a
// truncated greeting, lengths that overrun, turn data of no game) and to the discovery port, then goes.
void send_garbage(int port, const std::string& host_id) {
    RelayPeer peer(port);
    if (peer.id() == 0) return;
    const std::string link = "fp:105200,tc:" + host_id + ",tp:5200";
    peer.send("cmd:connect," + link);
    std::mt19937 random(7);
    const std::string frames[] = {std::string("QTVp2", 5), std::string("QTVp230\0\xff\xff", 10),
                                  std::string("\xff\xff\xff\x7f\x03\x00", 6)};
    for (const std::string& frame : frames)
        peer.send("cmd:send," + link + "|" + StringEncoder::base64_encode(frame, false));
    for (int i = 0; i < 40; ++i) {
        std::string bytes(size_t(1 + random() % 300), '\0');
        for (char& c : bytes) c = char(random());
        peer.send("cmd:send," + link + "|" + StringEncoder::base64_encode(bytes, false));
        peer.send("cmd:send,fp:5202,tc:0,tp:5202|" + StringEncoder::base64_encode(bytes, false));
    }
    // Whatever the host answers is read, so that the relay is not held up by this peer.
    std::string answer;
    while (peer.receive(answer, 300)) {
    }
}

soak_peer_result_t soak_parse_result(const std::string& line) {
    soak_peer_result_t r;
    r.line = line;
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        const size_t eq = word.find('=');
        if (eq != std::string::npos) r.fields[word.substr(0, eq)] = word.substr(eq + 1);
    }
    return r;
}

} // namespace

int soak_peer_result_t::number(const std::string& key) const {
    auto it = fields.find(key);
    return it == fields.end() ? -1 : std::atoi(it->second.c_str());
}

const std::string& soak_peer_result_t::text(const std::string& key) const {
    static const std::string none;
    auto it = fields.find(key);
    return it == fields.end() ? none : it->second;
}

soak_run_t run_lockstep_soak(const std::string& relay_program, const soak_options_t& options) {
    const std::string peer_program = QTV_SOAK_PEER_PROGRAM;
    soak_run_t run;
    const auto t0 = std::chrono::steady_clock::now();
    TempDir folder;
    RelayProcess relay(relay_program, options.relay_ping_ms, options.relay_stall_ms);
    if (relay.port() == 0) {
        run.error = "qtv-relay did not start";
        return run;
    }
    std::vector<std::string> common{"--port", std::to_string(relay.port()), "--ticks", std::to_string(options.ticks)};
    // Every program may host after a change: each goes at its change's tick then.
    const bool hosts_go = !options.next_hosts_leave_at.empty();
    if (hosts_go) {
        std::string ticks = std::to_string(options.host_leaves_at);
        for (int t : options.next_hosts_leave_at) ticks += "," + std::to_string(t);
        common.insert(common.end(), {"--hosts-leave-at", ticks});
    }
    if (options.early_synch) common.push_back("--early-synch");
    if (options.lose_at > 0)
        common.insert(common.end(), {"--lose-at", std::to_string(options.lose_at), "--loser", std::to_string(options.loser)});
    const int seated = options.clients + (options.hostile ? 1 : 0);
    const bool announce = options.join || options.garbage || options.hostile || options.while_running;
    std::vector<std::string> host_args = common;
    host_args.insert(host_args.end(), {"--host", "--clients", std::to_string(seated)});
    // After a host change the client that becomes host lets the joiner in.
    const bool join_after_change = options.join && options.host_leaves_at > 0;
    if (options.join && !join_after_change) host_args.push_back("--expect-join");
    if (options.join && options.join_at > 0) host_args.insert(host_args.end(), {"--join-at", std::to_string(options.join_at)});
    // The humans once the joiner is in: the host's and its clients', or after a host change the clients'.
    const std::string join_humans = std::to_string(options.clients + (join_after_change ? 1 : 2));
    if (options.join && !join_after_change) host_args.insert(host_args.end(), {"--join-humans", join_humans});
    if (options.garbage || options.hostile) host_args.push_back("--refuse-joins");
    if (announce) host_args.push_back("--announce-running");
    if (options.only_host_time) host_args.push_back("--only-host-time");
    if (options.host_leaves_at > 0) host_args.insert(host_args.end(), {"--leave-at", std::to_string(options.host_leaves_at)});
    soak_child_t host(peer_program, host_args, folder.path(), folder.file("host.log"));
    std::string line;
    if (!host.line(line) || line.rfind("relay-id ", 0) != 0) {
        run.error = "the host did not announce its relay id: " + line + "\n" + soak_log_tail(folder.file("host.log"));
        return run;
    }
    const std::string host_id = line.substr(9);
    soak_ids_t ids;
    ids.relay_port = relay.port();
    ids.relay_pid = int(relay.pid());
    ids.host = std::atoi(host_id.c_str());
    // Every client, the hostile one last; each announces its own relay id first.
    std::vector<std::unique_ptr<soak_child_t>> clients;
    std::vector<std::string> client_logs;
    for (int k = 0; k < seated; ++k) {
        const bool hostile = options.hostile && k == seated - 1;
        std::vector<std::string> args = common;
        // A name is one player's in a lobby: the first client (the new host after a change) is "Client".
        args.insert(args.end(), {"--host-id", host_id, "--name", k == 0 ? "Client" : "Client" + std::to_string(k + 1)});
        if (options.skew && k == 0) args.push_back("--skew");
        if (options.double_frame_at > 0 && k == 0)
            args.insert(args.end(), {"--double-frame-at", std::to_string(options.double_frame_at)});
        if (hostile) args.push_back("--hostile");
        // The first client becomes host at the change, and lets the joiner in.
        if (join_after_change && k == 0) {
            args.insert(args.end(), {"--expect-join", "--join-humans", join_humans});
            if (options.join_at > 0) args.insert(args.end(), {"--join-at", std::to_string(options.join_at)});
        }
        client_logs.push_back(folder.file(hostile ? "hostile.log" : "client" + std::to_string(k + 1) + ".log"));
        clients.push_back(std::make_unique<soak_child_t>(peer_program, args, folder.path(), client_logs.back()));
        if (!clients.back()->line(line) || line.rfind("relay-id ", 0) != 0) {
            run.error = "a client did not announce its relay id: " + line + "\n" + soak_log_tail(client_logs.back());
            return run;
        }
        (hostile ? ids.hostile : ids.clients.emplace_back()) = std::atoi(line.substr(9).c_str());
    }
    std::string host_line, joiner_line;
    bool host_done = false;
    std::unique_ptr<soak_child_t> joiner;
    if (announce) {
        if (!host.line(line) || line != "running") {
            run.error = "the host's game did not run: " + line + "\n" + soak_log_tail(folder.file("host.log")) +
                        "\nclient: " + soak_log_tail(client_logs[0]);
            return run;
        }
    }
    if (options.garbage) send_garbage(relay.port(), host_id);
    if (options.while_running) run.while_running = options.while_running(ids);
    if (options.join) {
        // The joiner starts when the host's game has reached the tick of the join and waits for it: the host's, or
        // after a host change the first client's (which becomes host), whose game the joiner then finds in the
        // relay's list under that client's name.
        if (join_after_change) {
            host_done = host.line(host_line);
            if (!host_done || host_line.rfind("left", 0) != 0) {
                run.error = "the host did not leave: " + host_line + "\n" + soak_log_tail(folder.file("host.log"));
                return run;
            }
        }
        soak_child_t& waiter = join_after_change ? *clients[0] : host;
        if (!waiter.line(line) || line != "join-now") {
            run.error = "the host's game did not wait for the joiner: " + line + "\n" +
                        soak_log_tail(join_after_change ? client_logs[0] : folder.file("host.log"));
            return run;
        }
        std::vector<std::string> joiner_args = common;
        joiner_args.push_back("--join");
        // Joining after the first change, the joiner lives through the others only: the list of their ticks from
        // the second on.
        if (hosts_go && join_after_change) {
            const auto at = std::find(joiner_args.begin(), joiner_args.end(), "--hosts-leave-at");
            std::string& ticks = *(at + 1);
            ticks = ticks.substr(ticks.find(',') + 1);
        }
        if (join_after_change) joiner_args.insert(joiner_args.end(), {"--find", "Client"});
        else joiner_args.insert(joiner_args.end(), {"--host-id", host_id});
        joiner = std::make_unique<soak_child_t>(peer_program, joiner_args, folder.path(), folder.file("joiner.log"));
        if (!joiner->line(line) || line.rfind("relay-id ", 0) != 0)
            run.error += "the joiner did not announce its relay id: " + line + "\n";
    }
    if (!host_done) host_done = host.line(host_line);
    const char* host_end = options.host_leaves_at > 0 ? "left" : "result ";
    if (!host_done || host_line.rfind(host_end, 0) != 0)
        run.error += "host: " + host_line + "\n" + soak_log_tail(folder.file("host.log")) + "\n";
    for (int k = 0; k < seated; ++k) {
        std::string client_line;
        const bool read = clients[size_t(k)]->line(client_line);
        // A client that hosted after a change may have gone as a host does.
        const bool goes = hosts_go && read && client_line.rfind("left", 0) == 0;
        if (!read || (!goes && client_line.rfind("result ", 0) != 0))
            run.error += "client " + std::to_string(k + 1) + ": " + client_line + "\n" +
                         soak_log_tail(client_logs[size_t(k)]) + "\n";
        const soak_peer_result_t result = soak_parse_result(client_line);
        if (options.hostile && k == seated - 1) run.hostile = result;
        else if (goes) run.gone.push_back(result);
        else run.clients.push_back(result);
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (joiner) {
        const bool read = joiner->line(joiner_line);
        const bool goes = hosts_go && read && joiner_line.rfind("left", 0) == 0;
        if (!read || (!goes && joiner_line.rfind("result ", 0) != 0))
            run.error += "joiner: " + joiner_line + "\n" + soak_log_tail(folder.file("joiner.log")) + "\n";
        if (goes) run.gone.push_back(soak_parse_result(joiner_line));
        else run.joiner = soak_parse_result(joiner_line);
    }
    run.host = soak_parse_result(host_line);
    if (!run.clients.empty()) run.client = run.clients[0];
    run.relay_up = RelayPeer(relay.port()).id() != 0;
    // Every peer played on until here; all are let go at once, so that none waits out another's host change.
    host.release();
    for (auto& c : clients) c->release();
    if (joiner) joiner->release();
    return run;
}

} // namespace testsupport
