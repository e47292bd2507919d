/*
 * Runs the IsVisible and SetMaterial tasks through RunTree against an object with a renderer and
 * again with none, and checks the returned status, the renderer's material and the logged warning.
 */
#include "Scripts/BehaviourTree/Tasks/Renderer/RendererTasks.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/MeshRenderer.h"
#include "Scripts/Engine/Renderer.h"
#include "TaskSceneSupport.h"

using namespace Quarn::BehaviourTree;
namespace Rn = Quarn::BehaviourTree::Tasks::RendererTasks;
using scripting::MakeRef;
using scripting::Ref;

class RendererTaskTest : public TaskSceneTest
{
};

TEST_F(RendererTaskTest, VisibilityAndAnEmptyMaterialOnTheTargetsRenderer)
{
    Ref<QuarnEngine::GameObject> object = MakeObject("Mesh");
    Ref<QuarnEngine::MeshRenderer> renderer = object->AddComponent<QuarnEngine::MeshRenderer>();
    ASSERT_TRUE(QuarnEngine::Object::OperatorBool(renderer));

    Ref<Rn::IsVisible> visible = MakeRef<Rn::IsVisible>();
    visible->targetGameObject = SharedGameObject::FromGameObject(object);
    EXPECT_EQ(RunTree(visible), TaskStatus::Failure) << "no camera has drawn it";

    Ref<Rn::SetMaterial> set = MakeRef<Rn::SetMaterial>();
    set->RestoreDefaults();
    EXPECT_EQ(set->material, nullptr);
    set->targetGameObject = SharedGameObject::FromGameObject(object);
    // A variable that exists but holds nothing, unlike the null field seen above after the reset.
    set->material = MakeRef<SharedMaterial>();
    EXPECT_EQ(RunTree(set), TaskStatus::Success) << "an empty value assigns no material";
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(renderer->get_sharedMaterial()));

    Ref<QuarnEngine::GameObject> bare = MakeObject("Bare");
    // Neither task gets a target here, so each falls back to the object that owns the tree.
    for (const Ref<TreeTask>& task : {Ref<TreeTask>(MakeRef<Rn::IsVisible>()), Ref<TreeTask>(MakeRef<Rn::SetMaterial>())})
    {
        // Cleared in each round, so the count of 1 below belongs to this task alone and not to the
        // one before.
        log.messages.clear();
        EXPECT_EQ(RunTree(task), TaskStatus::Failure) << "the owner's own object has no renderer";
        EXPECT_EQ(log.Count("The target GameObject has no Renderer."), 1u);
    }
}
