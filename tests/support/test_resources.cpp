// Resource types for tests; see the header.
#include "tests/support/test_resources.h"

#include "kxlib/Tools/AssetHelper.h"

#include <SDL.h>

namespace testsupport {

// These totals belong to the whole process and nothing here resets them, so a test has to zero
// them first or compare differences.
int probe_t::destroyed = 0;
int text_resource_t::loads = 0;
std::string text_resource_t::last_name;
std::string text_resource_t::last_path;
bool text_resource_t::last_stream_null = false;

// The second argument is the type's direct base, as the header declares it.
KXRES_RESOURCE_IMPL(testsupport::probe_t, resource_base_t)
KXRES_RESOURCE_IMPL(testsupport::text_resource_t, resource_t)
KXRES_RESOURCE_IMPL(testsupport::other_text_t, testsupport::text_resource_t)
KXRES_RESOURCE_IMPL(testsupport::protected_text_t, testsupport::text_resource_t)
KXRES_RESOURCE_IMPL(testsupport::node_t, resource_t)
KXRES_RESOURCE_IMPL(testsupport::mesh_node_t, testsupport::node_t)
KXRES_RESOURCE_IMPL(testsupport::camera_node_t, testsupport::node_t)

void text_resource_t::load_from(SDL_RWops* stream, meta_data_t* context) {
    resource_t::load_from(stream, context);
    ++loads;
    // Without a context both names become empty instead of keeping those of the previous load.
    last_name = context ? context->name : "";
    last_path = context ? context->path : "";
    last_stream_null = stream == nullptr;
    // A null stream still counts as a load but leaves text and loaded as they were.
    if (stream) {
        const std::vector<unsigned char> bytes = AssetHelper::read_whole_file(stream, 0xFFFFFFFFu, false);
        text.assign(bytes.begin(), bytes.end());
        loaded = true;
    }
}

} // namespace testsupport
