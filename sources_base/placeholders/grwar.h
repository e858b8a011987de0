// Stand-in for the later parts of the ground battle until their issues land. The calls are recorded in the call
// log; the operations are defined on the real battlefield records (sources_base/grwar.h), as small as the callers
// need.
#pragma once

#include "sources_base/grwar.h"

