// The scene writer stores the references between script components, also with no engine running, and
// lets go of every script instance it made when it goes, also of script components whose stored
// references form a cycle (two components naming each other, one naming itself, cycles through lists and
// nested classes), whichever of them was added first.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "Platform/ScriptRuntime/Attribute.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/List.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Tests/Support/ScriptingEnvironment.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace WriterTests
{
class Peer;

// A serializable class holding a reference.
class PeerBox : public scripting::ScriptObject
{
public:
    scripting::Ref<Peer> peer;
};

// Counts its live instances.
class Peer : public QuarnEngine::ScriptBehaviour
{
public:
    Peer() { ++s_Live; }
    ~Peer() override { --s_Live; }

    scripting::Ref<Peer> other;
    scripting::Ref<scripting::List<scripting::Ref<Peer>>> others;
    scripting::Ref<PeerBox> box;

    static int s_Live;
};

int Peer::s_Live = 0;
}

SCRIPT_REGISTER_CLASS(WriterTests::PeerBox, "WriterTests.dll", "WriterTests", "PeerBox")
{
    c.ClassAttr<System::SerializableAttribute>();
    c.Field("peer", &WriterTests::PeerBox::peer);
}
SCRIPT_REGISTER_CLASS(WriterTests::Peer, "WriterTests.dll", "WriterTests", "Peer")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("other", &WriterTests::Peer::other).Field("others", &WriterTests::Peer::others).Field("box", &WriterTests::Peer::box);
}

namespace
{
using WriterTests::Peer;

std::string WrittenBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

Peer* PeerOf(Component* component)
{
    auto* behaviour = dynamic_cast<ScriptBehaviour*>(component);
    return behaviour != nullptr ? dynamic_cast<Peer*>(behaviour->GetInstance()) : nullptr;
}

class SceneWriterReferences : public ::testing::Test
{
protected:
    void SetUp() override { EnsureScriptingEnvironment(); }

    TemporaryFolder m_Folder{"writer-references"};
};
} // namespace

TEST_F(SceneWriterReferences, ScriptComponentsNamingEachOtherAreLetGoWhenTheWriterGoes)
{
    // first and second are the peers in the order they were added; `link` makes the references.
    const struct
    {
        const char* name;
        bool oneGameObject;
        void (*link)(Peer& first, Peer& second);
    } cases[] = {
        {"each names the other", false, [](Peer& first, Peer& second) { first.other = &second, second.other = &first; }},
        {"the later names the earlier, which names it back through a list", false,
         [](Peer& first, Peer& second) {
             second.other = &first;
             first.others = scripting::List<scripting::Ref<Peer>>::New();
             first.others->Add(&second);
         }},
        {"through a nested class", false,
         [](Peer& first, Peer& second) {
             first.box = scripting::MakeRef<WriterTests::PeerBox>();
             first.box->peer = &second;
             second.other = &first;
         }},
        {"on one game object", true, [](Peer& first, Peer& second) { first.other = &second, second.other = &first; }},
        {"one names itself", false, [](Peer& first, Peer&) { first.other = &first; }},
    };
    for (const auto& c : cases)
    {
        const std::string path = m_Folder.Path(std::to_string(&c - cases));
        ASSERT_EQ(Peer::s_Live, 0) << c.name;
        {
            SceneWriter scene;
            GameObject& holder = scene.AddGameObject("First");
            Peer* first = PeerOf(scene.AddScript(holder, "WriterTests.dll", "WriterTests", "Peer"));
            Peer* second = PeerOf(scene.AddScript(c.oneGameObject ? holder : scene.AddGameObject("Second"), "WriterTests.dll", "WriterTests", "Peer"));
            ASSERT_NE(first, nullptr) << c.name << ": " << scene.GetError();
            ASSERT_NE(second, nullptr) << c.name << ": " << scene.GetError();
            c.link(*first, *second);
            ASSERT_TRUE(scene.WriteFile(path)) << c.name << ": " << scene.GetError();
            // Writing keeps what the instances hold.
            EXPECT_TRUE(first->other || first->others || first->box) << c.name;
        }
        EXPECT_EQ(Peer::s_Live, 0) << c.name << ": the writer's script instances outlive it";
        Peer::s_Live = 0;
    }
}


TEST_F(SceneWriterReferences, AReferenceBetweenScriptComponentsReachesTheFileWithNoEngineRunning)
{
    // The same two components, once with the first naming the second; the field's stored form is the
    // same size either way, so the files differ in its bytes only when it is written.
    std::string files[2];
    for (int linked = 0; linked < 2; ++linked)
    {
        const std::string path = m_Folder.Path(linked != 0 ? "linked" : "plain");
        SceneWriter scene;
        Peer* first = PeerOf(scene.AddScript(scene.AddGameObject("First"), "WriterTests.dll", "WriterTests", "Peer"));
        Peer* second = PeerOf(scene.AddScript(scene.AddGameObject("Second"), "WriterTests.dll", "WriterTests", "Peer"));
        ASSERT_NE(first, nullptr) << scene.GetError();
        ASSERT_NE(second, nullptr) << scene.GetError();
        if (linked != 0)
            first->other = second;
        ASSERT_TRUE(scene.WriteFile(path)) << scene.GetError();
        files[linked] = WrittenBytes(path);
    }
    ASSERT_FALSE(files[0].empty());
    EXPECT_EQ(files[0].size(), files[1].size());
    EXPECT_TRUE(files[0] != files[1]) << "the reference is left out of the file";
}
