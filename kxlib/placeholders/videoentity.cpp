// Stand-in for the video entity; see the header.
#include "kxlib/placeholders/videoentity.h"

EntityClassItem videoentity::EntityClass("videoentity", &videoentity::Create);

entity* videoentity::Create() { return new videoentity; }
