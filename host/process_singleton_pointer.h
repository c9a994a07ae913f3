#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>

class SingletonRegistryLibrary;
struct ObjectRegistry;

// Handles on sized, named objects that exist once per process although
// several modules carry the code that uses them ("GlobalData",
// "FastRAMConfig", "FastRAM"). The object lives in the process's object
// registry: from the shared registry library when it is available, otherwise
// the one the modules find through the shared global pointer table. The
// first handle constructs the object, the last one destroys it.
namespace ProcessSingleton {

class PointerBase {
public:
    PointerBase();
    virtual ~PointerBase();

    PointerBase(const PointerBase&) = delete;
    PointerBase& operator=(const PointerBase&) = delete;

    // Constructs the object in place at the handle's object address. Both
    // run with the registry's lock held by this thread, and may make and
    // drop handles of other objects (the FastRAM store reads its
    // configuration through one): those go on without taking it again. A
    // construction that asks for its own object ends the process with a
    // fatal error naming it.
    virtual void createObject() = 0;
    // Destroys the object in place; the storage is freed by the caller.
    virtual void destroyObject() = 0;

    // Finds or creates the object; afterwards the object address is set.
    // Names are at most 23 characters; a longer name, another size for a
    // known name, a full registry or missing storage end the process.
    void lookup(const char* name, size_t size);
    // Drops this handle's reference; the last one destroys the object and
    // frees its storage. The caller clears the object address afterwards.
    void release(const char* name, size_t size);

private:
    // The code of an exit asked for inside the construction, once every
    // lock is free again.
    std::optional<int> lookupLocked(const char* name, size_t size);
    void releaseFrom(ObjectRegistry& registry);

protected:
    void* object_ = nullptr;
    uint64_t reserved_ = 0;
    SingletonRegistryLibrary* library_ = nullptr; // owned; null: shared table
};

// The typed handle. `name` must be a literal (it is kept, not copied); every
// module must use the same name and size for T. `size` may reserve more than
// T needs, for a registry size fixed by the format.
template <class T>
class Pointer : public PointerBase {
public:
    explicit Pointer(const char* name, size_t size = sizeof(T)) : name_(name), size_(size)
    {
        static_assert(sizeof(T) > 0, "complete type");
        if (size_ < sizeof(T))
            size_ = sizeof(T);
        lookup(name_, size_);
    }
    ~Pointer() override
    {
        if (object_ != nullptr) {
            release(name_, size_);
            object_ = nullptr;
        }
    }

    void createObject() override { new (object_) T(); }
    void destroyObject() override { static_cast<T*>(object_)->~T(); }

    T* get() const { return static_cast<T*>(object_); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }

private:
    const char* name_;
    size_t size_;
};

// Ends the process with `code` through std::exit, or with the code an end
// signal that came leaves it (zv::exitCodeAtRunEnd). Called while an object is
// being constructed, it records the request and throws out of the
// construction: the outermost construction of the thread ends the process
// with the code once it returns or unwinds and the registry's lock is free
// again, so other threads never wait on it during exit. A catch (...) in
// between that swallows the exception changes nothing; a noexcept function
// in between ends the process with the code where the exception stops.
[[noreturn]] void exitProcess(int code);

} // namespace ProcessSingleton
