/*
 * Describes the pose types to a transfer object, field by field and with names. The types nest: a
 * human pose hands over its root, goals and hands, these hand over their transforms, and those end
 * in plain floats.
 */
#include "Runtime/SkeletalAnimation/HumanPose.h"

#include "Runtime/SkeletalAnimation/Internal/BlobTransfer.h"

using blob_transfer::TransferStaticVector;

// The template argument decides what happens to a field, so one routine serves every kind of
// transfer. Moving or renaming a call changes the order or name the transfer object sees.
template<class TransferFunction>
void float4::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
    transfer.Transfer(w, "w");
}

template<class TransferFunction>
void xform::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(t, "t");
    transfer.Transfer(q, "q");
    transfer.Transfer(s, "s");
}

// The size given for the goal array follows from these fields: 48 bytes for the transform's three
// float4, 8 for two weights, 16 for the hint and 4 for its weight, 76 in all. A field added here
// changes that number.
template<class TransferFunction>
void HumanGoal::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_X, "m_X");
    transfer.Transfer(m_WeightT, "m_WeightT");
    transfer.Transfer(m_WeightR, "m_WeightR");
    transfer.Transfer(m_HintT, "m_HintT");
    transfer.Transfer(m_HintWeightT, "m_HintWeightT");
}

template<class TransferFunction>
void HandPose::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_GrabX, "m_GrabX");
    TransferStaticVector(transfer, m_DoFArray, kDoFCount, "m_DoFArray", sizeof(float));
    transfer.Transfer(m_Override, "m_Override");
    transfer.Transfer(m_CloseOpen, "m_CloseOpen");
    transfer.Transfer(m_InOut, "m_InOut");
    transfer.Transfer(m_Grab, "m_Grab");
}

template<class TransferFunction>
void HumanPose::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_RootX, "m_RootX");
    transfer.Transfer(m_LookAtPosition, "m_LookAtPosition");
    transfer.Transfer(m_LookAtWeight, "m_LookAtWeight");
    // A stored goal is 76 bytes: an xform and seven floats.
    TransferStaticVector(transfer, m_GoalArray, kGoalCount, "m_GoalArray", 76);
    transfer.Transfer(m_LeftHandPose, "m_LeftHandPose");
    transfer.Transfer(m_RightHandPose, "m_RightHandPose");
    TransferStaticVector(transfer, m_DoFArray, kDoFCount, "m_DoFArray", sizeof(float));
}

// The template bodies exist only in this source file, so a new type with a Transfer needs its own
// line here.
INSTANTIATE_TRANSFER_ROUTINE(float4)
INSTANTIATE_TRANSFER_ROUTINE(xform)
INSTANTIATE_TRANSFER_ROUTINE(HumanGoal)
INSTANTIATE_TRANSFER_ROUTINE(HandPose)
INSTANTIATE_TRANSFER_ROUTINE(HumanPose)
