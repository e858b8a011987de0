// Stand-in for the fate of empires: the victory check of every game tick until its issue lands: the calls the
// legacy runtime makes, recorded in the call log.
#pragma once

void MegnyeresEllenoriz();
