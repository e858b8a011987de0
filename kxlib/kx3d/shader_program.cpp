// The shader program's factory and class-wide texts; see the header.
#include "kxlib/kx3d/shader_program.h"

KXRES_RESOURCE_IMPL(kx3d::shader_program_t, resource_single_t)

namespace kx3d {

std::string shader_program_t::m_global_include;
std::string shader_program_t::m_platform_include;

} // namespace kx3d
