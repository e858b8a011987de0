// The checked formatter of the story texts that the data files give as formats (a fleet name from keyed text 5/4030
// filled with a guard's name, and the like): only the conversions the story expects are accepted.
#pragma once

#include "sources_base/world/cstr.h"

#include <initializer_list>

// One argument of a story format: a number for %d or %i, a text for %s.
struct StoryFormatArg {
    StoryFormatArg(int n) : number(n) {}
    StoryFormatArg(const char* t) : text(t ? t : ""), isText(true) {}
    int number = 0;
    const char* text = nullptr;
    bool isText = false;
};

// The format filled with the arguments, when its conversions (flags and a width or precision of up to three digits
// allowed, "%%" aside) are exactly the arguments' kinds in order. Any other format is reported once (one log line)
// and answered as it stands, unfilled.
CString st_FormatChecked(const char* format, std::initializer_list<StoryFormatArg> args);
