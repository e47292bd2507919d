#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Physics/PhysicsQueries.h"

class GameObject;

// Stand-ins for engine modules that do not exist yet, each where its callers will reach the real one,
// so that the real module replaces it without a caller changing:
// - the 3D physics queries in the module's slots of the interface table (IPhysics, IRaycast), in front
//   of the real module, so that a test decides what the scene's queries answer;
// - the script face's members whose natives (or script code) come later (the renderer's flags, the
//   main camera and its screen rays, gizmos) in the
//   binding table under their registration strings. A stand-in answers there only
//   while nothing else is registered under the string; once the real implementation is, every call
//   goes to it;
// - the 2D navigation map as the script class Tirrow2D (FakeTirrow2D.h).
// A stand-in answers what the test scripted and records what it was asked; it has no behaviour of its
// own. Debug lines are recorded in front of the engine's own native, which draws nothing in the player.

// The 3D physics queries: IPhysics and IRaycast. Each query answers the results scripted for it, in
// the order given, whatever the shape, ray or mask asked; the questions are recorded. Everything else
// of IPhysics goes to the module that was in the slot before (bodies, meshes, collision records), and
// does nothing without one.
class FakePhysics : public IPhysics, public IRaycast
{
public:
    // The module the other operations go to; null for none.
    void SetBehind(IPhysics* behind, IRaycast* raycastBehind)
    {
        m_Behind = behind;
        m_RaycastBehind = raycastBehind;
    }

    struct SphereQuery
    {
        Vector3f centre;
        float radius;
        int32_t mask;
    };
    struct RayQuery
    {
        Ray ray;
        float distance;
        int32_t mask;
    };

    // The colliders every following OverlapSphere answers (CheckSphere: whether there are any).
    void ScriptOverlapSphere(std::vector<Component*> colliders) { m_Overlaps = std::move(colliders); }
    // The hits every following ray answers: Raycast the first, RaycastAll all of them.
    void ScriptRaycast(std::vector<RaycastHit> hits) { m_Hits = std::move(hits); }

    const std::vector<Component*>& OverlapSphere(const Vector3f& centre, float radius, int32_t mask) override;
    bool CheckSphere(const Vector3f& centre, float radius, int32_t mask) override;
    int32_t RaycastBatch(const SegmentRecord* segments, size_t count, RaycastSegmentHit* hits, int32_t mask, bool staticsOnly) override;
    bool Raycast(const Ray& ray, float distance, RaycastHit& hit, int32_t mask) override;
    void RaycastAll(const Ray& ray, float distance, int32_t mask, std::vector<RaycastHit>& hits) override;
    GameObject* GetHitGameObject(const RaycastHit& hit) override;

    void SetRigidbodyState(Object* rigidbody, const RigidbodyState& state) override;
    void GetRigidbodyState(Object* rigidbody, RigidbodyState& state) override;
    void GetRigidbodyVelocity(Object* rigidbody, Vector3f& velocity) override;
    void GetGravity(Vector3f& gravity) override;
    void SetCapsuleHeight(Object* capsuleCollider, float height) override;
    scripting::Ref<scripting::ScriptObject> CreateScriptCollision(const void* contactRecord) override;
    int32_t GetColliderMaterialID(Object* collider) override;
    int32_t GetMeshColliderMeshID(Object* meshCollider) override;
    void* CreateKitMeshFromMesh(Object* mesh, bool convex, const Matrix4x4f& scale, int32_t transformType) override;
    void CookMeshToBytes(Object* mesh, bool convex, int32_t targetPlatform, std::vector<uint8_t>& bytes) override;
    void UpdateClothFromSkin(void* cloth, const ClothSkinData& skin, bool readBack) override;
    void ReleaseKitObject(void* kitObject) override;
    void* CreateHeightField(const void* descriptor) override;
    void ReleaseConvexMesh(void* kitMesh) override;
    void ReleaseTriangleMesh(void* kitMesh) override;
    void* CreateKitMeshFromMemory(bool convex, const void* bytes, size_t count) override;
    void FreeMemory(void* memory) override;

