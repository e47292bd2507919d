/*
 * Defines the sample classes' statics and coroutine and registers the classes with the script
 * runtime. Each registration block lists the members that name lookup can find, and the order of
 * the calls is the order in which reflection returns them, so the tests depend on it.
 */
#include "Tests/ScriptRuntime/SampleClasses.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"

namespace sample
{
Ref<Animal> Animal::s_Favourite;
int Animal::s_Destroyed = 0;

// A coroutine that advances x by 1 before each value: Walk(3) yields 1, 2 and 3 and moves the
// animal by 3 in all. Zero or negative steps yield nothing. It works on the animal itself between
// values, so the animal must stay alive while the walk is used.
Ref<scripting::IEnumerator> Animal::Walk(int32_t steps)
{
    for (int32_t i = 1; i <= steps; ++i)
    {
        position.x += 1.0f;
        co_yield i;
    }
}
} // namespace sample

using namespace sample;

SCRIPT_REGISTER_CLASS(Mood, "Sample.dll", "Sample", "Mood")
{
    c.Item("Calm", Mood::Calm).Item("Angry", Mood::Angry).Item("Sleepy", Mood::Sleepy);
}

SCRIPT_REGISTER_CLASS(Vec2, "Sample.dll", "Sample", "Vec2")
{
    c.Field("x", &Vec2::x);
    c.Field("y", &Vec2::y);
}

SCRIPT_REGISTER_CLASS(TagAttribute, "Sample.dll", "Sample", "TagAttribute")
{
    c.Base<System::Attribute>();
    c.Field("text", &TagAttribute::text);
}

SCRIPT_REGISTER_CLASS(Animal, "Sample.dll", "Sample", "Animal")
{
    c.ClassAttr<TagAttribute>("animal").ClassAttr<System::SerializableAttribute>();
    c.Field("name", &Animal::name);
    c.Field("food", &Animal::food);
    c.Field("size", &Animal::size);
    c.Field("position", &Animal::position);
    c.Field("mood", &Animal::mood).Attr<TagAttribute>("feelings");
    c.Field("friends", &Animal::friends);
    // The private flag keeps this field out of the public listing, though lookup by name on Animal
    // still finds it.
    c.Field("secret", &Animal::secret, scripting::kFieldPrivate).Attr<System::NonSerializedAttribute>();
    c.StaticField("favourite", &Animal::s_Favourite);
    c.Method<&Animal::Speak>("Speak", scripting::kMethodPublic | scripting::kMethodVirtual);
    c.Method<&Animal::Feed>("Feed");
    c.Method<&Animal::Grow>("Grow");
    c.Method<&Animal::Move>("Move");
    c.Method<&Animal::GetPosition>("GetPosition");
    c.Method<&Animal::Fail>("Fail");
    c.Method<&Animal::Walk>("Walk");
    c.Method<&Animal::Add>("Add");
    c.Method<&Animal::Rest>("Rest");
    c.Property<&Animal::GetFood, &Animal::SetFood>("Food");
    c.Property<&Animal::GetPositionValue, &Animal::SetPositionValue>("Position");
}

SCRIPT_REGISTER_CLASS(Dog, "Sample.dll", "Sample", "Dog")
{
    // The link through which Dog inherits Animal's fields, methods and properties; only additions
    // and overrides are listed below.
    c.Base<Animal>();
    c.Field("bones", &Dog::bones);
    c.Field("route", &Dog::route);
    c.Field("moods", &Dog::moods);
    c.Method<&Dog::Speak>("Speak", scripting::kMethodPublic | scripting::kMethodVirtual);
    c.Method<&Dog::Fetch>("Fetch");
    c.Method<&Dog::Rest>("Rest");
}

// No members are needed: it serves as an unrelated class and as the outer class of Door.
SCRIPT_REGISTER_CLASS(Kennel, "Sample.dll", "Sample", "Kennel")
{
}

SCRIPT_REGISTER_CLASS(Kennel::Door, "Sample.dll", "Sample", "Door")
{
    // Gives the name Sample.Kennel/Door instead of Sample.Door.
    c.NestedIn<Kennel>();
}
