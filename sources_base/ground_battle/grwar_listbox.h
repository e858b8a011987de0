// The ground battle's statistics list: a scrollable box of coloured text lines on the 640 x 480 logical screen and
// its vertical scroll bar, read from the legacy mouse state. Legacy thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ScrollBar {
public:
    ScrollBar() = default;
    void Setup(int x, int y, int width, int height);
    // The pointer lies in the bar (left and top edges in, right and bottom edges out).
    bool MouseOver() const;
    // Drags the thumb with the held left button; true while it is dragged.
    bool Refresh();
    // The bar and its thumb, translucent.
    void Draw() const;

    uint8_t dragging = 0;
    int32_t barx = 0, bary = 0, barwidth = 0, barheight = 0;
    float barpos = 0;      // percent, 0 to 100
    float thumblength = 0; // pixels
};

class SzinesListBox {
public:
    SzinesListBox() = default;
    SzinesListBox(const SzinesListBox&) = delete;
    SzinesListBox& operator=(const SzinesListBox&) = delete;
    virtual ~SzinesListBox() { Zap(); }

    // Places the box, its bar along the right edge (15 wide), and shows height / 8 lines.
    void Setup(int x, int y, int width, int height);
    // Appends a copy of the text in a colour of the bitmap font's table.
    virtual void Add(const char* text, int colour);
    // Every line gone; the box is empty.
    void Zap();
    // Sizes the thumb and lets it be dragged when the lines do not all fit.
    void Refresh();
    // The visible lines in font 2, and the bar when the lines do not all fit.
    void Draw() const;
    // The first line Draw shows for the bar's position.
    int FirstShown() const;

    ScrollBar bar;
    std::vector<std::string> texts;
    std::vector<int32_t> colours;
    int32_t lines = 0;
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t visible = 0;
};

// The statistics panel's list.
extern SzinesListBox StatListBox;
