/*
 * Links a batch of procedural materials into one engine handle that they then share.
 * PackSubstances first walks the batch: it resets a material's identifiers to their stable values,
 * pushes its package's assembly into the linker and declares its shuffled outputs, while the
 * collision callback writes renamed identifiers into the material at g_MaterialBeingLinked. It
 * then selects outputs, links, gives the linked data to the engine and matches the engine's inputs
 * to the stored ones by identifier. A material that fails a step of its own is marked broken and
 * left out; a failure of the shared linker or engine breaks the materials still in play.
 */
#include "Runtime/ProceduralMaterials/SubstancePacking.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Runtime/Core/Log.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/ProceduralMaterials/ProceduralMaterial.h"
#include "Runtime/ProceduralMaterials/ProceduralTexture.h"
#include "Runtime/ProceduralMaterials/SubstanceArchive.h"
#include "Runtime/ProceduralMaterials/SubstanceSystem.h"

namespace
{
// The material whose identifiers the collision callback renames; touched only while packing.
ProceduralMaterial* g_MaterialBeingLinked = nullptr;

// With kProceduralFixedSizeAndSeed these two inputs become constants at packing, so PackSubstances
// accepts their absence from the engine handle's inputs.
bool IsSizeOrSeedInput(const SubstanceInput& input) { return input.name == "$outputsize" || input.name == "$randomseed"; }

// The format must hold one %d for the code. A message longer than 127 characters is cut, still
// terminated.
void PackingErrorWithCode(const char* format, unsigned int code, int instanceID)
{
    char message[128];
    std::snprintf(message, sizeof(message), format, int(code));
    ErrorStringObject(message, instanceID);
}

// Before the first material is handled PackSubstances passes the whole batch; later it passes the
// linked list, which leaves materials it skipped, such as those with kProceduralLoadBakeAndKeep,
// unmarked.
void MarkAllBroken(const std::vector<ProceduralMaterial*>& materials)
{
    for (ProceduralMaterial* material : materials)
        material->MarkBroken();
}

// Holds a linker context and the handle made from it, with no destructor: whoever calls Open must
// call Close on each way out, also when Open failed half way, since the context may exist by then.
struct PackingLinker
{
    SubstanceLinkerContext* context = nullptr;
    SubstanceLinkerHandle* handle = nullptr;

    bool Open()
    {
        if (substanceLinkerContextInit(&context, Substance_Linker_Context_Version, Substance_Linker_Context_Target) != 0)
            return false;
        // Set before the handle is made, so that pushes through the handle report their renames to
        // the callback.
        if (substanceLinkerContextSetCallback(context, Substance_Linker_Callback_IdentifierCollision,
                                              reinterpret_cast<SubstanceCallbackRoutine>(&OnLinkerIdentifierCollision)) != 0)
            return false;
        return substanceLinkerHandleInit(&handle, context) == 0;
    }
    // The handle goes before the context it was made from. Both pointers end up null, so a second
    // Close does nothing, and a Close after a failed Open releases just what exists.
    void Close()
    {
        if (handle != nullptr)
            substanceLinkerHandleRelease(handle);
        if (context != nullptr)
            substanceLinkerContextRelease(context);
        handle = nullptr;
        context = nullptr;
    }
};

// Links the package alone and reads every input's identifier at its stored index.
bool DiscoverInputIdentifiers(ProceduralMaterial& material)
{
    SubstanceArchive* package = material.GetPackage();
    if (package == nullptr)
        return false;
    // A linker of its own keeps this trial link out of the batch's linker, where an additional
    // copy of the assembly could make identifiers collide.
    PackingLinker linker;
    const void* linked = nullptr;
    size_t linkedSize = 0;
    if (!linker.Open() || substanceLinkerHandlePushAssemblyMemory(linker.handle, package->GetAssemblyData(), package->GetAssemblySize()) != 0 ||
        substanceLinkerHandleLink(linker.handle, &linked, &linkedSize) != 0)
    {
        linker.Close();
        return false;
    }
    SubstanceSystem* system = GetSubstanceSystem();
    SubstanceEngineHandle* engine = nullptr;
    // The linked bytes come from the linker, so the engine handle built on them is released before
    // linker.Close().
    if (system != nullptr && system->context != nullptr &&
        substanceHandleInit(&engine, system->context, linked, linkedSize, nullptr) == 0 && engine != nullptr)
    {
        for (SubstanceInput& input : material.GetInputs())
        {
            // internalIndex must still be the index stored with the material here; PackSubstances
            // later overwrites it with the index in the batch's engine handle.
            SubstanceInputDesc desc;
            if (substanceHandleGetInputDesc(engine, input.internalIndex, &desc) == 0)
                input.internalIdentifier = desc.identifier;
        }
        substanceHandleRelease(engine);
    }
    linker.Close();
    return true;
}
} // namespace

