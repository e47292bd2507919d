// The method table of a script class whose component the scene writer adds, with no engine running:
// the writer builds it while it adds the component, and every later use of the class in the process
// shares it, so it must take the engine messages as the player's own would, the collisions with their
// records' classes included, and report nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Scripts/Engine/Collision.h"
#include "Scripts/Engine/Collision2D.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptingEnvironment.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace WriterTests
{
// Takes every collision message with its record.
class Bumper : public QuarnEngine::ScriptBehaviour
{
public:
    void OnCollisionEnter(scripting::Ref<QuarnEngine::Collision>) {}
    void OnCollisionExit(scripting::Ref<QuarnEngine::Collision>) {}
    void OnCollisionEnter2D(scripting::Ref<QuarnEngine::Collision2D>) {}
    void OnCollisionStay2D(scripting::Ref<QuarnEngine::Collision2D>) {}
};
} // namespace WriterTests

SCRIPT_REGISTER_CLASS(WriterTests::Bumper, "WriterTests.dll", "WriterTests", "Bumper")
{
    using WriterTests::Bumper;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Bumper::OnCollisionEnter>("OnCollisionEnter");
    c.Method<&Bumper::OnCollisionExit>("OnCollisionExit");
    c.Method<&Bumper::OnCollisionEnter2D>("OnCollisionEnter2D");
    c.Method<&Bumper::OnCollisionStay2D>("OnCollisionStay2D");
}

namespace
{
// The table entry of the engine message of that name; -1 when no message has it.
int32_t SceneWriterTableEntryOf(const char* message)
{
    const auto messages = GetMessageRegistrationList();
    for (size_t i = 0; i < messages.size(); ++i)
        if (std::strcmp(messages[i]->name, message) == 0)
            return kScriptMethodFirstMessage + static_cast<int32_t>(i);
    return -1;
}

TEST(SceneWriterScriptTable, AWrittenScriptsTableTakesItsCollisionMessagesWithTheirRecords)
{
    EnsureScriptingEnvironment();
    LogCapture log;
    SceneWriter scene;
    auto* bumper = dynamic_cast<ScriptBehaviour*>(scene.AddScript(scene.AddGameObject("Bumper"), "WriterTests.dll", "WriterTests", "Bumper"));
    ASSERT_NE(bumper, nullptr) << scene.GetError();
    auto* script = dynamic_cast<ScriptAsset*>(InstanceIDMapFind(bumper->GetScript().GetInstanceID()));
    ASSERT_NE(script, nullptr);
    const ScriptAssetCache* cache = script->GetCache();
    ASSERT_NE(cache, nullptr);
    ASSERT_EQ(cache->scriptType, kScriptTypeBehaviour);
    for (const char* message : {"OnCollisionEnter", "OnCollisionExit", "OnCollisionEnter2D", "OnCollisionStay2D"})
    {
        const int32_t entry = SceneWriterTableEntryOf(message);
        ASSERT_GE(entry, 0) << message;
        ASSERT_NE(cache->GetMethod(entry), nullptr) << message << " is turned away";
        EXPECT_EQ(cache->GetMethod(entry)->GetName(), message);
    }
    for (const std::string& line : log.messages)
        EXPECT_EQ(line.find("Script error"), std::string::npos) << line;
}
} // namespace
