// Stand-in for the save-game module's folder until its issue lands.
#pragma once

// ":direct:" + the user data folder + "/"; ":direct:/" when no user data folder is known.
const char* GetSavePath();
