#pragma once
// The debug object of a hand-written component that shows registers or
// parameters to debuggers. Registers are declared group by group; each one
// carries a tag (usually its offset or number) and routes its reads and
// writes to a pair of delegates: by default the interface's own
// readRegister / writeRegister, or the delegates a group names.
//
//     beginRegisterGroup("Control", readDelegate<MyTUVO, &MyTUVO::readControl>(this), WriteDelegate(), 0);
//     addRegister("CTRL", 0x000, 32, "Control register", 0, 0, 0, -1);
//
// Register ids are the declaration order (0, 1, 2, ...), fields included.

#include "framework/debug/tuvo_base.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ke {
class Params;
class SimulationContext;
struct InstanceInfo;
} // namespace ke

namespace zv {

class TUVOInterface : public ke::TUVOBase {
public:
    // An object and a function taking it first; empty when both are null.
    // Called with (object, tag, value, side-effects flag); the answer goes
    // back to the debug base unchanged. A read fills the register's value
    // (little-endian bytes, a 256-byte text buffer for a text register); a
    // write receives the new value (a text register: its characters).
    template <class Value>
    struct AccessDelegate {
        typedef int (*Function)(void* object, uint32_t tag, Value* value, bool doSideEffects);

        AccessDelegate() = default;
        AccessDelegate(void* o, Function f) : object(o), function(f) {}

        bool isEmpty() const { return object == nullptr && function == nullptr; }
        int call(uint32_t tag, Value* value, bool doSideEffects) const
        {
            return function != nullptr ? function(object, tag, value, doSideEffects) : 0;
        }

        void* object = nullptr;
        Function function = nullptr;
    };
    typedef AccessDelegate<void> ReadDelegate;
    typedef AccessDelegate<const void> WriteDelegate;

    template <class C, int (C::*F)(uint32_t, void*, bool)>
    static ReadDelegate readDelegate(C* object)
    {
        return ReadDelegate(object, [](void* o, uint32_t tag, void* value, bool side) {
            return (static_cast<C*>(o)->*F)(tag, value, side);
        });
    }
    template <class C, int (C::*F)(uint32_t, const void*, bool)>
    static WriteDelegate writeDelegate(C* object)
    {
        return WriteDelegate(object, [](void* o, uint32_t tag, const void* value, bool side) {
            return (static_cast<C*>(o)->*F)(tag, value, side);
        });
    }

    // One declared register or field.
    struct RegisterEntry {
        ReadDelegate readDelegate;
        WriteDelegate writeDelegate;
        uint32_t tag = 0;
        std::string group;
        std::string name;
        std::string description;
        uint32_t id = 0;
        uint32_t enumCount = 0;
        std::vector<std::string> enumNames;
        // The names as the debug base shows them.
        std::vector<const char*> enumTable;
    };

    // Built on the context's simulation engine (none with a null context).
    TUVOInterface(const std::string& name, ke::SimulationContext* context);
    ~TUVOInterface() override;

    // ---- the debug base's per-register operations, for registers served by id ----
    eslapi::TUVOReturn_t RegisterRead(uint32_t registerId, uint64_t* words, bool doSideEffects) override;
    eslapi::TUVOReturn_t RegisterReadString(uint32_t registerId, std::string& text, bool doSideEffects) override;
    eslapi::TUVOReturn_t RegisterWrite(uint32_t registerId, const uint64_t* words, bool doSideEffects) override;
    eslapi::TUVOReturn_t RegisterWriteString(uint32_t registerId, const std::string& text,
                                             bool doSideEffects) override;

    // The default delegates' targets: answer 0 and leave the value alone.
    virtual int readRegister(uint32_t tag, void* value, bool doSideEffects);
    virtual int writeRegister(uint32_t tag, const void* value, bool doSideEffects);

    // ---- declarations ----
    // Starts a group; an empty delegate keeps the one in force.
    void beginRegisterGroup(const char* name, ReadDelegate read, WriteDelegate write, uint8_t flag);
    void beginRegisterGroup(const std::string& name, ReadDelegate read, WriteDelegate write, uint8_t flag);
    // An integer register; `access` 0 read-write, 1 read-only. Answers its id.
    uint32_t addRegister(const char* name, uint32_t tag, uint32_t bitWidth, const char* description, uint32_t access,
                         uint32_t attribute, uint32_t type, int32_t lastAttribute);
    uint32_t addRegister(const std::string& name, uint32_t tag, uint32_t bitWidth, const std::string& description,
                         uint32_t access, uint32_t attribute, uint32_t type, int32_t lastAttribute);
    // A text register, served through RegisterReadString / RegisterWriteString.
    uint32_t addStringRegister(const char* name, uint32_t tag, uint32_t bitWidth, const char* description,
                               uint32_t access, uint32_t attribute);
    // A floating-point register shown with "%g".
    uint32_t addFloatRegister(const char* name, uint32_t tag, uint32_t bitWidth, const char* description,
                              uint32_t access, uint32_t attribute);
    // Values 0, 1, 2, ... named by the comma-separated list.
    uint32_t addEnumRegister(const char* name, uint32_t tag, uint32_t bitWidth, const char* description,
                             const char* names, uint32_t access, uint32_t attribute, int32_t lastAttribute);
    // A field of the register declared last.
    void addRegisterField(const char* name, uint32_t lsbOffset, uint32_t bitWidth, const char* description,
                          uint32_t attribute, uint32_t type);
    bool addRegisterField(const std::string& name, uint32_t lsbOffset, uint32_t bitWidth,
                          const std::string& description, uint32_t attribute, uint32_t type);
    void addEnumRegisterField(const char* name, uint32_t lsbOffset, uint32_t bitWidth, const char* description,
                              const char* names, uint32_t attribute);

    // The name of the entry with that id, "" when there is none.
    std::string getRegisterName(uint32_t index) const;
    const std::vector<std::unique_ptr<RegisterEntry>>& getRegisterEntries() const { return registers; }

    // Makes the parameters of the component's factory entry visible to
    // debuggers with the component's construction values. Once per debug
    // object; later calls change nothing.
    static void attachParameterTable(ke::TUVOBase* debug, const ke::InstanceInfo& info, const ke::Params& params);
    void attachParameterTable(const ke::InstanceInfo& info, const ke::Params& params);

    // Splits a comma-separated list: "" gives none, "a,,b" three names.
    static std::vector<std::string> splitNames(const char* names);

private:
    RegisterEntry& createEntry(const char* name, const char* description);
    uint32_t declare(const char* name, uint32_t tag, uint32_t bitWidth, const char* description, uint32_t access,
                     uint32_t attribute, uint32_t type, const char* format, const char* names,
                     int32_t lastAttribute);
    bool declareField(const char* name, uint32_t lsbOffset, uint32_t bitWidth, const char* description,
                      uint32_t attribute, uint32_t type, const char* names);
    RegisterEntry* entry(uint32_t id) const { return id < registers.size() ? registers[id].get() : nullptr; }

    static uint32_t readAccessor(void* object, void* entry, uint8_t* bytes, bool doSideEffects);
    static uint32_t writeAccessor(void* object, void* entry, const uint8_t* bytes, bool doSideEffects);

    std::vector<std::unique_ptr<RegisterEntry>> registers;
    std::string groupName;
    RegisterEntry* lastRegister = nullptr;
    ReadDelegate defaultReadDelegate;
    WriteDelegate defaultWriteDelegate;
    uint8_t groupFlag = 0;
};

} // namespace zv
