// Internal checks of the legacy modules: a failed condition is reported with its text, the function, the
// module's source name and the line through SDL's assertion handler, and the code goes on.
#pragma once

#include <SDL_assert.h>

#define LEGACY_CHECK(condition, module)                                                                        \
    do {                                                                                                       \
        if (!(condition)) {                                                                                    \
            static SDL_AssertData legacy_check_data = {0, 0, #condition, nullptr, 0, nullptr, nullptr};        \
            SDL_ReportAssertion(&legacy_check_data, SDL_FUNCTION, module, SDL_LINE);                           \
        }                                                                                                      \
    } while (0)

// Reports a check whose condition text is given as it stands (where the checked expression has no form of its own
// in the code), and goes on.
#define LEGACY_REPORT(condition_text, module)                                                                 \
    do {                                                                                                       \
        static SDL_AssertData legacy_check_data = {0, 0, condition_text, nullptr, 0, nullptr, nullptr};        \
        SDL_ReportAssertion(&legacy_check_data, SDL_FUNCTION, module, SDL_LINE);                               \
    } while (0)
