// Stand-in for the text half of the platform services (fonts and text textures) until it lands with the
// renderer's textures: no font is ever opened yet, so there is nothing to close or forget.
#include "kxlib/Multiplatform/PlatformUtils.h"

void PlatformUtils::ClearTextCache() {}

void PlatformUtils::ClearFonts() {}

void PlatformUtils::ShutdownFonts() {}
