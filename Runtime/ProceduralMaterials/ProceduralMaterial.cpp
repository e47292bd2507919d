/*
 * Implements a material whose textures the Substance engine computes from a package and a list of
 * inputs. Loading resolves the references and usually queues a generation; ApplyInputValue stores
 * and flags a changed input, and GenerateTextures later pushes flagged inputs, requests the
 * outputs they alter and runs the computation. A clone first shares its source's textures and gets
 * its own at its first rebuild. An image input finds its entry in imageInputs by its position
 * among the image inputs, so the order of m_Inputs must not change once they are resolved.
 */
#include "Runtime/ProceduralMaterials/ProceduralMaterial.h"

#include <climits>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageBuffer.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/ProceduralMaterials/ProceduralTexture.h"
#include "Runtime/ProceduralMaterials/SubstanceArchive.h"
#include "Runtime/ProceduralMaterials/SubstancePacking.h"
#include "Runtime/ProceduralMaterials/SubstanceSystem.h"
#include "Runtime/Serialize/TransferUtility.h"

namespace
{
void ProceduralMaterialInitializeClass() {}

void ProceduralMaterialPostInitializeClass()
{
    // Called for its side effect: the first call creates the mutex, here before the Substance
    // system is set up.
    SubstanceInputsMutex();
    SubstanceSystem::Initialize();
}

template<class T>
T* ResolveAs(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    Object* object = ResolvePPtr(instanceID);
    // The class is checked before the cast, so an ID that names an object of another class gives
    // null, just like one that resolves to nothing.
    return object != nullptr && IsDerivedFrom(object->GetClassID(), T::kClassID) ? static_cast<T*>(object) : nullptr;
}
} // namespace

QUARN_IMPLEMENT_OBJECT_CLASS(ProceduralMaterial, kConcreteClass, .initialize = &ProceduralMaterialInitializeClass,
                             .postInitialize = &ProceduralMaterialPostInitializeClass, .cleanup = &SubstanceSystem::Shutdown);

Mutex& SubstanceInputsMutex()
{
    // Allocated and never freed, so static destruction at process exit cannot take the mutex from
    // a thread that still uses it.
    static Mutex* mutex = new Mutex();
    return *mutex;
}

int SubstanceInputComponentCount(int32_t internalType)
{
    // Types outside the table give -1. A loop up to that count runs zero times, and
    // ApplyInputValue tests for a count above 0 before it turns the count into a byte size.
    switch (internalType)
    {
        case 0: case 4: return 1;
        case 1: case 8: return 2;
        case 2: case 9: return 3;
        case 3: case 10: return 4;
        default: return -1;
    }
}

int32_t SubstanceTruncate(float value)
{
    // NaN is the one value that differs from itself. Casting NaN or a float outside the int32
    // range is undefined in C++, so these cases are settled before the cast.
    if (!(value == value))
        return 0;
    // The literal has no exact float and becomes 2147483648, so the test catches every float too
    // large for int32; the next float below it, 2147483520, still fits.
    if (value >= 2147483647.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return int32_t(value);
}

bool SubstanceInputTypeIsInteger(int32_t internalType) { return internalType == 4 || (internalType >= 8 && internalType <= 10); }

template<class TransferFunction>
void SubstanceValue::Transfer(TransferFunction& transfer)
{
    // The string is the field's name in the serialized data, brackets included, and is independent
    // of how the member is declared.
    transfer.Transfer(scalar[0], "scalar[0]");
    transfer.Transfer(scalar[1], "scalar[1]");
    transfer.Transfer(scalar[2], "scalar[2]");
    transfer.Transfer(scalar[3], "scalar[3]");
    transfer.Transfer(texture, "texture");
}

template<class TransferFunction>
void SubstanceEnumItem::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(value, "value");
    transfer.Transfer(text, "text");
}

template<class TransferFunction>
void SubstanceInput::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(label, "label");
    transfer.Transfer(group, "group");
    transfer.Transfer(type, "type");
    transfer.Transfer(value, "value");
    transfer.Transfer(internalType, "internalType");
    transfer.Transfer(internalIndex, "internalIndex");
    transfer.Transfer(internalIdentifier, "internalIdentifier");
    transfer.Transfer(componentLabels, "componentLabels");
    transfer.Transfer(minimum, "minimum");
    transfer.Transfer(maximum, "maximum");
    transfer.Transfer(step, "step");
    transfer.Transfer(flags, "flags");
    transfer.Transfer(alteredTexturesUID, "alteredTexturesUID");
    transfer.Transfer(enumValues, "enumValues");
}

ProceduralMaterial::ProceduralMaterial(MemoryLabel label, ObjectCreationMode mode) : Material(label, mode)
{
    if (SubstanceSystem* system = GetSubstanceSystem())
        loadStamp = system->loadStamp.load();
}

