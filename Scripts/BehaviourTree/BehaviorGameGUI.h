#pragma once
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace QuarnEngine
{
class Camera;
}

namespace Quarn::BehaviourTree
{
class BehaviorManager;
class TreeRuntimeRecord;

// A component for watching trees in a running game: in every immediate-mode GUI pass it draws,
// over each object whose tree runs, a box naming the action tasks on top of that tree's stacks.
// It draws nothing until a behavior manager exists and finds the manager in the first pass after
// one does. Main thread.
class BehaviorGameGUI : public QuarnEngine::ScriptBehaviour
{
public:
    // Between two task names of a label.
    static constexpr const char* kTaskSeparator = ", ";

    BehaviorGameGUI();
    ~BehaviorGameGUI() override;

    // The engine's messages: the main camera is taken at start.
    void Start();
    void OnGUI();

    // The label of a running tree: for each stack, stack 0 first, the display name of its top task
    // when that is an action, followed by the separator unless the stack is the last one.
    static std::string LabelOf(const TreeRuntimeRecord& record);

private:
    scripting::Ref<BehaviorManager> m_Manager;
    scripting::Ref<QuarnEngine::Camera> m_Camera;
};
} // namespace Quarn::BehaviourTree
