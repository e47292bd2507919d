/*
 * Builds the small scenes the soft body tests stand on and records what a body's points forward. A
 * forwarded message reaches the ContactNotes method registered under its name; that method passes
 * its own number to Keep, which turns it back into the name and appends a note. Registration and
 * Keep read the same name table, so the two must agree on the numbering.
 */
#include "WobblixTestSupport.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace wobblixtest
{
void LayOutThreeInARow(BoxWobblix& body)
{
    body.shape = Wobblix::WobblixShape::Custom;
    body.customPositions = Wobblix::WobblixVector3List::New();
    body.customRadii = Wobblix::WobblixFloatList::New();
    for (float x : {0.0f, 2.0f, 4.0f})
    {
        body.customPositions->Add(QuarnEngine::Vector3(x, 0.0f, 0.0f));
        body.customRadii->Add(0.5f);
    }
}

void AddGroundUnder(float x, int32_t layer, bool trigger)
{
    scripting::Ref<QuarnEngine::GameObject> ground = QuarnEngine::GameObject::New("Ground");
    ground->set_layer(layer);
    // The slab is 0.2 high, so its top is at -0.6 + 0.1 = -0.5, the lowest spot of a point of
    // radius 0.5 at height 0. It reaches 0.25 to each side and so lies under one point of a row
    // spaced 2 apart.
    ground->get_transform()->set_position(QuarnEngine::Vector3(x, -0.6f, 0.0f));
    scripting::Ref<QuarnEngine::BoxCollider2D> slab = ground->AddComponent<QuarnEngine::BoxCollider2D>();
    slab->set_size(QuarnEngine::Vector2(0.5f, 0.2f));
    slab->set_isTrigger(trigger);
}

void ContactNotes::Keep(int message, scripting::ScriptObject* record, scripting::ScriptObject* contact, Wobblix::WobblixReferencePoint* point)
{
    // The pointers are stored without ownership. The other collider stays null here; the 2D
    // handlers fill it in through notes.back() right after this call.
    notes.push_back({FsmStoredNames::kSoftBodyContactMessages[message - 1], record, contact, point != nullptr ? point->index : -1});
}
} // namespace wobblixtest

SCRIPT_REGISTER_CLASS(wobblixtest::BoxWobblix, "QuarnKitsTests.dll", "WobblixTests", "BoxWobblix")
{
    c.Base<Wobblix::WobblixBody>();
}

SCRIPT_REGISTER_CLASS(wobblixtest::ContactNotes, "QuarnKitsTests.dll", "WobblixTests", "ContactNotes")
{
    using wobblixtest::ContactNotes;
    const char* const* names = FsmStoredNames::kSoftBodyContactMessages;
    c.Base<QuarnEngine::ScriptBehaviour>();
    // The template number must be the name's index plus one, or notes would carry another
    // message's name.
    c.Method<&ContactNotes::Collision<1>>(names[0]);
    c.Method<&ContactNotes::Collision2D<2>>(names[1]);
    c.Method<&ContactNotes::Collision<3>>(names[2]);
    c.Method<&ContactNotes::Collision2D<4>>(names[3]);
    c.Method<&ContactNotes::Collision<5>>(names[4]);
    c.Method<&ContactNotes::Collision2D<6>>(names[5]);
    c.Method<&ContactNotes::Trigger<7>>(names[6]);
    c.Method<&ContactNotes::Trigger2D<8>>(names[7]);
    c.Method<&ContactNotes::Trigger<9>>(names[8]);
    c.Method<&ContactNotes::Trigger2D<10>>(names[9]);
    c.Method<&ContactNotes::Trigger<11>>(names[10]);
    c.Method<&ContactNotes::Trigger2D<12>>(names[11]);
}
