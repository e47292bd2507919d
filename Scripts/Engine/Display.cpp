/*
 * Lets scripts query and configure the connected screens, and keeps the shared list of display
 * objects. Instance methods pass the object's native handle to a wrapper slot and store nothing.
 * The static side holds the list, the main display and the update event, with a one-entry default
 * list created on first use by EnsureDisplayStatics. When the screens change, RecreateDisplayList
 * replaces the list first, and FireDisplaysUpdated later tells the subscribers.
 */
#include "Scripts/Engine/Display.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/DisplayBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
using namespace display_bindings;

// DisplayBufferRecord views a RenderBuffer as the native record, so the two must share one layout.
// This check covers the size alone; a reordering of fields that keeps the size would still
// compile.
static_assert(sizeof(RenderBuffer) == sizeof(RenderBufferRecord));

// Most of these functions take the native display handle as their first argument, the
// System.IntPtr in the signature.
struct DisplayWrapperSlots
{
    detail::WrapperSlot<DisplayGetSize> getRenderingExt{"QuarnEngine.Display::GetRenderingExtImpl(System.IntPtr,System.Int32&,System.Int32&)"};
    detail::WrapperSlot<DisplayGetSize> getSystemExt{"QuarnEngine.Display::GetSystemExtImpl(System.IntPtr,System.Int32&,System.Int32&)"};
    detail::WrapperSlot<DisplayGetBuffers> getRenderingBuffers{
        "QuarnEngine.Display::GetRenderingBuffersImpl(System.IntPtr,QuarnEngine.RenderBuffer&,QuarnEngine.RenderBuffer&)"};
    detail::WrapperSlot<DisplayActivate> activate{"QuarnEngine.Display::ActivateDisplayImpl(System.IntPtr,System.Int32,System.Int32,System.Int32)"};
    detail::WrapperSlot<DisplaySetParams> setParams{
        "QuarnEngine.Display::SetParamsImpl(System.IntPtr,System.Int32,System.Int32,System.Int32,System.Int32)"};
    detail::WrapperSlot<DisplaySetRenderingResolution> setRenderingResolution{
        "QuarnEngine.Display::SetRenderingResolutionImpl(System.IntPtr,System.Int32,System.Int32)"};
    // Takes no handle, because finding the display is part of its job: it returns the display's
    // number and writes the position through the two pointers.
    detail::WrapperSlot<DisplayRelativeMouseAt> relativeMouseAt{
        "QuarnEngine.Display::RelativeMouseAtImpl(System.Int32,System.Int32,System.Int32&,System.Int32&)"};
};
DisplayWrapperSlots g_DisplaySlots;

constexpr int32_t kDisplayDefaultRefreshRate = 60;

// The class's static state as its static initialisation leaves it: one display with a zero handle.
void EnsureDisplayStatics()
{
    // The list doubles as the flag for finished setup. Once it exists, whether made here or by
    // RecreateDisplayList, later calls change nothing.
    if (Display::s_Displays)
        return;
    Display::s_Displays = scripting::Array<scripting::Ref<Display>>::New(1);
    (*Display::s_Displays)[0] = scripting::MakeRef<Display>();
    // The main display is the same object as entry 0, not a second one with an equal handle, so
    // comparing the two references succeeds.
    Display::s_MainDisplay = (*Display::s_Displays)[0];
}

// Reinterprets the buffer in place without copying, so what the native side writes lands directly
// in the caller's RenderBuffer.
RenderBufferRecord* DisplayBufferRecord(RenderBuffer& buffer)
{
    return reinterpret_cast<RenderBufferRecord*>(&buffer);
}
} // namespace

// All three start null. The list and main display are filled by EnsureDisplayStatics, while the
// event stays null until a handler is added.
scripting::Ref<scripting::Array<scripting::Ref<Display>>> Display::s_Displays;
scripting::Ref<Display> Display::s_MainDisplay;
scripting::Ref<Display::DisplaysUpdatedDelegate> Display::s_OnDisplaysUpdated;

