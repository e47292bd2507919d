/*
 * Tests the material, visibility and mesh actions on real engine objects, where the difference
 * between a shared material and a renderer's own copy decides most results. The fixture builds
 * renderers, materials and textures, and reads native values back past the script layer. Tests set
 * up an action, pass it to Run, which drives it in a machine, and then inspect the renderer or the
 * action's stores. The order of reads matters here, as asking a renderer for its own material can
 * replace the shared one by a copy, so the checks prefer the shared list.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StandardActionTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/MeshFilter.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/Shader.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Application/ApplicationActions.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/Material/MaterialActions.h"
#include "Scripts/StateMachine/Actions/Mesh/MeshActions.h"
#include "Tests/Harness/SceneHarness.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using GameObjectRef = Ref<QuarnEngine::GameObject>;
using MaterialRef = Ref<QuarnEngine::Material>;
using QuarnEngine::Color;
using QuarnEngine::Vector3;

namespace
{
// Creates the engine objects for both groups of tests below, which use this one fixture under two
// names.
class MaterialMeshTest : public StandardActionTest
{
protected:
    // An object whose mesh renderer holds the materials as its shared list.
    Ref<QuarnEngine::Renderer> NewRenderer(const std::string& name, const std::vector<MaterialRef>& materials)
    {
        const GameObjectRef object = QuarnEngine::GameObject::New(name);
        std::string error;
        // EXPECT instead of ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_NE(AddComponentByName(Native(object), "MeshRenderer", &error), nullptr) << error;
        Ref<QuarnEngine::Renderer> renderer = object->GetComponent<QuarnEngine::Renderer>();
        // Set through the shared list, so that the renderer starts out with the very materials
        // passed in and a test can later tell them from copies by comparing references.
        renderer->set_sharedMaterials(ArrayOfMaterials(materials));
        return renderer;
    }
    // A material of a shader with a main colour and a main texture.
    MaterialRef NewMaterial(const std::string& name)
    {
        // The shader is made on the first call and used again for the other materials of the same
        // test. The fixture is new for each test, so no shader is carried from one to the next.
        if (m_Shader == nullptr)
        {
            m_Shader = static_cast<::Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
            // The two properties carry the names behind a material's main colour and main texture.
            // The white default colour is what lets a test see that a material was not painted
            // red.
            m_Shader->SetScript("Shader \"Test/Tinted\" { Properties { _Color (\"c\", Color) = (1,1,1,1) "
                                "_MainTex (\"m\", 2D) = \"white\" {} } SubShader { Pass { } } }");
        }
        ::Material* native = ::Material::NewForShader(m_Shader, 0);
        // The name tells materials apart in failure messages and in the test that recognises a
        // copy by its added "(Instance)".
        native->SetName(name.c_str());
        // The native material gets a script-side wrapper, and the cast gives it the type that the
        // actions' variables hold.
        return scripting::RefCast<QuarnEngine::Material>(scripting::Ref<scripting::ScriptObject>(GetOrCreateScriptingWrapper(native)));
    }
    // Entries may be null, which gives a renderer a slot without a material.
    static Ref<QuarnEngine::MaterialArray> ArrayOfMaterials(const std::vector<MaterialRef>& materials)
    {
        Ref<QuarnEngine::MaterialArray> array = QuarnEngine::MaterialArray::New(static_cast<int32_t>(materials.size()));
        for (size_t i = 0; i < materials.size(); ++i)
            (*array)[static_cast<int32_t>(i)] = materials[i];
        return array;
    }
    // Wraps the material in a new variable each time, so that two actions never share a store by
    // accident.
    static Ref<FsmMaterialObject> Holding(const MaterialRef& material)
    {
        Ref<FsmMaterialObject> variable = scripting::MakeRef<FsmMaterialObject>();
        variable->WriteValue(material);
        return variable;
    }
    static Ref<FsmTextureObject> HoldingTexture(const Ref<QuarnEngine::Texture2D>& texture)
    {
        Ref<FsmTextureObject> variable = scripting::MakeRef<FsmTextureObject>();
        variable->WriteValue(texture);
        return variable;
    }
    // Every call makes a separate texture, so tests can tell textures apart by reference and need
    // no pixels.
    static Ref<QuarnEngine::Texture2D> NewTexture() { return QuarnEngine::Texture2D::New(4, 4, QuarnEngine::TextureFormat::RGBA32, false); }
    // The cast is not checked at run time, so the argument must be a live game object. The leading
    // :: picks the engine's native class instead of the script class of the same name.
    static ::GameObject& Native(const GameObjectRef& object) { return static_cast<::GameObject&>(UnwrapNativeObject(object.Get())); }
    static ::Material& NativeMaterial(const MaterialRef& material) { return static_cast<::Material&>(UnwrapNativeObject(material.Get())); }
    static float FloatOf(const MaterialRef& material, const std::string& name)
    {
        return NativeMaterial(material).GetFloat(PropertyIDForName(name.c_str()));
    }
    // The offset (or, with scale, the scale) of the material's texture property.
    static std::pair<float, float> TextureTransform(const MaterialRef& material, const std::string& name, bool scale)
    {
        // Looks the property up in the native property sheet, so the test sees what the renderer
        // would use and not what the script layer reports.
        const PropertySheet::TextureEntry* entry =
            NativeMaterial(material).GetPropertySheet().FindTextureEntry(PropertyIDForName(name.c_str()));
        // The pair (-99, -99) matches no expected value, so a property that was never written
        // makes the comparison fail with readable numbers instead of ending in a null access.
        if (entry == nullptr || entry->property == nullptr)
            return {-99.0f, -99.0f};
        return scale ? std::make_pair(entry->property->scaleX, entry->property->scaleY)
                     : std::make_pair(entry->property->offsetX, entry->property->offsetY);
    }
    static MaterialRef Entry(const Ref<QuarnEngine::MaterialArray>& list, int32_t index) { return (*list)[index]; }

private:
    ::Shader* m_Shader = nullptr;
};

using MaterialActions = MaterialMeshTest;
using MeshActions = MaterialMeshTest;

// Keeps a state from finishing: beside another action that is done at once, the state remains
// active until the test raises an event.
Ref<Wait> MaterialLongWait()
{
    Ref<Wait> wait = Restored<Wait>();
    wait->time = FsmFloat::FromFloat(1000.0f);
    return wait;
}

TEST_F(MaterialActions, GetMaterialReadsTheSlotAndSharedReadsCopyNothing)
{
    const MaterialRef first = NewMaterial("First");
    const MaterialRef second = NewMaterial("Second");
    const MaterialRef stale = NewMaterial("Stale");
    struct Case
    {
        int32_t index;
        bool shared;
        const char* expected; // the name stored, or null when the variable keeps its value
    };
    // Indices 0 and 1 exist, 2 lies just behind the list and -1 before it. A shared read gives the
    // material itself, the other kind gives a copy whose name ends in "(Instance)", and an index
    // outside the list leaves the variable at "Stale".
    const Case cases[] = {
        {0, true, "First"},  {1, true, "Second"},          {0, false, "First (Instance)"},
        {1, false, "Second (Instance)"}, {2, false, nullptr}, {-1, true, nullptr},
    };
    for (const Case& c : cases)
    {
        // A new renderer for each case, because a read that is not shared leaves copies in the
        // renderer and would change what the next case finds.
        const Ref<QuarnEngine::Renderer> renderer = NewRenderer("Holder", {first, second});
        Ref<GetMaterial> get = Restored<GetMaterial>();
        get->gameObject = ObjectSelector(renderer->get_gameObject());
        get->materialIndex = FsmInteger::FromInt(c.index);
        get->getSharedMaterial = c.shared;
        get->material = Holding(stale);
        // The action finishes for the bad indices as well; they are skipped quietly and do not
        // hold the state.
        EXPECT_TRUE(Finished(Run(get)));
        // The name is asked for only when the object is there, so an empty store shows as "none"
        // in the failure message rather than breaking off the test.
        const std::string stored = QuarnEngine::Object::OperatorBool(get->material->ReadValue()) ? get->material->ReadValue()->get_name() : "none";
        EXPECT_EQ(stored, c.expected != nullptr ? c.expected : "Stale") << "index " << c.index << " shared " << c.shared;
        if (c.shared)
        {
            const Ref<QuarnEngine::MaterialArray> list = renderer->get_sharedMaterials();
            EXPECT_EQ(Entry(list, 0), first) << "a shared read copies no material for the renderer";
            EXPECT_EQ(Entry(list, 1), second);
        }
    }
}

TEST_F(MaterialActions, GetMaterialTextureTakesTheMainTextureForAnEmptyNameAndLeavesTheListAlone)
{
    const MaterialRef first = NewMaterial("First");
    const MaterialRef second = NewMaterial("Second");
    const Ref<QuarnEngine::Texture2D> main = NewTexture();
    const Ref<QuarnEngine::Texture2D> detail = NewTexture();
    first->SetTexture(QuarnEngine::Material::kMainTextureName, main);
    // The shader declares no "_Detail", yet the material takes the texture under that name and the
    // action reads it back.
    second->SetTexture("_Detail", detail);
    const Ref<QuarnEngine::Renderer> renderer = NewRenderer("Holder", {first, second});

    // materialIndex is left at its default, which must be the first slot for the texture of First
    // to come out.
    Ref<GetMaterialTexture> get = Restored<GetMaterialTexture>();
    get->gameObject = ObjectSelector(renderer->get_gameObject());
    get->namedTexture = FsmString::FromString("");
    get->getFromSharedMaterial = true;
    get->storedTexture = HoldingTexture(nullptr);
    EXPECT_TRUE(Finished(Run(get)));
    EXPECT_EQ(get->storedTexture->ReadValue(), main);

    // The same action is used again with some fields changed, so its store still has the main
    // texture until this run replaces it.
    get->materialIndex = FsmInteger::FromInt(1);
    get->namedTexture = FsmString::FromString("_Detail");
    // Reads through the renderer's own copy this time. A copied material refers to the same
    // texture object, so the comparison by reference still holds.
    get->getFromSharedMaterial = false;
    Run(get);
    EXPECT_EQ(get->storedTexture->ReadValue(), detail);

    // The list has two entries, so 5 is out of range and the store keeps the texture from the run
    // before.
    get->materialIndex = FsmInteger::FromInt(5);
    Run(get);
    EXPECT_EQ(get->storedTexture->ReadValue(), detail) << "an index beyond the list stores nothing";

    // A shared slot that holds no material has no texture to read: the read raises the null
    // reference, stores nothing and leaves the action unfinished.
    const Ref<QuarnEngine::Renderer> gap = NewRenderer("Gap", {first, nullptr});
    Ref<GetMaterialTexture> empty = Restored<GetMaterialTexture>();
    empty->gameObject = ObjectSelector(gap->get_gameObject());
    empty->materialIndex = FsmInteger::FromInt(1);
    empty->getFromSharedMaterial = true;
    empty->storedTexture = HoldingTexture(detail);
    // The exception passes through the machine and out of Run, because the action is entered while
    // Run is still on the stack.
    EXPECT_THROW(Run(empty), System::NullReferenceException);
    EXPECT_FALSE(empty->GetFinished());
    EXPECT_EQ(empty->storedTexture->ReadValue(), detail);
}

// Both actions put a material into one slot of the renderer's list. They share the rule that the
// index must lie inside the list, and neither makes the list longer.
TEST_F(MaterialActions, SetMaterialAndRandomMaterialFillTheSlot)
{
    const MaterialRef first = NewMaterial("First");
    const MaterialRef second = NewMaterial("Second");
    const MaterialRef replacement = NewMaterial("Replacement");
    const Ref<QuarnEngine::Renderer> renderer = NewRenderer("Holder", {first, second});
    // The renderer's own list copies its materials, so the beyond-the-list index and the list slot go
    // first: the renderer then holds the replacement itself in both slots.
    for (int32_t index : {2, 1, 0})
    {
        Ref<SetMaterial> set = Restored<SetMaterial>();
        set->gameObject = ObjectSelector(renderer->get_gameObject());
        set->materialIndex = FsmInteger::FromInt(index);
        set->material = Holding(replacement);
        EXPECT_TRUE(Finished(Run(set)));
    }
    const Ref<QuarnEngine::MaterialArray> list = renderer->get_sharedMaterials();
    // The length is asserted, since the two reads below index the list and need both entries.
    ASSERT_EQ(list->Length(), 2) << "index 2 is beyond the list and adds nothing";
    EXPECT_EQ(Entry(list, 0), replacement);
    EXPECT_EQ(Entry(list, 1), replacement);

    Ref<SetRandomMaterial> random = Restored<SetRandomMaterial>();
    random->gameObject = ObjectSelector(renderer->get_gameObject());
    random->materialIndex = FsmInteger::FromInt(1);
    // With a single candidate the random choice has one possible result, which makes the outcome
    // certain.
    random->materials = ArrayOf<FsmMaterialObject>({Holding(second)});
    EXPECT_TRUE(Finished(Run(random)));
    EXPECT_EQ(Entry(renderer->get_sharedMaterials(), 1), second);

    // An empty list finishes without touching the renderer, which needs no material then.
    const Ref<QuarnEngine::Renderer> bare = NewRenderer("Bare", {});
    // The action keeps materialIndex 1, a slot that this renderer, with no materials at all, does
    // not have.
    random->gameObject = ObjectSelector(bare->get_gameObject());
    random->materials = ArrayOf<FsmMaterialObject>({});
    EXPECT_TRUE(Finished(Run(random)));
    EXPECT_EQ(bare->get_sharedMaterials()->Length(), 0);

    // Same renderer, but now there is something to set, so the missing material matters and is
    // logged once. The empty list before it wrote no such line, which shows that the list is
    // looked at first.
    random->materials = ArrayOf<FsmMaterialObject>({Holding(second)});
    harness.Log().ExpectError(kRendererWithoutMaterialText);
    EXPECT_TRUE(Finished(Run(random)));
    EXPECT_EQ(harness.Log().CountContaining(kRendererWithoutMaterialText), 1u);
}

// Checks where a write ends up. A held material is written directly; otherwise the write goes to
// the material in the renderer's slot, which by then is the renderer's own copy and not the
// material that was shared.
TEST_F(MaterialActions, PropertyWritesGoToTheHeldMaterialOrTheSlotAndNameTheMainPropertiesWhenEmpty)
{
    const MaterialRef first = NewMaterial("First");
    const MaterialRef second = NewMaterial("Second");
    const Ref<QuarnEngine::Renderer> renderer = NewRenderer("Holder", {first, second});
    const GameObjectRef object = renderer->get_gameObject();
    const Color red(1, 0, 0, 1);

    // A held material is written even when the target has no renderer.
    const MaterialRef loose = NewMaterial("Loose");
    // The target object has no renderer, so looking it up would log a missing component. The zero
    // count below shows that the held material is tried first.
    Ref<SetMaterialColor> held = Restored<SetMaterialColor>();
    held->gameObject = ObjectSelector(QuarnEngine::GameObject::New("No Renderer"));
    held->material = Holding(loose);
    held->namedColor = FsmString::FromString("");
    held->color = FsmColor::FromColor(1, 0, 0, 1);
    EXPECT_TRUE(Finished(Run(held)));
    EXPECT_EQ(loose->GetColor(QuarnEngine::Material::kMainColorName), red) << "the main colour for an empty name";
    EXPECT_EQ(harness.Log().CountContaining(kMissingComponentLeadIn), 0u) << "the target is not used";

    // The renderer's own material is its copy; the shared one stays as it is.
    Ref<SetMaterialColor> own = Restored<SetMaterialColor>();
    own->gameObject = ObjectSelector(object);
    own->color = FsmColor::FromColor(1, 0, 0, 1);
    Run(own);
    // Asking for the renderer's material gives the copy the action painted, while First keeps the
    // white it got from the shader.
    EXPECT_EQ(renderer->get_material()->GetColor(QuarnEngine::Material::kMainColorName), red);
    EXPECT_NE(first->GetColor(QuarnEngine::Material::kMainColorName), red);

    // An empty float name is a name like any other.
    Ref<SetMaterialFloat> number = Restored<SetMaterialFloat>();
    number->gameObject = ObjectSelector(object);
    // For a slot other than the first, the action takes the renderer's list of copies, writes to
    // the entry and hands the list back. Without that last step the value would be lost with the
    // copied list.
    number->materialIndex = FsmInteger::FromInt(1);
    number->floatValue = FsmFloat::FromFloat(0.75f);
    Run(number);
    // Read through the shared list, which shows what the renderer holds now without causing
    // another copy.
    const MaterialRef slotOne = Entry(renderer->get_sharedMaterials(), 1);
    EXPECT_NE(slotOne, second) << "the copied list went back to the renderer";
    // An exact comparison is sound here, as 0.75 has an exact binary form.
    EXPECT_EQ(FloatOf(slotOne, ""), 0.75f);

    const Ref<QuarnEngine::Texture2D> texture = NewTexture();
    Ref<SetMaterialTexture> image = Restored<SetMaterialTexture>();
    image->gameObject = ObjectSelector(object);
    image->namedTexture = FsmString::FromString("");
    image->texture = HoldingTexture(texture);
    EXPECT_TRUE(Finished(Run(image)));
    EXPECT_EQ(renderer->get_material()->GetTexture(QuarnEngine::Material::kMainTextureName), texture);

    // A colour that is None writes nothing.
    Ref<SetMaterialColor> none = Restored<SetMaterialColor>();
    none->material = Holding(loose);
    none->color = NoneOf<FsmColor>();
    Run(none);
    EXPECT_EQ(loose->GetColor(QuarnEngine::Material::kMainColorName), red);
}

// Counts the errors: both actions log once when the state is entered, giving 2, and in the next
// frame just the every-frame writer logs again, giving 3. A missing material thus neither ends the
// every-frame action nor silences it.
TEST_F(MaterialActions, WritersOnARendererWithoutMaterialLogEveryStep)
{
    const Ref<QuarnEngine::Renderer> bare = NewRenderer("Bare", {});
    Ref<SetMaterialFloat> number = Restored<SetMaterialFloat>();
    number->gameObject = ObjectSelector(bare->get_gameObject());
    number->everyFrame = true;
    Ref<SetTextureOffset> offset = Restored<SetTextureOffset>();
    offset->gameObject = ObjectSelector(bare->get_gameObject());
    // Must be announced before Run, because the first two errors are written inside it.
    harness.Log().ExpectError(kRendererWithoutMaterialText);
    Run({number, offset});
    EXPECT_EQ(harness.Log().CountContaining(kRendererWithoutMaterialText), 2u);
    harness.StepFrame();
    EXPECT_EQ(harness.Log().CountContaining(kRendererWithoutMaterialText), 3u) << "the every-frame writer again";
}

TEST_F(MaterialActions, TextureOffsetAndScaleFollowTheirValuesEveryFrame)
{
    const MaterialRef first = NewMaterial("First");
    const Ref<QuarnEngine::Renderer> renderer = NewRenderer("Holder", {first});
    Ref<SetTextureOffset> offset = Restored<SetTextureOffset>();
    offset->gameObject = ObjectSelector(renderer->get_gameObject());
    offset->offsetX = FsmFloat::FromFloat(0.25f);
    offset->offsetY = FsmFloat::FromFloat(0.5f);
    offset->everyFrame = true;
    Ref<SetTextureScale> scale = Restored<SetTextureScale>();
    scale->gameObject = ObjectSelector(renderer->get_gameObject());
    // Only the x scale is set. The y value must stay at the default of 1, so the pair expected
    // below is (2, 1).
    scale->scaleX = FsmFloat::FromFloat(2.0f);
    Ref<FsmInstance> machine = Run({offset, scale});
    // The copy both actions wrote to. It can be kept across the next frame, as later writes go to
    // the same copy and do not make a new one.
    const MaterialRef own = renderer->get_material();
    EXPECT_EQ(TextureTransform(own, QuarnEngine::Material::kMainTextureName, false), std::make_pair(0.25f, 0.5f));
    EXPECT_EQ(TextureTransform(own, QuarnEngine::Material::kMainTextureName, true), std::make_pair(2.0f, 1.0f));

    // Only x changes, so (0.75, 0.5) shows that the action reads its variables anew in each frame
    // and still writes both parts.
    offset->offsetX->WriteValue(0.75f);
    harness.StepFrame();
    EXPECT_EQ(TextureTransform(own, QuarnEngine::Material::kMainTextureName, false), std::make_pair(0.75f, 0.5f));
    // The scale action is done after one write, but the every-frame offset never finishes, so the
    // state is not left.
    EXPECT_EQ(StateOf(machine.Get()), "Test");
}

TEST_F(MaterialActions, VisibilityTogglesOrSetsAndComesBackOnLeaving)
{
    const Ref<QuarnEngine::Renderer> renderer = NewRenderer("Shown", {NewMaterial("First")});
    Ref<SetVisibility> toggle = Restored<SetVisibility>();
    toggle->gameObject = ObjectSelector(renderer->get_gameObject());
    // With toggle on, the renderer's present state is inverted, so a shown renderer is hidden even
    // though visible asks for the opposite.
    toggle->toggle = FsmBool::FromBool(true);
    toggle->visible = FsmBool::FromBool(true);
    // The wait keeps the state active. Without it the state could finish at once, and the reset on
    // leaving would undo the change before it can be checked.
    Ref<FsmInstance> machine = Run({toggle, MaterialLongWait()});
    EXPECT_FALSE(renderer->get_enabled()) << "toggle wins over visible";
    machine->RaiseEvent(Event("A"));
    EXPECT_TRUE(renderer->get_enabled()) << "reset on leaving";

    // visible is left at its default, which hides. With resetOnExit off, the renderer stays hidden
    // after the action is done.
    Ref<SetVisibility> hide = Restored<SetVisibility>();
    hide->gameObject = ObjectSelector(renderer->get_gameObject());
    hide->resetOnExit = false;
    EXPECT_TRUE(Finished(Run(hide)));
    EXPECT_FALSE(renderer->get_enabled());
}

// Vertex 1 is (1, 2, 3) with three different parts, so a mix-up of axes would show. The object
// stands at (10, 0, 0) without rotation or scale, so its world position is (11, 2, 3).
TEST_F(MeshActions, VerticesAreCountedAndReadInTheirOwnOrWorldSpace)
{
    const GameObjectRef object = QuarnEngine::GameObject::New("Shape");
    std::string error;
    // Ends the test on failure, because the mesh filter is dereferenced below.
    ASSERT_NE(AddComponentByName(Native(object), "MeshFilter", &error), nullptr) << error;
    object->get_transform()->set_position(Vector3(10, 0, 0));
    Ref<QuarnEngine::Mesh> mesh = QuarnEngine::Mesh::New();
    Ref<QuarnEngine::Mesh::Vector3Array> vertices = QuarnEngine::Mesh::Vector3Array::New(3);
    (*vertices)[0] = Vector3(0, 0, 0);
    (*vertices)[1] = Vector3(1, 2, 3);
    (*vertices)[2] = Vector3(0, 1, 0);
    mesh->set_vertices(vertices);
    object->GetComponent<QuarnEngine::MeshFilter>()->set_mesh(mesh);

    Ref<GetVertexCount> count = Restored<GetVertexCount>();
    count->gameObject = ObjectSelector(object);
    count->storeCount = FsmInteger::FromInt(0);
    Ref<GetVertexPosition> local = Restored<GetVertexPosition>();
    local->gameObject = ObjectSelector(object);
    local->vertexIndex = FsmInteger::FromInt(1);
    local->space = QuarnEngine::Space::Self;
    local->storePosition = FsmVector3::FromVector3(0, 0, 0);
    // space is not set here: world space is the action's default.
    Ref<GetVertexPosition> world = Restored<GetVertexPosition>();
    world->gameObject = ObjectSelector(object);
    world->vertexIndex = FsmInteger::FromInt(1);
    world->storePosition = FsmVector3::FromVector3(0, 0, 0);
    EXPECT_TRUE(Finished(Run({count, local, world})));
    EXPECT_EQ(count->storeCount->ReadValue(), 3);
    EXPECT_EQ(local->storePosition->ReadValue(), Vector3(1, 2, 3));
    EXPECT_EQ(world->storePosition->ReadValue(), Vector3(11, 2, 3));

    // Without a mesh filter an error in every step.
    count->gameObject = ObjectSelector(QuarnEngine::GameObject::New("Empty"));
    // The error comes once on entry and once in the stepped frame, so the count is 2. The action
    // goes on trying and does not give up after the first miss.
    count->everyFrame = true;
    harness.Log().ExpectError(kMissingMeshFilterText);
    Run(count);
    harness.StepFrame();
    EXPECT_EQ(harness.Log().CountContaining(kMissingMeshFilterText), 2u);
}

// The mesh has two vertices, so valid indices are 0 and 1. The cases 2 and -1 sit directly outside
// at either end, which catches a bounds check that is off by one or forgets negative numbers.
TEST_F(MeshActions, AVertexIndexOutsideTheMeshWritesNothingAndRaisesTheIndexError)
{
    const GameObjectRef object = QuarnEngine::GameObject::New("Shape");
    std::string error;
    ASSERT_NE(AddComponentByName(Native(object), "MeshFilter", &error), nullptr) << error;
    Ref<QuarnEngine::Mesh> mesh = QuarnEngine::Mesh::New();
    // The positions are left as created, since only the number of vertices matters here.
    mesh->set_vertices(QuarnEngine::Mesh::Vector3Array::New(2));
    object->GetComponent<QuarnEngine::MeshFilter>()->set_mesh(mesh);
    for (int32_t index : {2, -1})
    {
        Ref<GetVertexPosition> get = Restored<GetVertexPosition>();
        get->gameObject = ObjectSelector(object);
        get->vertexIndex = FsmInteger::FromInt(index);
        // A position that the mesh is not expected to give, so (7, 7, 7) afterwards means that the
        // store was left alone.
        get->storePosition = FsmVector3::FromVector3(7, 7, 7);
        // Here the action runs in the stepped frame and not inside the call. The exception is
        // therefore logged by the frame instead of reaching the test, which is why the error is
        // announced between this line and StepFrame.
        Ref<FsmInstance> machine = RunFromFirstFrame(get);
        harness.Log().ExpectError("IndexOutOfRangeException");
        harness.StepFrame();
        EXPECT_EQ(get->storePosition->ReadValue(), Vector3(7, 7, 7)) << index;
        // The exception cuts the action off before it can finish, so the machine stays in its
        // state.
        EXPECT_FALSE(Finished(machine)) << index;
    }
}
} // namespace
