// The text entity; see the header.
#include "kxlib/Game/entity_text.h"

#include "kxlib/JSON/JSON.h"
#include "kxlib/String/stringhelper.h"
#include "kxlib/Tools/TextServer.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/texture.h"

#include <SDL_log.h>

#include <cstdlib>

using namespace entitylayout;

// Turns a layout's text into textures and draws them through the base entity. load reads the keys,
// setFontParams resolves the configured font into the effective file and size, and prerender
// rasterises the string with those values. render then lends each texture to the base class as its
// sprite, one pass at a time. The effective font values must therefore be set before prerender
// runs. sourcetext keeps the untranslated string beside text, so a reload of the text service can
// translate it again.
const textentity::style_keyword_t textentity::style_keywords[13] = {
    {"BOLD", 1},          {"ITALIC", 2},         {"UNDERLINE", 4},     {"SERIF", 8},         {"FIXED", 16},
    {"WORDWRAP", 32},     {"ALIGN_LEFT", 64},    {"ALIGN_RIGHT", 128}, {"ALIGN_CENTER", 192}, {"VALIGN_TOP", 256},
    {"VALIGN_BOTTOM", 512}, {"VALIGN_MIDDLE", 768}, {"JUSTIFIED", 1024},
};

EntityClassItem textentity::EntityClass("textentity", &textentity::Create);
std::string textentity::defaultfontfile;

namespace {

// A layout size as the text renderer takes it: truncated, within the int range.
int box_side(float v) { return int(to_int(double(v))); }

// A negative size, thickness or line height would reach the text renderer as a huge unsigned value.
void read_non_negative(entity::map& m, const char* key, int32_t& out) {
    // Read into a local first, so a missing key or a negative value leaves the caller's default
    // untouched.
    int32_t v = 0;
    if (!read_int(m, key, v)) return;
    if (v < 0) {
        SDL_Log("entity: layout key \"%s\" is negative (%d); ignored\n", key, int(v));
        return;
    }
    out = v;
}

} // namespace

entity* textentity::Create() { return new textentity(); }

textentity::textentity() { materialname = "render/font.material"; }

// The order of the body matters: box, style and effective font must be in place before the last
// call, which rasterises with them. An empty text_ equals the initial text, so nothing is rendered
// then.
textentity::textentity(const std::string& name_, const float2& pos_, const float2& scale_, kx3d::color8u color_,
                       const std::string& text_, const std::string& fontfile_, int fontsize_, unsigned style_)
    : textentity() {
    fontfile = fontfile_;
    fontsize = fontsize_;
    name = name_;
    pos = pos_;
    scale = scale_;
    color = color_;
    style = style_;
    setFontParams();
    loadmaterial();
    setTextAndPrerender(text_);
}

textentity::~textentity() = default;

bool textentity::isInstanceOf(EntityClassItem& entityclass) {
    return &entityclass == &EntityClass || menuentity::isInstanceOf(entityclass);
}

// With no members only the base class's load runs, and no text is rendered.
void textentity::load(map* members) {
    menuentity::load(members);
    if (!members) return;
    map& m = *members;

    // 1: the text textures are made in rows of whole 4-texel blocks.
    const int w = box_side(scale.x);
    // Rounds the width up to a multiple of 4: 101 becomes 104, while 100 stays 100. The 64-bit sum
    // keeps the +3 from overflowing when box_side returns the largest int.
    scale.x = float((int64_t(w) + 3) / 4 * 4);

    // 2-9: the text, translated, and its font, sizes and row height.
    read_string(m, "text", text);
    // The key is kept before translation; render needs it to look the text up again after a
    // reload.
    sourcetext = text;
    text = translateText(sourcetext);
    read_non_negative(m, "fontsize", effectivefontsize);
    read_non_negative(m, "fontsize_active", fontsize_active);
    read_non_negative(m, "rowheight", rowheight);
    // The layout's values pass through the effective fields into fontfile and fontsize, because
    // setFontParams starts from those two and overwrites the effective ones. A key that is absent
    // leaves the current effective value as the configured one.
    read_string(m, "fontfile", effectivefontfile);
    fontfile = effectivefontfile;
    fontsize = effectivefontsize;
    setFontParams();
    // Has to follow setFontParams, so that the default row height is the resolved size: fontsize
    // 20 with "file,150%" gives rows of 30.
    if (rowheight == 0) rowheight = effectivefontsize;

    // 10-14: outline, shadow and password display.
    read_non_negative(m, "outline", outline);
    read_color(m, "outlinecolor", outlinecolor);
    read_color(m, "shadowcolor", shadowcolor);
    read_pair(m, "shadowoffset", shadowoffset);
    read_flag(m, "password", password);

    // 15: the style words.
    std::vector<std::string> pieces;
    std::string styletext;
    if (read_string(m, "style", styletext) && !styletext.empty()) {
        // Style words replace the earlier style as a whole; an absent or empty key keeps it. Bits
        // are joined by OR, so "BOLD|ALIGN_CENTER" gives 1 + 192 = 193, and ALIGN_LEFT with
        // ALIGN_RIGHT (64 + 128) is the same as ALIGN_CENTER.
        style = 0;
        pieces = split("|", styletext);
        for (const std::string& piece : pieces) {
            bool known = false;
            for (const style_keyword_t& k : style_keywords)
                if (piece == k.keyword) style |= k.bits, known = true;
            // A layout whose words are joined otherwise draws its text in the box's corner without a word of why.
            if (!known)
                SDL_Log("entity: \"%s\" of a text's style is no style word (they are joined by |); ignored\n",
                        piece.c_str());
        }
    }

    // 16: rendered at once when there is a text.
    if (!text.empty()) prerender();
}

