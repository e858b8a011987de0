// The cores a benchmark that models CI's two cores runs on: two of those it was given (scripts/bench.sh pins each
// benchmark to the core BENCH_CPU names), so that it stays off the cores other work was left to.
#pragma once

#include <sched.h>

namespace benchsupport {

// Two cores from the given set: its first two; with one core only, that core and the one below it (the one above
// for core 0), of `cores` cores in all; the set itself when the machine has one core.
inline cpu_set_t two_cores_of(const cpu_set_t& given, int cores) {
    int first = -1, second = -1;
    for (int c = 0; c < CPU_SETSIZE && second < 0; ++c) {
        if (!CPU_ISSET(c, &given)) continue;
        (first < 0 ? first : second) = c;
    }
    if (first < 0 || cores < 2) return given;
    if (second < 0) second = first > 0 ? first - 1 : first + 1;
    cpu_set_t two;
    CPU_ZERO(&two);
    CPU_SET(first, &two);
    CPU_SET(second, &two);
    return two;
}

// Narrows the calling thread (and what it starts later) to two of the cores it may run on.
inline void use_two_of_the_given_cores(int cores) {
    cpu_set_t given;
    CPU_ZERO(&given);
    if (sched_getaffinity(0, sizeof given, &given) != 0) return;
    const cpu_set_t two = two_cores_of(given, cores);
    sched_setaffinity(0, sizeof two, &two);
}

} // namespace benchsupport
