#pragma once
#include <string>

#include "Platform/Shell/GLESContextBridge.h"

// An OpenGL ES context without a window, over EGL: Mesa's surfaceless platform where it exists,
// else the default display; a 1x1 pbuffer is the back buffer where a config offers one. For
// headless programs and the GL tests.
class EglHeadlessContext : public GLESContextProvider
{
public:
    EglHeadlessContext() = default;
    ~EglHeadlessContext() override;
    EglHeadlessContext(const EglHeadlessContext&) = delete;
    EglHeadlessContext& operator=(const EglHeadlessContext&) = delete;

    bool CreateMainContext(int apiLevel) override;
    bool MakeMainContextCurrent() override;
    void ClearCurrentContext() override;
    void* CurrentContext() override;
    void* MainContext() override { return m_Context; }
    void* GetProcAddress(const char* name) override;
    void Present() override;
    const char* LastError() override { return m_Error.c_str(); }

    // Whether the context draws into a 1x1 pbuffer (else it has no default framebuffer).
    bool HasBackBuffer() const { return m_Surface != nullptr; }
    // Ends the context and the display connection.
    void Destroy();
    // The name of an EGL error code ("EGL_NOT_INITIALIZED"), or its number in hexadecimal.
    static std::string ErrorName(int code);

private:
    bool Fail(const char* what);

    void* m_Display = nullptr;
    void* m_Surface = nullptr;
    void* m_Context = nullptr;
    bool m_Initialized = false;
    std::string m_Error;
};
