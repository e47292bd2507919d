/*
 * Keeps one connection per screen, with its window, view and rendering surface, and drives them
 * through the frame: start, end, present. A surface is either a Metal or a GLES record; its api
 * field decides which set of surface functions is called on it. The manager registers the screens
 * the shell reports, follows connects and disconnects, and hands the script side hooks that build
 * a display's surface on first use. A new rendering resolution is stored first and applied at the
 * end of present. The free functions at the end give the shell and the engine access to the single
 * manager, several of them without creating it.
 */
#include "Classes/Quarn/DisplayManager.h"

#include <algorithm>
#include <cmath>

#include "Classes/Quarn/ShellRenderingGlue.h"
#include "Classes/QuarnWWWConnection.h"
#include "Classes/RenderingApiChoice.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/QuarnView.h"
#include "Platform/Metal/MetalRecorder.h"
#include "Platform/Shell/DeviceInfo.h"
#include "Platform/Shell/GLESContextBridge.h"
#include "Platform/Shell/ShellDrawable.h"
#include "Platform/Shell/ShellSettings.h"
#include "Runtime/Bindings/DisplayBindings.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Player/PlayerSettings.h"

namespace
{
std::unique_ptr<DisplayManager> g_DisplayManager;

// Without a shell backend the list still holds one entry, a main screen made up from the screen
// settings, so the manager has a main display to register.
std::vector<ShellScreenInfo> DisplayScreens()
{
    if (ShellBackend* backend = GetShellScreenBackend())
        return backend->Screens();
    const ScreenSettings& settings = GetScreenSettings();
    ShellScreenInfo main;
    main.id = kMainScreenId;
    main.width = settings.width;
    main.height = settings.height;
    main.scale = settings.scale;
    return {main};
}

// The downcasts here and in AsSurfaceMTL rest on the api field alone, so initRendering must set it
// before the record is used. A null surface or one of the other kind gives null, which lets
// callers test and cast in one step.
QuarnDisplaySurfaceGLES* AsSurfaceGLES(QuarnDisplaySurfaceBase* surface)
{
    return surface != nullptr && surface->api != apiMetal ? static_cast<QuarnDisplaySurfaceGLES*>(surface) : nullptr;
}

QuarnDisplaySurfaceMTL* AsSurfaceMTL(QuarnDisplaySurfaceBase* surface)
{
    return surface != nullptr && surface->api == apiMetal ? static_cast<QuarnDisplaySurfaceMTL*>(surface) : nullptr;
}

void StartFrameOfSurface(QuarnDisplaySurfaceBase* surface)
{
    if (QuarnDisplaySurfaceMTL* metal = AsSurfaceMTL(surface))
        StartFrameMTL(metal);
    else if (QuarnDisplaySurfaceGLES* gles = AsSurfaceGLES(surface))
        StartFrameGLES(gles);
}

// Without player settings the depth and stencil buffers stay enabled.
bool DisplayDisablesDepth()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return settings != nullptr && settings->disableDepthAndStencilBuffers;
}
} // namespace

// Points times scale: 375 x 667 at scale 2 gives 750 x 1334 pixels. createWithWindow and
// recreateSurface replace this with the size of the view once there is one.
DisplayConnection::DisplayConnection(const ShellScreenInfo& screen) : m_Screen(screen)
{
    // The screen runs in its preferred mode without overscan: its size in pixels.
    m_ScreenSize = ShellSize{std::round(screen.width * screen.scale), std::round(screen.height * screen.scale)};
}

DisplayConnection::~DisplayConnection()
{
    // The surface goes first because it was built over the view's layer; then the view leaves its
    // window before either is destroyed. A window and view passed in through createWithWindow are
    // not owned and stay untouched.
    ReleaseSurface();
    if (m_OwnView != nullptr)
        m_OwnView->removeFromSuperview();
    m_OwnView.reset();
    m_OwnWindow.reset();
}

