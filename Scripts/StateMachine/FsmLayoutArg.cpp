/*
 * Turns a stored layout setting, which is a kind with a float and a bool variable, into a GUI
 * layout option object. The kind indexes a table that names the static method to call and says
 * which of the two variables supplies its argument. The method is looked up by name through the
 * script registry, cached per kind and invoked with that one value. The registrations at the end
 * describe the enumeration and the class to the script runtime.
 */
#include "Scripts/StateMachine/FsmLayoutArg.h"

#include <string>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine
{
namespace
{
// The option makers of the GUI's layout class, by kind, with the value each takes. Kinds 6 and 7 are
// the stretch options, which the state machine's parameter records call StretchWidthOption and
// StretchHeightOption; the layout class, whose methods these are, names them ExpandWidthOption and
// ExpandHeightOption, and its names are the ones looked up.
struct LayoutArgMaker
{
    const char* method;
    bool takesBool;
};
// The position in the table is the kind's numeric value, so the order must follow
// FsmLayoutOptionKind: kind 2 finds MinWidthOption, for instance, and takes a float.
constexpr LayoutArgMaker kLayoutArgMakers[] = {
    {"FixedWidthOption", false}, {"FixedHeightOption", false}, {"MinWidthOption", false}, {"MaxWidthOption", false},
    {"MinHeightOption", false},  {"MaxHeightOption", false},   {"ExpandWidthOption", true}, {"ExpandHeightOption", true},
};
constexpr int32_t kLayoutArgMakerCount = static_cast<int32_t>(sizeof(kLayoutArgMakers) / sizeof(kLayoutArgMakers[0]));

// Resolved on first use and kept; a method not found yet is looked for again next time.
const scripting::ScriptMethod* LayoutArgFindMaker(int32_t kind)
{
    // Indexed without a check, so the kind must lie between 0 and the table's count less one;
    // GetLayoutOption ensures that before calling.
    static const scripting::ScriptMethod* s_Makers[kLayoutArgMakerCount] = {};
    if (s_Makers[kind] != nullptr)
        return s_Makers[kind];
    const LayoutArgMaker& maker = kLayoutArgMakers[kind];
    if (const scripting::ScriptClass* layout = scripting::ScriptRegistry::Get().FindType("QuarnEngine.GUILayout, QuarnEngine"))
    {
        // The parameter type is part of the lookup, so a method of the right name that takes
        // another type is not accepted.
        const scripting::ScriptMethod* method = maker.takesBool ? layout->GetMethod(maker.method, scripting::kBindingPublic | scripting::kBindingStatic,
                                                                                    {scripting::ClassOf<bool>()})
                                                                : layout->GetMethod(maker.method, scripting::kBindingPublic | scripting::kBindingStatic,
                                                                                    {scripting::ClassOf<float>()});
        s_Makers[kind] = method;
    }
    // Reached with null both when the layout class is not found and when it lacks the method.
    // Nothing is cached then, and the exception names the signature that was looked for.
    if (s_Makers[kind] == nullptr)
        throw System::MissingMethodException(std::string("QuarnEngine.GUILayout::") + maker.method +
                                             (maker.takesBool ? "(System.Boolean)" : "(System.Single)"));
    return s_Makers[kind];
}
} // namespace

FsmLayoutArg::FsmLayoutArg()
{
    ResetValues();
}

// The copy gets variable objects of its own, built from the source's, so the two settings do not
// share them.
FsmLayoutArg::FsmLayoutArg(const FsmLayoutArg* source)
{
    if (source == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    kind = source->kind;
    floatValue = scripting::MakeRef<FsmFloat>(source->floatValue.Get());
    boolValue = scripting::MakeRef<FsmBool>(source->boolValue.Get());
}

FsmLayoutArg::~FsmLayoutArg() = default;

// Resets the two values to 0 and false and leaves the kind as it is.
void FsmLayoutArg::ResetValues()
{
    floatValue = FsmFloat::FromFloat(0.0f);
    boolValue = FsmBool::FromBool(false);
}

scripting::Ref<scripting::ScriptObject> FsmLayoutArg::GetLayoutOption() const
{
    const int32_t code = static_cast<int32_t>(kind);
    // A stored kind outside the table gives no option instead of an exception, and must be caught
    // before the table is indexed.
    if (code < 0 || code >= kLayoutArgMakerCount)
        return nullptr;
    // The variable is read at each call, so a value changed since the last one shows in the next
    // option. The other variable is ignored: a width kind never looks at the bool.
    scripting::Value argument = kLayoutArgMakers[code].takesBool ? scripting::Value(boolValue->ReadValue())
                                                                 : scripting::Value(floatValue->ReadValue());
    const scripting::ScriptMethod* maker = LayoutArgFindMaker(code);
    // The maker is static, hence the null instance.
    const scripting::Value made = maker->Invoke(nullptr, &argument, 1);
    return scripting::Ref<scripting::ScriptObject>(made.GetObject());
}
} // namespace Quarn::StateMachine

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::FsmLayoutOptionKind, FsmStoredNames::kStateMachineLibrary.assembly,
                      FsmStoredNames::kStateMachineLibrary.nameSpace, "FsmLayoutOptionKind")
{
    using Quarn::StateMachine::FsmLayoutOptionKind;
    // These names pair with the numeric values that index the maker table, so a new kind needs
    // both an item here and an entry there.
    c.Item("Width", FsmLayoutOptionKind::Width);
    c.Item("Height", FsmLayoutOptionKind::Height);
    c.Item("MinWidth", FsmLayoutOptionKind::MinWidth);
    c.Item("MaxWidth", FsmLayoutOptionKind::MaxWidth);
    c.Item("MinHeight", FsmLayoutOptionKind::MinHeight);
    c.Item("MaxHeight", FsmLayoutOptionKind::MaxHeight);
    c.Item("ExpandWidth", FsmLayoutOptionKind::ExpandWidth);
    c.Item("ExpandHeight", FsmLayoutOptionKind::ExpandHeight);
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmLayoutArg, FsmStoredNames::kStateMachineLibrary, "FsmLayoutArg",
                               FSM_LAYOUT_ARG_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}
