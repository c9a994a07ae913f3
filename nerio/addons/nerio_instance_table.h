// The table add-on of a Nerio instance: the static description of the
// tables a component shows, and table_getList, table_read and table_write,
// which check each request and leave the rows to each table's delegates.
// Reads are peeks and writes pokes, never bus accesses.
#pragma once

#include "nerio/addons/table_delegates.h"
#include "nerio/records/table_info.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

class NerioInstance;
class NerioReceivedRequest;

struct TableEntry {
    TableInfo info;
    TableReadDelegate readDelegate;
    TableWriteDelegate writeDelegate;
};

class NerioInstanceTable {
public:
    // The most records one table_read may ask for (a peer could otherwise
    // make the component build any number of rows).
    static constexpr uint64_t kMaxCount = 0x100000;

    // Attaches at once when instance is not null.
    explicit NerioInstanceTable(NerioInstance* instance);
    virtual ~NerioInstanceTable();
    NerioInstanceTable(const NerioInstanceTable&) = delete;
    NerioInstanceTable& operator=(const NerioInstanceTable&) = delete;

    // Stores the instance and registers the three table functions.
    void attachTo(NerioInstance* instance);
    // Appends a table named name with the next tableId and copies of the
    // default delegates. The reference is good until the next call.
    TableEntry& addTableInfo(const std::string& name);

    NerioInstance* getInstance() const { return instance; }
    const std::vector<TableEntry>& getTables() const { return tables; }

private:
    void table_getList(NerioReceivedRequest& request);
    void table_read(NerioReceivedRequest& request);
    void table_write(NerioReceivedRequest& request);
    // Reads "tableId"; an id not below the table count is refused.
    TableEntry& readTable(NerioReceivedRequest& request);

    NerioInstance* instance = nullptr;
    std::vector<TableEntry> tables;
    TableReadDelegate defaultReadDelegate;
    TableWriteDelegate defaultWriteDelegate;
};

} // namespace r0main
} // namespace nerio
