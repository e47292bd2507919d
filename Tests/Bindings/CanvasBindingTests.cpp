// Canvas, canvas group, canvas renderer and rect-transform utility bindings called through the binding table.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BindingsTestSupport.h"
#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/Bindings/CanvasBindings.h"
#include "Runtime/Bindings/RegistrationLists.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/UIVertex.h"

namespace canvas_binding_tests
{
// The script side's vertex value type as the bindings see it: 60 bytes by value.
struct VertexProbe
{
    // The sole member, so an array of probes lays its elements out exactly like an array of
    // UIVertex.
    UIVertex vertex;
};
} // namespace canvas_binding_tests

// Gives the probe a script class, which lets it be the element type of a script array in the
// vertex test. The body is empty because no script members are exposed.
SCRIPT_REGISTER_CLASS(canvas_binding_tests::VertexProbe, "QuarnEngine.dll", "CanvasBindingTests", "VertexProbe") {}

namespace
{
namespace cb = canvas_bindings;
using canvas_binding_tests::VertexProbe;

// Each test gets its own script manager and builds its objects through Make, which records the
// roots for TearDown.
class CanvasBindings : public ::testing::Test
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
        // Destroying a root takes its children along, so walking the roots is enough. The manager
        // goes after them.
        for (GameObject* each : m_Made)
            DestroyGameObjectHierarchy(*each);
        DestroyObjectNow(m_Manager);
    }
    // An active game object with a RectTransform and the component (none for 0), below the parent when given.
    GameObject& Make(const char* name, int32_t componentClass, GameObject* parent = nullptr)
    {
        // The object starts with only its RectTransform. Parenting comes next and the component
        // last, so a nested canvas already has its parent when it is added.
        GameObject* gameObject = CreateGameObject(name, "RectTransform", nullptr);
        // Only objects without a parent are recorded. A child in the list would be destroyed a
        // second time after its root had taken it along.
        if (parent != nullptr)
            QueryTransform(*gameObject)->SetParent(QueryTransform(*parent), kLocalPositionStays);
        else
            m_Made.insert(m_Made.begin(), gameObject);
        if (componentClass != 0)
            AddComponentValidated(*gameObject, componentClass, nullptr, nullptr);
        return *gameObject;
    }
    template<class T>
    static T& Get(GameObject& gameObject, int32_t classID)
    {
        // The cast is unchecked and the result is dereferenced at once: classID must name a class
        // that the object has and that matches T.
        return *static_cast<T*>(gameObject.FindComponentOfClass(classID));
    }
    static scripting::ScriptObject* W(Object* object) { return GetOrCreateScriptingWrapper(object); }

    ScriptManager* m_Manager = nullptr;
    // Roots only, newest first. A test that destroys one itself has to take it out.
    std::vector<GameObject*> m_Made;
};

} // namespace

// Checks the registration strings against the binding table, so a string that was listed but not
// bound is reported by name.
TEST_F(CanvasBindings, EveryBindingIsRegisteredUnderItsString)
{
    std::vector<std::string> canvasStrings;
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // test. The first prefix has no "::", so it also takes in CanvasGroup and CanvasRenderer.
    for (const std::string& each : CollectRegistrationStrings())
        if (each.rfind("QuarnEngine.Canvas", 0) == 0 || each.rfind("QuarnEngine.RectTransformUtility::", 0) == 0)
            canvasStrings.push_back(each);
    // Without a fixed number an empty list would pass the loop below. The count has to be changed
    // together with the registered bindings.
    EXPECT_EQ(canvasStrings.size(), 47u);
    for (const std::string& each : canvasStrings)
        EXPECT_NE(scripting::ResolveInternalCall(each.c_str()), nullptr) << each;
}

