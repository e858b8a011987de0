// The sectioned configuration files "qtv_common.cfg" and "qtv_local.cfg" and the command-line switches of the
// legacy main module.
#include "sources_base/shell/qtvmain.h"

#include "sources_base/shell/control_config.h"
#include "sources_base/shell/kxlibutils.h"
#include "sources_base/shell/qtv_toolbar.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/cstr.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_new/main.h"

#include <SDL_log.h>
#include <SDL_rwops.h>
#include <SDL_stdinc.h>

#include <climits>
#include <cstring>
#include <memory>
#include <new>

// Text from a configuration file ends up directly in global variables, through the pointers held
// in a table. CFG_Load reads a file into a zero-terminated buffer, strips it and hands it to
// CFG_Parse, which walks it line by line and builds "section/key" names. CFG_SetVariable looks
// each name up and passes the value to the setter for its type. Nothing is staged, so a key takes
// effect at once, and a later assignment replaces an earlier one. The command-line helpers near
// the end work apart from this path.
bool HACK_DisableSound = false;
bool HACK_NearMaxScenario = false;
bool UseSystemMouse = false;

namespace {

// The sixteen camera keys of one section, in the order of sControlCamera.
#define QTV_CFG_CAMERA(section, camera)                                                                            \
    {section "/move_x.max_speed", CFG_FLOAT, &ControlConfig.camera.move_x_max_speed},                              \
        {section "/move_x.acceleration", CFG_FLOAT, &ControlConfig.camera.move_x_acceleration},                    \
        {section "/move_x.deceleration", CFG_FLOAT, &ControlConfig.camera.move_x_deceleration},                    \
        {section "/move_y.max_speed", CFG_FLOAT, &ControlConfig.camera.move_y_max_speed},                          \
        {section "/move_y.acceleration", CFG_FLOAT, &ControlConfig.camera.move_y_acceleration},                    \
        {section "/move_y.deceleration", CFG_FLOAT, &ControlConfig.camera.move_y_deceleration},                    \
        {section "/rotation.max_speed", CFG_FLOAT, &ControlConfig.camera.rotation_max_speed},                      \
        {section "/rotation.acceleration", CFG_FLOAT, &ControlConfig.camera.rotation_acceleration},                \
        {section "/rotation.deceleration", CFG_FLOAT, &ControlConfig.camera.rotation_deceleration},                \
        {section "/zoom.max_speed", CFG_FLOAT, &ControlConfig.camera.zoom_max_speed},                              \
        {section "/zoom.acceleration", CFG_FLOAT, &ControlConfig.camera.zoom_acceleration},                        \
        {section "/zoom.deceleration", CFG_FLOAT, &ControlConfig.camera.zoom_deceleration},                        \
        {section "/zoom.exp_min", CFG_FLOAT, &ControlConfig.camera.zoom_exp_min},                                  \
        {section "/zoom.exp_max", CFG_FLOAT, &ControlConfig.camera.zoom_exp_max},                                  \
        {section "/zoom.exp_default", CFG_FLOAT, &ControlConfig.camera.zoom_exp_default},                          \
        {section "/zoom.exp_exponent", CFG_FLOAT, &ControlConfig.camera.zoom_exp_exponent}

// A configuration file is a few kilobytes; anything far larger is not one, and is not read into memory.
constexpr Sint64 LegnagyobbCfg = 1 << 20;

const char* const ModulQtvmainConfig = "../sources_base/qtvmain";

} // namespace

// The type of a row must match the real type of its target, because CFG_SetVariable casts the
// untyped pointer on that word alone. The size is 10 single keys, 3 cameras of 16 keys, 6 more
// single keys and the end row: 10 + 48 + 6 + 1 = 65. The end row must stay last, as the search
// stops there and not at the array size.
const CFG_Entry CFG_Entries[65] = {
    {"touch/gesture.enabled", CFG_BOOLEAN, &ControlConfig.gesture_enabled},
    {"touch/gesture.interpolation", CFG_BOOLEAN, &ControlConfig.gesture_interpolation},
    {"fingerconversion/gesture.start_time_out", CFG_INTEGER, &ControlConfig.gesture_start_time_out},
    {"fingerconversion/gesture.data_time_out", CFG_INTEGER, &ControlConfig.gesture_data_time_out},
    {"fingerconversion/right_click.release1_time_out", CFG_INTEGER, &ControlConfig.right_click_release1_time_out},
    {"fingerconversion/right_click.press2_time_out", CFG_INTEGER, &ControlConfig.right_click_press2_time_out},
    {"fingerconversion/right_click.release2_time_out", CFG_INTEGER, &ControlConfig.right_click_release2_time_out},
    {"fingerconversion/optimize_motion_events", CFG_BOOLEAN, &ControlConfig.optimize_motion_events},
    {"toolbar/boundary_extension", CFG_INTEGER, &ControlConfig.toolbar_boundary_extension},
    {"toolbar/rightbar.held_time_out", CFG_INTEGER, &ControlConfig.toolbar_rightbar_held_time_out},
    QTV_CFG_CAMERA("starmap", starmap),
    QTV_CFG_CAMERA("colony", colony),
    QTV_CFG_CAMERA("space_war", space_war),
    {"finger_display/keep_ticks", CFG_INTEGER, &qtv_finger_display_keep_ticks},
    {"finger_display/frame_change_ticks", CFG_INTEGER, &qtv_finger_display_frame_change_ticks},
    {"finger_display/alpha_change_fade_out", CFG_FLOAT, &qtv_finger_alpha_change_fade_out},
    {"hack/disable_sound", CFG_BOOLEAN, &HACK_DisableSound},
    {"hack/near_max_scenario", CFG_BOOLEAN, &HACK_NearMaxScenario},
    {"hack/use_system_mouse", CFG_BOOLEAN, &UseSystemMouse},
    {nullptr, CFG_END, nullptr},
};