ProceduralMaterial::~ProceduralMaterial()
{
    // Each entry owns three allocations: the record and the image come from new, buffer16 from the
    // labelled allocator, and each goes back the way it came. The record's own buffer pointer
    // refers to memory of one of the other two, so it is not freed separately.
    for (SubstanceImageInput& image : imageInputs)
    {
        delete image.record;
        delete image.image;
        if (image.buffer16 != nullptr)
            FreeWithLabel(image.buffer16, kMemSubstance);
    }
}

template<class TransferFunction>
void ProceduralMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    constexpr bool kReading = std::is_same_v<TransferFunction, SerializedReader> || std::is_same_v<TransferFunction, SerializedSwapReader> ||
                              std::is_same_v<TransferFunction, TypeTreeReader>;
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReader>)
    {
        // Data up to version 2 may hold a single size in place of two. A stored 512 becomes 512 by
        // 512; when the field is absent, the width and height read above stay.
        if (transfer.VersionAtMost(2))
        {
            int32_t maximumSize = 0;
            transfer.Transfer(maximumSize, "m_MaximumSize");
            if (transfer.GetFieldFound())
                m_Width = m_Height = maximumSize;
        }
    }
    transfer.Transfer(m_GenerateMipmaps, "m_GenerateMipmaps");
    transfer.Align();
    transfer.Transfer(m_Textures, "m_Textures");
    // The flags are atomic, so the transfer works on a local copy and stores it back below.
    uint32_t flags = m_Flags.load();
    transfer.Transfer(flags, "m_Flags");
    if constexpr (kReading)
    {
        // The old loading-behaviour flag is turned into the field's value before the field itself
        // is transferred. A stored m_LoadingBehavior therefore wins, and data without one keeps
        // the value taken from the flag.
        m_LoadingBehavior = int32_t(flags & kProceduralOldLoadingBehavior);
        flags &= ~(kProceduralOldLoadingBehavior | kProceduralChangedWhileCached);
    }
    else
        flags &= ~kProceduralChangedWhileCached;
    m_Flags = flags;
    transfer.Transfer(m_LoadingBehavior, "m_LoadingBehavior");
    transfer.Transfer(m_SubstancePackage, "m_SubstancePackage");
    transfer.Transfer(m_Inputs, "m_Inputs");
    transfer.Transfer(m_PrototypeName, "m_PrototypeName");
    transfer.Transfer(m_AnimationUpdateRate, "m_AnimationUpdateRate");
    transfer.Transfer(m_Hash, "m_Hash");
    // An unnamed prototype takes the material's own name; Clone passes it on, so clones keep the
    // name of the material they came from.
    if (m_PrototypeName.empty())
        m_PrototypeName = GetName();
}
IMPLEMENT_TRANSFER_PASSES(ProceduralMaterial)

SubstanceInput* ProceduralMaterial::FindInput(const std::string& name)
{
    // The first exact match wins. The result points into m_Inputs and is good only while that
    // vector is not resized; both callers here hold the inputs mutex around the search and the
    // use.
    for (SubstanceInput& input : m_Inputs)
        if (input.name == name)
            return &input;
    return nullptr;
}

void ProceduralMaterial::PostLoad(int32_t loadMode)
{
    Material::PostLoad(loadMode);
    // The order matters: the alpha sources are looked up in resolvedTextures, which the first call
    // fills.
    ResolveTextures();
    ResolveAlphaSources();
    SubstanceSystem* system = GetSubstanceSystem();
    if (system == nullptr)
        return;
    // The two do-nothing behaviours skip the generation at load and wait for a RebuildTextures
    // call, but are still offered for animation below.
    if (m_LoadingBehavior != kProceduralLoadDoNothing && m_LoadingBehavior != kProceduralLoadDoNothingAndCache)
        system->QueueGeneration(this);
    system->RegisterAnimated(this);
}

void ProceduralMaterial::ResolveTextures()
{
    if (m_Textures.empty())
        MarkBroken();
    package = ResolveAs<SubstanceArchive>(m_SubstancePackage.GetInstanceID());
    if (package == nullptr)
    {
        m_SubstancePackage = PPtr<SubstanceArchive>();
        // A baked material that keeps its textures is not generated again, so it can do without
        // its package; any other behaviour is broken without one.
        if (m_LoadingBehavior != kProceduralLoadBakeAndKeep)
            MarkBroken();
    }
    size_t imageIndex = 0;
    for (SubstanceInput& input : m_Inputs)
    {
        if (input.internalType != Substance_IType_Image)
            continue;
        // Entries are added only for image inputs that have none yet, so resolving again keeps the
        // existing buffers and renews just the source. The zeroed record has size 0 by 0 until
        // ApplyTextureInput fills it.
        if (imageInputs.size() <= imageIndex)
        {
            imageInputs.emplace_back();
            imageInputs.back().record = new SubstanceTextureInput();
            std::memset(imageInputs.back().record, 0, sizeof(SubstanceTextureInput));
        }
        imageInputs[imageIndex].source = ResolveAs<Texture2D>(input.value.texture.GetInstanceID());
        // A reference to anything but a Texture2D is cleared, yet the input keeps its entry, so
        // the positions of later image inputs do not shift.
        if (imageInputs[imageIndex].source == nullptr)
            input.value.texture = PPtr<SubstanceTexture2DReference>();
        ++imageIndex;
    }
    resolvedTextures.resize(m_Textures.size(), nullptr);
    for (size_t i = 0; i < m_Textures.size(); ++i)
    {
        resolvedTextures[i] = ResolveAs<ProceduralTexture>(m_Textures[i].GetInstanceID());
        if (resolvedTextures[i] == nullptr)
        {
            m_Textures[i] = PPtr<ProceduralTexture>();
            MarkBroken();
            continue;
        }
        // A texture that has an owner keeps it. A fresh clone can therefore list its source's
        // textures without taking them over.
        if (resolvedTextures[i]->GetOwner() == nullptr)
            resolvedTextures[i]->SetOwner(this);
    }
}