    std::vector<SphereQuery> sphereQueries;
    std::vector<RayQuery> rayQueries;

private:
    std::vector<Component*> m_Overlaps;
    std::vector<RaycastHit> m_Hits;
    IPhysics* m_Behind = nullptr;
    IRaycast* m_RaycastBehind = nullptr;
};

// Gizmos and debug lines, in the order drawn. Gizmos carry the gizmo colour in force when drawn (white
// until a script sets one); debug lines their own colour, duration and depth test. The gizmo matrix is
// the last one a script set (identity until then): shapes are recorded as given, in its space.
class FakeLines
{
public:
    FakeLines() { gizmoMatrix.SetIdentity(); }

    struct Drawn
    {
        std::string member; // "Debug.DrawLine", "Gizmos.DrawLine", "Gizmos.DrawWireSphere", ...
        Vector3f a;         // from, or the centre
        Vector3f b;         // to, or the size of a cube; zero for spheres
        float radius;
        ColorRGBAf color;
        float duration;
        bool depthTest;
    };

    std::vector<Drawn> drawn;
    ColorRGBAf gizmoColor{1.0f, 1.0f, 1.0f, 1.0f};
    Matrix4x4f gizmoMatrix;
};

// Tirrow2D: current answers the map the test scripted; GenerateMap is recorded.
class FakeNavigation2D
{
public:
    struct Generate
    {
        int32_t map; // instance ID of the map's component
        bool includeMaster;
    };
    // The script component of class Tirrow2D that is the scene's map; null for none.
    void ScriptCurrent(Component* map);
    scripting::ScriptObject* Current() const;
    std::vector<Generate> generates;

private:
    int32_t m_Current = 0;
};

// Makes the fakes answer while it lives: installs the physics stand-in in its module slots in front of
// what was there, which it puts back at the end (slots a test filled with something else by then are
// left alone) and makes the binding-table stand-ins
// answer from here; with no HarnessFakes alive their members raise the missing-method error as if
// nothing were registered. Make it after the harness started and let it go before the harness stops.
// One at a time; main thread.
class HarnessFakes
{
public:
    HarnessFakes();
    ~HarnessFakes();
    HarnessFakes(const HarnessFakes&) = delete;
    HarnessFakes& operator=(const HarnessFakes&) = delete;

    FakePhysics& Physics() { return m_Physics; }
    FakeLines& Lines() { return m_Lines; }
    FakeNavigation2D& Navigation2D() { return m_Navigation2D; }

    // A stand-in component for what the scripted queries answer: a bare native component added to the
    // game object, whose script object is of the engine's script class of that name ("Collider"), so
    // that scripts see it as one without a shape in the physics scene; it dies with its game object.
    // Its members that reach a native of that class raise System.ArgumentException. Null (after a test
    // failure) when it cannot be made.
    static Component* AddStandIn(GameObject& gameObject, const char* scriptClass);

    // The stand-ins still answering, by their owners' names: module slots ("IPhysics", "IRaycast") and
    // script classes ("QuarnEngine.Gizmos", "Tirrow2D", ...).
    std::vector<std::string> InUse() const;

    // The fakes alive, or null.
    static HarnessFakes* Active();

private:
    FakePhysics m_Physics;
    FakeLines m_Lines;
    FakeNavigation2D m_Navigation2D;
    IPhysics* m_PhysicsBefore = nullptr;
    IRaycast* m_RaycastBefore = nullptr;
};

// Puts the harness's entries into the binding table, keeping what was registered under each string for
// the entry to hand on to; called after every start of the script runtime (the scene harness does).
void InstallHarnessBindings();
// The script classes whose binding-table stand-ins still answer (nothing else is registered under
// one of their strings).
std::vector<std::string> HarnessBindingStandInsInUse();
