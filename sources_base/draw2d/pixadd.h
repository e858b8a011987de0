// Additive point lists: clouds of single pixels that add their colour to the logical screen (sparks, fading
// lines), drawn in one command without depth test or texture. Legacy thread.
#pragma once

#include <cstdint>
#include <vector>

// One point: logical position and the diffuse word (bytes R, G, B, A) it adds.
struct pixadd_t {
    float x;
    float y;
    uint32_t colour;
};
static_assert(sizeof(pixadd_t) == 12);

// Draws count points; nothing at all (no state change either) for none.
void PutPixelAdditivNew(const pixadd_t* points, int count);

// Empties a vector, keeping its memory.
template <typename T>
void std_reset(std::vector<T>& list) {
    list.clear();
}
// The vector's first element; null when it is empty.
template <typename T>
T* std_data(std::vector<T>& list) {
    return list.empty() ? nullptr : list.data();
}