// Derives the effective file and size afresh from fontfile and fontsize on each call; it renders
// nothing, so a prerender must follow for the change to show.
void textentity::setFontParams() {
    effectivefontfile = fontfile;
    effectivefontsize = fontsize;
    if (effectivefontfile.empty()) effectivefontfile = defaultfontfile;
    // Looked up before the comma is searched for, so the localised value may itself be of the form
    // "file,size" or "file,N%".
    if (stringhelper::has_prefix(effectivefontfile, "FONT_"))
        effectivefontfile = TextServer::GetText(effectivefontfile);
    if (effectivefontfile.find(',') != std::string::npos) {
        const std::vector<std::string> pieces = split(",", effectivefontfile);
        effectivefontfile = pieces.empty() ? std::string() : pieces[0];
        // Without a size piece the sizes in use stay.
        if (pieces.size() >= 2) {
            const int n = std::atoi(pieces[1].c_str());
            // atoi stops at the percent sign, so "150%" reads as 150 and turns a size of 20 into
            // 30. The division truncates: 50% of 21 is 10. Without the sign the number is the size
            // itself.
            if (pieces[1].find('%') != std::string::npos) {
                effectivefontsize = int32_t(uint32_t(effectivefontsize) * uint32_t(n) / 100u);
                fontsize_active = int32_t(uint32_t(fontsize_active) * uint32_t(n) / 100u);
            } else {
                effectivefontsize = n;
                fontsize_active = n;
            }
        }
    }
    // Tested after the size piece is split off, so "system,24" also ends with an empty file name
    // and size 24.
    if (effectivefontfile == "system") effectivefontfile.clear();
}

std::string textentity::translateText(const std::string& t) {
    return stringhelper::has_prefix(t, "LOCTEXT_") ? TextServer::GetText(t) : t;
}

void textentity::setTextAndPrerender(const std::string& t) {
    // Marked as seen even when the text is unchanged, so the next render does not translate and
    // rasterise again for a reload that came before this call.
    seenreloadcounter = TextServer::reloadcounter;
    // An equal text also leaves sourcetext alone, so an entity loaded from a "LOCTEXT_" key keeps
    // that key.
    if (t == text) return;
    sourcetext = text = t;
    prerender();
}

void textentity::setTextAndPrerender2(const std::string& t) { setTextAndPrerender(translateText(t)); }

void textentity::prerender() {
    // Written as negated comparisons so that a NaN side is turned away too. The textures of an
    // earlier call stay as they were.
    if (!(scale.x > 0) || !(scale.y > 0) || effectivefontsize == 0) return;
    PlatformUtils::BeginTextRender();
    // Records whether this run made the active textures; render goes by it and not by
    // fontsize_active, which may change in between.
    hasactivesize = fontsize_active != 0;
    // Only the rasterised string is masked; text keeps the real characters.
    const std::string shown = password ? std::string(text.size(), '*') : text;
    const int w = box_side(scale.x), h = box_side(scale.y);
    const unsigned rows = unsigned(rowheight > 0 ? rowheight : 0);
    const unsigned thickness = unsigned(outline > 0 ? outline : 0);
    PlatformUtils::RenderText(normaltexture, shown, w, h, effectivefontsize, style, effectivefontfile, rows, 0);
    if (hasactivesize)
        PlatformUtils::RenderText(activetexture, shown, w, h, fontsize_active, style, effectivefontfile, rows, 0);
    // The outline has textures of its own, made with the thickness where the plain text passes 0,
    // so render can colour it separately.
    if (outline != 0) {
        PlatformUtils::RenderText(outlinetexture, shown, w, h, effectivefontsize, style, effectivefontfile, rows,
                                  thickness);
        if (hasactivesize)
            PlatformUtils::RenderText(activeoutlinetexture, shown, w, h, fontsize_active, style, effectivefontfile,
                                      rows, thickness);
    }
    PlatformUtils::FinishTextRender();
}

