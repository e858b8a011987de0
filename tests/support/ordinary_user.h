// Steps of a test run as a process without root's powers, which a folder's mode stops as it stops a player's game:
// a test may run as root (a container's user), whose writes no mode stops.
#pragma once

#include <functional>

namespace testsupport {

// Runs the steps in this process when it is not root's; else in a child forked from it that gives root's powers up
// first (to the user and group nobody, 65534), whose failed checks fail the test. The steps' changes to memory stay
// in the child then: they check what they need themselves.
void as_ordinary_user(const std::function<void()>& steps);

} // namespace testsupport
