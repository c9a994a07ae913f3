// The event selection language: "items:separated:by:colons", each a
// wildcard pattern over "instance.source" (or the bare source name of the
// selected instance), optionally followed by "(parts+separated+by+plus)"
// that select fields (wildcards, '~' removes) and set options
// (name=JSON value). A leading '~' makes an item remove the streams that
// earlier items selected. The event spec "help" alone asks for the help text.
//
// These are the text operations; NerioInstance::enableEvent gathers the
// sources and creates the streams. Every error raises
// NerioErrorExceptionString with no data (JSON errors in option values
// raise the parser's exception).
#pragma once

#include "nerio/records/event_source_info.h"
#include "nerio/records/event_stream_info.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

// One record per item, sInstId = selectedInstId, evSrcName = the pattern,
// fields = the field patterns (hasFields when there were parentheses and
// not just one empty field entry), options and the stream settings taken
// from the eventStream_create_* options.
std::vector<EventStreamInfo> parseEventSpecItems(const std::string& spec, uint64_t selectedInstId);

// Replaces the parsed records by one record per selected source of
// `sources` (each carrying its instance in instanceInfo), with the field
// patterns resolved against the source's fields. A single record "help"
// raises the help text.
void expandEventSpecRecords(std::vector<EventStreamInfo>& records, const std::vector<EventSourceInfo>& sources,
                            uint64_t selectedInstId);

// The fields a record's patterns select in a source, each once, in
// selection order.
std::vector<std::string> resolveEventSpecFields(const std::vector<std::string>& patterns,
                                                const EventSourceInfo& source);

// instance.SOURCE(FIELD+FIELD+option=default): description
std::string formatEventSourceForHelp(const EventSourceInfo& source, bool withTypes);
// The syntax, the header line and one line per source.
std::string eventSpecHelpText(const std::vector<EventSourceInfo>& sources);

} // namespace r0main
} // namespace nerio
