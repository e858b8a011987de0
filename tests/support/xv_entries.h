// The tests reach the mesh archive entry writers of tools/writers under the names of the test helpers.
#pragma once

#include "tools/writers/xv_entries.h"

namespace testsupport {
using writers::put_f32;
using writers::put_i32;
using writers::put_name16;
using writers::put_u16;
using writers::put_xv_header;
using writers::xvb_child;
using writers::xvb_desc;
using writers::xvb_entry;
using writers::xvm_entry;
using writers::xvo_desc;
using writers::xvo_entry;
using writers::xvo_face;
using writers::xvo_vertex;
} // namespace testsupport
