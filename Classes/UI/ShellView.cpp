/*
 * Holds the geometry and parent-child links of the shell's views, along with the 2D transforms
 * used to turn them. Links run both ways, a raw superview pointer and a list ordered back to
 * front, so the add, remove and destroy paths change both sides together. A window adds a root
 * controller pointer and a drawable that it closes through the shell backend only when it owns it.
 */
#include "Classes/UI/ShellView.h"

#include <algorithm>
#include <cmath>

#include "Platform/Metal/MetalRecorder.h"
#include "Platform/Shell/ShellBackend.h"
#include "Platform/Shell/ShellScreenEvents.h"

AffineTransform AffineTransform::Rotation(double radians)
{
    AffineTransform t;
    t.a = std::cos(radians);
    t.b = std::sin(radians);
    t.c = -t.b;
    t.d = t.a;
    return t;
}

// The linear part of o also turns this transform's translation. Moving by (10, 0) and then turning
// by a quarter gives tx = 0 and ty = 10, while the reverse order would keep (10, 0).
AffineTransform AffineTransform::Concat(const AffineTransform& o) const
{
    AffineTransform r;
    r.a = a * o.a + b * o.c;
    r.b = a * o.b + b * o.d;
    r.c = c * o.a + d * o.c;
    r.d = c * o.b + d * o.d;
    r.tx = tx * o.a + ty * o.c + o.tx;
    r.ty = tx * o.b + ty * o.d + o.ty;
    return r;
}

AffineTransform AffineTransform::Invert() const
{
    const double determinant = a * d - b * c;
    // A transform that flattens the plane has no inverse, so it comes back unchanged instead of
    // dividing by zero.
    if (determinant == 0.0)
        return *this;
    AffineTransform r;
    r.a = d / determinant;
    r.b = -b / determinant;
    r.c = -c / determinant;
    r.d = a / determinant;
    r.tx = (c * ty - d * tx) / determinant;
    r.ty = (b * tx - a * ty) / determinant;
    return r;
}

// The comparison is exact, so a rotation undone by its inverse may miss identity by a rounding
// error.
bool AffineTransform::IsIdentity() const { return a == 1.0 && b == 0.0 && c == 0.0 && d == 1.0 && tx == 0.0 && ty == 0.0; }

ShellView::ShellView(const ShellRect& frame) { setFrame(frame); }

const std::shared_ptr<MetalLayer>& ShellView::metalLayer()
{
    if (m_MetalLayer == nullptr)
        m_MetalLayer = std::make_shared<MetalLayer>();
    return m_MetalLayer;
}

// Unlinks both directions, so neither the parent's list nor a surviving child points at the
// destroyed view.
ShellView::~ShellView()
{
    removeFromSuperview();
    for (ShellView* view : m_Subviews)
        view->m_Superview = nullptr;
}

// Resets bounds and centre too: a frame at (10, 20) sized 100 by 50 gives bounds from (0, 0) and
// centre (60, 45). A custom bounds must therefore be set afterwards.
void ShellView::setFrame(const ShellRect& frame)
{
    m_Frame = frame;
    m_Bounds = ShellRect{0.0, 0.0, frame.width, frame.height};
    m_CenterX = frame.x + frame.width / 2.0;
    m_CenterY = frame.y + frame.height / 2.0;
}

void ShellView::setCenter(double x, double y)
{
    m_CenterX = x;
    m_CenterY = y;
}

void ShellView::addSubview(ShellView* view)
{
    if (view == nullptr || view == this)
        return;
    // Detaching first keeps a view in one list, once.
    view->removeFromSuperview();
    m_Subviews.push_back(view);
    view->m_Superview = this;
}

void ShellView::removeFromSuperview()
{
    if (m_Superview == nullptr)
        return;
    std::vector<ShellView*>& siblings = m_Superview->m_Subviews;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_Superview = nullptr;
}

void ShellView::bringSubviewToFront(ShellView* view)
{
    auto found = std::find(m_Subviews.begin(), m_Subviews.end(), view);
    if (found == m_Subviews.end())
        return;
    m_Subviews.erase(found);
    m_Subviews.push_back(view);
}

ShellView* ShellView::snapshotViewAfterScreenUpdates(bool)
{
    // The caller owns the result. It carries geometry and scale, but no image, layer or subviews.
    auto* snapshot = new ShellView(m_Frame);
    snapshot->setBounds(m_Bounds);
    snapshot->setContentScaleFactor(m_ContentScaleFactor);
    return snapshot;
}

// A window is hidden until it is made key and visible.
ShellWindow::ShellWindow(const ShellRect& frame, int screenId) : ShellView(frame), m_Screen(screenId) { setHidden(true); }

ShellWindow::~ShellWindow() { setDrawable(nullptr, false); }

void ShellWindow::makeKeyAndVisible()
{
    setHidden(false);
    m_Key = true;
}

void ShellWindow::setRootViewController(QuarnViewControllerBase* controller) { m_RootViewController = controller; }

void ShellWindow::setDrawable(ShellDrawable* drawable, bool owned)
{
    // Passing the current drawable again only changes its ownership and does not close it.
    if (m_OwnsDrawable && m_Drawable != nullptr && m_Drawable != drawable)
        if (ShellBackend* backend = GetShellScreenBackend())
            backend->CloseScreenWindow(m_Drawable);
    m_Drawable = drawable;
    m_OwnsDrawable = owned;
}

namespace
{
bool g_ViewAnimationsEnabled = true;
}

void SetViewAnimationsEnabled(bool enabled) { g_ViewAnimationsEnabled = enabled; }
bool AreViewAnimationsEnabled() { return g_ViewAnimationsEnabled; }