// Keeps the script wrapper while the native canvas goes away, then calls the getters one after
// another. Each has to raise the script exception instead of reaching the dead object.
TEST_F(CanvasBindings, MembersOfADestroyedCanvasRaiseNullReference)
{
    GameObject& gameObject = Make("Canvas", ClassIDs::Canvas);
    // Holding a counted reference keeps the wrapper usable after the canvas is destroyed.
    scripting::Ref<scripting::ScriptObject> wrapper(W(&Get<UI::Canvas>(gameObject, ClassIDs::Canvas)));
    ASSERT_NE(wrapper.Get(), nullptr);
    // Emptied before the object is destroyed, or TearDown would destroy it again. It is the only
    // object this test makes.
    m_Made.clear();
    DestroyGameObjectHierarchy(gameObject);

    const char* getters[] = {"get_renderMode", "get_isRootCanvas", "get_overridePixelPerfect", "get_pixelPerfect", "get_renderOrder",
                             "get_overrideSorting", "get_sortingOrder", "get_sortingLayerID", "get_cachedSortingLayerValue"};
    for (const char* getter : getters)
    {
        const std::string signature = std::string("QuarnEngine.Canvas::") + getter;
        // Resolved outside the throw check, so a missing registration shows up as its own failure
        // and not as a missing exception.
        auto get = ResolvedBinding<cb::GetInt>(signature.c_str());
        EXPECT_THROW(get(wrapper.Get()), System::NullReferenceException) << getter;
    }
    const char* floatGetters[] = {"get_scaleFactor", "get_referencePixelsPerUnit", "get_planeDistance"};
    for (const char* getter : floatGetters)
    {
        const std::string signature = std::string("QuarnEngine.Canvas::") + getter;
        EXPECT_THROW(ResolvedBinding<cb::GetFloat>(signature.c_str())(wrapper.Get()), System::NullReferenceException) << getter;
    }
    EXPECT_THROW(ResolvedBinding<cb::GetObject>("QuarnEngine.Canvas::get_worldCamera")(wrapper.Get()), System::NullReferenceException);
    EXPECT_THROW(ResolvedBinding<cb::GetString>("QuarnEngine.Canvas::get_sortingLayerName")(wrapper.Get()), System::NullReferenceException);
    Rectf rect;
    EXPECT_THROW(ResolvedBinding<cb::GetRect>("QuarnEngine.Canvas::INTERNAL_get_pixelRect")(wrapper.Get(), &rect),
                 System::NullReferenceException);
    // A null wrapper raises the same exception as one whose object is gone.
    EXPECT_THROW(ResolvedBinding<cb::GetInt>("QuarnEngine.Canvas::get_renderMode")(nullptr), System::NullReferenceException);
}

