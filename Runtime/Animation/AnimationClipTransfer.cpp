// The stored form of AnimationClip (class version 6) and of the records it holds.
#include "Runtime/Animation/AnimationClip.h"

#include <type_traits>

#include "Runtime/SkeletalAnimation/ClipMuscleConstant.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Mesh/CompressedAnimationCurve.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
// Moves an animation clip and the records it holds through the serialization passes, field by
// field, with one templated routine per type. The clip's routine branches at compile time on the
// kind of pass, because writing, reading, describing and reference passes treat rotation curves
// and the compiled clip differently. Order carries meaning: m_Compressed decides how the rotation
// curves that follow are handled, and m_MuscleClipSize must be known before the compiled clip is
// made. After a read, older data is upgraded in place and the compiled clip is checked before the
// clip keeps it.
constexpr uint32_t kClipHideInTreeFlag = 0x1;
constexpr uint32_t kClipCompressionFlag = 0x10;
constexpr uint32_t kClipVectorNodeFlag = 0x200000;

// True for the three passes that fill a clip from stored data. The clip's Transfer selects its
// reading branch by this, so a reader type left out here would drop to the last branch and load no
// rotation curves.
template<class TransferFunction>
constexpr bool kClipReader = std::is_same_v<TransferFunction, SerializedReader> || std::is_same_v<TransferFunction, SerializedSwapReader> ||
                             std::is_same_v<TransferFunction, TypeTreeReader>;

// The bounds as the clip stores them: its two vectors marked as vector nodes.
struct ClipBoundsField
{
    // A reference, so a reading pass writes straight into the clip's own bounds and nothing has to
    // be copied back.
    AABB& box;
    static const char* GetTypeString() { return "AABB"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(box.center, "m_Center", kClipVectorNodeFlag);
        transfer.Transfer(box.extent, "m_Extent", kClipVectorNodeFlag);
    }
};

uint32_t ClipCrc32(const char* text) { return ComputeCrc32(text, std::char_traits<char>::length(text)); }

// Files written before the generic bindings were stored with the compiled clip: the bindings follow
// from its value array, one per animated value.
void ClipAppendBindingsFromCompiledValues(const ClipMuscleConstant* constant, std::vector<GenericBinding>& bindings)
{
    // Without a compiled clip or a value binding there is nothing to derive, and the list stays as
    // it was.
    if (constant == nullptr || constant->m_Clip.IsNull() || constant->m_Clip->m_Binding.IsNull())
        return;
    const OffsetArray<ValueConstant>& values = constant->m_Clip->m_Binding->m_ValueArray;
    const uint32_t position = ClipCrc32("PositionX");
    const uint32_t rotation = ClipCrc32("QuaternionX");
    const uint32_t scale = ClipCrc32("ScaleX");
    // The step depends on the value found, so the loop header has none. A position or scale takes
    // three consecutive values, a rotation four, anything else one. For a position, a rotation and
    // one float (8 values), i goes 0, 3, 7, 8 and three bindings result.
    for (uint32_t i = 0; i < values.count;)
    {
        const ValueConstant& value = values[i];
        GenericBinding binding;
        // Only the X component is recognized, so the components of one property must be adjacent
        // and start with X. The whole group then becomes a single binding.
        if (value.m_TypeID == position || value.m_TypeID == rotation || value.m_TypeID == scale)
        {
            // For a transform value m_ID identifies the path and the attribute becomes a code: 1
            // position, 2 rotation, 3 scale. In the other branch m_ID is the attribute itself and
            // the path is left as constructed.
            binding.path = value.m_ID;
            binding.attribute = value.m_TypeID == position ? 1u : value.m_TypeID == rotation ? 2u : 3u;
            binding.classID = ClassIDs::Transform;
            i += value.m_TypeID == rotation ? 4 : 3;
        }
        else
        {
            binding.attribute = value.m_ID;
            binding.classID = ClassIDs::Animator;
            i += 1;
        }
        bindings.push_back(binding);
    }
}

