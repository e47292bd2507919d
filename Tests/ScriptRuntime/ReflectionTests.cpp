/*
 * Checks what the class records say about types and their members, and that values can be read,
 * written and created through them. Classes are reached either by name through the registry or by
 * C++ type through ClassOf, and both must give the same pointer, which is why many checks compare
 * addresses. Members found on a class record then act on objects held in a Value or passed as a
 * pointer. The expected orders, names and flags come from the registrations of the sample classes,
 * so a change there has to be matched here.
 */
#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Tests/ScriptRuntime/SampleClasses.h"

using namespace scripting;
using namespace sample;

namespace
{
ScriptRegistry& Registry()
{
    return ScriptRegistry::Get();
}
} // namespace

TEST(Registry, FindsClassesByAssemblyNamespaceAndName)
{
    const ScriptClass* dog = Registry().FindClass("Sample.dll", "Sample", "Dog");
    ASSERT_NE(dog, nullptr);
    EXPECT_EQ(dog, ClassOf<Dog>());
    EXPECT_EQ(dog, Registry().FindClass("Sample", "Sample", "Dog")) << "assembly by name without .dll";
    EXPECT_EQ(dog->GetAssembly()->GetName(), "Sample");
    EXPECT_EQ(dog->GetFullName(), "Sample.Dog");
    EXPECT_EQ(Registry().FindClass("Sample.dll", "Sample", "Cat"), nullptr);
    // A wrong assembly gives null; the search does not fall back to other assemblies that do have
    // the class.
    EXPECT_EQ(Registry().FindClass("Missing.dll", "Sample", "Dog"), nullptr);
    EXPECT_EQ(Registry().GetCorlib()->GetClass("System", "Int32"), ClassOf<int32_t>());
}