// Values are set on one canvas and read from the other, which shows that these members act on the
// root of the hierarchy. The camera has to be set first, because without one the render mode reads
// as overlay.
TEST_F(CanvasBindings, CanvasMembersReachTheRootAndNormaliseTheirArguments)
{
    GameObject& rootObject = Make("Root", ClassIDs::Canvas);
    // Parented to the root canvas, so this canvas isn't a root itself, as get_isRootCanvas
    // confirms below.
    GameObject& nestedObject = Make("Nested", ClassIDs::Canvas, &rootObject);
    GameObject& cameraObject = Make("Camera", ClassIDs::Camera);
    Camera* camera = &Get<Camera>(cameraObject, ClassIDs::Camera);
    scripting::ScriptObject* root = W(&Get<UI::Canvas>(rootObject, ClassIDs::Canvas));
    scripting::ScriptObject* nested = W(&Get<UI::Canvas>(nestedObject, ClassIDs::Canvas));

    ResolvedBinding<cb::SetObject>("QuarnEngine.Canvas::set_worldCamera")(root, W(camera));
    EXPECT_EQ(ResolvedBinding<cb::GetObject>("QuarnEngine.Canvas::get_worldCamera")(nested), W(camera)) << "the root's camera";
    EXPECT_EQ(ResolvedBinding<cb::GetInt>("QuarnEngine.Canvas::get_isRootCanvas")(nested), 0);

    // The opposite direction: set through the nested canvas, read on the root.
    ResolvedBinding<cb::SetInt>("QuarnEngine.Canvas::set_renderMode")(nested, UI::kCanvasScreenSpaceCamera);
    EXPECT_EQ(ResolvedBinding<cb::GetInt>("QuarnEngine.Canvas::get_renderMode")(root), UI::kCanvasScreenSpaceCamera);

    // An unknown layer name on a camera canvas selects the default layer; a null name counts as empty.
    auto setName = ResolvedBinding<cb::SetString>("QuarnEngine.Canvas::set_sortingLayerName");
    // No exception is raised for the unknown name; layer ID 0 is stored.
    setName(root, "No Such Layer");
    EXPECT_EQ(ResolvedBinding<cb::GetInt>("QuarnEngine.Canvas::get_sortingLayerID")(root), 0);
    setName(root, nullptr);
    EXPECT_EQ(ResolvedBinding<cb::GetString>("QuarnEngine.Canvas::get_sortingLayerName")(root), "Default");

    // Any non-zero value is stored as 1, so 7 reads as 1, and the nested canvas answers with the
    // root's flag.
    ResolvedBinding<cb::SetInt>("QuarnEngine.Canvas::set_pixelPerfect")(root, 7);
    EXPECT_EQ(ResolvedBinding<cb::GetInt>("QuarnEngine.Canvas::get_pixelPerfect")(nested), 1);
    // 0x1FFFF keeps its low 16 bits, 0xFFFF, which read as a signed 16-bit number give -1.
    ResolvedBinding<cb::SetInt>("QuarnEngine.Canvas::set_sortingOrder")(nested, 0x1FFFF);
    EXPECT_EQ(ResolvedBinding<cb::GetInt>("QuarnEngine.Canvas::get_sortingOrder")(nested), -1) << "16 bits, sign-extended";

    // A destroyed camera counts as none.
    ResolvedBinding<cb::SetObject>("QuarnEngine.Canvas::set_worldCamera")(root, nullptr);
    EXPECT_EQ(ResolvedBinding<cb::GetObject>("QuarnEngine.Canvas::get_worldCamera")(root), nullptr);
    // The mode was set to camera above and hasn't been set again since. Without a camera the
    // getter answers overlay.
    EXPECT_EQ(ResolvedBinding<cb::GetInt>("QuarnEngine.Canvas::get_renderMode")(root), UI::kCanvasScreenSpaceOverlay);

    scripting::ScriptObject* material = ResolvedBinding<cb::GetStaticObject>("QuarnEngine.Canvas::GetDefaultCanvasMaterial")();
    ASSERT_NE(material, nullptr);
    // The second call must answer with the same wrapper, so the default material isn't made anew
    // for each request.
    EXPECT_EQ(ResolvedBinding<cb::GetStaticObject>("QuarnEngine.Canvas::GetDefaultCanvasMaterial")(), material);
}

// The flags cross the boundary as integers, so the test checks that whatever non-zero number comes
// in, 1 goes out.
TEST_F(CanvasBindings, CanvasGroupFlagsArriveAsZeroOrOne)
{
    GameObject& gameObject = Make("Group", ClassIDs::CanvasGroup);
    auto* group = &Get<UI::CanvasGroup>(gameObject, ClassIDs::CanvasGroup);
    scripting::ScriptObject* wrapper = W(group);
    // Alpha is limited at the top: 1.5 is stored as 1.
    ResolvedBinding<cb::SetFloat>("QuarnEngine.CanvasGroup::set_alpha")(wrapper, 1.5f);
    EXPECT_EQ(ResolvedBinding<cb::GetFloat>("QuarnEngine.CanvasGroup::get_alpha")(wrapper), 1.0f);
    const char* flags[] = {"interactable", "blocksRaycasts", "ignoreParentGroups"};
    for (const char* flag : flags)
    {
        const std::string set = std::string("QuarnEngine.CanvasGroup::set_") + flag;
        const std::string get = std::string("QuarnEngine.CanvasGroup::get_") + flag;
        // Sets 0 before the non-zero value, so the later 1 can't be left over from a flag that was
        // on from the start.
        ResolvedBinding<cb::SetInt>(set.c_str())(wrapper, 0);
        EXPECT_EQ(ResolvedBinding<cb::GetInt>(get.c_str())(wrapper), 0) << flag;
        // A negative number counts as on as well; a test for "greater than zero" would fail here.
        ResolvedBinding<cb::SetInt>(set.c_str())(wrapper, -5);
        EXPECT_EQ(ResolvedBinding<cb::GetInt>(get.c_str())(wrapper), 1) << flag;
    }
}

