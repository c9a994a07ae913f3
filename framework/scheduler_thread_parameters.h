#pragma once
// The parameters with which a scheduler thread is set up ("setupThread").
// Its fields come with the scheduler-thread components.

namespace ke {

struct SchedulerThreadParameters {};

} // namespace ke
