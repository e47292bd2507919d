/*
 * Computes a scale factor and a reference pixels per unit for a root canvas and writes them to it.
 * Enabling the component finds the canvas and applies the settings at once, and Update repeats
 * that every frame, which is how changed settings and screen sizes take effect. Handle picks a
 * policy by render mode and scale mode, and each policy ends in the two setters that write the
 * canvas. Those setters remember the last written values and skip equal ones. Disabling puts the
 * canvas back to 1 and 100.
 */
#include "Scripts/UI/CanvasScaler.h"

#include <cmath>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/FieldDisplayAttributes.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
CanvasScaler::CanvasScaler() = default;
CanvasScaler::~CanvasScaler() = default;

// The result divides the DPI in HandleFixedPhysicalSize: at 144 DPI a point covers 144 / 72 = 2
// pixels and a millimetre about 5.67.
float CanvasScaler::UnitsPerInch(PhysicalUnit unit)
{
    switch (unit)
    {
        case PhysicalUnit::Centimeters: return 2.54f;
        case PhysicalUnit::Millimeters: return 25.4f;
        case PhysicalUnit::Inches: return 1.0f;
        case PhysicalUnit::Points: return 72.0f;
        case PhysicalUnit::Picas: return 6.0f;
        default: return 1.0f;
    }
}

void CanvasScaler::Handle()
{
    // A destroyed canvas compares equal to null here. Nested canvases are left alone, so a scaler
    // on one has no effect while it stays nested.
    if (Object::OperatorEqual(scripting::Ref<Object>(m_Canvas), nullptr) || !m_Canvas->get_isRootCanvas())
        return;
    // Tested before the scale mode, which therefore has no influence on a world-space canvas.
    if (m_Canvas->get_renderMode() == RenderMode::WorldSpace)
    {
        HandleWorldCanvas();
        return;
    }
    switch (m_ScaleMode)
    {
        case ScaleMode::FixedPixelSize: HandleFixedPixelSize(); break;
        case ScaleMode::ScaleWithScreen: HandleScaleWithScreen(); break;
        case ScaleMode::FixedPhysicalSize: HandleFixedPhysicalSize(); break;
        default: break;
    }
}

