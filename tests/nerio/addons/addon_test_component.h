// A component for the add-on tests: a registered instance whose resources
// (registers with fields, a string and a no-value register, a parameter)
// sit on delegates over plain tables that a test can steer, and a client
// instance that calls it with requests built by the codec.
#pragma once

#include "../nerio_environment_test_support.h"

#include "nerio/addons/nerio_instance_resource.h"
#include "nerio/codec/u64json_text_writer.h"
#include "nerio/instance/field_builder.h"
#include "nerio/instance/nerio_instance_add_ons.h"
#include "nerio/instance/parameter_builder.h"
#include "nerio/instance/register_builder.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {
namespace addon_test {

constexpr uint64_t kNone = 0xFFFFFFFFFFFFFFFFull;

class TestComponent {
public:
    // Resource ids in the order they are added.
    enum : uint64_t { R0, R1, R2, CPSR, CPSR_N, NAME, SYNC, WIDE, SECRET, PARAM, kResourceCount };

    explicit TestComponent(NerioInProcessEnvironment& env) : instance(&env, "component.test", NerioInstance::kRaiseErrors)
    {
        NerioInstanceAddOns& set = instance.getAddOns();
        set.resourceReadDelegate = ResourceReadDelegate::bind<TestComponent, &TestComponent::readResource>(this);
        set.resourceWriteDelegate = ResourceWriteDelegate::bind<TestComponent, &TestComponent::writeResource>(this);
        set.beginResourceGroup("Core", "Core registers", kNone, "");
        set.addRegister("R0", 64, "", kNone, kNone);
        set.addRegister("R1", 64, "", kNone, kNone);
        set.addRegister("R2", 64, "", kNone, kNone);
        set.addRegister("CPSR", 32, "Status", kNone, kNone).addField("N", 31, 1, "Negative");
        set.addStringRegister("NAME", "Core name");
        set.addNoValueRegister("SYNC", "", "");
        set.addRegister("WIDE", 128, "", kNone, kNone);
        set.addRegister("SECRET", 64, "", kNone, kNone);
        set.getResource().getResourceInfo(SECRET)->info.isHidden = true;
        set.beginResourceGroup("Parameters", "", kNone, "");
        set.addParameter("PARAM", 8, "A parameter");
        values[R0] = {0x10};
        values[R1] = {0x11};
        values[R2] = {0x12};
        values[CPSR] = {0x80000000};
        values[CPSR_N] = {1};
        values[WIDE] = {0xA, 0xB};
        values[SECRET] = {0x5EC};
        values[PARAM] = {7};
        strings[NAME] = "core0";
    }

    NerioErrorCode readResource(const ResourceInfo& info, ResourceReadResult& result)
    {
        reads.push_back(info.rscId);
        if (info.isStringResource())
            result.strings.push_back(strings[info.rscId]);
        else
            result.data.insert(result.data.end(), values[info.rscId].begin(), values[info.rscId].end());
        auto undefined = undefinedBits.find(info.rscId);
        if (undefined != undefinedBits.end())
            result.undefinedBits.push_back(undefined->second);
        auto failure = failures.find(info.rscId);
        return failure == failures.end() ? E_ok : failure->second;
    }

    NerioErrorCode writeResource(const ResourceInfo& info, const ResourceWriteValue& value)
    {
        Write write{info.rscId, {}, value.str != nullptr ? value.str : "(null)", value.data == nullptr};
        if (value.data != nullptr)
            write.data.assign(value.data, value.data + info.wordCount());
        writes.push_back(write);
        auto failure = failures.find(info.rscId);
        return failure == failures.end() ? E_ok : failure->second;
    }

    struct Write {
        uint64_t rscId;
        std::vector<uint64_t> data;
        std::string str;
        bool dataIsNull;
    };

    uint64_t id() const { return instance.instanceId(); }

    NerioInstance instance;
    std::map<uint64_t, std::vector<uint64_t>> values;
    std::map<uint64_t, std::string> strings;
    std::map<uint64_t, uint64_t> undefinedBits;
    std::map<uint64_t, NerioErrorCode> failures;
    std::vector<uint64_t> reads;
    std::vector<Write> writes;
};

// What a call answered: its code and message, or its result as compact
// JSON text.
struct Answer {
    int32_t code = 0;
    std::string message;
    std::string result;
};

inline Answer answerOf(NerioRequest& request)
{
    Answer answer;
    answer.code = request.getErrorCode();
    if (answer.code != 0)
        answer.message = request.getErrorMessage();
    else
        answer.result = u64JsonToJsonString(request.getResult().getPos(), 0);
    return answer;
}

inline Answer callOn(NerioInstance& from, const std::string& method, uint64_t target,
                     const env_test::ParamWriter& params = env_test::ParamWriter())
{
    std::unique_ptr<NerioRequest> request = env_test::call(from, method, target, params);
    return answerOf(*request);
}

} // namespace addon_test
} // namespace r0main
} // namespace nerio
