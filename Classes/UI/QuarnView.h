#pragma once
#include <vector>

#include "Classes/UI/ShellView.h"
#include "Platform/Shell/TouchSink.h"
#include "Runtime/Input/ShellTouchInput.h"

// What a rendering view's layer is made for.
enum RenderingLayerClass
{
    kRenderingLayerNone = 0,
    kRenderingLayerGLES = 1,  // an OpenGL ES drawable
    kRenderingLayerMetal = 2, // a Metal drawable
};

// Views laid over the game that take the touches on them before the engine sees them (a movie, a
// web page): each answers whether it took the callback's touches. The newest is asked first; a touch
// one takes never reaches the touch table.
using ShellTouchInterceptor = bool (*)(const std::vector<ShellTouch>& changed, const std::vector<ShellTouch>& all);
void AddShellTouchInterceptor(ShellTouchInterceptor interceptor);
void RemoveShellTouchInterceptor(ShellTouchInterceptor interceptor);

// A view whose layer is the kind the selected rendering API draws into.
class QuarnRenderingView : public ShellView
{
public:
    using ShellView::ShellView;
    // Chooses the layer class for the API: OpenGL ES for 2 and 3, Metal for 4, none otherwise.
    static void InitializeForAPI(int api);
    // kRenderingLayerNone until InitializeForAPI runs.
    static RenderingLayerClass layerClass();
};

// The view the game renders into: tells the engine its drawable size and content orientation,
// decides when the main display's surface is rebuilt, and hands its touches to the touch table.
class QuarnView : public QuarnRenderingView, public TouchSink
{
public:
    QuarnView(const ShellRect& frame, float scaleFactor);
    explicit QuarnView(const ShellRect& frame) : QuarnView(frame, 1.0f) {}
    // The main screen's bounds at its scale.
    static QuarnView* initFromMainScreen();

    void onUpdateSurfaceSize(const ShellSize& size);
    void layoutSubviews() override;
    void willRotateToOrientation(int to, int from);
    void didRotate();
    void recreateGLESSurfaceIfNeeded();
    void recreateGLESSurface();
    int contentOrientation() const { return m_CurOrientation; }

    void touchesBegan(const std::vector<ShellTouch>& changed, const std::vector<ShellTouch>& all);
    void touchesMoved(const std::vector<ShellTouch>& changed, const std::vector<ShellTouch>& all);
    void touchesEnded(const std::vector<ShellTouch>& changed, const std::vector<ShellTouch>& all);
    void touchesCancelled(const std::vector<ShellTouch>& changed, const std::vector<ShellTouch>& all);
    // The shell's touch callback: each touch goes through the handler of its phase.
    void ProcessTouches(const std::vector<ShellTouch>& changed, const std::vector<ShellTouch>& all) override;

    const ShellSize& surfaceSize() const { return m_SurfaceSize; }
    bool recreateView() const { return m_RecreateView; }

private:
    void initImpl(const ShellRect& frame, float scaleFactor);

    ShellSize m_SurfaceSize;
    int m_CurOrientation = 0;
    bool m_RecreateView = false;
    // Set while the surface is being recreated: the repaint that follows a recreation must not start
    // another one (without a surface, every frame would find the size changed and recurse).
    bool m_RecreatingSurface = false;
    ShellTouchInput m_Touches;
};
