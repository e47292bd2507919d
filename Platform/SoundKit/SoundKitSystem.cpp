// The system: set-up, the DSP graph, the mixer and the per-frame update.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/SoundKit/Internal/SilentOutput.h"
#include "Platform/SoundKit/Internal/SoundKitInternal.h"

namespace SoundKit
{
using namespace detail;

namespace
{
// Inclusive bounds in Hz: SetSoftwareFormat refuses a rate outside them, and GetDriverCaps reports
// them for a driver without asking the device.
constexpr int32_t kMinSampleRate = 8000;
constexpr int32_t kMaxSampleRate = 192000;
// In metres per second. Update3D multiplies it by distanceFactor to get the speed in the game's
// own units.
constexpr float kSpeedOfSound = 340.0f;

float Dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector Sub(const Vector& a, const Vector& b) { return Vector{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector Cross(const Vector& a, const Vector& b)
{
    return Vector{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Length(const Vector& v) { return std::sqrt(Dot(v, v)); }

// Balance: a pan of -1 leaves only the left side, +1 only the right, 0 both at full level.
void Balance(float pan, float& left, float& right)
{
    // Only the side away from the pan is turned down. A pan of 0.25 gives left 0.75 and right 1.0.
    pan = std::clamp(pan, -1.0f, 1.0f);
    left = pan > 0.0f ? 1.0f - pan : 1.0f;
    right = pan < 0.0f ? 1.0f + pan : 1.0f;
}

template<class T>
void EraseValue(std::vector<T>& values, const T& value)
{
    // The value must not be a reference to an element of this same vector, because remove shifts
    // elements over it while still comparing. Every duplicate goes too, and an absent value
    // changes nothing.
    values.erase(std::remove(values.begin(), values.end(), value), values.end());
}

template<class T>
void EraseOwned(std::vector<std::unique_ptr<T>>& owned, const T* value)
{
    // Erasing the unique_ptr destroys the object, so callers first unhook every raw pointer to it
    // and do not touch it afterwards.
    owned.erase(std::remove_if(owned.begin(), owned.end(), [value](const std::unique_ptr<T>& p) { return p.get() == value; }),
                owned.end());
}
} // namespace

// The caller owns the new system and ends it with Release. It makes no sound until Init has built
// the graph and started an output.
Result SystemCreate(System** system)
{
    if (system == nullptr)
        return kErrInvalidParam;
    *system = new SystemImpl();
    return kOK;
}

namespace detail
{
// Pitches multiply up the parent chain: a group at 0.5 inside one at 2.0 yields 1.0. The walk
// stops at the group without a parent, so the chain must not loop.
float GroupImpl::EffectivePitch() const
{
    float result = 1.0f;
    for (const GroupImpl* group = this; group != nullptr; group = group->parent)
        result *= group->pitch;
    return result;
}

// A decoder of the channel's own, made by PlaySound for encoded data, comes first. Otherwise the
// stream decoder is borrowed from the sound, and null means there is nothing to decode from.
Decoder* ChannelImpl::ActiveDecoder() const
{
    if (decoder != nullptr)
        return decoder.get();
    return sound != nullptr ? sound->streamDecoder.get() : nullptr;
}

SystemImpl::SystemImpl() : silent(new SilentOutput()) {}

SystemImpl::~SystemImpl()
{
    // Output stops first and without the lock. Its thread calls Render, which takes this lock and
    // walks the objects that CloseAll frees.
    StopOutput();
    {
        Mutex::AutoLock guard(lock);
        CloseAll();
    }
    delete silent;
}

// The system keeps ownership and hands out a raw pointer. That pointer stays valid while the nodes
// vector grows, since the vector holds unique_ptrs and not the nodes themselves.
NodeImpl* SystemImpl::NewNode(NodeKind kind, const char* nodeName)
{
    auto node = std::make_unique<NodeImpl>();
    node->system = this;
    node->kind = kind;
    node->name = nodeName != nullptr ? nodeName : "";
    // Callbacks of a caller-made unit receive only the state, so the instance pointer is their way
    // back to the node.
    node->state.instance = node.get();
    NodeImpl* raw = node.get();
    nodes.push_back(std::move(node));
    return raw;
}

// Sound flows from input to output. Both nodes list the connection and the system owns it, so it
// has to be undone through Disconnect, which clears all three places.
ConnectionImpl* SystemImpl::Connect(NodeImpl* input, NodeImpl* output)
{
    auto connection = std::make_unique<ConnectionImpl>();
    connection->input = input;
    connection->output = output;
    input->outputs.push_back(connection.get());
    output->inputs.push_back(connection.get());
    ConnectionImpl* raw = connection.get();
    connections.push_back(std::move(connection));
    return raw;
}

void SystemImpl::Disconnect(ConnectionImpl* connection)
{
    EraseValue(connection->input->outputs, connection);
    EraseValue(connection->output->inputs, connection);
    // This frees the connection, so it has to follow the removal from both nodes' lists.
    EraseOwned(connections, connection);
}

void SystemImpl::DisconnectInputs(NodeImpl* node)
{
    // Disconnect removes the connection from this very list, which is why taking the last one each
    // time reaches the end. Iterating over the list would break as it shrinks.
    while (!node->inputs.empty())
        Disconnect(node->inputs.back());
}

void SystemImpl::DisconnectOutputs(NodeImpl* node)
{
    while (!node->outputs.empty())
        Disconnect(node->outputs.back());
}

// Takes a node out without cutting the sound: A to N to B becomes A to B. Two feeders and two
// targets give four connections. The new connections start with a default mix, as the old levels
// are not carried over.
void SystemImpl::RemoveFromNetwork(NodeImpl* node)
{
    // The units feeding it now feed what it fed.
    std::vector<NodeImpl*> feeders;
    // Both neighbour lists are copied before any disconnecting, because that frees the connections
    // they are read from.
    for (ConnectionImpl* connection : node->inputs)
        feeders.push_back(connection->input);
    std::vector<NodeImpl*> targets;
    for (ConnectionImpl* connection : node->outputs)
        targets.push_back(connection->output);
    DisconnectInputs(node);
    DisconnectOutputs(node);
    for (NodeImpl* target : targets)
        for (NodeImpl* feeder : feeders)
            Connect(feeder, target);
    if (node->chainOf != nullptr)
    {
        EraseValue(node->chainOf->chain, node);
        node->chainOf = nullptr;
    }
}

// Unlike RemoveFromNetwork, this leaves a gap, since feeders and targets are not joined up. It
// does not call the unit's release callback either.
void SystemImpl::DestroyNode(NodeImpl* node)
{
    DisconnectInputs(node);
    DisconnectOutputs(node);
    if (node->chainOf != nullptr)
        EraseValue(node->chainOf->chain, node);
    // The channel playing this unit would otherwise pull a freed node in the next block.
    if (node->playedBy != nullptr)
        node->playedBy->sourceDSP = nullptr;
    EraseOwned(nodes, node);
}

// The mix node feeds the head, and Pull applies the group's volume and mute at the head. Units
// placed between the two therefore work on the sound before the group volume. The group starts
// without a parent and unheard until its head is connected.
GroupImpl* SystemImpl::NewGroup(const char* groupName)
{
    auto group = std::make_unique<GroupImpl>();
    group->system = this;
    group->name = groupName != nullptr ? groupName : "";
    group->head = NewNode(NodeKind::GroupHead, "ChannelGroup");
    group->head->headOf = group.get();
    group->mix = NewNode(NodeKind::GroupMix, "ChannelGroupMix");
    group->mix->headOf = group.get();
    Connect(group->mix, group->head);
    GroupImpl* raw = group.get();
    groups.push_back(std::move(group));
    return raw;
}

void SystemImpl::DetachGroup(GroupImpl* group)
{
    // Only the head's outputs are cut, so the group's own channels, units and child groups stay
    // connected beneath it.
    DisconnectOutputs(group->head);
    if (group->parent != nullptr)
        EraseValue(group->parent->children, group);
    group->parent = nullptr;
}

void SystemImpl::AttachGroup(GroupImpl* child, GroupImpl* parent)
{
    // Detaching first keeps a group under one parent. Without it the old connection would remain
    // and the group would be heard twice.
    DetachGroup(child);
    Connect(child->head, parent->InputNode());
    parent->children.push_back(child);
    child->parent = parent;
}

// Cuts the sound path and the group's record of the channel together. The null checks let it run
// on a channel that was not fully set up.
void SystemImpl::DetachChannel(ChannelImpl* channel)
{
    if (channel->node != nullptr)
        DisconnectOutputs(channel->node);
    if (channel->group != nullptr)
        EraseValue(channel->group->channels, channel);
    channel->group = nullptr;
}

void SystemImpl::AttachChannel(ChannelImpl* channel, GroupImpl* group)
{
    // A channel belongs to one group at a time, so moving it drops the old connection before the
    // new one is made.
    DetachChannel(channel);
    Connect(channel->node, group->InputNode());
    group->channels.push_back(channel);
    channel->group = group;
}

// The requested channel index is ignored: each call makes a new channel, placed in the master
// group. Callers need to hold the lock and to have a master group in place.
Result SystemImpl::NewChannel(int32_t, bool paused, ChannelImpl*& channel)
{
    // Ended channels still waiting for Update to free them do not count. With a limit of 32 and 32
    // channels of which one has ended, another can start at once.
    int32_t live = 0;
    for (const std::unique_ptr<ChannelImpl>& existing : channels)
        live += existing->ended ? 0 : 1;
    if (live >= maxChannels)
        return kErrChannelAlloc;
    auto made = std::make_unique<ChannelImpl>();
    made->system = this;
    made->paused = paused;
    // Starting at the mix rate means a step of one source frame per output frame. PlaySound
    // replaces it with the sound's own rate.
    made->frequency = static_cast<float>(sampleRate.load());
    made->node = NewNode(NodeKind::Channel, "Channel");
    made->node->channel = made.get();
    channel = made.get();
    channels.push_back(std::move(made));
    AttachChannel(channel, master);
    return kOK;
}

// Only marks and queues the channel. This can run in the middle of a mix while the channel list is
// being walked, so the object stays alive until Update has told its callback and calls
// FreeChannel.
void SystemImpl::EndChannel(ChannelImpl* channel)
{
    // The early return keeps a channel from being queued twice, which would have Update call back
    // and free it twice.
    if (channel->ended)
        return;
    channel->ended = true;
    endedChannels.push_back(channel);
}

void SystemImpl::FreeChannel(ChannelImpl* channel)
{
    // A channel may be freed while still queued, as CloseAll does, so the queue must lose its
    // pointer as well.
    EraseValue(endedChannels, channel);
    DetachChannel(channel);
    if (channel->node != nullptr)
        DestroyNode(channel->node);
    if (channel->sourceDSP != nullptr)
        channel->sourceDSP->playedBy = nullptr;
    // Checked against this channel because the stream may already belong to a newer one, whose
    // claim has to stay.
    if (channel->sound != nullptr && channel->sound->streamChannel == channel)
        channel->sound->streamChannel = nullptr;
    EraseOwned(channels, channel);
}

void SystemImpl::DestroySound(SoundImpl* sound)
{
    // Walks a copy, because each subsound erases itself from the parent's list on its way out.
    for (SoundImpl* subsound : std::vector<SoundImpl*>(sound->subsounds))
        DestroySound(subsound);
    for (const std::unique_ptr<ChannelImpl>& channel : channels)
        if (channel->sound == sound)
            channel->sound = nullptr;
    if (sound->parent != nullptr)
        EraseValue(sound->parent->subsounds, sound);
    EraseOwned(sounds, sound);
}

// Order matters: channels go first, while their nodes and connections still exist to be unhooked,
// then release callbacks, then sounds, then the graph. The caller holds the lock and has already
// stopped any running output. Afterwards Init may be called again.
void SystemImpl::CloseAll()
{
    // Nothing is told: whoever held these objects has let go of them before closing.
    while (!channels.empty())
        FreeChannel(channels.back().get());
    endedChannels.clear();
    for (const std::unique_ptr<NodeImpl>& node : nodes)
    {
        if (node->kind == NodeKind::Effect && node->description.release != nullptr)
            node->description.release(&node->state);
        // Clearing the pointer makes sure a unit is released at most once.
        node->description.release = nullptr;
    }
    while (!sounds.empty())
        DestroySound(sounds.back().get());
    groups.clear();
    connections.clear();
    for (const std::unique_ptr<NodeImpl>& node : nodes)
    {
        // The connections are already gone, so these lists hold dangling pointers and are emptied
        // before the nodes go.
        node->inputs.clear();
        node->outputs.clear();
    }
    nodes.clear();
    master = nullptr;
    outputNode = nullptr;
    reverbNode = nullptr;
    pending.clear();
    pendingOffset = 0;
    initialized = false;
}

// Picks the installed device if it has a driver and sound is wanted, and the silent output
// otherwise, so the clock can run without hardware. A device that fails to start is an error and
// does not fall back to silence.
Result SystemImpl::StartOutput()
{
    DeviceFormat format;
    format.sampleRate = sampleRate.load();
    format.channels = outputChannels.load();
    format.blockFrames = blockLength.load();
    // Cleared up front so that a failed start leaves no device for StopOutput or Update to use.
    device = nullptr;
    SoundDevice* installed = GetSoundDevice();
    if (output != kOutputNoSound && installed != nullptr && installed->GetDriverCount() > 0)
    {
        const Result result = installed->Start(driver, format, *this);
        if (result != kOK)
            return result;
        device = installed;
        return kOK;
    }
    silent->Start(format, *this);
    return kOK;
}

void SystemImpl::StopOutput()
{
    if (device != nullptr)
        device->Stop();
    device = nullptr;
    silent->Stop();
}

// Called by an output for any number of frames, while the graph mixes whole blocks. What a request
// does not use waits in pending. With blocks of 1024 and requests of 480, the third call takes the
// last 64 frames, mixes again and takes 416.
void SystemImpl::Render(float* out, uint32_t frames)
{
    Mutex::AutoLock guard(lock);
    const uint32_t width = static_cast<uint32_t>(outputChannels.load());
    const uint32_t block = blockLength.load();
    if (!initialized)
    {
        // The output's buffer has to be filled even before Init and after Close, or it would play
        // whatever was in it.
        std::fill(out, out + static_cast<size_t>(frames) * width, 0.0f);
        return;
    }
    uint32_t written = 0;
    while (written < frames)
    {
        // The offset counts floats, not frames: 480 stereo frames move it by 960.
        if (pendingOffset >= pending.size())
        {
            pending.assign(static_cast<size_t>(block) * width, 0.0f);
            MixBlock(pending.data());
            pendingOffset = 0;
        }
        const uint32_t available = static_cast<uint32_t>(pending.size() - pendingOffset) / width;
        const uint32_t take = std::min(available, frames - written);
        std::memcpy(out + static_cast<size_t>(written) * width, pending.data() + pendingOffset,
                    static_cast<size_t>(take) * width * sizeof(float));
        pendingOffset += take * width;
        written += take;
    }
}

void SystemImpl::ChooseVirtualVoices()
{
    // Beyond the software channel count, the channels of lowest priority (highest number) play silently.
    std::vector<ChannelImpl*> audible;
    for (const std::unique_ptr<ChannelImpl>& channel : channels)
    {
        // The choice is made afresh for every block, so a voice becomes audible again as soon as
        // there is room.
        channel->virtualVoice = false;
        if (!channel->ended && !channel->paused)
            audible.push_back(channel.get());
    }
    if (static_cast<int32_t>(audible.size()) <= softwareChannels)
        return;
    // A stable sort leaves equal priorities in creation order, so the newer channel yields. With
    // two software channels and priorities 128, 0 and 128, the second 128 goes silent.
    std::stable_sort(audible.begin(), audible.end(), [](const ChannelImpl* a, const ChannelImpl* b) { return a->priority < b->priority; });
    for (size_t i = static_cast<size_t>(std::max(softwareChannels, 0)); i < audible.size(); ++i)
        audible[i]->virtualVoice = true;
}

// Produces one block and moves time on. The caller holds the lock.
void SystemImpl::MixBlock(float* out)
{
    ChooseVirtualVoices();
    const size_t count = static_cast<size_t>(blockLength.load()) * static_cast<size_t>(outputChannels.load());
    // Everything audible is drawn from the output node backwards. The buffer belongs to that node
    // and is reused in the next block, hence the copy.
    const float* mixed = Pull(outputNode);
    std::memcpy(out, mixed, count * sizeof(float));
    // Channels that no path reaches still keep time (they are only silent).
    for (const std::unique_ptr<ChannelImpl>& channel : channels)
        if (!channel->ended && channel->node->processedBlock != blockIndex)
        {
            std::vector<float>& scratch = channel->node->scratch;
            scratch.assign(count, 0.0f);
            // Rendering as a virtual voice advances the position and handles delays and endings
            // without adding sound. The real flag is put back afterwards.
            const bool wasVirtual = channel->virtualVoice;
            channel->virtualVoice = true;
            RenderChannel(channel.get(), scratch.data(), blockLength.load());
            channel->virtualVoice = wasVirtual;
        }
    // The clock moves only after every channel is rendered, so all of them measure their delays
    // from the same block start.
    dspClock.fetch_add(blockLength.load());
    // Raising the index makes every node's processedBlock stale, so the next Pull computes it
    // again.
    ++blockIndex;
}

// Returns the node's block, computing it at most once per block index. A node feeding two others
// is processed once and both read the same buffer, which also keeps a channel from advancing
// twice. The result belongs to the node.
const float* SystemImpl::Pull(NodeImpl* node)
{
    const uint32_t frames = blockLength.load();
    const size_t count = static_cast<size_t>(frames) * static_cast<size_t>(outputChannels.load());
    if (node->buffer.size() != count)
        node->buffer.assign(count, 0.0f);
    if (node->processedBlock == blockIndex)
        return node->buffer.data();
    // The scratch buffer is handed out here because the node's main buffer is still being summed
    // further up the call stack.
    if (node->visiting)
    {
        // A loop in the graph: the unit that closes it hears silence.
        node->scratch.assign(count, 0.0f);
        return node->scratch.data();
    }
    node->visiting = true;
    float* buffer = node->buffer.data();
    std::fill(buffer, buffer + count, 0.0f);
    // An inactive node yields silence and does not pull its inputs. Channels reachable only
    // through it are kept in time by MixBlock.
    if (node->active)
    {
        if (node->kind == NodeKind::Channel)
            RenderChannel(node->channel, buffer, frames);
        else if (node->kind != NodeKind::Silent)
        {
            for (ConnectionImpl* connection : std::vector<ConnectionImpl*>(node->inputs))
            {
                const float* input = Pull(connection->input);
                const float mix = connection->mix;
                // Inputs are summed without a limit, so values beyond 1.0 pass on to the next
                // node.
                for (size_t i = 0; i < count; ++i)
                    buffer[i] += input[i] * mix;
            }
            if (node->kind == NodeKind::GroupHead)
            {
                const float gain = node->headOf->mute ? 0.0f : node->headOf->volume;
                if (gain != 1.0f)
                    for (size_t i = 0; i < count; ++i)
                        buffer[i] *= gain;
            }
            else if (node->kind == NodeKind::Effect && !node->bypass)
            {
                const int32_t width = outputChannels.load();
                if (node->builtin != nullptr)
                    node->builtin->Process(buffer, buffer, frames, width, sampleRate.load());
                else if (node->description.read != nullptr)
                {
                    // The unit's output starts as its input: a read that writes nothing passes the sound on.
                    node->scratch.assign(buffer, buffer + count);
                    node->description.read(&node->state, node->scratch.data(), buffer, frames, width, width);
                }
            }
        }
    }
    node->visiting = false;
    node->processedBlock = blockIndex;
    return buffer;
}

// Writes one frame of the sound's own channel count to out, silence first, so a caller may use the
// result even when the frame is Missing or Stall. Decoded sounds are read straight from memory,
// others through the channel's cache.
FrameFetch SystemImpl::FetchFrame(ChannelImpl* channel, int64_t frame, float* out)
{
    SoundImpl* sound = channel->sound;
    const int32_t width = sound->channels;
    std::fill(out, out + width, 0.0f);
    if (frame < 0 || static_cast<uint64_t>(frame) >= sound->lengthFrames)
        return FrameFetch::Missing;
    if (sound->data != nullptr && !sound->data->frames.empty())
    {
        const float* source = sound->data->frames.data() + static_cast<size_t>(frame) * static_cast<size_t>(width);
        std::copy(source, source + width, out);
        return FrameFetch::Ready;
    }
    Decoder* decoder = channel->ActiveDecoder();
    if (decoder == nullptr)
        return FrameFetch::Missing;
    const uint64_t wanted = static_cast<uint64_t>(frame);
    if (wanted < channel->cacheStart || wanted >= channel->cacheStart + channel->cacheFrames)
    {
        constexpr uint32_t kCacheFrames = 2048;
        // The decoder already stands just behind the cached frames, so reading on needs no seek.
        // With 0 to 2047 cached, frame 2048 continues while frame 5000 seeks.
        if (wanted != channel->cacheStart + channel->cacheFrames)
            decoder->Seek(wanted);
        channel->cacheStart = wanted;
        channel->cache.resize(static_cast<size_t>(kCacheFrames) * static_cast<size_t>(width));
        bool notReady = false;
        // A short read is fine, as cacheFrames records what really came. After an empty read the
        // cache ends at the wanted frame, so the next attempt reads again without seeking.
        channel->cacheFrames = decoder->Read(channel->cache.data(), kCacheFrames, notReady);
        if (channel->cacheFrames == 0)
            // A stream whose data has not arrived stalls; one whose data ended early ends.
            return notReady ? FrameFetch::Stall : FrameFetch::Missing;
    }
    const float* source = channel->cache.data() + static_cast<size_t>(wanted - channel->cacheStart) * static_cast<size_t>(width);
    std::copy(source, source + width, out);
    return FrameFetch::Ready;
}

// Adds the channel's sound to out for the frames from first up to last, which the delays narrow
// down. It also moves the position and may pause or end the channel, so it must run once per
// block.
void SystemImpl::RenderChannel(ChannelImpl* channel, float* out, uint32_t frames)
{
    if (channel->ended)
        return;
    const uint64_t clock = dspClock.load();
    const int32_t width = outputChannels.load();
    uint32_t first = 0;
    uint32_t last = frames;
    const uint64_t start = channel->delays[kDelayDSPClockStart];
    if (start > clock)
    {
        // A start beyond this block leaves the channel untouched. With the clock at 1000 and 512
        // frames, a start at 1200 gives first = 200, and one at 1512 waits.
        if (start >= clock + frames)
            return;
        first = static_cast<uint32_t>(start - clock);
    }
    bool endsHere = false;
    const uint64_t end = channel->delays[kDelayDSPClockEnd];
    // Zero means no end is set. With the clock at 1000, an end at 1300 gives last = 300; one
    // already past gives 0 and the channel ends without a sound.
    if (end != 0 && end < clock + frames)
    {
        last = end > clock ? static_cast<uint32_t>(end - clock) : 0;
        endsHere = true;
    }
    const uint64_t pauseAt = channel->delays[kDelayDSPClockPause];
    // The pause can only shorten the range, and never to before first, so the frame counts stay
    // valid.
    if (pauseAt != 0 && pauseAt < clock + last)
        last = std::max(first, pauseAt > clock ? static_cast<uint32_t>(pauseAt - clock) : 0u);
    // An empty range keeps the position still, while a scheduled end can still finish a paused
    // channel.
    if (channel->paused)
        last = first;

    // Gains for the output's left and right sides.
    float left2D = 1.0f, right2D = 1.0f, left3D = 1.0f, right3D = 1.0f;
    Balance(channel->pan, left2D, right2D);
    // Spread narrows the 3D pan: 0 leaves it whole, 180 gives factor 0 and centres the sound, 360
    // gives -1 and swaps the sides.
    const float spreadFactor = 1.0f - std::clamp(channel->spread, 0.0f, 360.0f) / 180.0f;
    Balance(channel->pan3D * spreadFactor, left3D, right3D);
    const float level = channel->is3D ? std::clamp(channel->panLevel, 0.0f, 1.0f) : 0.0f;
    const float distance = channel->attenuation;
    const float volume = channel->mute ? 0.0f : channel->volume;
    // Blends the plain and the positioned sound by level. With volume 1, level 0.5, pan 0,
    // attenuation 0.4 and the source fully right, the left gain is 0.5 and the right 0.5 + 0.5 *
    // 0.4 = 0.7.
    const float gainLeft = volume * ((1.0f - level) * left2D + level * distance * left3D);
    const float gainRight = volume * ((1.0f - level) * right2D + level * distance * right3D);
    const bool silentVoice = channel->virtualVoice;

    if (channel->sourceDSP != nullptr)
    {
        // A virtual voice does not pull its unit at all, so a generator stands still meanwhile,
        // unlike a sound, whose position keeps moving.
        if (last > first && !silentVoice)
        {
            const float* generated = Pull(channel->sourceDSP);
            for (uint32_t i = first; i < last; ++i)
            {
                float* frame = out + static_cast<size_t>(i) * width;
                const float* input = generated + static_cast<size_t>(i) * width;
                // Only the first two output channels receive sound, whatever the width.
                frame[0] += input[0] * gainLeft;
                if (width > 1)
                    frame[1] += input[1] * gainRight;
            }
        }
    }
    else if (channel->sound != nullptr && last > first)
    {
        SoundImpl* sound = channel->sound;
        const int32_t sourceWidth = std::max(sound->channels, 1);
        // The level scales the pitch shift as well: a doppler of 1.2 at level 0.5 becomes 1.1, and
        // a 2D channel gets exactly 1.
        const double doppler = 1.0 + static_cast<double>(level) * (static_cast<double>(channel->doppler) - 1.0);
        const double groupPitch = channel->group != nullptr ? channel->group->EffectivePitch() : 1.0;
        // Source frames per output frame: a 22050 Hz sound in a 44100 Hz mix with neutral pitch
        // steps by 0.5.
        const double step = static_cast<double>(channel->frequency) * groupPitch * doppler / static_cast<double>(sampleRate.load());
        const bool looping = (channel->loopMode & (kModeLoopNormal | kModeLoopBidi)) != 0;
        const double loopStart = static_cast<double>(sound->loopStart);
        // The loop end is the last frame played, not one past it, and is held inside the sound.
        // The test on zero length avoids an unsigned wrap.
        const double loopEnd = static_cast<double>(std::min<uint64_t>(sound->loopEnd, sound->lengthFrames > 0 ? sound->lengthFrames - 1 : 0));
        const double length = static_cast<double>(sound->lengthFrames);
        float a[kMaxSoundChannels];
        float b[kMaxSoundChannels];
        for (uint32_t i = first; i < last; ++i)
        {
            // A reference, so progress is stored in the channel and carries over to the next
            // block.
            double& position = channel->position;
            if (looping && loopEnd > loopStart)
            {
                if (position >= loopEnd + 1.0)
                    position = loopStart + std::fmod(position - loopStart, loopEnd + 1.0 - loopStart);
                else if (position < loopStart && step < 0.0)
                    position = loopEnd + 1.0 - std::fmod(loopStart - position, loopEnd + 1.0 - loopStart);
            }
            else if (position >= length || position < 0.0)
            {
                endsHere = true;
                last = i;
                break;
            }
            const int64_t index = static_cast<int64_t>(std::floor(position));
            const float fraction = static_cast<float>(position - static_cast<double>(index));
            const FrameFetch fetched = FetchFrame(channel, index, a);
            if (fetched == FrameFetch::Stall)
                break; // a stream without data yet keeps its place and stays silent
            // A looping sound goes on past a missing frame, which FetchFrame has filled with
            // silence.
            if (fetched == FrameFetch::Missing && !looping)
            {
                endsHere = true;
                break;
            }
            int64_t nextIndex = index + 1;
            // At the seam the interpolation looks ahead to the first frame of the loop, which
            // avoids a click. Without a loop, the frame after the last one is silence.
            if (looping && static_cast<double>(nextIndex) > loopEnd && loopEnd > loopStart)
                nextIndex = static_cast<int64_t>(loopStart);
            if (fraction != 0.0f)
                FetchFrame(channel, nextIndex, b);
            else
                std::copy(a, a + std::min(sourceWidth, 16), b);
            if (!silentVoice)
            {
                // Linear interpolation between neighbouring frames: position 10.25 with values 0.4
                // and 0.8 gives 0.5. A mono source feeds both sides.
                float sampleLeft = a[0] + (b[0] - a[0]) * fraction;
                float sampleRight = sampleLeft;
                if (sourceWidth > 1)
                    sampleRight = a[1] + (b[1] - a[1]) * fraction;
                float* frame = out + static_cast<size_t>(i) * width;
                // One output channel takes the average of both sides, so a centred sound keeps its
                // level.
                if (width == 1)
                    frame[0] += 0.5f * (sampleLeft * gainLeft + sampleRight * gainRight);
                else
                {
                    frame[0] += sampleLeft * gainLeft;
                    frame[1] += sampleRight * gainRight;
                }
            }
            // Reached by virtual voices too, so a voice that becomes audible again is where it
            // would have been.
            position += step;
        }
    }
    // A pause exactly on the block's end is taken here, so the next block starts paused. The delay
    // is cleared, or the channel would pause again as soon as it was resumed.
    if (pauseAt != 0 && pauseAt <= clock + frames)
    {
        channel->delays[kDelayDSPClockPause] = 0;
        channel->paused = true;
    }
    if (endsHere)
        EndChannel(channel);
}

// Turns positions and velocities into the attenuation, pan3D and doppler values that RenderChannel
// reads. It runs from Update and PlaySound, both holding the lock, so a rolloff callback runs
// under it too.
void SystemImpl::Update3D(ChannelImpl* channel)
{
    if (!channel->is3D)
        return;
    const Vector offset = Sub(channel->position3D, listenerPosition);
    const float distance = Length(offset);
    if (rolloffCallback != nullptr)
        channel->attenuation = std::clamp(rolloffCallback(channel, distance), 0.0f, 1.0f);
    else
        channel->attenuation = std::clamp(channel->minDistance / std::max(distance, channel->minDistance), 0.0f, 1.0f);
    // With up along y and forward along z this points along +x, the listener's right. Swapping the
    // operands would swap left and right.
    const Vector right = Cross(listenerUp, listenerForward);
    const float rightLength = Length(right);
    // The sine of the angle off straight ahead: a source at (3, 0, 4) from that listener has
    // distance 5 and pan 0.6. A source on the listener, or parallel up and forward, gives a
    // centred pan rather than a division by zero.
    channel->pan3D = distance > 1e-6f && rightLength > 1e-6f ? Dot(offset, right) / (distance * rightLength) : 0.0f;
    float cone = 1.0f;
    const float orientationLength = Length(channel->coneOrientation);
    if (channel->coneInside < 360.0f && orientationLength > 1e-6f && distance > 1e-6f)
    {
        const Vector toListener{-offset.x, -offset.y, -offset.z};
        const float cosine = Dot(channel->coneOrientation, toListener) / (orientationLength * distance);
        // Doubled because cone angles span the whole cone: 67.5 degrees off the axis counts as
        // 135. The clamp keeps rounding errors from making acos return NaN.
        const float angle = std::acos(std::clamp(cosine, -1.0f, 1.0f)) * 2.0f * 57.29578f;
        if (angle > channel->coneInside)
        {
            const float span = std::max(channel->coneOutside - channel->coneInside, 1e-6f);
            // Fades from the inner to the outer cone: with 90 inside, 180 outside and an outside
            // volume of 0, an angle of 135 gives a cone factor of 0.5.
            const float t = std::clamp((angle - channel->coneInside) / span, 0.0f, 1.0f);
            cone = 1.0f + (channel->coneOutsideVolume - 1.0f) * t;
        }
    }
    // Multiplying is right only because the attenuation was set afresh above; otherwise the factor
    // would build up with each update.
    channel->attenuation *= cone;
    float doppler = 1.0f;
    if (distance > 1e-6f)
    {
        // Points from the listener to the source, so a listener moving along it raises the pitch
        // and a source moving along it lowers the pitch.
        const Vector direction{offset.x / distance, offset.y / distance, offset.z / distance};
        const float scale = dopplerScale * channel->dopplerLevel;
        const float speed = kSpeedOfSound * distanceFactor;
        const float toward = Dot(listenerVelocity, direction) * scale;
        const float away = Dot(channel->velocity3D, direction) * scale;
        // A source coming nearer at 34 with speed 340 gives 340 / 306, about 1.11. One at or above
        // the speed of sound would make the divisor zero or negative, so the pitch then stays at
        // 1.
        if (speed + away > 1e-3f)
            doppler = std::clamp((speed + toward) / (speed + away), 0.05f, 20.0f);
    }
    channel->doppler = doppler;
}
} // namespace detail

Result System::SetFileSystem(FileOpenCallback open, FileCloseCallback close, FileReadCallback read, FileSeekCallback seek, int32_t)
{
    SystemImpl* self = Impl(this);
    // The four callbacks are replaced together under the lock, so sounds that Update opens see
    // either the old set or the new one.
    Mutex::AutoLock guard(self->lock);
    self->fileCallbacks = FileCallbacks{open, close, read, seek};
    return kOK;
}

// The silent mode counts as one driver, so that SetDriver(0) is accepted there. With no device
// installed the count is 0 and every index is refused.
Result System::GetNumDrivers(int32_t* count)
{
    if (count == nullptr)
        return kErrInvalidParam;
    SystemImpl* self = Impl(this);
    SoundDevice* device = GetSoundDevice();
    *count = self->output == kOutputNoSound ? 1 : (device != nullptr ? std::max(device->GetDriverCount(), 0) : 0);
    return kOK;
}

Result System::GetDriver(int32_t* driver)
{
    if (driver == nullptr)
        return kErrInvalidParam;
    *driver = Impl(this)->driver;
    return kOK;
}

Result System::SetDriver(int32_t driver)
{
    SystemImpl* self = Impl(this);
    int32_t count = 0;
    GetNumDrivers(&count);
    if (driver < 0 || driver >= count)
        return kErrInvalidParam;
    // Before Init the choice is just remembered for StartOutput.
    if (!self->initialized)
    {
        self->driver = driver;
        return kOK;
    }
    // A running system moves to the driver at once.
    self->StopOutput();
    self->driver = driver;
    return self->StartOutput();
}

// Each output pointer may be null. In silent mode or without a device the index is not checked and
// stereo is reported.
Result System::GetDriverCaps(int32_t driver, int32_t* caps, int32_t* minFrequency, int32_t* maxFrequency, int32_t* speakerMode)
{
    SystemImpl* self = Impl(this);
    SoundDevice* device = GetSoundDevice();
    int32_t mode = kSpeakerModeStereo;
    if (self->output != kOutputNoSound && device != nullptr && device->GetDriverCount() > 0)
    {
        if (driver < 0 || driver >= device->GetDriverCount())
            return kErrInvalidParam;
        mode = device->GetSpeakerMode(driver);
    }
    if (caps != nullptr)
        *caps = kCapsNone;
    if (minFrequency != nullptr)
        *minFrequency = kMinSampleRate;
    if (maxFrequency != nullptr)
        *maxFrequency = kMaxSampleRate;
    if (speakerMode != nullptr)
        *speakerMode = mode;
    return kOK;
}

// Allowed only before Init, since the output mode decides both the mix rate there and which output
// starts.
Result System::SetOutput(int32_t output)
{
    SystemImpl* self = Impl(this);
    if (self->initialized)
        return kErrInitialized;
    if (output != kOutputAutoDetect && output != kOutputNoSound)
        return kErrInvalidParam;
    self->output = output;
    return kOK;
}

Result System::GetOutput(int32_t* output)
{
    if (output == nullptr)
        return kErrInvalidParam;
    *output = Impl(this)->output;
    return kOK;
}

Result System::SetSpeakerMode(int32_t speakerMode)
{
    SystemImpl* self = Impl(this);
    if (self->initialized)
        return kErrInitialized;
    // The range check relies on the raw mode having the lowest value and the matrix stereo mode
    // the highest.
    if (speakerMode < kSpeakerModeRaw || speakerMode > kSpeakerModeMatrixStereo)
        return kErrInvalidParam;
    SoundDevice* device = GetSoundDevice();
    if (self->output != kOutputNoSound && device != nullptr && device->GetDriverCount() > 0 && !device->SupportsSpeakerMode(speakerMode))
        return kErrInvalidSpeaker;
    self->speakerMode = speakerMode;
    // This and a non-zero channel count in SetSoftwareFormat write the same field, so the later
    // call wins.
    self->outputChannels.store(SpeakerModeChannelCount(speakerMode));
    return kOK;
}

Result System::GetSpeakerMode(int32_t* speakerMode)
{
    if (speakerMode == nullptr)
        return kErrInvalidParam;
    *speakerMode = Impl(this)->speakerMode;
    return kOK;
}

Result System::GetDSPBufferSize(uint32_t* bufferLength, int32_t* numBuffers)
{
    SystemImpl* self = Impl(this);
    if (bufferLength != nullptr)
        *bufferLength = self->blockLength.load();
    if (numBuffers != nullptr)
        *numBuffers = self->blockCount.load();
    return kOK;
}

Result System::SetDSPBufferSize(uint32_t bufferLength, int32_t numBuffers)
{
    SystemImpl* self = Impl(this);
    // The block length sizes every node's buffer and the pending block, so it stays fixed while
    // the system runs.
    if (self->initialized)
        return kErrInitialized;
    if (bufferLength < 16 || bufferLength > 16384 || numBuffers < 2)
        return kErrInvalidParam;
    self->blockLength.store(bufferLength);
    self->blockCount.store(numBuffers);
    return kOK;
}

Result System::GetSoftwareFormat(int32_t* sampleRate, SoundFormat* format, int32_t* numOutputChannels, int32_t* maxInputChannels,
                                 int32_t* resampleMethod, int32_t* bits)
{
    SystemImpl* self = Impl(this);
    if (sampleRate != nullptr)
    {
        int32_t rate = self->sampleRate.load();
        SoundDevice* device = GetSoundDevice();
        // Until Init, and if no rate was chosen, the answer comes from the device instead of the
        // stored rate.
        if (!self->initialized && !self->sampleRateChosen && device != nullptr && device->GetDriverCount() > 0)
            rate = device->GetSampleRate(self->driver);
        *sampleRate = rate;
    }
    if (format != nullptr)
        *format = self->softwareFormat;
    if (numOutputChannels != nullptr)
        *numOutputChannels = self->outputChannels.load();
    if (maxInputChannels != nullptr)
        *maxInputChannels = self->maxInputChannels.load();
    if (resampleMethod != nullptr)
        *resampleMethod = self->resampler;
    if (bits != nullptr)
        *bits = 16;
    return kOK;
}

Result System::SetSoftwareFormat(int32_t sampleRate, SoundFormat format, int32_t numOutputChannels, int32_t maxInputChannels,
                                 int32_t resampleMethod)
{
    SystemImpl* self = Impl(this);
    if (self->initialized)
        return kErrInitialized;
    if (sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate || numOutputChannels < 0 || numOutputChannels > 8 ||
        maxInputChannels < 0 || maxInputChannels > 16)
        return kErrInvalidParam;
    self->sampleRate.store(sampleRate);
    // Keeps Init from replacing the caller's rate with the device's.
    self->sampleRateChosen = true;
    self->softwareFormat = format;
    // A count of zero keeps the current value; the same goes for the input channels below.
    if (numOutputChannels > 0)
        self->outputChannels.store(numOutputChannels);
    if (maxInputChannels > 0)
        self->maxInputChannels.store(maxInputChannels);
    self->resampler = resampleMethod;
    return kOK;
}

Result System::SetSoftwareChannels(int32_t count)
{
    SystemImpl* self = Impl(this);
    if (self->initialized)
        return kErrInitialized;
    if (count < 0)
        return kErrInvalidParam;
    // Zero is accepted and makes every playing voice virtual, so positions advance in silence.
    self->softwareChannels = count;
    return kOK;
}

Result System::SetStreamBufferSize(uint32_t size, uint32_t)
{
    Impl(this)->streamBufferSize = size;
    return kOK;
}

// Builds the graph under the lock, then starts the output. The master group and a silent reverb
// node both feed the output node. A failed start tears everything down, so Init can be tried
// again.
Result System::Init(int32_t maxChannels, uint32_t flags, void*)
{
    SystemImpl* self = Impl(this);
    {
        Mutex::AutoLock guard(self->lock);
        if (self->initialized)
            return kErrInitialized;
        // The kit has no profiler to connect to.
        if ((flags & kInitProfileEnable) != 0)
            return kErrNetSocketError;
        if (maxChannels <= 0 || maxChannels > 4095)
            return kErrInvalidParam;
        SoundDevice* device = GetSoundDevice();
        if (!self->sampleRateChosen && self->output != kOutputNoSound && device != nullptr && device->GetDriverCount() > 0)
            self->sampleRate.store(device->GetSampleRate(self->driver));
        self->maxChannels = maxChannels;
        self->outputNode = self->NewNode(NodeKind::Output, "Soundcard");
        self->master = self->NewGroup("master");
        self->master->isMaster = true;
        // The master has no parent group, so its head is wired to the output node by hand instead
        // of through AttachGroup.
        self->Connect(self->master->head, self->outputNode);
        self->reverbNode = self->NewNode(NodeKind::Silent, "SFX Reverb");
        self->Connect(self->reverbNode, self->outputNode);
        self->dspClock.store(0);
        self->blockIndex = 0;
        // Set last, once every node that Render will pull exists.
        self->initialized = true;
    }
    // Started without the kit's lock, as Close and SetDriver stop and start it: a device holds its own
    // lock while starting and while its thread renders under the kit's.
    const Result result = self->StartOutput();
    if (result != kOK)
    {
        Mutex::AutoLock guard(self->lock);
        self->CloseAll();
    }
    return result;
}

// Meant to be called once per game frame: opens waiting sounds, refreshes the 3D values, then
// reports and frees ended channels. Without these calls ended channels pile up and loading sounds
// stay not ready.
Result System::Update()
{
    SystemImpl* self = Impl(this);
    // The silent output without its thread mixes here, before the update looks at the channels.
    self->silent->Pump();
    std::vector<ChannelImpl*> ended;
    bool listChanged = false;
    {
        Mutex::AutoLock guard(self->lock);
        if (!self->initialized)
            return kErrInitialization;
        for (SoundImpl* sound : [self] {
                 // The list is gathered first, so OpenSound can add to the system's sounds without
                 // upsetting the loop. Subsounds are left out, as they take on their parent's
                 // state below.
                 std::vector<SoundImpl*> loading;
                 for (const std::unique_ptr<SoundImpl>& s : self->sounds)
                     if (s->openState.load() == kOpenStateLoading && s->parent == nullptr)
                         loading.push_back(s.get());
                 return loading;
             }())
        {
            const Result result = self->OpenSound(sound, sound->pendingName.c_str(), sound->pendingMode,
                                                  sound->hasPendingInfo ? &sound->pendingInfo : nullptr);
            sound->openResult = result;
            sound->openState.store(result == kOK ? kOpenStateReady : kOpenStateError);
            for (SoundImpl* subsound : sound->subsounds)
                subsound->openState.store(sound->openState.load());
        }
        for (const std::unique_ptr<ChannelImpl>& channel : self->channels)
            if (!channel->ended)
                self->Update3D(channel.get());
        // Swapping takes the queue in one step. A channel that ends during the callbacks lands in
        // the fresh queue and waits for the next Update.
        ended.swap(self->endedChannels);
        listChanged = self->device != nullptr && self->device->TakeDeviceListChanged();
    }
    // Callbacks run without the lock, so the mix is not held up and they can call back into the
    // kit. The channels are freed only afterwards, so the pointer passed is still valid.
    for (ChannelImpl* channel : ended)
        if (channel->callback != nullptr)
            channel->callback(channel, kChannelCallbackEnd, nullptr, nullptr);
    {
        Mutex::AutoLock guard(self->lock);
        for (ChannelImpl* channel : ended)
            self->FreeChannel(channel);
    }
    if (listChanged && self->systemCallback != nullptr)
        self->systemCallback(this, kSystemCallbackDeviceListChanged, nullptr, nullptr);
    return kOK;
}

Result System::Close()
{
    SystemImpl* self = Impl(this);
    // Stopped before taking the lock, as in the destructor. The system object itself survives and
    // can be initialised again.
    self->StopOutput();
    Mutex::AutoLock guard(self->lock);
    self->CloseAll();
    return kOK;
}

Result System::Release()
{
    // The destructor stops the output and closes everything, so Close need not come first. The
    // pointer is dead after this call.
    delete Impl(this);
    return kOK;
}

Result System::SetCallback(SystemCallback callback)
{
    Impl(this)->systemCallback = callback;
    return kOK;
}

Result System::Set3DRolloffCallback(RolloffCallback callback)
{
    SystemImpl* self = Impl(this);
    Mutex::AutoLock guard(self->lock);
    self->rolloffCallback = callback;
    return kOK;
}

Result System::Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale)
{
    SystemImpl* self = Impl(this);
    // The distance factor scales the speed of sound, so it must be above zero. A doppler scale of
    // 0 is allowed and turns the pitch shift off.
    if (!std::isfinite(dopplerScale) || !std::isfinite(distanceFactor) || !std::isfinite(rolloffScale) || distanceFactor <= 0.0f)
        return kErrInvalidParam;
    Mutex::AutoLock guard(self->lock);
    self->dopplerScale = dopplerScale;
    self->distanceFactor = distanceFactor;
    self->rolloffScale = rolloffScale;
    return kOK;
}

Result System::Set3DListenerAttributes(int32_t listener, const Vector* position, const Vector* velocity, const Vector* forward,
                                       const Vector* up)
{
    // There is a single listener, with index 0. A null pointer leaves that attribute as it was,
    // and playing channels follow at the next Update.
    if (listener != 0)
        return kErrInvalidParam;
    SystemImpl* self = Impl(this);
    Mutex::AutoLock guard(self->lock);
    if (position != nullptr)
        self->listenerPosition = *position;
    if (velocity != nullptr)
        self->listenerVelocity = *velocity;
    if (forward != nullptr)
        self->listenerForward = *forward;
    if (up != nullptr)
        self->listenerUp = *up;
    return kOK;
}

Result System::GetMasterChannelGroup(ChannelGroup** group)
{
    SystemImpl* self = Impl(this);
    if (group == nullptr)
        return kErrInvalidParam;
    Mutex::AutoLock guard(self->lock);
    if (!self->initialized)
        return kErrInitialization;
    *group = self->master;
    return kOK;
}

Result System::CreateChannelGroup(const char* name, ChannelGroup** group)
{
    SystemImpl* self = Impl(this);
    if (group == nullptr)
        return kErrInvalidParam;
    Mutex::AutoLock guard(self->lock);
    if (!self->initialized)
        return kErrInitialization;
    GroupImpl* made = self->NewGroup(name);
    // A new group goes under the master at once, so channels moved into it are heard without
    // further wiring.
    self->AttachGroup(made, self->master);
    *group = made;
    return kOK;
}

Result System::GetDSPClock(uint32_t* high, uint32_t* low)
{
    SystemImpl* self = Impl(this);
    // Read once, so both halves come from the same moment. A clock of 4294967301 gives high 1 and
    // low 5. The halves are written even when the result reports a system that is not initialised.
    const uint64_t clock = self->dspClock.load();
    if (high != nullptr)
        *high = static_cast<uint32_t>(clock >> 32);
    if (low != nullptr)
        *low = static_cast<uint32_t>(clock & 0xFFFFFFFFu);
    return self->initialized ? kOK : kErrInitialization;
}

Result System::PlaySound(int32_t channelIndex, Sound* sound, bool paused, Channel** channel)
{
    SystemImpl* self = Impl(this);
    if (sound == nullptr || channel == nullptr)
        return kErrInvalidParam;
    *channel = nullptr;
    Mutex::AutoLock guard(self->lock);
    if (!self->initialized)
        return kErrInitialization;
    SoundImpl* played = Impl(sound);
    const int32_t state = played->openState.load();
    if (state == kOpenStateLoading)
        return kErrNotReady;
    if (state == kOpenStateError || played->channels <= 0)
        return played->type == kSoundTypeBank ? kErrSubsounds : kErrFormat;
    // Made before the channel, so a decoder that fails leaves no half-built channel behind. Each
    // channel gets its own, which lets one encoded sound play several times at once.
    std::unique_ptr<Decoder> decoder;
    if (played->data != nullptr && played->data->encoded != nullptr)
    {
        const Result result = CreateDecoder(played->type, MakeMemorySource(played->data->encoded), nullptr, self->sampleRate.load(), decoder);
        if (result != kOK)
            return result;
    }
    // Ending the old channel before NewChannel also frees its place in the count, so a stream can
    // restart when all channels are taken.
    if (played->streamDecoder != nullptr && played->streamChannel != nullptr)
    {
        // A stream plays on one channel at a time: the earlier one ends.
        self->EndChannel(played->streamChannel);
        played->streamChannel = nullptr;
    }
    ChannelImpl* made = nullptr;
    const Result result = self->NewChannel(channelIndex, paused, made);
    if (result != kOK)
        return result;
    made->sound = played;
    made->decoder = std::move(decoder);
    made->frequency = played->frequency;
    made->loopMode = played->mode & kModeLoopMask;
    if (made->loopMode == 0)
        made->loopMode = kModeLoopOff;
    made->is3D = (played->mode & kMode3D) != 0;
    if (played->streamDecoder != nullptr)
    {
        played->streamChannel = made;
        // The decoder belongs to the sound and stands wherever earlier playback left it, so it is
        // rewound for the new channel.
        played->streamDecoder->Seek(0);
    }
    // Done here so that the first block already has the right level and pan, without waiting for
    // the next Update.
    self->Update3D(made);
    *channel = made;
    return kOK;
}

Result System::PlayDSP(int32_t channelIndex, DSP* dsp, bool paused, Channel** channel)
{
    SystemImpl* self = Impl(this);
    if (dsp == nullptr || channel == nullptr)
        return kErrInvalidParam;
    *channel = nullptr;
    Mutex::AutoLock guard(self->lock);
    if (!self->initialized)
        return kErrInitialization;
    ChannelImpl* made = nullptr;
    const Result result = self->NewChannel(channelIndex, paused, made);
    if (result != kOK)
        return result;
    NodeImpl* unit = Impl(dsp);
    // A unit plays on one channel at a time. The earlier channel loses its source but is not ended
    // here.
    if (unit->playedBy != nullptr)
        unit->playedBy->sourceDSP = nullptr;
    made->sourceDSP = unit;
    unit->playedBy = made;
    *channel = made;
    return kOK;
}

Result System::CreateDSP(const DSPDescription* description, DSP** dsp)
{
    SystemImpl* self = Impl(this);
    if (description == nullptr || dsp == nullptr)
        return kErrInvalidParam;
    *dsp = nullptr;
    Mutex::AutoLock guard(self->lock);
    if (!self->initialized)
        return kErrInitialization;
    // The node comes first because the create callback needs its state. If that callback fails,
    // the node is destroyed without calling release.
    NodeImpl* node = self->NewNode(NodeKind::Effect, description->name);
    // Marks a unit made from a caller's description, apart from the built-in types, which keep
    // their own number.
    node->type = -1;
    node->description = *description;
    node->userData = description->userdata;
    if (description->create != nullptr)
    {
        const Result result = description->create(&node->state);
        if (result != kOK)
        {
            self->DestroyNode(node);
            return result;
        }
    }
    *dsp = node;
    return kOK;
}

Result System::CreateDSPByType(int32_t type, DSP** dsp)
{
    SystemImpl* self = Impl(this);
    if (dsp == nullptr)
        return kErrInvalidParam;
    *dsp = nullptr;
    Mutex::AutoLock guard(self->lock);
    if (!self->initialized)
        return kErrInitialization;
    std::unique_ptr<BuiltinEffect> effect = CreateBuiltinEffect(type);
    // The mixer needs no effect object: with neither a built-in nor a read callback, Pull just
    // sums its inputs and passes them on.
    if (effect == nullptr && type != kDSPTypeMixer)
        return kErrPluginMissing;
    static const char* const kNames[] = {"", "Mixer", "", "LowPass", "", "HighPass", "Echo", "", "Distortion",
                                         "", "", "", "Chorus", "", "", "", "", "SFXReverb"};
    // The table is indexed by type and has 18 entries, so the bound must change along with it.
    NodeImpl* node = self->NewNode(NodeKind::Effect, type >= 0 && type < 18 ? kNames[type] : "");
    node->type = type;
    node->builtin = std::move(effect);
    *dsp = node;
    return kOK;
}
} // namespace SoundKit
