/*
 * Checks the engine's script attributes, the helper queries that read them from class hierarchies,
 * calls to script methods by name, and the per-control state cache. Small classes are declared
 * first and then registered with the script runtime under "AttributeTests.dll"; the marks the
 * queries look for exist in those registrations, not in the C++ classes. Most tests call the
 * helpers directly and pass BehaviourBase as the end of the walk. One test goes through a
 * ScriptManager instead, which must load its assembly names before its common classes can be read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Scripts/Engine/AnnotationAttributes.h"
#include "Scripts/Engine/AttributeHelperEngine.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/FieldDisplayAttributes.h"
#include "Scripts/Engine/GUIControlStateCache.h"
#include "Scripts/Engine/ISerializationCallbackReceiver.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/Engine/SetupCoroutine.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptingEnvironment.h"

// Class hierarchies for the attribute queries. BehaviourBase stands for the behaviour base class that
// ends every walk; it carries both marks itself, which the walks must never look at.
namespace AttributeTests
{
// Needed and Needed2 serve as the required types named by the attributes. They are two distinct
// classes so that the expected lists can show order and origin.
class Needed : public QuarnEngine::Object
{
};
class Needed2 : public QuarnEngine::Object
{
};
class BehaviourBase : public QuarnEngine::Object
{
};
class DirectOne : public BehaviourBase
{
};
class DirectTwo : public BehaviourBase
{
};
class Plain : public BehaviourBase
{
};
// Sits two levels below BehaviourBase, with the unmarked Plain between, so the walk has to pass
// through a class that adds nothing.
class Holder : public Plain
{
};
class Leaf : public Holder
{
};
// Carries an attribute of its own above the one on Holder, which makes the collecting order
// visible.
class TwoOnTop : public Holder
{
};
class MarkedA : public BehaviourBase
{
};
class MarkedB : public MarkedA
{
};
// Marked again although MarkedA already is, so a search that stopped at the nearest mark would
// answer MarkedC rather than MarkedA.
class MarkedC : public MarkedB
{
};
class EditBase : public BehaviourBase
{
};
class EditLeaf : public EditBase
{
};
// Outside every behaviour hierarchy: its walk ends at the root whichever class is the behaviour base.
class Standalone : public QuarnEngine::Object
{
};

// Targets of the call-by-name helpers.
class Callee : public scripting::ScriptObject
{
public:
    std::string Greet() { return "hello"; }
    std::string Echo(std::string text) { return "echo " + text; }
    // Static and registered as private, which covers both properties in one call by name.
    static int32_t Twice(int32_t value) { return 2 * value; }
    static int32_t Seven() { return 7; }
    // Registered as private.
    int32_t Hidden(int32_t value) { return value + 1; }
};

class StateA : public scripting::ScriptObject
{
};
class StateB : public scripting::ScriptObject
{
};
// Derives from StateA to tell an exact type match from a mere "is a StateA" match in the state
// cache.
class StateDerived : public StateA
{
};
class StateWithoutDefault : public scripting::ScriptObject
{
public:
    // Declaring this constructor suppresses the implicit default one, so the class cannot be made
    // without an argument.
    explicit StateWithoutDefault(int32_t) {}
};
} // namespace AttributeTests

// Registers a class that has a base but no attributes. #Type turns the class name into the script
// name, so the C++ name and the registered name cannot drift apart. Classes with attributes or
// methods need a body of their own and are written out.
#define ATTRIBUTE_TESTS_CLASS(Type, BaseType) \
    SCRIPT_REGISTER_CLASS(AttributeTests::Type, "AttributeTests.dll", "AttributeTests", #Type) { c.Base<AttributeTests::BaseType>(); }
SCRIPT_REGISTER_CLASS(AttributeTests::Needed, "AttributeTests.dll", "AttributeTests", "Needed") { c.Base<QuarnEngine::Object>(); }
SCRIPT_REGISTER_CLASS(AttributeTests::Needed2, "AttributeTests.dll", "AttributeTests", "Needed2") { c.Base<QuarnEngine::Object>(); }
SCRIPT_REGISTER_CLASS(AttributeTests::BehaviourBase, "AttributeTests.dll", "AttributeTests", "BehaviourBase")
{
    c.Base<QuarnEngine::Object>();
    // Names Needed2 where DirectOne and Holder name Needed. A walk that wrongly included the
    // behaviour base would therefore add a visible extra entry to their results.
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<AttributeTests::Needed2>());
    c.ClassAttr<QuarnEngine::DisallowMultipleInclusionAttribute>();
    c.ClassAttr<QuarnEngine::EditorScriptAttribute>();
}
SCRIPT_REGISTER_CLASS(AttributeTests::DirectOne, "AttributeTests.dll", "AttributeTests", "DirectOne")
{
    c.Base<AttributeTests::BehaviourBase>();
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<AttributeTests::Needed>());
}
// Two separate attributes with one type each, in contrast to TwoOnTop, where a single attribute
// names two types.
SCRIPT_REGISTER_CLASS(AttributeTests::DirectTwo, "AttributeTests.dll", "AttributeTests", "DirectTwo")
{
    c.Base<AttributeTests::BehaviourBase>();
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<AttributeTests::Needed>());
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<AttributeTests::Needed2>());
}
ATTRIBUTE_TESTS_CLASS(Plain, BehaviourBase)
SCRIPT_REGISTER_CLASS(AttributeTests::Holder, "AttributeTests.dll", "AttributeTests", "Holder")
{
    c.Base<AttributeTests::Plain>();
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<AttributeTests::Needed>());
}
ATTRIBUTE_TESTS_CLASS(Leaf, Holder)
SCRIPT_REGISTER_CLASS(AttributeTests::TwoOnTop, "AttributeTests.dll", "AttributeTests", "TwoOnTop")
{
    c.Base<AttributeTests::Holder>();
    // One attribute with two types; both must come out in this order, before the entry inherited
    // from Holder.
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<AttributeTests::Needed>(),
                                                         scripting::ClassOf<AttributeTests::Needed2>());
}
SCRIPT_REGISTER_CLASS(AttributeTests::MarkedA, "AttributeTests.dll", "AttributeTests", "MarkedA")
{
    c.Base<AttributeTests::BehaviourBase>();
    c.ClassAttr<QuarnEngine::DisallowMultipleInclusionAttribute>();
}
ATTRIBUTE_TESTS_CLASS(MarkedB, MarkedA)
SCRIPT_REGISTER_CLASS(AttributeTests::MarkedC, "AttributeTests.dll", "AttributeTests", "MarkedC")
{
    c.Base<AttributeTests::MarkedB>();
    c.ClassAttr<QuarnEngine::DisallowMultipleInclusionAttribute>();
}
SCRIPT_REGISTER_CLASS(AttributeTests::EditBase, "AttributeTests.dll", "AttributeTests", "EditBase")
{
    c.Base<AttributeTests::BehaviourBase>();
    c.ClassAttr<QuarnEngine::EditorScriptAttribute>();
}
ATTRIBUTE_TESTS_CLASS(EditLeaf, EditBase)
SCRIPT_REGISTER_CLASS(AttributeTests::Standalone, "AttributeTests.dll", "AttributeTests", "Standalone")
{
    c.Base<QuarnEngine::Object>();
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<AttributeTests::Needed>());
    // Standalone needs both marks because the bridge test asks it for required components as well
    // as for the editor script mark.
    c.ClassAttr<QuarnEngine::EditorScriptAttribute>();
}
SCRIPT_REGISTER_CLASS(AttributeTests::Callee, "AttributeTests.dll", "AttributeTests", "Callee")
{
    c.Method<&AttributeTests::Callee::Greet>("Greet");
    c.Method<&AttributeTests::Callee::Echo>("Echo");
    // The private flag makes the bridge test prove that static calls by name reach non-public
    // methods too.
    c.Method<&AttributeTests::Callee::Twice>("Twice", scripting::kMethodPrivate);
    c.Method<&AttributeTests::Callee::Seven>("Seven");
    c.Method<&AttributeTests::Callee::Hidden>("Hidden", scripting::kMethodPrivate);
}
// The empty bodies register no base, methods or attributes; the state cache tests only need the
// classes to be known and, for StateA and StateB, to be constructible.
SCRIPT_REGISTER_CLASS(AttributeTests::StateA, "AttributeTests.dll", "AttributeTests", "StateA") {}
SCRIPT_REGISTER_CLASS(AttributeTests::StateB, "AttributeTests.dll", "AttributeTests", "StateB") {}
ATTRIBUTE_TESTS_CLASS(StateDerived, StateA)
SCRIPT_REGISTER_CLASS(AttributeTests::StateWithoutDefault, "AttributeTests.dll", "AttributeTests", "StateWithoutDefault") {}
#undef ATTRIBUTE_TESTS_CLASS

namespace AttributeTests
{
using QuarnEngine::AttributeHelperEngine;
using scripting::ClassOf;
using scripting::ScriptClass;
using TypeList = std::vector<const ScriptClass*>;

// Copies the script array into a vector that gtest can compare and print. A null array also
// becomes an empty list, so callers that care about the difference must test the reference itself.
// Null entries inside the array are kept.
TypeList TypesOf(const scripting::Ref<AttributeHelperEngine::TypeArray>& array)
{
    TypeList types;
    if (array)
        for (const ScriptClass* type : *array)
            types.push_back(type);
    return types;
}

// Each row walks from a class towards BehaviourBase and compares the collected types, including
// their order, duplicates and null entries.
TEST(EngineAttributeQueries, RequiredComponentsCollectDeclaredAttributesUpToTheBehaviourBase)
{
    const ScriptClass* base = ClassOf<BehaviourBase>();
    const ScriptClass* needed = ClassOf<Needed>();
    const ScriptClass* needed2 = ClassOf<Needed2>();
    struct Case
    {
        const char* what;
        const ScriptClass* klass;
        bool none;
        TypeList expected;
    };
    // A single attribute directly below the base yields its three slots as they are, so DirectOne
    // gives Needed and two nulls. In the other rows unset slots are dropped. TwoOnTop first adds
    // its own Needed and Needed2, then the walk reaches Holder and adds Needed again: three
    // entries, with the duplicate kept.
    const Case cases[] = {
        {"one attribute directly below the base: its three entries", ClassOf<DirectOne>(), false, {needed, nullptr, nullptr}},
        {"two attributes directly below the base: the set entries", ClassOf<DirectTwo>(), false, {needed, needed2}},
        {"the attribute on a class further up", ClassOf<Holder>(), false, {needed}},
        {"inherited by a derived class", ClassOf<Leaf>(), false, {needed}},
        {"every class on the way, nearest first", ClassOf<TwoOnTop>(), false, {needed, needed2, needed}},
        {"no attribute below the base", ClassOf<Plain>(), true, {}},
        {"no class", nullptr, true, {}},
    };
    for (const Case& c : cases)
    {
        scripting::Ref<AttributeHelperEngine::TypeArray> result = AttributeHelperEngine::RequiredComponentsBelow(c.klass, base);
        // Checked apart from the list, because TypesOf turns both a null result and an empty array
        // into an empty list. Finding nothing must give null.
        EXPECT_EQ(!result, c.none) << c.what;
        EXPECT_EQ(TypesOf(result), c.expected) << c.what;
    }
}

// Both queries stop before the base they are given. BehaviourBase carries both marks, so the
// negative results for Plain would fail if the walk looked at it.
TEST(EngineAttributeQueries, OneInstanceAndEditModeMarksAreFoundBelowTheBehaviourBase)
{
    const ScriptClass* base = ClassOf<BehaviourBase>();
    // MarkedC and MarkedA are both marked and MarkedB is not. The search goes on past the mark on
    // MarkedC and answers with the marked class furthest from the start.
    EXPECT_EQ(AttributeHelperEngine::DisallowingClassBelow(ClassOf<MarkedC>(), base), ClassOf<MarkedA>()) << "the most basic one";
    EXPECT_EQ(AttributeHelperEngine::DisallowingClassBelow(ClassOf<MarkedB>(), base), ClassOf<MarkedA>());
    EXPECT_EQ(AttributeHelperEngine::DisallowingClassBelow(ClassOf<Plain>(), base), nullptr);
    // Starting at the base itself leaves no class to look at, so its own mark does not count.
    EXPECT_EQ(AttributeHelperEngine::DisallowingClassBelow(base, base), nullptr);
    EXPECT_TRUE(AttributeHelperEngine::IsEditorScriptBelow(ClassOf<EditLeaf>(), base)) << "declared by a base";
    EXPECT_TRUE(AttributeHelperEngine::IsEditorScriptBelow(ClassOf<EditBase>(), base));
    EXPECT_FALSE(AttributeHelperEngine::IsEditorScriptBelow(ClassOf<Plain>(), base));
    EXPECT_FALSE(AttributeHelperEngine::IsEditorScriptBelow(nullptr, base));
}

// The script bridge finds these classes and members by name when it builds its common classes, and
// calls the queries through invocation by name.
TEST(EngineAttributeQueries, TheBridgeFindsTheHelpersByName)
{
    EnsureScriptingEnvironment();
    LogCapture quiet; // other engine classes the bridge asks for are not in this program
    auto* manager = static_cast<ScriptManager*>(ProduceObject(ScriptManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The assembly names have to be set before PostLoad, and the common classes are read only
    // after it.
    manager->SetAssemblyNames({"QuarnEngine.dll"});
    manager->PostLoad(kPostLoadFromFile);
    const CommonScriptingClasses& common = manager->GetCommonClasses();
    EXPECT_EQ(common.formerlySerializedAsAttribute, ClassOf<QuarnEngine::FormerlySerializedAsAttribute>());
    EXPECT_EQ(common.serializeField, ClassOf<QuarnEngine::SerializeField>());
    EXPECT_EQ(common.iSerializationCallbackReceiver, ClassOf<QuarnEngine::ISerializationCallbackReceiver>());
    const scripting::ScriptMethod* const methods[] = {common.getRequiredComponents, common.getParentTypeDisallowingMultipleInclusion,
                                                      common.checkIsEditorScript, common.setupCoroutineInvokeMember,
                                                      common.setupCoroutineInvokeStatic};
    for (const scripting::ScriptMethod* method : methods)
    {
        // Stops the test on a missing method, since the next line dereferences the pointer.
        ASSERT_NE(method, nullptr);
        EXPECT_TRUE(method->IsStatic()) << method->GetName();
    }

    // The first argument is the target object, null here because the methods are static. Only the
    // class is passed, not a base as in the direct queries. The result holds Needed alone, without
    // the null slots that DirectOne gets.
    scripting::Value required = common.getRequiredComponents->Invoke(nullptr, {scripting::Value::FromType(ClassOf<Standalone>())});
    EXPECT_EQ(TypesOf(scripting::Unbox<scripting::Ref<AttributeHelperEngine::TypeArray>>(required)), (TypeList{ClassOf<Needed>()}));
    EXPECT_TRUE(scripting::Unbox<bool>(common.checkIsEditorScript->Invoke(nullptr, {scripting::Value::FromType(ClassOf<Standalone>())})));
    // Twice goes in as a name and 4 as a boxed argument, so the call returns 2 * 4 = 8, boxed
    // again as an int32_t.
    scripting::Value answer = common.setupCoroutineInvokeStatic->Invoke(
        nullptr, {scripting::Value::FromType(ClassOf<Callee>()), scripting::Value("Twice"), scripting::Value(int32_t(4))});
    EXPECT_EQ(scripting::Unbox<int32_t>(answer), 8);
    DestroyObjectNow(manager);
}

// A null last argument means that the method is called without arguments; any other value is
// passed as its single argument. Greet and Seven take the first path, Echo and Hidden the second.
TEST(SetupCoroutineCalls, CallMethodsByNameWithOrWithoutTheArgument)
{
    scripting::Ref<Callee> callee = scripting::MakeRef<Callee>();
    using QuarnEngine::SetupCoroutine;
    EXPECT_EQ(scripting::Unbox<std::string>(SetupCoroutine::InvokeMember(callee, "Greet", nullptr)), "hello");
    EXPECT_EQ(scripting::Unbox<std::string>(SetupCoroutine::InvokeMember(callee, "Echo", "x")), "echo x");
    EXPECT_EQ(scripting::Unbox<int32_t>(SetupCoroutine::InvokeMember(callee, "Hidden", int32_t(1))), 2) << "non-public methods count";
    EXPECT_EQ(scripting::Unbox<int32_t>(SetupCoroutine::InvokeStatic(ClassOf<Callee>(), "Seven", nullptr)), 7);

    // A null target or class is reported as a null reference, before the question of whether the
    // method exists can matter; the failed lookups below raise a missing method error instead.
    EXPECT_THROW(SetupCoroutine::InvokeMember(nullptr, "Greet", nullptr), System::NullReferenceException);
    EXPECT_THROW(SetupCoroutine::InvokeStatic(nullptr, "Seven", nullptr), System::NullReferenceException);
    EXPECT_THROW(SetupCoroutine::InvokeMember(callee, "Seven", nullptr), System::MissingMethodException) << "instance calls skip statics";
    EXPECT_THROW(SetupCoroutine::InvokeStatic(ClassOf<Callee>(), "Greet", nullptr), System::MissingMethodException);
    // The name exists, but Greet takes no argument, so the lookup has to consider the argument as
    // well as the name.
    EXPECT_THROW(SetupCoroutine::InvokeMember(callee, "Greet", "extra"), System::MissingMethodException);
    EXPECT_THROW(SetupCoroutine::InvokeMember(callee, "Nothing", nullptr), System::MissingMethodException);
}

// Covers equality in both directions where one text is missing, and requires equal attributes to
// have equal hash codes.
TEST(AnnotationAttributes, ParameterDefaultsCompareByTextWithMissingTextsEqual)
{
    using QuarnEngine::ParameterDefaultAttribute;
    auto text = [](const char* value) { return scripting::MakeRef<ParameterDefaultAttribute>(value); };
    // The default constructor leaves the value null, which differs from an attribute made with an
    // empty text.
    auto missing = [] { return scripting::MakeRef<ParameterDefaultAttribute>(); };
    struct Case
    {
        const char* what;
        scripting::Ref<ParameterDefaultAttribute> a;
        scripting::Value b;
        bool equal;
    };
    const Case cases[] = {
        {"equal texts", text("Mathf.Infinity"), text("Mathf.Infinity"), true},
        {"other texts", text("true"), text("false"), false},
        {"two missing texts", missing(), missing(), true},
        {"missing and text", missing(), text("null"), false},
        {"text and missing", text("null"), missing(), false},
        {"missing and empty", missing(), text(""), false},
        {"a string is not an attribute", text("0"), scripting::Value("0"), false},
        {"another attribute class", text("0"), scripting::MakeRef<QuarnEngine::OverloadMarkerAttribute>(), false},
        {"null", missing(), scripting::Value(), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.a->EqualsObject(c.b), c.equal) << c.what;
        // Hash codes are compared only for equal pairs, as unequal ones may collide. This also
        // keeps the cast valid: the rows with a string, null or another attribute class are all
        // expected to be unequal.
        if (c.equal)
        {
            EXPECT_EQ(c.a->GetHashCode(), dynamic_cast<ParameterDefaultAttribute*>(c.b.GetObject())->GetHashCode()) << c.what;
        }
    }
    EXPECT_TRUE(missing()->get_value().IsNull());
    // The text consists of two quote characters. They come back unchanged, so the attribute does
    // not interpret or unquote its text.
    EXPECT_EQ(text("\"\"")->get_value().GetString(), "\"\"");
}

TEST(AnnotationAttributes, ValuesAreKeptAsGiven)
{
    using QuarnEngine::RuleTextAttribute;
    EXPECT_EQ(scripting::MakeRef<RuleTextAttribute>(QuarnEngine::RuleValue::Required)->ToString(),
              scripting::MakeRef<RuleTextAttribute>(std::string("Required"))->ToString());
    // 9 has no matching name in RuleValue, so the text falls back to the number.
    EXPECT_EQ(scripting::MakeRef<RuleTextAttribute>(static_cast<QuarnEngine::RuleValue>(9))->ToString(), "9");
    EXPECT_EQ(scripting::MakeRef<QuarnEngine::FieldMultilineAttribute>()->m_Lines, 3);
    // The minimum is deliberately larger than the maximum: the attribute neither swaps nor clamps
    // its limits, so readers of m_Min and m_Max cannot rely on their order.
    auto range = scripting::MakeRef<QuarnEngine::FieldValueRangeAttribute>(5.0f, -1.0f);
    EXPECT_EQ(range->m_Min, 5.0f);
    EXPECT_EQ(range->m_Max, -1.0f);
    EXPECT_EQ(scripting::MakeRef<QuarnEngine::ComponentMenuPathAttribute>("UI/Image")->m_Order, 0);
    EXPECT_EQ(scripting::MakeRef<QuarnEngine::EngineOptionAttribute>()->m_Value, 1);
    auto twoTypes = scripting::MakeRef<QuarnEngine::RequiredComponentsAttribute>(ClassOf<Needed>(), ClassOf<Needed2>());
    // Naming two types leaves the third slot null; it is not filled with a repeated type.
    EXPECT_EQ(twoTypes->m_Type2, nullptr);
    // The field attributes share one base with the kits' own.
    EXPECT_TRUE(ClassOf<QuarnEngine::FieldHintAttribute>()->IsSubclassOf(ClassOf<QuarnEngine::InspectorFieldAttribute>()));
}

// The steps share the one slot kept for the ID, so each depends on what the previous call left
// there and their order matters. The slot goes from StateA to StateB, back to StateA, to
// StateDerived, to StateA and finally to StateB.
TEST(GUIControlStates, OneObjectPerControlIdAndExactType)
{
    using QuarnEngine::GUIControlStateCache;
    const int32_t id = 0x5eed;
    scripting::Ref<scripting::ScriptObject> first = GUIControlStateCache::GetControlState(ClassOf<StateA>(), id);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetClass(), ClassOf<StateA>());
    // Asking again for the same type and ID returns the very same object, which is how state
    // survives between calls.
    EXPECT_EQ(GUIControlStateCache::GetControlState(ClassOf<StateA>(), id), first);

    scripting::Ref<scripting::ScriptObject> other = GUIControlStateCache::GetControlState(ClassOf<StateB>(), id);
    EXPECT_EQ(other->GetClass(), ClassOf<StateB>());
    scripting::Ref<scripting::ScriptObject> again = GUIControlStateCache::GetControlState(ClassOf<StateA>(), id);
    EXPECT_NE(again, first) << "the other type replaced it";
    // This call fills the slot of id + 1 and leaves the one for id alone.
    EXPECT_NE(GUIControlStateCache::GetControlState(ClassOf<StateA>(), id + 1), again) << "IDs are kept apart";

    // A derived object stored under the ID is not the asked type.
    scripting::Ref<scripting::ScriptObject> derived = GUIControlStateCache::GetControlState(ClassOf<StateDerived>(), id);
    // StateDerived is a StateA, yet the cache compares exact classes and makes a new object.
    EXPECT_NE(GUIControlStateCache::GetControlState(ClassOf<StateA>(), id), derived);

    // A type that cannot be made leaves the stored object in place.
    scripting::Ref<scripting::ScriptObject> kept = GUIControlStateCache::GetControlState(ClassOf<StateB>(), id);
    // The only constructor of StateWithoutDefault takes an int32_t, so creation fails. The next
    // line shows that the old entry is replaced only after a new object has been made.
    EXPECT_THROW(GUIControlStateCache::GetControlState(ClassOf<StateWithoutDefault>(), id), System::MissingMethodException);
    EXPECT_EQ(GUIControlStateCache::GetControlState(ClassOf<StateB>(), id), kept);
    EXPECT_THROW(GUIControlStateCache::GetControlState(nullptr, id), System::ArgumentNullException);
}
} // namespace AttributeTests
