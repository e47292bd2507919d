#pragma once
// A soft body over a fixed rectangle instead of an image, and a script that notes the contacts a body's
// points forward to its object.
#include <cstdint>
#include <string>
#include <vector>

#include "Scripts/Kits/Wobblix/WobblixBody.h"
#include "Scripts/Kits/Wobblix/WobblixReferencePoint.h"

namespace wobblixtest
{
class BoxWobblix final : public Wobblix::WobblixBody
{
public:
    QuarnEngine::Bounds GetSourceBounds() override { return QuarnEngine::Bounds(QuarnEngine::Vector3(), sourceSize); }
    bool IsSourceValid() override { return valid; }
    void InitMaterial() override { ++materialCalls; }
    bool IsSourceRotated() override { return false; }
    void GetSourceTexCoordRange(QuarnEngine::Vector2& min, QuarnEngine::Vector2& max) override
    {
        min = texMin;
        max = texMax;
    }

    QuarnEngine::Vector3 sourceSize{2.0f, 2.0f, 0.0f};
    QuarnEngine::Vector2 texMin{0.0f, 0.0f};
    QuarnEngine::Vector2 texMax{1.0f, 1.0f};
    int materialCalls = 0;
    bool valid = true;
};

// A Custom layout of three points of radius 0.5 in a row at x = 0, 2 and 4, the first the central one.
void LayOutThreeInARow(BoxWobblix& body);
// A ground slab on the layer just under a point of radius 0.5 at (x, 0), within reach of the grounded
// test. A trigger slab is found by the test but pushes no point.
void AddGroundUnder(float x, int32_t layer, bool trigger);

// Notes every forwarded contact: the message name, the record object and the contact it held then.
class ContactNotes final : public QuarnEngine::ScriptBehaviour
{
public:
    struct Note
    {
        std::string message;
        scripting::ScriptObject* record;
        scripting::ScriptObject* contact;
        int32_t pointIndex;
        // The 2D contact's other collider, taken when the note was made (the contact object the record
        // held is replaced by the next one); null for the 3D messages.
        const scripting::ScriptObject* otherCollider = nullptr;
    };
    // Message numbers as in FsmStoredNames::kSoftBodyContactMessages; every message is registered.
    template<int Message>
    void Collision(scripting::Ref<Wobblix::WobblixCollision> record) { Keep(Message, record.Get(), record->collision.Get(), record->referencePoint); }
    template<int Message>
    void Collision2D(scripting::Ref<Wobblix::WobblixCollision2D> record)
    {
        Keep(Message, record.Get(), record->collision.Get(), record->referencePoint);
        notes.back().otherCollider = record->collision ? record->collision->collider.Get() : nullptr;
    }
    template<int Message>
    void Trigger(scripting::Ref<Wobblix::WobblixTrigger> record) { Keep(Message, record.Get(), record->collider.Get(), record->referencePoint); }
    template<int Message>
    void Trigger2D(scripting::Ref<Wobblix::WobblixTrigger2D> record)
    {
        Keep(Message, record.Get(), record->collider.Get(), record->referencePoint);
        notes.back().otherCollider = record->collider.Get();
    }

    std::vector<Note> notes;

private:
    void Keep(int message, scripting::ScriptObject* record, scripting::ScriptObject* contact, Wobblix::WobblixReferencePoint* point);
};
} // namespace wobblixtest
