// The delegates of the small add-ons that forward one decision each to the
// component: the debuggable-state handshake, per-instance execution,
// checkpoints and stepping.
#pragma once

#include "nerio/addons/nerio_delegate.h"

#include <cstdint>
#include <string>

namespace nerio {
namespace r0main {

// The requested flag.
using DebuggableStateRequestDelegate = NerioDelegate<NerioErrorCode(bool)>;
// Sets its argument to the acknowledge flag.
using DebuggableStateAcknowledgeDelegate = NerioDelegate<NerioErrorCode(bool&)>;

using ExecutionStateSetDelegate = NerioDelegate<NerioErrorCode(bool)>;
using ExecutionStateGetDelegate = NerioDelegate<NerioErrorCode(bool&)>;

// The checkpoint directory, as the client gave it.
using CheckpointSaveDelegate = NerioDelegate<NerioErrorCode(const std::string&)>;
using CheckpointRestoreDelegate = NerioDelegate<NerioErrorCode(const std::string&)>;

// (steps, unit): sets the remaining-steps counter.
using RemainingStepSetDelegate = NerioDelegate<NerioErrorCode(uint64_t, const std::string&)>;
// (steps, unit): reads the remaining-steps counter.
using RemainingStepGetDelegate = NerioDelegate<NerioErrorCode(uint64_t&, const std::string&)>;
// (count, unit): reads the free-running step counter.
using StepCounterGetDelegate = NerioDelegate<NerioErrorCode(uint64_t&, const std::string&)>;

} // namespace r0main
} // namespace nerio
