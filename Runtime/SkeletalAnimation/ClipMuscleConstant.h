#pragma once
#include <cstdint>
#include <string>

#include "Runtime/SkeletalAnimation/HumanPose.h"
#include "Runtime/SkeletalAnimation/OffsetPtr.h"
#include "Runtime/SkeletalAnimation/ValueArray.h"

// The compiled form of a clip, which the skeletal-animation runtime evaluates: its curves as streamed,
// dense and constant value tables with the bindings of their values, the root and foot start poses, the
// pose change over the clip, loop settings and averages. Loaded and saved with the clip; the runtime samples it.
//
// In memory the constant and everything it points to live in one allocator (the clip's chained
// allocator): variable arrays are (count, OffsetPtr), so the whole family can be copied as a block and is
// released with the allocator, never record by record.

struct StreamedClip
{
    OffsetArray<uint32_t> data;
    uint32_t curveCount = 0;

    static const char* GetTypeString() { return "StreamedClip"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct DenseClip
{
    int32_t m_FrameCount = 0;
    uint32_t m_CurveCount = 0;
    float m_SampleRate = 0.0f;
    float m_BeginTime = 0.0f;
    OffsetArray<float> m_SampleArray;

    static const char* GetTypeString() { return "DenseClip"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ConstantClip
{
    OffsetArray<float> data;

    static const char* GetTypeString() { return "ConstantClip"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct Clip
{
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    ConstantClip m_ConstantClip;
    OffsetPtr<ValueArrayConstant> m_Binding;

    // Curves are numbered streamed first, then dense, then constant.
    uint32_t GetCurveCount() const { return m_StreamedClip.curveCount + m_DenseClip.m_CurveCount + m_ConstantClip.data.count; }

    static const char* GetTypeString() { return "Clip"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A value's level at the clip's start and stop.
struct ValueDelta
{
    float m_Start = 0.0f;
    float m_Stop = 0.0f;

    static const char* GetTypeString() { return "ValueDelta"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ClipMuscleConstant
{
    static constexpr int32_t kIndexArrayCapacity = 134;
    static constexpr int kSerializedVersion = 2;

    ClipMuscleConstant();

    HumanPose m_DeltaPose;
    xform m_StartX;
    xform m_LeftFootStartX;
    xform m_RightFootStartX;
    float4 m_AverageSpeed;
    OffsetPtr<Clip> m_Clip;
    float m_StartTime = 0.0f;
    float m_StopTime = 1.0f;
    float m_OrientationOffsetY = 0.0f;
    float m_Level = 0.0f;
    float m_CycleOffset = 0.0f;
    float m_AverageAngularSpeed = 0.0f;
    // The first seven entries are the root translation and rotation; -1 is none.
    int32_t m_IndexArray[kIndexArrayCapacity];
    OffsetArray<ValueDelta> m_ValueArrayDelta;
    bool m_Mirror = false;
    bool m_LoopTime = false;
    bool m_LoopBlend = false;
    bool m_LoopBlendOrientation = false;
    bool m_LoopBlendPositionY = false;
    bool m_LoopBlendPositionXZ = false;
    bool m_KeepOriginalOrientation = false;
    bool m_KeepOriginalPositionY = true;
    bool m_KeepOriginalPositionXZ = false;
    bool m_HeightFromFeet = false;

    static const char* GetTypeString() { return "ClipMuscleConstant"; }
    // The readers allocate the constant's sub-records from the allocator the caller put in the
    // transfer's user data (a skarvel::memory::Allocator).
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Whether a loaded compiled clip can be evaluated: it names no more curves than a clip can hold
// (2^18), and every curve its index array names lies among its curves. False, with the problem,
// otherwise.
bool CheckClipMuscleConstant(const ClipMuscleConstant& constant, std::string& problem);