void textentity::render(const float2& ppos, const float2& pscale, float pangle, float popacity) {
    const bool useactive = activestatus && hasactivesize;
    // References to the members, so a prerender further down is seen by the passes of this same
    // frame.
    PlatformUtils::fonttexture& texttex = useactive ? activetexture : normaltexture;
    PlatformUtils::fonttexture& outlinetex = useactive ? activeoutlinetexture : outlinetexture;

    if (seenreloadcounter != TextServer::reloadcounter) {
        seenreloadcounter = TextServer::reloadcounter;
        text = translateText(sourcetext);
        setFontParams();
        prerender();
    }

    // The base class draws whatever texture and color hold. Both are borrowed for the passes and
    // must be back to the entity's own values on return.
    const resptr<kx3d::texture_t> kepttexture = texture;
    const kx3d::color8u keptcolour = color;
    texture = texttex.texture;
    // An ordinal of -1 means there is no such constant to set. The channel constant picks the part
    // of the texture that holds this text.
    const bool constants = PlatformUtils::Font_ChannelDot_Ordinal != -1;
    if (constants) {
        kx3d::set_constant(uint32_t(PlatformUtils::Font_ChannelDot_Ordinal), texttex.channel);
        kx3d::set_constant(uint32_t(PlatformUtils::Font_UVscale_Ordinal), texttex.uvscale);
    }

    // Drawn first so that the text covers it. The offset is in layout units and grows with the
    // parent's scale; a shadow with no offset or with zero alpha is skipped.
    if ((shadowoffset.x != 0 || shadowoffset.y != 0) && shadowcolor.channel(3) != 0) {
        color = shadowcolor;
        menuentity::render(ppos + scalemul(shadowoffset, pscale), pscale, pangle, popacity);
        color = keptcolour;
    }
    if (color.channel(3) != 0) {
        // Set around the text pass alone, so in debug mode the box is outlined once and not again
        // by the shadow and outline passes.
        if (TextServer::debugmode != 0) debugoutlinecolor = kx3d::color8u(255, 255, 255, 255);
        menuentity::render(ppos, pscale, pangle, popacity);
        debugoutlinecolor = kx3d::color8u(0);
    }
    if (outline != 0 && outlinetex.texture && outlinecolor.channel(3) != 0) {
        texture = outlinetex.texture;
        if (constants) {
            kx3d::set_constant(uint32_t(PlatformUtils::Font_ChannelDot_Ordinal), outlinetex.channel);
            kx3d::set_constant(uint32_t(PlatformUtils::Font_UVscale_Ordinal), texttex.uvscale);
        }
        color = outlinecolor;
        menuentity::render(ppos, pscale, pangle, popacity);
        color = keptcolour;
    }
    texture = kepttexture;
}

void textentity::clear() {
    // The configured fontfile, sizes and style are not reset below, but the material name and the
    // textures are, so the entity needs loading again before it can show text.
    menuentity::clear();
    normaltexture = PlatformUtils::fonttexture();
    outlinetexture = PlatformUtils::fonttexture();
    activetexture = PlatformUtils::fonttexture();
    activeoutlinetexture = PlatformUtils::fonttexture();
    materialname.clear();
    material = nullptr;
    text.clear();
    sourcetext.clear();
    effectivefontfile.clear();
}

void textentity::recalculateEdgePosition(bool recurse, const float2& spacescale, entity::align_t mode,
                                         const float2& refsize) {
    menuentity::recalculateEdgePosition(recurse, spacescale, mode, refsize);
    const float4& p = screenpadding;
    // The textures are made for the entity's box, so with any padding side set they are made again
    // once the base class has placed the entity.
    if (!text.empty() && (p.x != 0 || p.y != 0 || p.z != 0 || p.w != 0)) prerender();
}
