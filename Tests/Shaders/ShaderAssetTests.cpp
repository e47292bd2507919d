// The Shader asset, the shader name map and CGProgram: parsing into a run-time shader or the shared
// default, fallbacks through the name map or the baked dependencies, draw-time failures, reloads and
// the stored layouts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/CGProgram.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Tests/Shaders/RuntimeShaderTestSupport.h"

namespace
{
using ShaderAsset = ShaderRuntimeTest;

// Answers the device program of the first variant in the first pass of the first subshader, or
// null when the pass has no program of that kind or the program holds no variants. The shader
// needs a parsed run-time shader with at least one subshader and one pass, because those are
// indexed directly. Two shaders that both lack the program compare equal through this, so a caller
// has to rule out null separately.
GpuProgram* ShaderAssetFirstProgram(Shader* shader, int kind)
{
    const ShaderLang::Program* program = shader->GetRuntimeShader()->subShaders[0]->passes[0]->state.programs[kind];
    return program != nullptr && !program->GetVariants().empty() ? program->GetVariants()[0]->gpuProgram : nullptr;
}

// The device's caps are weighed when the text is parsed. If the shader cannot run, the asset keeps
// its own name but draws with the error shader's programs, until a later SetScript parses again.
TEST_F(ShaderAsset, AShaderThatCannotRunUsesTheErrorShader)
{
    Shader* errorShader = GetErrorShader();
    ASSERT_NE(errorShader, nullptr);
    ASSERT_NE(GetSharedDefaultRuntimeShader(), nullptr);
    EXPECT_EQ(GetErrorShader(), errorShader);

    // Has to be cleared before MakeShader parses the text, whose pass blends with SrcColor as its
    // source factor.
    GetGraphicsCaps().hasFullBlendFactors = false;
    Shader* shader = MakeShader(OnePassShader("Blend SrcColor Zero", "Test/CannotRun"));
    EXPECT_FALSE(shader->IsSupported());
    EXPECT_STREQ(shader->GetName(), "Test/CannotRun");
    EXPECT_TRUE(Printed("WARNING: Shader Unsupported: 'Test/CannotRun' - Setting to default shader.\n")) << m_Log.printed;

    shader->ApplyPass(0, 0, 0, nullptr, nullptr);
    EXPECT_EQ(m_Device->bound[kShaderStageVertex], ShaderAssetFirstProgram(errorShader, ShaderLang::kProgramKindVertex));
    // The comparison above would also hold if both sides were null.
    EXPECT_NE(m_Device->bound[kShaderStageVertex], nullptr);

    // New text that runs brings the shader back, under the name the text declares.
    GetGraphicsCaps().hasFullBlendFactors = true;
    EXPECT_TRUE(shader->SetScript(OnePassShader("", "Test/Renamed")));
    EXPECT_TRUE(shader->IsSupported());
    EXPECT_STREQ(shader->GetName(), "Test/Renamed");
}

// Ten failing variants are enough for a draw to stop looking for a working one. The first apply
// then binds the error shader's programs, ProcessPendingChanges runs the recheck, and the second
// apply reaches the variant without keywords.
TEST_F(ShaderAsset, TenFailedVariantsDrawTheErrorPassAndQueueARecheck)
{
    Shader* errorShader = GetErrorShader();
    std::string variants = "SubProgram { \"good\" } ";
    // Gives the sources bad0 to bad9 the keywords TK0 to TK9, one each. The good variant stands
    // first and has no keywords, so it is variant 0 of the vertex program.
    for (int i = 0; i < 10; ++i)
        variants += "SubProgram { \"bad" + std::to_string(i) + "\" Keywords { \"TK" + std::to_string(i) + "\" } } ";
    Shader* shader = MakeShader(OnePassShader("Program \"vp\" { " + variants + "} Program \"fp\" { SubProgram { \"fragment\" } }", "Test/Failing"));
    ASSERT_TRUE(shader->IsSupported());
    // With the ten keywords on together, each bad variant has a match in the global state and the
    // good one has none, so the bad ones are tried ahead of it.
    for (int i = 0; i < 10; ++i)
        GetGlobalShaderState().globalKeywords.Set(GetKeywordIndex("TK" + std::to_string(i)));

    shader->ApplyPass(0, 0, 0, nullptr, nullptr);
    EXPECT_EQ(m_Device->bound[kShaderStageVertex], ShaderAssetFirstProgram(errorShader, ShaderLang::kProgramKindVertex));
    EXPECT_EQ(m_Device->bound[kShaderStageFragment], ShaderAssetFirstProgram(errorShader, ShaderLang::kProgramKindFragment));

    // The recheck keeps the subshader (its good variant is left); the next apply draws it.
    Shader::ProcessPendingChanges();
    EXPECT_TRUE(shader->IsSupported());
    shader->ApplyPass(0, 0, 0, nullptr, nullptr);
    EXPECT_EQ(m_Device->bound[kShaderStageVertex], ShaderAssetFirstProgram(shader, ShaderLang::kProgramKindVertex));
    EXPECT_EQ(static_cast<FakeShaderGpuProgram*>(m_Device->bound[kShaderStageVertex])->source, "good");
}

// The missing vertex program counts at the draw, not at the parse. ApplyPass leaves the asset as
// it is, and the switch to the default shader waits for ProcessPendingChanges, so the run-time
// shader is not replaced in the middle of a draw.
TEST_F(ShaderAsset, AGlslFragmentWithoutVertexProgramFallsBackToTheDefaultShader)
{
    // Called for its effect, so that the error shader exists before the draw falls back; the
    // result is not needed.
    GetErrorShader();
    Shader* shader = MakeShader(OnePassShader("Program \"fp\" { SubProgram { \"glsl fragment\" } }", "Test/FragmentOnly"));
    ASSERT_TRUE(shader->IsSupported());
    shader->ApplyPass(0, 0, 0, nullptr, nullptr);
    EXPECT_TRUE(shader->IsSupported()) << "changed at the next pending-change step";
    Shader::ProcessPendingChanges();
    EXPECT_FALSE(shader->IsSupported());
}

TEST_F(ShaderAsset, FallbacksJoinTheDependenciesOnceAndBakedShadersFindThemThereOnly)
{
    // Made before the child, whose parse looks the name up at once.
    Shader* base = MakeShader(OnePassShader("", "Test/Base"));
    const std::string text = "Shader \"Test/Child\" { SubShader { Pass { } } Dependency \"Extra\" = \"Test/Base\" Fallback \"Test/Base\" }";
    Shader* child = MakeShader(text);
    // Test/Base is named under both Dependency and Fallback, yet the list holds it once.
    ASSERT_EQ(child->GetDependencies().size(), 1u);
    EXPECT_EQ(child->GetDependencies()[0].GetInstanceID(), base->GetInstanceID());
    EXPECT_EQ(child->GetRuntimeShader()->subShaders.size(), 2u) << "the fallback's subshader appended";

    // Stored baked and read into a new asset, the fallback is found among the dependencies even
    // without the name map.
    child->SetBaked(true);
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(*child, data));
    // Produced bare and filled from the stored bytes; the text is parsed in PostLoad further down.
    auto* copy = static_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
    ASSERT_TRUE(ReadObjectFromVector(*copy, data));
    EXPECT_TRUE(copy->IsBaked());
    // With the slot empty, the fallback can come from the stored dependencies alone. The slot is
    // filled again after the checks, so that the next shader has a map it could have used.
    SetGlobalManager(kScriptMapperSlot, nullptr);
    copy->PostLoad(kPostLoadFromFile);
    EXPECT_STREQ(copy->GetName(), "Test/Child");
    EXPECT_EQ(copy->GetRuntimeShader()->subShaders.size(), 2u);
    SetGlobalManager(kScriptMapperSlot, m_Mapper);

