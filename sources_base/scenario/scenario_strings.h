// Text helpers the scenario files and their descriptions share.
#pragma once

#include <cstddef>

// Copies at most n characters of source into destination, zero-filling the rest of the n places; a source of n
// characters or more is cut to n - 1 and terminated, so the result is always a terminated text. Answers destination.
char* my_strncpy(char* destination, const char* source, size_t n);