// Frees the graphics objects before the record that names them, and deletes the record through its
// concrete type.
void DisplayConnection::ReleaseSurface()
{
    if (m_Surface == nullptr)
        return;
    if (QuarnDisplaySurfaceMTL* metal = AsSurfaceMTL(m_Surface))
    {
        ReleaseSystemSurfaceMTL(metal);
        ReleaseTargetSurfaceMTL(metal);
        ReleaseDepthBufferMTL(metal);
        ReleaseEngineSurfacesMTL(metal);
        // The frame's drawable and the device's objects go with the record.
        delete metal;
    }
    else
    {
        QuarnDisplaySurfaceGLES* surface = AsSurfaceGLES(m_Surface);
        ReleaseSystemSurfaceGLES(surface);
        ReleaseTargetSurfaceGLES(surface);
        ReleaseDepthBufferGLES(surface);
        ReleaseEngineSurfacesGLES(surface);
        delete surface;
    }
    // Cleared so that a second release does nothing and initRendering can make a new record.
    m_Surface = nullptr;
}

// Stores plain pointers: the caller keeps ownership, and both objects must outlive their use here.
// createView passes its own window and view through here too, so m_Window and m_View serve both
// cases.
void DisplayConnection::createWithWindow(ShellWindow* window, ShellView* view)
{
    m_Window = window;
    m_View = view;
    if (view != nullptr)
    {
        const double scale = view->contentScaleFactor();
        // The points are rounded before scaling: a width of 320.4 at scale 2 gives 640.
        m_ScreenSize = ShellSize{std::round(view->bounds().width) * scale, std::round(view->bounds().height) * scale};
    }
}

void DisplayConnection::createView(bool useForRendering, bool showRightAway)
{
    if (isMainScreen())
    {
        RaiseQuarnAssertion("DisplayConnection for mainScreen should be created with createWithWindow:andView:");
        return;
    }
    // An existing view is kept, whatever useForRendering asks for this time.
    if (m_View != nullptr)
        return;
    const ShellRect bounds{0.0, 0.0, static_cast<double>(m_Screen.width), static_cast<double>(m_Screen.height)};
    m_OwnWindow = std::make_unique<ShellWindow>(bounds, m_Screen.id);
    ShellBackend* backend = GetShellScreenBackend();
    // Without a backend the window gets a null drawable, and the view's layer below is null as
    // well.
    m_OwnWindow->setDrawable(backend != nullptr ? backend->OpenScreenWindow(m_Screen.id) : nullptr, true);
    if (useForRendering)
        m_OwnView = std::make_unique<QuarnRenderingView>(bounds);
    else
        m_OwnView = std::make_unique<ShellView>(bounds);
    m_OwnView->setContentScaleFactor(ScreenScale(m_Screen.id));
    // The layer is the window's drawable, so setDrawable has to come before this.
    m_OwnView->setLayer(m_OwnWindow->drawable());
    createWithWindow(m_OwnWindow.get(), m_OwnView.get());
    if (showRightAway)
    {
        m_OwnWindow->addSubview(m_OwnView.get());
        m_OwnWindow->makeKeyAndVisible();
    }
}

// Has no effect until createView or createWithWindow has supplied a window.
void DisplayConnection::shouldShowWindow(bool show)
{
    if (m_Window == nullptr)
        return;
    m_Window->setHidden(!show);
    m_Window->setScreen(show ? m_Screen.id : -1);
}

// Makes the surface record with its layer and its context or command queue, but no framebuffers or
// textures; recreateSurface builds those. The view should be in place by now, because the layer is
// taken here and later calls return at once while the record exists.
void DisplayConnection::initRendering()
{
    if (m_Surface != nullptr)
        return;
    const int api = QuarnSelectedRenderingAPI();
    if (api == apiMetal)
    {
        // Over the view's layer, on the device chosen at start-up, with a command queue of its own.
        auto* metal = new QuarnDisplaySurfaceMTL();
        metal->layer = m_View != nullptr ? m_View->metalLayer() : nullptr;
        metal->device = GetMetalDevice();
        metal->commandQueue = metal->device != nullptr ? metal->device->newCommandQueue() : nullptr;
        metal->api = api;
        m_Surface = metal;
        return;
    }
    auto* gles = new QuarnDisplaySurfaceGLES();
    gles->layer = m_View != nullptr ? m_View->layer() : nullptr;
    // Sharing with the shell's context makes GL objects such as textures usable from both.
    gles->context = CreateSharedContext(ShellContextGLES());
    gles->api = api;
    m_Surface = gles;
}

