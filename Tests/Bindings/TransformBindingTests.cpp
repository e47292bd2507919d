// Transform bindings called through the binding table.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "BindingsTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Bindings/TransformBindings.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/BaseClasses/Transform.h"

namespace
{
namespace trb = transform_bindings;

// Looks up a binding by its full signature, parameter types included, and casts it to the function
// type the caller names. Nothing checks that type against the signature, so the two must be kept
// in step by hand. A signature that is not found is reported with its text, but the test carries
// on.
template<class F>
F TransformBinding(const char* signature)
{
    F function = reinterpret_cast<F>(const_cast<void*>(scripting::ResolveInternalCall(signature)));
    EXPECT_NE(function, nullptr) << signature;
    return function;
}

// Provides a script manager for the wrappers and a list of the game objects each test makes. The
// tests work on native transforms directly and pass their wrappers to the bindings, so a change
// made on one side can be checked from the other.
class TransformBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureBindingsTestEnvironment();
        m_Manager = static_cast<ScriptManager*>(ProduceObject(ScriptManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Manager->SetAssemblyNames({"QuarnEngine.dll"});
        m_Manager->PostLoad(kPostLoadFromFile);
    }
    void TearDown() override
    {
        // The list runs from newest to oldest, so a child is destroyed before the parent it was
        // made under.
        for (GameObject* each : m_Made)
            DestroyObjectChecked(each, false);
        DestroyObjectNow(m_Manager);
    }
    Transform* Make(const char* name, Transform* parent = nullptr)
    {
        GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
        // Inserted at the front to keep the newest-first order TearDown relies on.
        m_Made.insert(m_Made.begin(), gameObject);
        // The cast is unchecked and holds because the object was created with a Transform as its
        // first component.
        auto* transform = static_cast<Transform*>(gameObject->GetComponentAt(0));
        if (parent != nullptr)
            transform->SetParent(parent);
        return transform;
    }
    // Gives back the existing wrapper if there is one, which is why the tests can compare wrappers
    // by pointer to tell whether two results are the same transform.
    static scripting::ScriptObject* W(Transform* transform) { return GetOrCreateScriptingWrapper(transform); }

    ScriptManager* m_Manager = nullptr;
    std::vector<GameObject*> m_Made;
};

TEST_F(TransformBindings, ChildIndicesSiblingOrderAndDetaching)
{
    auto childCount = TransformBinding<trb::GetInt>("QuarnEngine.Transform::get_childCount()");
    auto getChild = TransformBinding<trb::GetChildFn>("QuarnEngine.Transform::GetChild(System.Int32)");
    auto setSibling = TransformBinding<trb::SetInt>("QuarnEngine.Transform::SetSiblingIndex(System.Int32)");
    auto getSibling = TransformBinding<trb::GetInt>("QuarnEngine.Transform::GetSiblingIndex()");
    auto detach = TransformBinding<trb::Action>("QuarnEngine.Transform::DetachChildren()");
    auto parentOf = TransformBinding<trb::GetTransform>("QuarnEngine.Transform::get_parentInternal()");

    Transform* root = Make("Root");
    // Children are appended, so A, B and C start at indices 0, 1 and 2.
    Transform* a = Make("A", root);
    Transform* b = Make("B", root);
    Transform* c = Make("C", root);
    EXPECT_EQ(childCount(W(root)), 3);
    EXPECT_EQ(getChild(W(root), 1), W(b));
    // With three children, 3 is the first index past the end and -1 the first below the range.
    for (int32_t index : {3, -1})
    {
        try
        {
            getChild(W(root), index);
            // Reached only if the call above did not throw.
            ADD_FAILURE() << index;
        }
        catch (const QuarnEngine::QuarnException& e)
        {
            EXPECT_EQ(e.GetMessage(), "Transform child out of bounds") << index;
        }
    }

    // A negative index means last place: the order A, B, C becomes B, C, A, so A reports 2 and B
    // moves to 0.
    setSibling(W(a), -1);
    EXPECT_EQ(getSibling(W(a)), 2);
    EXPECT_EQ(getChild(W(root), 0), W(b));
    // A root has no siblings to be ordered among; the call must simply return and leave it without
    // a parent.
    setSibling(W(root), 0);
    EXPECT_EQ(parentOf(W(root)), nullptr);

    // Detaching keeps the world position. C sits at (1, 2, 3) under a root at (10, 0, 0), so its
    // local position becomes (11, 2, 3) once it has no parent.
    c->SetLocalPosition(Vector3f(1, 2, 3));
    root->SetLocalPosition(Vector3f(10, 0, 0));
    detach(W(root));
    EXPECT_EQ(childCount(W(root)), 0);
    EXPECT_EQ(parentOf(W(c)), nullptr);
    EXPECT_EQ(c->GetLocalPosition(), Vector3f(11, 2, 3));
}

TEST_F(TransformBindings, RotationsThatHaveNoDirectionChangeNothing)
{
    auto lookAt = TransformBinding<trb::LookAtFn>("QuarnEngine.Transform::INTERNAL_CALL_LookAt(QuarnEngine.Transform,QuarnEngine.Vector3&,QuarnEngine.Vector3&)");
    auto rotateAround =
        TransformBinding<trb::RotateAroundFn>("QuarnEngine.Transform::INTERNAL_CALL_RotateAroundInternal(QuarnEngine.Transform,QuarnEngine.Vector3&,System.Single)");
    auto setLocalRotation = TransformBinding<trb::SetQuaternion>("QuarnEngine.Transform::INTERNAL_set_localRotation(QuarnEngine.Quaternion&)");
    auto getLocalRotation = TransformBinding<trb::GetQuaternion>("QuarnEngine.Transform::INTERNAL_get_localRotation(QuarnEngine.Quaternion&)");

    Transform* t = Make("Turret");
    t->SetLocalPosition(Vector3f(1, 2, 3));
    // A turn of 45 degrees about y: the sine and cosine of 22.5 degrees. It is not the identity,
    // so a wrong reset to identity would show.
    const Quaternionf tilted(0.0f, 0.38268343f, 0.0f, 0.92387953f);
    setLocalRotation(W(t), &tilted);
    Quaternionf stored;
    // The value is read back instead of reusing the literal, so the exact comparisons below are
    // not upset by rounding when the rotation is stored.
    getLocalRotation(W(t), &stored);

    // The target is the transform's own position, so the direction to look in has zero length.
    const Vector3f here(1, 2, 3);
    const Vector3f up(0, 1, 0);
    lookAt(W(t), &here, &up);
    Quaternionf now;
    getLocalRotation(W(t), &now);
    EXPECT_EQ(now, stored);

    // An axis of zero length defines no rotation, even though the angle is not zero.
    const Vector3f zeroAxis(0, 0, 0);
    rotateAround(W(t), &zeroAxis, 1.0f);
    getLocalRotation(W(t), &now);
    EXPECT_EQ(now, stored);

    // Looking straight ahead along +z gives the identity.
    const Vector3f ahead(1, 2, 13);
    // From (1, 2, 3) to (1, 2, 13) the direction is (0, 0, 10). For a unit quaternion, w near 1
    // means x, y and z are near zero, so checking w is enough.
    lookAt(W(t), &ahead, &up);
    getLocalRotation(W(t), &now);
    EXPECT_NEAR(now.w, 1.0f, 1e-5f);

    // A zero quaternion cannot be normalised; the setter is expected to store the identity in its
    // place.
    const Quaternionf zero(0, 0, 0, 0);
    setLocalRotation(W(t), &zero);
    getLocalRotation(W(t), &now);
    EXPECT_EQ(now, Quaternionf::identity);
}

TEST_F(TransformBindings, DestroyedTransformsAndNullParents)
{
    auto getPosition = TransformBinding<trb::GetVector3>("QuarnEngine.Transform::INTERNAL_get_position(QuarnEngine.Vector3&)");
    auto isChildOf = TransformBinding<trb::IsChildOfFn>("QuarnEngine.Transform::IsChildOf(QuarnEngine.Transform)");
    auto setParent = TransformBinding<trb::SetParentFn>("QuarnEngine.Transform::SetParent(QuarnEngine.Transform,System.Boolean)");
    auto parentOf = TransformBinding<trb::GetTransform>("QuarnEngine.Transform::get_parentInternal()");

    Transform* root = Make("Root");
    Transform* child = Make("Child", root);
    EXPECT_EQ(isChildOf(W(child), W(root)), 1);
    EXPECT_EQ(isChildOf(W(root), W(child)), 0);
    // A null argument raises here, whereas SetParent just below accepts null and takes it to mean
    // no parent.
    EXPECT_THROW(isChildOf(W(child), nullptr), System::NullReferenceException);
    setParent(W(child), nullptr, 0);
    EXPECT_EQ(parentOf(W(child)), nullptr);

    // Holds the script object beyond the life of its native transform, the way a script variable
    // can.
    scripting::Ref<scripting::ScriptObject> gone(W(child));
    GameObject* owner = child->GetGameObjectPtr();
    // Taken off the list before it is destroyed, otherwise TearDown would destroy it a second
    // time.
    m_Made.erase(std::find(m_Made.begin(), m_Made.end(), owner));
    DestroyObjectChecked(owner, false);
    Vector3f out;
    // The wrapper still exists but its native transform is gone, and the binding has to raise
    // rather than read freed memory.
    EXPECT_THROW(getPosition(gone.Get(), &out), System::NullReferenceException);
}
TEST_F(TransformBindings, RectTransformAnchorsIgnoreChangesWithinTheTolerance)
{
    auto getAnchorMin = TransformBinding<trb::GetVector2>("QuarnEngine.RectTransform::INTERNAL_get_anchorMin(QuarnEngine.Vector2&)");
    auto setAnchorMin = TransformBinding<trb::SetVector2>("QuarnEngine.RectTransform::INTERNAL_set_anchorMin(QuarnEngine.Vector2&)");
    auto setPivot = TransformBinding<trb::SetVector2>("QuarnEngine.RectTransform::INTERNAL_set_pivot(QuarnEngine.Vector2&)");
    auto getPivot = TransformBinding<trb::GetVector2>("QuarnEngine.RectTransform::INTERNAL_get_pivot(QuarnEngine.Vector2&)");

    // Make only creates plain transforms, so the panel is built here and added to the list by hand
    // to be destroyed with the rest.
    GameObject* gameObject = CreateGameObject("Panel", "RectTransform", nullptr);
    m_Made.insert(m_Made.begin(), gameObject);
    scripting::ScriptObject* rect = GetOrCreateScriptingWrapper(gameObject->GetComponentAt(0));
    ASSERT_NE(rect, nullptr);

    const Vector2f quarter(0.25f, 0.25f);
    setAnchorMin(rect, &quarter);
    // The step of 0.00005 is small but still gives a different float from 0.25, so the exact
    // comparison would fail if the setter had stored it.
    const Vector2f nearly(0.25f + 5e-5f, 0.25f);
    setAnchorMin(rect, &nearly);
    Vector2f out;
    getAnchorMin(rect, &out);
    EXPECT_EQ(out.x, 0.25f);
    // The two components differ, so reading back y as 0.75 also shows that x and y were not
    // swapped.
    const Vector2f centre(0.5f, 0.75f);
    setPivot(rect, &centre);
    getPivot(rect, &out);
    EXPECT_EQ(out.y, 0.75f);

    // A plain transform is not a rect transform: refused, not misread.
    Transform* plain = Make("Plain");
    EXPECT_THROW(getPivot(W(plain), &out), System::ArgumentException);
}
} // namespace
