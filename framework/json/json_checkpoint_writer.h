#pragma once
// The indented writer of checkpoint streams: every object prints its
// "component" and "version" members first, so a checkpoint's header leads
// the text. Floating-point values are printed with the digits needed to read
// them back exactly.

#include "framework/json/json_stream_writer.h"

namespace ke {

class JSONCheckpointWriter : public JSONStreamWriter {
public:
    JSONCheckpointWriter();
    std::ostream& write(std::ostream& os, const JSONValue& value) override;
};

} // namespace ke
