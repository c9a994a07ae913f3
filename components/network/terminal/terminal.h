#pragma once
// The base of the terminals a UART reaches through its serial data port.

#include <string>

#include "framework/group_component.h"

class SerialData;

class Terminal : public ke::GroupComponent {
public:
    explicit Terminal(const std::string& name) : ke::GroupComponent(name) {}
    virtual SerialData& serialPort() = 0;
};