// A missing surface gives null quietly; a surface of the other API raises an assertion as well.
// surfaceMTL mirrors this.
QuarnDisplaySurfaceGLES* DisplayConnection::surfaceGLES() const
{
    if (m_Surface != nullptr && m_Surface->api == apiMetal)
    {
        RaiseQuarnAssertion("_surface->api != apiMetal");
        return nullptr;
    }
    return AsSurfaceGLES(m_Surface);
}

QuarnDisplaySurfaceMTL* DisplayConnection::surfaceMTL() const
{
    if (m_Surface != nullptr && m_Surface->api != apiMetal)
    {
        RaiseQuarnAssertion("_surface->api == apiMetal");
        return nullptr;
    }
    return AsSurfaceMTL(m_Surface);
}

// Brings the surface to the given parameters and rebuilds just the parts the changes touch. Going
// from a 1280-wide target to renderWidth 640 on an unchanged 1280-wide view leaves the system
// surface alone, while target, depth buffer and engine surfaces are built again. The record itself
// is updated in place, so pointers to it stay valid.
void DisplayConnection::recreateSurface(const RenderingSurfaceParams& params)
{
    initRendering();
    QuarnDisplaySurfaceBase* surface = m_Surface;
    if (surface == nullptr)
        return;
    QuarnDisplaySurfaceGLES* gles = AsSurfaceGLES(surface);
    QuarnDisplaySurfaceMTL* metal = AsSurfaceMTL(surface);
    const double scale = static_cast<float>(ScreenScale(m_Screen.id));
    const ShellRect bounds = m_View != nullptr ? m_View->bounds() : ShellRect{};
    m_ScreenSize = ShellSize{bounds.width * scale, bounds.height * scale};
    // The cast drops any fraction of a pixel, and without a view the size is 0 x 0.
    const uint32_t newSystemWidth = static_cast<uint32_t>(m_ScreenSize.width);
    const uint32_t newSystemHeight = static_cast<uint32_t>(m_ScreenSize.height);
    const bool supportsMSAA = GetDisplaySurfaceCaps().supportsMSAA;

    // The comparisons must all run before the assignments below, which overwrite the old values
    // they look at.
    const bool systemChanged = surface->systemWidth != newSystemWidth || surface->systemHeight != newSystemHeight;
    const bool msaaChanged = supportsMSAA && surface->sampleCount != params.sampleCount;
    // A render size of zero or less means following the system size, so the target then counts as
    // changed when it differs from the old system size. If the system size itself changes,
    // systemChanged covers the rebuild.
    const bool targetChanged =
        (params.renderWidth > 0 && static_cast<uint32_t>(params.renderWidth) != surface->targetWidth) ||
        (params.renderHeight > 0 && static_cast<uint32_t>(params.renderHeight) != surface->targetHeight) ||
        (params.renderWidth <= 0 && surface->targetWidth != surface->systemWidth) ||
        (params.renderHeight <= 0 && surface->targetHeight != surface->systemHeight);
    const bool cacheChanged = surface->useTextureCache != params.useTextureCache;
    const bool depthChanged = surface->disableDepthAndStencil != params.disableDepthAndStencil;

    surface->disableDepthAndStencil = params.disableDepthAndStencil;
    surface->systemWidth = newSystemWidth;
    surface->systemHeight = newSystemHeight;
    surface->targetWidth = params.renderWidth > 0 ? static_cast<uint32_t>(params.renderWidth) : surface->systemWidth;
    surface->targetHeight = params.renderHeight > 0 ? static_cast<uint32_t>(params.renderHeight) : surface->systemHeight;
    // Where MSAA is not supported the count is forced to 0 and msaaChanged stays false, so a
    // request for samples does not cause a rebuild on each call.
    surface->sampleCount = supportsMSAA ? params.sampleCount : 0;
    surface->useTextureCache = params.useTextureCache;
    surface->useSRGB = params.useSRGB;

    // The Metal layer's drawables follow the view's size in pixels.
    if (metal != nullptr && metal->layer != nullptr)
        metal->layer->setDrawableSize(static_cast<double>(newSystemWidth), static_cast<double>(newSystemHeight));

    bool systemRebuilt = false;
    // Catches the first build, when the sizes may already match but nothing has been created.
    // Exactly one of metal and gles is non-null here, so the other branch is not dereferenced.
    const bool noSystemSurface = metal != nullptr ? metal->systemColorTexture == nullptr : gles->systemFramebuffer == 0;
    if (systemChanged || noSystemSurface)
    {
        metal != nullptr ? BuildSystemSurfaceMTL(metal) : BuildSystemSurfaceGLES(gles);
        systemRebuilt = true;
    }
    // The order of the steps matters: system surface, target, depth buffer, and last the engine
    // surfaces that wrap the results.
    if (systemChanged || targetChanged || cacheChanged || msaaChanged)
        metal != nullptr ? BuildTargetSurfaceMTL(metal) : BuildTargetSurfaceGLES(gles);
    if (systemChanged || targetChanged || depthChanged || msaaChanged)
        metal != nullptr ? BuildDepthBufferMTL(metal) : BuildDepthBufferGLES(gles);
    if (systemChanged || targetChanged || cacheChanged || msaaChanged || systemRebuilt)
        metal != nullptr ? WrapEngineSurfacesMTL(metal) : WrapEngineSurfacesGLES(gles);
}

