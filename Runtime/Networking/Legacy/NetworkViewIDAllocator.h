#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Networking/Legacy/NetworkViewID.h"

// The bookkeeping of view-ID batches. Batch b covers the numbers b × batch size to
// b × batch size + batch size − 1. A server records who owns each batch it granted; a client records
// the batches it was granted; both hand out numbers from the ranges they hold.
class NetworkViewIDAllocator
{
public:
    struct Range
    {
        uint32_t first;
        uint32_t count;
    };

    NetworkViewIDAllocator() { Clear(50, 100, 0, -1); }

    void Clear(int batchSize, int minimumAvailable, int serverPlayer, int clientPlayer);
    // Server side: the new batch's index, owned by the player.
    int AllocateBatch(int player);
    // Client side: a batch granted by the server, recorded as this peer's and put in hand.
    void AddMyBatch(uint32_t batchIndex);
    // Puts the batch's numbers in hand without recording it as this peer's; batch 0 starts at 1, so
    // number 0 (the unassigned ID) is never handed out.
    void FeedAvailableBatch(uint32_t batchIndex);
    // The next number in hand, or the unassigned ID when none is left.
    NetworkViewID AllocateViewID();
    // The player that owns the ID (-1: a batch nobody was granted).
    int FindOwner(const NetworkViewID& viewID) const;
    // How many more batches this peer should ask for to keep its minimum in hand.
    int BatchesToRequest() const;

    int GetBatchSize() const { return m_BatchSize; }
    int GetMinimumAvailable() const { return m_MinimumAvailable; }
    void SetMinimumAvailable(int minimum) { m_MinimumAvailable = minimum; }
    int GetRequestedBatches() const { return m_RequestedBatches; }
    void SetRequestedBatches(int requested) { m_RequestedBatches = requested; }
    int GetClientPlayer() const { return m_ClientPlayer; }
    int GetServerPlayer() const { return m_ServerPlayer; }
    const std::vector<int32_t>& GetBatchOwners() const { return m_BatchOwners; }
    const std::vector<int32_t>& GetMyBatches() const { return m_MyBatches; }
    const std::vector<Range>& GetAvailableRanges() const { return m_AvailableRanges; }

private:
    std::vector<int32_t> m_BatchOwners;
    std::vector<int32_t> m_MyBatches;
    std::vector<Range> m_AvailableRanges;
    int32_t m_BatchSize = 50;
    int32_t m_MinimumAvailable = 100;
    int32_t m_RequestedBatches = 0;
    int32_t m_ClientPlayer = -1;
    int32_t m_ServerPlayer = 0;
};
