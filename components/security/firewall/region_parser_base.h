#pragma once
// The reader of the firewall's region file: one JSON document
//
//     {"FirewallComponents": [{"ComponentID": 1,
//                              "Regions": [{"base_address": 268435456, "size": 12, "MULnPO2": false}, ...]}]}
//
// read once per firewall and checked whole before any FC takes an entry,
// so that a bad file configures nothing. Messages name the file and the
// line (from 1), and show numbers as written. Members not named here are
// ignored. A byte-order mark at the start is read as nothing; a file past
// 4 MiB (more than 32 components of 256 regions take) is refused unread.
// A FIFO or pipe left unread because the user ends the run (its writer
// not there yet, or silent) is no fault of the file: said as information,
// not as an error, as the command line's own files are.
// The reading holds the text, the document and a line a component, a small
// multiple of the file; a run out of memory ends the process
// (zv::exitOutOfMemory).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "components/security/firewall/firewall_message_sink.h"
#include "components/security/firewall/firewall_region_entry.h"

namespace RegionParser_ns {

class RegionParserBase {
public:
    RegionParserBase() = default;
    virtual ~RegionParserBase() = default;

    // Receives the reader's errors and warnings (each with its line end).
    void setErrorSink(Firewall_ns::MessageSink sink) { sink_ = std::move(sink); }

    // The regions of FC `fc` (ComponentID compared whole): those of the first
    // element for it whose "Regions" holds NUM_RGN + 1 entries; an element
    // with another count is skipped with a warning. The file is read at the
    // first call, under `path` or else beside the executable; a file that
    // cannot be read or is refused gives every FC an empty list.
    std::vector<FirewallRegionEntry> readRegions(const std::string& path, uint8_t fc, uint32_t numRgn);

    // Reads and checks `path` now; false when it could not be read or was
    // refused (one message said why).
    bool load(const std::string& path);

    bool accepted() const { return accepted_; }
    // The file actually read.
    const std::string& openedPath() const { return opened_; }
    // A file was found under the name or beside the executable (read or
    // not): the run's input.
    bool foundFile() const { return found_; }

    // One element of "FirewallComponents" as read.
    struct Element {
        uint32_t componentId = 0;
        uint32_t line = 0; // from 1
        std::vector<FirewallRegionEntry> regions;
    };
    const std::vector<Element>& elements() const { return elements_; }

private:
    void report(const std::string& text, int severity);
    bool read(const std::string& path);

    Firewall_ns::MessageSink sink_;
    bool loaded_ = false;
    bool accepted_ = false;
    bool found_ = false;
    std::string opened_;
    std::vector<Element> elements_;
};

} // namespace RegionParser_ns
