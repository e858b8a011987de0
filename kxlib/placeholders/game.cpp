// Stand-in for the frame loop; see the header.
#include "kxlib/placeholders/game.h"

namespace game {

uint32_t acttime = 0;

} // namespace game
