/*
 * Keeps the engine's idea of the drawable in step with the view, and routes touches to the engine.
 * A layout pass records the new size, reports it in pixels and, if it changed, marks the surface
 * as stale. The rebuild itself happens later, in didRotate or recreateGLESSurfaceIfNeeded, so that
 * layout never touches graphics resources directly. Touches are offered to the registered
 * interceptors first, and what none of them takes goes through a phase handler to the touch table.
 * The layer class and the interceptor list are shared by the whole process, not held per view.
 */
#include "Classes/UI/QuarnView.h"

#include <algorithm>

#include "Classes/Quarn/DisplayManager.h"
#include "Classes/Quarn/ShellRenderingGlue.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/ViewHandling.h"
#include "Platform/Shell/RenderPluginDelegate.h"
#include "Platform/Shell/ShellBackend.h"
#include "Platform/Shell/ShellScreenEvents.h"
#include "Platform/Shell/ShellSettings.h"
#include "Runtime/Player/PlayerSettings.h"

namespace
{
RenderingLayerClass g_RenderingLayerClass = kRenderingLayerNone;
} // namespace

void QuarnRenderingView::InitializeForAPI(int api)
{
    g_RenderingLayerClass = api == 2 || api == 3 ? kRenderingLayerGLES : api == 4 ? kRenderingLayerMetal : kRenderingLayerNone;
}

RenderingLayerClass QuarnRenderingView::layerClass() { return g_RenderingLayerClass; }

QuarnView::QuarnView(const ShellRect& frame, float scaleFactor) : QuarnRenderingView(frame) { initImpl(frame, scaleFactor); }

QuarnView* QuarnView::initFromMainScreen()
{
    const ScreenSettings& screen = GetScreenSettings();
    const ShellRect bounds{0.0, 0.0, static_cast<double>(screen.width), static_cast<double>(screen.height)};
    // Returned as a bare pointer that nothing here deletes. Without a backend the view simply gets
    // no layer.
    auto* view = new QuarnView(bounds, ScreenScale(kMainScreenId));
    if (ShellBackend* backend = GetShellScreenBackend())
        view->setLayer(backend->MainWindowDrawable());
    return view;
}

void QuarnView::initImpl(const ShellRect& frame, float scaleFactor)
{
    setMultipleTouchEnabled(true);
    setExclusiveTouch(true);
    // Must be set before onUpdateSurfaceSize below, which multiplies the size by it.
    setContentScaleFactor(scaleFactor);
    setIsAccessibilityElement(true);
    setAccessibilityTraits(kAccessibilityTraitAllowsDirectInteraction);
    onUpdateSurfaceSize(frame.size());
}

void QuarnView::onUpdateSurfaceSize(const ShellSize& size)
{
    m_SurfaceSize = size;
    const double scale = contentScaleFactor();
    // The size is kept in points but reported in pixels: 320 x 480 at scale 2 is sent as 640 x
    // 960. The current content orientation goes in and the answer replaces it.
    m_CurOrientation = UpdateScreenSizeAndOrientation(static_cast<unsigned>(size.width * scale),
                                                      static_cast<unsigned>(size.height * scale), contentOrientation());
}

void QuarnView::layoutSubviews()
{
    // Compare before onUpdateSurfaceSize, which overwrites m_SurfaceSize; afterwards the two would
    // always match and the stale surface would go unnoticed.
    if (m_SurfaceSize.width != bounds().width || m_SurfaceSize.height != bounds().height)
        m_RecreateView = true;
    onUpdateSurfaceSize(bounds().size());
    // Walks a copy, so a subview that adds or removes views during its update does not invalidate
    // the loop.
    for (ShellView* subview : std::vector<ShellView*>(subviews()))
        if (subview->respondsToUpdateViewLayout())
            subview->onQuarnUpdateViewLayout();
    QuarnRenderingView::layoutSubviews();
}

void QuarnView::willRotateToOrientation(int to, int from)
{
    to = ClampInterfaceOrientation(to);
    from = ClampInterfaceOrientation(from);
    // Without a previous orientation there is no turn to compute, so the content takes the new one
    // directly. Otherwise the content turns by as much as the interface: from 1 to 3 is +90
    // degrees, which takes content at 2 to 4.
    if (from == 0)
        m_CurOrientation = to;
    else
        m_CurOrientation = OrientationAfterTransform(m_CurOrientation, TransformBetweenOrientations(from, to));
}

void QuarnView::didRotate()
{
    // The flag is set by layoutSubviews, so layout has to run before this for a size change to be
    // seen.
    if (!m_RecreateView)
        return;
    recreateGLESSurface();
    ViewHandling* handling = GetViewHandling();
    // The repaint inside the rebuild ran with suppressPresent set; this one runs after it has been
    // cleared.
    if (handling != nullptr && handling->engineStarted && !handling->IsPaused())
        handling->Repaint();
}

