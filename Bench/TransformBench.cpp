// Hierarchy updates as a game makes them: 1,000 roots with 9 children each; every frame each root is
// moved and rotated and every transform's world position read. Beside it, the same number of plain
// 4x4 matrix multiplies.
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/PairedTiming.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Tests/Support/ObjectModelFixture.h"

namespace
{
// 1000 x (1 + 9) gives 10,000 transforms. The same constant sizes the baseline's matrix arrays and
// bounds its loop, so both sides handle equal counts when either number above changes.
constexpr int kRootCount = 1000;
constexpr int kChildrenPerRoot = 9;
constexpr int kTransformCount = kRootCount * (1 + kChildrenPerRoot);

// The vectors hold plain pointers to objects that the object model owns. The destructor destroys
// all live objects, not just those created here, so nothing else that must survive may be alive
// beside a scene.
struct TransformScene
{
    std::vector<Transform*> roots;
    std::vector<Transform*> all;

    TransformScene()
    {
        for (int r = 0; r < kRootCount; ++r)
        {
            Transform* root = QueryTransform(*CreateGameObject("Root", "Transform", nullptr));
            root->SetLocalPosition(Vector3f(float(r), 0.0f, 0.0f));
            roots.push_back(root);
            all.push_back(root);
            for (int c = 0; c < kChildrenPerRoot; ++c)
            {
                Transform* child = QueryTransform(*CreateGameObject("Child", "Transform", nullptr));
                // The parent is set before the position and scale, so the values written below are
                // relative to the root.
                child->SetParent(root, kLocalPositionStays);
                child->SetLocalPosition(Vector3f(0.0f, float(c + 1), 0.5f));
                child->SetLocalScale(Vector3f(1.0f, 2.0f, 1.0f));
                all.push_back(child);
            }
        }
    }
    ~TransformScene() { DestroyAllLiveObjects(); }

    // Writes only the roots, then reads all 10,000 positions, so a child's new position can come
    // only from its parent's change. The turn about the y axis leaves heights alone: in frame 1,
    // with roots at scale 1, a root adds 0.001 and its children 1.001 to 9.001, about 45.01 per
    // root. The sum gives the reads a result that the caller can keep alive.
    float Frame(int frame)
    {
        const Quaternionf turn = AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 0.01f * float(frame));
        for (size_t r = 0; r < roots.size(); ++r)
        {
            roots[r]->SetPosition(Vector3f(float(r), 0.001f * float(frame), 0.0f));
            roots[r]->SetRotation(turn);
        }
        float sum = 0.0f;
        for (Transform* transform : all)
            sum += transform->GetPosition().y;
        return sum;
    }
};

void SceneFrameBesideMatrixMultiplies(benchmark::State& state)
{
    TransformScene scene;
    // Both arrays are allocated before timing starts, so the baseline measures multiplications and
    // memory traffic but no allocation.
    std::vector<Matrix4x4f> locals(kTransformCount), worlds(kTransformCount);
    Matrix4x4f parent;
    parent.SetPositionRotation(Vector3f(1.0f, 2.0f, 3.0f), AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), 0.3f));
    for (int i = 0; i < kTransformCount; ++i)
        locals[size_t(i)].SetPositionRotation(Vector3f(float(i), 1.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));

    PairedTiming timing;
    int frame = 0;
    for (auto _ : state)
    {
        // A new number each iteration changes every root's height and rotation. With a constant
        // frame the setters would be handed values already in place.
        ++frame;
        timing.Workload([&] { benchmark::DoNotOptimize(scene.Frame(frame)); });
        timing.Baseline([&] {
            for (int i = 0; i < kTransformCount; ++i)
                MultiplyMatrices(parent, locals[size_t(i)], worlds[size_t(i)]);
            // These two make the compiler treat the products as read, otherwise it could drop the
            // whole loop.
            benchmark::DoNotOptimize(worlds.data());
            benchmark::ClobberMemory();
        });
    }
    timing.Report(state);
}
BENCHMARK(SceneFrameBesideMatrixMultiplies)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    StartEngineCore(argc, argv);
    // The classes have to be registered before the benchmarks run, because TransformScene creates
    // its objects inside the benchmark body.
    EnsureObjectModelReady({&RegisterNativeClass_EditorExtension, &RegisterNativeClass_GameManager, &RegisterNativeClass_GlobalGameManager,
                            &RegisterNativeClass_LevelGameManager, &RegisterNativeClass_NamedObject, &RegisterNativeClass_TagManager,
                            &RegisterNativeClass_GameObject, &RegisterNativeClass_Component, &RegisterNativeClass_Transform});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopEngineCore();
    return 0;
}
