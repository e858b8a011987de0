// Stand-in for the daily turn of the computer empires until its issue lands: the calls the legacy runtime makes,
// recorded in the call log.
#pragma once

#include "sources_base/mi.h"

void FRISSIT_MI();
