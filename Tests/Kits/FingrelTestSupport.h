#pragma once
// The gesture kit on the headless player: a scene with the hub (density scaling off unless a test
// turns it on, so thresholds are plain pixels) and the detectors a test adds, fingers and the mouse
// scripted through the harness, and a journal of every gesture event the hub raises.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Scripts/Engine/GameObject.h"
#include "Scripts/Kits/Fingrel/GestureEvents.h"
#include "Tests/Harness/SceneHarness.h"

namespace fingreltest
{
using scripting::Ref;

// One raised event: its name, the record it carried (null for positions and touches), the position
// (a record's pos, or the position or touch position itself), the harness clock and frame.
struct GestureNote
{
    std::string event;
    Ref<scripting::ScriptObject> record;
    QuarnEngine::Vector2 position;
    QuarnEngine::Touch touch;
    double clock = 0.0;
    int frame = 0;
};

// Subscribes to all 43 events of the hub while it lives.
class GestureJournal
{
public:
    explicit GestureJournal(const SceneHarness& harness);
    ~GestureJournal();
    GestureJournal(const GestureJournal&) = delete;
    GestureJournal& operator=(const GestureJournal&) = delete;

    const std::vector<GestureNote>& Notes() const { return notes; }
    // The names in order, optionally only those of the listed events.
    std::vector<std::string> Names(const std::vector<std::string>& only = {}) const;
    std::vector<GestureNote> Of(const std::string& event) const;
    template<class Record>
    Ref<Record> Last(const std::string& event) const
    {
        for (auto note = notes.rbegin(); note != notes.rend(); ++note)
            if (note->event == event)
                return scripting::RefCast<Record>(note->record);
        return nullptr;
    }
    void Clear() { notes.clear(); }

private:
    struct Subscriptions;
    const SceneHarness& harness;
    std::vector<GestureNote> notes;
    Subscriptions* subscriptions = nullptr;
};

class GestureSceneTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new object carrying the component, woken and (from the next frame) started.
    template<class T>
    Ref<T> Add(const std::string& objectName)
    {
        Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New(objectName);
        return object->AddComponent<T>();
    }

    // Fingers are harness fingers; positions are screen pixels from the bottom left.
    void Down(int finger, float x, float y) { harness.TouchDown(finger, x, y); }
    void Move(int finger, float x, float y) { harness.TouchMove(finger, x, y); }
    void Up(int finger, float x, float y) { harness.TouchUp(finger, x, y); }
    void Frames(int count) { harness.StepFrames(count); }
    // The mouse without touches: on this device a held left button is a finger, so the buttons alone
    // are the input's key states, held from the next frame on; the position stays where it is put.
    void MouseButton(int button, bool pressed);
    void MouseAt(float x, float y);
    // Tells the screen manager the harness window's size, as a laid-out view would; SetUp does it.
    void LayOutView();
    // Frames until the harness clock reaches the time (seconds since start-up).
    void RunUntil(double clock);

    SceneHarness harness;
    Ref<Fingrel::GestureEvents> hub;
};
} // namespace fingreltest
