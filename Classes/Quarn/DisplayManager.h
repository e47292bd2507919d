#pragma once
#include <functional>
#include <map>
#include <memory>

#include "Classes/Quarn/DisplaySurfaceGLES.h"
#include "Classes/Quarn/DisplaySurfaceMTL.h"
#include "Classes/UI/ShellView.h"
#include "Platform/Shell/ShellBackend.h"
#include "Platform/Shell/ShellScreenEvents.h"

// One screen the game may render to: its window, its view and its surface record. The main screen's
// window and view come from the application controller; a further screen's are made the first time
// the engine needs them. Main thread.
class DisplayConnection
{
public:
    explicit DisplayConnection(const ShellScreenInfo& screen);
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    // The window and view of the main screen (not owned).
    void createWithWindow(ShellWindow* window, ShellView* view);
    // A window and view of the connection's own on a further screen.
    void createView(bool useForRendering, bool showRightAway = true);
    void shouldShowWindow(bool show);
    void initRendering();
    void recreateSurface(const RenderingSurfaceParams& params);
    void requestRenderingResolution(const ShellSize& size);
    void present();

    const ShellScreenInfo& screen() const { return m_Screen; }
    bool isMainScreen() const { return m_Screen.id == kMainScreenId; }
    ShellWindow* window() const { return m_Window; }
    ShellView* view() const { return m_View; }
    const ShellSize& screenSize() const { return m_ScreenSize; }
    QuarnDisplaySurfaceBase* surface() const { return m_Surface; }
    // The record as an OpenGL ES one; null (after the assertion) for a Metal record.
    QuarnDisplaySurfaceGLES* surfaceGLES() const;
    // The record as a Metal one; null (after the assertion) for an OpenGL ES record.
    QuarnDisplaySurfaceMTL* surfaceMTL() const;
    bool needRecreateSurface() const { return m_NeedRecreateSurface; }
    const ShellSize& requestedRenderingSize() const { return m_RequestedRenderingSize; }

private:
    void ReleaseSurface();

    bool m_NeedRecreateSurface = false;
    ShellSize m_RequestedRenderingSize{-1.0, -1.0};
    ShellScreenInfo m_Screen;
    ShellWindow* m_Window = nullptr;
    ShellView* m_View = nullptr;
    ShellSize m_ScreenSize;
    // A QuarnDisplaySurfaceGLES or, with api apiMetal, a QuarnDisplaySurfaceMTL (owned).
    QuarnDisplaySurfaceBase* m_Surface = nullptr;
    // A further screen's own window and view.
    std::unique_ptr<ShellWindow> m_OwnWindow;
    std::unique_ptr<ShellView> m_OwnView;
};

// The connections of every screen, by screen id, and the per-frame walks over the displays that
// have a surface. Follows screens joining and leaving. One per process. Main thread.
class DisplayManager : public ShellScreenObserver
{
public:
    // Makes the manager; a second call while one exists raises the assertion and keeps the first.
    static void Initialize();
    // The manager, made on first use.
    static DisplayManager& Instance();
    // Ends the manager (and every connection with it), for shutdown and tests.
    static void Destroy();
    static bool Exists();

    ~DisplayManager() override;

    void registerScreen(const ShellScreenInfo& screen);
    DisplayConnection* display(int screenId) const;
    bool displayAvailable(int screenId) const { return display(screenId) != nullptr; }
    size_t displayCount() const { return m_DisplayConnection.size(); }
    DisplayConnection* mainDisplay() const { return m_MainDisplay; }
    // Every connection with a surface record, in screen-id order.
    void enumerateDisplaysWithBlock(const std::function<void(DisplayConnection&)>& block);
    void startFrameRendering();
    void endFrameRendering();
    void present();
    void updateDisplayListInQuarn();

    void ScreenDidConnect(int screenId) override;
    void ScreenDidDisconnect(int screenId) override;

private:
    DisplayManager();

    std::map<int, std::unique_ptr<DisplayConnection>> m_DisplayConnection;
    DisplayConnection* m_MainDisplay = nullptr;
};

// The engine's way to the displays, by screen id. A screen the manager does not know gets nothing
// done and empty answers.
size_t DisplayCountForEngine();
bool IsDisplayAvailable(int screenId);
void EnsureDisplayReady(int screenId);
void GetDisplaySystemSize(int screenId, int* width, int* height);
void GetDisplayRenderBuffers(int screenId, RenderSurfaceBase** color, RenderSurfaceBase** depth);
void SetDisplayRenderingResolution(int screenId, int width, int height);
void* MainDisplayContextGLES();
void StartFrameOnAllDisplays();
// The Metal device's start of rendering: the rendering size from the target resolution, requested
// from the engine, and the main display's surface record made; the size is returned.
void StartMainRendering(int* width, int* height);
// The main display's surface record; null before it is made or without a display manager.
QuarnDisplaySurfaceBase* GetMainDisplaySurface();
// The command queue of the main display's Metal surface (null without one).
std::shared_ptr<MetalCommandQueue> GetMainDisplayCommandQueue();

// The device's main-context step: the main display's surface record is made on the shell's context,
// the initial resolution requested, and the main display's context made current.
bool CreateMainDisplaySurfaceGLES(int apiLevel);
// Without graphics no surface is made, and it is the surface that gives the screen its size: this
// requests the initial resolution and gives the screen that size, as the main display's surface would.
void SizeMainScreenWithoutSurface();