// The native function reports both dimensions at once, so this getter keeps one and drops the
// other. For a 1920 by 1080 surface it returns 1920, and get_renderingHeight makes its own call to
// return 1080.
int32_t Display::get_renderingWidth()
{
    int32_t width = 0;
    int32_t height = 0;
    g_DisplaySlots.getRenderingExt()(m_NativeDisplay, &width, &height);
    return width;
}

int32_t Display::get_renderingHeight()
{
    int32_t width = 0;
    int32_t height = 0;
    g_DisplaySlots.getRenderingExt()(m_NativeDisplay, &width, &height);
    return height;
}

// Same pattern as the rendering size, but through the slot for the system size.
int32_t Display::get_systemWidth()
{
    int32_t width = 0;
    int32_t height = 0;
    g_DisplaySlots.getSystemExt()(m_NativeDisplay, &width, &height);
    return width;
}

int32_t Display::get_systemHeight()
{
    int32_t width = 0;
    int32_t height = 0;
    g_DisplaySlots.getSystemExt()(m_NativeDisplay, &width, &height);
    return height;
}

// Both buffers are fetched together because the native function fills two records. The order of
// the arguments matters: colour first, then depth.
RenderBuffer Display::get_colorBuffer()
{
    RenderBuffer color;
    RenderBuffer depth;
    g_DisplaySlots.getRenderingBuffers()(m_NativeDisplay, DisplayBufferRecord(color), DisplayBufferRecord(depth));
    return color;
}

RenderBuffer Display::get_depthBuffer()
{
    RenderBuffer color;
    RenderBuffer depth;
    g_DisplaySlots.getRenderingBuffers()(m_NativeDisplay, DisplayBufferRecord(color), DisplayBufferRecord(depth));
    return depth;
}

void Display::Activate()
{
    g_DisplaySlots.activate()(m_NativeDisplay, 0, 0, kDisplayDefaultRefreshRate);
}

void Display::Activate(int32_t width, int32_t height, int32_t refreshRate)
{
    g_DisplaySlots.activate()(m_NativeDisplay, width, height, refreshRate);
}

void Display::SetParams(int32_t width, int32_t height, int32_t x, int32_t y)
{
    g_DisplaySlots.setParams()(m_NativeDisplay, width, height, x, y);
}

void Display::SetRenderingResolution(int32_t width, int32_t height)
{
    g_DisplaySlots.setRenderingResolution()(m_NativeDisplay, width, height);
}

Vector3 Display::RelativeMouseAt(Vector3 inputMouseCoordinates)
{
    // Nothing below reads the list, but a first call here still creates it, as the other static
    // members do.
    EnsureDisplayStatics();
    int32_t relativeX = 0;
    int32_t relativeY = 0;
    // The casts drop the fraction toward zero, so 10.9 becomes 10 and -0.5 becomes 0. The z of the
    // input is ignored.
    const int32_t display = g_DisplaySlots.relativeMouseAt()(static_cast<int32_t>(inputMouseCoordinates.x),
                                                             static_cast<int32_t>(inputMouseCoordinates.y), &relativeX, &relativeY);
    // The z component carries the display number, not a depth: position (100, 50) on display 1
    // comes back as (100, 50, 1).
    return Vector3(static_cast<float>(relativeX), static_cast<float>(relativeY), static_cast<float>(display));
}

scripting::Ref<Display> Display::get_main()
{
    EnsureDisplayStatics();
    return s_MainDisplay;
}

// Returns the shared array rather than a copy, so writing to an entry changes the list for
// everyone. A caller that keeps the array across RecreateDisplayList goes on seeing the old
// displays.
scripting::Ref<scripting::Array<scripting::Ref<Display>>> Display::get_displays()
{
    EnsureDisplayStatics();
    return s_Displays;
}

