#pragma once
// Who takes a component's messages. A generated component binds "message"
// on its "$control" with a binding that does nothing, so that its children's
// messages pass it on the way up; such bindings are no handler. A message
// reaches a handler only through a binding of the parent chain or of the
// environment; without one, the component prints it itself (printMessage).

#include <cstdint>
#include <string>

namespace ke {

class ConnectorBase;

// The do-nothing "message" binding of a component's own "$control".
void passMessageOn(void* object, const std::string& text, int severity);

// True when `connector` ("message" of a "$control" port) reaches a binding
// other than passMessageOn.
bool hasMessageHandler(ConnectorBase& connector);

// A message on standard output, as a component prints one that no handler
// takes: the severity's prefix ("FATAL ERROR: ", "ERROR: ", "WARNING: ",
// "INFO: ", "DEBUG: "; none for another severity), the text, an end of line,
// in pieces a slow terminal is seen taking (host/own_text.h). An error or
// fatal error is counted (countPrintedError).
void printMessage(const std::string& text, int severity);

// The error and fatal error lines the process printed, whoever printed them
// (this printer, the export layer's, a line a layer writes itself) and in
// whatever phase (a tree's construction and destruction included), counted
// once for the process: the program's exit code is at least 1 when the
// count is not 0. Thread-safe.
void countPrintedError();
uint64_t printedErrorCount();
// Back to none: for test programs that run several scenarios in one process.
void forgetPrintedErrors();

} // namespace ke
