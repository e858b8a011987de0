// An SDL surface owned by a unique_ptr, freed with SDL_FreeSurface.
#pragma once

#include <SDL.h>

#include <memory>

namespace testsupport {

struct surface_deleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using surface_ptr = std::unique_ptr<SDL_Surface, surface_deleter>;

} // namespace testsupport
