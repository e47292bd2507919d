/*
 * Registers the script classes the field tests run on and gives the tests two small helpers. Each
 * SCRIPT_REGISTER_CLASS body ties script-visible names, bases, attributes and field flags to the
 * C++ members declared in the header, so the runtime learns of a member through its line here.
 * ChildNames turns a type-tree node's children into a list that tests can compare.
 * EnsureScriptFieldTestClasses is called during test set-up to link in the engine value types that
 * the registered fields use.
 */
#include "ScriptFieldTestClasses.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Ray.h"

using namespace scripting;

// StaticField below takes this variable's address, so it needs one definition outside the class.
int32_t Game::AllKinds::s_Shared = 0;

// Registered under another name: the script manager's tests expect the engine's own to be missing, so
// the tests hand this one to the command builder in a common table of their own.
SCRIPT_REGISTER_CLASS(QuarnEngine::SerializePrivateVariables, "Game.dll", "Game", "SerializePrivateVariablesStandIn")
{
    c.Base<System::Attribute>();
}
SCRIPT_REGISTER_CLASS(QuarnEngine::Gradient, "QuarnEngine.dll", "QuarnEngine", "Gradient") {}

SCRIPT_REGISTER_CLASS(Game::Item, "Game.dll", "Game", "Item") { c.Base<QuarnEngine::Object>(); }
SCRIPT_REGISTER_CLASS(Game::Mood, "Game.dll", "Game", "Mood") { c.Item("Calm", Game::Mood::Calm).Item("Angry", Game::Mood::Angry); }
// B is 200, above a signed byte's limit of 127; taken with the wrong sign it would come back as
// -56.
SCRIPT_REGISTER_CLASS(Game::Tiny, "Game.dll", "Game", "Tiny") { c.Item("A", Game::Tiny::A).Item("B", Game::Tiny::B); }
SCRIPT_REGISTER_CLASS(Game::Wide, "Game.dll", "Game", "Wide") { c.Item("X", Game::Wide::X); }
SCRIPT_REGISTER_CLASS(Game::Pack, "Game.dll", "Game", "Pack")
{
    c.Implements<QuarnEngine::ISerializationCallbackReceiver>();
    c.ClassAttr<System::SerializableAttribute>();
    // Pack's before and after counters are not registered, so counting callbacks does not change
    // the fields a pass can see.
    c.Field("weight", &Game::Pack::weight);
    c.Field("item", &Game::Pack::item);
    c.Method<&Game::Pack::OnBeforeSerialize>("OnBeforeSerialize");
    c.Method<&Game::Pack::OnAfterDeserialize>("OnAfterDeserialize");
}
SCRIPT_REGISTER_CLASS(Game::Inner, "Game.dll", "Game", "Inner")
{
    c.ClassAttr<System::SerializableAttribute>();
    c.Field("hp", &Game::Inner::hp);
    c.Field("pos", &Game::Inner::pos);
    c.Field("tag", &Game::Inner::tag);
}
SCRIPT_REGISTER_CLASS(Game::AllKinds, "Game.dll", "Game", "AllKinds")
{
    using A = Game::AllKinds;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Implements<QuarnEngine::ISerializationCallbackReceiver>();
    c.Field("flag", &A::flag).Field("letter", &A::letter).Field("s8", &A::s8).Field("u8", &A::u8);
    c.Field("s16", &A::s16).Field("u16", &A::u16).Field("s32", &A::s32).Field("u32", &A::u32);
    c.Field("s64", &A::s64).Field("u64", &A::u64).Field("f", &A::f).Field("d", &A::d).Field("text", &A::text);
    c.Field("v3", &A::v3).Field("v2", &A::v2).Field("v4", &A::v4).Field("rect", &A::rect).Field("q", &A::q);
    c.Field("m", &A::m).Field("bounds", &A::bounds).Field("color", &A::color).Field("c32", &A::c32).Field("mask", &A::mask);
    c.Field("mood", &A::mood).Field("tiny", &A::tiny).Field("curve", &A::curve).Field("gradient", &A::gradient);
    c.Field("item", &A::item).Field("inner", &A::inner).Field("pack", &A::pack);
    c.Field("ints", &A::ints).Field("names", &A::names).Field("flags", &A::flags).Field("bytes", &A::bytes);
    c.Field("points", &A::points).Field("matrices", &A::matrices).Field("colors", &A::colors).Field("items", &A::items);
    c.Field("curves", &A::curves).Field("inners", &A::inners).Field("packs", &A::packs).Field("toggles", &A::toggles);
    c.Field("moods", &A::moods);
    // hidden and shown are public in C++ so that their member pointers can be taken here;
    // kFieldPrivate makes them private to the runtime. The pair differs in the SerializeField mark
    // on shown.
    c.Field("hidden", &A::hidden, kFieldPrivate);
    c.Field("shown", &A::shown, kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Field("notSerialized", &A::notSerialized).Attr<System::NonSerializedAttribute>();
    c.Field("wide", &A::wide).Field("table", &A::table).Field("listOfLists", &A::listOfLists);
    // The last script name contains a dot, which no C++ identifier can, hence the differently
    // named member.
    c.Field("onChange", &A::onChange).Field("self", &A::self).Field("a.b", &A::dotted);
    c.StaticField("s_Shared", &A::s_Shared);
    // Bound to the before counter, so this field's value grows with each OnBeforeSerialize call.
    c.Field("readOnly", &A::before, kFieldPublic | kFieldInitOnly);
    c.Method<&A::OnBeforeSerialize>("OnBeforeSerialize");
    c.Method<&A::OnAfterDeserialize>("OnAfterDeserialize");
}
SCRIPT_REGISTER_CLASS(Game::PrivateAll, "Game.dll", "Game", "PrivateAll")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    // Neither field below has a SerializeField mark of its own; the class-wide attribute has to
    // cover both.
    c.ClassAttr<QuarnEngine::SerializePrivateVariables>();
    c.Field("secret", &Game::PrivateAll::secret, kFieldPrivate);
    c.Field("link", &Game::PrivateAll::link, kFieldPrivate);
}
SCRIPT_REGISTER_CLASS(Game::Ping, "Game.dll", "Game", "Ping")
{
    c.ClassAttr<System::SerializableAttribute>();
    // next leads to a Pong, whose next leads back to a Ping, so following the field types from
    // Chain::head never ends by itself.
    c.Field("level", &Game::Ping::level).Field("where", &Game::Ping::where).Field("next", &Game::Ping::next);
}
SCRIPT_REGISTER_CLASS(Game::Pong, "Game.dll", "Game", "Pong")
{
    c.ClassAttr<System::SerializableAttribute>();
    c.Field("level", &Game::Pong::level).Field("where", &Game::Pong::where).Field("next", &Game::Pong::next);
}
SCRIPT_REGISTER_CLASS(Game::Chain, "Game.dll", "Game", "Chain")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("head", &Game::Chain::head);
}
SCRIPT_REGISTER_CLASS(Game::AllKindsOld, "Game.dll", "Game", "AllKindsOld")
{
    using O = Game::AllKindsOld;
    c.Base<QuarnEngine::ScriptBehaviour>();
    // The order differs from AllKinds, where s32 comes before f and ints before points, so old
    // data must be matched by field name and not by position.
    c.Field("f", &O::f).Field("s32", &O::s32).Field("removed", &O::removed).Field("points", &O::points);
    c.Field("ints", &O::ints).Field("bytes", &O::bytes).Field("flags", &O::flags).Field("c32", &O::c32);
}

