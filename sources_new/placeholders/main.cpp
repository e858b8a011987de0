// Stand-in for the port layer's program entry; see the header.
#include "sources_new/placeholders/main.h"

int argc_ = 0;
char** argv_ = nullptr;
bool QTV_LOGGING = false;
bool QTV_TOOLBAR = false;
bool QTV_USE_SHADOW = false;
