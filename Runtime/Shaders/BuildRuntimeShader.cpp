/*
 * Turns shader text into a run-time shader in two stages: the text is parsed into a tree, then the
 * tree is walked from shader to subshader, pass, program and variant, with a run-time object built
 * at each level. Failure travels upward as null: a null pass or subshader is left out by its
 * parent, and a shader left with no subshaders is deleted. Each normal pass has one usage record
 * that its state, programs and texture stages add to as they are built. The dependency list and
 * the baked flag are handed down because use-passes and the fallback look up other shaders with
 * them.
 */
#include "Runtime/Shaders/BuildRuntimeShader.h"

#include <memory>

#include "Runtime/Core/Log.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"

namespace
{
constexpr int kBuildShadowsNativeKeyword = 11;
constexpr int kBuildRendererWithoutParameters = 15;

// Binds in two rounds: first each target that names a source, then the sources that are used but
// not yet in the mask, with -1 as target. If sources 0 and 2 are used and only target 0 is bound,
// from source 0, the second round adds source 2. The order matters because the second round tests
// the mask left by the first.
void BuildCopyChannels(const ShaderLang::ParserChannelBindings& parsed, ChannelAssigns& channels)
{
    channels.Init();
    for (int target = 0; target < ShaderLang::kParserChannelCount; ++target)
        if ((parsed.boundTargets & (1u << target)) != 0 && parsed.source[target] >= 0)
            channels.Bind(parsed.source[target], target);
    // Sources used without a target of their own.
    for (int source = 0; source < 32; ++source)
        if ((parsed.usedSources & (1u << source)) != 0 && (channels.GetSourceMask() & (1u << source)) == 0)
            channels.Bind(source, -1);
}

TextureCombinerStage BuildFreshCombiner()
{
    TextureCombinerStage stage;
    // Here -1 means no texture property.
    stage.texturePropertyID = -1;
    stage.combColor = kDefaultColorCombiner;
    stage.combAlpha = kDefaultAlphaCombiner;
    return stage;
}
} // namespace

ShaderLang::RuntimeShader* BuildRuntimeShader(const char* text, size_t length, ShaderDependencyList& dependencies, bool baked,
                                              ShaderLang::ParserShader** parseTree, ShaderErrors& errors, int32_t rendererKind,
                                              Shader* owner)
{
    using namespace ShaderLang;
    errors.RemoveUnkeptErrors();
    ParserShader* parsed = ParseShaderText(text, length, rendererKind, errors);
    // Handed over before the error check, so the caller gets the tree, and must free it, even when
    // the build returns null.
    if (parseTree != nullptr)
        *parseTree = parsed;
    // Without a place to hand it back, the tree is ours to free.
    std::unique_ptr<ParserShader> owned(parseTree == nullptr ? parsed : nullptr);
    if (parsed == nullptr || errors.HasErrors())
        return nullptr;
    RuntimeShader* shader = ConvertParserShader(*parsed, dependencies, baked, errors, owner);
    if (shader == nullptr)
        return nullptr;
    // Tested only after conversion, which has resolved the fallback by then, so a shader with no
    // usable subshader of its own is not rejected too early.
    if (!shader->subShaders.empty())
        return shader;
    // A shader that turned its fallback off may end up empty without an error; the result is null
    // either way.
    if (!parsed->fallbackOff)
        errors.AddError("No subshaders can run on this graphics card", -1, true);
    delete shader;
    return nullptr;
}

