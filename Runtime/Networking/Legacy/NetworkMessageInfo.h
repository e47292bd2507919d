#pragma once
#include <cstdint>

#include "Runtime/Networking/Legacy/NetworkViewID.h"

// What a remote call, a state and an instantiation tell their scripts about the message.
struct NetworkMessageInfo
{
    // Seconds of the sender's send time on this peer's clock; -1 when the message had none.
    double m_TimeStamp = -1.0;
    // The sender's player index, -1 when no player has its address.
    int32_t m_Sender = -1;
    NetworkViewID m_ViewID;
};
