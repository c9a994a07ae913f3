// Encoding and decoding of a typical request: an object of five members,
// one of them a nested array, and member lookup by pre-encoded key.
#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/codec/nerio_u64json_object_reader.h"
#include "nerio/codec/nerio_u64json_reader.h"
#include "nerio/codec/nerio_u64json_request_header.h"
#include "nerio/codec/nerio_u64json_request_writer.h"
#include "nerio/codec/nerio_u64json_writer.h"
#include "nerio/codec/nerio_u64json_writer_container.h"
#include "nerio/codec/nerio_value.h"

#include <benchmark/benchmark.h>

using namespace nerio::r0main;

namespace {

const NerioU64JsonEncodedKey kInstId = makeEncodedKey("instId");
const NerioU64JsonEncodedKey kRscIds = makeEncodedKey("rscIds");
const NerioU64JsonEncodedKey kSpace = makeEncodedKey("memorySpace");
const NerioU64JsonEncodedKey kCount = makeEncodedKey("count");
const NerioU64JsonEncodedKey kHex = makeEncodedKey("asHex");

// params: instId, rscIds (a nested array of four ids), memorySpace, count, asHex.
void encodeRequest(NerioU64JsonWriter& writer)
{
    writer.clear();
    NerioU64JsonRequestWriter request(writer, "resource_read", 7);
    NerioU64JsonWriter::Container ids = request.params.beginMember(kRscIds);
    for (uint64_t id = 10; id < 14; ++id)
        ids.addElement(id);
    ids.endArray();
    request.params.addMember(kSpace, std::string("Secure"));
    request.params.addMember(kCount, uint64_t(4));
    request.params.addMember(kHex, true);
    request.setRequestId((3ull << 32) | 42);
    request.finish();
}

void BM_EncodeRequest(benchmark::State& state)
{
    NerioU64JsonWriter writer;
    for (auto _ : state) {
        encodeRequest(writer);
        benchmark::DoNotOptimize(writer.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EncodeRequest);

void BM_DecodeRequest(benchmark::State& state)
{
    NerioU64JsonWriter writer;
    encodeRequest(writer);
    std::vector<uint64_t> ids;
    std::string space;
    for (auto _ : state) {
        NerioU64JsonReader reader(writer.data(), writer.data() + writer.size());
        NerioU64JsonReader::RequestHeader header = reader.readRequestHeader();
        NerioU64JsonReader::ObjectReader& params = header.getParams();
        uint64_t instId = 0;
        uint64_t count = 0;
        bool asHex = false;
        params.getMember(kInstId, instId);
        params.getMember(kRscIds, ids);
        params.getMember(kSpace, space);
        params.getMember(kCount, count);
        params.getMember(kHex, asHex);
        benchmark::DoNotOptimize(instId + count + asHex + ids.size() + space.size());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeRequest);

void BM_FindMemberByKey(benchmark::State& state)
{
    NerioU64JsonWriter writer;
    encodeRequest(writer);
    NerioU64JsonReader reader(writer.data(), writer.data() + writer.size());
    NerioU64JsonReader::RequestHeader header = reader.readRequestHeader();
    NerioU64JsonReader::ObjectReader& params = header.getParams();
    for (auto _ : state) {
        // The last member: every lookup walks past the other four.
        uint64_t found = params.findMember(kHex);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindMemberByKey);

void BM_DecodeRequestAsValue(benchmark::State& state)
{
    NerioU64JsonWriter writer;
    encodeRequest(writer);
    for (auto _ : state) {
        NerioU64JsonReader reader(writer.data(), writer.data() + writer.size());
        NerioU64JsonReader::RequestHeader header = reader.readRequestHeader();
        std::string name;
        NerioValue value;
        size_t members = 0;
        while (header.getParams().nextMember(name, value))
            ++members;
        benchmark::DoNotOptimize(members);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeRequestAsValue);

} // namespace
