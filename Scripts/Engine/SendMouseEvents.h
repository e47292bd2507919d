#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ScriptObject.h"

namespace QuarnEngine
{
class Camera;
class GameObject;

// The method names a script component implements to hear about the pointer, in the order the
// dispatcher defines them. Every slot sends them under these names.
inline constexpr const char* kMouseDownMessage = "OnMouseDown";
inline constexpr const char* kMouseUpAsButtonMessage = "OnMouseUpAsButton";
inline constexpr const char* kMouseUpMessage = "OnMouseUp";
inline constexpr const char* kMouseDragMessage = "OnMouseDrag";
inline constexpr const char* kMouseOverMessage = "OnMouseOver";
inline constexpr const char* kMouseExitMessage = "OnMouseExit";
inline constexpr const char* kMouseEnterMessage = "OnMouseEnter";

// What lies under the pointer through one camera: the object told about it and the camera it was
// found through. Both null by default.
struct MouseHit
{
    scripting::Ref<GameObject> target;
    scripting::Ref<Camera> camera;

    // Both references alive (a destroyed object counts as null).
    bool IsSet() const;
    // Same target and same camera by engine-object equality: two records of destroyed objects are
    // the same as a default record.
    bool Same(const MouseHit& other) const;
    // Sends the message to the target's receivers, none required; a null target raises
    // System.NullReferenceException.
    void SendMessage(const std::string& name) const;
};

// Turns the pointer into messages to game objects, once a frame from the player loop. Three
// independent slots, each keeping one hit from frame to frame: 0 the screen GUI element under the
// pointer, 1 the 3D collider, 2 the 2D collider. Main thread only.
class SendMouseEvents : public scripting::ScriptObject
{
public:
    static constexpr int32_t kSlotCount = 3;
    using HitTable = scripting::Array<MouseHit>;
    using CameraTable = scripting::Array<scripting::Ref<Camera>>;

    // mouseUsed: a GUI control used the last input event, so nothing counts as under the pointer
    // this frame. skipRenderTextureCameras: cameras drawing into a render texture are not asked.
    static void DoSendMouseEvents(int32_t mouseUsed, int32_t skipRenderTextureCameras);
    // The button and hover messages of one slot for the hit found this frame.
    static void DispatchSlotEvents(int32_t slot, const MouseHit& hit);

    // The slots as the previous dispatch left them, the hits recorded when button 0 went down, the
    // hits of the dispatch running, and the camera list reused between frames (null before the first
    // dispatch). Made with three default entries each on first use.
    static scripting::Ref<HitTable> s_LastHits;
    static scripting::Ref<HitTable> s_MouseDownHits;
    static scripting::Ref<HitTable> s_CurrentHits;
    static scripting::Ref<CameraTable> s_Cameras;
};
} // namespace QuarnEngine