// Codes 32 and 33 share PVRTC4. A code without a case, 5 for example, gets uncompressed RGBA8, and
// MakeSubstanceChannelMap settles the channel order for it.
unsigned int SubstanceOutputFormatFor(int textureFormatCode)
{
    switch (textureFormatCode)
    {
        case 10: return Substance_Format_DXT1;
        case 12: return Substance_Format_DXT5;
        case 32:
        case 33: return Substance_Format_PVRTC4;
        case 34: return Substance_Format_ETC1;
        default: return Substance_Format_RGBA8;
    }
}

// Each output channel names a source output, a channel in it and a range. The range 0 to 1 keeps a
// value and 1 to 0 inverts it, so 0.25 becomes 0.75; the branches that invert also set useRanges.
SubstanceChannelMap MakeSubstanceChannelMap(const ProceduralTexture& texture, unsigned int c)
{
    SubstanceChannelMap map;
    std::memset(&map, 0, sizeof(map));
    SubstanceChannelSource red{c, 0, 0.0f, 1.0f}, green{c, 1, 0.0f, 1.0f}, blue{c, 2, 0.0f, 1.0f}, alpha{c, 3, 0.0f, 1.0f};
    uint32_t useRanges = 0;
    const int lightmapFormat = texture.GetLightmapFormat();
    if (lightmapFormat == 3)
    {
        // Colour comes from channel 1 inverted and alpha from channel 0: a source pixel with 0.2
        // in channel 0 and 0.7 in channel 1 gives 0.3 in red, green and blue and 0.2 in alpha.
        red = green = blue = SubstanceChannelSource{c, 1, 1.0f, 0.0f};
        alpha = SubstanceChannelSource{c, 0, 0.0f, 1.0f};
        useRanges = 1;
    }
    else if (lightmapFormat == 4)
    {
        // Green alone is inverted here. Neither lightmap branch looks at the texture's alpha
        // source settings.
        green = SubstanceChannelSource{c, 1, 1.0f, 0.0f};
        useRanges = 1;
    }
    else
    {
        // Alpha moves to another output when both the setting and the current identifier are
        // non-zero; otherwise it stays on c. The current identifier is the one to use, because a
        // collision may have renamed that output.
        const uint32_t alphaSource = texture.GetCurrentAlphaSource();
        if (texture.m_AlphaSource != 0 && alphaSource != 0)
            alpha.outputIdentifier = alphaSource;
        alpha.channel = texture.m_AlphaSourceIsGrayscale ? 0 : 3;
        if (texture.m_AlphaSourceIsInverted)
        {
            alpha.rangeStart = 1.0f;
            alpha.rangeEnd = 0.0f;
            useRanges = 1;
        }
    }
    if (texture.GetFormatCode() == 5)
    {
        // Alpha takes slot 0 and the colours move up by one, so slots 0 to 3 hold alpha, red,
        // green and blue.
        map.channels[0] = alpha;
        map.channels[1] = red;
        map.channels[2] = green;
        map.channels[3] = blue;
    }
    else
    {
        map.channels[0] = red;
        map.channels[1] = green;
        map.channels[2] = blue;
        map.channels[3] = alpha;
    }
    map.useRanges = useRanges;
    return map;
}

// The linker returns a new identifier for each shuffled output, and that becomes the texture's
// current one. The identifier it replaces is kept in preShuffleIdentifier, which PackSubstances
// needs for its selection. The first error ends the walk with earlier textures already renamed, so
// the caller has to give the material up.
unsigned int ShuffleOutputs(SubstanceLinkerHandle* handle, ProceduralMaterial* material)
{
    for (ProceduralTexture* texture : material->GetResolvedTextures())
    {
        if (texture == nullptr)
            continue;
        const uint32_t current = texture->GetCurrentIdentifier();
        texture->preShuffleIdentifier = current;
        const SubstanceChannelMap map = MakeSubstanceChannelMap(*texture, current);
        uint32_t newIdentifier = 0;
        const unsigned int result = substanceLinkerHandleShuffleOutputs(handle, &newIdentifier, SubstanceOutputFormatFor(texture->GetFormatCode()),
                                                                        texture->m_Mipmaps, Substance_Shuffle_Channels, &map);
        if (result != 0)
            return result;
        texture->SetCurrentIdentifier(newIdentifier);
        // The texture's alpha is filled from another output, so an input that alters that output
        // now alters this texture too. The sets hold stable identifiers and therefore stay valid
        // from one packing to the next.
        if (texture->m_AlphaSource != 0)
            for (SubstanceInput& input : material->GetInputs())
                if (input.alteredTexturesUID.count(texture->GetStableAlphaSource()) != 0)
                    input.alteredTexturesUID.insert(texture->GetStableIdentifier());
    }
    return 0;
}

