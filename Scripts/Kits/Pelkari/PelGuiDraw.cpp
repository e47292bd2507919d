/*
 * Draws straight lines as one stretched unit image each, and curves as chains of such lines.
 * DrawLine picks a placement from the platform code, and both placements end in one routine that
 * saves the canvas colour and matrix, multiplies its steps onto the matrix, draws the image and
 * puts both back. All drawing goes through the current canvas, which is the engine's own GUI
 * unless another has been installed. The two line textures are built when first needed and then
 * kept for later lines.
 */
#include "Scripts/Kits/Pelkari/PelGuiDraw.h"

#include <cmath>
#include <initializer_list>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Kits/Pelkari/PelLog.h"

namespace PelLevelManager
{
namespace
{
using QuarnEngine::Color;
using QuarnEngine::Matrix4x4;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::Ref;

constexpr float kPelDegreesToRadians = 0.017453292f;
constexpr const char* kPelNoImmediateGui = "The engine's immediate-mode GUI does not offer what line drawing needs in this build: lines are not drawn";

// The engine's immediate-mode GUI, reached through its script classes by name (QuarnEngine.GUI's
// colour and image drawing, QuarnEngine.GUIClip's matrix and unclipping). A member this build lacks is
// reported once, and the call does nothing.
class PelEngineGuiCanvas final : public PelGuiCanvas
{
public:
    Color GetColor() override
    {
        const scripting::Value color = Call("GUI", "get_color", {});
        // A missing member gives an empty value, not a struct, so the getter answers opaque white;
        // the matrix getter falls back to identity in the same way, and Unclip returns its point
        // unchanged.
        return color.GetKind() == scripting::ValueKind::Struct ? scripting::Unbox<Color>(color) : Color(1.0f, 1.0f, 1.0f, 1.0f);
    }
    void SetColor(const Color& color) override { Call("GUI", "set_color", {scripting::Box(color)}); }
    Matrix4x4 GetMatrix() override
    {
        const scripting::Value matrix = Call("GUIClip", "GetMatrix", {});
        return matrix.GetKind() == scripting::ValueKind::Struct ? scripting::Unbox<Matrix4x4>(matrix) : Matrix4x4::get_identity();
    }
    void SetMatrix(const Matrix4x4& matrix) override { Call("GUIClip", "SetMatrix", {scripting::Box(matrix)}); }
    Vector2 Unclip(const Vector2& point) override
    {
        const scripting::Value unclipped = Call("GUIClip", "Unclip", {scripting::Box(point)});
        return unclipped.GetKind() == scripting::ValueKind::Struct ? scripting::Unbox<Vector2>(unclipped) : point;
    }
    void DrawImage(const QuarnEngine::Rect& rect, const Ref<QuarnEngine::Texture>& texture) override
    {
        Call("GUI", "DrawImage", {scripting::Box(rect), scripting::Value(texture)});
    }

private:
    // Looks the method up again on every call, by name and by argument count, so the length of the
    // argument list must match the wanted overload. An instance method counts as missing, because
    // Invoke is given no target.
    static scripting::Value Call(const char* className, const char* methodName, std::vector<scripting::Value> arguments)
    {
        const scripting::ScriptClass* type = scripting::ScriptRegistry::Get().FindClass("QuarnEngine.dll", "QuarnEngine", className);
        const scripting::ScriptMethod* method = type != nullptr ? type->FindMethod(methodName, static_cast<int>(arguments.size())) : nullptr;
        if (method == nullptr || !method->IsStatic())
        {
            PelLog::WarningOnce(scripting::Value(kPelNoImmediateGui));
            return scripting::Value();
        }
        return method->Invoke(nullptr, arguments);
    }
};

PelEngineGuiCanvas g_PelEngineCanvas;
// Null means the engine canvas. The pointer is not owned here, so an installed canvas must outlive
// its use or be replaced through SetCanvas first.
PelGuiCanvas* g_PelCanvas = nullptr;

// Multiplies the step on the left, so it acts after everything already in the matrix. Successive
// calls therefore apply in the order they are written, and swapping two of them changes the
// result.
void PelPrepend(PelGuiCanvas& canvas, const Matrix4x4& step) { canvas.SetMatrix(Matrix4x4::Multiply(step, canvas.GetMatrix())); }

// Moves the pivot to the origin, scales, and moves it back, so the pivot itself stays fixed. If
// Unclip leaves the pivot x at -0.5, a scale of 100 takes x = 0.5 to -0.5 + 1 x 100 = 99.5.
void PelScaleAroundPivot(PelGuiCanvas& canvas, const Vector2& scale, const Vector2& pivot)
{
    const Vector2 p = canvas.Unclip(pivot);
    const Vector3 at(p.x, p.y, 0.0f);
    const auto identity = QuarnEngine::Quaternion::get_identity();
    PelPrepend(canvas, Matrix4x4::Multiply(Matrix4x4::TRS(at, identity, Vector3(scale.x, scale.y, 1.0f)), Matrix4x4::TRS(-at, identity, Vector3(1.0f, 1.0f, 1.0f))));
}

// Built like the scaling step, with the angle in degrees about the z axis. The pivot is unclipped
// first because the matrix being changed works in clip space.
void PelRotateAroundPivot(PelGuiCanvas& canvas, float angle, const Vector2& pivot)
{
    const Vector2 p = canvas.Unclip(pivot);
    const Vector3 at(p.x, p.y, 0.0f);
    const Vector3 one(1.0f, 1.0f, 1.0f);
    PelPrepend(canvas, Matrix4x4::Multiply(Matrix4x4::TRS(at, QuarnEngine::Quaternion::Euler(0.0f, 0.0f, angle), one),
                                           Matrix4x4::TRS(-at, QuarnEngine::Quaternion::get_identity(), one)));
}

// The angle in degrees from the x axis to the line, negative when it runs downwards.
float PelLineAngle(const Vector2& a, const Vector2& b)
{
    // The angle alone does not tell up from down, so the y comparison supplies the sign: a line
    // from (0, 0) to (1, -1) measures 45 and returns -45. A level line keeps its positive value,
    // 180 when it points left.
    const float angle = Vector3::Angle(Vector3(b.x - a.x, b.y - a.y, 0.0f), Vector3(1.0f, 0.0f, 0.0f));
    return a.y > b.y ? -angle : angle;
}

// The anti-aliased form writes rows 0 to 2 and so needs a height of 3; the solid form writes row 0
// only. The outer rows are white with zero alpha, so only opacity changes across the line, not its
// colour.
Ref<QuarnEngine::Texture2D> PelMakeLineTexture(int32_t height, bool antiAliased)
{
    auto texture = QuarnEngine::Texture2D::New(1, height, static_cast<QuarnEngine::TextureFormat>(5), true);
    if (antiAliased)
    {
        texture->SetPixel(0, 0, Color(1.0f, 1.0f, 1.0f, 0.0f));
        texture->SetPixel(0, 1, Color(1.0f, 1.0f, 1.0f, 1.0f));
        texture->SetPixel(0, 2, Color(1.0f, 1.0f, 1.0f, 0.0f));
    }
    else
        texture->SetPixel(0, 0, Color(1.0f, 1.0f, 1.0f, 1.0f));
    texture->Apply();
    return texture;
}

// Draws one line: the matrix steps that put the unit rectangle on the line differ in their last
// translation only.
void PelDrawLineWith(const Vector2& a, const Vector2& b, const Color& color, float width, bool antiAlias, bool shifted)
{
    PelGuiCanvas& canvas = PelGuiDraw::Canvas();
    const Color savedColor = canvas.GetColor();
    const Matrix4x4 savedMatrix = canvas.GetMatrix();
    // Only the middle third of the anti-aliased texture is opaque, so the quad is made three times
    // as thick to keep the visible core at the requested width: 2 becomes 6.
    const float drawWidth = antiAlias ? 3.0f * width : width;
    const float angle = PelLineAngle(a, b);
    const float length = Vector2::Distance(a, b);
    const Vector3 pivot(a.x, a.y, 0.0f);
    // The centred placement skips lines of 0.01 or shorter; the shifted one draws at any length.
    if (shifted || length > 0.01f)
    {
        canvas.SetColor(color);
        // These four steps build on one another and must keep this order: out to the start point,
        // stretch to length by thickness, back by the same amount, then turn about (0, 0).
        PelPrepend(canvas, PelGuiDraw::TranslationMatrix(pivot));
        PelScaleAroundPivot(canvas, Vector2(length, drawWidth), Vector2(-0.5f, 0.0f));
        PelPrepend(canvas, PelGuiDraw::TranslationMatrix(-pivot));
        PelRotateAroundPivot(canvas, angle, Vector2(0.0f, 0.0f));
        const float s = std::sin(angle * kPelDegreesToRadians);
        Vector3 last;
        // The correction grows with the sine of the angle. A level line gets none and moves by the
        // start point alone; at 90 degrees, length 100 and drawn width 2 it adds (1, -50).
        if (shifted)
            last = pivot + Vector3(0.5f * drawWidth, -0.5f * length, 0.0f) * s;
        else
        {
            const Vector3 halfDelta((b.x - a.x) * 0.5f, (b.y - a.y) * 0.5f, 0.0f);
            // Half of the drawn thickness, expressed in the caller's width: 1.5 x 2 = 3 is half of
            // the tripled 6. The offset below points that far along the line's normal, (-sin,
            // cos).
            const float k = antiAlias ? 1.5f : 0.5f;
            const Vector3 offset(-k * width * s, k * width * std::cos(angle * kPelDegreesToRadians), 0.0f);
            last = pivot - offset - halfDelta;
        }
        PelPrepend(canvas, PelGuiDraw::TranslationMatrix(last));
        const Ref<QuarnEngine::Texture2D> texture = antiAlias ? PelGuiDraw::AntiAliasedLineTexture() : PelGuiDraw::SolidLineTexture();
        canvas.DrawImage(QuarnEngine::Rect(0.0f, 0.0f, 1.0f, 1.0f), Ref<QuarnEngine::Texture>(texture));
    }
    // Restored outside the condition, so a skipped line also leaves the canvas as it was found.
    canvas.SetMatrix(savedMatrix);
    canvas.SetColor(savedColor);
}
} // namespace

PelGuiCanvas::~PelGuiCanvas() = default;

void PelGuiDraw::SetCanvas(PelGuiCanvas* canvas) { g_PelCanvas = canvas; }
PelGuiCanvas& PelGuiDraw::Canvas() { return g_PelCanvas != nullptr ? *g_PelCanvas : g_PelEngineCanvas; }
bool PelGuiDraw::UsesEngineCanvas() { return &Canvas() == &g_PelEngineCanvas; }

Ref<QuarnEngine::Texture2D> PelGuiDraw::AntiAliasedLineTexture()
{
    static Ref<QuarnEngine::Texture2D> s_Texture;
    // Asks the engine whether the object still exists, since the static reference can outlast the
    // texture it points to. A destroyed texture is rebuilt here on the next request.
    if (!QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(s_Texture)))
        s_Texture = PelMakeLineTexture(3, true);
    return s_Texture;
}

