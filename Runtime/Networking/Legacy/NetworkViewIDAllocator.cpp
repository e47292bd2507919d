/*
 * Splits the view-ID number space into fixed-size batches and hands numbers out of the batches in
 * hand. Granting and holding are separate steps: AllocateBatch only records an owner, while
 * AddMyBatch and FeedAvailableBatch add ranges that AllocateViewID then consumes from the front.
 * Clear must come before a change of batch size, since ranges and owners are derived from it.
 */
#include "Runtime/Networking/Legacy/NetworkViewIDAllocator.h"

#include <algorithm>

void NetworkViewIDAllocator::Clear(int batchSize, int minimumAvailable, int serverPlayer, int clientPlayer)
{
    m_BatchSize = batchSize;
    m_MinimumAvailable = minimumAvailable;
    m_ServerPlayer = serverPlayer;
    m_ClientPlayer = clientPlayer;
    m_BatchOwners.clear();
    m_MyBatches.clear();
    m_AvailableRanges.clear();
    m_RequestedBatches = 0;
}

int NetworkViewIDAllocator::AllocateBatch(int player)
{
    // The index is the position in the list and entries go only in Clear, so no two grants share
    // numbers.
    m_BatchOwners.push_back(player);
    return static_cast<int>(m_BatchOwners.size()) - 1;
}

void NetworkViewIDAllocator::AddMyBatch(uint32_t batchIndex)
{
    // m_RequestedBatches stays as it is; unless the caller lowers it, BatchesToRequest counts this
    // batch twice.
    m_MyBatches.push_back(static_cast<int32_t>(batchIndex));
    m_AvailableRanges.push_back({batchIndex * static_cast<uint32_t>(m_BatchSize), static_cast<uint32_t>(m_BatchSize)});
}

void NetworkViewIDAllocator::FeedAvailableBatch(uint32_t batchIndex)
{
    const uint32_t size = static_cast<uint32_t>(m_BatchSize);
    if (batchIndex == 0)
    {
        if (size > 1)
            m_AvailableRanges.push_back({1, size - 1});
        return;
    }
    m_AvailableRanges.push_back({batchIndex * size, size});
}

NetworkViewID NetworkViewIDAllocator::AllocateViewID()
{
    while (!m_AvailableRanges.empty() && m_AvailableRanges.front().count == 0)
        m_AvailableRanges.erase(m_AvailableRanges.begin());
    if (m_AvailableRanges.empty())
        return NetworkViewID::Unassigned();
    Range& range = m_AvailableRanges.front();
    const NetworkViewID id = NetworkViewID::AllocatedID(range.first);
    range.first += 1;
    range.count -= 1;
    // The ID was copied out above, because this erase invalidates the range reference.
    if (range.count == 0)
        m_AvailableRanges.erase(m_AvailableRanges.begin());
    return id;
}

int NetworkViewIDAllocator::FindOwner(const NetworkViewID& viewID) const
{
    if (viewID.m_Type == NetworkViewID::kSceneID)
        return m_ServerPlayer;
    // A batch size the program never sets (0 or less) puts every number in batch 0.
    const uint32_t batchIndex = m_BatchSize > 0 ? viewID.m_ID / static_cast<uint32_t>(m_BatchSize) : 0;
    // Without batches of its own, a peer looks up the grant table: with size 50, number 120 falls
    // in batch 2.
    if (m_MyBatches.empty())
        return batchIndex < m_BatchOwners.size() ? m_BatchOwners[batchIndex] : -1;
    const bool mine = std::find(m_MyBatches.begin(), m_MyBatches.end(), static_cast<int32_t>(batchIndex)) != m_MyBatches.end();
    return mine ? m_ClientPlayer : m_ServerPlayer;
}

int NetworkViewIDAllocator::BatchesToRequest() const
{
    if (m_BatchSize <= 0)
        return 0;
    int64_t available = static_cast<int64_t>(m_RequestedBatches) * m_BatchSize;
    for (const Range& range : m_AvailableRanges)
        available += range.count;
    if (m_MinimumAvailable <= available)
        return 0;
    // Rounds the shortfall up: minimum 100, size 50 and 60 available give 39 / 50 + 1 = 1 batch.
    return static_cast<int>((m_MinimumAvailable - 1 - available) / m_BatchSize) + 1;
}
