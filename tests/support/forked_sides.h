// Two sides of a test, each in a process forked from the test program (a host and a client of a network game,
// say), talking by lines over pipes: each side reports to the test, the sides pass lines to each other, and the
// test releases both once it has what it needs, then waits for them to end. Only the process that writes a pipe
// holds its end, so a side that dies ends the test's read at once, and a test that dies releases the sides.
#pragma once

#include "tests/support/time_scale.h"

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

namespace testsupport {

// A limit that only a hang reaches on a machine loaded to several times its cores: a side's report may wait for a
// whole game set up through the menus.
inline constexpr std::chrono::seconds side_report_limit = hang_limit(240);

// A line written to a pipe, or the next line from it within the limit ("" when the writer closed it or none came).
void pipe_write_line(int fd, const std::string& line);
std::string pipe_read_line(int fd, std::chrono::milliseconds limit);

// A pipe of the test's that the sides inherit (the sides are plain functions, so its ends stand in a variable
// of the test's file): opened into fds, and each end the test has not closed yet (not -1) closed with the
// scope.
class inherited_pipe_t {
  public:
    explicit inherited_pipe_t(int (&fds)[2]);
    ~inherited_pipe_t();
    inherited_pipe_t(const inherited_pipe_t&) = delete;
    inherited_pipe_t& operator=(const inherited_pipe_t&) = delete;
    bool opened() const { return opened_; }

  private:
    int (&fds_)[2];
    bool opened_;
};

// What a side has of the harness in its own process.
class side_link_t {
  public:
    side_link_t(int report_fd, int to_other_fd, int from_other_fd, int release_fd)
        : report_fd_(report_fd), to_other_fd_(to_other_fd), from_other_fd_(from_other_fd), release_fd_(release_fd) {}

    void report(const std::string& line) const { pipe_write_line(report_fd_, line); }
    void tell_other(const std::string& line) const {
        if (to_other_fd_ >= 0) pipe_write_line(to_other_fd_, line);
    }
    // Ends the side's play. A side that failed reports so and tells the other side nothing more: the other's waits
    // for a line from this side end at once with "", instead of waiting out their limit for a line that will not
    // come while this side stays up until the release.
    void end_play(bool failed) const;
    std::string from_other(std::chrono::milliseconds limit = side_report_limit) const {
        return pipe_read_line(from_other_fd_, limit);
    }
    // Whether the other side has begun to tell something (or ended): a side whose program must go on running while it
    // waits looks between frames, then reads the line.
    bool other_spoke() const;
    // True once the test is done with the sides, or gone.
    bool released() const;

  private:
    int report_fd_;
    mutable int to_other_fd_;
    int from_other_fd_, release_fd_;
};

class forked_sides_t {
  public:
    // A side runs in its child process and returns the child's exit status.
    using side_t = std::function<int(side_link_t&)>;
    struct end_t {
        bool ended = false; // by itself, within process_end_limit of the release
        int status = 0;     // as waitpid gives it
        bool clean() const;  // ended with status 0
    };

    // Forks the host, then the client; started() is false when a pipe or a fork failed.
    forked_sides_t(const side_t& host, const side_t& client);
    // Releases the sides when the test did not, and ends for good a side that is still running.
    ~forked_sides_t();
    forked_sides_t(const forked_sides_t&) = delete;
    forked_sides_t& operator=(const forked_sides_t&) = delete;

    bool started() const { return host_pid_ > 0 && client_pid_ > 0; }
    // The side's next report ("" when it ended or none came within the limit, and at once after its report that it
    // failed or could not play, "error ..." or "nogl ...").
    std::string host_line(std::chrono::milliseconds limit = side_report_limit) const;
    std::string client_line(std::chrono::milliseconds limit = side_report_limit) const;
    // Releases both sides and waits until both ended or the limit passed; then host_end() and client_end().
    void release();
    end_t host_end() const { return host_end_; }
    end_t client_end() const { return client_end_; }

  private:
    pid_t start(const side_t& side, int report_fd, int to_other_fd, int from_other_fd);

    int host_report_[2] = {-1, -1}, client_report_[2] = {-1, -1};
    int host_to_client_[2] = {-1, -1}, client_to_host_[2] = {-1, -1};
    int release_[2] = {-1, -1};
    pid_t host_pid_ = -1, client_pid_ = -1;
    bool released_ = false;
    // The side reported that it failed or could not play.
    mutable bool host_done_ = false, client_done_ = false;
    end_t host_end_, client_end_;
};

} // namespace testsupport
