#pragma once
#include <cstdint>
#include <string>

#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
// A state of an Animator layer as the native side fills it (seven 32-bit values).
struct AnimatorStateInfo
{
    int32_t m_Name = 0;
    int32_t m_Path = 0;
    int32_t m_FullPath = 0;
    float m_NormalizedTime = 0.0f;
    float m_Length = 0.0f;
    int32_t m_Tag = 0;
    int32_t m_Loop = 0;

    int32_t get_shortNameHash() const { return m_Name; }
    int32_t get_nameHash() const { return m_Path; }
    int32_t get_fullPathHash() const { return m_FullPath; }
    // Integer part: loops done; fraction: progress in the current loop.
    float get_normalizedTime() const { return m_NormalizedTime; }
    float get_length() const { return m_Length; }
    int32_t get_tagHash() const { return m_Tag; }
    bool get_loop() const { return m_Loop != 0; }
    // The name's hash is the full path, short name or path hash.
    bool MatchesName(const std::string& name) const;
    bool MatchesTag(const std::string& tag) const;
};

// The running transition of an Animator layer (24 bytes, the any-state flag as one byte).
struct AnimatorTransitionInfo
{
    int32_t m_FullPath = 0;
    int32_t m_UserName = 0;
    int32_t m_Name = 0;
    float m_NormalizedTime = 0.0f;
    bool m_AnyState = false;
    int32_t m_TransitionType = 0;

    int32_t get_fullPathHash() const { return m_FullPath; }
    int32_t get_nameHash() const { return m_Name; }
    int32_t get_userNameHash() const { return m_UserName; }
    float get_normalizedTime() const { return m_NormalizedTime; }
    bool get_anyState() const { return m_AnyState; }
    bool get_isEntry() const { return (m_TransitionType & 2) != 0; }
    bool get_isExit() const { return (m_TransitionType & 4) != 0; }
    bool MatchesName(const std::string& name) const;
    bool MatchesUserName(const std::string& name) const;
};

// The clip an Animator's animation event came from, and its weight.
struct AnimatorClipInfo
{
    int32_t m_ClipInstanceID = 0;
    float m_Weight = 0.0f;
};

// How much of a matched target counts: per position axis, and for the rotation.
struct MatchTargetWeightMask
{
    Vector3 m_PositionXYZWeight;
    float m_RotationWeight = 0.0f;

    MatchTargetWeightMask() = default;
    MatchTargetWeightMask(Vector3 positionXYZWeight, float rotationWeight) : m_PositionXYZWeight(positionXYZWeight), m_RotationWeight(rotationWeight) {}
    Vector3 get_positionXYZWeight() const { return m_PositionXYZWeight; }
    void set_positionXYZWeight(Vector3 value) { m_PositionXYZWeight = value; }
    float get_rotationWeight() const { return m_RotationWeight; }
    void set_rotationWeight(float value) { m_RotationWeight = value; }
};
} // namespace QuarnEngine