void ProceduralMaterial::ResolveAlphaSources()
{
    for (ProceduralTexture* texture : resolvedTextures)
    {
        // Textures without an alpha source are passed over, and so are those whose stable source
        // is already known, which makes repeated calls harmless.
        if (texture == nullptr || texture->m_AlphaSource == 0 || texture->GetStableAlphaSource() != 0)
            continue;
        for (ProceduralTexture* source : resolvedTextures)
            if (source != nullptr && source->m_Type == texture->m_AlphaSource)
            {
                // The source's stable identifier goes into the upper 32 bits and the lower half is
                // kept: identifier 7 over a lower half of 5 gives 0x0000000700000005. The first
                // texture of the wanted type wins.
                texture->m_AlphaSourceUID = (uint64_t(source->GetStableIdentifier()) << 32) | uint32_t(texture->m_AlphaSourceUID);
                break;
            }
    }
}

void ProceduralMaterial::RebuildTextures()
{
    // Cloning comes first, so the generation queued below fills this material's own textures and
    // not the ones it shares with its source.
    if ((m_Flags & kProceduralNeedsOwnTextures) != 0)
        CloneTextures();
    if (m_LoadingBehavior == kProceduralLoadBakeAndKeep)
        return;
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->QueueGeneration(this);
}

void ProceduralMaterial::CloneTextures()
{
    // Cleared even when the next test returns, so a bake-and-keep clone goes on using the shared
    // textures and is not asked again.
    ClearFlags(kProceduralNeedsOwnTextures);
    if (m_LoadingBehavior == kProceduralLoadBakeAndKeep)
        return;
    for (PPtr<ProceduralTexture>& reference : m_Textures)
    {
        ProceduralTexture* source = ResolveAs<ProceduralTexture>(reference.GetInstanceID());
        ProceduralTexture* copy = source != nullptr ? ProceduralTexture::Clone(*source, this) : nullptr;
        // A copy that could not be made leaves an empty reference, and the ResolveTextures call
        // below then marks the material broken.
        reference = PPtr<ProceduralTexture>(copy != nullptr ? copy->GetInstanceID() : 0);
    }
    {
        Mutex::AutoLock lock(SubstanceInputsMutex());
        // The copies need all their outputs computed. Marking every input makes ApplyInputs push
        // it, and pushing is what adds the input's altered textures to the wanted set.
        for (SubstanceInput& input : m_Inputs)
            input.flags |= kSubstanceInputMustPush;
    }
    ResolveTextures();
    if (m_LoadingBehavior == kProceduralLoadDoNothing || m_LoadingBehavior == kProceduralLoadDoNothingAndCache)
        AddFlags(kProceduralGenerateAfterPacking);
}

ProceduralMaterial* ProceduralMaterial::Clone()
{
    // An object is built by hand in a fixed order: storage, constructor, instance ID, defaults,
    // post-load. The source's values are copied only after that, or the defaults would overwrite
    // them.
    void* memory = AllocateObjectStorage<ProceduralMaterial>(kMemBaseObject);
    if (memory == nullptr)
        return nullptr;
    ProceduralMaterial* clone = ::new (memory) ProceduralMaterial(kMemBaseObject, kCreateObjectDefault);
    AssignNewInstanceID(clone);
    clone->ResetToDefaults();
    clone->PostLoad(kPostLoadCreated);
    clone->m_SubstancePackage = m_SubstancePackage;
    clone->m_PrototypeName = m_PrototypeName;
    clone->m_Width = m_Width;
    clone->m_Height = m_Height;
    // Only the references are copied here; the textures themselves stay shared until CloneTextures
    // runs.
    clone->m_Textures = m_Textures;
    clone->m_AnimationUpdateRate = m_AnimationUpdateRate;
    {
        // The worker may be applying values to the source's inputs.
        Mutex::AutoLock lock(SubstanceInputsMutex());
        clone->m_Inputs = m_Inputs;
    }
    clone->m_LoadingBehavior = m_LoadingBehavior;
    // Three bits are taken out and two put back, so a clone is marked as one and asks for its own
    // textures, but does not inherit the fixed size and seed. ApplyInputs will then push its
    // $outputsize and $randomseed.
    clone->m_Flags = (m_Flags.load() & ~(kProceduralNeedsOwnTextures | kProceduralFixedSizeAndSeed | kProceduralClone)) |
                     kProceduralNeedsOwnTextures | kProceduralClone;
    // Needs the package, textures, inputs and loading behaviour copied above, since it resolves
    // the first three and uses the last to decide whether a missing package breaks the material.
    clone->ResolveTextures();
    // Its post-load step ran before it had the source's flags, so it was not listed as animated then:
    // a clone of an animated material, the one its renderer shows, would never see the time change.
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->RegisterAnimated(clone);
    return clone;
}