namespace ShaderLang
{
RuntimeShader* ConvertParserShader(const ParserShader& parsed, ShaderDependencyList& dependencies, bool baked, ShaderErrors& errors,
                                   Shader* owner)
{
    // A baked build works with the list it was given. Otherwise the list starts empty, before the
    // lookups below receive it.
    if (!baked)
        dependencies.clear();
    RuntimeShader* shader = new RuntimeShader;
    // A shader naming itself as fallback gets an error and no fallback name, but conversion goes
    // on. The test for an empty name keeps an unnamed shader without a fallback from matching
    // itself.
    if (!parsed.fallback.empty() && parsed.fallback == parsed.name)
        errors.AddError(FormatToString("can't fallback to the same shader name '%s'", parsed.name.c_str()), 0, true);
    else
        shader->fallbackName = parsed.fallback;
    shader->customEditorName = parsed.customEditor;
    shader->dependencies = parsed.dependencies;

    PropertySheet* sheet = NewThreadShared<PropertySheet>(kMemShader);
    for (const ParserProperty& property : parsed.properties)
    {
        const int32_t id = PropertyIDForName(property.name.c_str());
        if (id == -1)
            continue;
        // Colours are marked for gamma whatever their flags; other kinds need the flag.
        if (property.kind == kParserPropertyColor || (property.flags & kParserPropertyGamma) != 0)
            sheet->AddGammaProperty(id);
        switch (property.kind)
        {
        case kParserPropertyTexture:
            sheet->GetOrCreateTextureProperty(id).InitFromDefault(property.textureName.c_str(), property.textureDimension);
            break;
        case kParserPropertyFloat:
        // Floats and ranges use just the first of the four default components.
        case kParserPropertyRange: sheet->SetFloat(id, property.defaultValue[0]); break;
        // Colours and every kind not listed above are stored as four components.
        default:
            sheet->SetVector(id, Vector4f(property.defaultValue[0], property.defaultValue[1], property.defaultValue[2], property.defaultValue[3]));
            break;
        }
    }
    shader->defaultSheet = sheet;

    shader->subShaders.reserve(parsed.subShaders.size());
    // A subshader that converts to null is skipped and the others keep their order.
    for (const ParserSubShader* parsedSubShader : parsed.subShaders)
        if (SubShader* subShader = ConvertParserSubShader(*parsedSubShader, dependencies, baked, errors, owner))
            shader->subShaders.push_back(subShader);
    // Comes after the loop, so the shader's own subshaders are already in the list when the
    // fallback is resolved.
    shader->ResolveFallback(dependencies, baked);
    shader->ResolveDependencies(dependencies, baked);
    return shader;
}

SubShader* ConvertParserSubShader(const ParserSubShader& parsed, ShaderDependencyList& dependencies, bool baked, ShaderErrors& errors,
                                  Shader*)
{
    // Held by a smart pointer because an unresolved use-pass returns from the middle of the loop;
    // release hands it to the caller at the end.
    std::unique_ptr<SubShader> subShader(new SubShader);
    subShader->passes.reserve(parsed.passes.size());
    for (const ParserBasePass* node : parsed.passes)
    {
        if (node->kind == kParserPassNormal)
        {
            // A null pass is not an error: it is left out and not counted, and the subshader lives
            // on.
            if (Pass* pass = ConvertParserPass(static_cast<const ParserPass&>(*node)))
            {
                subShader->passes.push_back(pass);
                ++subShader->validPassCount;
            }
        }
        else if (node->kind == kParserPassUse)
        {
            const std::string& path = static_cast<const ParserUsePass&>(*node).path;
            // Splits at the last slash because shader names may contain slashes themselves:
            // "Effects/Glow/BLUR" gives shader "Effects/Glow" and pass "BLUR". A slash at position
            // 0 would leave the shader name empty, so it is refused.
            const size_t slash = path.rfind('/');
            int appended = 0;
            if (slash == std::string::npos || slash == 0)
                errors.AddError("UsePass: unable to separate shader/passname part in '" + path + "'", -1, false);
            else
            {
                Shader* source = FindShaderForDependency(path.substr(0, slash), dependencies, baked);
                const RuntimeShader* runtime = source != nullptr ? source->GetRuntimeShader() : nullptr;
                // Passes are borrowed from the first subshader of the other shader only, and one
                // path may add several, which is why the count is added below instead of one.
                if (runtime != nullptr && !runtime->subShaders.empty())
                    appended = subShader->AppendPassesNamed(*runtime->subShaders[0], path.substr(slash + 1));
            }
            // One unresolved use-pass discards its whole subshader.
            if (appended == 0)
                return nullptr;
            subShader->validPassCount += appended;
        }
        else if (node->kind == kParserPassGrab)
        {
            subShader->passes.push_back(ConvertGrabPass(static_cast<const ParserGrabPass&>(*node)));
            ++subShader->validPassCount;
        }
    }
    subShader->tags = parsed.tags;
    subShader->lod = parsed.lod;
    return subShader.release();
}

Pass* ConvertParserPass(const ParserPass& parsed)
{
    // Without deferred support, a pass tagged for deferred lighting is dropped before anything is
    // allocated for it.
    if (!GetGraphicsCaps().hasDeferredPasses)
    {
        const auto tag = parsed.tags.find(kShaderTagLightMode);
        if (tag != parsed.tags.end() && tag->second == ShaderTagNameToID("Deferred"))
            return nullptr;
    }
    Pass* pass = new Pass(kPassNormal);
    // Must be set up before the state is converted, since the state, the programs and the texture
    // stages all record into it.
    pass->usage = PropertyUsage();
    ConvertPassState(parsed.state, parsed.tags, pass->state, &pass->usage);
    BuildCopyChannels(parsed.state.channelBindings, pass->channels);
    pass->tags = parsed.tags;
    pass->name = parsed.name;

    for (int kind = 0; kind < kProgramKindCount; ++kind)
    {
        if (parsed.programs[kind] == nullptr)
            continue;
        Program* program = BuildProgram(*parsed.programs[kind], kind, parsed.state.gpuProgramID, &pass->usage);
        pass->state.AttachProgram(kind, program);
        // Gives up the reference held since BuildProgram returned, so the program must not be used
        // through this pointer afterwards.
        program->DropReference();
    }
    // Runs after the loop so that every program kind the pass has is already attached.
    pass->state.ShareFailedKeywords();

    // Each stage starts from the defaults, so one without a constant colour keeps them for the
    // fields not set below.
    pass->combiners.assign(parsed.textureStages.size(), BuildFreshCombiner());
    for (size_t i = 0; i < parsed.textureStages.size(); ++i)
    {
        const ParserTextureStage& stage = parsed.textureStages[i];
        TextureCombinerStage& combiner = pass->combiners[i];
        combiner.texturePropertyID = stage.texture;
        TrackPropertyUse(&pass->usage, stage.texture, 16);
        combiner.combColor = stage.colorCombiner;
        combiner.combAlpha = stage.alphaCombiner;
        if (stage.hasConstantColor)
        {
            const ShaderColorValue& color = stage.constantColor;
            // A colour is either one whole vector property or four separate components, each a
            // literal or a property of its own. The vector case records a single use of 16, the
            // other case 4 per component.
            if (color.vectorID != -1)
            {
                combiner.constantColorPropertyID = color.vectorID;
                TrackPropertyUse(&pass->usage, color.vectorID, 16);
            }
            else
            {
                const ShaderValue* components[4] = {&color.x, &color.y, &color.z, &color.w};
                for (int c = 0; c < 4; ++c)
                {
                    // A component driven by a property stores 0 as its value and keeps the
                    // property ID; a literal 0.5 is stored as 0.5 with ID -1.
                    combiner.constantColor[c].value = components[c]->propertyID == -1 ? components[c]->value : 0.0f;
                    combiner.constantColor[c].propertyID = components[c]->propertyID;
                    TrackPropertyUse(&pass->usage, components[c]->propertyID, 4);
                }
            }
            combiner.flags[0] = 1;
        }
        combiner.flags[1] = stage.usesLightmapMatrix ? 1 : 0;
    }
    return pass;
}

Pass* ConvertGrabPass(const ParserGrabPass& parsed)
{
    Pass* pass = new Pass(kPassGrab);
    pass->name = parsed.name;
    pass->tags = parsed.tags;
    if (!parsed.textureName.empty())
        pass->grabTextureName = PropertyIDForName(parsed.textureName.c_str());
    return pass;
}

// Returns a program that the caller holds a reference to. Sub-programs that cannot be used here
// are left out, so it may have fewer variants than the parsed list, or none.
Program* BuildProgram(const ParserProgram& parsed, int programKind, int32_t gpuProgramID, PropertyUsage* usage)
{
    Program* program = NewThreadShared<Program>(kMemShader, static_cast<int>(parsed.subPrograms.size()), programKind);
    program->SetGpuProgramID(gpuProgramID);
    const int32_t renderer = CurrentShaderRendererKind();
    for (size_t i = 0; i < parsed.subPrograms.size(); ++i)
    {
        const ParserSubProgram& subProgram = *parsed.subPrograms[i];
        // Variants with this keyword are dropped when the device has no native shadow maps, except
        // when the renderer kind is none, where they are kept.
        if (renderer != kGfxRendererNone && !GetGraphicsCaps().hasNativeShadowMap && subProgram.keywords.IsSet(kBuildShadowsNativeKeyword))
            continue;
        if (IsProgramSectionUnsupported(subProgram.text.c_str()) != 0)
            continue;
        ProgramVariant* variant = BuildProgramVariant(subProgram, usage);
        // Only the first parsed sub-program is built at once. The index counts parsed entries, not
        // the variants kept.
        if (i == 0)
            variant->Build();
        program->AddVariant(variant);
    }
    return program;
}

ProgramVariant* BuildProgramVariant(const ParserSubProgram& parsed, PropertyUsage* usage)
{
    ProgramVariant* variant = new ProgramVariant(parsed.text);
    variant->keywords = parsed.keywords;
    // For this renderer kind the variant carries just its text and keywords, with no channels or
    // parameters copied from the parse tree.
    if (CurrentShaderRendererKind() == kBuildRendererWithoutParameters)
        return variant;
    // Channels the variant already has after construction take precedence over the parsed ones.
    if (variant->channels.IsEmpty())
    {
        BuildCopyChannels(parsed.channelBindings, variant->channels);
        // With no target bound in the text, source 0 is bound to target 0, so the variant has at
        // least one target.
        if (parsed.channelBindings.boundTargets == 0)
            variant->channels.Bind(0, 0);
    }
    GpuProgramParameters& parameters = variant->parameters;
    // The -1 marks a parameter outside any constant buffer; those inside one pass the buffer's
    // position instead.
    for (const ParserVectorParam& vector : parsed.vectorParams)
        parameters.AddVectorParam(vector.name.c_str(), vector.index, vector.type, vector.dimension, -1, usage);
    for (const ParserMatrixParam& matrix : parsed.matrixParams)
        parameters.AddMatrixParam(matrix.name.c_str(), matrix.index, matrix.type, matrix.rows, 4, -1, usage);
    GfxDevice* device = GetGfxDevicePtr();
    for (const ParserConstantBuffer& buffer : parsed.constantBuffers)
    {
        const int32_t id = PropertyIDForName(buffer.name.c_str());
        // Rounds up to a multiple of 16: 20 becomes 32, while 16 stays 16.
        const int32_t size = (buffer.size + 15) & ~15;
        int32_t bindIndex = -1;
        // The bind index is stored in a separate list and matched by name. The first match wins,
        // and a buffer without one keeps -1.
        for (const ParserBufferParam& binding : parsed.bufferBindings)
            if (binding.name == buffer.name)
            {
                bindIndex = binding.index;
                break;
            }
        const int position = parameters.AddConstantBuffer(buffer.name.c_str(), size, bindIndex);
        // The device may be absent; the buffer is then still part of the variant's parameters but
        // is not registered.
        if (device != nullptr)
            device->RegisterConstantBuffer(id, size);
        for (const ParserVectorParam& vector : buffer.vectorParams)
            parameters.AddVectorParam(vector.name.c_str(), vector.index, vector.type, vector.dimension, position, usage);
        for (const ParserMatrixParam& matrix : buffer.matrixParams)
            parameters.AddMatrixParam(matrix.name.c_str(), matrix.index, matrix.type, matrix.rows, 4, position, usage);
    }
    // Called once all vectors, matrices and constant buffers have been added; textures and plain
    // buffers are added afterwards.
    parameters.MakeReady();
    for (const ParserTextureParam& texture : parsed.textureParams)
        parameters.AddTextureParam(texture.index, texture.sampler, texture.name.c_str(), texture.dimension, usage);
    // Too many constant buffers only marks the GPU program as unsupported; the variant is still
    // completed and returned.
    if (variant->gpuProgram != nullptr &&
        static_cast<int>(parameters.GetConstantBuffers().size()) > GetGraphicsCaps().maxConstantBuffersPerProgram)
        variant->gpuProgram->notSupported = true;
    for (const ParserBufferParam& buffer : parsed.bufferParams)
        parameters.AddBufferParam(buffer.index, buffer.name.c_str(), usage, -1);
    return variant;
}
} // namespace ShaderLang