#undef QTV_CFG_CAMERA

// The newline is deliberately not a blank: CFG_Parse relies on skipping blanks without leaving the
// current line. The terminating zero is not one either, so a skip stops at the end of the text.
bool CFG_IsWhiteSpace(char c) { return c == ' ' || c == '\t'; }

void CFG_SkipWhiteSpaces(char*& text) {
    while (CFG_IsWhiteSpace(*text)) ++text;
}

// Must run before CFG_Parse, where a carriage return is neither blank nor line end and would
// become part of a value. The write position never passes the read position, so one buffer is
// enough: "a\r\nb" becomes "a\nb".
void CFG_Ignore_Windows_LineEndings(char* text) {
    char* out = text;
    for (; *text; ++text)
        if (*text != '\r') *out++ = *text;
    *out = 0;
}

// The sign is returned apart from the magnitude so that a float such as "-0.5" keeps its minus
// although its whole part is 0. Without a digit, value is left untouched.
bool CFG_Parse_Integer(int& value, int& sign, const char*& text) {
    sign = 1;
    if (*text == '-' || *text == '+') {
        if (*text == '-') sign = -1;
        ++text;
    }
    bool digit = false;
    // Wider than int so that the range test sees the true number: it is made after each digit, so
    // the sum never exceeds ten times INT_MAX plus 9. For "2147483648" value already holds
    // 214748364 when the last digit is refused. The limit applies to the magnitude, so
    // "-2147483648" is refused too.
    long long accumulated = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        digit = true;
        accumulated = accumulated * 10 + (*text - '0');
        // A number beyond an int would overflow the target: refuse it as a malformed value.
        if (accumulated > INT_MAX) {
            while (*text >= '0' && *text <= '9') ++text;
            return false;
        }
        value = int(accumulated);
    }
    return digit;
}

bool CFG_SetVariable_Integer(int* target, const CString& value) {
    const char* text = value;
    int sign = 1;
    *target = 0;
    // On overflow the parser leaves the leading digits in the target, hence the second reset to 0.
    if (!CFG_Parse_Integer(*target, sign, text)) {
        *target = 0;
        return false;
    }
    *target *= sign;
    return *text == 0;
}

// For "-1.25" whole is 1 and sign is -1; the loop adds 2 * 0.1 and 5 * 0.01, and the sign is
// applied last, giving about -1.25. "2." is accepted as 2, while "1.5x" stores 1.5 but answers
// false.
bool CFG_SetVariable_Float(float* target, const CString& value) {
    const char* text = value;
    int sign = 1;
    int whole = 0;
    if (!CFG_Parse_Integer(whole, sign, text)) return false;
    float number = float(whole);
    if (*text == '.') {
        ++text;
        float factor = 0.1f;
        for (; *text >= '0' && *text <= '9'; ++text) {
            number += float(*text - '0') * factor;
            factor *= 0.1f;
        }
    }
    *target = number * float(sign);
    return *text == 0;
}

bool CFG_SetVariable_Boolean(bool* target, const CString& value, bool inverted) {
    bool on;
    if (value.CompareNoCase("true") == 0 || value.Compare("1") == 0)
        on = true;
    else if (value.CompareNoCase("false") == 0 || value.Compare("0") == 0)
        on = false;
    else
        return false;
    *target = inverted ? !on : on;
    return true;
}

// A false answer does not prove that the target is unchanged, since the integer and float setters
// can store a number and still reject what follows it.
bool CFG_SetVariable(const CString& name, const CString& value) {
    for (const CFG_Entry* entry = CFG_Entries; entry->type != CFG_END; ++entry) {
        if (name.Compare(entry->name) != 0) continue;
        // The explicit test after the check keeps a null target from reaching a setter even if the
        // check returns.
        LEGACY_CHECK(entry->target != nullptr, ModulQtvmainConfig);
        if (!entry->target) return false;
        switch (entry->type) {
        case CFG_INTEGER: return CFG_SetVariable_Integer(static_cast<int*>(entry->target), value);
        case CFG_FLOAT: return CFG_SetVariable_Float(static_cast<float*>(entry->target), value);
        case CFG_BOOLEAN: return CFG_SetVariable_Boolean(static_cast<bool*>(entry->target), value, false);
        case CFG_INVERTED_BOOLEAN: return CFG_SetVariable_Boolean(static_cast<bool*>(entry->target), value, true);
        default: return false;
        }
    }
    return false;
}

