#pragma once
#include <cstdint>

// The pose records of a compiled clip: a change of pose over the clip and the root and foot start
// poses. Fixed-capacity arrays are inline arrays of their capacity with no stored count, so every
// record here is of fixed size and owns no memory.

struct float4
{
    alignas(16) float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    static const char* GetTypeString() { return "float4"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Translation, rotation (x, y, z, w) and scale; identity by default.
struct xform
{
    float4 t;
    float4 q{0.0f, 0.0f, 0.0f, 1.0f};
    float4 s{1.0f, 1.0f, 1.0f, 1.0f};

    static const char* GetTypeString() { return "xform"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct HumanGoal
{
    xform m_X;
    float m_WeightT = 0.0f;
    float m_WeightR = 0.0f;
    float4 m_HintT;
    float m_HintWeightT = 0.0f;

    static const char* GetTypeString() { return "HumanGoal"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct HandPose
{
    static constexpr int kDoFCount = 20;

    xform m_GrabX;
    float m_DoFArray[kDoFCount] = {};
    float m_Override = 0.0f;
    float m_CloseOpen = 0.0f;
    float m_InOut = 0.0f;
    float m_Grab = 0.0f;

    static const char* GetTypeString() { return "HandPose"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct HumanPose
{
    static constexpr int kGoalCount = 4;
    static constexpr int kDoFCount = 52;

    xform m_RootX;
    float4 m_LookAtPosition;
    float4 m_LookAtWeight;
    HumanGoal m_GoalArray[kGoalCount];
    HandPose m_LeftHandPose;
    HandPose m_RightHandPose;
    float m_DoFArray[kDoFCount] = {};

    static const char* GetTypeString() { return "HumanPose"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
