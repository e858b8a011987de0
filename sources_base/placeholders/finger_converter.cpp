// Stand-in for the finger event converter; see the header.
#include "sources_base/placeholders/finger_converter.h"

cFingerEventConverter FingerEventConverter;
