#pragma once

// A fixed list of 24 callback slots, the building block of the engine hook table and the module
// callback table. Registration takes the first empty slot; unregistration empties every slot that holds
// the function and leaves the others where they are, so the next registration fills the first gap.
// A run calls the slots from 0 to 23 and reads each slot only when it reaches it: a callback that
// registers or unregisters during the run affects the slots after it in the same run. Nothing here
// allocates; the slots are plain data, so a table of these is zero before any constructor runs.
constexpr int kCallbackArraySlotCount = 24;

template<class F>
class CallbackArray
{
public:
    constexpr explicit CallbackArray(int listIndex) : m_ListIndex(listIndex) {}

    // False when all slots are taken: the function is then not registered, and nothing is reported.
    bool Register(F function)
    {
        for (F& slot : m_Slots)
        {
            if (slot == nullptr)
            {
                slot = function;
                return true;
            }
        }
        return false;
    }

    void Unregister(F function)
    {
        for (F& slot : m_Slots)
            if (slot == function)
                slot = nullptr;
    }

    template<class... Args>
    void Invoke(Args&&... args) const
    {
        for (int i = 0; i < kCallbackArraySlotCount; ++i)
            if (F function = m_Slots[i])
                function(args...);
    }

    F GetSlot(int index) const { return m_Slots[index]; }
    bool Contains(F function) const
    {
        for (F slot : m_Slots)
            if (slot == function)
                return true;
        return false;
    }
    int GetRegisteredCount() const
    {
        int count = 0;
        for (F slot : m_Slots)
            count += slot != nullptr ? 1 : 0;
        return count;
    }
    int GetListIndex() const { return m_ListIndex; }

private:
    F m_Slots[kCallbackArraySlotCount] = {};
    int m_ListIndex;
};
