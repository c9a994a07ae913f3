#pragma once

#include <stdexcept>
#include <string>

namespace vyt {

// Thrown by vyt_parse_and_configure, when it may not end the process itself,
// where it would otherwise exit: after help or a listing (code 0) or after a
// command-line error (code 1, the message already printed).
class vyt_exit_request : public std::runtime_error {
public:
    vyt_exit_request(int code, const std::string& reason) : std::runtime_error(reason), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

} // namespace vyt
