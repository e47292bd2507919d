/*
 * Moves a compiled clip between memory and its serialized form, and checks a loaded one before
 * evaluation. Each record has one Transfer template that names its fields in stored order and
 * passes nested records on, so ClipMuscleConstant reaches the curve tables through Clip. Data
 * behind offset pointers goes through the blob_transfer helpers. Transfer tests no count or index
 * itself; CheckClipMuscleConstant does that on the finished constant.
 */
#include "Runtime/SkeletalAnimation/ClipMuscleConstant.h"

#include <algorithm>

#include "Runtime/SkeletalAnimation/Internal/BlobTransfer.h"

using blob_transfer::TransferOffsetArray;
using blob_transfer::TransferOffsetRecord;
using blob_transfer::TransferStaticVector;

template<class TransferFunction>
void StreamedClip::Transfer(TransferFunction& transfer)
{
    // The word count says nothing direct about the number of curves, since keys vary per block, so
    // curveCount is stored beside the stream.
    TransferOffsetArray(transfer, data, "data");
    transfer.Transfer(curveCount, "curveCount");
}

template<class TransferFunction>
void DenseClip::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_FrameCount, "m_FrameCount");
    transfer.Transfer(m_CurveCount, "m_CurveCount");
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_BeginTime, "m_BeginTime");
    // Samples lie frame by frame, at frame * m_CurveCount + curve: with 3 curves, curve 1 of frame
    // 2 is sample 7.
    TransferOffsetArray(transfer, m_SampleArray, "m_SampleArray");
}

template<class TransferFunction>
void ConstantClip::Transfer(TransferFunction& transfer)
{
    // One value per curve, so the array's count doubles as the curve count.
    TransferOffsetArray(transfer, data, "data");
}

template<class TransferFunction>
void Clip::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_StreamedClip, "m_StreamedClip");
    transfer.Transfer(m_DenseClip, "m_DenseClip");
    transfer.Transfer(m_ConstantClip, "m_ConstantClip");
    TransferOffsetRecord(transfer, m_Binding, "m_Binding");
}

template<class TransferFunction>
void ValueDelta::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Start, "m_Start");
    transfer.Transfer(m_Stop, "m_Stop");
}

ClipMuscleConstant::ClipMuscleConstant()
{
    // A zero would name curve 0, and CheckClipMuscleConstant would then refuse a constant without
    // a clip; -1 names none.
    std::fill(m_IndexArray, m_IndexArray + kIndexArrayCapacity, -1);
}

template<class TransferFunction>
void ClipMuscleConstant::Transfer(TransferFunction& transfer)
{
    transfer.SetFieldVersion(kSerializedVersion);
    transfer.Transfer(m_DeltaPose, "m_DeltaPose");
    transfer.Transfer(m_StartX, "m_StartX");
    transfer.Transfer(m_LeftFootStartX, "m_LeftFootStartX");
    transfer.Transfer(m_RightFootStartX, "m_RightFootStartX");
    transfer.Transfer(m_AverageSpeed, "m_AverageSpeed");
    TransferOffsetRecord(transfer, m_Clip, "m_Clip");
    transfer.Transfer(m_StartTime, "m_StartTime");
    transfer.Transfer(m_StopTime, "m_StopTime");
    transfer.Transfer(m_OrientationOffsetY, "m_OrientationOffsetY");
    transfer.Transfer(m_Level, "m_Level");
    transfer.Transfer(m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(m_AverageAngularSpeed, "m_AverageAngularSpeed");
    TransferStaticVector(transfer, m_IndexArray, kIndexArrayCapacity, "m_IndexArray", sizeof(int32_t));
    TransferOffsetArray(transfer, m_ValueArrayDelta, "m_ValueArrayDelta");
    transfer.Transfer(m_Mirror, "m_Mirror");
    transfer.Transfer(m_LoopTime, "m_LoopTime");
    transfer.Transfer(m_LoopBlend, "m_LoopBlend");
    // Must stay after the transfer of m_LoopBlend, whose value it copies over whatever m_LoopTime
    // holds.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReader>)
    {
        // Before version 2 a blended loop was the only loop there was.
        if (transfer.VersionAtMost(1))
            m_LoopTime = m_LoopBlend;
    }
    transfer.Transfer(m_LoopBlendOrientation, "m_LoopBlendOrientation");
    transfer.Transfer(m_LoopBlendPositionY, "m_LoopBlendPositionY");
    transfer.Transfer(m_LoopBlendPositionXZ, "m_LoopBlendPositionXZ");
    transfer.Transfer(m_KeepOriginalOrientation, "m_KeepOriginalOrientation");
    transfer.Transfer(m_KeepOriginalPositionY, "m_KeepOriginalPositionY");
    transfer.Transfer(m_KeepOriginalPositionXZ, "m_KeepOriginalPositionXZ");
    transfer.Transfer(m_HeightFromFeet, "m_HeightFromFeet");
    transfer.Align();
}

bool CheckClipMuscleConstant(const ClipMuscleConstant& constant, std::string& problem)
{
    // Evaluation sets aside a sample and, for streamed curves, a key for every curve a clip names, so
    // the count is bounded: far above any clip's, far below what a stored count could claim.
    constexpr uint64_t kMaxClipCurves = uint64_t(1) << 18;
    const Clip* clip = constant.m_Clip.Get();
    uint64_t curves = 0;
    // Widening the first operand makes the whole sum 64-bit. In 32 bits, counts of 0xFFFFFFFF and
    // 2 would wrap to 1 and pass the limit.
    if (clip != nullptr)
        curves = uint64_t(clip->m_StreamedClip.curveCount) + clip->m_DenseClip.m_CurveCount + clip->m_ConstantClip.data.count;
    if (curves > kMaxClipCurves)
        return problem = "it names more curves than a clip can hold", false;
    // With 3 streamed, 2 dense and 4 constant curves, 0 to 8 are accepted and 9 is refused.
    // Without a clip, only -1 passes.
    for (int32_t index : constant.m_IndexArray)
        if (index < -1 || (index >= 0 && uint64_t(index) >= curves))
            return problem = "a body or root curve it names lies outside its curves", false;
    return true;
}

// The template bodies are visible only here, so a new record type needs its own line.
INSTANTIATE_TRANSFER_ROUTINE(StreamedClip)
INSTANTIATE_TRANSFER_ROUTINE(DenseClip)
INSTANTIATE_TRANSFER_ROUTINE(ConstantClip)
INSTANTIATE_TRANSFER_ROUTINE(Clip)
INSTANTIATE_TRANSFER_ROUTINE(ValueDelta)
INSTANTIATE_TRANSFER_ROUTINE(ClipMuscleConstant)
