#pragma once
// A binding of one member function to every element of a port array: each
// element's connector owns one record, which passes its element index to the
// member before the behaviour's arguments.

#include "framework/behaviour_call.h"

namespace ke {

class IndexInterceptor {
public:
    // `trampoline` is the per-member function that the record's call runs; it
    // is instantiated once per member function, so it stands for the member.
    IndexInterceptor(int index, void* object, GenericFunction trampoline)
        : index_(index), object_(object), trampoline_(trampoline)
    {
    }

    int getIndex() const { return index_; }
    void* getObject() const { return object_; }
    // The binding that the connector lists: the record itself and its trampoline.
    BehaviourCall getCall() const
    {
        return BehaviourCall(const_cast<IndexInterceptor*>(this), trampoline_);
    }

    bool operator==(const IndexInterceptor& other) const
    {
        return index_ == other.index_ && object_ == other.object_ &&
               trampoline_ == other.trampoline_;
    }
    // For sorted containers of records: by object, then by the bytes of the
    // trampoline word as stored, then by index; records of one binding sit
    // together, element after element.
    bool operator<(const IndexInterceptor& other) const;

private:
    int index_;
    void* object_;
    GenericFunction trampoline_;
};

} // namespace ke
