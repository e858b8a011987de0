// Stand-in for the legacy keyboard handling; see the header.
#include "sources_base/placeholders/keyboard.h"

#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"

bool IOMode = false;
int32_t IOAzonosito = 0;

void DoKeyboard() { Placeholder_Record("DoKeyboard"); }
void DoGesture() { Placeholder_Record("DoGesture"); }

namespace {
const bool registered = (Legacy_RegisterReset([] {
                             IOMode = false;
                             IOAzonosito = 0;
                         }), true);
} // namespace
