// A compact, test-side picture of a JSON tree for comparing parsed values: numbers with %g, strings quoted,
// keys bare, "<empty>" for no value. {"a": [1, "x"]} reads {a:[1,"x"]}.
#pragma once

#include "kxlib/JSON/JSON.h"

#include <string>

namespace testsupport {

std::string describe(const JSONValue* v);

} // namespace testsupport