// Restores the transfer's user data when the compiled clip has been transferred.
template<class TransferFunction>
struct ClipAllocatorScope
{
    TransferFunction& transfer;
    // Read in the constructor's initializer list, before its body installs the allocator; this is
    // the value the destructor puts back.
    void* previous;
    ClipAllocatorScope(TransferFunction& t, skarvel::memory::Allocator* allocator) : transfer(t), previous(t.GetUserData())
    {
        transfer.SetUserData(allocator);
    }
    ~ClipAllocatorScope() { transfer.SetUserData(previous); }
};
} // namespace

// ---- records ----

template<class TransferFunction>
void QuaternionCurve::Transfer(TransferFunction& transfer)
{
    // The cached hash is not transferred, so a newly made record starts at 0 and the binder
    // computes it from the loaded path.
    transfer.Transfer(curve, "curve");
    transfer.Transfer(path, "path");
    // Text has variable length; the padding lets whatever follows start on an aligned position.
    // Readers and writers share this call, so they stay in step.
    transfer.Align();
}

template<class TransferFunction>
void Vector3Curve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(curve, "curve");
    transfer.Transfer(path, "path");
    transfer.Align();
}

template<class TransferFunction>
void FloatCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(curve, "curve");
    // Each of the two texts is padded separately, and here the attribute comes before the path.
    // Changing the order or dropping one Align changes the stored layout.
    transfer.Transfer(attribute, "attribute");
    transfer.Align();
    transfer.Transfer(path, "path");
    transfer.Align();
    transfer.Transfer(classID, "classID");
    transfer.Transfer(script, "script");
}

template<class TransferFunction>
void PPtrKeyframe::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(time, "time");
    transfer.Transfer(value, "value");
}

template<class TransferFunction>
void PPtrCurve::Transfer(TransferFunction& transfer)
{
    // The keys are stored under the name "curve", unlike the member. Renaming the string would
    // keep a reader that matches fields by name from finding them.
    transfer.Transfer(keys, "curve");
    transfer.Transfer(attribute, "attribute");
    transfer.Align();
    transfer.Transfer(path, "path");
    transfer.Align();
    transfer.Transfer(classID, "classID");
    transfer.Transfer(script, "script");
}

template<class TransferFunction>
void GenericBinding::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(path, "path");
    transfer.Transfer(attribute, "attribute");
    // The script is held as a bare instance ID, so it is wrapped in a PPtr to be transferred as an
    // object reference. A pass that loads or remaps it changes only this temporary; the assignment
    // after the transfer brings the result back into the binding.
    PPtr<Object> scriptReference(script);
    transfer.Transfer(scriptReference, "script");
    script = scriptReference.GetInstanceID();
    transfer.Transfer(classID, "classID");
    transfer.Transfer(customType, "customType");
    transfer.Transfer(isPPtrCurve, "isPPtrCurve");
}

template<class TransferFunction>
void AnimationClipBindingConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(genericBindings, "genericBindings");
    transfer.Transfer(pptrCurveMapping, "pptrCurveMapping");
}

template<class TransferFunction>
void AnimationEvent::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(time, "time");
    transfer.Transfer(functionName, "functionName");
    transfer.Align();
    transfer.Transfer(data, "data");
    transfer.Align();
    transfer.Transfer(objectReferenceParameter, "objectReferenceParameter");
    transfer.Transfer(floatParameter, "floatParameter");
    transfer.Transfer(intParameter, "intParameter");
    transfer.Transfer(messageOptions, "messageOptions");
}

// The Transfer bodies exist only in this source file, so other sources can link only to the
// instantiations made here. A new record type needs its own line.
INSTANTIATE_TRANSFER_ROUTINE(QuaternionCurve)
INSTANTIATE_TRANSFER_ROUTINE(Vector3Curve)
INSTANTIATE_TRANSFER_ROUTINE(FloatCurve)
INSTANTIATE_TRANSFER_ROUTINE(PPtrKeyframe)
INSTANTIATE_TRANSFER_ROUTINE(PPtrCurve)
INSTANTIATE_TRANSFER_ROUTINE(GenericBinding)
INSTANTIATE_TRANSFER_ROUTINE(AnimationClipBindingConstant)
INSTANTIATE_TRANSFER_ROUTINE(AnimationEvent)

// ---- the clip ----

