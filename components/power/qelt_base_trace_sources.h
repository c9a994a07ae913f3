#pragma once
// The five register-access traces of a power policy unit, in the order its
// trace list presents them: a served read, a served write (the value before
// and the value read back after the write and its hook), and the three
// refusals.

#include <cstdint>

#include "framework/trace/trace_fixed_length_string.h"
#include "framework/trace/trace_source_t.h"

namespace QeltBaseNS {

typedef trace_fixed_length_string<64> RegName;

class TraceRegRead : public trace_source_t<void (*)(uint64_t, uint32_t, RegName)> {
public:
    void declareFields() override;
};

class TraceRegWrite : public trace_source_t<void (*)(uint64_t, uint32_t, uint32_t, RegName)> {
public:
    void declareFields() override;
};

class TraceWriteToReadOnlyRegister : public trace_source_t<void (*)(uint64_t)> {
public:
    void declareFields() override;
};

class TraceReadToWriteOnlyRegister : public trace_source_t<void (*)(uint64_t)> {
public:
    void declareFields() override;
};

class TraceAccessToUnimplementedRegister : public trace_source_t<void (*)(bool, uint64_t)> {
public:
    void declareFields() override;
};

} // namespace QeltBaseNS
