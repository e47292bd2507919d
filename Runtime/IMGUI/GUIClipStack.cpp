#include "Runtime/IMGUI/GUIClipStack.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/MatrixScopes.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/IMGUI/GUIDrawing.h"
#include "Runtime/IMGUI/GUIEventRecord.h"

namespace
{
// The base record of every pass reaches far beyond any screen, so nothing is cut by it.
constexpr float kGUIClipBaseExtent = 10000.0f;

float GUIClipSnap(float value) { return std::floor(value + 0.5f); }

Matrix4x4f GUIClipTranslationScale(float tx, float ty, float sx, float sy)
{
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(0, 0) = sx;
    m.Get(1, 1) = sy;
    m.Get(0, 3) = tx;
    m.Get(1, 3) = ty;
    return m;
}

// The size of what GUI drawing goes to: the active render texture, else the screen.
void GUIClipTargetSize(float& width, float& height)
{
    if (RenderTexture* target = RenderTexture::GetActive())
    {
        width = static_cast<float>(target->GetWidth());
        height = static_cast<float>(target->GetHeight());
        return;
    }
    ScreenManager* screen = GetScreenManagerPtr();
    width = screen != nullptr ? static_cast<float>(screen->GetWidth()) : 0.0f;
    height = screen != nullptr ? static_cast<float>(screen->GetHeight()) : 0.0f;
}
} // namespace

GUIClipStack::GUIClipStack()
{
    m_Matrix.SetIdentity();
    m_InverseMatrix.SetIdentity();
}

Vector2f GUIClipStack::MultiplyPoint(const Matrix4x4f& m, const Vector2f& point)
{
    const float w = m.Get(3, 0) * point.x + m.Get(3, 1) * point.y + m.Get(3, 3);
    if (!(std::fabs(w) > 1e-7f))
        return Vector2f(0.0f, 0.0f);
    return Vector2f((m.Get(0, 0) * point.x + m.Get(0, 1) * point.y + m.Get(0, 3)) / w,
                    (m.Get(1, 0) * point.x + m.Get(1, 1) * point.y + m.Get(1, 3)) / w);
}

void GUIClipStack::BeginOnGUI(GUIEventRecord& event)
{
    m_MousePosition = Vector2f(event.mousePosition[0], event.mousePosition[1]);
    m_PreviousMousePosition = Vector2f(event.mousePosition[0] - event.delta[0], event.mousePosition[1] - event.delta[1]);
    m_Matrix.SetIdentity();
    m_InverseMatrix.SetIdentity();
    m_Records.clear();
    GUIClipRecord base;
    base.physicalRect = Rectf(-kGUIClipBaseExtent, -kGUIClipBaseExtent, 4.0f * kGUIClipBaseExtent, 4.0f * kGUIClipBaseExtent);
    base.screenRect = base.physicalRect;
    base.scrollOffset = Vector2f(kGUIClipBaseExtent, kGUIClipBaseExtent);
    m_Records.push_back(base);
    Apply(event, m_Records.back());
}

void GUIClipStack::EndOnGUI(GUIEventRecord& event)
{
    if (m_Records.size() == 1 || event.type == kGUIEventIgnore || event.type == kGUIEventUsed)
    {
        if (!m_Records.empty())
            m_Records.pop_back();
    }
    else if (m_Records.empty())
    {
        ErrorString("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)");
        return;
    }
    else
    {
        ErrorString("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)");
        m_Records.pop_back();
    }
    event.mousePosition[0] = m_MousePosition.x;
    event.mousePosition[1] = m_MousePosition.y;
    event.delta[0] = m_MousePosition.x - m_PreviousMousePosition.x;
    event.delta[1] = m_MousePosition.y - m_PreviousMousePosition.y;
}

void GUIClipStack::Push(GUIEventRecord& event, const Rectf& screenRect, const Vector2f& scrollOffset, const Vector2f& renderOffset,
                        bool resetOffset)
{
    if (m_Records.empty())
    {
        ErrorString("GUIClip pushing empty stack not allowed.");
        return;
    }
    const GUIClipRecord& parent = m_Records.back();
    const float ax = screenRect.x + parent.physicalRect.x + parent.scrollOffset.x;
    const float ay = screenRect.y + parent.physicalRect.y + parent.scrollOffset.y;
    const float right = ax + screenRect.width;
    const float bottom = ay + screenRect.height;
    const float x = std::max(ax, parent.physicalRect.x);
    const float y = std::max(ay, parent.physicalRect.y);
    const float width = std::max(std::min(right, parent.physicalRect.GetXMax()), x) - x;
    const float height = std::max(std::min(bottom, parent.physicalRect.GetYMax()), y) - y;

    GUIClipRecord record;
    record.physicalRect = Rectf(x, y, width, height);
    record.screenRect = screenRect;
    record.scrollOffset = Vector2f(ax < parent.physicalRect.x ? scrollOffset.x + (ax - parent.physicalRect.x) : scrollOffset.x,
                                   ay < parent.physicalRect.y ? scrollOffset.y + (ay - parent.physicalRect.y) : scrollOffset.y);
    record.globalScrollOffset = record.scrollOffset + parent.globalScrollOffset;
    record.renderOffset = resetOffset ? record.scrollOffset + Vector2f(x, y) + renderOffset : parent.renderOffset + renderOffset;
    m_Records.push_back(record);
    Apply(event, m_Records.back());
}

