#include "framework/null_port.h"

#include "host/process_local_singleton.h"

namespace ke {

namespace {

ProcessLocalSingleton<NullPort>& holder()
{
    // Constructed on first use, so that static initialisers of other files
    // may ask for the null port; the reference is released at exit.
    static ProcessLocalSingleton<NullPort> instance(NullPort::typeName());
    return instance;
}

// Attaches while static objects are constructed, as every module does.
const bool attachedAtStart = (holder(), true);

} // namespace

NullPort::NullPort() = default;

NullPort& NullPort::get()
{
    (void)attachedAtStart;
    return *holder();
}

const char* NullPort::typeName()
{
    return "class ke::NullPort";
}

std::string NullPort::getTypeName() const
{
    return typeName();
}

bool NullPort::connectTo(Connectable&)
{
    return false;
}

bool NullPort::connectLabelled(Connectable&, const Label&)
{
    return false;
}

bool NullPort::canConnect(Connectable&)
{
    return false;
}

} // namespace ke
