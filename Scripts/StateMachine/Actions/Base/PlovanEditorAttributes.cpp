/*
 * Registers three attribute classes with the script runtime under the add-on actions library's
 * assembly and namespace, and holds their destructors. Each registration names its base class;
 * only the event target attribute also exposes a field and a constructor.
 */
#include "Scripts/StateMachine/Actions/Base/PlovanEditorAttributes.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
PlovanFieldDisplayAttribute::~PlovanFieldDisplayAttribute() = default;
PlovanEventTargetFieldAttribute::~PlovanEventTargetFieldAttribute() = default;
PlovanEventFieldAttribute::~PlovanEventFieldAttribute() = default;
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::PlovanFieldDisplayAttribute, FsmStoredNames::kAddOnActionsLibrary.assembly,
                      FsmStoredNames::kAddOnActionsLibrary.nameSpace, "PlovanFieldDisplayAttribute")
{
    // The base is the inspector attribute, not System::Attribute as for the other two; the class
    // pair and the numbers stay C++ members without a registered field.
    c.Base<QuarnEngine::InspectorFieldAttribute>();
}
SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::PlovanEventTargetFieldAttribute, FsmStoredNames::kAddOnActionsLibrary.assembly,
                      FsmStoredNames::kAddOnActionsLibrary.nameSpace, "PlovanEventTargetFieldAttribute")
{
    c.Base<System::Attribute>();
    c.Field("targetField", &Quarn::StateMachine::Actions::PlovanEventTargetFieldAttribute::targetField);
    // The single string becomes targetField, matching the explicit C++ constructor.
    c.Constructor<std::string>();
}
SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::PlovanEventFieldAttribute, FsmStoredNames::kAddOnActionsLibrary.assembly,
                      FsmStoredNames::kAddOnActionsLibrary.nameSpace, "PlovanEventFieldAttribute")
{
    c.Base<System::Attribute>();
}
