// The material asset: its stored form, the saved properties and the sheet built from them, the gamma
// rule, per-renderer copies, passes with the material's keywords, the caches shader changes clear and
// the marking the unused-asset walk uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceQueries.h"
#include "Runtime/Player/LoadingServices.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ObjectReferenceHooks.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/StoredArrays.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Parser/ShaderLangTree.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Tests/Shaders/RuntimeShaderTestSupport.h"
#include "Tests/Support/ReferenceRecorder.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// The stored form of a material as a file holds it, written and read field by field, so a test can
// give entries in any order (duplicates too) and see the order the material wrote.
struct MaterialFileName
{
    // A property name is a structure around a string, not a plain string, so in the type tree it
    // appears as FastPropertyName with a child called name.
    std::string name;
    static const char* GetTypeString() { return "FastPropertyName"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        // A string can end at any byte, so the stream is aligned before the next field. Leaving
        // this out would shift everything read after it.
        transfer.Align();
    }
};
struct MaterialFileColor
{
    float r = 0, g = 0, b = 0, a = 0;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(r, "r");
        transfer.Transfer(g, "g");
        transfer.Transfer(b, "b");
        transfer.Transfer(a, "a");
    }
};
struct MaterialFileTexEnv
{
    // Stored as a reference, so the texture need not be loaded for the entry to be written or
    // read.
    PPtr<Material::TextureReference> texture;
    // An entry that sets neither field has scale 1 and offset 0, which leaves texture coordinates
    // unchanged.
    Vector2f scale{1.0f, 1.0f};
    Vector2f offset{0.0f, 0.0f};
    static const char* GetTypeString() { return "QuarnTexEnv"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(texture, "m_Texture");
        transfer.Transfer(scale, "m_Scale");
        transfer.Transfer(offset, "m_Offset");
    }
};
// One map entry for the sheet. The value type is a float, a colour or a texture entry, and the
// stored field names stay first and second for all three.
template<class Value>
struct MaterialFilePair
{
    MaterialFileName first;
    // The braces give a plain float the value zero; without them it would be undefined until read.
    Value second{};
    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};
// Tags use plain strings for both key and value, unlike the sheet's wrapped names, so this needs a
// type of its own. Each string is aligned separately because nothing around it does so.
struct MaterialFileTag
{
    std::string first;
    std::string second;
    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Align();
        transfer.Transfer(second, "second");
        transfer.Align();
    }
};
// Vectors take the place of maps here. A map would sort the entries and drop repeated keys, and
// these are the two things the tests must be able to write and to see.
struct MaterialFileSheet
{
    std::vector<MaterialFilePair<MaterialFileTexEnv>> texEnvs;
    std::vector<MaterialFilePair<float>> floats;
    std::vector<MaterialFilePair<MaterialFileColor>> colors;
    static const char* GetTypeString() { return "QuarnPropertySheet"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version is stored with the type and matches the 2 that the sorting test finds on
        // m_SavedProperties.
        transfer.SetFieldVersion(2);
        // Writes the vector under the type name map, so the file looks the same as one written
        // from a real map.
        TransferArrayAsMap(transfer, texEnvs, "m_TexEnvs");
        TransferArrayAsMap(transfer, floats, "m_Floats");
        TransferArrayAsMap(transfer, colors, "m_Colors");
    }
};
struct MaterialFile
{
    std::string name;
    PPtr<Shader> shader;
    std::string keywords;
    uint32_t lightmapFlags = 5;
    int32_t customRenderQueue = -1;
    std::vector<MaterialFileTag> tags;
    MaterialFileSheet sheet;

    static const char* GetTypeString() { return "Material"; }
    DECLARE_TRANSFER_PASSES()
};
template<class TransferFunction>
void MaterialFile::Transfer(TransferFunction& transfer)
{
    // The names tie this structure to the material, because MaterialWritten finds the fields by
    // name. A field renamed on one side only would keep its default here instead of taking the
    // stored value.
    transfer.Transfer(name, "m_Name", 1);
    transfer.Align();
    // Applies to the material as a whole, not to the field that follows; the sorting test finds
    // this 6 on the root of the tree.
    transfer.SetFieldVersion(6);
    transfer.Transfer(shader, "m_Shader");
    transfer.Transfer(keywords, "m_ShaderKeywords");
    transfer.Align();
    transfer.Transfer(lightmapFlags, "m_LightmapFlags");
    transfer.Transfer(customRenderQueue, "m_CustomRenderQueue");
    TransferArrayAsMap(transfer, tags, "stringTagMap");
    transfer.Transfer(sheet, "m_SavedProperties");
}
IMPLEMENT_TRANSFER_PASSES(MaterialFile)

template<class Pair>
std::vector<std::string> MaterialFileNames(const std::vector<Pair>& pairs)
{
    // Keeps the stored order and any repeats, so comparing with a list of names checks sorting,
    // completeness and uniqueness at once.
    std::vector<std::string> names;
    for (const Pair& pair : pairs)
        names.push_back(pair.first.name);
    return names;
}

