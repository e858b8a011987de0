// The help browser's content: the topic index (desktop and touch), a page file per topic written in the page
// format (paragraphs that wrap, verbatim lines, colour and font commands, subtopic marks and pictures), and the
// pictures the pages name. The panels' pattern is the design screen's "dt.bmp" of the textures step.
#include "tools/datagen/assets3d.h"
#include "tools/datagen/canvas.h"
#include "tools/datagen/datagen.h"

#include <string>
#include <vector>

namespace datagen {
namespace {

constexpr uint32_t help_rgba(int r, int g, int b, int a = 255) {
    return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | uint32_t(a);
}

struct help_topic_t {
    const char* name;
    const char* file;
    std::vector<const char*> subtopics;
    std::vector<std::string> lines; // page lines without their CR LF
};

std::string help_crlf(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
}

// A page's picture (128 pixels high) and the empty lines that keep the text after it clear of it: the page's lines
// stand 10 pixels apart, and the picture's line is the first it covers.
constexpr int help_picture_height = 128, help_line_height = 10;

std::vector<std::string> help_picture_lines(const std::string& file) {
    std::vector<std::string> lines{"* <P" + file + ">"};
    for (int y = help_line_height; y < help_picture_height + help_line_height; y += help_line_height)
        lines.push_back("*");
    return lines;
}

std::vector<std::string> help_joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> lines;
    for (const std::vector<std::string>& p : parts) lines.insert(lines.end(), p.begin(), p.end());
    return lines;
}

std::vector<help_topic_t> help_topics() {
    return {
        {"Getting started",
         "start.txt",
         {"The galaxy map", "Messages"},
         help_joined({{"* <F3><C2>GETTING STARTED",
          "*",
          "+ <F2><C34>Your empire begins with its home world and a young colony, a small fleet and a few "
          "inventions. Explore the galaxy, settle new worlds and keep your treasury out of the red.",
          "- Every screen of the game is one click away on the bar at the top.",
          "*"},
          help_picture_lines("galaxy.bmp"),
          {"* <SUBTOPIC><F2><C2>The galaxy map",
          "+ <F2><C34>Click a planet or a fleet to select it; hold the button on it for its actions. Take the "
          "pointer to the edge of the screen or click the radar map to move the view, zoom with the + and - keys "
          "or the zoom button, and turn and tilt the view with the arrow keys. A right click sends the selected "
          "fleet to the place or planet clicked.",
          "*",
          "* <SUBTOPIC><F2><C2>Messages",
          "+ <F2><C34>News of your empire arrives as messages. Open the messages screen to read them and to answer "
          "the envoys of other empires.",
          "+ Answers are chosen with the mouse or with the keys a, b, c and d."}})},
        {"Colonies",
         "colonies.txt",
         {"Buildings", "Population"},
         help_joined({{"* <F3><C2>COLONIES",
          "*",
          "+ <F2><C34>A colony grows on what its buildings give it: food, energy, housing and defence.",
          "*",
          "* <SUBTOPIC><F2><C2>Buildings",
          "+ <F2><C34>Place a building on free ground; roads link it to the rest of the colony."},
          help_picture_lines("colony.bmp"),
          {"* <SUBTOPIC><F2><C2>Population",
          "+ <F2><C34>People move in while there is food and housing, and leave when morale falls."}})},
        {"Research",
         "research.txt",
         {},
         {"* <F3><C2>RESEARCH", "*",
          "+ <F2><C34>Choose an area on the ring, then an invention. Laboratories of the right kind speed it up.",
          "- Urgent research costs double."}},
        {"Combat",
         "combat.txt",
         {"Space battles", "Ground battles"},
         {"* <F3><C2>COMBAT", "*", "* <SUBTOPIC><F2><C2>Space battles",
          "+ <F2><C34>Ships fight where two hostile fleets meet. Give orders to groups or to single ships.",
          "*", "* <SUBTOPIC><F2><C2>Ground battles",
          "+ <F2><C34>Tanks land on a planet to take it; its defences and buildings fight back."}},
    };
}

std::string help_index(const std::vector<help_topic_t>& topics) {
    std::string s = "Help index: topics and their subtopics\r\n";
    for (const help_topic_t& t : topics) {
        s += std::string("<TOPIC ") + t.name + "," + t.file + ">\r\n";
        for (const char* sub : t.subtopics) s += std::string("<SUBTOPIC ") + sub + ">\r\n";
    }
    return s;
}

// A picture of a page: a framed plate with a few shapes and its caption.
std::string help_picture(const std::string& caption, uint32_t tint) {
    canvas_t c(256, help_picture_height);
    c.gradient(0, 0, 256, 128, help_rgba(20, 30, 50), help_rgba(5, 10, 20));
    c.frame(0, 0, 256, 128, help_rgba(90, 140, 200), 2);
    c.disc(70, 60, 30, tint);
    c.disc(150, 45, 14, help_rgba(200, 200, 220));
    c.disc(195, 80, 20, help_rgba(220, 120, 70));
    c.label(8, 100, 240, 24, caption, 14, help_rgba(230, 235, 255));
    return c.pvr();
}

} // namespace

bool write_help_screen(output_t& out) {
    const std::vector<help_topic_t> topics = help_topics();
    std::vector<file_t> files;
    const std::string index = help_index(topics);
    files.push_back({"dataraw/help/helpmain.txt", index});
    files.push_back({"dataraw/help/helpmain_mobile.txt", index});
    for (const help_topic_t& t : topics) files.push_back({std::string("dataraw/help/") + t.file, help_crlf(t.lines)});
    files.push_back({texture_path("help/", "galaxy.bmp"), help_picture("The galaxy map", help_rgba(80, 150, 230))});
    files.push_back({texture_path("help/", "colony.bmp"), help_picture("A colony", help_rgba(90, 200, 110))});
    return write_files(out, files);
}

} // namespace datagen
