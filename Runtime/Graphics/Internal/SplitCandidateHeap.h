#pragma once
#include <vector>

#include "Runtime/Graphics/OutlinePath.h"

// Binary max-heap of split candidates keyed by span length, stored in an array (children of slot
// j at 2j+1 and 2j+2). Equal lengths are resolved the way simplified outlines rely on: an
// insertion stops below an equal parent, and a removal moves the right child up when it is at
// least as long as the left one.
class SplitCandidateHeap
{
public:
    bool IsEmpty() const { return m_Items.empty(); }
    void Push(const SplitCandidate& candidate);
    SplitCandidate Pop(); // the heap must not be empty

private:
    std::vector<SplitCandidate> m_Items;
};
