#include "Scripts/BehaviourTree/BehaviorGameGUI.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/BehaviourTree/BehaviorManager.h"
#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"
#include "Scripts/BehaviourTree/TreeRuntimeRecord.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"
#include "Scripts/BehaviourTree/TreeTask.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/GUI.h"
#include "Scripts/Engine/GUIClip.h"
#include "Scripts/Engine/GUIContent.h"
#include "Scripts/Engine/GUISkin.h"
#include "Scripts/Engine/GUIStyle.h"
#include "Scripts/Engine/GUIUtility.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Transform.h"

namespace Quarn::BehaviourTree
{
BehaviorGameGUI::BehaviorGameGUI() = default;
BehaviorGameGUI::~BehaviorGameGUI() = default;

void BehaviorGameGUI::Start()
{
    m_Camera = QuarnEngine::Camera::get_main();
}

std::string BehaviorGameGUI::LabelOf(const TreeRuntimeRecord& record)
{
    std::string label;
    const int32_t stackCount = static_cast<int32_t>(record.ActiveStacks.size());
    for (int32_t j = 0; j < stackCount; ++j)
        if (TreeTask* top = record.TaskAt(record.TopOf(j)); top != nullptr && dynamic_cast<TreeAction*>(top) != nullptr)
        {
            label += top->GetDisplayName();
            if (j + 1 < stackCount)
                label += kTaskSeparator;
        }
    return label;
}

void BehaviorGameGUI::OnGUI()
{
    if (QuarnEngine::Object::OperatorEqual(m_Manager, nullptr))
        m_Manager = scripting::Ref<BehaviorManager>(BehaviorManager::Instance());
    if (QuarnEngine::Object::OperatorEqual(m_Manager, nullptr) || QuarnEngine::Object::OperatorEqual(m_Camera, nullptr))
        return;
    const scripting::Ref<QuarnEngine::GUISkin> skin = QuarnEngine::GUI::get_skin();
    // Drawing runs no task, so the list cannot change under the walk.
    for (const scripting::Ref<TreeRuntimeRecord>& record : m_Manager->GetActiveTrees())
    {
        // An active tree's record always has its owner: the manager drops the record as the owner is
        // disabled or destroyed.
        const scripting::Ref<QuarnEngine::Transform> transform = record->Owner->get_transform();
        const scripting::Ref<QuarnEngine::GUIContent> content = scripting::MakeRef<QuarnEngine::GUIContent>(LabelOf(*record));
        QuarnEngine::Vector3 position = transform->get_position();
        const QuarnEngine::Vector3 screen = QuarnEngine::Camera::INTERNAL_CALL_WorldToScreenPoint(m_Camera, position);
        // The camera counts y up from the bottom of the screen, the GUI down from its top: taken as
        // it is, the box would hang at the object's mirror image across the middle of the screen.
        QuarnEngine::Vector2 point(screen.x, static_cast<float>(QuarnEngine::Screen::get_height()) - screen.y);
        QuarnEngine::GUIClip::INTERNAL_CALL_Clip_Vector2(point);
        point = point - QuarnEngine::GUIUtility::s_ScreenPointOffset;
        QuarnEngine::Vector2 size;
        QuarnEngine::GUIStyle::Internal_CalcSize(skin->get_label()->handlePtr, content, size);
        const float width = size.x + 14.0f;
        const float height = size.y + 5.0f;
        QuarnEngine::GUI::Box(QuarnEngine::Rect(point.x - width * 0.5f, point.y + height * 0.5f, width, height), content, skin->get_box());
    }
}
} // namespace Quarn::BehaviourTree

SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::BehaviorGameGUI, TreeStoredNames::kRuntimeLibrary.assembly, TreeStoredNames::kRuntimeLibrary.nameSpace,
                      "BehaviorGameGUI")
{
    using Quarn::BehaviourTree::BehaviorGameGUI;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Skellan/Behavior Game GUI");
    c.Method<&BehaviorGameGUI::Start>("Start");
    c.Method<&BehaviorGameGUI::OnGUI>("OnGUI");
}
