#pragma once
// A small hierarchy registered the way script classes register: a base with a virtual method, a
// derived class, a value type, an enum, lists of each, attributes and a coroutine.
#include <string>

#include "Platform/ScriptRuntime/Attribute.h"
#include "Platform/ScriptRuntime/Enumerator.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/List.h"

namespace sample
{
using scripting::Ref;

enum class Mood : int32_t
{
    Calm = 0,
    Angry = 2,
    Sleepy = 5,
};

struct Vec2
{
    float x = 0.0f;
    float y = 0.0f;
};

class TagAttribute : public System::Attribute
{
public:
    explicit TagAttribute(std::string text = std::string()) : text(std::move(text)) {}
    std::string text;
};

class Animal : public scripting::ScriptObject
{
public:
    ~Animal() override { ++s_Destroyed; }
    virtual std::string Speak() const { return "..."; }
    int32_t Feed(int32_t amount) { return food += amount; }
    float Grow(float factor) { return size *= factor; }
    void Move(Vec2 delta)
    {
        position.x += delta.x;
        position.y += delta.y;
    }
    void GetPosition(Vec2& result) const { result = position; }
    void Fail(const std::string& why) { throw System::ArgumentException(why); }
    int32_t GetFood() const { return food; }
    void SetFood(int32_t value) { food = value; }
    Vec2 GetPositionValue() const { return position; }
    void SetPositionValue(Vec2 value) { position = value; }
    Ref<scripting::IEnumerator> Walk(int32_t steps);
    static int32_t Add(int32_t a, int32_t b) { return a + b; }
    std::string Rest() { return "rested"; }

    std::string name;
    int32_t food = 0;
    float size = 1.0f;
    Vec2 position;
    Mood mood = Mood::Calm;
    Ref<scripting::List<Ref<Animal>>> friends;
    int32_t secret = 7;

    static Ref<Animal> s_Favourite;
    static int s_Destroyed;
};

class Dog : public Animal
{
public:
    std::string Speak() const override { return "Woof"; }
    int32_t Fetch(int32_t times) { return bones += times; }
    std::string Rest(int32_t hours) { return "rested " + std::to_string(hours); }
    int32_t bones = 0;
    scripting::List<Vec2>* unusedPointer = nullptr;
    Ref<scripting::List<Vec2>> route;
    Ref<scripting::List<Mood>> moods;
};

// Only used by the lookup tests: a class nested in another.
class Kennel : public scripting::ScriptObject
{
public:
    class Door : public scripting::ScriptObject
    {
    };
};
} // namespace sample
