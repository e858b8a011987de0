// Steps run without root's powers; see the header.
#include "tests/support/ordinary_user.h"

#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace testsupport {

// Runs the given steps directly when the process is not root's; otherwise forks a child that sheds
// root's identity and runs them there. The child turns its failed checks into an exit status,
// which the parent waits for and turns back into a failure of the calling test.
void as_ordinary_user(const std::function<void()>& steps) {
    if (::geteuid() != 0) {
        steps();
        return;
    }
    constexpr uid_t nobody = 65534;
    // What the test printed so far is not printed again by the child.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << "fork: " << std::strerror(errno);
    if (child == 0) {
        // The user goes last: once setuid has given up root, setgroups and setgid would be
        // refused.
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
            std::fprintf(stderr, "as_ordinary_user: root's powers could not be given up: %s\n", std::strerror(errno));
            std::fflush(nullptr);
            ::_exit(2);
        }
        steps();
        // _exit does not flush stdio, so the messages of failed checks would be lost without this.
        std::fflush(nullptr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    const scoped_child_t running(child);
    int status = 0;
    const bool ended = wait_for(child, process_end_limit, status);
    ASSERT_TRUE(ended) << "the steps without root's powers did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the steps without root's powers failed (status " << status << "); their checks are printed above";
}

} // namespace testsupport
