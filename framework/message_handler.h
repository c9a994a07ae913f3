#pragma once
// Who takes a component's messages. A generated component binds "message"
// on its "$control" with a binding that does nothing, so that its children's
// messages pass it on the way up; such bindings are no handler. A message
// reaches a handler only through a binding of the parent chain or of the
// environment; without one, the component prints it itself (printMessage).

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
// "INFO: ", "DEBUG: "; none for another severity), the text, an end of line.
void printMessage(const std::string& text, int severity);

} // namespace ke
