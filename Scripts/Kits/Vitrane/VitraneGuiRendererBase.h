#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GUISkin.h"
#include "Scripts/Engine/GUIStyle.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ISerializationCallbackReceiver.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Matrix4x4.h"
#include "Scripts/Kits/Vitrane/VitraneGuiShaders.h"
#include "Scripts/Kits/Vitrane/VitraneRendererBase.h"
#include "Scripts/Kits/Vitrane/VitraneTextureLayer.h"

namespace VitraneToolkit
{
using VitraneTextureLayerArray = scripting::Array<scripting::Ref<VitraneTextureLayer>>;

// Nine reference points of a box in GUI coordinates (y down), as offsets from its top-left corner.
enum class VitraneGuiPivot : int32_t
{
    TopLeft = 0,
    Top = 1,
    TopRight = 2,
    Right = 3,
    BottomRight = 4,
    Bottom = 5,
    BottomLeft = 6,
    Left = 7,
    Center = 8,
};

// How a stored size becomes pixels.
enum class VitraneGuiSizing : int32_t
{
    Native = 0,
    Pixels = 1,
    ScreenFraction = 2,
    ScreenHeight = 3,
};

// One draw of an immediate-mode renderer as it went to the GUI: what a draw observer is shown.
struct VitraneGuiDraw
{
    VitraneGuiDrawKind kind = VitraneGuiDrawKind::Tinted;
    QuarnEngine::Rect screenRect;
    scripting::Ref<QuarnEngine::Texture> texture;
    QuarnEngine::Rect sourceRect{0.0f, 0.0f, 1.0f, 1.0f};
    scripting::Ref<QuarnEngine::Material> material;
    // The tint as set on the material (through the colour filter); for a label, the GUI colour.
    QuarnEngine::Color tint;
    float invert = 0.0f;
    float progress = 0.0f;
    QuarnEngine::Vector4 bounds;
    float radialOffset = 0.0f;
    float radialLength = 0.0f;
    QuarnEngine::Matrix4x4 guiMatrix;
    std::string text;
};

#define VITRANE_GUI_RENDERER_BASE_FIELDS(FIELD)                                                                         \
    FIELD(public, scripting::Ref<VitraneTextureLayerArray>, backgroundLayers, VitraneTextureLayerArray::New(0))         \
    FIELD(public, scripting::Ref<VitraneTextureLayerArray>, foregroundLayers, VitraneTextureLayerArray::New(0))         \
    FIELD(public, bool, premultipliedAlpha, false)                                                                     \
    FIELD(public, int32_t, drawDepth, 1)                                                                               \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, trackedObject, )                                            \
    FIELD(public, scripting::Ref<QuarnEngine::Camera>, trackingCamera, )                                               \
    FIELD(public, VitraneGuiSizing, sizing, VitraneGuiSizing::Native)                                                  \
    FIELD(public, VitraneGuiPivot, screenAnchor, VitraneGuiPivot::TopLeft)                                             \
    FIELD(public, bool, useTransform, false)                                                                           \
    FIELD(public, bool, transformRelativeToScreen, false)                                                              \
    FIELD(public, bool, labelOutline, true)                                                                            \
    FIELD(public, QuarnEngine::Color, labelOutlineColor, (QuarnEngine::Color(0.0f, 0.0f, 0.0f, 1.0f)))                 \
    FIELD(public, VitraneGuiPivot, labelPivot, VitraneGuiPivot::TopLeft)                                               \
    FIELD(public, scripting::Ref<QuarnEngine::GUISkin>, labelSkin, )

// The base of the immediate-mode bar renderers: in each repaint event of the GUI pass they draw
// textured rectangles through ten materials (five kinds, plain and premultiplied) whose shaders cut the
// texture to the value, and a label. It places the drawn box on the screen (an anchor of the screen, a
// pixel offset, a tracked object's screen point, the component's own transform), turns stored sizes
// into pixels and back, hides a tracked object behind its camera, and upgrades data stored by the
// first version. A shader that cannot be found is reported once by name and the renderer draws
// nothing; values outside their tables are reported once per change, not every frame.
class VitraneGuiRendererBase : public VitraneRendererBase, public QuarnEngine::ISerializationCallbackReceiver
{
    SCRIPT_DECLARE_FIELDS(VitraneGuiRendererBase, VITRANE_GUI_RENDERER_BASE_FIELDS);
    static constexpr int32_t kMaterialHideFlags = 52;
    static constexpr int32_t kCurrentVersion = 171;
    static constexpr const char* kStartWarning =
        "Immediate-mode bar renderers draw in every GUI pass; the canvas and sprite-GUI renderers are cheaper on a phone";
    static constexpr const char* kMissingShaderMessage = "Bar renderer shader not found: ";
    static constexpr const char* kSizingMessage = "Bar renderer sizing out of range: ";
    static constexpr const char* kPivotMessage = "Bar label pivot out of range: ";
    static constexpr const char* kNoCameraWarning = "The bar renderer tracks an object but has no camera and there is no main camera";
    static constexpr const char* kZeroReferenceWarning = "The bar renderer's reference size has a zero side; nothing is drawn";

    VitraneGuiRendererBase();
    ~VitraneGuiRendererBase() override;

    // Engine messages. Concrete renderers override Update (smooth and burn first) and DrawContent.
    void Start() override;
    void OnDestroy();
    void OnGUI();
    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override { UpgradeData(); }

