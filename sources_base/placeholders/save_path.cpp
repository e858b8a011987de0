// Stand-in for the save-game module's folder; see the header.
#include "sources_base/placeholders/save_path.h"

#include "sources_base/shell/kxlibutils.h"

const char* GetSavePath() { return KX_GetDataDir(false); }