// Just stores the wish; present applies it after showing the frame, so the surface is not rebuilt
// while being drawn to. Of several requests before one present, the last wins.
void DisplayConnection::requestRenderingResolution(const ShellSize& size)
{
    m_RequestedRenderingSize = size;
    m_NeedRecreateSurface = true;
}

void DisplayConnection::present()
{
    QuarnDisplaySurfaceBase* surface = m_Surface;
    if (surface == nullptr)
        return;
    if (QuarnDisplaySurfaceMTL* metal = AsSurfaceMTL(surface))
    {
        PreparePresentMTL(metal);
        PresentSurfaceMTL(metal);
    }
    else
    {
        QuarnDisplaySurfaceGLES* gles = AsSurfaceGLES(surface);
        PreparePresentGLES(gles);
        // The shell's views that show pictures of their own (an ad) go over the game.
        DrawShellViewImagesGLES(gles, m_Window);
        PresentSurfaceGLES(gles);
    }
    if (!m_NeedRecreateSurface)
        return;
    // Everything but the size is copied from the current surface, so a change of resolution keeps
    // samples, sRGB and the depth setting.
    RenderingSurfaceParams params;
    params.sampleCount = surface->sampleCount;
    params.renderWidth = static_cast<int32_t>(m_RequestedRenderingSize.width);
    params.renderHeight = static_cast<int32_t>(m_RequestedRenderingSize.height);
    params.useSRGB = surface->useSRGB;
    params.disableDepthAndStencil = surface->disableDepthAndStencil;
    // Taken from whether a cache exists, not from the flag that asked for one.
    params.useTextureCache = surface->textureCache != nullptr ? 1 : 0;
    recreateSurface(params);
    m_NeedRecreateSurface = false;
    // Records the size that was really built. After a request for 0 x 0 on a 1920 x 1080 screen
    // this reads 1920 x 1080.
    m_RequestedRenderingSize = ShellSize{static_cast<double>(surface->targetWidth), static_cast<double>(surface->targetHeight)};
}

