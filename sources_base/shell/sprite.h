// A picture in one texture drawn as one textured quad anywhere in the window, in window pixels rather than on the
// logical screen, with a fade alpha and an optional part-picture mode: what the toolbar draws its bars, help
// overlays and finger marks with. Main thread, after the legacy frame.
#pragma once

#include <cstdint>

class qtv_sprite {
public:
    qtv_sprite();

    // Releases the current picture and loads the named one; answers the loader's result (the sprite stays without
    // texture when the picture is missing).
    bool initialise(const char* name, bool alphaflag);
    // Deletes the texture (also when there is none) and forgets it.
    void terminate();
    bool is_valid() const { return texture != 0; }
    // Draws the texture rectangle (uleft, vtop)-(uright, vbottom) into the window rectangle (x, y, w, h); with part
    // set the window rectangle shrinks to the share the texture rectangle covers. Nothing at an alpha of 0 or less.
    void draw(float x, float y, float w, float h, float uleft, float vtop, float uright, float vbottom, bool part,
              float alpha) const;

    uint32_t texture;   // 0: no picture
    int32_t width;      // as loaded
    int32_t height;
    float scale;        // multiplies every draw's alpha
    bool alphaflag;     // blended even at full opacity
};
