// Stand-in for the cut-scene video bridge; see the header.
#include "sources_new/placeholders/cutscene.h"

bool qtv_binkres = false;
bool qtv_continousplay = false;
bool qtv_credits = false;
bool qtv_title = false;

void qtv_render_cutscene_overlays() {}