// Has to run before anything calls Instance, which creates the manager on demand and would make
// this raise the assertion.
void DisplayManager::Initialize()
{
    if (g_DisplayManager != nullptr)
    {
        RaiseQuarnAssertion("[DisplayManager Initialize] called after creating handler");
        return;
    }
    g_DisplayManager.reset(new DisplayManager());
}

DisplayManager& DisplayManager::Instance()
{
    if (g_DisplayManager == nullptr)
        g_DisplayManager.reset(new DisplayManager());
    return *g_DisplayManager;
}

// unique_ptr::reset empties the pointer before deleting, so Exists is already false while the
// destructor runs, and MainDisplayContextGLES then gives null.
void DisplayManager::Destroy() { g_DisplayManager.reset(); }

bool DisplayManager::Exists() { return g_DisplayManager != nullptr; }

// g_DisplayManager is still empty while this runs, so nothing called from here may use Instance:
// it would begin constructing a second manager. The hooks are merely handed over as function
// pointers.
DisplayManager::DisplayManager()
{
    AddShellScreenObserver(this);
    for (const ShellScreenInfo& screen : DisplayScreens())
        registerScreen(screen);
    m_MainDisplay = display(kMainScreenId);
    // The script side's displays reach the connections through the bindings' hooks while the manager lives.
    DisplayBindingHooks hooks;
    hooks.isDisplayAvailable = &IsDisplayAvailable;
    hooks.getSystemSize = &GetDisplaySystemSize;
    hooks.getRenderBuffers = &GetDisplayRenderBuffers;
    hooks.setRenderingResolution = &SetDisplayRenderingResolution;
    SetDisplayBindingHooks(&hooks);
}

DisplayManager::~DisplayManager()
{
    // The hooks and the observer go first, so that neither script calls nor screen events reach a
    // manager that is being taken apart.
    SetDisplayBindingHooks(nullptr);
    RemoveShellScreenObserver(this);
    // The main display goes last: the others' releases run in its context.
    for (auto it = m_DisplayConnection.begin(); it != m_DisplayConnection.end();)
        it = it->second.get() != m_MainDisplay ? m_DisplayConnection.erase(it) : std::next(it);
    m_DisplayConnection.clear();
    m_MainDisplay = nullptr;
}

// Replaces, and so destroys, a connection already stored under the same id; ScreenDidConnect
// checks for one beforehand. m_MainDisplay is a plain pointer into the map and must be renewed
// together with the entry.
void DisplayManager::registerScreen(const ShellScreenInfo& screen)
{
    m_DisplayConnection[screen.id] = std::make_unique<DisplayConnection>(screen);
    if (screen.id == kMainScreenId)
        m_MainDisplay = m_DisplayConnection[screen.id].get();
}

DisplayConnection* DisplayManager::display(int screenId) const
{
    auto found = m_DisplayConnection.find(screenId);
    return found != m_DisplayConnection.end() ? found->second.get() : nullptr;
}

// Visits connections that have a surface, so the blocks need no null check. A block must not
// remove connections, because the loop is still iterating over the container.
void DisplayManager::enumerateDisplaysWithBlock(const std::function<void(DisplayConnection&)>& block)
{
    for (auto& [id, connection] : m_DisplayConnection)
        if (connection->surface() != nullptr)
            block(*connection);
}

void DisplayManager::startFrameRendering()
{
    enumerateDisplaysWithBlock([](DisplayConnection& display) { StartFrameOfSurface(display.surface()); });
}

void DisplayManager::endFrameRendering()
{
    enumerateDisplaysWithBlock([](DisplayConnection& display) {
        if (QuarnDisplaySurfaceMTL* metal = AsSurfaceMTL(display.surface()))
            EndFrameMTL(metal);
        else
            EndFrameGLES(AsSurfaceGLES(display.surface()));
    });
}

void DisplayManager::present()
{
    enumerateDisplaysWithBlock([](DisplayConnection& display) { display.present(); });
}

void DisplayManager::ScreenDidConnect(int screenId)
{
    // A screen that is already registered keeps its connection and surface; the engine's list is
    // sent again either way.
    for (const ShellScreenInfo& screen : DisplayScreens())
        if (screen.id == screenId && display(screenId) == nullptr)
            registerScreen(screen);
    updateDisplayListInQuarn();
}

