/*
 * Gives the harness's tests script classes that call the engine's script API from their Update,
 * OnGUI or Start and note what came back. A test adds a probe to its scene through one of the Add
 * functions, which find the class by the assembly, namespace and class name it is registered under
 * here. When frames run, the probe's calls reach whatever module is in place, and its notes go
 * into the single Records object behind Seen(). That object outlives scenes and is not cleared
 * here, so a test resets it before starting a scene.
 */
#include "FakeProbes.h"

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/BitStream.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Event.h"
#include "Scripts/Engine/GUI.h"
#include "Scripts/Engine/GUIContent.h"
#include "Scripts/Engine/GUILayout.h"
#include "Scripts/Engine/GUIStyle.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Gizmos.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Tests/Harness/FakeTirrow2D.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace HarnessGame
{
using QuarnEngine::Collider;
using QuarnEngine::Color;
using QuarnEngine::Debug;
using QuarnEngine::Event;
using QuarnEngine::GUIEventKind;
using QuarnEngine::GameObject;
using QuarnEngine::Gizmos;
using QuarnEngine::Matrix4x4;
using QuarnEngine::GUI;
using QuarnEngine::GUIContent;
using QuarnEngine::GUILayout;
using QuarnEngine::GUILayoutOptions;
using QuarnEngine::GUIStyle;
using QuarnEngine::Object;
using QuarnEngine::Physics;
using QuarnEngine::Rect;
using QuarnEngine::ScriptBehaviour;
using QuarnEngine::Vector3;

class OverlapProbe : public ScriptBehaviour
{
public:
    void Update()
    {
        std::vector<std::string> names;
        // These numbers are repeated in the test that checks the recorded query, so both places
        // change together.
        const scripting::Ref<QuarnEngine::ColliderArray> found = Physics::OverlapSphere(Vector3(1.0f, 2.0f, 3.0f), 4.0f, 1 << 8);
        // An empty entry is noted as "null" and not skipped, so the list keeps the length and
        // order of the answer.
        for (const scripting::Ref<Collider>& collider : *found)
            names.push_back(collider ? collider->get_gameObject()->get_name() : "null");
        // Pushed even when nothing was found, so the position in overlaps is the number of the
        // Update that asked.
        fakeprobes::Seen().overlaps.push_back(std::move(names));
        // The answer is dropped on purpose: this call is there for the query it leaves, made
        // without a mask.
        Physics::OverlapSphere(Vector3(0.0f, 0.0f, 0.0f), 1.0f);
    }
};

// Makes a fixed series of draws whose order the test compares entry by entry. Moving a call, or
// the colour change between them, changes what is expected.
class LineProbe : public ScriptBehaviour
{
public:
    void Update()
    {
        Debug::DrawLine(Vector3(0.0f, 0.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f), Color(1.0f, 0.0f, 0.0f, 1.0f), 2.0f, false);
        Debug::DrawRay(Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 2.0f, 0.0f), Color(0.0f, 1.0f, 0.0f, 1.0f));
        Gizmos::DrawLine(Vector3(1.0f, 1.0f, 1.0f), Vector3(2.0f, 2.0f, 2.0f));
        Gizmos::set_color(Color(0.0f, 0.0f, 1.0f, 1.0f));
        Gizmos::DrawWireSphere(Vector3(3.0f, 0.0f, 0.0f), 1.5f);
        Gizmos::DrawCube(Vector3(0.0f, 0.0f, 4.0f), Vector3(2.0f, 2.0f, 2.0f));
        // Read just after blue was set, so the noted value tells whether the getter follows the
        // setter.
        fakeprobes::Seen().gizmoColors.push_back(Gizmos::get_color());
        // Set after the draws, so it affects none of them and remains as the last gizmo matrix.
        Gizmos::set_matrix(Matrix4x4::Scale(Vector3(2.0f, 3.0f, 4.0f)));
    }
};

