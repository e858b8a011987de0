// Counts the program's calls of malloc_trim, the heap given back to the system: a program that links this helper
// has its own malloc_trim, which stands before the C library's, counts the call and passes it on.
#pragma once

namespace testsupport {

// The calls so far, from any thread.
int heap_trims();

} // namespace testsupport