Ref<QuarnEngine::Texture2D> PelGuiDraw::SolidLineTexture()
{
    static Ref<QuarnEngine::Texture2D> s_Texture;
    if (!QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(s_Texture)))
        s_Texture = PelMakeLineTexture(1, false);
    return s_Texture;
}

Matrix4x4 PelGuiDraw::TranslationMatrix(Vector3 offset)
{
    return Matrix4x4::TRS(offset, QuarnEngine::Quaternion::get_identity(), Vector3(1.0f, 1.0f, 1.0f));
}

// Other platform codes fall through without drawing. DrawLineCentred and DrawLineShifted do no
// such check, so calling them directly draws on any platform.
void PelGuiDraw::DrawLine(Vector2 start, Vector2 end, Color color, float width, bool antiAlias)
{
    const int32_t platform = QuarnEngine::Application::get_platform();
    if (platform == kShiftedPlatform)
        DrawLineShifted(start, end, color, width, antiAlias);
    else if (platform == kCentredPlatform)
        DrawLineCentred(start, end, color, width, antiAlias);
}

void PelGuiDraw::DrawLineCentred(Vector2 start, Vector2 end, Color color, float width, bool antiAlias)
{
    PelDrawLineWith(start, end, color, width, antiAlias, false);
}

void PelGuiDraw::DrawLineShifted(Vector2 start, Vector2 end, Color color, float width, bool antiAlias)
{
    PelDrawLineWith(start, end, color, width, antiAlias, true);
}

