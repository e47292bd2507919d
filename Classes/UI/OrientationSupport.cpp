/*
 * Does the arithmetic that links interface orientations, numbered 1 to 4, with rotation
 * transforms, and applies the result to a view. Orientations become transforms, two transforms
 * combine into a relative turn, and a relative turn applied to an orientation gives the next one.
 * Rotating code elsewhere chains these steps to work out where the content ends up. The remaining
 * functions answer questions about the screen scale and the status bar, from the backend, the
 * screen settings or the environment.
 */
#include "Classes/UI/OrientationSupport.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include "Classes/QuarnWWWConnection.h"
#include "Classes/ShellProcessState.h"
#include "Classes/UI/QuarnViewController.h"
#include "Classes/UI/ViewHandling.h"
#include "Platform/Shell/ShellBackend.h"
#include "Platform/Shell/ShellScreenEvents.h"
#include "Platform/Shell/ShellSettings.h"
#include "Runtime/Core/Log.h"

// Zero passes through unchanged; QuarnView::willRotateToOrientation relies on that to recognise a
// missing previous orientation.
int ClampInterfaceOrientation(int orientation) { return orientation > 4 ? kInterfaceOrientationPortrait : orientation; }

int OrientationAfterTransform(int orientation, const AffineTransform& transform)
{
    const float degrees = std::atan2(static_cast<float>(transform.b), static_cast<float>(transform.a)) * 57.29578f;
    // Rounding absorbs floating-point error, so 89.99998 counts as 90. An all-zero transform gives
    // atan2(0, 0) = 0 and so means no turn.
    const long rotation = std::lround(degrees);
    if (rotation == 0)
        return orientation;
    if (rotation != 90 && rotation != -90 && rotation != 180 && rotation != -180)
    {
        RaiseQuarnAssertion("rotDeg == 0 || rotDeg == 90 || rotDeg == -90 || rotDeg == 180 || rotDeg == -180");
        return orientation;
    }
    // The table has columns for 1 to 4 only; another value would index outside it.
    if (orientation < 1 || orientation > 4)
    {
        LogPrintf("rotation unhandled: %d\n", static_cast<int>(rotation));
        return orientation;
    }
    // Rows: a quarter turn, a quarter turn back, a half turn; columns: orientations 1 to 4.
    static const int kAfterRotation[3][4] = {{3, 4, 2, 1}, {4, 3, 1, 2}, {2, 1, 4, 3}};
    // A half turn can come out of atan2 as 180 or -180, so both share the last row. Orientation 1
    // turned by 90 reads row 0, column 0 and becomes 3.
    const int row = rotation == 90 ? 0 : rotation == -90 ? 1 : 2;
    return kAfterRotation[row][orientation - 1];
}

AffineTransform TransformForOrientation(int orientation)
{
    switch (orientation)
    {
        case kInterfaceOrientationPortraitUpsideDown: return AffineTransform::Rotation(std::numbers::pi);
        case kInterfaceOrientationLandscapeRight: return AffineTransform::Rotation(std::numbers::pi / 2.0);
        case kInterfaceOrientationLandscapeLeft: return AffineTransform::Rotation(-std::numbers::pi / 2.0);
        default: return AffineTransform();
    }
}

AffineTransform TransformBetweenOrientations(int from, int to)
{
    return TransformForOrientation(from).Invert().Concat(TransformForOrientation(to));
}

void ApplyContentOrientation(QuarnViewControllerBase* controller, ShellView* view, int contentOrientation)
{
    if (view == nullptr)
        return;
    // Systems before 8.0 keep the window's coordinates upright whatever the interface shows: the content
    // turns from portrait. From 8.0 on they follow the interface, and the content turns from there.
    AffineTransform target = TransformForOrientation(contentOrientation);
    if (GetShellProcessState().osAtLeast8)
    {
        int interface = controller != nullptr ? controller->interfaceOrientation() : kInterfaceOrientationPortrait;
        if (interface > 4)
            interface = kInterfaceOrientationPortrait;
        // With interface and content both at 3 this is the identity, where older systems would get
        // +90 degrees.
        target = TransformBetweenOrientations(interface, contentOrientation);
    }
    const double w = view->bounds().width;
    const double h = view->bounds().height;
    // The turn still to be made, from the transform the view has now, so it must be computed
    // before setTransform replaces that. A quarter turn makes 1024 x 768 bounds 768 x 1024, fabs
    // dropping the sign; repeating the call with the same target gives no turn and swaps nothing.
    const AffineTransform m = view->transform().Invert().Concat(target);
    view->setTransform(target);
    view->setBounds(ShellRect{0.0, 0.0, std::fabs(w * m.a + h * m.c), std::fabs(w * m.b + h * m.d)});
}

void AttemptDeviceRotation()
{
    if (ViewHandling* handling = GetViewHandling())
        handling->followDeviceOrientation();
}

float ScreenScale(int screenId)
{
    if (ShellBackend* backend = GetShellScreenBackend())
        for (const ShellScreenInfo& screen : backend->Screens())
            if (screen.id == screenId)
                return screen.scale;
    return GetScreenSettings().scale;
}

bool StatusBarHiddenFrom(const char* hidden)
{
    if (hidden == nullptr)
        return true;
    // The match is exact and case-sensitive, so "False" or "no" still counts as hidden.
    return !(std::strcmp(hidden, "0") == 0 || std::strcmp(hidden, "false") == 0 || std::strcmp(hidden, "NO") == 0);
}

int StatusBarStyleFrom(const char* style)
{
    if (style == nullptr)
        return 0;
    return std::strcmp(style, "UIStatusBarStyleBlackOpaque") == 0 || std::strcmp(style, "UIStatusBarStyleBlackTranslucent") == 0
               ? 1
               : 0;
}

bool StatusBarHiddenSetting()
{
    static const bool hidden = StatusBarHiddenFrom(std::getenv("QUARN_STATUS_BAR_HIDDEN"));
    return hidden;
}

int StatusBarStyleSetting()
{
    static const int style = StatusBarStyleFrom(std::getenv("QUARN_STATUS_BAR_STYLE"));
    return style;
}
