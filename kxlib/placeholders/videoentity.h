// Stand-in for the video entity until it lands: the entity class the game screen keeps as its cut-scene player.
// It plays nothing.
#pragma once

#include "kxlib/Game/entity_menu.h"

class videoentity : public menuentity {
public:
    static EntityClassItem EntityClass;
    static entity* Create();
};
