/*
 * Draws a bar whose image is moved, turned and scaled by curves evaluated at the displayed value.
 * Update finds the reference size from the layers or the image, and Layout stores the rounded box
 * that BarRect returns. DrawContent refreshes that box, paints the background layers, lets
 * DrawTransformed build the GUI matrix and draw the image, then paints the foreground layers. The
 * reference size is set in Update alone, so the image appears only after an update has found a
 * texture.
 */
#include "Scripts/Kits/Vitrane/VitraneGuiRendererTransform.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/GUI.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Kits/Vitrane/VitraneObjects.h"
#include "Scripts/Kits/Vitrane/VitraneLibrary.h"

namespace VitraneToolkit
{
namespace
{
using QuarnEngine::Matrix4x4;
using QuarnEngine::Object;
using QuarnEngine::Quaternion;
using QuarnEngine::Rect;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::Ref;

Matrix4x4 VitraneGuiMove(const Vector3& by) { return Matrix4x4::TRS(by, Quaternion::get_identity(), Vector3(1.0f, 1.0f, 1.0f)); }
Matrix4x4 VitraneGuiTurn(const Quaternion& q) { return Matrix4x4::TRS(Vector3(), q, Vector3(1.0f, 1.0f, 1.0f)); }

// Writes size only when it returns true. With firstOnly the search ends at the first layer, even
// if that layer is null or has no texture; otherwise such layers are passed over.
bool VitraneGuiFirstTexture(const Ref<VitraneTextureLayerArray>& layers, bool firstOnly, Vector2& size)
{
    if (!layers)
        return false;
    for (int32_t i = 0; i < layers->Length(); ++i)
    {
        const Ref<VitraneTextureLayer> layer = (*layers)[i];
        if (layer && layer->HasTexture())
        {
            size = Vector2(static_cast<float>(layer->Width()), static_cast<float>(layer->Height()));
            return true;
        }
        if (firstOnly)
            return false;
    }
    return false;
}
} // namespace

VitraneGuiRendererTransform::VitraneGuiRendererTransform() = default;
VitraneGuiRendererTransform::~VitraneGuiRendererTransform() = default;

Vector2 VitraneGuiRendererTransform::PositionInPixels()
{
    if (positionRelativeToScreen)
        return Vector2(position.x * static_cast<float>(ScreenWidth()), position.y * static_cast<float>(ScreenHeight()));
    return position;
}

Vector2 VitraneGuiRendererTransform::NativeSize()
{
    Vector2 native;
    // Only the first layer of each list counts here, unlike in Update, which searches them all.
    if (VitraneGuiFirstTexture(backgroundLayers, true, native) || VitraneGuiFirstTexture(foregroundLayers, true, native))
        return native;
    if (image && image->HasTexture())
        return Vector2(static_cast<float>(image->Width()), static_cast<float>(image->Height()));
    return Vector2(1.0f, 1.0f);
}

void VitraneGuiRendererTransform::Layout()
{
    const Vector2 pixels = SizeInPixels();
    m_DrawnSize = RoundVector(pixels);
    m_DrawnPosition = ScreenPosition(RoundVector(PositionInPixels()), pixels);
}

void VitraneGuiRendererTransform::Update()
{
    RunEffects();
    Vector2 reference;
    // When no texture is found anywhere, the previous reference size stays in force.
    if (VitraneGuiFirstTexture(backgroundLayers, false, reference) || VitraneGuiFirstTexture(foregroundLayers, false, reference))
        m_ReferenceSize = reference;
    else if (image && image->HasTexture())
        m_ReferenceSize = Vector2(static_cast<float>(image->Width()), static_cast<float>(image->Height()));
    Layout();
}

bool VitraneGuiRendererTransform::DrawContent()
{
    // Size, position or screen may have changed since the last update, so the box is worked out
    // again before anything is drawn.
    Layout();
    DrawBackgroundLayers();
    if (image && image->HasTexture())
        DrawTransformed();
    DrawForegroundLayers();
    return true;
}

// Relies on the box from the last Layout and on a non-null image, which DrawContent checks before
// calling.
void VitraneGuiRendererTransform::DrawTransformed()
{
    // Before any Update has found a texture the reference has a zero side: the scale would be infinite.
    if (m_ReferenceSize.x == 0.0f || m_ReferenceSize.y == 0.0f)
    {
        ReportWarningOnce(m_ReferenceReport, 0, kZeroReferenceWarning);
        return;
    }
    m_ReferenceReport.Clear();
    const float v = displayedValue;
    const float wd = m_DrawnSize.x;
    const float hd = m_DrawnSize.y;
    const float iw = static_cast<float>(image->Width());
    const float ih = static_cast<float>(image->Height());
    Vector3 t;
    if (translateEnabled)
    {
        const Vector2 o = VitranePresent(translateFunction).Evaluate(v);
        // The curve gives the offset in parts of the drawn box: 0.5 with a box 200 wide moves the
        // image 100 pixels.
        t = Vector3(o.x * wd, o.y * hd, 0.0f);
    }
    const Quaternion q = rotateEnabled ? VitranePresent(rotateFunction).Evaluate(v) : Quaternion::get_identity();
    const Vector3 s = scaleEnabled ? VitranePresent(scaleFunction).Evaluate(v) : Vector3(1.0f, 1.0f, 1.0f);
    // Each new matrix multiplies from the left, so the steps act on the image in the order
    // written. The pivot must reach the origin first, or the scale and turn would act about the
    // image's corner.
    Matrix4x4 m = Matrix4x4::get_identity();
    m = VitraneGuiMove(Vector3(-iw * imagePivot.x, -ih * imagePivot.y, 0.0f)) * m;
    m = Matrix4x4::Scale(s) * m;
    m = VitraneGuiTurn(q) * m;
    // A reference of 200 x 40 drawn in a box of 100 x 20 scales the image by 0.5 both ways. As
    // this follows the turn, unequal factors stretch the turned image along the screen axes.
    m = Matrix4x4::Scale(Vector3(wd / m_ReferenceSize.x, hd / m_ReferenceSize.y, 1.0f)) * m;
    m = VitraneGuiMove(Vector3(m_DrawnPosition.x, m_DrawnPosition.y, 0.0f)) * m;
    // Brings the pivot to the middle of the box: position (10, 10) and size 100 x 20 put it at
    // (60, 20). The curve's offset comes after this, so it is neither turned nor scaled.
    m = VitraneGuiMove(Vector3(wd * 0.5f, hd * 0.5f, 0.0f)) * m;
    m = VitraneGuiMove(t) * m;
    QuarnEngine::GUI::set_matrix(m);
    // The rectangle is in the image's own pixels from (0, 0); the matrix does all the placing.
    DrawTinted(Rect(0.0f, 0.0f, iw, ih), Ref<QuarnEngine::Texture>(image->texture), image->tint);
    // The image leaves the identity in force, not the matrix that was in force before it.
    QuarnEngine::GUI::set_matrix(Matrix4x4::get_identity());
}

void VitraneGuiRendererTransform::UpgradeDataUnconditionally()
{
    UpgradeSizing(legacyScreenSize, legacyNativeSize);
    version = kCurrentVersion;
}

void VitraneGuiRendererTransform::UpgradeData()
{
    // Data at any other version keeps its sizing as stored.
    if (version == kStartVersion)
        UpgradeDataUnconditionally();
}
} // namespace VitraneToolkit

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneGuiRendererTransform, VitraneToolkit::kVitraneLibrary, "VitraneGuiRendererTransform",
                               VITRANE_GUI_RENDERER_TRANSFORM_FIELDS)
{
    using VitraneToolkit::VitraneGuiRendererTransform;
    c.Base<VitraneToolkit::VitraneGuiRendererBase>();
    c.Method<&VitraneGuiRendererTransform::DrawTransformed>("DrawTransformed");
}
