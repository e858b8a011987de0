// Runs an expression once at start-up (static initialisation), mostly to register a module's reset.
#pragma once

// The library compiles in batches of several sources (unity builds), so a fixed name such as `registered` at
// file scope would clash between two modules of one batch: each use gets a name of its own from the counter.
#define QTV_AT_START_JOIN2(a, b) a##b
#define QTV_AT_START_JOIN(a, b) QTV_AT_START_JOIN2(a, b)
#define QTV_AT_START(...)                                                                                        \
    [[maybe_unused]] static const bool QTV_AT_START_JOIN(qtv_at_start_, __COUNTER__) =                       \
        (static_cast<void>(__VA_ARGS__), true)
