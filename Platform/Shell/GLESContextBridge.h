#pragma once

// The shell's side of the OpenGL ES device: the calls through which the device obtains its main
// context, moves it between threads and presents a frame. A context provider does the window
// system's part: the player installs its window's provider; headless programs and tests install an
// EGL one. Main-thread set-up; the context calls act on the calling thread.
class GLESContextProvider
{
public:
    virtual ~GLESContextProvider() = default;
    // Makes the main context (or adopts the one the window already has) and makes it current.
    // apiLevel is 2 or 3. False, with the reason in LastError, when no context can be made.
    virtual bool CreateMainContext(int apiLevel) = 0;
    virtual bool MakeMainContextCurrent() = 0;
    virtual void ClearCurrentContext() = 0;
    // Makes that context current (null: none). The provider knows only its main context: any other
    // is refused.
    virtual bool MakeContextCurrent(void* context);
    // The context current on the calling thread (null when none), and the main one.
    virtual void* CurrentContext() = 0;
    virtual void* MainContext() = 0;
    virtual void* GetProcAddress(const char* name) = 0;
    // Shows the frame drawn into the main context's back buffer.
    virtual void Present() = 0;
    virtual const char* LastError() = 0;
};

// The display surfaces' part of the device's start-up and present, installed by the shell's display
// code. Without it the device draws into the provider's own back buffer and presenting is the
// provider's Present.
struct GLESSurfaceBridge
{
    // Called by CreateMainContextGLES once the main context is current: the main display's surface
    // record is made on it. False fails the device's start-up.
    bool (*mainContextCreated)(int apiLevel) = nullptr;
    // The body of ReportFramePresent.
    void (*presentFrame)() = nullptr;
};
void SetGLESSurfaceBridge(const GLESSurfaceBridge* bridge); // copied; null uninstalls
bool HasGLESSurfaceBridge();

// Installs the provider (null uninstalls); the caller keeps it alive while installed.
void SetGLESContextProvider(GLESContextProvider* provider);
GLESContextProvider* GetGLESContextProvider();

// The device's first start-up step: the main context made and current. False when there is no
// provider or it cannot make a context; LastGLESContextError then says why.
bool CreateMainContextGLES(int apiLevel);
const char* LastGLESContextError();
// Makes the main context current on the calling thread; 1 on success.
int MakeMainContextCurrent();
void ClearCurrentContext();
void* CurrentContextGLES();
// Makes that context current on the calling thread (null: none); false when the provider cannot.
bool MakeContextCurrentGLES(void* context);
// The context remembered by CreateMainContextGLES.
void* ShellContextGLES();
// Presents the frame (through the surface bridge when one is installed): the body of the OpenGL ES
// device's PresentFrame.
void ReportFramePresent();
// The device's back buffer is the engine surface pair the shell hands it (SetEngineBackBuffer), and the
// blit to the system buffers takes its surfaces as arguments: no separate back-buffer record crosses
// this bridge, so there is none to fetch or release here.
// The context survives everything on this platform: always valid, recovery always succeeds and
// never re-creates it.
bool IsGLContextValid();
bool RecoverGLContext(bool* recreated);
// An entry point of the current provider's GL (null without a provider).
void* GetGLESProcAddress(const char* name);

// The shell's blit program belongs to the device's GL objects; the device destroys it at tear-down
// through the function its creator installs (none installed: nothing to destroy).
using ShellBlitProgramDestroyer = void (*)();
void SetShellBlitProgramDestroyer(ShellBlitProgramDestroyer destroyer);
void DestroyShellBlitProgram();