void CanvasScaler::HandleWorldCanvas()
{
    // A world-space canvas is not fitted to the screen; its scale factor carries the pixel density
    // for dynamically created bitmaps such as text.
    SetScaleFactor(m_DynamicPixelsPerUnit);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::HandleFixedPixelSize()
{
    SetScaleFactor(m_ScaleFactor);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::HandleScaleWithScreen()
{
    const float width = static_cast<float>(Screen::get_width());
    const float height = static_cast<float>(Screen::get_height());
    float scale = 0.0f;
    switch (m_ScreenMatchMode)
    {
        case ScreenMatchMode::MatchWidthOrHeight:
        {
            // Interpolating the logarithms makes a match of 0.5 the geometric mean of the two ratios.
            const float widthLog = Mathf::Log(width / m_ReferenceResolution.x, 2.0f);
            const float heightLog = Mathf::Log(height / m_ReferenceResolution.y, 2.0f);
            // The range attribute on the field does not bind the C++ setter, which stores any
            // value, so the match is clamped to 0..1 here.
            const float match = Mathf::ClampUnit(m_MatchWidthOrHeight);
            // With a reference of 800 by 600 and a screen of 1600 by 900, the ratios are 2 and 1.5
            // and their logarithms 1 and about 0.585. A match of 0 gives 2, a match of 1 gives
            // 1.5, and 0.5 gives 2 to the power 0.792, about 1.73. A plain average would give
            // 1.75.
            scale = Mathf::Pow(2.0f, widthLog + (heightLog - widthLog) * match);
            break;
        }
        // The smaller ratio keeps the canvas at least as large as the reference on both axes: 1600
        // by 900 against 800 by 600 gives 1.5, and the screen then measures about 1067 by 600
        // units.
        case ScreenMatchMode::ExpandCanvas:
            scale = Mathf::Min(width / m_ReferenceResolution.x, height / m_ReferenceResolution.y);
            break;
        // The larger ratio keeps the canvas no larger than the reference on either axis: the same
        // screen gives 2 and measures 800 by 450 units.
        case ScreenMatchMode::ShrinkCanvas:
            scale = Mathf::Max(width / m_ReferenceResolution.x, height / m_ReferenceResolution.y);
            break;
        default: break;
    }
    SetScaleFactor(scale);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::HandleFixedPhysicalSize()
{
    const float reported = Screen::get_dpi();
    // A reported DPI of exactly 0 means the density is unknown, and the fallback setting takes its
    // place.
    const float dpi = reported == 0.0f ? m_FallbackScreenDpi : reported;
    const float unitsPerInch = UnitsPerInch(m_PhysicalUnit);
    // The scale factor becomes the number of pixels per physical unit. With points at 96 DPI it is
    // 96 / 72, about 1.33.
    SetScaleFactor(dpi / unitsPerInch);
    // Corrects the sprite density for the chosen unit. With the default 100 and a sprite DPI of
    // 96, points give 100 * 72 / 96 = 75. The screen's DPI plays no part, since the scale factor
    // already accounts for it.
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit * unitsPerInch / m_DefaultSpriteDpi);
}

// Compares with the value this scaler wrote last, not with what the canvas holds now. A change
// made to the canvas by other code therefore stays until the computed value changes.
void CanvasScaler::SetScaleFactor(float value)
{
    // A canvas destroyed under an enabled scaler has nothing left to write to.
    if (value == m_LastScaleFactor || !Object::OperatorBool(scripting::Ref<Object>(m_Canvas)))
        return;
    m_Canvas->set_scaleFactor(value);
    // Recorded only after a real write, so the remembered value does not run ahead of the canvas
    // when the write is skipped.
    m_LastScaleFactor = value;
}

void CanvasScaler::SetReferencePixelsPerUnit(float value)
{
    // A canvas destroyed under an enabled scaler has nothing left to write to.
    if (value == m_LastReferencePixelsPerUnit || !Object::OperatorBool(scripting::Ref<Object>(m_Canvas)))
        return;
    m_Canvas->set_referencePixelsPerUnit(value);
    m_LastReferencePixelsPerUnit = value;
}

void CanvasScaler::OnEnable()
{
    UIComponentBase::OnEnable();
    // Looked up on each enable and kept for the frame steps, so Update does not search for the
    // component every frame.
    m_Canvas = GetComponent<Canvas>();
    // Applies the settings right away instead of waiting for the first Update.
    Handle();
}

void CanvasScaler::OnDisable()
{
    // These are also the starting values of the two remembered fields, so a scaler that has
    // written nothing else leaves its canvas untouched here. After a reset the remembered values
    // are 1 and 100 again, and the next enable writes whatever differs from them.
    SetScaleFactor(1.0f);
    SetReferencePixelsPerUnit(100.0f);
    UIComponentBase::OnDisable();
}

void CanvasScaler::Update()
{
    // The property setters only store their values and the screen is polled, so this call is what
    // brings later changes to the canvas. In an unchanged frame the setters find equal values and
    // write nothing.
    Handle();
}
} // namespace QuarnEngine::UI

// Each enumerator is registered by name with its C++ value, so a new scale mode needs an entry
// here as well as a case in Handle.
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::ScaleMode, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "ScaleMode")
{
    using QuarnEngine::UI::ScaleMode;
    c.Item("FixedPixelSize", ScaleMode::FixedPixelSize);
    c.Item("ScaleWithScreen", ScaleMode::ScaleWithScreen);
    c.Item("FixedPhysicalSize", ScaleMode::FixedPhysicalSize);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::ScreenMatchMode, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "ScreenMatchMode")
{
    using QuarnEngine::UI::ScreenMatchMode;
    c.Item("MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight);
    c.Item("ExpandCanvas", ScreenMatchMode::ExpandCanvas);
    c.Item("ShrinkCanvas", ScreenMatchMode::ShrinkCanvas);
}

// A new unit also needs its own case in UnitsPerInch, or it is treated like inches.
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::PhysicalUnit, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "PhysicalUnit")
{
    using QuarnEngine::UI::PhysicalUnit;
    c.Item("Centimeters", PhysicalUnit::Centimeters);
    c.Item("Millimeters", PhysicalUnit::Millimeters);
    c.Item("Inches", PhysicalUnit::Inches);
    c.Item("Points", PhysicalUnit::Points);
    c.Item("Picas", PhysicalUnit::Picas);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::CanvasScaler, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "CanvasScaler")
{
    using QuarnEngine::FieldHintAttribute;
    using QuarnEngine::SerializeField;
    using QuarnEngine::UI::CanvasScaler;
    c.Base<QuarnEngine::UI::UIComponentBase>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Layout/Canvas Scaler");
    // Declares the canvas that OnEnable looks up as a required component of the same object.
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<QuarnEngine::Canvas>());
    // The ten settings are registered as private serialized fields although they are public
    // members in C++. The canvas reference and the last written values are not registered here;
    // they are working state that OnEnable and the setters fill.
    c.Field("m_ScaleMode", &CanvasScaler::m_ScaleMode, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FieldHintAttribute>("Determines how UI elements in the Canvas are scaled.");
    c.Field("m_ReferencePixelsPerUnit", &CanvasScaler::m_ReferencePixelsPerUnit, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FieldHintAttribute>("If a sprite has this 'Pixels Per Unit' setting, then one pixel in the sprite will cover one unit in the UI.");
    c.Field("m_ScaleFactor", &CanvasScaler::m_ScaleFactor, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FieldHintAttribute>("Scales all UI elements in the Canvas by this factor.");
    c.Field("m_ReferenceResolution", &CanvasScaler::m_ReferenceResolution, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FieldHintAttribute>("The resolution the UI layout is designed for. If the screen resolution is larger, the UI will be scaled up, and "
                                  "if it's smaller, the UI will be scaled down. This is done in accordance with the Screen Match Mode.");
    c.Field("m_ScreenMatchMode", &CanvasScaler::m_ScreenMatchMode, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FieldHintAttribute>("A mode used to scale the canvas area if the aspect ratio of the current resolution doesn't fit the reference "
                                  "resolution.");
    c.Field("m_MatchWidthOrHeight", &CanvasScaler::m_MatchWidthOrHeight, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<QuarnEngine::FieldValueRangeAttribute>(0.0f, 1.0f)
        .Attr<FieldHintAttribute>("Determines if the scaling is using the width or height as reference, or a mix in between.");
    c.Field("m_PhysicalUnit", &CanvasScaler::m_PhysicalUnit, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FieldHintAttribute>("The physical unit to specify positions and sizes in.");
    c.Field("m_FallbackScreenDpi", &CanvasScaler::m_FallbackScreenDpi, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FieldHintAttribute>("The DPI to assume if the screen DPI is not known.");
    c.Field("m_DefaultSpriteDpi", &CanvasScaler::m_DefaultSpriteDpi, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FieldHintAttribute>("The pixels per inch to use for sprites that have a 'Pixels Per Unit' setting that matches the 'Reference Pixels "
                                  "Per Unit' setting.");
    c.Field("m_DynamicPixelsPerUnit", &CanvasScaler::m_DynamicPixelsPerUnit, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FieldHintAttribute>("The amount of pixels per unit to use for dynamically created bitmaps in the UI, such as Text.");
    c.Property<&CanvasScaler::GetScaleMode, &CanvasScaler::SetScaleMode>("scaleMode");
    // This property and scaleFactor bind to the lower-case setters, which only store the setting.
    // Binding SetReferencePixelsPerUnit instead would write the canvas and leave the setting
    // unchanged, and the next Handle would overwrite the result.
    c.Property<&CanvasScaler::GetReferencePixelsPerUnit, &CanvasScaler::set_referencePixelsPerUnit>("referencePixelsPerUnit");
    c.Property<&CanvasScaler::GetScaleFactor, &CanvasScaler::set_scaleFactor>("scaleFactor");
    c.Property<&CanvasScaler::GetReferenceResolution, &CanvasScaler::SetReferenceResolution>("referenceResolution");
    c.Property<&CanvasScaler::GetScreenMatchMode, &CanvasScaler::SetScreenMatchMode>("screenMatchMode");
    c.Property<&CanvasScaler::GetMatchWidthOrHeight, &CanvasScaler::SetMatchWidthOrHeight>("matchWidthOrHeight");
    c.Property<&CanvasScaler::GetPhysicalUnit, &CanvasScaler::SetPhysicalUnit>("physicalUnit");
    c.Property<&CanvasScaler::GetFallbackScreenDpi, &CanvasScaler::SetFallbackScreenDpi>("fallbackScreenDpi");
    c.Property<&CanvasScaler::GetDefaultSpriteDpi, &CanvasScaler::SetDefaultSpriteDpi>("defaultSpriteDpi");
    c.Property<&CanvasScaler::GetDynamicPixelsPerUnit, &CanvasScaler::SetDynamicPixelsPerUnit>("dynamicPixelsPerUnit");
    c.Method<&CanvasScaler::Handle>("Handle", scripting::kMethodFamily);
    c.Method<&CanvasScaler::HandleWorldCanvas>("HandleWorldCanvas", scripting::kMethodFamily);
    c.Method<&CanvasScaler::HandleFixedPixelSize>("HandleFixedPixelSize", scripting::kMethodFamily);
    c.Method<&CanvasScaler::HandleScaleWithScreen>("HandleScaleWithScreen", scripting::kMethodFamily);
    c.Method<&CanvasScaler::HandleFixedPhysicalSize>("HandleFixedPhysicalSize", scripting::kMethodFamily);
    // Despite the similar name, this is not the setter of the scaleFactor property: it writes the
    // canvas directly and leaves m_ScaleFactor alone.
    c.Method<&CanvasScaler::SetScaleFactor>("SetScaleFactor", scripting::kMethodFamily);
    c.Method<&CanvasScaler::SetReferencePixelsPerUnit>("SetReferencePixelsPerUnit", scripting::kMethodFamily);
    c.Method<&CanvasScaler::Update>("Update", scripting::kMethodFamily);
}