    // A baked shader without that dependency does not look in the name map.
    Shader* baked = static_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
    // Set before the text, because SetScript parses right away and this flag decides where the
    // fallback is looked for.
    baked->SetBaked(true);
    baked->SetScript("Shader \"Test/Baked\" { SubShader { Pass { } } Fallback \"Test/Base\" }");
    // Test/Base is in the name map at this point, so the message shows that the map was not asked.
    // The shader still parses, with its own subshader and nothing appended.
    EXPECT_TRUE(Printed("Shader 'Test/Baked': fallback shader 'Test/Base' not found\n"));
    EXPECT_EQ(baked->GetRuntimeShader()->subShaders.size(), 1u);

    TypeTree tree;
    GenerateTypeTree(*child, tree);
    const TypeTreeIterator flag = FindChildByPath(tree.Root(), "m_ShaderIsBaked");
    ASSERT_TRUE(flag);
    EXPECT_STREQ(flag.TypeString(), "bool");
    EXPECT_STREQ(FindChildByPath(tree.Root(), "m_Dependencies.Array.data").TypeString(), "PPtr<Shader>");
}

// The three subshaders cover a forbidden caster, an own caster and no caster. GetShadowCasterPass
// returns the pass and writes its index within the subshader that holds it.
TEST_F(ShaderAsset, ShadowCasterPassesPerSubShader)
{
    Shader* shader = MakeShader("Shader \"Test/Shadows\" { "
                                "SubShader { Tags { \"ForceNoShadowCasting\" = \"True\" } Pass { Tags { \"LightMode\" = \"ShadowCaster\" } } } "
                                "SubShader { Pass { } Pass { Tags { \"LightMode\" = \"shadowcaster\" } } } "
                                "SubShader { Pass { } } }");
    int index = -1;
    // ForceNoShadowCasting wins over the caster pass that this subshader does have.
    EXPECT_EQ(shader->GetShadowCasterPass(0, index), nullptr);
    // The LightMode value is written in lower case here and still matches; the plain pass before
    // it makes the index 1.
    ShaderLang::Pass* own = shader->GetShadowCasterPass(1, index);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(index, 1);
    // Without its own caster a subshader answers the shader-wide one: the first over all subshaders.
    index = -1;
    // Subshader 0 refuses to cast for itself, but its pass 0 still serves as the shader-wide
    // caster for subshader 2.
    EXPECT_EQ(shader->GetShadowCasterPass(2, index), shader->GetRuntimeShader()->subShaders[0]->passes[0]);
    EXPECT_EQ(index, 0);
}

