// The resource add-on of an instance: its resources (registers, register
// fields, parameters) in groups, each with its read and write delegates.
// rscId n is entry n; an entry reference stays valid only until the next
// addResource, which may move the table.
#pragma once

#include "nerio/addons/resource_entry.h"
#include "nerio/records/resource_group_info.h"
#include "nerio/codec/nerio_log.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

class NerioInstance;
class NerioReceivedRequest;

class NerioInstanceResource {
public:
    static constexpr uint64_t kNone = 0xFFFFFFFFFFFFFFFFull;
    using ReadDelegate = ResourceReadDelegate;
    using WriteDelegate = ResourceWriteDelegate;

    // Attaches to a non-null instance.
    explicit NerioInstanceResource(NerioInstance* instance);
    virtual ~NerioInstanceResource();
    NerioInstanceResource(const NerioInstanceResource&) = delete;
    NerioInstanceResource& operator=(const NerioInstanceResource&) = delete;

    // Stores the instance, names the log after it and registers the
    // resource functions.
    void attachTo(NerioInstance* instance);

    // Makes the group current, creating it when new (an empty cname is
    // derived from the name; an existing group keeps its description and
    // cname), and numbers the next sub-resources from firstSubRscId (kNone:
    // not numbered). Answers firstSubRscId.
    uint64_t beginResourceGroup(const std::string& name, const std::string& description, uint64_t firstSubRscId,
                                const std::string& cname);
    // Appends a resource with default delegates to the table and the
    // current group. Without a current group raises NerioInternalError.
    ResourceEntry& addResource(const std::string& type, const std::string& name, const std::string& description);
    // Null for an id at or beyond the table's end.
    ResourceEntry* getResourceInfo(uint64_t rscId);
    // Sets the tag to true; an unknown id changes nothing.
    void setTag(uint64_t rscId, const std::string& tagName);
    void setNextSubRscId(uint64_t value) { nextSubRscId = value; }

    const std::vector<ResourceEntry>& getResources() const { return resources; }
    const std::vector<ResourceGroupInfo>& getGroups() const { return groups; }
    NerioInstance* getInstance() const { return instance; }

private:
    void resource_getList(NerioReceivedRequest& request);
    void resource_getListOfResourceGroups(NerioReceivedRequest& request);
    void resource_getResourceInfo(NerioReceivedRequest& request);
    void resource_read(NerioReceivedRequest& request);
    void resource_write(NerioReceivedRequest& request);
    // The entry of a peer's id; raises E_unknown_resource_id.
    ResourceEntry& entryOf(uint64_t rscId);
    const ResourceGroupInfo* findGroup(const std::string& name) const;
    // Calls the read delegate and fits what it added to the resource.
    void readInto(const ResourceEntry& entry, ResourceReadResult& result);

    NerioInstance* instance = nullptr;
    NerioLog log;
    std::vector<ResourceEntry> resources;
    std::vector<ResourceGroupInfo> groups;
    std::map<std::string, size_t> groupIndexByName;
    // An index: the group table may move.
    size_t currentGroup = SIZE_MAX;
    uint64_t nextSubRscId = kNone;
};

} // namespace r0main
} // namespace nerio
