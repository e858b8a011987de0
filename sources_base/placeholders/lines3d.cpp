// Stand-in for the 3D engine's beams and flares; see the header.
#include "sources_base/placeholders/lines3d.h"

#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"

// Keeps the arguments of the latest beam and the latest flare in globals and draws nothing. Each
// call overwrites what the one before it left, so the values must be read before the next call of
// the same kind; the registered reset empties both sets.
std::vector<PONTTYPE> kiralyvonalhuzo_Pontok;
textureDescriptor_* kiralyvonalhuzo_Textura;
PONTTYPE kiralyflarerajzolo_Pont;
float kiralyflarerajzolo_Meret;
textureDescriptor_* kiralyflarerajzolo_Textura;

void kiralyvonalhuzo(const PONTTYPE* points, float, int spans, float, float, textureDescriptor_* texture) {
    // A beam of 3 spans copies 4 points, points[0] to points[3]. Zero or negative spans copy none
    // and leave the list empty.
    kiralyvonalhuzo_Pontok.assign(points, points + (spans > 0 ? spans + 1 : 0));
    kiralyvonalhuzo_Textura = texture;
    Placeholder_Record("kiralyvonalhuzo", spans);
}

void kiralyflarerajzolo(const PONTTYPE* point, float size, textureDescriptor_* texture) {
    // Copied by value, so the caller may reuse its point afterwards; it must not be null.
    kiralyflarerajzolo_Pont = *point;
    kiralyflarerajzolo_Meret = size;
    kiralyflarerajzolo_Textura = texture;
    Placeholder_Record("kiralyflarerajzolo");
}

namespace {
const bool registered = (Legacy_RegisterReset([] {
                             kiralyvonalhuzo_Pontok.clear();
                             kiralyvonalhuzo_Textura = nullptr;
                             kiralyflarerajzolo_Pont = {};
                             kiralyflarerajzolo_Meret = 0;
                             kiralyflarerajzolo_Textura = nullptr;
                         }),
                         true);
} // namespace