class MenuProbe : public ScriptBehaviour
{
public:
    void OnGUI()
    {
        std::vector<std::string>& seen = fakeprobes::Seen().gui;
        // The label only shows text and has a fixed rectangle, so it can be left out of other
        // events. The buttons below are called for every event, since they need the input events
        // and, in the area, the layout one.
        if (Event::Current()->get_type() == GUIEventKind::Repaint)
            GUI::Label(Rect(10.0f, 10.0f, 200.0f, 20.0f), "Score");
        if (GUI::Button(Rect(10.0f, 40.0f, 100.0f, 30.0f), "Play"))
            seen.push_back("Play pressed");
        GUILayout::BeginArea(Rect(0.0f, 100.0f, 300.0f, 200.0f));
        // The array is made with two slots, and both are filled before the button reads them.
        auto options = GUILayoutOptions::New(2);
        (*options)[0] = GUILayout::FixedWidthOption(120.0f);
        (*options)[1] = GUILayout::ExpandWidthOption(true);
        if (GUILayout::Button("Quit", options))
            seen.push_back("Quit pressed");
        // Closes the area on every pass, whether or not the button was pressed.
        GUILayout::EndArea();
        // Overwritten by each pass, so the last one's size remains. The text includes a letter
        // that takes two bytes in UTF-8, so measuring is not limited to ASCII.
        fakeprobes::Seen().textSize = scripting::MakeRef<GUIStyle>()->CalcSize(scripting::MakeRef<GUIContent>("H\xC3\xA9llo"));
    }
};

class NavigationProbe : public ScriptBehaviour
{
public:
    void Start()
    {
        if (scripting::Ref<Tirrow2D> map = Tirrow2D::get_current())
        {
            // Runs before the note is made, so "generated" stands only for a call that returned.
            map->GenerateMap(true);
            fakeprobes::Seen().navigation.push_back("generated " + map->get_gameObject()->get_name());
        }
        else
            fakeprobes::Seen().navigation.push_back("no map");
    }
};
} // namespace HarnessGame

// The strings are the names under which FakeProbeAdd asks for the class; a change on one side
// alone makes AddScript fail. The same holds for the other probes.
SCRIPT_REGISTER_CLASS(HarnessGame::OverlapProbe, "HarnessGame.dll", "HarnessGame", "OverlapProbe")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&HarnessGame::OverlapProbe::Update>("Update");
}

SCRIPT_REGISTER_CLASS(HarnessGame::LineProbe, "HarnessGame.dll", "HarnessGame", "LineProbe")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&HarnessGame::LineProbe::Update>("Update");
}

SCRIPT_REGISTER_CLASS(HarnessGame::MenuProbe, "HarnessGame.dll", "HarnessGame", "MenuProbe")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&HarnessGame::MenuProbe::OnGUI>("OnGUI");
}

SCRIPT_REGISTER_CLASS(HarnessGame::NavigationProbe, "HarnessGame.dll", "HarnessGame", "NavigationProbe")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&HarnessGame::NavigationProbe::Start>("Start");
}

namespace fakeprobes
{
Records& Seen()
{
    // Built at the first call and kept until the program ends, so references to it stay valid
    // across scenes.
    static Records records;
    return records;
}

namespace
{
void FakeProbeAdd(SceneWriter& scene, GameObject& owner, const char* className)
{
    // A failure is reported with the writer's own error and the scene goes on being built without
    // the probe.
    EXPECT_NE(scene.AddScript(owner, "HarnessGame.dll", "HarnessGame", className), nullptr) << scene.GetError();
}
}

void AddOverlapProbe(SceneWriter& scene) { FakeProbeAdd(scene, scene.AddGameObject("OverlapProbe"), "OverlapProbe"); }

void AddLineProbe(SceneWriter& scene) { FakeProbeAdd(scene, scene.AddGameObject("LineProbe"), "LineProbe"); }
void AddMenuProbe(SceneWriter& scene) { FakeProbeAdd(scene, scene.AddGameObject("Menu"), "MenuProbe"); }

void AddNavigationProbe(SceneWriter& scene)
{
    // The map's class comes from the fake's assembly, not from "HarnessGame.dll", so it does not
    // go through FakeProbeAdd.
    EXPECT_NE(scene.AddScript(scene.AddGameObject("Map"), kFakeTirrow2DAssembly, "", "Tirrow2D"), nullptr) << scene.GetError();
    FakeProbeAdd(scene, scene.AddGameObject("Refresher"), "NavigationProbe");
}
}
