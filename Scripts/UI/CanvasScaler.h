#pragma once
#include <cstdint>

#include "Scripts/Engine/Vector2.h"
#include "Scripts/UI/UIComponentBase.h"

namespace QuarnEngine
{
class Canvas;
}

namespace QuarnEngine::UI
{
enum class ScaleMode : int32_t
{
    FixedPixelSize = 0,
    ScaleWithScreen = 1,
    FixedPhysicalSize = 2,
};

enum class ScreenMatchMode : int32_t
{
    MatchWidthOrHeight = 0,
    ExpandCanvas = 1,
    ShrinkCanvas = 2,
};

enum class PhysicalUnit : int32_t
{
    Centimeters = 0,
    Millimeters = 1,
    Inches = 2,
    Points = 3,
    Picas = 4,
};

// Sets the scale factor and reference pixels per unit of the root canvas on its object every frame, from
// the screen and its settings, so that a UI laid out once keeps its designed size on screens of other
// resolutions and densities. The canvas is written only when a computed value differs from the one this
// scaler wrote last.
class CanvasScaler : public UIComponentBase
{
public:
    CanvasScaler();
    ~CanvasScaler() override;

    // Plain setters: the next frame step applies them. The scale factor's and the reference pixels per
    // unit's setters go by their script property names, since SetScaleFactor and
    // SetReferencePixelsPerUnit below write the canvas.
    ScaleMode GetScaleMode() const { return m_ScaleMode; }
    void SetScaleMode(ScaleMode value) { m_ScaleMode = value; }
    float GetReferencePixelsPerUnit() const { return m_ReferencePixelsPerUnit; }
    void set_referencePixelsPerUnit(float value) { m_ReferencePixelsPerUnit = value; }
    float GetScaleFactor() const { return m_ScaleFactor; }
    void set_scaleFactor(float value) { m_ScaleFactor = value; }
    Vector2 GetReferenceResolution() const { return m_ReferenceResolution; }
    void SetReferenceResolution(Vector2 value) { m_ReferenceResolution = value; }
    ScreenMatchMode GetScreenMatchMode() const { return m_ScreenMatchMode; }
    void SetScreenMatchMode(ScreenMatchMode value) { m_ScreenMatchMode = value; }
    float GetMatchWidthOrHeight() const { return m_MatchWidthOrHeight; }
    void SetMatchWidthOrHeight(float value) { m_MatchWidthOrHeight = value; }
    PhysicalUnit GetPhysicalUnit() const { return m_PhysicalUnit; }
    void SetPhysicalUnit(PhysicalUnit value) { m_PhysicalUnit = value; }
    float GetFallbackScreenDpi() const { return m_FallbackScreenDpi; }
    void SetFallbackScreenDpi(float value) { m_FallbackScreenDpi = value; }
    float GetDefaultSpriteDpi() const { return m_DefaultSpriteDpi; }
    void SetDefaultSpriteDpi(float value) { m_DefaultSpriteDpi = value; }
    float GetDynamicPixelsPerUnit() const { return m_DynamicPixelsPerUnit; }
    void SetDynamicPixelsPerUnit(float value) { m_DynamicPixelsPerUnit = value; }

    // Units of the physical unit per inch; 1 for an unknown unit.
    static float UnitsPerInch(PhysicalUnit unit);

    // The frame step: nothing without a root canvas; world-space canvases get their own policy, the
    // others the scale mode's.
    virtual void Handle();
    virtual void HandleWorldCanvas();
    virtual void HandleFixedPixelSize();
    virtual void HandleScaleWithScreen();
    virtual void HandleFixedPhysicalSize();
    // Write to the canvas when the value differs from the one written last (exactly).
    void SetScaleFactor(float value);
    void SetReferencePixelsPerUnit(float value);

    void OnEnable() override;
    void OnDisable() override;
    void Update();

    // Stored with the scene.
    ScaleMode m_ScaleMode = ScaleMode::FixedPixelSize;
    float m_ReferencePixelsPerUnit = 100.0f;
    float m_ScaleFactor = 1.0f;
    Vector2 m_ReferenceResolution{800.0f, 600.0f};
    ScreenMatchMode m_ScreenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float m_MatchWidthOrHeight = 0.0f;
    PhysicalUnit m_PhysicalUnit = PhysicalUnit::Points;
    float m_FallbackScreenDpi = 96.0f;
    float m_DefaultSpriteDpi = 96.0f;
    float m_DynamicPixelsPerUnit = 1.0f;

private:
    scripting::Ref<Canvas> m_Canvas;
    float m_LastScaleFactor = 1.0f;
    float m_LastReferencePixelsPerUnit = 100.0f;
};
} // namespace QuarnEngine::UI
