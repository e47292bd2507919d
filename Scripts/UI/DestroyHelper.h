#pragma once
#include "Platform/ScriptRuntime/ScriptObject.h"

namespace QuarnEngine
{
class Object;
}

namespace QuarnEngine::UI
{
// Destroys objects the UI made for itself (material copies) in the way that suits the running mode.
class DestroyHelper final
{
public:
    DestroyHelper() = delete;

    // Nothing for null. While playing, a game object is first detached from its parent, then the
    // object is destroyed at the end of the frame; outside play it is destroyed at once.
    static void Destroy(const scripting::Ref<Object>& object);
    // Nothing for null. At once in the editor, otherwise at the end of the frame.
    static void DestroyNow(const scripting::Ref<Object>& object);
};
} // namespace QuarnEngine::UI
