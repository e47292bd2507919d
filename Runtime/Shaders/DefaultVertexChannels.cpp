#include "Runtime/Shaders/DefaultVertexChannels.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/ImmediateModeState.h"

const ChannelAssigns& GetDefaultVertexChannelAssigns()
{
    // The same layout the device falls back to, so that a script's immediate primitive draws alike
    // whether or not a pass was set before it.
    static const ChannelAssigns s_Channels = ImmediateModeState::MakeDefaultChannels();
    return s_Channels;
}
