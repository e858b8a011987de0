// The port layer's entity classes. Layouts name them only as text and nothing else may refer to them, so
// programs keep this table by name at link time (see CMakeLists.txt), and with it the classes' records.
#include "sources_new/lfoentity.h"
#include "sources_new/odtextentity.h"

extern "C" {
extern EntityClassItem* const qtv_port_entity_classes[];
EntityClassItem* const qtv_port_entity_classes[] = {&lfoentity::EntityClass, &odtextentity::EntityClass};
}