TEST(Registry, FindTypeReadsQualifiedGenericArrayAndNestedNames)
{
    auto listOfAnimals = List<Ref<Animal>>::New(); // the program uses List<Animal>
    // Using the array type is what matters, so a length of 0 is enough.
    auto arrayOfDogs = Array<Ref<Dog>>::New(0);
    struct Case
    {
        const char* name;
        const ScriptClass* expected;
    };
    // The assembly after the comma must fit, so Dog in QuarnEngine is not found, while the
    // version, culture and key parts do not hinder the match. Double brackets let a generic
    // argument carry its own assembly. List of Kennel is null because a generic class is found
    // only if the program uses that instance. Both + and / separate a nested class from its outer
    // one.
    const Case cases[] = {
        {"Sample.Dog", ClassOf<Dog>()},
        {"Sample.Dog, Sample", ClassOf<Dog>()},
        {"Sample.Dog, Sample, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null", ClassOf<Dog>()},
        {"Sample.Dog, QuarnEngine", nullptr},
        {"System.Int32", ClassOf<int32_t>()},
        {"System.String, corlib", ClassOf<std::string>()},
        {"System.Collections.Generic.List`1[Sample.Animal]", ClassOf<List<Ref<Animal>>>()},
        {"System.Collections.Generic.List`1[[Sample.Animal, Sample, Version=0.0.0.0]]", ClassOf<List<Ref<Animal>>>()},
        {"System.Collections.Generic.List`1[Sample.Kennel]", nullptr},
        {"Sample.Dog[]", ClassOf<Array<Ref<Dog>>>()},
        {"Sample.Kennel+Door", ClassOf<Kennel::Door>()},
        {"Sample.Kennel/Door", ClassOf<Kennel::Door>()},
        {"Sample.Nothing", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Registry().FindType(c.name), c.expected) << c.name;
    // Either separator is read, but the signature name is written with the slash.
    EXPECT_EQ(ClassOf<Kennel::Door>()->GetSignatureName(), "Sample.Kennel/Door");
}

TEST(Registry, GenericInstancesUsedByTheProgramAreFoundByNameBeforeAnyLookupByType)
{
    // Dog's registered fields name List<Vec2> and List<Mood>; nothing else asks for them by type.
    const ScriptClass* route = Registry().FindType("System.Collections.Generic.List`1[Sample.Vec2]");
    ASSERT_NE(route, nullptr);
    EXPECT_TRUE(route->IsGenericInstance());
    EXPECT_EQ(route->GetName(), "List`1");
    EXPECT_EQ(route->GetNamespace(), "System.Collections.Generic");
    ASSERT_EQ(route->GetGenericArguments().size(), 1u);
    EXPECT_EQ(route->GetGenericArguments()[0], ClassOf<Vec2>());
    EXPECT_EQ(route->GetElementKind(), kElementGenericInstance);
    // The record was found by text alone, so the cast proves that it builds the real C++
    // List<Vec2>.
    Ref<ScriptObject> made = route->CreateObject();
    EXPECT_NE(dynamic_cast<List<Vec2>*>(made.Get()), nullptr);
}

TEST(ClassQueries, HierarchyFlagsAndKinds)
{
    const ScriptClass* object = ClassOf<ScriptObject>();
    const ScriptClass* animal = ClassOf<Animal>();
    const ScriptClass* dog = ClassOf<Dog>();
    EXPECT_EQ(dog->GetParent(), animal);
    EXPECT_EQ(animal->GetParent(), object);
    EXPECT_EQ(object->GetParent(), nullptr);
    EXPECT_TRUE(dog->IsSubclassOf(animal));
    // A class counts as its own subclass here; code that needs a strict descendant must also
    // compare the two pointers.
    EXPECT_TRUE(dog->IsSubclassOf(dog));
    EXPECT_FALSE(animal->IsSubclassOf(dog));
    EXPECT_TRUE(animal->IsAssignableFrom(dog));
    EXPECT_FALSE(dog->IsAssignableFrom(animal));
    // A struct can be assigned to object because it can be boxed.
    EXPECT_TRUE(object->IsAssignableFrom(ClassOf<Vec2>()));

    EXPECT_TRUE(ClassOf<IEnumerator>()->IsInterface());
    EXPECT_TRUE(ClassOf<Mood>()->IsEnum());
    EXPECT_TRUE(ClassOf<Mood>()->IsValueType());
    EXPECT_TRUE(ClassOf<Vec2>()->IsValueType());
    EXPECT_FALSE(ClassOf<Vec2>()->IsEnum());
    EXPECT_TRUE(animal->IsSerializable());
    EXPECT_FALSE(dog->IsSerializable()) << "attributes are not inherited into flags";

    struct KindCase
    {
        const ScriptClass* type;
        int kind;
        size_t valueSize;
    };
    // valueSize is the room a value of the type takes in a field or array slot, not the size of
    // the object behind it: Animal, object and arrays give 8, the size of a reference. Vec2 gives
    // 8 for its two floats. Mood shares its kind with Vec2, so the kind alone does not tell an
    // enum from a struct; IsEnum does.
    const KindCase kinds[] = {
        {ClassOf<bool>(), 2, 1},          {ClassOf<char16_t>(), 3, 2}, {ClassOf<int8_t>(), 4, 1},      {ClassOf<uint8_t>(), 5, 1},
        {ClassOf<int16_t>(), 6, 2},       {ClassOf<uint16_t>(), 7, 2}, {ClassOf<int32_t>(), 8, 4},     {ClassOf<uint32_t>(), 9, 4},
        {ClassOf<int64_t>(), 10, 8},      {ClassOf<uint64_t>(), 11, 8}, {ClassOf<float>(), 12, 4},      {ClassOf<double>(), 13, 8},
        {ClassOf<std::string>(), 14, 8},  {ClassOf<Vec2>(), 17, 8},    {ClassOf<Mood>(), 17, 4},       {animal, 18, 8},
        {object, 28, 8},                  {ClassOf<Array<int32_t>>(), 29, 8},
    };
    for (const KindCase& k : kinds)
    {
        EXPECT_EQ(k.type->GetElementKind(), k.kind) << k.type->GetFullName();
        EXPECT_EQ(k.type->GetValueSize(), k.valueSize) << k.type->GetFullName();
    }
    // GetArrayClass and GetElementClass undo each other.
    EXPECT_EQ(ClassOf<int32_t>()->GetArrayClass(), ClassOf<Array<int32_t>>());
    EXPECT_EQ(ClassOf<Array<int32_t>>()->GetElementClass(), ClassOf<int32_t>());
    EXPECT_EQ(ClassOf<Array<int32_t>>()->GetFullName(), "System.Int32[]");
}

TEST(Fields, AreListedInDeclarationOrderWithTypesAndOffsets)
{
    auto dog = MakeRef<Dog>();
    struct Expected
    {
        const char* name;
        const ScriptClass* type;
        const void* address;
    };
    // Dog's own fields come first, then those of Animal, each group in the order of registration.
    // The addresses are taken from the live object, so they check the recorded offsets against the
    // compiler's layout.
    const Expected expected[] = {
        {"bones", ClassOf<int32_t>(), &dog->bones},
        {"route", ClassOf<List<Vec2>>(), &dog->route},
        {"moods", ClassOf<List<Mood>>(), &dog->moods},
        {"name", ClassOf<std::string>(), &dog->name},
        {"food", ClassOf<int32_t>(), &dog->food},
        {"size", ClassOf<float>(), &dog->size},
        {"position", ClassOf<Vec2>(), &dog->position},
        {"mood", ClassOf<Mood>(), &dog->mood},
        {"friends", ClassOf<List<Ref<Animal>>>(), &dog->friends},
    };
    std::vector<const ScriptField*> fields = ClassOf<Dog>()->GetPublicInstanceFields();
    // Must stop the test on a mismatch, since the loop indexes expected by the number of fields
    // returned.
    ASSERT_EQ(fields.size(), std::size(expected)) << "the private and the static field are not public instance fields";
    ScriptObject* base = dog.Get();
    for (size_t i = 0; i < fields.size(); ++i)
    {
        EXPECT_EQ(fields[i]->GetName(), expected[i].name);
        EXPECT_EQ(fields[i]->GetType(), expected[i].type) << expected[i].name;
        EXPECT_EQ(fields[i]->GetAddress(base), expected[i].address) << expected[i].name;
        EXPECT_TRUE(fields[i]->IsPublic());
    }
    EXPECT_EQ(ClassOf<Vec2>()->GetField("y")->GetOffset(), offsetof(Vec2, y));
    const ScriptField* secret = ClassOf<Animal>()->GetField("secret");
    ASSERT_NE(secret, nullptr);
    // The flags hold more than the access level, so the access bits are masked out before the
    // comparison.
    EXPECT_EQ(secret->GetFlags() & kFieldAccessMask, kFieldPrivate);
    EXPECT_TRUE(secret->IsNotSerialized());
    EXPECT_EQ(ClassOf<Dog>()->GetField("secret"), nullptr) << "private fields of bases are not inherited";
    EXPECT_TRUE(ClassOf<Animal>()->GetField("favourite")->IsStatic());
}

TEST(Fields, SetAndGetThroughReflection)
{
    auto dog = MakeRef<Dog>();
    const ScriptClass* type = ClassOf<Dog>();
    // The Value refers to the dog and does not copy it, so writes through target show up in dog.
    Value target(dog);
    type->GetField("name")->SetValue(target, Value("Rex"));
    type->GetField("food")->SetValue(target, Value(int32_t(12)));
    type->GetField("size")->SetValue(target, Value(int32_t(3))) ; // int converts to float
    // The second argument ignores case, which lets "angry" find Angry. The result is a boxed Mood
    // that fits the field.
    type->GetField("mood")->SetValue(target, ClassOf<Mood>()->ParseEnum("angry", true));
    type->GetField("bones")->SetValue(target, Value(2.9)); // float converts to int toward zero
    Vec2 where{1.5f, -2.0f};
    type->GetField("position")->SetValue(target, Box(where));
    EXPECT_EQ(dog->name, "Rex");
    EXPECT_EQ(dog->food, 12);
    EXPECT_EQ(dog->size, 3.0f);
    EXPECT_EQ(dog->mood, Mood::Angry);
    EXPECT_EQ(dog->bones, 2);
    EXPECT_EQ(dog->position.y, -2.0f);

    EXPECT_EQ(Unbox<std::string>(type->GetField("name")->GetValue(target)), "Rex");
    EXPECT_EQ(Unbox<Mood>(type->GetField("mood")->GetValue(target)), Mood::Angry);
    // A boxed enum keeps its type, so it prints the item's name and not its number.
    EXPECT_EQ(type->GetField("mood")->GetValue(target).ToString(), "Angry");
    EXPECT_EQ(Unbox<Vec2>(type->GetField("position")->GetValue(target)).x, 1.5f);

    // Typed handles resolve once and then read and write directly.
    FieldHandle<int32_t> food = type->GetField("food")->Handle<int32_t>();
    ASSERT_TRUE(food);
    // The handle gives a reference to the field, so it can stand on the left of an assignment.
    food(dog.Get()) = 40;
    EXPECT_EQ(dog->food, 40);
    EXPECT_FALSE(type->GetField("food")->Handle<float>()) << "a handle of the wrong type is empty";

    // Bad values raise script exceptions and leave the field as it was.
    EXPECT_THROW(type->GetField("name")->SetValue(target, Value(int32_t(1))), System::InvalidCastException);
    // A double is accepted for an int field only when the cut value fits: 2.9 became 2 above, 1e20
    // is far out of range.
    EXPECT_THROW(type->GetField("bones")->SetValue(target, Value(1e20)), System::OverflowException);
    EXPECT_THROW(type->GetField("position")->SetValue(target, Value()), System::NullReferenceException);
    // Still the 2 stored from 2.9, so the overflow was detected before anything was written.
    EXPECT_EQ(dog->bones, 2);
    Value nothing;
    EXPECT_THROW(type->GetField("food")->GetValue(nothing), System::NullReferenceException);
    // Kennel has no food field and does not derive from Animal. The object's class is checked
    // before the offset is used on it.
    Value stranger(MakeRef<Kennel>());
    EXPECT_THROW(type->GetField("food")->GetValue(stranger), System::ArgumentException);
}

// Unboxing wants the exact type and converts no numbers, unlike setting a field or invoking a
// method. Enums are the exception tested here.
TEST(Values, ExactUnboxingNamesBothTypes)
{
    try
    {
        Unbox<int32_t>(Value(1.0f));
        // Reached only if nothing was thrown; without it a missing exception would pass unnoticed.
        FAIL() << "no exception";
    }
    catch (const System::InvalidCastException& e)
    {
        EXPECT_EQ(e.GetMessage(), "Cannot cast from source type 'System.Single' to destination type 'System.Int32'.");
    }
    EXPECT_EQ(Unbox<int32_t>(Box(Mood::Sleepy)), 5) << "an enum unboxes to its integer type";
    EXPECT_THROW(Unbox<Vec2>(Value()), System::NullReferenceException);
    // The object's actual class decides: an Animal that is not a Dog cannot become a Ref<Dog>.
    EXPECT_THROW(Unbox<Ref<Dog>>(Value(MakeRef<Animal>())), System::InvalidCastException);
    // Null is a valid reference, so it unboxes to an empty Ref, whereas a struct has no null form
    // and throws above.
    EXPECT_EQ(Unbox<Ref<Dog>>(Value()), nullptr);

    // Copies of a boxed struct share the box, as copies of a reference do.
    Value boxed = Box(Vec2{1, 2});
    Value alias = boxed;
    // Writes into the shared box, so the change is visible through boxed too.
    ClassOf<Vec2>()->GetField("x")->SetValue(alias, Value(9.0f));
    EXPECT_EQ(Unbox<Vec2>(boxed).x, 9.0f);
}

TEST(Properties, ReadWriteAndValueTypeWriteBack)
{
    auto animal = MakeRef<Animal>();
    const ScriptProperty* food = ClassOf<Animal>()->GetProperty("Food");
    ASSERT_NE(food, nullptr);
    EXPECT_TRUE(food->CanRead());
    EXPECT_TRUE(food->CanWrite());
    EXPECT_EQ(food->GetType(), ClassOf<int32_t>());
    food->SetValue(animal.Get(), Value(int32_t(8)));
    EXPECT_EQ(Unbox<int32_t>(food->GetValue(animal.Get())), 8);

    // A member path "Position.x": read the struct, change the boxed copy, write it back.
    const ScriptProperty* position = ClassOf<Animal>()->GetProperty("Position");
    Value root(animal);
    // The getter returns the struct by value, so holder is a box of its own with no link to the
    // animal.
    Value holder = position->GetValue(root);
    ClassOf<Vec2>()->GetField("x")->SetValue(holder, Value(4.0f));
    EXPECT_EQ(animal->position.x, 0.0f) << "the boxed copy is not the object's field";
    // Without this step the change would stay in the box: x is 0 in the animal before it and 4
    // after it.
    position->SetValue(root, holder);
    EXPECT_EQ(animal->position.x, 4.0f);

    std::vector<const ScriptProperty*> properties = ClassOf<Dog>()->GetProperties(kBindingPublic | kBindingInstance);
    // Dog registers no properties; both come from Animal, in the order of registration.
    ASSERT_EQ(properties.size(), 2u);
    EXPECT_EQ(properties[0]->GetName(), "Food");
    EXPECT_EQ(properties[1]->GetName(), "Position");
}

TEST(Enums, ValuesAndParsing)
{
    const ScriptClass* mood = ClassOf<Mood>();
    ASSERT_EQ(mood->GetEnumValues().size(), 3u);
    EXPECT_EQ(mood->GetEnumValues()[1].name, "Angry");
    // The index is the position in the registration and the value is the enum's number: Angry is
    // second but has the value 2.
    EXPECT_EQ(mood->GetEnumValues()[1].value, 2);
    EXPECT_EQ(mood->GetEnumUnderlyingType(), ClassOf<int32_t>());
    struct Case
    {
        const char* text;
        bool ignoreCase;
        bool ok;
        int64_t value;
    };
    // Names in a comma list are combined bit by bit: Angry is 2 and Sleepy is 5, so together they
    // give 7. Spaces around a name are dropped. Plain numbers are accepted even when no item has
    // that value, as 7 and -1 show, but the whole text must be a number, so "5x" fails.
    const Case cases[] = {
        {"Sleepy", false, true, 5}, {"sleepy", false, false, 0}, {"sleepy", true, true, 5},  {" Angry ", false, true, 2},
        {"Angry, Sleepy", false, true, 7}, {"7", false, true, 7}, {"-1", false, true, -1}, {"Bored", true, false, 0},
        {"", true, false, 0},       {"5x", false, false, 0},
    };
    for (const Case& c : cases)
    {
        int64_t value = 0;
        EXPECT_EQ(mood->TryParseEnum(c.text, c.ignoreCase, value), c.ok) << c.text;
        // The value is compared only after a successful parse; the 0 in the failing rows is a
        // filler.
        if (c.ok)
        {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    EXPECT_THROW(mood->ParseEnum("Bored", true), System::ArgumentException);
    // No item has the value 3, so the name falls back to the number as text.
    EXPECT_EQ(mood->GetEnumName(3), "3");
}

TEST(Attributes, AreReadableOnClassesAndFields)
{
    const ScriptClass* tag = ClassOf<TagAttribute>();
    // Animal also carries SerializableAttribute; asking for the tag class leaves one entry. The
    // second argument says whether base classes are searched, which decides below whether Dog has
    // a tag or none.
    auto own = ClassOf<Animal>()->GetCustomAttributes(tag, false);
    ASSERT_EQ(own.size(), 1u);
    // The static_cast relies on the request above having been limited to TagAttribute.
    EXPECT_EQ(static_cast<TagAttribute*>(own[0].Get())->text, "animal");
    EXPECT_TRUE(ClassOf<Dog>()->GetCustomAttributes(tag, false).empty());
    EXPECT_EQ(ClassOf<Dog>()->GetCustomAttributes(tag, true).size(), 1u);
    const ScriptField* mood = ClassOf<Animal>()->GetField("mood");
    ASSERT_NE(mood->GetAttribute<TagAttribute>(), nullptr);
    EXPECT_EQ(mood->GetAttribute<TagAttribute>()->text, "feelings");
    EXPECT_TRUE(mood->HasAttribute(tag));
    EXPECT_FALSE(ClassOf<Animal>()->GetField("food")->HasAttribute(tag));
    EXPECT_TRUE(ClassOf<Animal>()->HasAttribute(ClassOf<System::Attribute>())) << "found by base attribute class";
}

TEST(Creation, ByParameterlessConstructorOrNamedConstructor)
{
    Value dog = ClassOf<Dog>()->CreateInstance();
    ASSERT_NE(dynamic_cast<Dog*>(dog.GetObject()), nullptr);
    Value vec = ClassOf<Vec2>()->CreateInstance();
    // Creating a struct gives a boxed value with its fields at zero.
    EXPECT_EQ(Unbox<Vec2>(vec).x, 0.0f);
    // An interface cannot be built, and it fails with the same exception as the class below that
    // lacks a parameterless constructor.
    EXPECT_THROW(ClassOf<IEnumerator>()->CreateInstance(), System::MissingMethodException);
    const ScriptClass* noDefault = ScriptRegistry::Get().FindType("System.Runtime.CompilerServices.CoroutineEnumerator");
    ASSERT_NE(noDefault, nullptr);
    EXPECT_THROW(noDefault->CreateObject(), System::MissingMethodException);

    // ArgumentException has to be asked for by its exact parameter types, here two strings.
    const ScriptMethod* constructor = ClassOf<System::ArgumentException>()->GetConstructor({ClassOf<std::string>(), ClassOf<std::string>()});
    ASSERT_NE(constructor, nullptr);
    // A constructor needs no target: it is invoked with null and returns the new object.
    Value made = constructor->Invoke(nullptr, {Value("bad"), Value("count")});
    auto* exception = dynamic_cast<System::ArgumentException*>(made.GetObject());
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(exception->GetParamName(), "count");
    // The message is put together from both arguments, with the parameter name on a second line.
    EXPECT_EQ(exception->GetMessage(), "bad\nParameter name: count");
}
