#include "Runtime/Particles/ParticleBuffer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
template<class T>
void BufferSwapEntries(dynamic_array<T>& values, size_t i, size_t j)
{
    std::swap(values[i], values[j]);
}

// A view of count entries at the cursor, which moves past them.
template<class T>
void BufferViewArray(dynamic_array<T>& values, uint8_t*& cursor, size_t count)
{
    T* begin = reinterpret_cast<T*>(cursor);
    values.assign_external(begin, begin + count);
    cursor += count * sizeof(T);
}

template<class T>
void BufferCopyRange(dynamic_array<T>& target, const dynamic_array<T>& source, size_t at)
{
    if (!source.empty())
        std::memcpy(static_cast<void*>(target.data() + at), source.data(), source.size() * sizeof(T));
}
}

void ParticleBuffer::Resize(size_t n)
{
    position.resize_uninitialized(n);
    velocity.resize_uninitialized(n);
    animatedVelocity.resize_uninitialized(n);
    if (usesAxisOfRotation)
        axisOfRotation.resize_uninitialized(n);
    rotation.resize_uninitialized(n);
    if (usesRotationalSpeed)
        rotationalSpeed.resize_uninitialized(n);
    size.resize_uninitialized(n);
    color.resize_uninitialized(n);
    randomSeed.resize_uninitialized(n);
    lifetime.resize_uninitialized(n);
    startLifetime.resize_uninitialized(n);
    for (int32_t k = 0; k < numEmitAccumulators; ++k)
        emitAccumulator[k].resize_uninitialized(n);
}

void ParticleBuffer::SwapParticles(size_t i, size_t j)
{
    BufferSwapEntries(position, i, j);
    BufferSwapEntries(velocity, i, j);
    BufferSwapEntries(animatedVelocity, i, j);
    if (usesAxisOfRotation)
        BufferSwapEntries(axisOfRotation, i, j);
    BufferSwapEntries(rotation, i, j);
    if (usesRotationalSpeed)
        BufferSwapEntries(rotationalSpeed, i, j);
    BufferSwapEntries(size, i, j);
    BufferSwapEntries(color, i, j);
    BufferSwapEntries(randomSeed, i, j);
    BufferSwapEntries(lifetime, i, j);
    BufferSwapEntries(startLifetime, i, j);
    for (int32_t k = 0; k < numEmitAccumulators; ++k)
        BufferSwapEntries(emitAccumulator[k], i, j);
}

void ParticleBuffer::CopyParticle(size_t destination, size_t source)
{
    if (destination == source)
        return;
    position[destination] = position[source];
    velocity[destination] = velocity[source];
    animatedVelocity[destination] = animatedVelocity[source];
    if (usesAxisOfRotation)
        axisOfRotation[destination] = axisOfRotation[source];
    rotation[destination] = rotation[source];
    if (usesRotationalSpeed)
        rotationalSpeed[destination] = rotationalSpeed[source];
    size[destination] = size[source];
    color[destination] = color[source];
    randomSeed[destination] = randomSeed[source];
    lifetime[destination] = lifetime[source];
    startLifetime[destination] = startLifetime[source];
    for (int32_t k = 0; k < numEmitAccumulators; ++k)
        emitAccumulator[k][destination] = emitAccumulator[k][source];
}

void ParticleBuffer::EnableAxisOfRotation()
{
    if (usesAxisOfRotation)
        return;
    usesAxisOfRotation = true;
    axisOfRotation.resize_uninitialized(Count());
    std::fill(axisOfRotation.begin(), axisOfRotation.end(), Vector3f(0.0f, 1.0f, 0.0f));
}

void ParticleBuffer::EnableRotationalSpeed()
{
    if (usesRotationalSpeed)
        return;
    usesRotationalSpeed = true;
    rotationalSpeed.resize_uninitialized(Count());
    std::fill(rotationalSpeed.begin(), rotationalSpeed.end(), 0.0f);
}

void ParticleBuffer::SetUsesCollisionEvents(bool uses)
{
    usesCollisionEvents = uses;
    if (!uses)
    {
        collisionEvents[0].clear();
        collisionEvents[1].clear();
    }
}

void ParticleBuffer::SetEmitAccumulatorCount(int32_t n)
{
    // There are two accumulator arrays: a larger count would size and read arrays that do not exist.
    n = std::clamp(n, 0, 2);
    for (int32_t k = numEmitAccumulators; k < n; ++k)
    {
        emitAccumulator[k].resize_uninitialized(Count());
        std::fill(emitAccumulator[k].begin(), emitAccumulator[k].end(), 0.0f);
    }
    numEmitAccumulators = n;
}

