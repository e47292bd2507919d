#include "Runtime/Serialize/InstanceIDRemapper.h"

#include <algorithm>

#include "Runtime/Core/Log.h"

bool InstanceIDRemapper::InRange(int32_t streamIndex, int64_t pathID) const
{
    return m_RangeStream != -1 && streamIndex == m_RangeStream && pathID >= 0 &&
           pathID <= (int64_t(m_RangeEnd) - m_RangeBase) / 2;
}

bool InstanceIDRemapper::InstanceIDToGlobalIdentifier(int32_t instanceID, GlobalIdentifier& identifier) const
{
    if (m_RangeStream != -1 && instanceID >= m_RangeBase && instanceID <= m_RangeEnd)
    {
        identifier = GlobalIdentifier{m_RangeStream, (int64_t(instanceID) - m_RangeBase) / 2};
        return true;
    }
    auto found = m_Reverse.find(instanceID);
    if (found == m_Reverse.end())
    {
        identifier = GlobalIdentifier{-1, 0};
        return false;
    }
    identifier = found->second;
    return true;
}

int32_t InstanceIDRemapper::GlobalIdentifierToInstanceID(const GlobalIdentifier& identifier)
{
    if (identifier.streamIndex == -1)
        return 0;
    if (InRange(identifier.streamIndex, identifier.pathID))
        return int32_t(m_RangeBase + 2 * identifier.pathID);
    auto found = m_Forward.find(identifier);
    if (found != m_Forward.end())
        return found->second;
    if (m_Highest > INT32_MAX - 2)
    {
        ErrorString("No persistent instance IDs are left.");
        return 0;
    }
    m_Highest += 2;
    m_Forward.emplace(identifier, m_Highest);
    m_Reverse.emplace(m_Highest, identifier);
    return m_Highest;
}

void InstanceIDRemapper::Remove(int32_t instanceID)
{
    auto found = m_Reverse.find(instanceID);
    if (found == m_Reverse.end())
        return;
    m_Forward.erase(found->second);
    m_Reverse.erase(found);
}

bool InstanceIDRemapper::PreallocateIDs(int32_t streamIndex, const std::vector<int64_t>& pathIDs)
{
    ClearPreallocatedIDs();
    int64_t largest = 0;
    for (int64_t pathID : pathIDs)
    {
        if (pathID < 0)
            return false;
        largest = std::max(largest, pathID);
    }
    // A path ID from a file may be any 64-bit value: the range is checked before it is computed.
    if (largest > INT32_MAX)
        return false;
    int64_t base = int64_t(m_Highest) + 2;
    int64_t end = base + 2 * largest;
    if (end > INT32_MAX)
        return false;
    m_RangeBase = int32_t(base);
    m_RangeEnd = int32_t(end);
    m_RangeStream = streamIndex;
    m_Highest = m_RangeEnd;
    return true;
}

void InstanceIDRemapper::ClearPreallocatedIDs()
{
    m_RangeBase = 0;
    m_RangeEnd = 0;
    m_RangeStream = -1;
}

void InstanceIDRemapper::RaiseHighestInstanceID(int32_t floor) { m_Highest = std::max(m_Highest, floor); }