// What the material's write pass stored, read back by the stored tree.
MaterialFile MaterialWritten(Material& material)
{
    // The tree is generated from the material itself, so the bytes are read by the layout the
    // material declares and not by the one MaterialFile assumes.
    TypeTree tree;
    GenerateTypeTree(material, tree);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(WriteObjectToVector(material, bytes));
    MaterialFile file;
    EXPECT_TRUE(ReadObjectByNameFromVector(file, bytes, tree));
    return file;
}

int32_t g_MaterialFileShaderID = 0;
// The hook is a plain function and cannot carry state, so the shader's id comes through the global
// above. Only path 7 in the file itself (file index 0) resolves; any other reference becomes 0,
// which is null.
int32_t MaterialFileLocalToInstanceID(int32_t fileID, int64_t pathID) { return fileID == 0 && pathID == 7 ? g_MaterialFileShaderID : 0; }

// A serialized file holding the fixture at path ID 1 with its shader reference stored as path ID 7;
// read into a new material and finished as loading finishes it.
Material* MaterialLoadFile(MaterialFile& fixture, Shader* shader)
{
    SerializedFileWriter writer;
    // On writing, the shader's instance id is turned into path 7. On reading, the hook turns 7
    // back into the same id, so the file needs no shader object of its own. Without a shader there
    // is nothing to map.
    if (shader != nullptr)
        writer.MapReference(shader->GetInstanceID(), LocalIdentifier{0, 7});
    EXPECT_TRUE(writer.AddObject(1, ClassIDs::Material, fixture)) << writer.GetError();
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(writer.Write(bytes)) << writer.GetError();

    auto* material = static_cast<Material*>(ProduceObject(ClassIDs::Material, 0, kMemBaseObject, kCreateObjectDefault));
    // The hooks in force are copied and one entry is changed, so the other hooks go on working
    // during the load. The copy is put back once the object has been read.
    const ObjectReferenceHooks saved = GetObjectReferenceHooks();
    ObjectReferenceHooks hooks = saved;
    hooks.localIdentifierToInstanceID = &MaterialFileLocalToInstanceID;
    // Must be set before ReadObject, because the reference is resolved while the object is being
    // read.
    g_MaterialFileShaderID = shader != nullptr ? shader->GetInstanceID() : 0;
    SetObjectReferenceHooks(&hooks);
    SerializedFile* file = new SerializedFile();
    ResourceImage* images[SerializedFile::kResourceImageCount] = {};
    // Reads the object at path 1, the path it was added under above. If the file does not open,
    // the failure is recorded and the material keeps its initial state, so the caller still gets a
    // valid pointer.
    if (file->OpenFromCacher(std::make_unique<MemoryCacheReader>(bytes), images, 0, 0, -1) == SerializedFile::kOpenOk)
        file->ReadObject(1, 0, false, nullptr, nullptr, *material);
    else
        ADD_FAILURE() << "the file does not open";
    // The file is reference counted, so it is released here and not deleted.
    file->Release();
    SetObjectReferenceHooks(&saved);
    // Reading alone does not finish a material; this call completes the load, as the threaded case
    // in the loading test shows.
    material->PostLoad(kPostLoadFromFile);
    return material;
}

// The project's colour space while a test runs: -1 without player settings, else the settings' space
// on a device that can render linear.
class MaterialColorSpaceScope
{
public:
    // The queries in force are copied before the body replaces them. The replacement says that
    // linear is supported, so the project setting alone decides the colour space.
    explicit MaterialColorSpaceScope(int space) : m_SavedQueries(GetGfxDeviceQueries())
    {
        GfxDeviceQueries queries;
        queries.hasDevice = [] { return true; };
        queries.supportsLinearColorSpace = [] { return true; };
        SetGfxDeviceQueries(&queries);
        // Leaves m_Settings null, which tells the destructor that there is no settings object to
        // remove.
        if (space < 0)
            return;
        m_Settings = static_cast<PlayerSettings*>(ProduceObject(ClassIDs::PlayerSettings, 0, kMemDefault, kCreateObjectDefault));
        m_Settings->m_ActiveColorSpace = space;
        SetGlobalManager(kPlayerSettingsSlot, m_Settings);
    }
    ~MaterialColorSpaceScope()
    {
        if (m_Settings != nullptr)
        {
            // The table lets go of the settings before they are destroyed, so it does not hold a
            // dead pointer in between. The queries are restored in either case.
            SetGlobalManager(kPlayerSettingsSlot, nullptr);
            DestroyObjectNow(m_Settings);
        }
        SetGfxDeviceQueries(&m_SavedQueries);
    }

private:
    GfxDeviceQueries m_SavedQueries;
    PlayerSettings* m_Settings = nullptr;
};

