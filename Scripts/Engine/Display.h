#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Delegate.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
// A colour or depth buffer of a display's rendering surface.
struct RenderBuffer
{
    int32_t m_RenderTextureInstanceID = 0;
    void* m_BufferPtr = nullptr;
};

// One connected screen. The class keeps the list of displays, which changes only when the native
// display manager reports the screens (RecreateDisplayList); until then it holds one display with a
// zero handle. Display objects made before a change keep their handles.
class Display : public scripting::ScriptObject
{
public:
    using DisplaysUpdatedDelegate = scripting::Delegate<void()>;
    // Display handles as the native side gives them: pointer-sized values it follows unchecked.
    using HandleArray = scripting::Array<int64_t>;

    Display() = default;
    explicit Display(void* nativeDisplay) : m_NativeDisplay(nativeDisplay) {}

    int32_t get_renderingWidth();
    int32_t get_renderingHeight();
    int32_t get_systemWidth();
    int32_t get_systemHeight();
    RenderBuffer get_colorBuffer();
    RenderBuffer get_depthBuffer();
    // Width 0, height 0, refresh rate 60.
    void Activate();
    void Activate(int32_t width, int32_t height, int32_t refreshRate);
    void SetParams(int32_t width, int32_t height, int32_t x, int32_t y);
    void SetRenderingResolution(int32_t width, int32_t height);
    // The position relative to the display under it: (x, y, the display's number); x and y of the
    // argument are truncated to integers.
    static Vector3 RelativeMouseAt(Vector3 inputMouseCoordinates);

    static scripting::Ref<Display> get_main();
    static scripting::Ref<scripting::Array<scripting::Ref<Display>>> get_displays();
    // Called by the native display manager when the set of screens changes: display i gets
    // handles[i]. A null array raises System.NullReferenceException; an empty one replaces the list
    // and then raises the index-out-of-range error when it takes the main display.
    static void RecreateDisplayList(const scripting::Ref<HandleArray>& nativeDisplays);
    // Called by the native side at its next delivery point after the displays changed.
    static void FireDisplaysUpdated();
    static void add_onDisplaysUpdated(const scripting::Ref<DisplaysUpdatedDelegate>& handler);
    static void remove_onDisplaysUpdated(const scripting::Ref<DisplaysUpdatedDelegate>& handler);

    void* GetNativeDisplay() const { return m_NativeDisplay; }

    static scripting::Ref<scripting::Array<scripting::Ref<Display>>> s_Displays;
    static scripting::Ref<Display> s_MainDisplay;
    static scripting::Ref<DisplaysUpdatedDelegate> s_OnDisplaysUpdated;

private:
    void* m_NativeDisplay = nullptr;
};
} // namespace QuarnEngine
