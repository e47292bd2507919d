/*
 * Keeps one registry asset in a static slot and routes usage reports to it. OnEnable and
 * set_Instance fill the slot, and get_Instance hands its content out only while the engine object
 * is alive. The static RegisterUsage and IsEnabled both go through get_Instance, so they treat a
 * destroyed asset like an absent one. The recorded names live in the asset itself, so another
 * asset taking the slot starts from its own map.
 */
#include "Scripts/StateMachine/Actions/Base/PlovanMemberUsageRegistry.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/StateMachine/Actions/Events/PlovanUtils.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
scripting::Ref<PlovanMemberUsageRegistry>& MemberUsageSlot()
{
    // A function-local static is built on first use, so the slot does not depend on the
    // initialisation order of other statics.
    static scripting::Ref<PlovanMemberUsageRegistry> s_Instance;
    return s_Instance;
}
} // namespace

PlovanMemberUsageRegistry::~PlovanMemberUsageRegistry() = default;

void PlovanMemberUsageRegistry::OnEnable()
{
    // The slot is the only reference kept: a reference of the asset to itself would keep it forever.
    MemberUsageSlot() = scripting::Ref<PlovanMemberUsageRegistry>(this);
}

scripting::Ref<PlovanMemberUsageRegistry> PlovanMemberUsageRegistry::get_Instance()
{
    const scripting::Ref<PlovanMemberUsageRegistry>& slot = MemberUsageSlot();
    // The slot is not cleared when the asset is destroyed; the reference may still be set then,
    // and this test turns it into null.
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(slot)))
        return nullptr;
    return slot;
}

void PlovanMemberUsageRegistry::set_Instance(const scripting::Ref<PlovanMemberUsageRegistry>& value)
{
    MemberUsageSlot() = value;
}

bool PlovanMemberUsageRegistry::IsEnabled()
{
    const scripting::Ref<PlovanMemberUsageRegistry> live = get_Instance();
    return !live || live->enabled;
}

void PlovanMemberUsageRegistry::RegisterUsage(const std::string& typeName, const std::string& memberName)
{
    const scripting::Ref<PlovanMemberUsageRegistry> live = get_Instance();
    if (!live)
    {
        QuarnEngine::Debug::Internal_Log(1, "No member usage registry is active; the usage is not recorded.", nullptr);
        return;
    }
    live->RegisterUsageHere(typeName, memberName);
}

void PlovanMemberUsageRegistry::RegisterUsageHere(const std::string& typeName, const std::string& memberName)
{
    // Both names are checked before the map is touched, so a rejected report leaves no empty entry
    // behind.
    if (typeName.empty())
    {
        QuarnEngine::Debug::Internal_Log(2, "A member usage needs a type name.", nullptr);
        return;
    }
    if (memberName.empty())
    {
        QuarnEngine::Debug::Internal_Log(2, "A member usage needs a member name.", nullptr);
        return;
    }
    // A name holding the values' component separator (a type and its assembly) is cut at that
    // separator's first character; a name without the whole separator is kept as it is.
    const std::string type =
        typeName.find(PlovanUtils::kSeparator) == std::string::npos ? typeName : typeName.substr(0, typeName.find(PlovanUtils::kSeparator[0]));
    // The index operator creates the list when a type is reported for the first time.
    m_Usages[type].push_back(memberName);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::PlovanMemberUsageRegistry, FsmStoredNames::kAddOnActionsLibrary,
                               "PlovanMemberUsageRegistry", PLOVAN_MEMBER_USAGE_REGISTRY_FIELDS)
{
    using Quarn::StateMachine::Actions::PlovanMemberUsageRegistry;
    c.Base<QuarnEngine::ScriptableObject>();
    // Registered by name so that the runtime can deliver the message that fills the slot.
    c.Method<&PlovanMemberUsageRegistry::OnEnable>("OnEnable");
}