void ProceduralMaterial::ReloadAll(bool release, bool regenerate)
{
    // IDs are kept instead of pointers and looked up again at each turn, so a material that has
    // gone in the meantime is skipped.
    std::vector<int32_t> ids;
    FindObjectIDsOfClass(ClassIDs::ProceduralMaterial, &ids, false);
    if (ids.empty())
        return;
    SubstanceSystem* system = GetSubstanceSystem();
    // The worker has to finish first, because the loop below releases textures it could still be
    // filling.
    if (system != nullptr)
        system->WaitForIdle();
    for (int32_t id : ids)
    {
        Object* object = InstanceIDMapFind(id);
        if (object == nullptr || !IsDerivedFrom(object->GetClassID(), ClassIDs::ProceduralMaterial))
            continue;
        ProceduralMaterial* material = static_cast<ProceduralMaterial*>(object);
        // Without regenerate this starts false, and the call only releases. With both options on,
        // one texture that is neither baked nor generated is enough to keep its whole material
        // from being rebuilt.
        bool ok = regenerate;
        if (release)
            for (ProceduralTexture* texture : material->resolvedTextures)
            {
                if (texture == nullptr)
                    continue;
                const int32_t state = texture->GetUploadState();
                if (state == kProceduralUploadBaked || state == kProceduralUploadGenerated)
                {
                    texture->ForgetUploadedSize();
                    texture->ReleaseGpuCopy(false);
                }
                else
                    ok = false;
            }
        if (!ok)
            continue;
        // RebuildTextures queues nothing for this behaviour, so the textures are uploaded again
        // instead.
        if (material->m_LoadingBehavior == kProceduralLoadBakeAndKeep)
        {
            for (ProceduralTexture* texture : material->resolvedTextures)
                if (texture != nullptr)
                    texture->ReuploadGpuCopy();
        }
        else
            material->RebuildTextures();
    }
    // The rebuilds above are only queued; waiting here makes the call return after they have been
    // worked off.
    if (system != nullptr)
        system->WaitForIdle();
}

void ProceduralMaterial::ReleaseHandle()
{
    // Taking the pointer out and leaving null in one step means a second call finds nothing and
    // cannot lower the use count twice.
    if (SubstanceHandle* shared = handle.exchange(nullptr))
    {
        // Several materials can share one handle. The last user frees it, the engine's handle
        // before the linked data it was built on; the others only lower the count.
        if (shared->useCount == 1)
        {
            if (shared->engineHandle != nullptr)
                substanceHandleRelease(shared->engineHandle);
            if (shared->ownsLinkedData && shared->linkedData != nullptr)
                FreeWithLabel(shared->linkedData, kMemSubstance);
            // The destructor is called by hand because the memory goes back to the labelled
            // allocator, not to delete.
            shared->~SubstanceHandle();
            FreeWithLabel(shared, kMemSubstance);
        }
        else
            --shared->useCount;
    }
    // The next handle knows none of the current values, so every input is marked to be pushed
    // again, even when there was no handle to release.
    for (SubstanceInput& input : m_Inputs)
        input.flags |= kSubstanceInputMustPush;
}

void ProceduralMaterial::ReleaseBeforeDestroy()
{
    if (SubstanceSystem* system = GetSubstanceSystem())
    {
        // The removal waits for the worker's job on this material; the object lock is not held meanwhile.
        ObjectTableUnlockScope unlocked;
        system->RemoveMaterial(this);
    }
    // Comes after the removal, when the worker no longer has a job that could be using the handle.
    ReleaseHandle();
    // Textures outlive their material or go first; only live ones are told.
    for (size_t i = 0; i < resolvedTextures.size() && i < m_Textures.size(); ++i)
        if (resolvedTextures[i] != nullptr && InstanceIDMapFind(m_Textures[i].GetInstanceID()) == resolvedTextures[i] &&
            resolvedTextures[i]->GetOwner() == this)
            resolvedTextures[i]->SetOwner(nullptr);
    resolvedTextures.clear();
    Material::ReleaseBeforeDestroy();
}

