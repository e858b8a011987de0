// Stand-in for the screens' drawing functions; see the header.
#include "sources_base/placeholders/screen_drawing.h"

#include "sources_base/placeholders/call_log.h"

void GFX_Irc() { Placeholder_Record("GFX_Irc"); }
