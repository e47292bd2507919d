#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector4.h"
#include "Scripts/Kits/Vitrane/VitraneEnums.h"
#include "Scripts/Kits/Vitrane/VitraneLabelFormat.h"
#include "Scripts/Kits/Vitrane/VitraneNotifier.h"

namespace VitraneToolkit
{
class VitraneBar;

#define VITRANE_RENDERER_BASE_FIELDS(FIELD)                                                                    \
    FIELD(public, int32_t, version, VitraneRendererBase::kStartVersion)                                       \
    FIELD(public, bool, labelEnabled, false)                                                                  \
    FIELD(public, QuarnEngine::Vector2, labelPosition, )                                                      \
    FIELD(public, bool, labelPositionNormalized, true)                                                        \
    FIELD(public, std::string, labelFormat, VitraneLabelFormat::kDefaultTemplate)                             \
    FIELD(public, QuarnEngine::Color, labelColor, (QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)))               \
    FIELD(public, bool, smoothEffect, false)                                                                  \
    FIELD(public, float, smoothSpeed, 0.5f)                                                                   \
    FIELD(public, VitraneEffectDirection, smoothDirection, VitraneEffectDirection::BothWays)                  \
    FIELD(public, scripting::Ref<VitraneNotifier>, smoothFinished, scripting::MakeRef<VitraneNotifier>())     \
    FIELD(private, bool, smoothRunning, false)                                                                \
    FIELD(public, bool, burnEffect, false)                                                                    \
    FIELD(public, scripting::Ref<QuarnEngine::Texture2D>, burnTexture, )                                      \
    FIELD(public, std::string, burnAtlasItem, )                                                               \
    FIELD(public, QuarnEngine::Color, burnColor, (QuarnEngine::Color(1.0f, 0.0f, 0.0f, 1.0f)))                \
    FIELD(public, scripting::Ref<VitraneNotifier>, burnFinished, scripting::MakeRef<VitraneNotifier>())       \
    FIELD(public, VitraneEffectDirection, burnDirection, VitraneEffectDirection::DecreaseOnly)                \
    FIELD(private, bool, burnRunning, false)                                                                  \
    FIELD(private, scripting::Ref<VitraneBar>, bar, )                                                         \
    FIELD(protected, float, burnValue, 0.0f)                                                                  \
    FIELD(protected, float, displayedValue, 0.0f)                                                             \
    FIELD(protected, QuarnEngine::Color, tint, (QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)))

// The base of every bar renderer, on the object of the bar it shows. Each frame it runs the smooth
// step, which moves the displayed value towards the bar's fraction, and then the burn step, which lets
// a second band lag behind a loss or run ahead of a gain; each raises its finished event once when its
// two values meet again. It also makes the label text from its template, keeps a tint multiplied into
// every drawn colour (its alpha is the renderer's visibility) and offers the hashes the families
// compare to know when to rebuild. Failures that repeat every frame are reported once per change.
class VitraneRendererBase : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(VitraneRendererBase, VITRANE_RENDERER_BASE_FIELDS);
    // The data version a new renderer starts at (the immediate-mode family upgrades it).
    static constexpr int32_t kStartVersion = 169;
    static constexpr const char* kNoBarMessage = "The bar renderer needs a VitraneBar on its object";
    static constexpr const char* kNoOpaquePixelMessage = "The bar image has no pixel that is not fully transparent";

    VitraneRendererBase();
    ~VitraneRendererBase() override;

    // The bar of this object, looked up while none is cached; PelAssertionException without one.
    scripting::Ref<VitraneBar> GetBar();
    bool IsBurning() const;
    float TargetFraction();
    QuarnEngine::Vector2 LabelPosition();
    float get_DisplayedValue() const { return displayedValue; }
    float get_BurnValue() const { return burnValue; }
    float get_Alpha() const { return tint.a; }
    void set_Alpha(float alpha);
    QuarnEngine::Color get_Tint() const { return tint; }
    void set_Tint(QuarnEngine::Color value) { tint = value; }
    bool HasBurnBand() const;
    void ResetEffects();
    void UpdateSmooth();
    void UpdateBurn();
    bool get_smoothRunning() const { return smoothRunning; }
    bool get_burnRunning() const { return burnRunning; }
    static bool IsRepaintEvent();
    std::string FormatLabel(const std::string& labelTemplate);
    static QuarnEngine::Vector4 RectToMinMax(const QuarnEngine::Rect& rect);
    static QuarnEngine::Vector2 RoundVector(float x, float y);
    static QuarnEngine::Color Premultiply(float r, float g, float b, float a);
    static QuarnEngine::Color MultiplyColors(const QuarnEngine::Color& a, const QuarnEngine::Color& b);

    // The change hashes: h x 13 XOR the value's hash, wrapping.
    static int32_t HashBool(int32_t hash, bool value);
    static int32_t HashInt(int32_t hash, int32_t value);
    static int32_t HashFloat(int32_t hash, float value);
    static int32_t HashObjectId(int32_t hash, const scripting::Ref<QuarnEngine::Object>& object);
    static int32_t HashObject(int32_t hash, const scripting::Value& object);
    static int32_t HashExists(int32_t hash, const scripting::Ref<QuarnEngine::Object>& object);
    static int32_t HashList(int32_t hash, const scripting::Ref<scripting::Array<scripting::Value>>& objects);
    static int32_t HashArray(int32_t hash, const scripting::Ref<scripting::Array<scripting::Value>>& objects) { return HashList(hash, objects); }

    // The texture's non-transparent pixels as a normalised rectangle (origin at the bottom left); the
    // zero rectangle for an unreadable texture, PelAssertionException for one without such a pixel.
    static QuarnEngine::Rect OpaqueUvRect(const scripting::Ref<QuarnEngine::Texture2D>& texture);

    // The families' hooks, in the order the engine knows them.
    virtual QuarnEngine::Rect BarRect() = 0;
    virtual void Start();
    virtual void Update();
    virtual void UpdateEffects();
    virtual bool IsVisible();
    virtual QuarnEngine::Color ColorFilter(const QuarnEngine::Color& color);

protected:
    // The smooth and burn steps of one frame, in that order.
    void RunEffects();
    void RaiseFinished(const scripting::Ref<VitraneNotifier>& notifier);
};
} // namespace VitraneToolkit
