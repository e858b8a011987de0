// Stand-in for the legacy 2D drawing layer; see the header.
#include "sources_base/placeholders/grafika.h"

void KiirStr(const char*, int, int, int, int, int, int) {}