// Cubic Bezier weights u^3, 3u^2t, 3ut^2 and t^3 with u = 1 - t. At t = 0.5 they are 0.125, 0.375,
// 0.375 and 0.125, which add up to 1; t = 0 gives the start and t = 1 the end.
Vector2 PelGuiDraw::BezierPoint(Vector2 start, Vector2 startTangent, Vector2 end, Vector2 endTangent, float t)
{
    const float u = 1.0f - t;
    // Each point is multiplied by its factors one after another, left to right (3 first), not by
    // their product: the rounding of every step is the curve's.
    const auto term = [](Vector2 point, std::initializer_list<float> factors) {
        for (const float factor : factors)
            point = Vector2::Multiply(point, factor);
        return point;
    };
    Vector2 p = term(start, {u, u, u});
    p = Vector2::Add(p, term(startTangent, {3.0f, u, u, t}));
    p = Vector2::Add(p, term(endTangent, {3.0f, u, t, t}));
    return Vector2::Add(p, term(end, {t, t, t}));
}

void PelGuiDraw::DrawBezier(Vector2 start, Vector2 startTangent, Vector2 end, Vector2 endTangent, Color color, float width, bool antiAlias, int32_t segments)
{
    Vector2 previous = BezierPoint(start, startTangent, end, endTangent, 0.0f);
    // With 4 segments t runs 0.25, 0.5, 0.75, 1, so the last piece ends on the curve's end point.
    // Each piece starts where the previous one stopped, and a count of zero or less draws nothing.
    for (int32_t i = 1; i <= segments; ++i)
    {
        const Vector2 next = BezierPoint(start, startTangent, end, endTangent, static_cast<float>(i) / static_cast<float>(segments));
        DrawLine(previous, next, color, width, antiAlias);
        previous = next;
    }
}
} // namespace PelLevelManager
