// The ground battle's statistics list box and its scroll bar. See grwar_listbox.h.
#include "sources_base/ground_battle/grwar_listbox.h"

#include "sources_base/draw2d/grafika.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"

#include <algorithm>

// Holds the statistics lines as parallel text and colour vectors and shows the stretch of them
// that the scroll bar's percentage selects. Setup fixes the geometry and the row count, Refresh
// sizes the thumb from the line count and passes the mouse on to the bar, and Draw asks FirstShown
// where to start. Refresh has to follow a change in the lines, because Draw uses the thumb length
// it left behind.
SzinesListBox StatListBox;

namespace {

void grwar_listbox_reset() {
    StatListBox.Zap();
    StatListBox.bar = ScrollBar();
    StatListBox.x = StatListBox.y = StatListBox.width = StatListBox.height = StatListBox.visible = 0;
}

QTV_AT_START(Legacy_RegisterReset(grwar_listbox_reset));

} // namespace

// --- Scroll bar ----------------------------------------------------------------------------------------------------

void ScrollBar::Setup(int x, int y, int width, int height) {
    barx = x;
    bary = y;
    barwidth = width;
    barheight = height;
}

bool ScrollBar::MouseOver() const {
    return Mouse_x >= barx && Mouse_x < barx + barwidth && Mouse_y >= bary && Mouse_y < bary + barheight;
}

bool ScrollBar::Refresh() {
    // A drag already begun goes on with the pointer off the bar; the button test below is what
    // ends it.
    if (!MouseOver() && !dragging) return false;
    if (!Mouse_Bal || Mouse_Felenged) {
        dragging = 0;
        return false;
    }
    // A thumb as long as the bar leaves no travel: the position stays at the top rather than dividing by zero.
    const float travel = float(barheight) - thumblength;
    // The thumb's middle follows the pointer: with the bar at 100, 200 high and a thumb of 50,
    // travel is 150 and Mouse_y 200 gives 100 * (200 - 125) / 150 = 50 percent.
    const float pos = travel > 0 ? 100.0f * (float(Mouse_y) - (float(bary) + thumblength / 2)) / travel : 0.0f;
    barpos = std::clamp(pos, 0.0f, 100.0f);
    dragging = 1;
    return true;
}

void ScrollBar::Draw() const {
    DDFillToScreen3dt(barx, bary, barwidth, barheight, 0, 128, false);
    const float top = float(bary) + barpos * (float(barheight) - thumblength) / 100;
    DDFillToScreen3dt(barx, int(top), barwidth, int(thumblength), 2, 128, false);
}

// --- List box ------------------------------------------------------------------------------------------------------

void SzinesListBox::Setup(int px, int py, int w, int h) {
    x = px;
    y = py;
    width = w;
    height = h;
    bar.Setup(x + width - 15, y, 15, height);
    visible = height / 8;
}

void SzinesListBox::Add(const char* text, int colour) {
    texts.emplace_back(text ? text : "");
    colours.push_back(colour);
    lines = int32_t(texts.size());
}

void SzinesListBox::Zap() {
    // Swapping with an empty temporary releases the storage as well, which clear() need not do.
    std::vector<std::string>().swap(texts);
    std::vector<int32_t>().swap(colours);
    lines = 0;
}

void SzinesListBox::Refresh() {
    if (lines > visible) {
        bar.thumblength = float(height * visible / lines);
        bar.Refresh();
    } else {
        bar.barpos = 0;
        bar.thumblength = float(height);
    }
}

int SzinesListBox::FirstShown() const {
    // Centres the rows on the bar's position, then keeps them inside the list: of 100 lines with
    // 20 visible, 50 percent starts at 40, 100 percent is pulled back from 90 to 80, and 0 percent
    // is raised from -10 to 0.
    int first = int(float(lines) * bar.barpos / 100) - visible / 2;
    if (lines - first < visible) first = lines - visible;
    return std::max(first, 0);
}

void SzinesListBox::Draw() const {
    if (lines > visible) bar.Draw();
    const int first = FirstShown();
    for (int row = 0; row < visible && first + row < lines; ++row)
        KiirStr(texts[size_t(first + row)].c_str(), x, y + 8 * row, width / 8, 2, 4, colours[size_t(first + row)]);
}
