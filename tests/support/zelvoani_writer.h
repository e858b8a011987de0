// The "ZelvoAni" writer of tools/writers, under the tests' names.
#pragma once

#include "tools/writers/zelvoani_writer.h"

namespace testsupport {

using writers::lzss_pack;
using writers::put_u16;
using writers::zelvo_frame;
using writers::zelvo_palette;
using writers::zelvo_record;
using writers::zelvoani_file;

} // namespace testsupport
