// The root control screen; see the header.
#include "sources_new/controlscreen.h"

#include "kxlib/Game/entity_text.h"
#include "kxlib/Game/game.h"
#include "kxlib/JSON/JSON.h"
#include "kxlib/Multiplatform/DataManager.h"
#include "kxlib/String/stringhelper.h"
#include "sources_new/qtvscreen.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

// A hostile number (1e300, NaN) must not reach an integer conversion: saturate, and NaN counts as 0.
int32_t truncate_to_int32(double value) {
    if (std::isnan(value)) return 0;
    if (value >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (value <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

// A number, or a string read as one; any other value (and a missing key) leaves target unchanged.
void read_number(const JSONValue::JSONObject& map, const char* key, int32_t& target) {
    const auto it = map.find(key);
    if (it == map.end() || !it->second) return;
    const JSONValue& value = *it->second;
    if (value.IsNumber()) {
        target = truncate_to_int32(value.AsNumber());
    } else if (value.IsString()) {
        target = truncate_to_int32(std::atof(value.AsString().c_str()));
    }
}

} // namespace

controlscreen::controlscreen() = default;

// The document goes with its member, which also stops its change reports.
controlscreen::~controlscreen() = default;

void controlscreen::initialise() {
    clearcolor.set(0, 0, 0, 0);
    settings.SetFileName("general.json");
    settings.Load();
    refreshSettings();

    game::registerScreen(new qtvscreen, "qtv", 0);
    game::activateScreen(string_hash_t("qtv"), 0);
}

void controlscreen::update(uint32_t, uint32_t) {
    if (settings.checkNewVersion()) refreshSettings();
}

void controlscreen::refreshSettings() {
    // Only an object root has keys; an array or a plain value counts as no document.
    const resptr<JSONValue> root = settings.GetV();
    if (root && root->IsObject()) {
        const JSONValue::JSONObject* map = &root->AsObject();
        read_number(*map, "menu_transition_time_ms", menutransitiontime);

        int32_t played = 2;
        read_number(*map, "rateAppPlayedMinimumTimes", played);
        DataManager::ReadInt("rateAppPlayedMinimumTimes", played);
        int32_t playing = 1000;
        read_number(*map, "rateAppPlayingTimeMinimum", playing);
        DataManager::ReadInt("rateAppPlayingTimeMinimum", playing);

        const auto colour = map->find("clearcolor");
        if (colour != map->end() && colour->second && colour->second->IsString()) {
            const std::vector<std::string> pieces = stringhelper::explode(",", colour->second->AsString());
            uint8_t channels[4];
            for (int i = 0; i < 4; ++i)
                channels[i] = clearcolor.channel(i);
            // Only the low 8 bits of each number count (300 gives 44).
            for (size_t i = 0; i < pieces.size() && i < 4; ++i)
                channels[i] = uint8_t(std::strtol(pieces[i].c_str(), nullptr, 10));
            clearcolor.set(channels[0], channels[1], channels[2], channels[3]);
        }

        const auto font = map->find("defaultfontfile");
        const bool fontgiven = font != map->end() && font->second && font->second->IsString();
        textentity::defaultfontfile = fontgiven ? font->second->AsString() : std::string();
    } else {
        settings.ReportUnusable("the built-in settings are used");
    }
    game::clearColor = float4(float(clearcolor.channel(0)) / 255.0f, float(clearcolor.channel(1)) / 255.0f,
                              float(clearcolor.channel(2)) / 255.0f, float(clearcolor.channel(3)) / 255.0f);
}