template<class TransferFunction>
void AnimationClip::Transfer(TransferFunction& transfer)
{
    transfer.SetFieldVersion(kSerializedVersion);
    Super::Transfer(transfer);
    // The flags come first, so that a reader knows m_Compressed before it meets the rotation curves.
    transfer.Transfer(m_Legacy, "m_Legacy");
    transfer.Transfer(m_Compressed, "m_Compressed", kClipCompressionFlag);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", kClipCompressionFlag);
    // Pads after the run of bools, so that the curve list behind them starts aligned.
    transfer.Align();

    // Evaluated after the flags have been transferred, so a reader uses the loaded m_Compressed
    // and reaches the same answer as the writer did, given the same transfer flag. An uncompressed
    // clip ignores the omit flag.
    const bool omitCompressed = m_Compressed && transfer.HasFlag(kTransferOmitCompressedCurves);
    if constexpr (std::is_same_v<TransferFunction, SerializedWriter>)
    {
        std::vector<QuaternionCurve> none;
        std::vector<CompressedAnimationCurve> compressed;
        if (m_Compressed)
        {
            // A compressed clip still writes m_RotationCurves, but empty, so the field keeps its
            // place while the rotations travel in the packed list. With the omit flag the packed
            // field is absent altogether, not merely empty.
            transfer.Transfer(none, "m_RotationCurves", kClipHideInTreeFlag);
            if (!omitCompressed)
            {
                CompressRotationCurves(compressed);
                transfer.Transfer(compressed, "m_CompressedRotationCurves", kClipHideInTreeFlag);
            }
        }
        else
        {
            transfer.Transfer(m_RotationCurves, "m_RotationCurves", kClipHideInTreeFlag);
            // The list is empty here; it is written so that an uncompressed clip has both fields
            // too.
            transfer.Transfer(compressed, "m_CompressedRotationCurves", kClipHideInTreeFlag);
        }
    }
    else if constexpr (kClipReader<TransferFunction>)
    {
        if (m_Compressed)
        {
            // Read into a throwaway list to get past the field without touching m_RotationCurves,
            // which is filled from the packed curves instead. If those are omitted, the clip's
            // rotation curves stay as they were.
            std::vector<QuaternionCurve> dropped;
            transfer.Transfer(dropped, "m_RotationCurves", kClipHideInTreeFlag);
            if (!omitCompressed)
            {
                std::vector<CompressedAnimationCurve> compressed;
                transfer.Transfer(compressed, "m_CompressedRotationCurves", kClipHideInTreeFlag);
                // Only the type tree reader can report a field as missing. In that case unpacking
                // is skipped, since the empty list would say nothing about the clip's rotations.
                bool present = true;
                if constexpr (std::is_same_v<TransferFunction, TypeTreeReader>)
                    present = transfer.GetFieldFound();
                if (present)
                    DecompressRotationCurves(compressed);
            }
        }
        else
        {
            transfer.Transfer(m_RotationCurves, "m_RotationCurves", kClipHideInTreeFlag);
            std::vector<CompressedAnimationCurve> dropped;
            transfer.Transfer(dropped, "m_CompressedRotationCurves", kClipHideInTreeFlag);
        }
    }
    else if constexpr (std::is_same_v<TransferFunction, TypeTreeBuilder>)
    {
        // Lists both fields in the writer's order whether or not the clip is compressed; only the
        // omit condition removes the packed one.
        transfer.Transfer(m_RotationCurves, "m_RotationCurves", kClipHideInTreeFlag);
        if (!omitCompressed)
        {
            std::vector<CompressedAnimationCurve> described;
            transfer.Transfer(described, "m_CompressedRotationCurves", kClipHideInTreeFlag);
        }
    }
    else
    {
        // The reference pass: rotation curves hold no references, but the compression runs as a save
        // would run it (its warning included); the result is dropped.
        if (m_Compressed && !omitCompressed)
        {
            std::vector<CompressedAnimationCurve> dropped;
            CompressRotationCurves(dropped);
        }
    }

    transfer.Transfer(m_PositionCurves, "m_PositionCurves", kClipHideInTreeFlag);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", kClipHideInTreeFlag);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", kClipHideInTreeFlag);
    transfer.Transfer(m_PPtrCurves, "m_PPtrCurves", kClipHideInTreeFlag);
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    ClipBoundsField bounds{m_Bounds};
    transfer.Transfer(bounds, "m_Bounds");

    if constexpr (std::is_same_v<TransferFunction, TypeTreeReader>)
    {
        // Version 4 and earlier stored the root motion under the motion curves' names.
        if (transfer.VersionAtMost(4) && !HasMuscleCurves())
        {
            // Works on the float curves already loaded above and compares whole attribute names on
            // Animator curves only. "MotionT.x" becomes "RootT.x" there, while the same text under
            // another ClassID is left alone.
            static const char* const kRenamed[7][2] = {{"MotionT.x", "RootT.x"}, {"MotionT.y", "RootT.y"}, {"MotionT.z", "RootT.z"},
                                                       {"MotionQ.x", "RootQ.x"}, {"MotionQ.y", "RootQ.y"}, {"MotionQ.z", "RootQ.z"},
                                                       {"MotionQ.w", "RootQ.w"}};
            for (FloatCurve& curve : m_FloatCurves)
            {
                if (curve.classID != ClassIDs::Animator)
                    continue;
                for (const auto& pair : kRenamed)
                    if (curve.attribute == pair[0])
                    {
                        curve.attribute = pair[1];
                        break;
                    }
            }
        }
        // Version 5 and earlier kept the legacy mark as an animation type; without it a clip is legacy.
        if (transfer.VersionAtMost(5))
        {
            // The initial 1 survives when the field is not found, which makes the clip legacy. A
            // stored 2 gives false. Either way the result replaces the m_Legacy transferred at the
            // top.
            int32_t animationType = 1;
            transfer.Transfer(animationType, "m_AnimationType");
            m_Legacy = animationType == 1;
        }
    }

    // Must precede the compiled clip: EnsureMuscleClip reserves the allocator at this size, which
    // on a read is the stored one.
    transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
    if constexpr (std::is_same_v<TransferFunction, TypeTreeBuilder>)
    {
        // Described from a default constant, whatever the clip holds.
        ClipMuscleConstant described;
        transfer.Transfer(described, "m_MuscleClip");
    }
    else if constexpr (!std::is_same_v<TransferFunction, PPtrRemapper>)
    {
        // Runs for writers as well, so a clip without a compiled form still has a default one to
        // transfer. A size of 0 is what tells such a placeholder from a real compiled clip.
        EnsureMuscleClip();
        {
            // Offers the clip's allocator to the nested transfers through the user data. The
            // enclosing braces end the scope here, so the bindings and events further down see the
            // previous user data again.
            ClipAllocatorScope<TransferFunction> scope(transfer, &m_ClipAllocator);
            if (m_MuscleClip != nullptr)
                transfer.Transfer(*m_MuscleClip, "m_MuscleClip");
        }
        if constexpr (std::is_same_v<TransferFunction, SerializedReader> || std::is_same_v<TransferFunction, SerializedSwapReader> ||
                      std::is_same_v<TransferFunction, TypeTreeReader>)
        {
            // A damaged compiled clip would send evaluation outside its curves: the clip then keeps none.
            std::string problem;
            // The tests run left to right: a null clip is never dereferenced, and one of size 0 is
            // not checked, as GetCompiledClip does not hand it out.
            if (m_MuscleClip != nullptr && m_MuscleClipSize != 0 && !CheckClipMuscleConstant(*m_MuscleClip, problem))
            {
                ErrorStringObject(FormatToString("The Animation Clip (%s) cannot be played: %s.", EscapeStoredText(GetName()).c_str(), problem.c_str()), GetInstanceID());
                ReleaseCompiledData();
            }
        }
    }
    transfer.Transfer(m_ClipBindingConstant, "m_ClipBindingConstant");
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReader>)
        ClipAppendBindingsFromCompiledValues(m_MuscleClip, m_ClipBindingConstant.genericBindings);
    transfer.Transfer(m_Events, "m_Events", kClipHideInTreeFlag);
}

IMPLEMENT_TRANSFER_PASSES(AnimationClip)
