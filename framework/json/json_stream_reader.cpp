/*
 * Feeds the JSON parser from an input stream and keeps the line and column used in error records.
 * skip goes through get, so each consumed character is counted once.
 */
#include "framework/json/json_stream_reader.h"

namespace ke {

JSONStreamReader::JSONStreamReader(std::istream& in) : in_(in)
{
}

int JSONStreamReader::peek()
{
    return in_.peek();
}

void JSONStreamReader::skip()
{
    get();
}

int JSONStreamReader::get()
{
    if (in_.peek() == '\n') {
        ++line_;
        column_ = 0;
    } else {
        ++column_;
    }
    return in_.get();
}

bool JSONStreamReader::atEnd()
{
    // Turns true only after a read or peek has run into the end, so the parser also relies on peek
    // answering EOF.
    return in_.eof();
}

void JSONStreamReader::error(const std::string& message)
{
    lastError_ = "Error: " + message + "\nat line " + std::to_string(line_) + " column " + std::to_string(column_);
    errors_ << lastError_ << '\n';
}

} // namespace ke
