// Text helpers the scenario files and their descriptions share; see the header.
#include "sources_base/scenario/scenario_strings.h"

#include <cstring>

char* my_strncpy(char* destination, const char* source, size_t n) {
    if (n == 0) return destination;
    std::strncpy(destination, source, n);
    destination[n - 1] = '\0';
    return destination;
}
