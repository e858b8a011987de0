// Stand-in for the scene walk's helpers; see the header.
#include "sources_base/placeholders/scene_walk.h"

#include "sources_base/3dsystem.h"
#include "sources_base/ddutil.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/emitters.h"
#include "sources_base/placeholders/call_log.h"

namespace {
void pin_depth(int first, int last) {
    for (int i = first < 0 ? 0 : first; i < last && i < TLVD_SIZE; ++i) tlvd[i].z = tlvd[i].rhw = 0.5f;
}
} // namespace

void nozbmbeallit(int first, int last) {
    Placeholder_Record("nozbmbeallit", first, last);
    pin_depth(first, last);
}

void shadownozbmbeallit(int first, int last) {
    Placeholder_Record("shadownozbmbeallit", first, last);
    pin_depth(first, last);
}

void pontteszt(_D3DTLVERTEX*, int count, XVOStruct*) { Placeholder_Record("pontteszt", count); }

void shadowpontteszt(_D3DTLVERTEX*, int count, XVOStruct*) { Placeholder_Record("shadowpontteszt", count); }

void Kockashadow(const matrix33*, const PONTTYPE*, XVBStruct*, uint32_t properties) {
    Placeholder_Record("Kockashadow", properties);
}

void Kockarecshadow(const matrix33*, const PONTTYPE*, XVBStruct*, uint32_t properties) {
    Placeholder_Record("Kockarecshadow", properties);
}

int32_t maxszamlalo = 0;
uint8_t beginrender = 0;
int32_t mainhanyfeny = 0;
spsorttype Kocka_Record;

void Kocka(spsorttype* record) {
    Placeholder_Record("Kocka", record ? record->properties : 0);
    if (record) Kocka_Record = *record;
}

void Kocka2(const matrix33*, const matrix33*, const PONTTYPE*, XVBStruct*, int, float, int, uint32_t properties) {
    Placeholder_Record("Kocka2", properties);
}

void Kocka3(const matrix33*, const PONTTYPE*, XVBStruct*, uint32_t properties) {
    Placeholder_Record("Kocka3", properties);
}

namespace {
const bool registered = (Legacy_RegisterReset([] {
                             maxszamlalo = 0;
                             beginrender = 0;
                             mainhanyfeny = 0;
                             Kocka_Record = spsorttype{};
                         }),
                         true);
} // namespace
