// Keyed texts of the data files that the stories fill with values: the text is checked against the conversions
// the caller supplies values for before anything is formatted, since a data file is outside input.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>

// One value for a keyed text: a number for %d, a text for %s.
struct StoryFormatArg {
    StoryFormatArg(int n) : isText(false), number(n) {}
    StoryFormatArg(const char* t) : isText(true), text(t ? t : "") {}
    bool isText;
    int number = 0;
    const char* text = "";
};

// The text with its conversions filled in order. Accepted: %% and plain %s and %d, each matching the kind of the
// value at its place; a text may use fewer values than given. Anything else (another conversion, flags, a width,
// more conversions than values, a lone % at the end) answers nothing and logs one line naming the text.
std::optional<std::string> st_FormatChecked(const char* format, std::initializer_list<StoryFormatArg> args);
