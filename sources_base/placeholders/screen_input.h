// The screens' keyboard and gesture input as the keyboard dispatch includes it: the gesture record and the
// colony screen's keyboard handler.
#pragma once

#include "sources_base/shell/finger_converter.h"

// The colony screen's keyboard handler is real.
#include "sources_base/colony/colony_keys.h"