void DisplayManager::ScreenDidDisconnect(int screenId)
{
    auto found = m_DisplayConnection.find(screenId);
    if (found != m_DisplayConnection.end())
    {
        // Cameras must let go of the engine surfaces before the erase below, since destroying the
        // connection releases them.
        if (QuarnDisplaySurfaceBase* surface = found->second->surface())
            DetachSurfaceFromCameras(surface->engineColorSurface, surface->engineDepthSurface);
        // The main screen's connection stays reachable as long as it exists.
        if (found->second.get() == m_MainDisplay)
            m_MainDisplay = nullptr;
        m_DisplayConnection.erase(found);
    }
    updateDisplayListInQuarn();
}

// Lists the screens that the shell reports and that have a connection, in the shell's order.
void DisplayManager::updateDisplayListInQuarn()
{
    std::vector<int> screens;
    for (const ShellScreenInfo& screen : DisplayScreens())
        if (display(screen.id) != nullptr)
            screens.push_back(screen.id);
    SetEngineDisplayList(screens);
}

size_t DisplayCountForEngine() { return DisplayManager::Instance().displayCount(); }

bool IsDisplayAvailable(int screenId) { return DisplayManager::Instance().displayAvailable(screenId); }

// Gives a display a view and a built surface if it lacks them, and returns early once it has both.
// Metal counts as ready when the surface has a layer, GLES when it has a system framebuffer. A
// connection with no surface yet fails both tests and falls through to the build, where
// recreateSurface makes the record. An unknown screen id is ignored.
void EnsureDisplayReady(int screenId)
{
    DisplayManager& manager = DisplayManager::Instance();
    DisplayConnection* connection = manager.display(screenId);
    if (connection == nullptr)
        return;
    if (connection->view() == nullptr)
        connection->createView(true);
    QuarnDisplaySurfaceBase* surface = connection->surface();
    if (const QuarnDisplaySurfaceMTL* metal = AsSurfaceMTL(surface); metal != nullptr && metal->layer != nullptr)
        return;
    if (const QuarnDisplaySurfaceGLES* gles = AsSurfaceGLES(surface); gles != nullptr && gles->systemFramebuffer != 0)
        return;
    RenderingSurfaceParams params;
    params.sampleCount = 0;
    // Minus one asks for a target the size of the system surface.
    params.renderWidth = -1;
    params.renderHeight = -1;
    params.disableDepthAndStencil = DisplayDisablesDepth() ? 1 : 0;
    connection->recreateSurface(params);
    // The build may have left another context current: the frame goes on in the main display's.
    if (void* context = MainDisplayContextGLES())
        MakeContextCurrentGLES(context);
    // With Metal the main display takes a fresh drawable for the frame going on.
    if (DisplayConnection* main = manager.mainDisplay(); main != nullptr && main->surface() != nullptr)
        StartFrameOfSurface(main->surface());
}

// Both pointers must be valid, as they are written straight away. An unknown screen leaves 0 x 0.
void GetDisplaySystemSize(int screenId, int* width, int* height)
{
    *width = 0;
    *height = 0;
    EnsureDisplayReady(screenId);
    DisplayConnection* connection = DisplayManager::Instance().display(screenId);
    if (connection == nullptr || connection->surface() == nullptr)
        return;
    *width = static_cast<int>(connection->surface()->systemWidth);
    *height = static_cast<int>(connection->surface()->systemHeight);
}

// Either output may be null when the caller wants just one buffer. The outputs are cleared first,
// so an unknown screen gives null rather than leftovers.
void GetDisplayRenderBuffers(int screenId, RenderSurfaceBase** color, RenderSurfaceBase** depth)
{
    if (color != nullptr)
        *color = nullptr;
    if (depth != nullptr)
        *depth = nullptr;
    EnsureDisplayReady(screenId);
    DisplayConnection* connection = DisplayManager::Instance().display(screenId);
    if (connection == nullptr || connection->surface() == nullptr)
        return;
    if (color != nullptr)
        *color = connection->surface()->engineColorSurface;
    if (depth != nullptr)
        *depth = connection->surface()->engineDepthSurface;
}

