// The text entity: a menu entity whose sprite is its text, rendered once into textures by the platform's
// text renderer and drawn in up to three passes (shadow, text, outline). "LOCTEXT_" texts are translated
// again whenever the text service reloads; "FONT_" font names are localised and may carry a size. Main
// thread only.
#pragma once

#include "kxlib/Game/entity_menu.h"
#include "kxlib/Multiplatform/PlatformUtils.h"

#include <cstdint>
#include <string>

class textentity : public menuentity {
  public:
    // Keywords of the "style" key and their bits.
    struct style_keyword_t {
        const char* keyword;
        uint32_t bits;
    };
    static const style_keyword_t style_keywords[13];

    static EntityClassItem EntityClass;
    static entity* Create();
    // The font file of entities that configure none.
    static std::string defaultfontfile;

    textentity();
    textentity(const std::string& name, const float2& pos, const float2& scale, kx3d::color8u color,
               const std::string& text, const std::string& fontfile, int fontsize, unsigned style);
    ~textentity() override;

    bool isInstanceOf(EntityClassItem& entityclass) override;
    void load(map* members) override;
    void render(const float2& pos, const float2& scale, float angle, float opacity) override;
    void clear() override;
    void recalculateEdgePosition(bool recurse, const float2& spacescale, entity::align_t mode,
                                 const float2& refsize) override;
    // Renders the text into the textures for the entity's layout size.
    virtual void prerender();

    void setFontParams();
    std::string translateText(const std::string& t);
    // Shows t as it is (no translation); renders only when it differs from the text shown.
    void setTextAndPrerender(const std::string& t);
    void setTextAndPrerender2(const std::string& t);
    using entity::getEntity;
    entity* getEntity(const std::string& name) { return entity::getEntity(name, false); }

    int32_t seenreloadcounter = 0;
    std::string text;
    std::string sourcetext;
    std::string effectivefontfile;
    std::string fontfile; // empty, a "FONT_" key, "file,size", "file,N%" or "system"
    int32_t effectivefontsize = 20;
    int32_t fontsize_active = 0; // 0: the active state draws the normal textures
    int32_t fontsize = 20;
    uint32_t style = 0;
    int32_t rowheight = 0;
    int32_t outline = 0;
    kx3d::color8u outlinecolor{0, 0, 0, 255};
    float2 shadowoffset{0, 0};
    kx3d::color8u shadowcolor{0, 0, 0, 255};
    bool hasactivesize = false;
    bool password = false;
    PlatformUtils::fonttexture normaltexture;
    PlatformUtils::fonttexture outlinetexture;
    PlatformUtils::fonttexture activetexture;
    PlatformUtils::fonttexture activeoutlinetexture;
};
