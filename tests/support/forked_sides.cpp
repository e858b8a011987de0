// Two sides of a test in forked processes; see the header.
#include "tests/support/forked_sides.h"

#include "tests/support/program_run.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <thread>

namespace testsupport {

void pipe_write_line(int fd, const std::string& line) {
    const std::string text = line + "\n";
    if (write(fd, text.data(), text.size()) != ssize_t(text.size())) std::perror("pipe write");
}

inherited_pipe_t::inherited_pipe_t(int (&fds)[2]) : fds_(fds), opened_(pipe(fds) == 0) {
    if (!opened_) fds_[0] = fds_[1] = -1;
}

inherited_pipe_t::~inherited_pipe_t() {
    for (int& fd : fds_)
        if (fd >= 0) close(fd), fd = -1;
}

std::string pipe_read_line(int fd, std::chrono::milliseconds limit) {
    std::string line;
    auto until = std::chrono::steady_clock::now() + limit;
    char c = 0;
    // Looked at once at least (a limit of 0 asks for a line that is there now); a line once begun is read to its end,
    // which its writer wrote with it.
    for (bool first = true; first || std::chrono::steady_clock::now() < until; first = false) {
        pollfd in{fd, POLLIN, 0};
        if (poll(&in, 1, first && limit.count() == 0 ? 0 : 50) <= 0) continue;
        if (read(fd, &c, 1) != 1) return {};
        if (c == '\n') return line;
        if (line.empty()) until = std::max(until, std::chrono::steady_clock::now() + std::chrono::seconds(1));
        line += c;
    }
    return {};
}

bool side_link_t::other_spoke() const {
    pollfd in{from_other_fd_, POLLIN, 0};
    return poll(&in, 1, 0) > 0;
}

void side_link_t::end_play(bool failed) const {
    if (!failed) return;
    report("error the side failed (its failures are above)");
    if (to_other_fd_ >= 0) close(to_other_fd_);
    to_other_fd_ = -1;
}

bool side_link_t::released() const {
    pollfd done{release_fd_, POLLIN, 0};
    return poll(&done, 1, 0) != 0;
}

bool forked_sides_t::end_t::clean() const { return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0; }

forked_sides_t::forked_sides_t(const side_t& host, const side_t& client) {
    for (int* p : {host_report_, client_report_, host_to_client_, client_to_host_, release_})
        if (pipe(p) != 0) return;
    std::fflush(stdout);
    std::fflush(stderr);
    host_pid_ = start(host, host_report_[1], host_to_client_[1], client_to_host_[0]);
    client_pid_ = start(client, client_report_[1], client_to_host_[1], host_to_client_[0]);
    // The test keeps the reports' reading ends and the release; every other end belongs to a side alone.
    for (int fd : {host_report_[1], client_report_[1], host_to_client_[0], host_to_client_[1], client_to_host_[0],
                   client_to_host_[1], release_[0]})
        close(fd);
    host_report_[1] = client_report_[1] = release_[0] = -1;
    host_to_client_[0] = host_to_client_[1] = client_to_host_[0] = client_to_host_[1] = -1;
}

pid_t forked_sides_t::start(const side_t& side, int report_fd, int to_other_fd, int from_other_fd) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    for (int fd : {host_report_[0], host_report_[1], client_report_[0], client_report_[1], host_to_client_[0],
                   host_to_client_[1], client_to_host_[0], client_to_host_[1], release_[1]})
        if (fd != report_fd && fd != to_other_fd && fd != from_other_fd) close(fd);
    side_link_t link(report_fd, to_other_fd, from_other_fd, release_[0]);
    const int status = side(link);
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

namespace {

// The side's next report, none once it reported that it failed or could not play: it stays up until the release
// and reports nothing more, and a test that went on reading would wait out every limit instead of failing.
std::string side_line(int fd, bool& done, std::chrono::milliseconds limit) {
    if (done) return {};
    std::string line = pipe_read_line(fd, limit);
    done = line.rfind("error ", 0) == 0 || line.rfind("nogl ", 0) == 0;
    return line;
}

} // namespace

std::string forked_sides_t::host_line(std::chrono::milliseconds limit) const {
    return side_line(host_report_[0], host_done_, limit);
}

std::string forked_sides_t::client_line(std::chrono::milliseconds limit) const {
    return side_line(client_report_[0], client_done_, limit);
}

void forked_sides_t::release() {
    if (released_) return;
    released_ = true;
    close(release_[1]);
    release_[1] = -1;
    const auto until = std::chrono::steady_clock::now() + process_end_limit;
    for (;;) {
        for (auto [pid, end] : {std::pair{host_pid_, &host_end_}, std::pair{client_pid_, &client_end_}})
            if (pid > 0 && !end->ended) end->ended = waitpid(pid, &end->status, WNOHANG) == pid;
        const bool both = (host_pid_ <= 0 || host_end_.ended) && (client_pid_ <= 0 || client_end_.ended);
        if (both || std::chrono::steady_clock::now() > until) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

forked_sides_t::~forked_sides_t() {
    release();
    if (!host_end_.ended) end_for_good(host_pid_);
    if (!client_end_.ended) end_for_good(client_pid_);
    // All ends still open: the reports' reading ends, or every end when a pipe or a fork failed.
    for (int* p : {host_report_, client_report_, host_to_client_, client_to_host_, release_})
        for (int i = 0; i < 2; ++i)
            if (p[i] >= 0) close(p[i]);
}

} // namespace testsupport
