#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Kits/Vitrane/VitraneRendererBase.h"
#include "Scripts/Kits/Vitrane/VitraneSpriteEntry.h"

namespace QuarnEngine
{
class Gradient;
}
namespace QuarnEngine::UI
{
class Image;
class Text;
} // namespace QuarnEngine::UI

namespace VitraneToolkit
{
#define VITRANE_CANVAS_RENDERER_BASE_FIELDS(FIELD)                                                                   \
    FIELD(public, scripting::Ref<VitraneSpriteEntryList>, backgroundSprites, VitraneSpriteEntryList::New())          \
    FIELD(public, scripting::Ref<VitraneSpriteEntryList>, foregroundSprites, VitraneSpriteEntryList::New())          \
    FIELD(public, scripting::Ref<QuarnEngine::UI::Text>, label, )                                                    \
    FIELD(public, scripting::Ref<VitraneSpriteEntry>, burnSprite, scripting::MakeRef<VitraneSpriteEntry>())          \
    FIELD(public, bool, showCreatedObjects, false)

// The base of the renderers that draw a bar on the UI canvas from generated child objects: images of
// the background and foreground sprites under and over the bar, the label's text, the bookkeeping of
// the children it creates (named with one prefix, placed under the user's own children, hidden from
// the hierarchy unless asked, all destroyed before every rebuild) and the sizing helpers. Each
// renderer's Update runs UpdateCommon, rebuilds its children when a hash of the settings that shape
// them changes, and then sets colours, fills, sizes and positions.
class VitraneCanvasRendererBase : public VitraneRendererBase
{
    SCRIPT_DECLARE_FIELDS(VitraneCanvasRendererBase, VITRANE_CANVAS_RENDERER_BASE_FIELDS);
    // Every generated child's name starts with this; the ordering and the removal know them by it.
    static constexpr const char* kCreatedPrefix = "~Bar ";
    static constexpr const char* kBackgroundPrefix = "Background ";
    static constexpr const char* kForegroundPrefix = "Foreground ";
    static constexpr const char* kBarImageName = "Bar";
    static constexpr const char* kBurnImageName = "Burn";
    static constexpr const char* kNoSpriteWarning = "The bar renderer has no sprite to take its native size from";

    // A generated background or foreground image and the index of its entry.
    struct LayerImage
    {
        scripting::Ref<QuarnEngine::UI::Image> image;
        int32_t index = 0;
    };

    VitraneCanvasRendererBase();
    ~VitraneCanvasRendererBase() override;

    QuarnEngine::Rect BarRect() override { return QuarnEngine::Rect(); }
    void Start() override;
    bool IsVisible() override;
    virtual void SetNativeSize() = 0;
    // The UI image type of generated background and foreground images: 0 simple.
    virtual int32_t ImageTypeForLayers() { return 0; }

    void UpdateCommon();
    void RefreshLayerColors();
    void CreateLayerImages(const scripting::Ref<VitraneSpriteEntryList>& entries, const std::string& namePrefix, std::vector<LayerImage>& images);
    void CreateBackgroundImages() { CreateLayerImages(backgroundSprites, kBackgroundPrefix, m_BackgroundImages); }
    void CreateForegroundImages() { CreateLayerImages(foregroundSprites, kForegroundPrefix, m_ForegroundImages); }
    // A new child (under the renderer, or the parent) with a rect transform and, for a UI graphic, a
    // canvas renderer, carrying a T; named with the created prefix, recorded and placed.
    template<class T>
    scripting::Ref<T> CreateChildImage(const std::string& name, const scripting::Ref<QuarnEngine::Transform>& parent = nullptr)
    {
        return scripting::RefCast<T>(CreateChildWith(name, parent, scripting::ClassOf<T>()));
    }
    scripting::Ref<QuarnEngine::Component> CreateChildWith(const std::string& name, const scripting::Ref<QuarnEngine::Transform>& parent,
                                                          const scripting::ScriptClass* type);
    void RemoveCreatedObjects();
    void PlaceCreatedSibling(const scripting::Ref<QuarnEngine::Transform>& transform);
    void KeepLabelOnTop();
    // Each axis written only when it is not nearly the size already.
    static void SetRectSize(const scripting::Ref<QuarnEngine::RectTransform>& rect, float width, float height);
    static void SetRectSize(const scripting::Ref<QuarnEngine::RectTransform>& rect, QuarnEngine::Vector2 size) { SetRectSize(rect, size.x, size.y); }
    // Every created object's rect transform sized to the renderer's rectangle.
    void SizeCreatedObjects();
    // A created child's rect centred on the renderer's rectangle, whatever the renderer's pivot: the
    // child sits at the pivot when made, which for a pivot off the centre leaves it hanging off a side.
    void CentreOnOwnRect(const scripting::Ref<QuarnEngine::RectTransform>& rect);

    const std::vector<scripting::Ref<QuarnEngine::GameObject>>& CreatedObjects() const { return m_CreatedObjects; }
    const std::vector<LayerImage>& BackgroundImages() const { return m_BackgroundImages; }
    const std::vector<LayerImage>& ForegroundImages() const { return m_ForegroundImages; }
    scripting::Ref<QuarnEngine::RectTransform> OwnRect();
    // The hash of both sprite lists' entries.
    int32_t HashLayers(int32_t hash) const;
    void TraceCreated(const scripting::RefVisitor& visitor) const;

protected:
    // The blink timing the filled, repeated and sliced renderers share: the condition on the displayed
    // value (an undefined operator raises ArgumentOutOfRangeException), then the blink step while it
    // holds or is forced.
    static bool BlinkCondition(bool enabled, VitraneBlinkOperator op, float displayed, float threshold);
    void StepBlink(bool enabled, VitraneBlinkOperator op, float threshold, float rate);
    // The bar colour of the filled and sliced renderers: the gradient at the bar's fraction for the
    // gradient mode (or when forced), the single colour, the blink colour in the on-phase; filtered.
    QuarnEngine::Color BarColorOf(VitraneBarColorMode mode, const QuarnEngine::Color& single,
                                  const scripting::Ref<QuarnEngine::Gradient>& gradient, bool forceGradient, const QuarnEngine::Color& blink);
    // burnSprite's colour, transparent black in the blink's on-phase; filtered.
    QuarnEngine::Color BurnColor();
    // The renderer's own Update body.
    virtual void UpdateRenderer() = 0;

public:
    void Update() override;
    bool get_ForceBlink() const { return m_ForceBlink; }
    void set_ForceBlink(bool value) { m_ForceBlink = value; }
    bool get_BlinkOn() const { return m_BlinkOn; }
    void set_BlinkOn(bool value) { m_BlinkOn = value; }

protected:
    std::vector<scripting::Ref<QuarnEngine::GameObject>> m_CreatedObjects;
    std::vector<LayerImage> m_BackgroundImages;
    std::vector<LayerImage> m_ForegroundImages;
    scripting::Ref<QuarnEngine::RectTransform> m_OwnRect;
    int32_t m_Hash = 0;
    bool m_NeedsRebuild = false;
    float m_BlinkTime = 0.0f;
    bool m_ForceBlink = false;
    bool m_BlinkOn = false;
};
} // namespace VitraneToolkit
