#pragma once
// JSON reader over a standard input stream. Every error is recorded as
// "Error: <message>\nat line L column C\n", where L counts the line feeds
// consumed so far and C the characters consumed since the last one (both
// from 0): the position of the next unconsumed character.

#include "framework/json/json_reader.h"

#include <cstdint>
#include <istream>
#include <sstream>
#include <string>

namespace ke {

class JSONStreamReader : public JSONReader {
public:
    explicit JSONStreamReader(std::istream& in);

    int peek() override;
    void skip() override;
    int get() override;
    bool atEnd() override;
    void error(const std::string& message) override;

    uint32_t line() const { return line_; }
    uint32_t column() const { return column_; }
    // Every record written so far.
    std::string errorText() const { return errors_.str(); }
    std::stringstream& errors() { return errors_; }
    // The most recent record, without its final line end; empty when none.
    const std::string& lastError() const { return lastError_; }

private:
    std::istream& in_;
    uint32_t line_ = 0;
    uint32_t column_ = 0;
    std::stringstream errors_;
    std::string lastError_;
};

} // namespace ke
