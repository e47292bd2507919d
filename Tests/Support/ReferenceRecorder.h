#pragma once
// An ID functor that notes every reference handed to it, in order, and leaves each as it was: what a
// class's unused-asset marking (or remapping pass) reports.
#include <cstdint>
#include <vector>

#include "Runtime/Serialize/PPtrRemapper.h"

class ReferenceRecorder final : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t) override
    {
        marked.push_back(instanceID);
        return instanceID;
    }
    std::vector<int32_t> marked;
};
