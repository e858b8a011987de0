// The story videos; see the header.
#include "sources_base/story/story_video.h"

#include "sources_base/shell/qtvmain.h"
#include "sources_new/cutscene.h"

void st_ShowAnim(const char* name) {
    if (!name || !*name) return;
    IdoPauseMertAtlepesAlattVan = true;
    if (OpenBink(name, true, 0, 0, false)) {
        PlayBink(true, false, false);
        CloseBink();
    }
    // While the pause still holds: the realignment acts only then.
    FRISSITES_IGAZIT();
    IdoPauseMertAtlepesAlattVan = false;
}