// Compares with the stable identifiers and writes the current ones, so the next packing can start
// over from the stable values. If output 7 is renamed to 12, a texture whose stable identifier is
// 7 gets 12 as its current one, and a texture that takes its alpha from 7 now takes it from 12.
// While no material is being linked, nothing is renamed.
void OnLinkerIdentifierCollision(SubstanceLinkerHandle*, unsigned int kind, unsigned int oldIdentifier, unsigned int newIdentifier)
{
    ProceduralMaterial* material = g_MaterialBeingLinked;
    if (material == nullptr)
        return;
    if (kind == 0)
    {
        for (ProceduralTexture* texture : material->GetResolvedTextures())
        {
            if (texture == nullptr)
                continue;
            // Both tests run for each texture, with no early exit: one output can be a texture of
            // its own and also the alpha source of several others.
            if (texture->GetStableIdentifier() == oldIdentifier)
                texture->SetCurrentIdentifier(newIdentifier);
            if (texture->GetStableAlphaSource() == oldIdentifier)
                texture->SetCurrentAlphaSource(newIdentifier);
        }
    }
    else if (kind == 1)
    {
        for (SubstanceInput& input : material->GetInputs())
            if (input.internalIdentifier == oldIdentifier)
            {
                input.runtimeIdentifier = newIdentifier;
                break;
            }
    }
}

