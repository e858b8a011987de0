// Stand-ins for the screens' text loading: the screens they fill do not exist yet.
#include "sources_base/placeholders/screen_strings.h"

void Start_LoadStrings() {}