class MaterialTest : public ShaderRuntimeTest
{
protected:
    // Ids are given out as names are first seen and differ from run to run, so the tests go by
    // name and look the id up.
    static int32_t ID(const char* name) { return PropertyIDForName(name); }
    Shader* ShaderWithProperties(const std::string& name, const std::string& properties, const std::string& subShaderText = "")
    {
        // The extra text goes in front of the empty pass, at the level of the subshader, which is
        // where the queue test puts its Tags block.
        return MakeShader("Shader \"" + name + "\" { Properties { " + properties + " } SubShader { " + subShaderText + " Pass { } } }");
    }
};

TEST_F(MaterialTest, WritingSortsTheSavedMapsByNameWhateverTheRegistrationOrder)
{
    // Registered Z before A, so id order and name order differ.
    Shader* shader = ShaderWithProperties("Test/Sorted", "_SortZ (\"z\", Float) = 1 _SortA (\"a\", Float) = 2 "
                                                         "_SortTintZ (\"t\", Color) = (1,0,0,1) _SortTintA (\"b\", Color) = (0,1,0,1) "
                                                         "_SortTexZ (\"m\", 2D) = \"white\" {} _SortTexA (\"n\", 2D) = \"bump\" {}");
    // Guards the premise: with ids in alphabetical order, sorting by id and sorting by name would
    // give the same result and the test would prove nothing.
    ASSERT_LT(ID("_SortZ"), ID("_SortA"));
    Material* material = Material::NewForShader(shader, 0);
    ASSERT_NE(material, nullptr);
    EXPECT_STREQ(material->GetName(), "Test/Sorted");
    material->SetTag(ShaderTagNameToID("ZSortTag"), ShaderTagNameToID("Last"));
    material->SetTag(ShaderTagNameToID("ASortTag"), ShaderTagNameToID("First"));
    // Given with B first; the written string has them sorted and joined by a space, so the order
    // of the call leaves no trace in the file.
    material->SetShaderKeywords({"SORT_B", "SORT_A"});

    const MaterialFile file = MaterialWritten(*material);
    EXPECT_EQ(MaterialFileNames(file.sheet.floats), (std::vector<std::string>{"_SortA", "_SortZ"}));
    EXPECT_EQ(MaterialFileNames(file.sheet.colors), (std::vector<std::string>{"_SortTintA", "_SortTintZ"}));
    EXPECT_EQ(MaterialFileNames(file.sheet.texEnvs), (std::vector<std::string>{"_SortTexA", "_SortTexZ"}));
    ASSERT_EQ(file.tags.size(), 2u);
    EXPECT_EQ(file.tags[0].first, "ASortTag");
    EXPECT_EQ(file.tags[0].second, "First");
    EXPECT_EQ(file.tags[1].first, "ZSortTag");
    EXPECT_EQ(file.keywords, "SORT_A SORT_B");
    EXPECT_EQ(file.shader.GetInstanceID(), shader->GetInstanceID());
    // The value moves with its name: _SortA comes first after sorting, so its default of 2 is in
    // front and not the 1 of _SortZ.
    EXPECT_EQ(file.sheet.floats[0].second, 2.0f);

    TypeTree tree;
    GenerateTypeTree(*material, tree);
    // The rest of the layout check follows paths through the generated tree. Array and data are
    // the levels that a stored map adds around its pairs.
    EXPECT_EQ(tree.Root().Node().m_Version, 6);
    EXPECT_STREQ(FindChildByPath(tree.Root(), "m_SavedProperties").TypeString(), "QuarnPropertySheet");
    EXPECT_EQ(FindChildByPath(tree.Root(), "m_SavedProperties").Node().m_Version, 2);
    EXPECT_STREQ(FindChildByPath(tree.Root(), "m_SavedProperties.m_TexEnvs").TypeString(), "map");
    EXPECT_STREQ(FindChildByPath(tree.Root(), "m_SavedProperties.m_TexEnvs.Array.data.first").TypeString(), "FastPropertyName");
    EXPECT_STREQ(FindChildByPath(tree.Root(), "m_SavedProperties.m_TexEnvs.Array.data.second.m_Texture").TypeString(), "PPtr<Texture>");
    EXPECT_STREQ(FindChildByPath(tree.Root(), "stringTagMap.Array.data.first").TypeString(), "string");

    // Read back, the maps, tags and keywords come back under this run's ids.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*material, bytes));
    // The round trip uses the material's own read pass in place of the fixture. Comparing whole
    // maps works because both objects live in the same run and share its ids.
    auto* copy = static_cast<Material*>(ProduceObject(ClassIDs::Material, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(ReadObjectFromVector(*copy, bytes));
    copy->PostLoad(kPostLoadFromFile);
    EXPECT_EQ(copy->GetSavedProperties().floats, material->GetSavedProperties().floats);
    EXPECT_EQ(copy->GetSavedProperties().colors.size(), 2u);
    EXPECT_EQ(copy->GetSavedProperties().texEnvs.size(), 2u);
    EXPECT_EQ(copy->GetTags(), material->GetTags());
    EXPECT_EQ(copy->GetKeywordMask(), material->GetKeywordMask());
    EXPECT_EQ(copy->GetShader(), shader);
}

TEST_F(MaterialTest, ALoadedMaterialGainsTheShadersMissingDefaultsAndKeepsWhatTheShaderDoesNotDeclare)
{
    // The file below gives a value for _LoadZ only, so _LoadA and _LoadTint have to come from the
    // shader's defaults.
    Shader* shader = ShaderWithProperties("Test/Loaded", "_LoadA (\"a\", Float) = 2 _LoadZ (\"z\", Float) = 1 _LoadTint (\"t\", Color) = (1,1,1,1)");
    MaterialFile fixture;
    fixture.name = "Loaded";
    fixture.shader = PPtr<Shader>(shader->GetInstanceID());
    // Unsorted, with a repeated name (the first read stays) and names the shader does not declare.
    fixture.sheet.floats = {{{"_LoadZ"}, 3.0f}, {{"_LoadUnknown"}, 7.0f}, {{"_LoadZ"}, 9.0f}};
    fixture.sheet.colors = {{{"_LoadUnknownColor"}, {0.1f, 0.2f, 0.3f, 0.4f}}};
    // The same rule holds for tags: One is kept and Two is dropped.
    fixture.tags = {{"LoadTag", "One"}, {"LoadTag", "Two"}};
    Material* material = MaterialLoadFile(fixture, shader);
    ASSERT_EQ(material->GetShader(), shader);

    const Material::SavedProperties& saved = material->GetSavedProperties();
    EXPECT_EQ(saved.floats.at(ID("_LoadZ")), 3.0f);
    EXPECT_EQ(saved.floats.at(ID("_LoadA")), 2.0f) << "the missing default is added";
    EXPECT_EQ(saved.floats.at(ID("_LoadUnknown")), 7.0f);
    EXPECT_EQ(saved.colors.count(ID("_LoadTint")), 1u);
    EXPECT_EQ(material->GetTag(ShaderTagNameToID("LoadTag")), ShaderTagNameToID("One"));
    // A missing tag gives -1, not an empty tag.
    EXPECT_EQ(material->GetTag(ShaderTagNameToID("NoSuchLoadTag")), -1);

    // The saved maps hold what the file said plus the defaults, while the sheet holds only what
    // the shader declares. Both have to be checked, since a value can be in one and not in the
    // other.
    const ShaderLang::PropertySheet& sheet = material->GetPropertySheet();
    EXPECT_EQ(sheet.GetFloats().at(ID("_LoadZ")), 3.0f);
    EXPECT_FALSE(material->HasProperty(ID("_LoadUnknown"))) << "undeclared entries never reach the sheet";
    EXPECT_FALSE(material->HasProperty(ID("_LoadUnknownColor")));

    // Undeclared entries are written back, so a material does not lose values when its shader
    // stops declaring them.
    const MaterialFile written = MaterialWritten(*material);
    EXPECT_EQ(MaterialFileNames(written.sheet.floats), (std::vector<std::string>{"_LoadA", "_LoadUnknown", "_LoadZ"}));
    EXPECT_EQ(MaterialFileNames(written.sheet.colors), (std::vector<std::string>{"_LoadTint", "_LoadUnknownColor"}));

    // Read on the loading thread, the names wait for the main thread's PostLoad.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*material, bytes));
    auto* threaded = static_cast<Material*>(ProduceObject(ClassIDs::Material, 0, kMemBaseObject, kCreateObjectDefault));
    // The flag makes the read pass hold the entries back, so the maps are empty at this point
    // although the bytes have been read. PostLoad then turns the names into ids and fills them.
    ASSERT_TRUE(ReadObjectFromVector(*threaded, bytes, kTransferOnLoadingThread));
    EXPECT_TRUE(threaded->GetSavedProperties().floats.empty());
    threaded->PostLoad(kPostLoadFromFile);
    EXPECT_EQ(threaded->GetSavedProperties().floats, saved.floats);
}

TEST_F(MaterialTest, GammaValuesAreConvertedForTheSheetOnlyInALinearProject)
{
    // A colour is converted without any mark. A float is converted only with the [Gamma]
    // attribute, so _GammaPlain serves as the control.
    Shader* shader = ShaderWithProperties("Test/Gamma", "_GammaTint (\"t\", Color) = (1,1,1,1) [Gamma] _GammaExp (\"e\", Float) = 1 "
                                                        "_GammaPlain (\"p\", Float) = 1");
    const int32_t tint = ID("_GammaTint");
    // In linear, 0.5 becomes ((0.5 + 0.055) / 1.055) to the power 2.4, about 0.214. Gamma and
    // undetermined projects leave it at 0.5.
    const struct
    {
        int colorSpace;
        float sheetValue; // what 0.5 becomes in the sheet
    } cases[] = {{1, 0.214041f}, {0, 0.5f}, {-1, 0.5f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.colorSpace);
        // Lives for one row. The material is made inside it, so its sheet is built under that
        // row's colour space.
        MaterialColorSpaceScope space(c.colorSpace);
        Material* material = Material::NewForShader(shader, 0);
        material->SetColor(tint, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
        const Vector4f& inSheet = material->GetPropertySheet().GetVectors().at(tint);
        EXPECT_NEAR(inSheet.x, c.sheetValue, 1e-3f);
        EXPECT_NEAR(inSheet.z, c.sheetValue, 1e-3f);
        EXPECT_EQ(inSheet.w, 0.5f) << "alpha is never converted by SetColor";
        // GetColor answers in gamma space whatever the sheet holds, so 0.5 comes back even where
        // the sheet has 0.214. The tolerance allows for rounding in the conversion.
        const ColorRGBAf back = material->GetColor(tint);
        EXPECT_NEAR(back.r, 0.5f, 1e-3f);
        EXPECT_EQ(back.a, 0.5f);
        EXPECT_EQ(material->GetSavedProperties().colors.at(tint), ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f)) << "saved in gamma space";

        // One channel at a time (the animation module) converts the alpha too.
        material->SetColorComponent(tint, 3, 0.5f);
        EXPECT_NEAR(material->GetPropertySheet().GetVectors().at(tint).w, c.sheetValue, 1e-3f);

        material->SetFloat(ID("_GammaExp"), 0.5f);
        material->SetFloat(ID("_GammaPlain"), 0.5f);
        EXPECT_NEAR(material->GetPropertySheet().GetFloats().at(ID("_GammaExp")), c.sheetValue, 1e-3f);
        EXPECT_EQ(material->GetPropertySheet().GetFloats().at(ID("_GammaPlain")), 0.5f);
        // The float is converted back on reading, so the caller gets the value it set.
        EXPECT_NEAR(material->GetFloat(ID("_GammaExp")), 0.5f, 1e-3f);
    }
}

TEST_F(MaterialTest, SettersSaveOnlyPropertiesTheMaterialHoldsAndMarkItChanged)
{
    Shader* shader = ShaderWithProperties("Test/Setters", "_SetFloat (\"f\", Float) = 1 _SetTex (\"t\", 2D) = \"white\" {}");
    Material* material = Material::NewForShader(shader, 0);
    // A new material may already count as changed. Clearing the pass cache also resets that mark,
    // so the check after the setters shows their effect alone.
    material->ClearPassCache();
    EXPECT_FALSE(material->HasPropertiesChanged());

    material->SetFloat(ID("_SetFloat"), 4.0f);
    // The shader does not declare this name, so the saved maps have no entry for it. The value
    // reaches the sheet and can be read back, but it would not survive saving.
    material->SetFloat(ID("_SetNotSaved"), 5.0f);
    EXPECT_TRUE(material->HasPropertiesChanged());
    EXPECT_EQ(material->GetSavedProperties().floats.at(ID("_SetFloat")), 4.0f);
    EXPECT_EQ(material->GetSavedProperties().floats.count(ID("_SetNotSaved")), 0u) << "a value the saved maps lack is not saved";
    EXPECT_EQ(material->GetFloat(ID("_SetNotSaved")), 5.0f);
    // A property that was never set reads as zero and as a colour with zero alpha, without an
    // error.
    EXPECT_EQ(material->GetFloat(ID("_SetNeverSet")), 0.0f);
    EXPECT_EQ(material->GetColor(ID("_SetNeverSet")), ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f));

    const int32_t tex = ID("_SetTex");
    material->SetTextureScale(tex, Vector2f(2.0f, 3.0f));
    // Component 3 is the y of the offset, so (0, 0) becomes (0, 0.25) and the scale set just
    // before stays at (2, 3).
    material->SetTextureScaleOffsetComponent(tex, 3, 0.25f);
    const Material::TexEnv& env = material->GetSavedProperties().texEnvs.at(tex);
    EXPECT_EQ(env.scale, Vector2f(2.0f, 3.0f));
    EXPECT_EQ(env.offset, Vector2f(0.0f, 0.25f));
    // The same change must show in the sheet's own copy, since the saved entry and the sheet are
    // separate objects.
    const ShaderLang::TextureProperty* property = material->GetPropertySheet().FindTextureEntry(tex)->property;
    EXPECT_EQ(property->scaleY, 3.0f);
    EXPECT_EQ(property->offsetY, 0.25f);

    // A texture that does not resolve leaves the property without a texture.
    Object* notATexture = ProduceObject(ClassIDs::TextAsset, 0, kMemDefault, kCreateObjectDefault);
    material->SetTexture(tex, notATexture);
    EXPECT_EQ(material->GetSavedProperties().texEnvs.at(tex).texture.GetInstanceID(), notATexture->GetInstanceID());
    EXPECT_EQ(material->GetTexture(tex), notATexture);
    EXPECT_EQ(material->GetTexture(ID("_SetNeverSet")), nullptr);
}

TEST_F(MaterialTest, RendererMaterialTwiceGivesTheSameInstance)
{
    Shader* shader = ShaderWithProperties("Test/Instanced", "_InstTint (\"t\", Color) = (1,1,1,1)");
    Material* source = Material::NewForShader(shader, 0);
    source->SetName("Hero");
    // Any object can be the owner here, because the instance records no more than its instance id.
    Object* renderer = ProduceObject(ClassIDs::TextAsset, 0, kMemDefault, kCreateObjectDefault);

    Material* instance = Material::Instantiate(source, renderer);
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(instance, source);
    EXPECT_STREQ(instance->GetName(), "Hero (Instance)");
    EXPECT_EQ(instance->GetInstanceOwner(), renderer->GetInstanceID());
    // The instance already belongs to this renderer, so it is returned as it is. Without that
    // check, each access would make another copy and add a second suffix to the name.
    EXPECT_EQ(Material::Instantiate(instance, renderer), instance);
    EXPECT_EQ(instance->GetShader(), shader);

    // The instance has a sheet of its own.
    instance->SetColor(ID("_InstTint"), ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(source->GetColor(ID("_InstTint")), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_NE(instance->GetPropertySheetIfBuilt(), source->GetPropertySheetIfBuilt());

    // Without a material the default one is copied.
    Material* fromDefault = Material::Instantiate(nullptr, renderer);
    ASSERT_NE(fromDefault, nullptr);
    EXPECT_EQ(fromDefault->GetShaderPPtr(), GetDefaultMaterial()->GetShaderPPtr());
}

TEST_F(MaterialTest, ShaderChoiceSetsTheQueueAndTheDefaultsPreferStandard)
{
    Shader* transparent = ShaderWithProperties("Test/Queue", "", "Tags { \"Queue\"=\"Transparent\" }");
    // A material made without a shader draws with the error shader, so GetShader has something to
    // return.
    Material* material = Material::NewForShader(nullptr, 0);
    EXPECT_EQ(material->GetShader(), GetErrorShader());
    // Choosing a shader copies the queue of its subshader into the material: Transparent stands
    // for 3000.
    material->SetShader(transparent);
    EXPECT_EQ(material->GetCustomRenderQueue(), 3000);
    EXPECT_EQ(material->GetRenderQueue(), 3000);
    // The reference becomes null, but the queue of the previous shader stays, so setting null is
    // not a reset.
    material->SetShader(nullptr);
    EXPECT_TRUE(material->GetShaderPPtr().IsNull());
    EXPECT_EQ(material->GetCustomRenderQueue(), 3000) << "no shader changes nothing else";

    // Asked for before a shader named Standard exists, so the default falls back to the error
    // shader. This has to come ahead of the MakeShader call below.
    Material* fallback = GetDefaultMaterial();
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->GetShader(), GetErrorShader()) << "no \"Standard\" shader yet";
    EXPECT_EQ(fallback->GetHideFlags(), 61u);
    EXPECT_EQ(GetDefaultMaterial(), fallback);
    // The default material is kept between calls, so it would go on using the error shader.
    // Destroying it makes the next call build a new one, which finds Standard.
    DestroyObjectNow(fallback);
    Shader* standard = MakeShader(OnePassShader("", "Standard"));
    EXPECT_EQ(GetDefaultMaterial()->GetShader(), standard);
    EXPECT_TRUE(GetDefaultMaterialNoShader()->GetShaderPPtr().IsNull());
    // Two calls must give the same object, so this default is kept as well.
    EXPECT_EQ(GetDefaultMaterialNoShader(), GetDefaultMaterialNoShader());
}

TEST_F(MaterialTest, SetPassDrawsTheMaterialsKeywordVariantAndRestoresTheGlobalKeywords)
{
    // Two vertex variants differ by one keyword, so the source of the bound program tells which
    // one was chosen.
    Shader* shader = MakeShader(OnePassShader("Program \"vp\" { SubProgram { \"vp-plain\" } SubProgram { \"vp-keyed\" Keywords { \"MATPASS_ON\" } } } "
                                              "Program \"fp\" { SubProgram { \"fp\" } }",
                                              "Test/Keyed"));
    Material* material = Material::NewForShader(shader, 0);
    GlobalShaderState& global = GetGlobalShaderState();
    // A copy, not a reference, since SetPass changes the global mask for a while and has to put it
    // back.
    const ShaderKeywordMask before = global.globalKeywords;
    const int32_t passesBefore = m_Device->GetFrameStats().GetDrawCounters().setPassCalls;

    EXPECT_NE(material->SetPass(0, global, 0), nullptr);
    // The test device binds fake programs that remember their source text, which is why the cast
    // works and the variant can be read.
    EXPECT_EQ(static_cast<FakeShaderGpuProgram*>(m_Device->bound[kShaderStageVertex])->source, "vp-plain");
    // The new keywords only mark the state hash as out of date. The next SetPass brings in the
    // keyed variant.
    material->SetShaderKeywords({"MATPASS_ON"});
    EXPECT_TRUE(material->IsStateHashDirty());
    material->SetPass(0, global, 0);
    EXPECT_EQ(static_cast<FakeShaderGpuProgram*>(m_Device->bound[kShaderStageVertex])->source, "vp-keyed");
    EXPECT_EQ(global.globalKeywords, before) << "the material's keywords are only in force during the pass";
    EXPECT_FALSE(material->HasPropertiesChanged()) << "the pass cache was cleared";
    // Counted from the value taken at the start, because the device may have counted passes before
    // this test. Two calls to SetPass add two.
    EXPECT_EQ(m_Device->GetFrameStats().GetDrawCounters().setPassCalls, passesBefore + 2);
    EXPECT_EQ(material->GetPassCount(), 1);
}

TEST_F(MaterialTest, ShaderChangesClearThePassCachesAndDropTheSheets)
{
    Shader* shader = ShaderWithProperties("Test/Cached", "_CacheFloat (\"f\", Float) = 1");
    Material* material = Material::NewForShader(shader, 0);
    auto* deviceObject = NewThreadShared<ShaderLang::PropertySheet>(kMemShader);
    // The second reference is the one the cache record will hold. The first belongs to the test
    // and keeps the object alive, so its count can be read after the cache has let go.
    deviceObject->AddReference();
    material->GetPassCache().push_back(Material::PassCacheRecord{{deviceObject}, nullptr});
    // Only linked materials are reached when caches are cleared for all materials at once, so the
    // record above would otherwise be left alone.
    material->LinkIntoCachedMaterials();
    ASSERT_TRUE(material->IsLinkedIntoCachedMaterials());

    // The shader asset tells the materials through the callbacks the material class installed.
    Shader::ReloadAll();
    EXPECT_FALSE(material->IsLinkedIntoCachedMaterials());
    // The count falls from 2 to 1: the cache dropped its reference once. The record itself stays
    // in the list with an empty entry.
    EXPECT_EQ(deviceObject->GetReferenceCount(), 1);
    EXPECT_EQ(material->GetPassCache()[0].entries[0], nullptr);
    EXPECT_EQ(material->GetPropertySheetIfBuilt(), nullptr) << "rebuilt on next need";
    // Reading a value builds the sheet again from the saved properties, so dropping it loses
    // nothing that was saved.
    EXPECT_EQ(material->GetFloat(ID("_CacheFloat")), 1.0f);
    deviceObject->DropReference();

    // A destroyed material leaves the list.
    Material* linked = Material::NewForShader(shader, 0);
    linked->LinkIntoCachedMaterials();
    // Destroyed while still linked. Had it stayed in the list, the clearing call below would walk
    // into freed memory.
    DestroyObjectNow(linked);
    ClearAllMaterialPassCaches();
}


TEST_F(MaterialTest, TheUnusedAssetWalkMarksTheShaderAndEverySavedTexture)
{
    ASSERT_NE(GetUnusedAssetTraceFunction(ClassIDs::Material), nullptr) << "the material class installs its marking";
    Shader* shader = ShaderWithProperties("Test/Marked", "_MarkA (\"a\", 2D) = \"white\" {} _MarkB (\"b\", 2D) = \"white\" {}");
    Material* material = Material::NewForShader(shader, 0);
    // No object with this id exists. The walk works with ids alone, so the reference has to be
    // marked without loading the texture.
    material->GetSavedProperties().texEnvs.at(ID("_MarkA")).texture = PPtr<Material::TextureReference>(4242);
    ReferenceRecorder recorder;
    EXPECT_TRUE(GetUnusedAssetTraceFunction(ClassIDs::Material)(*material, recorder));
    // One shader and two texture entries; _MarkB counts although the test never gave it a texture.
    // The shader comes first, while the texture is searched for because the order of the entries
    // depends on the ids.
    ASSERT_EQ(recorder.marked.size(), 3u);
    EXPECT_EQ(recorder.marked[0], shader->GetInstanceID());
    EXPECT_NE(std::find(recorder.marked.begin(), recorder.marked.end(), 4242), recorder.marked.end());

    ReferenceRecorder none;
    // The return value tells the walk whether the object was handled. For a shader the function
    // answers false and marks nothing, so the caller can use another way.
    EXPECT_FALSE(GetUnusedAssetTraceFunction(ClassIDs::Material)(*shader, none)) << "anything else is left to its remapping pass";
    EXPECT_TRUE(none.marked.empty());

    // The remap pass visits the same references.
    ReferenceRecorder remapped;
    // The remapper reports to a recorder of its own, and comparing the whole lists checks that
    // both routes visit the same references in the same order.
    PPtrRemapper remapper(remapped);
    material->TransferRemapReferences(remapper);
    EXPECT_EQ(remapped.marked, recorder.marked);
}

TEST_F(MaterialTest, EqualSavedStateGivesEqualCRCs)
{
    Shader* shader = ShaderWithProperties("Test/Crc", "_CrcFloat (\"f\", Float) = 1 _CrcTint (\"t\", Color) = (1,1,1,1)");
    Material* a = Material::NewForShader(shader, 0);
    // A copy starts with the same saved state, so the two checksums must agree although the
    // objects differ.
    Material* b = Material::NewCopy(*a, 0);
    EXPECT_EQ(b->GetSavedProperties().floats, a->GetSavedProperties().floats);
    EXPECT_EQ(a->ComputeCRC(), b->ComputeCRC());
    b->SetFloat(ID("_CrcFloat"), 2.0f);
    EXPECT_NE(a->ComputeCRC(), b->ComputeCRC());
    // The float goes back to 1 before the keyword is set, so the keyword is the only difference
    // left for the last comparison.
    b->SetFloat(ID("_CrcFloat"), 1.0f);
    b->SetShaderKeywords({"CRC_KEYWORD"});
    EXPECT_NE(a->ComputeCRC(), b->ComputeCRC());
}

// A texture set for an id the saved properties lack (the shader does not declare it, or cannot run on
// this device) reads back without being written; once the shader runs and declares the id, the texture
// moves into the saved properties instead of the empty default.
TEST_F(MaterialTest, ATextureTheSavedPropertiesLackReadsBackAndIsSavedOnceTheShaderDeclaresIt)
{
    // Has to be off before the shader is made, because the blend mode it uses needs this
    // capability and support is decided when the shader is built.
    GetGraphicsCaps().hasFullBlendFactors = false;
    Shader* shader = MakeShader(OnePassShader("Blend SrcColor Zero", "Test/Unsaved", "_UnsavedTex (\"t\", 2D) = \"white\" {}"));
    ASSERT_FALSE(shader->IsSupported()) << "the shader cannot run on this device";
    Material* material = Material::NewForShader(shader, 0);
    const int32_t tex = ID("_UnsavedTex");
    Object* texture = ProduceObject(ClassIDs::TextAsset, 0, kMemDefault, kCreateObjectDefault);
    Object* otherTexture = ProduceObject(ClassIDs::TextAsset, 0, kMemDefault, kCreateObjectDefault);

    // With an unsupported shader there is no saved entry for the id, so the texture is held apart
    // from the saved properties. It can be read back, but it is not written.
    material->SetTexture(tex, texture);
    EXPECT_EQ(material->GetTexture(tex), texture);
    EXPECT_EQ(material->GetSavedProperties().texEnvs.count(tex), 0u);
    const std::vector<std::string> written = MaterialFileNames(MaterialWritten(*material).sheet.texEnvs);
    EXPECT_EQ(std::find(written.begin(), written.end(), "_UnsavedTex"), written.end()) << "not saved";
    // The texture held apart has to travel with both ways of copying, or a renderer's instance
    // would lose it. The walk below has to mark it too, or it could be unloaded while still set.
    EXPECT_EQ(Material::NewCopy(*material, 0)->GetTexture(tex), texture) << "copies keep it";
    Object* renderer = ProduceObject(ClassIDs::TextAsset, 0, kMemDefault, kCreateObjectDefault);
    EXPECT_EQ(Material::Instantiate(material, renderer)->GetTexture(tex), texture);
    ReferenceRecorder recorder;
    EXPECT_TRUE(GetUnusedAssetTraceFunction(ClassIDs::Material)(*material, recorder));
    EXPECT_NE(std::find(recorder.marked.begin(), recorder.marked.end(), texture->GetInstanceID()), recorder.marked.end())
        << "the unused-asset walk keeps it";

    material->SetTexture(tex, nullptr);
    EXPECT_EQ(material->GetTexture(tex), nullptr);
    // A different texture from the first, so the check after the reload shows that the latest one
    // is adopted and not one remembered from before.
    material->SetTexture(tex, otherTexture);

    // The device can run the shader after all: the shaders are reloaded and the sheets rebuilt.
    GetGraphicsCaps().hasFullBlendFactors = true;
    Shader::ReloadAll();
    ASSERT_TRUE(shader->IsSupported());
    // Reading the texture builds the sheet again, and this is when the saved entry is made. It
    // takes the texture set earlier, so neither the reader nor the file sees the shader's empty
    // default.
    EXPECT_EQ(material->GetTexture(tex), otherTexture);
    ASSERT_EQ(material->GetSavedProperties().texEnvs.count(tex), 1u);
    EXPECT_EQ(material->GetSavedProperties().texEnvs.at(tex).texture.GetInstanceID(), otherTexture->GetInstanceID());
    EXPECT_EQ(MaterialFileNames(MaterialWritten(*material).sheet.texEnvs), (std::vector<std::string>{"_UnsavedTex"}));

    // On a shader that runs, an id it does not declare behaves the same.
    const int32_t undeclared = ID("_UnsavedNeverDeclared");
    material->SetTexture(undeclared, texture);
    EXPECT_EQ(material->GetTexture(undeclared), texture);
    EXPECT_EQ(material->GetSavedProperties().texEnvs.count(undeclared), 0u);
    // A reset also empties the place where undeclared textures are held, so the texture no longer
    // reads back.
    material->Reset();
    EXPECT_EQ(material->GetTexture(undeclared), nullptr) << "a reset forgets it";
}
} // namespace