TEST_F(ShaderAsset, DeviceReloadsParseEveryShaderAgain)
{
    EXPECT_EQ(GetGraphicsResourceReloaders().reloadAllShaders, &Shader::ReloadAll) << "the start-up installs the reload";
    Shader* shader = MakeShader(OnePassShader("", "Test/Reload"));
    // A mark on the parsed shader that only a fresh parse takes away. (Its address tells nothing: the
    // new parse may well get the freed one back.)
    const int32_t parsedQueue = shader->GetRuntimeShader()->renderQueue;
    shader->GetRuntimeShader()->renderQueue = parsedQueue + 1234;
    // Goes through the installed reloader instead of calling Shader::ReloadAll directly, so the
    // hook itself is tested too.
    m_Device->ReloadGraphicsResources(kReloadShaders);
    ASSERT_NE(shader->GetRuntimeShader(), nullptr);
    EXPECT_EQ(shader->GetRuntimeShader()->renderQueue, parsedQueue);
    EXPECT_TRUE(shader->IsSupported());
}

// Every shader parses in its own turn, a fallback parsed already from inside another shader's parse
// too: its fallback warning shows once for each parse.
TEST_F(ShaderAsset, AReloadParsesAFallbackAgainInItsOwnTurn)
{
    // Run-time instance IDs count down, so the fallback, made first, gets the higher ID and has
    // its turn in the reload after the user.
    Shader* fallback = MakeShader("Shader \"Test/Reparsed\" { SubShader { Pass { } } Fallback \"Test/Missing\" }");
    Shader* user = MakeShader("Shader \"Test/User\" { SubShader { Pass { } } Fallback \"Test/Reparsed\" }");
    ASSERT_LT(user->GetInstanceID(), fallback->GetInstanceID()) << "the user parses first";
    const std::string warning = "Shader 'Test/Reparsed': fallback shader 'Test/Missing' not found\n";
    const auto count = [&]() {
        size_t found = 0;
        for (size_t at = m_Log.printed.find(warning); at != std::string::npos; at = m_Log.printed.find(warning, at + 1))
            ++found;
        return found;
    };
    // Creating the two shaders has already printed the warning, so the test counts the difference.
    // The reload adds one from inside the user's parse and one from the fallback's own turn, which
    // makes 2.
    const size_t before = count();
    Shader::ReloadAll();
    EXPECT_EQ(count() - before, 2u);
    EXPECT_EQ(user->GetRuntimeShader()->subShaders.size(), 2u) << "the fallback's subshader appended";
}

using ShaderNameMap = ShaderRuntimeTest;

TEST_F(ShaderNameMap, TheLaterShaderOfANameWinsUnlessItIsHidden)
{
    Shader* first = MakeShader(OnePassShader("", "Test/Same"));
    Shader* second = MakeShader(OnePassShader("", "Test/Same"));
    ASSERT_LT(second->GetInstanceID(), first->GetInstanceID()) << "run-time IDs count down";
    // Instance-ID order: the later one is 'first' here.
    EXPECT_EQ(m_Mapper->LookupShaderByName("Test/Same"), first);
    // 61 and 29 differ in the single bit 32 (61 - 29), so that bit takes a shader out of the
    // lookup. Changing the flags is enough; nothing is registered again.
    first->SetHideFlags(61);
    EXPECT_EQ(m_Mapper->LookupShaderByName("Test/Same"), second);
    first->SetHideFlags(29);
    EXPECT_EQ(m_Mapper->LookupShaderByName("Test/Same"), first);
}

