// Small Nerio instances over the in-process environment that answer the
// resource functions from tables, for the UART's in-band commands.
#pragma once

#include "nerio/codec/nerio_received_request.h"
#include "nerio/codec/nerio_u64json_writer_container.h"
#include "nerio/codec/nerio_value.h"
#include "nerio/codec/u64json_encoding.h"
#include "nerio/environment/nerio_in_process_environment.h"
#include "nerio/instance/nerio_instance.h"
#include "nerio/records/resource_group_info.h"
#include "nerio/records/resource_info.h"
#include "nerio/records/resource_read_result.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace uart_test {

using namespace nerio::r0main;

// Answers the resource functions of a Nerio instance from in-memory tables. A function is
// registered under a name with a pointer to its wrapper, and a call goes through the wrapper's
// handler to a lambda. The lambdas capture the enclosing stub and read its tables when a request
// arrives, so a test may fill or change them after construction. Both the wrappers and the stub
// must therefore stay at one address while the instance can be called.
struct StubFunction {
    std::function<void(NerioReceivedRequest&)> body;
    void handle(NerioReceivedRequest& request) { body(request); }
    void registerOn(NerioInstance& instance, const std::string& name)
    {
        instance.registerFunction(this, name, &StubFunction::handle, "{description:'stub', args:{}}",
                                  "StubFunction");
    }
};

inline ResourceInfo stubResource(uint64_t rscId, const std::string& name, uint64_t bitWidth,
                                 const std::string& type = "numericUnsigned")
{
    ResourceInfo info;
    info.rscId = rscId;
    info.name = name;
    info.type = type;
    info.bitWidth = bitWidth;
    return info;
}

// A registered instance with resource groups, reads answered from a table
// (an id missing from it answers a read error).
class StubInstance {
public:
    // The three bodies are assigned before registration, so no request can reach an empty
    // std::function, which would throw.
    StubInstance(NerioInProcessEnvironment& env, const std::string& name, const std::string& componentName,
                 bool core)
        : instance(&env, name, NerioInstance::kRaiseErrors)
    {
        instance.setProperty("componentName", NerioValue(componentName));
        if (core)
            instance.setProperty("executesSoftware", NerioValue(true));
        getList.body = [this](NerioReceivedRequest& request) {
            std::string group;
            std::vector<ResourceInfo> answer;
            request.getOptionalArg(makeEncodedKey("group"), group);
            for (const ResourceGroupInfo& g : groups) {
                // The name must match exactly. A name that no group has leaves the answer empty,
                // which is sent as an empty array and not as an error.
                if (g.name != group)
                    continue;
                // The answer follows the order of the group's id list, and an id without a
                // matching resource is left out.
                for (uint64_t id : g.resourceList) {
                    for (const ResourceInfo& r : resources)
                        if (r.rscId == id)
                            answer.push_back(r);
                }
            }
            NerioU64JsonWriter& out = request.beginResult();
            out.writeResourceInfoArray(answer);
            instance.sendResponse(request, request.endResponse());
        };
        getGroups.body = [this](NerioReceivedRequest& request) {
            NerioU64JsonWriter& out = request.beginResult();
            out.writeResourceGroupInfoArray(groups);
            instance.sendResponse(request, request.endResponse());
        };
        read.body = [this](NerioReceivedRequest& request) {
            std::vector<uint64_t> ids;
            request.getArg(makeEncodedKey("rscIds"), ids);
            // Counted before the lookup, so reads that end in an error count too.
            ++readCalls;
            // Only the first id decides the answer; further ids are ignored, and an empty list
            // makes at() throw.
            const auto found = reads.find(ids.at(0));
            if (found == reads.end()) {
                instance.sendResponse(request, request.setError(E_error_reading_resource, "stub", ""));
                return;
            }
            NerioU64JsonWriter& out = request.beginResult();
            out.writeResourceReadResult(found->second);
            instance.sendResponse(request, request.endResponse());
        };
        getList.registerOn(instance, "resource_getList");
        getGroups.registerOn(instance, "resource_getListOfResourceGroups");
        read.registerOn(instance, "resource_read");
    }

    // Fills the group and resource tables together but leaves the reads alone, so an id also needs
    // an entry there to be readable. Ids should be unique across groups: id 5 added through two
    // groups is stored twice and then listed twice for either group.
    void addGroup(const std::string& name, const std::vector<ResourceInfo>& members)
    {
        ResourceGroupInfo group;
        group.name = name;
        for (const ResourceInfo& r : members) {
            resources.push_back(r);
            group.resourceList.push_back(r.rscId);
        }
        groups.push_back(group);
    }

    NerioInstance instance;
    std::vector<ResourceInfo> resources;
    std::vector<ResourceGroupInfo> groups;
    std::map<uint64_t, ResourceReadResult> reads;
    int readCalls = 0;

private:
    StubFunction getList, getGroups, read;
};

} // namespace uart_test
