// Stand-in for the diplomacy screen's life cycle (screen 6) until it lands: the calls the legacy runtime
// makes, recorded in the call log.
#pragma once

#include "sources_base/diplomac.h"
#include "sources_base/diplomac_menu.h"
#include "sources_base/diplomac_messages.h"
#include "sources_base/diplomac_state.h"
#include "sources_base/diplomac_screen.h"