TEST_F(ShaderNameMap, OldNamesFindTheirCurrentShaders)
{
    Shader* diffuse = MakeShader(OnePassShader("", "Legacy Shaders/Diffuse"));
    Shader* fast = MakeShader(OnePassShader("", "Legacy Shaders/Diffuse Fast"));
    struct Case
    {
        const char* name;
        Shader* found;
    };
    // A bare or space-led old name leads to the shader under "Legacy Shaders/". The match is exact
    // otherwise: " Diffuse (fast)" is found with its leading space and not without it, and a
    // lower-case "diffuse" finds nothing.
    const Case cases[] = {{"Diffuse", diffuse}, {" Diffuse", diffuse}, {" Diffuse (fast)", fast}, {"Diffuse Fast", fast}, {"Diffuse (fast)", nullptr},
                          {"diffuse", nullptr}};
    for (const Case& c : cases)
        EXPECT_EQ(m_Mapper->LookupShaderByName(c.name), c.found) << "'" << c.name << "'";
}

TEST_F(ShaderNameMap, TheMapIsStoredUnlessLeftOutOfAssetCollection)
{
    Shader* shader = MakeShader(OnePassShader("", "Test/Stored"));
    std::vector<uint8_t> full;
    ASSERT_TRUE(WriteObjectToVector(*m_Mapper, full));
    TypeTree fullTree;
    GenerateTypeTree(*m_Mapper, fullTree);

    std::vector<uint8_t> collected;
    ASSERT_TRUE(WriteObjectToVector(*m_Mapper, collected, kTransferUnusedAssetCollection));
    TypeTree collectedTree;
    GenerateTypeTree(*m_Mapper, collectedTree, kTransferUnusedAssetCollection);
    EXPECT_EQ(collected.size(), 1u) << "only m_PreloadShaders";
    EXPECT_FALSE(FindChildByPath(collectedTree.Root(), "m_Shaders"));
    ASSERT_TRUE(FindChildByPath(collectedTree.Root(), "m_PreloadShaders"));

    // Reading by name decides from the stored tree: a map that is not there leaves the entries.
    auto* reader = static_cast<ScriptMapper*>(ProduceObject(ClassIDs::ScriptMapper, 0, kMemDefault, kCreateObjectDefault));
    // Registered under a name that differs from the shader's own, so the entry can be told apart
    // from one that was read.
    reader->AddShader(PPtr<Shader>(shader->GetInstanceID()), "Kept");
    // The one stored byte is the preload flag. Setting it to 1 proves that the read took place
    // even though the map entries stay.
    collected[0] = 1;
    ASSERT_TRUE(ReadObjectByNameFromVector(*reader, collected, collectedTree));
    EXPECT_TRUE(reader->GetPreloadShaders());
    EXPECT_EQ(reader->LookupShaderByName("Kept"), shader);
    ASSERT_TRUE(ReadObjectByNameFromVector(*reader, full, fullTree));
    EXPECT_EQ(reader->LookupShaderByName("Kept"), nullptr);
    EXPECT_EQ(reader->LookupShaderByName("Test/Stored"), shader) << "the name index is rebuilt";
    EXPECT_STREQ(FindChildByPath(fullTree.Root(), "m_Shaders").TypeString(), "NameToObjectMap");
    EXPECT_STREQ(FindChildByPath(fullTree.Root(), "m_Shaders.m_ObjectToName").TypeString(), "map");

    // With preloading on, the map is kept even for asset collection.
    m_Mapper->SetPreloadShaders(true);
    // The flag takes one byte whatever its value, so with the map written too the size equals that
    // of the full write.
    ASSERT_TRUE(WriteObjectToVector(*m_Mapper, collected, kTransferUnusedAssetCollection));
    EXPECT_EQ(collected.size(), full.size());
}

TEST_F(ShaderNameMap, CGProgramIsATextAssetWithItsOwnPathText)
{
    auto* program = static_cast<CGProgram*>(ProduceObject(ClassIDs::CGProgram, 0, kMemDefault, kCreateObjectDefault));
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->GetClassID(), 109);
    EXPECT_TRUE(program->GetScriptClassName().empty());
    program->SetProgramTexts("text", "Programs/Unlit.cginc");
    EXPECT_EQ(program->GetScriptClassName(), "Programs/Unlit.cginc");
    TypeTree tree;
    GenerateTypeTree(*program, tree);
    EXPECT_TRUE(FindChildByPath(tree.Root(), "m_Script"));
    // The object holds texts of varying length, so its root has -1 in place of a fixed byte size.
    EXPECT_EQ(tree.Root().Node().m_ByteSize, -1);
}
} // namespace