// Where this buffer has an optional array that the source lacks, the appended particles get that
// array's switch-on value (speed 0, axis (0, 1, 0), accumulator 0): copying the source's missing array
// would leave those entries unset, and the next passes would read garbage from them.
void ParticleBuffer::AppendRange(const ParticleBuffer& source, size_t at, bool withAxis, bool withAccumulators)
{
    BufferCopyRange(position, source.position, at);
    BufferCopyRange(velocity, source.velocity, at);
    BufferCopyRange(animatedVelocity, source.animatedVelocity, at);
    BufferCopyRange(rotation, source.rotation, at);
    if (usesRotationalSpeed)
    {
        if (source.usesRotationalSpeed)
            BufferCopyRange(rotationalSpeed, source.rotationalSpeed, at);
        else
            std::fill(rotationalSpeed.begin() + at, rotationalSpeed.begin() + at + source.Count(), 0.0f);
    }
    BufferCopyRange(size, source.size, at);
    BufferCopyRange(color, source.color, at);
    BufferCopyRange(randomSeed, source.randomSeed, at);
    BufferCopyRange(lifetime, source.lifetime, at);
    BufferCopyRange(startLifetime, source.startLifetime, at);
    if (withAxis && usesAxisOfRotation)
    {
        if (source.usesAxisOfRotation)
            BufferCopyRange(axisOfRotation, source.axisOfRotation, at);
        else
            std::fill(axisOfRotation.begin() + at, axisOfRotation.begin() + at + source.Count(), Vector3f(0.0f, 1.0f, 0.0f));
    }
    if (withAccumulators)
    {
        for (int32_t k = 0; k < numEmitAccumulators; ++k)
        {
            if (k < source.numEmitAccumulators)
                BufferCopyRange(emitAccumulator[k], source.emitAccumulator[k], at);
            else
                std::fill(emitAccumulator[k].begin() + at, emitAccumulator[k].begin() + at + source.Count(), 0.0f);
        }
    }
}

void ParticleBuffer::MergeFrom(ParticleBuffer& source)
{
    if (source.Empty())
        return;
    const size_t old = Count();
    Resize(old + source.Count());
    AppendRange(source, old, usesAxisOfRotation, numEmitAccumulators > 0);
    source.Resize(0);
}

size_t ParticleBuffer::ViewBytes(size_t stride) const
{
    size_t values = 3 * 3 + 1 + 1 + 1 + 1 + 1 + 1; // vectors, rotation, size, colour, seed, lifetimes
    if (usesRotationalSpeed)
        values += 1;
    if (usesAxisOfRotation)
        values += 3;
    values += size_t(numEmitAccumulators);
    return values * 4 * stride;
}

void ParticleBuffer::MakeView(void* block, size_t stride)
{
    auto* cursor = static_cast<uint8_t*>(block);
    BufferViewArray(position, cursor, stride);
    BufferViewArray(velocity, cursor, stride);
    BufferViewArray(animatedVelocity, cursor, stride);
    BufferViewArray(rotation, cursor, stride);
    if (usesRotationalSpeed)
        BufferViewArray(rotationalSpeed, cursor, stride);
    BufferViewArray(size, cursor, stride);
    BufferViewArray(color, cursor, stride);
    BufferViewArray(randomSeed, cursor, stride);
    BufferViewArray(lifetime, cursor, stride);
    BufferViewArray(startLifetime, cursor, stride);
    if (usesAxisOfRotation)
        BufferViewArray(axisOfRotation, cursor, stride);
    for (int32_t k = 0; k < numEmitAccumulators; ++k)
        BufferViewArray(emitAccumulator[k], cursor, stride);
}

void ParticleBuffer::SwapCollisionEventBuffers()
{
    currentCollisionEvents ^= 1;
    collisionEvents[currentCollisionEvents].clear();
}

// The key is the receiver (the hit collider's rigid body, or the collider without one), not the
// collider: the collision module that fills the events sorts them by the receiver and the messages go
// once per distinct receiver, so a collider of a rigid body is reported through the body's object. The
// buffer's own list of operations names the collider as the key; the module that owns the events holds.
void ParticleBuffer::SortCollisionEvents()
{
    dynamic_array<ParticleCollisionEvent>& events = collisionEvents[currentCollisionEvents];
    std::sort(events.begin(), events.end(), [](const ParticleCollisionEvent& a, const ParticleCollisionEvent& b) {
        return a.receiverInstanceID < b.receiverInstanceID;
    });
}
