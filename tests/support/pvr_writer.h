// The tests reach the PVR writer of tools/writers under the names of the test helpers.
#pragma once

#include "tools/writers/pvr_writer.h"

namespace testsupport {
using writers::le32_bytes;
using writers::lef32_bytes;
using writers::pvr_cnst_data;
using writers::pvr_file_t;
using writers::pvr_format_a8;
using writers::pvr_format_dxt1;
using writers::pvr_format_dxt3;
using writers::pvr_format_dxt5;
using writers::pvr_format_etc1;
using writers::pvr_format_etc2_rgb;
using writers::pvr_format_etc2_rgba;
using writers::pvr_format_l8;
using writers::pvr_format_pvrtc_2bpp_rgb;
using writers::pvr_format_pvrtc_2bpp_rgba;
using writers::pvr_format_pvrtc_4bpp_rgb;
using writers::pvr_format_pvrtc_4bpp_rgba;
using writers::pvr_format_rgb565;
using writers::pvr_format_rgb888;
using writers::pvr_format_rgba4444;
using writers::pvr_format_rgba8888;
using writers::pvr_meta_t;
using writers::pvr_txnv_data;
using writers::write_pvr;
} // namespace testsupport
