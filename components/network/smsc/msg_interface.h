#pragma once
// The sink of the packet interfaces' messages (level 0 errors, 2 the pipe's
// lost-receive warning). The one used here discards them.

#include <string>

class MsgInterface {
public:
    virtual void message(int level, const std::string& text);
    virtual ~MsgInterface() = default;
};
