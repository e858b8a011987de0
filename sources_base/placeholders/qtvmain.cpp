// Stand-in for the legacy start-up and configuration module; see the header.
#include "sources_base/placeholders/qtvmain.h"

#include "sources_base/legacy_reset.h"

int Lang = 0;
bool HACK_DisableSound = false;

namespace {
const bool registered = (Legacy_RegisterReset([] {
                             Lang = 0;
                             HACK_DisableSound = false;
                         }),
                         true);
} // namespace