    bool IsVisible() override;
    QuarnEngine::Color ColorFilter(const QuarnEngine::Color& color) override;

    virtual QuarnEngine::Vector2 SizeInPixels() = 0;
    virtual void SetSizeInPixels(float width, float height) = 0;
    virtual QuarnEngine::Vector2 NativeSize() = 0;
    // The version-169 conversion when the stored data has that version, and the same without the test.
    virtual void UpgradeData() = 0;
    virtual void UpgradeDataUnconditionally() = 0;

    // The draws. Each picks the material of its kind, sets its properties, then draws in GUI pixels.
    void DrawTinted(const QuarnEngine::Rect& rect, const scripting::Ref<QuarnEngine::Texture>& texture, const QuarnEngine::Color& color);
    void DrawTintedRegion(const QuarnEngine::Rect& rect, const scripting::Ref<QuarnEngine::Texture>& texture, const QuarnEngine::Rect& source,
                          const QuarnEngine::Color& color);
    void DrawHorizontalFill(const QuarnEngine::Rect& rect, const scripting::Ref<QuarnEngine::Texture>& texture, bool invert,
                            const QuarnEngine::Rect& bounds, const QuarnEngine::Color& color, float progress);
    void DrawVerticalFill(const QuarnEngine::Rect& rect, const scripting::Ref<QuarnEngine::Texture>& texture, bool invert,
                          const QuarnEngine::Rect& bounds, const QuarnEngine::Color& color, float progress);
    void DrawExpandFill(const QuarnEngine::Rect& rect, const scripting::Ref<QuarnEngine::Texture>& texture, bool invert,
                        const QuarnEngine::Rect& bounds, const QuarnEngine::Color& color, float progress);
    void DrawRadialFill(const QuarnEngine::Rect& rect, const scripting::Ref<QuarnEngine::Texture>& texture, bool invert,
                        const QuarnEngine::Color& color, float progress, float offset, float length);
    void DrawBackgroundLayers();
    void DrawForegroundLayers();
    void DrawLabel();
    void DrawOutlinedLabel(const QuarnEngine::Rect& box, const std::string& text, const scripting::Ref<QuarnEngine::GUIStyle>& style,
                           const QuarnEngine::Color& outline, float width);

    QuarnEngine::Rect ApplyPivot(const QuarnEngine::Rect& rect, VitraneGuiPivot pivot);
    QuarnEngine::Vector2 ScreenPosition(QuarnEngine::Vector2 offset, QuarnEngine::Vector2 size);
    QuarnEngine::Vector2 PixelSize(QuarnEngine::Vector2 stored);
    // The stored size for a size in pixels, by the sizing; `stored` is left alone in Native sizing.
    void StoreSizeFromPixels(float width, float height, QuarnEngine::Vector2& stored);
    void ResetToNativeSize();
    QuarnEngine::Vector2 TransformScale();
    // The sizing rule of the version-169 upgrade.
    void UpgradeSizing(bool legacyScreenSize, bool legacyNativeSize);

    const scripting::Ref<scripting::Array<scripting::Ref<QuarnEngine::Material>>>& get_materials() const { return m_Materials; }
    static QuarnEngine::Vector2 RoundVector(QuarnEngine::Vector2 v) { return VitraneRendererBase::RoundVector(v.x, v.y); }

    // Shown every draw and label of every renderer of this family, for tools and tests; drawing does
    // not depend on it.
    using DrawObserver = std::function<void(const VitraneGuiDraw&)>;
    static DrawObserver& Observer();

    void TraceMaterials(const scripting::RefVisitor& visitor) const;

protected:
    // The renderer's own content, inside the common frame (depth, repaint, visibility); false when it
    // stops before its label.
    virtual bool DrawContent() = 0;
    // The screen, in whole pixels.
    static int32_t ScreenWidth();
    static int32_t ScreenHeight();
    // Remembers the value a warning was last given for, so that a condition the renderer meets every
    // frame (no camera for its tracked object, no reference size, more icons than it draws) is warned
    // about once per change.
    struct ChangeReport
    {
        bool reported = false;
        int32_t value = 0;
        bool ShouldReport(int32_t v)
        {
            if (reported && value == v)
                return false;
            reported = true;
            value = v;
            return true;
        }
        void Clear() { reported = false; }
    };
    // Logs a value outside its table (the fixed text, then the value), each time it is met.
    void ReportError(int32_t value, const char* message);
    void ReportWarningOnce(ChangeReport& report, int32_t key, const char* message);

private:
    void CreateMaterials();
    scripting::Ref<QuarnEngine::Material> MaterialFor(VitraneGuiDrawKind kind);
    void Draw(VitraneGuiDraw& draw);
    void DrawFill(VitraneGuiDrawKind kind, const QuarnEngine::Rect& rect, const scripting::Ref<QuarnEngine::Texture>& texture, bool invert,
                  const QuarnEngine::Rect& bounds, const QuarnEngine::Color& color, float progress);
    void DrawLayers(const scripting::Ref<VitraneTextureLayerArray>& layers);
    bool ChooseCamera(scripting::Ref<QuarnEngine::Camera>& camera);

    scripting::Ref<scripting::Array<scripting::Ref<QuarnEngine::Material>>> m_Materials;
    bool m_MaterialsMissing = false;
    ChangeReport m_CameraReport;
};
} // namespace VitraneToolkit