void ProceduralMaterial::UpdateAnimation(float time)
{
    if (m_AnimationUpdateRate <= 0)
        return;
    // The rate is in milliseconds and the time in seconds: with a rate of 100 and the last update
    // at 2.0, the next one comes once the time is past 2.1. A time that runs backwards updates at
    // once.
    if (time < lastAnimationTime || time > lastAnimationTime + float(m_AnimationUpdateRate) / 1000.0f)
    {
        lastAnimationTime = time;
        SubstanceValue value;
        value.scalar[0] = time;
        // The new time is handed over before the rebuild is queued, so that the generation can
        // work with it.
        SetTimeInput(value);
        RebuildTextures();
    }
}

void ProceduralMaterial::SetTimeInput(const SubstanceValue& value)
{
    Mutex::AutoLock lock(SubstanceInputsMutex());
    // A material without a time input sends no request to the system.
    if (FindInput("$time") == nullptr)
        return;
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->SetInputValueAsync(this, "$time", value);
}

// Generation.

void ProceduralMaterial::ApplyInputValue(const std::string& name, const SubstanceValue& value)
{
    Mutex::AutoLock lock(SubstanceInputsMutex());
    SubstanceInput* input = FindInput(name);
    if (input == nullptr)
        return;
    SubstanceValue stored = value;
    const int count = SubstanceInputComponentCount(input->internalType);
    const bool integer = SubstanceInputTypeIsInteger(input->internalType);
    if (input->type == kSubstanceInputTypeEnum && !input->enumValues.empty())
    {
        // A value that is not in the list is replaced by the first item's: with items 1, 2 and 4,
        // a wanted 3 becomes 1. The minimum and maximum are not used for enums.
        const int32_t wanted = SubstanceTruncate(stored.scalar[0]);
        bool known = false;
        for (const SubstanceEnumItem& item : input->enumValues)
            known = known || item.value == wanted;
        if (!known)
            stored.scalar[0] = float(input->enumValues.front().value);
    }
    else
    {
        for (int i = 0; i < count; ++i)
        {
            float& v = stored.scalar[i];
            if (integer)
            {
                // For values from 0 up, adding a half before cutting the fraction rounds to the
                // nearest integer: 2.6 becomes 3.1 and then 3, while 2.4 becomes 2.9 and then 2.
                int32_t rounded = SubstanceTruncate(v + 0.5f);
                if ((input->flags & kSubstanceInputClamp) != 0)
                {
                    const int32_t low = SubstanceTruncate(input->minimum);
                    const int32_t high = SubstanceTruncate(input->maximum);
                    // The lower bound is applied last, so it wins should the two bounds be
                    // crossed.
                    if (rounded > high)
                        rounded = high;
                    if (rounded < low)
                        rounded = low;
                }
                v = float(rounded);
            }
            else if ((input->flags & kSubstanceInputClamp) != 0)
                v = v < input->minimum ? input->minimum : (v > input->maximum ? input->maximum : v);
        }
    }
    bool changed = false;
    if (input->type == kSubstanceInputTypeTexture)
    {
        // No comparison is made with the texture already set, so setting the same one again still
        // marks the input as changed.
        input->value.texture = stored.texture;
        changed = true;
    }
    else if (count > 0 && std::memcmp(input->value.scalar, stored.scalar, sizeof(float) * size_t(count)) != 0)
    {
        // The test above compares bytes and only the components the type has: 0.0 and -0.0 count
        // as different, while a NaN with the same bits counts as unchanged.
        std::memcpy(input->value.scalar, stored.scalar, sizeof(float) * size_t(count));
        changed = true;
    }
    if (changed)
    {
        input->flags |= kSubstanceInputChanged;
        if (m_LoadingBehavior == kProceduralLoadCache || m_LoadingBehavior == kProceduralLoadDoNothingAndCache)
            m_Flags.fetch_or(kProceduralChangedWhileCached);
    }
    // Setting the size or the seed of a material packed with both fixed unfixes them, even to the value
    // it has.
    if ((m_Flags & kProceduralFixedSizeAndSeed) != 0 && (name == "$outputsize" || name == "$randomseed"))
    {
        m_Flags.fetch_and(~kProceduralFixedSizeAndSeed);
        // The old handle was packed with both values fixed, so it goes before the material is
        // packed anew. Releasing it also marks all inputs, which gives the new handle their
        // current values.
        ReleaseHandle();
        PackSubstances({this});
    }
}

