// Stand-in for the text loading of the multiplayer set-up screen until that screen lands: it copies its own texts
// out of the text table after it is loaded.
#pragma once

void Start_LoadStrings();