// On return a material of the batch was skipped, is broken, or holds the shared handle, whose
// useCount went up by one for it.
void PackSubstances(const std::vector<ProceduralMaterial*>& batch)
{
    if (batch.empty())
        return;
    PackingLinker linker;
    if (!linker.Open())
    {
        ErrorString("Failed to initialize substance linker");
        MarkAllBroken(batch);
        linker.Close();
        return;
    }
    std::vector<ProceduralMaterial*> linked;
    for (ProceduralMaterial* material : batch)
    {
        if (material->IsBroken() || material->GetLoadingBehavior() == kProceduralLoadBakeAndKeep)
            continue;
        // The callback's arguments do not name the material, so it is set here before the push.
        // The identifier resets below must also come before the push: done later, they would wipe
        // out a rename the callback had just written.
        g_MaterialBeingLinked = material;
        for (ProceduralTexture* texture : material->GetResolvedTextures())
            if (texture != nullptr)
                texture->SetCurrentIdentifier(texture->GetStableIdentifier());
        std::vector<SubstanceInput>& inputs = material->GetInputs();
        // A zero in the first input is taken to mean that the identifiers have not been read yet.
        // They are needed before the copy into runtimeIdentifier, by which inputs are matched
        // later.
        if (!inputs.empty() && inputs.front().internalIdentifier == 0 && !DiscoverInputIdentifiers(*material))
        {
            ErrorStringObject("Failed to initialize substance linker", material->GetInstanceID());
            material->MarkBroken();
            continue;
        }
        for (SubstanceInput& input : inputs)
            input.runtimeIdentifier = input.internalIdentifier;
        for (ProceduralTexture* texture : material->GetResolvedTextures())
            if (texture != nullptr)
                texture->SetCurrentAlphaSource(texture->GetStableAlphaSource());
        SubstanceArchive* package = material->GetPackage();
        // A material whose package is gone has no assembly to push: pushing would read through a null
        // package, so the material breaks instead.
        if (package == nullptr)
        {
            material->MarkBroken();
            continue;
        }
        // One push serves different prototypes of a package, but a prototype already listed is
        // pushed again so that its second material gets a graph of its own. For prototypes A, B, A
        // of one package, both A materials push and B does not.
        if (!package->pushed || package->pushedPrototypes.count(material->m_PrototypeName) != 0)
        {
            if (substanceLinkerHandlePushAssemblyMemory(linker.handle, package->GetAssemblyData(), package->GetAssemblySize()) != 0)
            {
                ErrorStringObject("Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)", material->GetInstanceID());
                material->MarkBroken();
                continue;
            }
            package->pushed = true;
        }
        package->pushedPrototypes.insert(material->m_PrototypeName);
        if (const unsigned int result = ShuffleOutputs(linker.handle, material); result != 0)
        {
            PackingErrorWithCode("Failed to pack substance (ShuffleOutputs, %d)", result, 0);
            material->MarkBroken();
            continue;
        }
        // The constants are addressed by runtime identifier, since a collision may have changed
        // the internal one, and are handed over as four integers.
        if ((material->GetFlags() & kProceduralFixedSizeAndSeed) != 0)
        {
            for (const SubstanceInput& input : inputs)
            {
                if (!IsSizeOrSeedInput(input))
                    continue;
                const int32_t values[4] = {SubstanceTruncate(input.value.scalar[0]), SubstanceTruncate(input.value.scalar[1]),
                                           SubstanceTruncate(input.value.scalar[2]), SubstanceTruncate(input.value.scalar[3])};
                if (substanceLinkerHandleSetConstant(linker.handle, input.runtimeIdentifier, values) != 0)
                    break;
            }
        }
        linked.push_back(material);
    }
    // From here on a collision callback finds no material and leaves the batch's identifiers
    // alone.
    g_MaterialBeingLinked = nullptr;

    auto clearPushedMarks = [&batch]() {
        for (ProceduralMaterial* material : batch)
            if (SubstanceArchive* package = material->GetPackage())
            {
                package->pushed = false;
                package->pushedPrototypes.clear();
            }
    };
    // Every way out clears the packages' pushed marks, the early ones too: a mark left behind would keep
    // the next batch from pushing that package's assembly, and its materials would link without a graph.
    auto finish = [&]() {
        clearPushedMarks();
        linker.Close();
    };

    if (!linked.empty())
    {
        // Selection starts from nothing, so a material that was pushed but then broke adds no
        // output to the link.
        if (substanceLinkerHandleSelectOutputs(linker.handle, Substance_Linker_Select_Clear, 0) != 0)
        {
            ErrorString("Failed to pack substances (substanceLinkerHandleSelectOutputs)");
            MarkAllBroken(linked);
            finish();
            return;
        }
        // Walking from the back keeps the indexes still to be visited valid when a failing
        // material is erased.
        for (size_t i = linked.size(); i-- > 0;)
        {
            ProceduralMaterial* material = linked[i];
            for (ProceduralTexture* texture : material->GetResolvedTextures())
            {
                if (texture == nullptr)
                    continue;
                if (const unsigned int result = substanceLinkerHandleSelectOutputs(linker.handle, Substance_Linker_Select_Select,
                                                                                   texture->preShuffleIdentifier);
                    result != 0)
                {
                    PackingErrorWithCode("Failed to pack substance (Substance_Linker_Select_Select, %d)", result, 0);
                    material->MarkBroken();
                    linked.erase(linked.begin() + std::ptrdiff_t(i));
                    break;
                }
            }
        }
    }
    if (linked.empty())
    {
        finish();
        return;
    }

    // Allocated by label and built by placement new, so it has to go through freeHandle below and
    // not through delete.
    SubstanceHandle* handle = static_cast<SubstanceHandle*>(
        AllocateAlignedWithLabel(sizeof(SubstanceHandle), 32, kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
    if (handle == nullptr)
    {
        ErrorString("Could not allocate memory for Substance data (PackSubstances)");
        MarkAllBroken(linked);
        finish();
        return;
    }
    new (handle) SubstanceHandle();

    const void* linkedData = nullptr;
    size_t linkedSize = 0;
    ProceduralMaterial* first = linked.front();
    // Linked data is stored under one prototype name, so it is saved and reused just when the
    // batch comes down to a single clone; a link over several materials holds more than that
    // prototype.
    const bool singleClone = linked.size() == 1 && (first->GetFlags() & kProceduralClone) != 0;
    SubstanceArchive* firstPackage = first->GetPackage();
    bool ok = true;
    if (singleClone && firstPackage != nullptr && firstPackage->HasLinkedData(first->m_PrototypeName))
    {
        // The stored block's own size goes on with it, not the 0 of a skipped link: the engine handle
        // reads the linked data by its size, and 0 would refuse the block and break the material.
        handle->linkedData = const_cast<void*>(firstPackage->GetLinkedData(first->m_PrototypeName, &linkedSize));
        handle->ownsLinkedData = false;
    }
    else if (substanceLinkerHandleLink(linker.handle, &linkedData, &linkedSize) != 0)
    {
        ErrorStringObject("Failed to pack substances (substanceLinkerHandleLink)", first->GetInstanceID());
        MarkAllBroken(linked);
        ok = false;
    }
    else
    {
        bool stored = false;
        if (singleClone && firstPackage != nullptr)
        {
            // After a successful save the package's copy is used and stays the package's, so
            // ownsLinkedData is false. If the save fails, the handle gets a copy of its own below.
            if (firstPackage->SaveLinkedData(first->m_PrototypeName, linkedData, linkedSize))
            {
                handle->linkedData = const_cast<void*>(firstPackage->GetLinkedData(first->m_PrototypeName));
                handle->ownsLinkedData = false;
                stored = true;
            }
            else
                WarningStringObject(std::string("Failed to save SBSBIN data for material ") + first->GetName(), 0);
        }
        if (!stored)
        {
            // An empty link still asks for one byte, so that a null result means the memory ran
            // out.
            handle->linkedData =
                AllocateAlignedWithLabel(linkedSize == 0 ? 1 : linkedSize, 32, kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
            if (handle->linkedData == nullptr)
            {
                ErrorString("Could not allocate memory for Substance linked data");
                MarkAllBroken(linked);
                ok = false;
            }
            else
            {
                std::memcpy(handle->linkedData, linkedData, linkedSize);
                handle->ownsLinkedData = true;
            }
        }
    }
    // The linker may close now that its linked block has been copied or saved; closing it earlier
    // would pull the block away from under the memcpy.
    finish();
    // The engine handle reads the linked data, so it is released before that data is freed, and
    // data belonging to a package is left alone.
    auto freeHandle = [handle]() {
        if (handle->engineHandle != nullptr)
            substanceHandleRelease(handle->engineHandle);
        if (handle->ownsLinkedData && handle->linkedData != nullptr)
            FreeWithLabel(handle->linkedData, kMemSubstance);
        handle->~SubstanceHandle();
        FreeWithLabel(handle, kMemSubstance);
    };
    if (!ok)
    {
        freeHandle();
        return;
    }

    SubstanceSystem* system = GetSubstanceSystem();
    if (system == nullptr || system->context == nullptr ||
        substanceHandleInit(&handle->engineHandle, system->context, handle->linkedData, linkedSize, nullptr) != 0)
    {
        ErrorString("Failed to pack substances (substanceHandleInit)");
        MarkAllBroken(linked);
        // Nulled so that freeHandle does not try to release an engine handle whose creation
        // failed.
        handle->engineHandle = nullptr;
        freeHandle();
        return;
    }

    for (ProceduralMaterial* material : linked)
    {
        std::vector<SubstanceInput>& inputs = material->GetInputs();
        bool complete = true;
        if (!inputs.empty())
        {
            // Indexes from an earlier handle mean nothing in this one, and -1 marks an input as
            // unmatched. If the engine lists the identifiers 40 and 12, the input with runtime
            // identifier 12 gets index 1.
            for (SubstanceInput& input : inputs)
                input.internalIndex = uint32_t(-1);
            SubstanceInputDesc desc;
            for (unsigned int index = 0; substanceHandleGetInputDesc(handle->engineHandle, index, &desc) == 0; ++index)
                for (SubstanceInput& input : inputs)
                    if (input.runtimeIdentifier == desc.identifier)
                        input.internalIndex = index;
            const bool fixed = (material->GetFlags() & kProceduralFixedSizeAndSeed) != 0;
            // One unmatched input breaks the material, unless it is a size or seed input that was
            // fixed as a constant.
            for (const SubstanceInput& input : inputs)
                if (input.internalIndex == uint32_t(-1) && !(fixed && IsSizeOrSeedInput(input)))
                    complete = false;
        }
        if (!complete)
        {
            ErrorStringObject("Failed to pack substances (SubstanceInputDesc)", material->GetInstanceID());
            material->MarkBroken();
            continue;
        }
        // A new handle holds the graph's defaults: every stored value is pushed at the next generation.
        for (SubstanceInput& input : inputs)
            input.flags |= kSubstanceInputMustPush;
        material->SetSubstanceHandle(handle);
        ++handle->useCount;
    }
    // If each material failed the input match, nobody holds the handle and it is freed here.
    if (handle->useCount == 0)
        freeHandle();
}