void QuarnView::recreateGLESSurfaceIfNeeded()
{
    int width = 0, height = 0;
    GetRequestedRenderingSize(&width, &height);
    const int samples = GetMSAASampleCount(0);
    const bool linear = IsLinearColorSpace();
    const PlayerSettings* settings = GetPlayerSettings();
    const bool disableDepth = settings != nullptr && settings->disableDepthAndStencilBuffers;
    DisplayConnection* main = DisplayManager::Exists() ? DisplayManager::Instance().mainDisplay() : nullptr;
    QuarnDisplaySurfaceBase* surface = main != nullptr ? main->surface() : nullptr;
    // A missing display or surface counts as changed. So does a raised m_RecreateView, even when
    // each parameter still matches.
    const bool unchanged = surface != nullptr && !m_RecreateView && surface->targetWidth == static_cast<uint32_t>(width) &&
                           surface->targetHeight == static_cast<uint32_t>(height) &&
                           (surface->disableDepthAndStencil != 0) == disableDepth &&
                           (!GetDisplaySurfaceCaps().supportsMSAA || surface->sampleCount == samples) &&
                           (surface->useSRGB != 0) == linear;
    if (!unchanged)
        recreateGLESSurface();
}

void QuarnView::recreateGLESSurface()
{
    if (m_RecreatingSurface)
        return;
    m_RecreatingSurface = true;
    ViewHandling* handling = GetViewHandling();
    DisplayConnection* main = DisplayManager::Exists() ? DisplayManager::Instance().mainDisplay() : nullptr;
    // When graphics or the main display is not there yet, nothing is rebuilt, but both flags are
    // still cleared at the end.
    if (handling != nullptr && handling->gfxInitialized && main != nullptr)
    {
        RenderingSurfaceParams params;
        params.sampleCount = GetMSAASampleCount(0);
        int width = 0, height = 0;
        GetRequestedRenderingSize(&width, &height);
        params.renderWidth = width;
        params.renderHeight = height;
        params.useSRGB = IsLinearColorSpace() ? 1 : 0;
        const PlayerSettings* settings = GetPlayerSettings();
        params.disableDepthAndStencil = settings != nullptr && settings->disableDepthAndStencilBuffers ? 1 : 0;
        params.useTextureCache = 0;
        RenderPluginDelegateProtocol* delegate = GetShellRenderDelegate();
        // The delegate is called before the surface is built from these parameters, and again once
        // the new colour and depth surfaces have been passed on.
        if (delegate != nullptr)
            delegate->OnBeforeMainDisplaySurfaceRecreate(&params);
        main->recreateSurface(params);
        if (QuarnDisplaySurfaceBase* surface = main->surface())
            AfterSurfaceRecreated(surface->engineColorSurface, surface->engineDepthSurface);
        if (delegate != nullptr)
            delegate->OnAfterMainDisplaySurfaceRecreate();
        if (handling->engineStarted)
        {
            // Covers just the repaint that fills the new surface. The flag is cleared even when
            // the player is paused and no repaint takes place.
            handling->suppressPresent = true;
            if (!handling->IsPaused())
                handling->Repaint();
            handling->suppressPresent = false;
        }
    }
    m_RecreateView = false;
    m_RecreatingSurface = false;
}

void QuarnView::touchesBegan(const std::vector<ShellTouch>& changed, const std::vector<ShellTouch>& all)
{
    m_Touches.ProcessTouches(changed, all);
}

void QuarnView::touchesMoved(const std::vector<ShellTouch>& changed, const std::vector<ShellTouch>& all)
{
    m_Touches.ProcessTouches(changed, all);
}

void QuarnView::touchesEnded(const std::vector<ShellTouch>& changed, const std::vector<ShellTouch>& all)
{
    m_Touches.ProcessTouches(changed, all);
}

void QuarnView::touchesCancelled(const std::vector<ShellTouch>& changed, const std::vector<ShellTouch>& all)
{
    m_Touches.ProcessTouches(changed, all);
}

namespace
{
std::vector<ShellTouchInterceptor>& QuarnViewTouchInterceptors()
{
    // Built on first use, so interceptors can be registered from static initialisers in other
    // files.
    static std::vector<ShellTouchInterceptor> interceptors;
    return interceptors;
}
} // namespace

void AddShellTouchInterceptor(ShellTouchInterceptor interceptor)
{
    // Removing first keeps each interceptor in the list once; adding one again moves it to the
    // newest place, where it is asked first.
    RemoveShellTouchInterceptor(interceptor);
    QuarnViewTouchInterceptors().push_back(interceptor);
}

void RemoveShellTouchInterceptor(ShellTouchInterceptor interceptor)
{
    std::vector<ShellTouchInterceptor>& interceptors = QuarnViewTouchInterceptors();
    // An interceptor that is not in the list leaves it unchanged.
    interceptors.erase(std::remove(interceptors.begin(), interceptors.end(), interceptor), interceptors.end());
}

void QuarnView::ProcessTouches(const std::vector<ShellTouch>& changed, const std::vector<ShellTouch>& all)
{
    // An interceptor may remove itself (or another) while it answers: ask a copy, newest first.
    const std::vector<ShellTouchInterceptor> interceptors = QuarnViewTouchInterceptors();
    // The first interceptor to answer true ends the callback: older ones are not asked, and the
    // touch table sees nothing.
    for (auto it = interceptors.rbegin(); it != interceptors.rend(); ++it)
        if ((*it)(changed, all))
            return;
    // The shell reports one phase per callback.
    const int phase = changed.empty() ? kTouchMoved : changed.front().phase;
    switch (phase)
    {
        case kTouchBegan: touchesBegan(changed, all); break;
        case kTouchEnded: touchesEnded(changed, all); break;
        case kTouchCanceled: touchesCancelled(changed, all); break;
        default: touchesMoved(changed, all); break;
    }
}