void Display::RecreateDisplayList(const scripting::Ref<HandleArray>& nativeDisplays)
{
    EnsureDisplayStatics();
    // The length is read before the list is touched, so a null argument raises while the previous
    // displays are still in place.
    const int32_t count = nativeDisplays->Length();
    // Fills a new array with new objects instead of updating the old ones. Two handles give two
    // entries, with entry 0 built from the first handle.
    s_Displays = scripting::Array<scripting::Ref<Display>>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*s_Displays)[i] = scripting::MakeRef<Display>(reinterpret_cast<void*>(static_cast<intptr_t>((*nativeDisplays)[i])));
    // The order of the native handles decides which screen is the main one.
    s_MainDisplay = (*s_Displays)[0];
}

// Does nothing more than ensure the statics exist when no handler is subscribed.
void Display::FireDisplaysUpdated()
{
    EnsureDisplayStatics();
    // Held for the call: a handler may remove itself.
    if (scripting::Ref<DisplaysUpdatedDelegate> handler = s_OnDisplaysUpdated)
        handler->Invoke();
}

// The combined delegate is stored back as a new value, so the reference that FireDisplaysUpdated
// holds during a call is separate from this field.
void Display::add_onDisplaysUpdated(const scripting::Ref<DisplaysUpdatedDelegate>& handler)
{
    EnsureDisplayStatics();
    s_OnDisplaysUpdated = DisplaysUpdatedDelegate::Combine(s_OnDisplaysUpdated, handler);
}

void Display::remove_onDisplaysUpdated(const scripting::Ref<DisplaysUpdatedDelegate>& handler)
{
    EnsureDisplayStatics();
    s_OnDisplaysUpdated = DisplaysUpdatedDelegate::Remove(s_OnDisplaysUpdated, handler);
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::RenderBuffer, "QuarnEngine.dll", "QuarnEngine", "RenderBuffer")
{
    c.Field("m_RenderTextureInstanceID", &QuarnEngine::RenderBuffer::m_RenderTextureInstanceID, scripting::kFieldPrivate);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Display, "QuarnEngine.dll", "QuarnEngine", "Display")
{
    using QuarnEngine::Display;
    // Marks the two event accessors at the end as public methods with the special-name flag.
    constexpr uint32_t kSpecial = scripting::kMethodPublic | scripting::kMethodSpecialName;
    c.StaticField("displays", &Display::s_Displays);
    c.StaticField("_mainDisplay", &Display::s_MainDisplay, scripting::kFieldPrivate);
    c.StaticField("onDisplaysUpdated", &Display::s_OnDisplaysUpdated, scripting::kFieldPrivate);
    c.Property<&Display::get_renderingWidth>("renderingWidth").Property<&Display::get_renderingHeight>("renderingHeight");
    c.Property<&Display::get_systemWidth>("systemWidth").Property<&Display::get_systemHeight>("systemHeight");
    c.Property<&Display::get_colorBuffer>("colorBuffer").Property<&Display::get_depthBuffer>("depthBuffer");
    // The member-pointer casts choose between the two Activate overloads, which register under the
    // same name.
    c.Method<static_cast<void (Display::*)()>(&Display::Activate)>("Activate");
    c.Method<static_cast<void (Display::*)(int32_t, int32_t, int32_t)>(&Display::Activate)>("Activate");
    c.Method<&Display::SetParams>("SetParams").Method<&Display::SetRenderingResolution>("SetRenderingResolution");
    c.Method<&Display::RelativeMouseAt>("RelativeMouseAt");
    c.Property<&Display::get_main>("main");
    // This and FireDisplaysUpdated are entry points for the native side, so they are registered as
    // private.
    c.Method<&Display::RecreateDisplayList>("RecreateDisplayList", scripting::kMethodPrivate);
    c.Method<&Display::FireDisplaysUpdated>("FireDisplaysUpdated", scripting::kMethodPrivate);
    c.Method<&Display::add_onDisplaysUpdated>("add_onDisplaysUpdated", kSpecial);
    c.Method<&Display::remove_onDisplaysUpdated>("remove_onDisplaysUpdated", kSpecial);
}
