// Text helpers the scenario files and their descriptions share; see the header.
#include "sources_base/scenario/scenario_strings.h"

#include <cstring>

char* my_strncpy(char* destination, const char* source, size_t n) {
    if (n == 0) return destination;
    // By hand rather than strncpy: the always-terminated result is the point, and the compiler warns about the
    // library call's unterminated case wherever the copy is inlined.
    size_t i = 0;
    for (; i + 1 < n && source[i]; ++i)
        destination[i] = source[i];
    std::memset(destination + i, 0, n - i);
    return destination;
}
