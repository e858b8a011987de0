// A picture drawn by the generator: RGBA pixels with flat shapes, gradients, frames, discs, polygons, strokes and text
// labels (DejaVu Sans through SDL2_ttf), written as an RGBA PVR texture. Colours are 0xRRGGBBAA.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace datagen {

class canvas_t {
public:
    canvas_t(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // The pixel at (x, y) as 0xRRGGBBAA; 0 outside.
    uint32_t at(int x, int y) const;

    // Replaces the pixel (no blending); nothing outside.
    void set(int x, int y, uint32_t colour);
    // Shapes clip to the picture; alpha blends over what is there.
    void fill(int x, int y, int w, int h, uint32_t colour);
    // From top to bottom.
    void gradient(int x, int y, int w, int h, uint32_t top, uint32_t bottom);
    // A border of the given thickness inside the rectangle.
    void frame(int x, int y, int w, int h, uint32_t colour, int thickness = 1);
    // A panel: a vertical gradient with a light upper-left and a dark lower-right edge.
    void bevel(int x, int y, int w, int h, uint32_t top, uint32_t bottom);
    // A filled disc with a soft edge of one pixel.
    void disc(float cx, float cy, float radius, uint32_t colour);
    // The area where inside(x, y) holds (x and y in pixels from the picture's top left) within the pixels x0..x1,
    // y0..y1: each pixel blended by the share of its 4 x 4 samples inside. The tests take only + - * / and square
    // roots, so that every machine draws the same bytes.
    void shape(int x0, int y0, int x1, int y1, const std::function<bool(float, float)>& inside, uint32_t colour);
    struct point_t {
        float x, y;
    };
    // A polygon's inside (even-odd), edge-smoothed as a shape.
    void polygon(const std::vector<point_t>& corners, uint32_t colour);
    // A straight stroke of the width with round ends.
    void stroke(point_t from, point_t to, float width, uint32_t colour);
    // A text of the given pixel height, centred in the rectangle; false when the font is missing.
    bool label(int x, int y, int w, int h, const std::string& utf8, int pixel_height, uint32_t colour);
    // The same at the largest pixel height up to the given one whose text is as wide as the rectangle at most (a
    // label alone cuts a text too wide at both edges); false when the font is missing.
    bool fitted_label(int x, int y, int w, int h, const std::string& utf8, int pixel_height, uint32_t colour);

    // The picture as an RGBA8888 PVR file.
    std::string pvr() const;

private:
    void blend(int x, int y, uint32_t colour, float coverage = 1.0f);
    int width_, height_;
    std::vector<uint8_t> rgba_;
};

// A metal plate: cells of the base colour, each shaded by up to +-shade from a generator of the given seed, with
// grid lines between them.
std::string canvas_plating(uint32_t base, uint32_t line, int cells, uint64_t seed, int shade);

} // namespace datagen