// Runs as one sequence on a single renderer. Each step leaves a vertex count that the next one
// must change or keep, so the order of the calls matters.
TEST_F(CanvasBindings, VertexArraysAreCutToTheirLengthAndOtherCollectionsRefused)
{
    GameObject& rootObject = Make("Canvas", ClassIDs::Canvas);
    GameObject& element = Make("Element", ClassIDs::CanvasRenderer, &rootObject);
    auto& renderer = Get<UI::CanvasRenderer>(element, ClassIDs::CanvasRenderer);
    scripting::ScriptObject* wrapper = W(&renderer);
    auto setArray = ResolvedBinding<cb::SetVerticesArrayFn>("QuarnEngine.CanvasRenderer::SetVerticesInternalArray");
    auto setList = ResolvedBinding<cb::SetVerticesListFn>("QuarnEngine.CanvasRenderer::SetVerticesInternal");

    auto vertices = scripting::Array<VertexProbe>::New(8);
    // Marks the last of the eight vertices, so the copy can be checked right up to the end of the
    // array.
    vertices->Data()[7].vertex.position = Vector3f(7.0f, 0.0f, 0.0f);
    // Twelve are asked for but only eight exist, so the count is cut to the array's length and
    // nothing past its end is read.
    setArray(wrapper, vertices.Get(), 12);
    EXPECT_EQ(renderer.GetVertexCount(), 8);
    EXPECT_EQ(renderer.GetVertices()[7].position.x, 7.0f);
    // The count stays at the 8 of the previous call: a negative number is ignored, not taken as
    // zero.
    setArray(wrapper, vertices.Get(), -1);
    EXPECT_EQ(renderer.GetVertexCount(), 8) << "a negative count sets nothing";
    // A count below the length is used as given, so the last four vertices are left out.
    setArray(wrapper, vertices.Get(), 4);
    EXPECT_EQ(renderer.GetVertexCount(), 4);
    setArray(wrapper, nullptr, 4);
    EXPECT_EQ(renderer.GetVertexCount(), 0) << "a null array counts as empty";
    // Gives the renderer three vertices again, because the null array has just emptied it and the
    // null list would otherwise have nothing to clear.
    setArray(wrapper, vertices.Get(), 3);
    setList(wrapper, nullptr);
    EXPECT_EQ(renderer.GetVertexCount(), 0) << "a null list clears";

    // Thirty floats take 120 bytes, exactly two vertices of 60 bytes. The array is big enough for
    // the two requested, so the refusal must come from its element type.
    auto numbers = scripting::Array<float>::New(30);
    EXPECT_THROW(setArray(wrapper, numbers.Get(), 2), System::ArgumentException);
    // A renderer wrapper stands where the list belongs: a valid script object, but no vertex list.
    EXPECT_THROW(setList(wrapper, wrapper), System::ArgumentException);

    const ColorRGBAf red(1.0f, 0.0f, 0.0f, 1.0f);
    ResolvedBinding<cb::SetColorFn>("QuarnEngine.CanvasRenderer::INTERNAL_CALL_SetColor")(wrapper, &red);
    EXPECT_EQ(ResolvedBinding<cb::GetColorFn>("QuarnEngine.CanvasRenderer::GetColor")(wrapper), red);
    EXPECT_EQ(ResolvedBinding<cb::GetInt>("QuarnEngine.CanvasRenderer::get_absoluteDepth")(wrapper), -1) << "not registered yet";
}

// Null wrappers are accepted here, unlike in the canvas members, where a null object raises an
// exception.
TEST_F(CanvasBindings, RectTransformUtilityTakesMissingObjectsAsNone)
{
    const Vector2f point(3.0f, 4.0f);
    // With neither a rectangle nor a camera given, the point counts as contained.
    EXPECT_EQ(ResolvedBinding<cb::ContainsScreenPointFn>("QuarnEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint")(
                  nullptr, &point, nullptr),
              1);
    Vector2f result;
    // The adjusted point comes back twice, through the last argument and as the return value.
    // Without a transform and canvas both equal the input.
    const Vector2f returned =
        ResolvedBinding<cb::PixelAdjustPointFn>("QuarnEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint")(&point, nullptr, nullptr,
                                                                                                                    &result);
    EXPECT_EQ(result, point);
    EXPECT_EQ(returned, point);
    // With nothing to measure, the answer is an empty rectangle at the origin.
    EXPECT_EQ(ResolvedBinding<cb::PixelAdjustRectFn>("QuarnEngine.RectTransformUtility::PixelAdjustRect")(nullptr, nullptr),
              Rectf(0.0f, 0.0f, 0.0f, 0.0f));
}
