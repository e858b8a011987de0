// Every test of this program sees what the screens sent with Multi_Send in Multi_SendLog, whether or not a game
// runs (the program itself never keeps the log).
#include "sources_base/world/multipl.h"

namespace {
const bool multi_send_log_on = (Multi_SendLog_Enabled = true);
} // namespace
