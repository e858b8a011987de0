// Checks that a way out of the process ends it: the statement runs in a fresh child process (the test program
// started again), which must end by itself with the code within the limit. A child that hangs is ended by
// SIGALRM, which the check reports as a wrong ending instead of hanging the test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#define EXPECT_EXIT_WITHIN(seconds, statement, code)                                                           \
    do {                                                                                                       \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                                                        \
        EXPECT_EXIT(                                                                                           \
            {                                                                                                  \
                alarm(seconds);                                                                                \
                statement;                                                                                     \
            },                                                                                                 \
            ::testing::ExitedWithCode(code), "");                                                              \
    } while (0)
