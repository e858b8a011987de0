// Precompiled once per test program and read first by every test file: the large platform headers that most
// test files include. Only headers from outside the project, so that a change of ours rebuilds no more than
// it did without it.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>
