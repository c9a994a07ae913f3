#pragma once
// A small generated-style system for driving the export layer and the
// program from outside: a top component with a child "sub", whose
// behaviour during the run is picked by the top's "scenario" parameter.
//
// Parameters of the top:   scenario (string), level (int 0..100),
//                          exitcode (int), tag (string)
// Parameters of sub:       enabled (bool, default true)
//
// Scenarios (what happens at 1 us of simulated time unless said otherwise):
//   ""              nothing: the kernel runs out of work at once
//   "phases"        an INFO message from the top in every phase
//   "quit_at_configure" as "phases", and quit while being configured
//   "throw_at_run"  the run phase throws std::runtime_error
//   "sc_error"      an SC_ERROR report, then at 2 us "still running" (INFO)
//   "error_message" an ERROR message, then at 2 us "still running" (INFO)
//   "fatal"         a FATAL ERROR message, then at 2 us "still running"
//   "exitcode"      vyt_end_simulation with the "exitcode" parameter
//   "quit"          quit on the control port, then at 2 us "still running"
//   "forever"       "running" (INFO) at 1 ms, then a timer every 1 ms
// Loading an application prints "<instance> loads <file>" (INFO).

namespace ke {
class ComponentFactory;
}

namespace testsystem {

ke::ComponentFactory* top_factory();

} // namespace testsystem
