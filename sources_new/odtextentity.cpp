// The on-demand text entity; see the header.
#include "sources_new/odtextentity.h"

// Makes a text entity, creatable by its class name, that prepares its textures late: each draw
// checks the ready flag and calls the prerender step first if needed, then draws as the base class
// does.
EntityClassItem odtextentity::EntityClass("odtextentity", &odtextentity::Create);

entity* odtextentity::Create() { return new odtextentity(); }

odtextentity::odtextentity() = default;

odtextentity::~odtextentity() = default;

bool odtextentity::isInstanceOf(EntityClassItem& entityclass) {
    return &entityclass == &EntityClass || textentity::isInstanceOf(entityclass);
}

void odtextentity::render(const float2& ppos, const float2& pscale, float pangle, float popacity) {
    if (!normaltexture.ready) prerender();
    textentity::render(ppos, pscale, pangle, popacity);
}
