/*
 * Chooses between immediate and delayed destruction: Destroy goes by whether the program is
 * playing, DestroyNow by whether it runs in the editor, so the two differ in the editor's play
 * mode.
 */
#include "Scripts/UI/DestroyHelper.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
void DestroyHelper::Destroy(const scripting::Ref<Object>& object)
{
    if (!Object::OperatorBool(object))
        return;
    if (!Application::get_isPlaying())
    {
        Object::DestroyImmediate(object, false);
        return;
    }
    // Detached first so that the parent's layout and component queries stop seeing it this frame.
    if (auto* gameObject = dynamic_cast<GameObject*>(object.Get()))
        gameObject->get_transform()->SetParent(nullptr, true);
    Object::Destroy(object, 0.0f);
}

// Unlike Destroy this detaches nothing, so outside the editor a game object keeps its parent until
// the delayed destruction happens.
void DestroyHelper::DestroyNow(const scripting::Ref<Object>& object)
{
    if (!Object::OperatorBool(object))
        return;
    if (Application::get_isEditor())
        Object::DestroyImmediate(object, false);
    else
        Object::Destroy(object, 0.0f);
}
} // namespace QuarnEngine::UI
