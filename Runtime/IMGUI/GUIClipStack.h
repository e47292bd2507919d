#pragma once
#include <cstddef>
#include <vector>

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"

struct GUIEventRecord;

// One clip of the stack. Rectangles are in GUI pixels (origin top left, y down).
struct GUIClipRecord
{
    Rectf physicalRect{0.0f, 0.0f, 0.0f, 0.0f}; // the visible area in absolute GUI coordinates, cut by the parent
    Rectf screenRect{0.0f, 0.0f, 0.0f, 0.0f};   // the rectangle as pushed, in the parent's local coordinates
    Vector2f scrollOffset{0.0f, 0.0f};          // added to local coordinates; absorbs what the parent cut away
    Vector2f globalScrollOffset{0.0f, 0.0f};    // the scroll offsets of the whole stack
    Vector2f renderOffset{0.0f, 0.0f};          // subtracted from the drawing position
};

// The clip rectangles of one GUI pass and the GUI matrix. Controls work in the local coordinates of the
// top clip; every change of the top clip rewrites the current event's mouse position (and delta) into
// those coordinates, and on repaint points the device's projection and the clip-texture matrix at the
// visible area. A pass starts with BeginOnGUI and ends with EndOnGUI, which puts the event's own mouse
// values back. Main thread only.
class GUIClipStack
{
public:
    GUIClipStack();

    void BeginOnGUI(GUIEventRecord& event);
    void EndOnGUI(GUIEventRecord& event);
    void Push(GUIEventRecord& event, const Rectf& screenRect, const Vector2f& scrollOffset, const Vector2f& renderOffset,
              bool resetOffset);
    void Pop(GUIEventRecord& event);
    // Local point of the top clip to absolute GUI point, and back; (0, 0) with an empty stack.
    Vector2f Unclip(const Vector2f& point) const;
    Vector2f Clip(const Vector2f& point) const;
    const Matrix4x4f& GetMatrix() const { return m_Matrix; }
    // A matrix without an inverse is refused (logged) and the previous one kept.
    void SetMatrix(GUIEventRecord& event, const Matrix4x4f& matrix);
    // Drops every record (after a script exception ended a pass).
    void Clear() { m_Records.clear(); }

    size_t GetCount() const { return m_Records.size(); }
    const GUIClipRecord& GetTop() const { return m_Records.back(); }
    const Rectf& GetVisibleRect() const { return m_VisibleRect; }
    bool IsMouseInsideClip() const { return m_MouseInsideClip; }
    const Vector2f& GetMousePosition() const { return m_MousePosition; }

    // (x, y) of m with z = 0 divided by w; (0, 0) when |w| is at most 1e-7.
    static Vector2f MultiplyPoint(const Matrix4x4f& m, const Vector2f& point);

private:
    void CalculateMouseValues(GUIEventRecord& event);
    void Apply(GUIEventRecord& event, const GUIClipRecord& record);

    std::vector<GUIClipRecord> m_Records;
    Matrix4x4f m_Matrix;
    Matrix4x4f m_InverseMatrix;
    Vector2f m_MousePosition{0.0f, 0.0f};
    Vector2f m_PreviousMousePosition{0.0f, 0.0f};
    Rectf m_VisibleRect{0.0f, 0.0f, 0.0f, 0.0f};
    bool m_MouseInsideClip = false;
};