void ProceduralMaterial::ApplyTextureInput(unsigned int inputIndex, const SubstanceTextureInput* request)
{
    size_t k = 0;
    const SubstanceInput* input = nullptr;
    for (const SubstanceInput& candidate : m_Inputs)
    {
        // The match is tested before the count goes up, so k ends as the number of image inputs
        // before it, which is its index in imageInputs.
        if (candidate.internalIndex == inputIndex)
        {
            input = &candidate;
            break;
        }
        if (candidate.internalType == Substance_IType_Image)
            ++k;
    }
    if (input == nullptr || k >= imageInputs.size() || request == nullptr)
    {
        ErrorStringObject("Failed to push Substance texture input", GetInstanceID());
        return;
    }
    SubstanceImageInput& image = imageInputs[k];
    const uint32_t format = request->pixelFormat;
    int channels = 0;
    TextureFormat imageType = kTexFormatRGBA32;
    // Adding 16 to a format keeps its channel count and doubles the bytes per channel. One-channel
    // formats are still read as RGB24, because their value is averaged from three channels below.
    switch (format)
    {
        case 0: case 16: channels = 4; imageType = kTexFormatRGBA32; break;
        case 8: case 24: channels = 3; imageType = kTexFormatRGB24; break;
        case 12: case 28: channels = 1; imageType = kTexFormatRGB24; break;
        default:
        {
            char message[512];
            std::snprintf(message, sizeof(message), "Failed to push Substance texture input : unsupported format %d for input %s of material %s",
                          int(format), input->name.c_str(), GetName());
            ErrorString(message);
            return;
        }
    }
    const bool wide = (format & 16u) != 0;
    // For format 24 this is 3 channels shifted by one, so 6 bytes per pixel.
    const int bytesPerPixel = channels << (wide ? 1 : 0);
    const int32_t width = request->level0Width;
    const int32_t height = request->level0Height;
    SubstanceTextureInput& copy = *image.record;
    // Buffers are reused while the size and format stay the same. An 8-bit one-channel input is
    // the exception: its image was replaced by an Alpha8 one at the last call, so it fails the
    // format test and is allocated again.
    if (copy.level0Width != width || copy.level0Height != height || copy.pixelFormat != request->pixelFormat || image.image == nullptr ||
        image.image->GetFormat() != imageType || (wide && image.buffer16 == nullptr))
    {
        std::memcpy(&copy, request, sizeof(SubstanceTextureInput));
        // The request's own pixel pointer is not kept; the record is pointed at memory owned by
        // this entry further down.
        copy.mTexture.buffer = nullptr;
        copy.mTexture.width = uint16_t(width);
        copy.mTexture.height = uint16_t(height);
        copy.mTexture.pixelFormat = uint8_t(format);
        copy.mTexture.channelsOrder = 0;
        copy.mTexture.mipmapCount = request->mipmapCount;
        if (image.image == nullptr)
            image.image = new ImageBuffer();
        image.image->Allocate(width, height, imageType);
        if (image.buffer16 != nullptr)
            FreeWithLabel(image.buffer16, kMemSubstance);
        image.buffer16 = nullptr;
        if (wide)
        {
            // The product is taken in 64 bits: 16384 by 16384 at 8 bytes is 2147483648, one more
            // than an int32 can hold. A side of zero or less gives 0 bytes and ends like a failed
            // allocation.
            const uint64_t bytes = uint64_t(width > 0 ? width : 0) * uint64_t(height > 0 ? height : 0) * uint64_t(bytesPerPixel);
            image.buffer16 = bytes == 0 ? nullptr
                                        : static_cast<uint8_t*>(AllocateAlignedWithLabel(size_t(bytes), 16, kMemSubstance,
                                                                                          kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
            if (image.buffer16 == nullptr)
            {
                ErrorString("Could not allocate memory for textureInput.buffer (ApplyTextureInput)");
                return;
            }
            // The engine reads the 16-bit buffer, while the 8-bit image stays as the place the
            // source texture is read into.
            copy.mTexture.buffer = image.buffer16;
        }
        else
            copy.mTexture.buffer = image.image->GetData();
    }
    ImageBuffer& converted = *image.image;
    if (!converted.HasData())
    {
        copy.mTexture.buffer = nullptr;
        return;
    }
    bool read = false;
    // An input without a texture is filled with zeros, while one whose texture cannot be read logs
    // two errors and turns opaque red.
    if (image.source == nullptr)
        converted.Clear(0, 0, 0, 0, 3);
    else if (image.source->ReadImage(converted, 0))
        read = true;
    else
    {
        ErrorStringObject("Incorrect ProceduralMaterial input", GetInstanceID());
        ErrorStringObject(image.source->GetTextureData() != nullptr
                              ? "ProceduralMaterial: Texture input is compressed in undecompressable format, you should switch it to RAW, then reimport the material"
                              : "ProceduralMaterial: Unexpected error (Texture input is not in RAM), try a reimport",
                          image.source->GetInstanceID());
        converted.Clear(255, 0, 0, 255, 3);
    }
    // Only an image that was really read needs flipping; a fill of one colour is the same either
    // way up.
    if (read)
        FlipImageView(converted);
    // A filled image goes through the same conversion, so the engine reads the colour in its own
    // layout rather than what the 16-bit buffer or the one-channel reading held before.
    const int sourceBytes = ImageViewPixelBytes(converted.GetFormat());
    const size_t pixels = size_t(width) * size_t(height);
    const uint8_t* from = converted.GetData();
    if (channels == 1 && wide)
    {
        for (size_t i = 0; i < pixels; ++i)
        {
            const uint8_t* pixel = from + i * size_t(sourceBytes);
            // The sum is scaled by 256 before the division, which keeps part of the fraction: 10,
            // 20 and 30 give 15360 / 3 = 5120, stored low byte first as 0 and 20.
            const uint32_t value = ((uint32_t(pixel[0]) + pixel[1] + pixel[2]) << 8) / 3;
            image.buffer16[i * 2] = uint8_t(value);
            image.buffer16[i * 2 + 1] = uint8_t(value >> 8);
        }
    }
    else if (channels == 1)
    {
        ImageBuffer* single = new ImageBuffer(width, height, kTexFormatAlpha8);
        if (single->HasData())
            for (size_t i = 0; i < pixels; ++i)
            {
                const uint8_t* pixel = from + i * size_t(sourceBytes);
                single->GetData()[i] = uint8_t((uint32_t(pixel[0]) + pixel[1] + pixel[2]) / 3);
            }
        // The record still points into the old image at this moment, so its buffer has to be moved
        // to the new one right after.
        delete image.image;
        image.image = single;
        copy.mTexture.buffer = single->GetData();
    }
    else if (wide)
    {
        for (size_t i = 0; i < pixels * size_t(channels); ++i)
        {
            // Multiplying by 257 spreads 0 to 255 over the full 16-bit range: 255 becomes 65535,
            // and 128 becomes 32896, which is the byte 0x80 twice.
            const uint32_t value = uint32_t(from[i]) * 257u;
            image.buffer16[i * 2] = uint8_t(value);
            image.buffer16[i * 2 + 1] = uint8_t(value >> 8);
        }
    }
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->RegisterHandleUser(GetEngineHandle(), this);
}

void ProceduralMaterial::FreeImageInputs()
{
    for (SubstanceImageInput& image : imageInputs)
    {
        // The pointer is cleared only when it refers to the image being deleted. For a 16-bit
        // input it refers to buffer16, which is kept. The next ApplyTextureInput finds no image
        // and allocates again.
        if (image.image != nullptr && image.record != nullptr && image.record->mTexture.buffer == image.image->GetData())
            image.record->mTexture.buffer = nullptr;
        delete image.image;
        image.image = nullptr;
    }
}

// False comes back only when the material is not readable and no output needed computing. A broken
// material, a full cache hit and a missing engine handle all return true.
bool ProceduralMaterial::GenerateTextures(SubstanceOutputMap& outputs)
{
    if (IsBroken())
        return true;
    std::set<uint32_t> fromCache;
    if (LoadCachedOutputs(fromCache))
    {
        // Only the must-push mark is dropped; an input flagged as changed stays flagged for the
        // next generation.
        for (SubstanceInput& input : m_Inputs)
            input.flags &= ~kSubstanceInputMustPush;
        return true;
    }
    SubstanceSystem* system = GetSubstanceSystem();
    if (system == nullptr || GetEngineHandle() == nullptr)
        return true;
    system->ActivateBudget();
    bool changed = false;
    std::set<uint32_t> wanted;
    // Pass 0 pushes the flagged values and requests the outputs they alter; pass 1 sends hints and
    // repeats the request as a hint. The input flags are cleared in pass 1 alone, since pass 0
    // still has to read them.
    ApplyInputs(changed, 0, wanted);
    // A readable material requests all its outputs at each generation, not just the altered ones.
    if (IsReadable())
        for (ProceduralTexture* texture : resolvedTextures)
            if (texture != nullptr)
                wanted.insert(texture->GetStableIdentifier());
    SelectOutputs(changed, 0, wanted, fromCache);
    ApplyInputs(changed, 1, wanted);
    SelectOutputs(changed, 1, wanted, fromCache);
    if (!IsReadable() && !changed)
    {
        // Requests left in the handle would otherwise be carried into its next computation.
        substanceHandleClearRequests(GetEngineHandle());
        return false;
    }
    // A failed start is only logged; the requests are still cleared and the storing step still
    // runs.
    if (substanceHandleCompute(GetEngineHandle(), 0) != 0)
        ErrorStringObject("Failed to start substance computation", GetInstanceID());
    substanceHandleClearRequests(GetEngineHandle());
    StoreCachedOutputs(outputs, fromCache);
    return true;
}

void ProceduralMaterial::ApplyInputs(bool& changed, int pass, std::set<uint32_t>& wanted)
{
    SubstanceEngineHandle* engine = GetEngineHandle();
    const bool fixed = (m_Flags & kProceduralFixedSizeAndSeed) != 0;
    size_t imageIndex = 0;
    for (SubstanceInput& input : m_Inputs)
    {
        const bool isImage = input.internalType == Substance_IType_Image;
        // The position is taken and advanced before anything can skip the input, so k stays in
        // step with imageInputs.
        const size_t k = imageIndex;
        if (isImage)
            ++imageIndex;
        // Values for these two are not pushed while they are fixed; ApplyInputValue lifts the flag
        // and packs again when one of them is set.
        if (fixed && (input.name == "$outputsize" || input.name == "$randomseed"))
            continue;
        if (pass == 1)
        {
            if ((input.flags & (kSubstanceInputChanged | kSubstanceInputAlwaysHinted)) != 0)
            {
                // The never-hinted flag holds back only the call to the engine; the input still
                // counts as changed and has its mark cleared.
                if ((input.flags & kSubstanceInputNeverHinted) == 0 &&
                    substanceHandleSetInput(engine, Substance_Input_Hint, input.internalIndex, uint32_t(input.internalType), nullptr, nullptr) != 0)
                    ErrorStringObject("Failed to apply substance input as hint", GetInstanceID());
                changed = true;
                input.flags &= ~kSubstanceInputChanged;
            }
            if ((input.flags & kSubstanceInputMustPush) != 0)
            {
                changed = true;
                input.flags &= ~kSubstanceInputMustPush;
            }
            continue;
        }
        if ((input.flags & (kSubstanceInputChanged | kSubstanceInputMustPush)) == 0)
            continue;
        unsigned int result = 0;
        bool pushed = true;
        if (input.internalType >= 0 && input.internalType <= 3)
            result = substanceHandleSetInput(engine, Substance_Input_Value, input.internalIndex, uint32_t(input.internalType),
                                             input.value.scalar, nullptr);
        else if (SubstanceInputTypeIsInteger(input.internalType))
        {
            // Values are stored as floats but pushed as int32 for these types. All four are
            // converted whatever the type's component count.
            const int32_t values[4] = {SubstanceTruncate(input.value.scalar[0]), SubstanceTruncate(input.value.scalar[1]),
                                       SubstanceTruncate(input.value.scalar[2]), SubstanceTruncate(input.value.scalar[3])};
            result = substanceHandleSetInput(engine, Substance_Input_Value, input.internalIndex, uint32_t(input.internalType), values, nullptr);
        }
        else if (isImage)
        {
            if (k < imageInputs.size())
                result = substanceHandleSetInput(engine, Substance_Input_Value, input.internalIndex, uint32_t(input.internalType),
                                                 imageInputs[k].record, nullptr);
            else
            {
                ErrorStringObject("failed to apply substance input image", GetInstanceID());
                pushed = false;
            }
        }
        else
        {
            ErrorStringObject("unsupported substance input type", GetInstanceID());
            pushed = false;
        }
        if (pushed && result != 0)
            ErrorStringObject("Failed to apply substance input", GetInstanceID());
        // This also runs after a failed push, so the outputs that depend on the input are
        // requested all the same.
        wanted.insert(input.alteredTexturesUID.begin(), input.alteredTexturesUID.end());
    }
}

void ProceduralMaterial::SelectOutputs(bool& changed, int pass, std::set<uint32_t>& wanted, const std::set<uint32_t>& fromCache)
{
    // A texture with a source width of 0 is requested even when no input has changed.
    if (pass == 0)
        for (ProceduralTexture* texture : resolvedTextures)
            if (texture != nullptr && texture->GetSourceWidth() == 0)
            {
                wanted.insert(texture->GetStableIdentifier());
                changed = true;
            }
    SubstanceSystem* system = GetSubstanceSystem();
    // The target map belongs to the system, not to the material, so it is emptied and filled anew
    // in both passes.
    system->outputTargets.clear();
    std::vector<uint32_t> requests;
    for (ProceduralTexture* texture : resolvedTextures)
    {
        if (texture == nullptr)
            continue;
        const uint32_t stable = texture->GetStableIdentifier();
        // The wanted and cached sets hold stable identifiers, while the target map and the
        // engine's requests use the current ones; the two must not be mixed.
        if (wanted.count(stable) != 0 && fromCache.count(stable) == 0)
        {
            system->outputTargets[texture->GetCurrentIdentifier()] = texture;
            requests.push_back(texture->GetCurrentIdentifier());
        }
    }
    // With nothing to request, both results are reset. An empty wanted set in pass 0 leads to no
    // requests in pass 1 as well, and GenerateTextures then leaves without computing unless the
    // material is readable.
    if (requests.empty())
    {
        wanted.clear();
        changed = false;
        return;
    }
    const unsigned int flags = pass == 0 ? Substance_Request_Outputs : (Substance_Request_Outputs | Substance_Request_Hint);
    if (substanceHandleRequestOutputs(GetEngineHandle(), flags, requests.data(), unsigned(requests.size()), nullptr) != 0)
        ErrorStringObject("Failed to apply substance texture outputs", GetInstanceID());
}