SCRIPT_REGISTER_CLASS(Game::TextAsNumber, "Game.dll", "Game", "TextAsNumber")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("text", &Game::TextAsNumber::text);
}

std::vector<std::string> ChildNames(const TypeTreeIterator& node)
{
    std::vector<std::string> names;
    // Visits direct children only; grandchildren are not listed, and a leaf gives an empty vector.
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        names.push_back(child.NameString());
    return names;
}

// A new engine value type used in a test field needs a call to one of its out-of-line members
// added here.
void EnsureScriptFieldTestClasses()
{
    // Calling one out-of-line member of each value type links its registration.
    static volatile float sink = 0.0f;
    QuarnEngine::Bounds bounds;
    bounds.GrowToInclude(QuarnEngine::Vector3(1, 2, 3));
    // The sum itself means nothing. Storing it in a volatile keeps the compiler from discarding it
    // as unused.
    sink = QuarnEngine::Vector3(1, 2, 3).get_Item(0) + QuarnEngine::Vector2(1, 2).get_Item(0) + QuarnEngine::Vector4(1, 2, 3, 4).get_Item(0) +
           QuarnEngine::Rect::FromMinMax(0, 0, 1, 1).x + QuarnEngine::Quaternion::Multiply(QuarnEngine::Quaternion(), QuarnEngine::Quaternion()).w +
           QuarnEngine::Matrix4x4().get_Item(0) + bounds.center.x + QuarnEngine::Color::Lerp(QuarnEngine::Color(), QuarnEngine::Color(), 0).r +
           float(QuarnEngine::Color32::FromColor(QuarnEngine::Color(1, 1, 1)).r) + float(QuarnEngine::Ray().ToString().size());
    (void)sink;
}
