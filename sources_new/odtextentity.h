// The on-demand text entity: a text entity that renders its text into its textures at its draw whenever that
// has not happened yet (for example a text given empty at load). Main thread only.
#pragma once

#include "kxlib/Game/entity_text.h"

class odtextentity : public textentity {
  public:
    static EntityClassItem EntityClass;
    static entity* Create();

    odtextentity();
    ~odtextentity() override;

    bool isInstanceOf(EntityClassItem& entityclass) override;
    void render(const float2& pos, const float2& scale, float angle, float opacity) override;
};