// Each pass of the loop handles one line, and section carries over until the next header.
// "[toolbar]" followed by "boundary_extension = 12 # wide" sets "toolbar/boundary_extension" from
// "12". A key above any header gets a name starting with "/", which matches no row.
void CFG_Parse(char* text) {
    CString section;
    char* p = text;
    for (;;) {
        CFG_SkipWhiteSpaces(p);
        if (*p == '[') {
            char* start = ++p;
            while (*p && *p != ']' && *p != '\n') ++p;
            if (*p != ']') return;
            section = CString(start, int(p - start));
            ++p;
        } else if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || *p == '_') {
            char* key = p;
            while (*p && *p != '=' && *p != '\n' && !CFG_IsWhiteSpace(*p)) ++p;
            CString name = section + "/" + CString(key, int(p - key));
            CFG_SkipWhiteSpaces(p);
            if (*p != '=') return;
            ++p;
            CFG_SkipWhiteSpaces(p);
            char* value = p;
            while (*p && *p != '\n' && !CFG_IsWhiteSpace(*p)) ++p;
            // The result is ignored, so an unknown key or a refused value does not stop the
            // parsing. A value ends only at a blank or line end: in "12#x" the "#x" belongs to it.
            CFG_SetVariable(name, CString(value, int(p - value)));
        }
        CFG_SkipWhiteSpaces(p);
        if (*p == '#' || *p == ';')
            while (*p && *p != '\n') ++p;
        if (*p == 0) return;
        // Reached with anything left on the line that is not a comment, such as a second word
        // after a value; that value has already been set.
        if (*p != '\n') return;
        ++p;
    }
}

void CFG_Load(const char* name) {
    SDL_RWops* file = SDL_openfile(name, "rt");
    if (!file) return;
    Sint64 size = -1;
    // If seeking fails, size stays -1 and the next test rejects it together with an empty file.
    if (SDL_RWseek(file, 0, RW_SEEK_END) >= 0) size = SDL_RWtell(file);
    if (SDL_RWseek(file, 0, RW_SEEK_SET) < 0 || size <= 0) {
        SDL_RWclose(file);
        return;
    }
    if (size > LegnagyobbCfg) {
        SDL_Log("CFG_Load: %s is %lld bytes, too large for a configuration file; not read", name,
                static_cast<long long>(size));
        SDL_RWclose(file);
        return;
    }
    // One extra byte holds the terminating zero the parser needs. A failed allocation gives null
    // instead of throwing, so the file is still closed below. A short read discards the whole file
    // rather than parsing part of it.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size_t(size) + 1]);
    if (buffer && SDL_RWread(file, buffer.get(), 1, size_t(size)) == size_t(size)) {
        buffer[size_t(size)] = 0;
        CFG_Ignore_Windows_LineEndings(buffer.get());
        CFG_Parse(buffer.get());
    }
    SDL_RWclose(file);
}

void CFG_Load() {
    CFG_Load("qtv_common.cfg");
    CFG_Load("qtv_local.cfg");
}

bool Commandline(char* name) {
    if (!name || !argv_) return false;
    // Starts at 1 because argument 0 is conventionally the program itself.
    for (int i = 1; i < argc_; ++i)
        if (argv_[i] && SDL_strcasecmp(argv_[i], name) == 0) return true;
    return false;
}

bool is_parameter(const char* begin, const char* end, const char* text) {
    if (!begin || !end || !text || end < begin) return false;
    // The range needs no terminating zero, so the lengths are compared first; this also keeps
    // "/gesture" from matching a longer word that begins with it.
    size_t n = size_t(end - begin);
    return std::strlen(text) == n && std::memcmp(begin, text, n) == 0;
}

void ParseCmdLine(const char* line) {
    if (!line) return;
    const char* p = line;
    while (*p) {
        while (*p == ' ') ++p;
        const char* begin = p;
        while (*p && *p != ' ') ++p;
        if (p == begin) continue;
        if (is_parameter(begin, p, "/gesture")) ControlConfig.gesture_enabled = true;
        if (is_parameter(begin, p, "/nogesture")) ControlConfig.gesture_enabled = false;
        if (is_parameter(begin, p, "/interpolate")) ControlConfig.gesture_interpolation = true;
        if (is_parameter(begin, p, "/nointerpolate")) ControlConfig.gesture_interpolation = false;
        if (is_parameter(begin, p, "/system_mouse")) UseSystemMouse = true;
        if (is_parameter(begin, p, "/nosystem_mouse")) UseSystemMouse = false;
    }
}

namespace {
// These values must stay equal to the initial ones at the top, and a switch added there needs a
// line here. The tuning values in ControlConfig are not touched by this reset.
QTV_AT_START(Legacy_RegisterReset([] {
    HACK_DisableSound = false;
    HACK_NearMaxScenario = false;
    UseSystemMouse = false;
}));
} // namespace
