#pragma once

#include <string>

// The per-process singleton registry: reference-counted named objects shared
// by every module of the process (the program and the libraries it loads,
// each with its own copy of this code). The first module creates the record
// and publishes its address in ZM_SINGLETON_REGISTRY_<pid>; later modules
// attach to it. Keys are the literal type names, e.g. "class EnvMutex".
//
// The registry never constructs or frees the objects; shared objects live
// until the process ends.

struct ProcessSingletonRegistry; // the shared record; layout in the source

// The process's registry, created and published on first use.
ProcessSingletonRegistry* getProcessSingletonRegistry();

// The object registered under `name`, or null. With `addReference` a found
// entry gains a reference.
void* lookupProcessSingleton(const std::string& name, bool addReference);

// Stores `object` under `name` with this module as owner and one reference,
// replacing whatever the name held.
void registerProcessSingleton(const std::string& name, void* object);

// Drops one reference. True only when it was the last one and this module
// registered the entry: the caller may then destroy the object.
bool releaseProcessSingleton(const std::string& name);

// Lookup-or-create in one call: looks `name` up with a reference; when it is
// absent, creates the object with `create` and registers it.
void* obtainProcessSingleton(const std::string& name, void* (*create)());