void GUIClipStack::Pop(GUIEventRecord& event)
{
    if (m_Records.size() < 2)
    {
        ErrorString("Invalid GUIClip stack popping");
        return;
    }
    m_Records.pop_back();
    Apply(event, m_Records.back());
}

Vector2f GUIClipStack::Unclip(const Vector2f& point) const
{
    if (m_Records.empty())
        return Vector2f(0.0f, 0.0f);
    const GUIClipRecord& top = m_Records.back();
    const Vector2f p = MultiplyPoint(m_Matrix, point);
    return Vector2f(p.x + top.scrollOffset.x + top.physicalRect.x, p.y + top.scrollOffset.y + top.physicalRect.y);
}

Vector2f GUIClipStack::Clip(const Vector2f& point) const
{
    if (m_Records.empty())
        return Vector2f(0.0f, 0.0f);
    const GUIClipRecord& top = m_Records.back();
    const Vector2f p = MultiplyPoint(m_InverseMatrix, point);
    return Vector2f(p.x - top.scrollOffset.x - top.physicalRect.x, p.y - top.scrollOffset.y - top.physicalRect.y);
}

void GUIClipStack::SetMatrix(GUIEventRecord& event, const Matrix4x4f& matrix)
{
    Matrix4x4f inverse;
    if (!Matrix4x4f::InvertFull(matrix, inverse))
    {
        ErrorString("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale by 0 on Z-axis?");
        return;
    }
    m_Matrix = matrix;
    m_InverseMatrix = inverse;
    if (!m_Records.empty())
        Apply(event, m_Records.back());
}

void GUIClipStack::CalculateMouseValues(GUIEventRecord& event)
{
    if (m_Records.empty())
        return;
    const Vector2f local = Clip(m_MousePosition);
    event.mousePosition[0] = local.x;
    event.mousePosition[1] = local.y;
    const GUIClipRecord& top = m_Records.back();
    const Vector2f q = MultiplyPoint(m_InverseMatrix, m_MousePosition);
    m_MouseInsideClip = top.physicalRect.x <= q.x && q.x < top.physicalRect.GetXMax() && top.physicalRect.y <= q.y &&
                        q.y < top.physicalRect.GetYMax();
    // A scroll wheel's delta is a scroll amount, not a movement.
    if (event.type != kGUIEventScrollWheel)
    {
        const Vector2f previous = Clip(m_PreviousMousePosition);
        event.delta[0] = local.x - previous.x;
        event.delta[1] = local.y - previous.y;
    }
}

void GUIClipStack::Apply(GUIEventRecord& event, const GUIClipRecord& record)
{
    CalculateMouseValues(event);
    m_VisibleRect = Rectf(-record.scrollOffset.x, -record.scrollOffset.y, record.physicalRect.width, record.physicalRect.height);
    if (event.type == kGUIEventRepaint)
    {
        if (GfxDevice* device = GetGfxDevicePtr())
        {
            const float x0 = GUIClipSnap(record.physicalRect.x - record.renderOffset.x);
            const float y0 = GUIClipSnap(record.physicalRect.y - record.renderOffset.y);
            // An empty clip shows nothing (the clip texture masks all of it); a one-pixel projection keeps
            // the matrices finite.
            const float w = std::max(GUIClipSnap(record.physicalRect.width), 1.0f);
            const float h = std::max(GUIClipSnap(record.physicalRect.height), 1.0f);
            float targetWidth = 0.0f;
            float targetHeight = 0.0f;
            GUIClipTargetSize(targetWidth, targetHeight);
            // An empty target leaves nothing to draw into; the scales stay finite.
            const float sx = targetWidth > 0.0f ? w / targetWidth : 0.0f;
            const float sy = targetHeight > 0.0f ? h / targetHeight : 0.0f;
            const Vector2f p = MultiplyPoint(m_Matrix, Vector2f(x0, y0));
            const Matrix4x4f scaled = GUIClipTranslationScale(p.x * sx, p.y * sy, sx, sy);
            RectInt viewport;
            viewport.width = static_cast<int32_t>(targetWidth);
            viewport.height = static_cast<int32_t>(targetHeight);
            device->SetViewport(viewport);
            const Vector2f q = MultiplyPoint(m_Matrix, Vector2f(-record.scrollOffset.x, -record.scrollOffset.y));
            const float left = q.x * sx;
            const float top = q.y * sy;
            Matrix4x4f ortho;
            ortho.SetOrtho(left, left + w, top + h, top, -1.0f, 100.0f);
            Matrix4x4f projection = ortho * (scaled * m_Matrix);
            ApplyHalfTexelOffset(true, projection);
            device->SetProjectionMatrix(projection);
            device->SetViewMatrix(Matrix4x4f::identity);
        }
    }
    SetGUIClipRect(m_VisibleRect);
}
