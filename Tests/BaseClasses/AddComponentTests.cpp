/*
 * Exercises the rules for adding components to a game object: requirements come first, conflicts
 * and forbidden duplicates are refused with a reason, and the Transform classes replace each
 * other. Most tests build a game object, call one of the add functions and compare
 * ComponentClassNames with the whole expected list, so the order of components counts as well as
 * their presence. A refused add returns null, and its reason goes to the error string when the
 * caller passes one. The last two tests reach the adding code indirectly, through CreateGameObject
 * and through CheckConsistency, and read the messages from a log capture instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BaseClassesTestSupport.h"
#include "ComponentTestClasses.h"
#include "SceneTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ComponentRequirements.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/RectTransform.h"

namespace
{
using Names = std::vector<std::string>;

class AddComponentTest : public SceneTest
{
protected:
    // A game object with a Transform and the named components, added without the rules.
    GameObject* WithComponents(const Names& names)
    {
        // Make already gives the object its Transform, so that one sits at index 0 and the named
        // components follow in the order given.
        GameObject* gameObject = Make("Thing", nullptr, kNoExtra);
        for (const std::string& name : names)
        {
            // Producing and attaching directly bypasses the requirement and conflict checks, so
            // the starting state of a test does not depend on the code it tests. The names must be
            // those of real, creatable component classes, since the result is used without a null
            // check.
            auto* component = static_cast<Component*>(ProduceObject(ClassNameToID(name), 0, kMemBaseObject, kCreateObjectDefault));
            component->ResetToDefaults();
            gameObject->AttachComponent(component);
        }
        return gameObject;
    }
};

TEST_F(AddComponentTest, RuleTablesCoverDerivedClassesAndStaySorted)
{
    // Joint2D's rules reach SpringJoint2D through AnchoredJoint2D.
    const ComponentClassSet& required = RequiredComponentsOf(ClassIDs::SpringJoint2D);
    // Comparing as vectors makes the iteration order part of the test: the set has to yield
    // Transform before Rigidbody2D.
    EXPECT_EQ(std::vector<int32_t>(required.begin(), required.end()),
              (std::vector<int32_t>{ClassIDs::Transform, ClassIDs::Rigidbody2D}));
    // The conflicts are listed as base classes such as Collider2D and Joint2D, so one entry stands
    // for a whole family of derived components.
    const ComponentClassSet& conflicts = ConflictingComponentsOf(ClassIDs::BoxCollider);
    EXPECT_EQ(std::vector<int32_t>(conflicts.begin(), conflicts.end()),
              (std::vector<int32_t>{ClassIDs::Rigidbody2D, ClassIDs::Collider2D, ClassIDs::Joint2D}));
    EXPECT_TRUE(RequiredComponentsOf(ClassIDs::GameObject).empty());
    EXPECT_TRUE(AllowsMultipleComponents(ClassIDs::BoxCollider));
    // Exact IDs: the abstract base of the allowed colliders is not allowed by them.
    EXPECT_FALSE(AllowsMultipleComponents(ClassIDs::Collider));
    EXPECT_FALSE(AllowsMultipleComponents(ClassIDs::Camera));
}

TEST_F(AddComponentTest, RequirementsAreAddedFirst)
{
    GameObject* gameObject = Make("Thing", nullptr, kNoExtra);
    std::string error;
    Component* joint = AddComponentByName(*gameObject, "SpringJoint2D", &error);
    ASSERT_NE(joint, nullptr) << error;
    EXPECT_EQ(joint->GetClassID(), ClassIDs::SpringJoint2D);
    // One call adds two components: the Rigidbody2D goes in ahead of the joint that needs it, and
    // the Transform already present is not added again.
    EXPECT_EQ(ComponentClassNames(*gameObject), (Names{"Transform", "Rigidbody2D", "SpringJoint2D"}));
    // A successful add leaves the caller's error string empty.
    EXPECT_EQ(error, "");
    // The requirement is met now: a second joint adds only itself.
    ASSERT_NE(AddComponentByName(*gameObject, "SpringJoint2D", nullptr), nullptr);
    EXPECT_EQ(gameObject->CountComponentsDerivedFrom(ClassIDs::Rigidbody2D), 1);
}

TEST_F(AddComponentTest, RefusalsNameTheReasonAndLeaveTheGameObjectAlone)
{
    struct Case
    {
        // Components attached before the attempt, besides the Transform; an empty list leaves the
        // Transform alone.
        Names present;
        const char* added;
        // The exact expected error, or an empty string where any non-empty error will do.
        const char* message;
    };
    const Case cases[] = {
        {{"Rigidbody2D"}, "BoxCollider",
         "Can't add component 'BoxCollider' to Thing because it conflicts with the existing 'Rigidbody2D' derived component!"},
        {{"MeshFilter"}, "SpriteRenderer",
         "Can't add component 'SpriteRenderer' to Thing because it conflicts with the existing 'MeshFilter' derived component!"},
        {{"PointEffector2D"}, "AreaEffector2D",
         "Can't add component 'AreaEffector2D' to Thing because it conflicts with the existing 'PointEffector2D' derived component!"},
        {{"Camera"}, "Camera", "Can't add component 'Camera' to Thing because such a component is already added to the game object!"},
        {{}, "AudioEchoFilter",
         "Adding component failed. Add required component of type 'AudioListener' or 'AudioSource' to the game object 'Thing' first."},
        {{}, "Collider",
         "Cannot add component of type 'Collider' because it is abstract. Add component of type that is derived from 'Collider' instead."},
        {{}, "GameObject", "Can't add component because 'GameObject' is not derived from Component."},
        {{}, "NoSuchThing", "Can't add component because class 'NoSuchThing' doesn't exist!"},
        // A refused requirement refuses the whole addition.
        {{"SpriteRenderer"}, "QuarnEngine.TextMesh", ""},
    };
    for (const Case& c : cases)
    {
        GameObject* gameObject = WithComponents(c.present);
        // Taken before the attempt so that the comparison afterwards also catches a requirement
        // that was added and then left behind. In the TextMesh case, for example, the list must
        // still be Transform, SpriteRenderer.
        const Names before = ComponentClassNames(*gameObject);
        std::string error;
        EXPECT_EQ(AddComponentByName(*gameObject, c.added, &error), nullptr) << c.added;
        if (c.message[0] != '\0')
            EXPECT_EQ(error, c.message);
        else
            EXPECT_NE(error, "") << c.added;
        EXPECT_EQ(ComponentClassNames(*gameObject), before) << c.added;
        // Gives the next case a fresh start; gameObject dangles from here on, so nothing in the
        // loop may use it after this call.
        DestroyAllLiveObjects();
    }
}

TEST_F(AddComponentTest, MultipleAllowedClassesAndEngineNamespacePrefix)
{
    GameObject* gameObject = Make("Thing", nullptr, kNoExtra);
    ASSERT_NE(AddComponentByName(*gameObject, "AudioSource", nullptr), nullptr);
    ASSERT_NE(AddComponentByName(*gameObject, "AudioSource", nullptr), nullptr);
    // The prefixed and the bare name resolve to the same class, which is why the list below shows
    // BoxCollider twice, without a prefix.
    ASSERT_NE(AddComponentByName(*gameObject, "QuarnEngine.BoxCollider", nullptr), nullptr);
    ASSERT_NE(AddComponentByName(*gameObject, "BoxCollider", nullptr), nullptr);
    EXPECT_EQ(ComponentClassNames(*gameObject), (Names{"Transform", "AudioSource", "AudioSource", "BoxCollider", "BoxCollider"}));
}

TEST_F(AddComponentTest, CanvasReplacesTheTransformWithARectTransform)
{
    GameObject* parent = Make("Parent", nullptr, kNoExtra);
    // Placing the object between a parent and a child gives the replacement links in both
    // directions to carry over.
    GameObject* gameObject = Make("Thing", &T(parent), kNoExtra);
    GameObject* child = Make("Child", &T(gameObject), kNoExtra);
    T(gameObject).SetLocalPosition(Vector3f(5.0f, 6.0f, 7.0f));

    Component* canvas = AddComponentByName(*gameObject, "Canvas", nullptr);
    ASSERT_NE(canvas, nullptr);
    // The RectTransform takes over index 0 from the Transform, and the Canvas is appended after
    // it.
    EXPECT_EQ(ComponentClassNames(*gameObject), (Names{"RectTransform", "Canvas"}));
    RectTransform* rect = AsRectTransform(gameObject->GetComponentAt(0));
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->GetParent(), &T(parent));
    EXPECT_EQ(T(parent).GetChildCount(), 1);
    // The parent's child list and the child's parent pointer must both name the new RectTransform;
    // an entry still naming the replaced Transform would point to a component no longer on the
    // object.
    EXPECT_EQ(T(parent).GetChild(0), rect);
    ASSERT_EQ(rect->GetChildCount(), 1);
    EXPECT_EQ(rect->GetChild(0), &T(child));
    EXPECT_EQ(T(child).GetParent(), rect);
    // The position carries over as the anchored position, and the layout reproduces it.
    EXPECT_EQ(rect->GetAnchoredPosition(), Vector2f(5.0f, 6.0f));
    // The anchored position holds just x and y, here 5 and 6, so the z of 7 has to survive
    // separately.
    EXPECT_EQ(rect->GetLocalPosition(), Vector3f(5.0f, 6.0f, 7.0f));
}

TEST_F(AddComponentTest, TransformClassesReplaceEachOther)
{
    GameObject* gameObject = Make("Thing", nullptr, kNoExtra);
    ASSERT_NE(AddComponentByName(*gameObject, "RectTransform", nullptr), nullptr);
    EXPECT_EQ(ComponentClassNames(*gameObject), (Names{"RectTransform"}));
    // A plain Transform added next to a RectTransform wins in turn.
    Component* plain = CreateAndAttachComponent(*gameObject, ClassIDs::Transform, nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(ComponentClassNames(*gameObject), (Names{"Transform"}));
    // Comparing pointers shows that the returned component is the one now at index 0.
    EXPECT_EQ(gameObject->GetComponentAt(0), plain);

    std::string error;
    // The object already has a plain Transform, so this time there is nothing to replace and the
    // call is refused.
    EXPECT_EQ(CreateAndAttachComponent(*gameObject, ClassIDs::Transform, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add a Transform component because one is already added.");
    // The same refusal through the by-name path has its own wording. The error string still holds
    // the previous message, so the exact match also shows that the new text replaces it instead of
    // being appended.
    EXPECT_EQ(AddComponentByName(*gameObject, "Transform", &error), nullptr);
    EXPECT_EQ(error, "Can't add component 'Transform' to Thing because such a component is already added to the game object!");
}

TEST_F(AddComponentTest, NothingIsAddedToAGameObjectBeingDestroyed)
{
    GameObject* gameObject = Make("Thing", nullptr, kNoExtra);
    // Puts the object into its being-destroyed state while leaving it alive, so its component
    // count can still be read below.
    gameObject->PrepareForDestroy();
    std::string error;
    EXPECT_EQ(AddComponentValidated(*gameObject, ClassIDs::Camera, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add component to object that is being destroyed.");
    // The one component left is the Transform.
    EXPECT_EQ(gameObject->GetComponentCount(), 1);
}

TEST_F(AddComponentTest, AddingByNamesReportsEachFailureAndGoesOn)
{
    // Must exist before the call, because CreateGameObject has no error parameter and its failures
    // are seen here just as log messages.
    LogCapture log;
    // The trailing nullptr ends the variable-length list of names. "Nope" and the second "Camera"
    // fail, and AudioSource comes after both to show that the remaining names are still handled.
    GameObject* gameObject = CreateGameObject("Thing", "Camera", "Nope", "Camera", "AudioSource", nullptr);
    ASSERT_NE(gameObject, nullptr);
    EXPECT_EQ(ComponentClassNames(*gameObject), (Names{"Transform", "Camera", "AudioSource"}));
    EXPECT_EQ(log.Count("Can't add component because class 'Nope' doesn't exist!"), 1u);
    EXPECT_EQ(log.Count("Can't add component 'Camera' to Thing because such a component is already added to the game object!"), 1u);
}

TEST_F(AddComponentTest, LoadRepairAddsAMissingTransformThroughTheAddPath)
{
    LogCapture log;
    GameObject* gameObject = WithComponents({"Camera"});
    Component* transform = gameObject->GetComponentAt(0);
    // Detaching takes the Transform out of the list without destroying it. Doing this before the
    // destruction keeps the game object from holding a pointer to a dead component.
    gameObject->DetachComponentAt(0);
    DestroyObjectNow(transform);
    gameObject->CheckConsistency();
    // Camera had moved up to index 0, so this order shows that the repair puts the new Transform
    // in front instead of appending it.
    EXPECT_EQ(ComponentClassNames(*gameObject), (Names{"Transform", "Camera"}));
    EXPECT_EQ(log.Count("Transform component could not be found on game object. Adding one!"), 1u);
}
}