void SetDisplayRenderingResolution(int screenId, int width, int height)
{
    DisplayConnection* connection = DisplayManager::Instance().display(screenId);
    if (connection == nullptr)
        return;
    EnsureDisplayReady(screenId);
    // The main display's request goes through the shared main-resolution path, which takes
    // unsigned sizes: unclamped, -1 would become 4294967295 with a 32-bit unsigned. Other displays
    // pass the value on as it is, since recreateSurface reads zero or less as the system size.
    if (connection->isMainScreen())
        RequestMainRenderingResolution(static_cast<unsigned>(std::max(width, 0)), static_cast<unsigned>(std::max(height, 0)));
    else
        connection->requestRenderingResolution(ShellSize{static_cast<double>(width), static_cast<double>(height)});
}

void* MainDisplayContextGLES()
{
    // Checked first so that a mere query does not create the manager. The result is null with
    // Metal too, which callers use to skip making a context current.
    if (!DisplayManager::Exists())
        return nullptr;
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    QuarnDisplaySurfaceGLES* surface = main != nullptr ? AsSurfaceGLES(main->surface()) : nullptr;
    return surface != nullptr ? surface->context : nullptr;
}

void StartFrameOnAllDisplays() { DisplayManager::Instance().startFrameRendering(); }

// Reports the target resolution through both pointers, which must be valid, and requests it for
// the main display. The surface record is made here, but its buffers wait for recreateSurface.
void StartMainRendering(int* width, int* height)
{
    TargetResolution(width, height);
    RequestMainRenderingResolution(static_cast<unsigned>(std::max(*width, 0)), static_cast<unsigned>(std::max(*height, 0)));
    if (DisplayConnection* main = DisplayManager::Instance().mainDisplay())
        main->initRendering();
}

QuarnDisplaySurfaceBase* GetMainDisplaySurface()
{
    if (!DisplayManager::Exists())
        return nullptr;
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    return main != nullptr ? main->surface() : nullptr;
}

// Null with GLES or before the main display has a surface; the caller shares ownership of the
// queue.
std::shared_ptr<MetalCommandQueue> GetMainDisplayCommandQueue()
{
    QuarnDisplaySurfaceMTL* surface = AsSurfaceMTL(GetMainDisplaySurface());
    return surface != nullptr ? surface->commandQueue : nullptr;
}

// For running without a surface: since none is built here, the screen size is set directly along
// with the request.
void SizeMainScreenWithoutSurface()
{
    int width = 0, height = 0;
    TargetResolution(&width, &height);
    const unsigned w = static_cast<unsigned>(std::max(width, 0)), h = static_cast<unsigned>(std::max(height, 0));
    RequestMainRenderingResolution(w, h);
    SetCurrentScreenSize(w, h);
}

// The argument is ignored. The main display's context is made current so that the GL calls that
// follow go to it.
bool CreateMainDisplaySurfaceGLES(int)
{
    int width = 0, height = 0;
    TargetResolution(&width, &height);
    RequestMainRenderingResolution(static_cast<unsigned>(std::max(width, 0)), static_cast<unsigned>(std::max(height, 0)));
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    if (main == nullptr)
        return false;
    main->initRendering();
    if (void* context = MainDisplayContextGLES())
        MakeContextCurrentGLES(context);
    // The cameras' window is the initial rendering size until the screen reports its own.
    if (CameraRegistry* registry = GetCameraRegistryPtr())
        registry->SetWindowRect(Rectf(0.0f, 0.0f, static_cast<float>(std::max(width, 0)), static_cast<float>(std::max(height, 0))));
    // Success is judged by the shell's own context, the one initRendering shares from, not by the
    // new surface.
    return ShellContextGLES() != nullptr;
}
