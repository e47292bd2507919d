// libFuzzer target over payload deserialisation: the input's first byte picks a built-in payload
// class, the rest is read into it. Only the reader's out-of-range exception may come out; a payload
// that reads is written, read into a fresh object and written again, and both writes must agree.
// Build and run: see Tests/README.md.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Networking/NetworkDataReader.h"
#include "Scripts/Networking/NetworkDataWriter.h"
#include "Scripts/Networking/NetworkPayloads.h"

namespace
{
namespace qnet = QuarnEngine::Networking;
using scripting::MakeRef;
using scripting::Ref;

using PayloadMaker = Ref<qnet::NetworkPayload> (*)();

template<class P>
Ref<qnet::NetworkPayload> MakeFuzzPayload()
{
    return MakeRef<P>();
}

const PayloadMaker kFuzzPayloads[] = {
    &MakeFuzzPayload<qnet::TextPayload>,        &MakeFuzzPayload<qnet::NumberPayload>,      &MakeFuzzPayload<qnet::ErrorCodePayload>,
    &MakeFuzzPayload<qnet::AddPlayerPayload>,   &MakeFuzzPayload<qnet::RemovePlayerPayload>, &MakeFuzzPayload<qnet::PeerInfoPayload>,
    &MakeFuzzPayload<qnet::PeerListPayload>,    &MakeFuzzPayload<qnet::SpawnPayload>,       &MakeFuzzPayload<qnet::SceneSpawnPayload>,
    &MakeFuzzPayload<qnet::SpawnPhasePayload>,  &MakeFuzzPayload<qnet::DestroyPayload>,     &MakeFuzzPayload<qnet::OwnerPayload>,
    &MakeFuzzPayload<qnet::AnimStatePayload>,   &MakeFuzzPayload<qnet::AnimParamsPayload>,  &MakeFuzzPayload<qnet::AnimTriggerPayload>,
    &MakeFuzzPayload<qnet::LobbySlotPayload>,   &MakeFuzzPayload<qnet::ScriptChannelsPayload>, &MakeFuzzPayload<qnet::BlankPayload>,
};
constexpr size_t kFuzzPayloadCount = sizeof(kFuzzPayloads) / sizeof(kFuzzPayloads[0]);

Ref<qnet::NetworkBytes> FuzzBytes(const uint8_t* data, size_t size)
{
    Ref<qnet::NetworkBytes> bytes = qnet::NetworkBytes::New(static_cast<int32_t>(size));
    if (size > 0)
        std::memcpy(bytes->Data(), data, size);
    return bytes;
}

std::vector<uint8_t> FuzzWrite(const Ref<qnet::NetworkPayload>& payload)
{
    Ref<qnet::NetworkDataWriter> writer = MakeRef<qnet::NetworkDataWriter>();
    payload->Serialize(writer);
    return std::vector<uint8_t>(writer->Data(), writer->Data() + writer->FullPosition());
}

void WriteFuzzSeed(const std::string& folder, size_t index, const std::vector<uint8_t>& payload)
{
    std::ofstream out(folder + "/seed-" + std::to_string(index), std::ios::binary);
    out.put(static_cast<char>(index));
    out.write(reinterpret_cast<const char*>(payload.data()), static_cast<std::streamsize>(payload.size()));
}

// One filled payload of each class, written as the class's seed.
void WriteMessagePayloadSeeds(const std::string& folder)
{
    std::vector<std::vector<uint8_t>> payloads(kFuzzPayloadCount);
    payloads[0] = {0x05, 0x00, 'h', 'e', 'l', 'l', 'o'};
    payloads[1] = {0xFB, 0xF9, 0xFF, 0xFF, 0xFF};
    payloads[2] = {0x06, 0x00};
    payloads[3] = {0x01, 0x00};
    payloads[4] = {0xFF, 0xFF};
    payloads[5] = {0xF1, 0x01, 0x09, 0x00, '1', '2', '7', '.', '0', '.', '0', '.', '1', 0xF9, 0x1C, 0x49, 0x01, 0x00};
    payloads[6] = {0x02, 0x00, 0x01, 0x00, 0x00, 0x05, 0x01, 0x00, 0x02, 0x01, 0x00, 'a', 0x06, 0x00, 0x01};
    payloads[7] = std::vector<uint8_t>(31, 0);
    payloads[7][0] = 0x05;
    payloads[8] = {0x07, 0x03, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40, 0x02, 0x00, 0xAA, 0xBB};
    payloads[9] = {0x01};
    payloads[10] = {0xFA, 0xF0, 0x08, 0x01};
    payloads[11] = {0x02, 0xFB, 0xFF, 0xFF, 0xFF, 0xFF};
    payloads[12] = {0x04, 0xF9, 0x00, 0x10, 0x00, 0x00, 0x00, 0x3F, 0x03, 0x00, 1, 2, 3};
    payloads[13] = {0x04, 0x01, 0x00, 0x09};
    payloads[14] = {0x04, 0xFB, 0x01, 0x02, 0x03, 0x04};
    payloads[15] = {0x03, 0x01};
    payloads[16] = {0x02, 0x00, 0x05, 0x00, 'M', 'o', 'v', 'e', 'r', 0x02, 0x00, 0x00, 0x01};
    for (size_t i = 0; i < kFuzzPayloadCount; ++i)
        WriteFuzzSeed(folder, i, payloads[i]);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* folder = std::getenv("QUARN_FUZZ_SEEDS"))
        WriteMessagePayloadSeeds(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const PayloadMaker make = kFuzzPayloads[data[0] % kFuzzPayloadCount];
    Ref<qnet::NetworkPayload> payload = make();
    try
    {
        payload->Deserialize(MakeRef<qnet::NetworkDataReader>(FuzzBytes(data + 1, size - 1)));
    }
    catch (const System::IndexOutOfRangeException&)
    {
        return 0;
    }
    std::vector<uint8_t> written;
    try
    {
        written = FuzzWrite(payload);
    }
    catch (const System::IndexOutOfRangeException&)
    {
        // Text that reads back longer once malformed bytes became replacement characters.
        return 0;
    }
    Ref<qnet::NetworkPayload> again = make();
    Ref<qnet::NetworkDataReader> reader = MakeRef<qnet::NetworkDataReader>(FuzzBytes(written.data(), written.size()));
    again->Deserialize(reader);
    if (reader->Remaining() != 0 || FuzzWrite(again) != written)
        std::abort();
    return 0;
}
