#pragma once
// A parent's overrides for the parameters of one child: hide a parameter
// (the parent sets it itself) or replace its description (default, range,
// type, description text) while the child's name and id stay. Keys are the
// child's parameter names, prefixed by the dotted path of a descendant of
// the child for parameters further down ("interface0.core_id").
//
// Generated filters derive from this class and fill the table in their
// constructors.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/tuvo_types.h"
#include "framework/params.h"

class ParameterFilter {
public:
    // Either flag in a table entry's id hides the parameter; the other bits
    // are the parameter id.
    static const uint32_t kHiddenMask = 0xC0000000u;
    static const uint32_t kIdMask = 0x3FFFFFFFu;

    virtual ~ParameterFilter() = 0;

    // Appends the child's descriptions as the parent shows them: unchanged
    // without an override, left out when hidden, otherwise the override with
    // the child's id and name. `prefix` is the path of the entry below the
    // child (empty for the child itself). `out` is appended to, never cleared.
    virtual void filterParameterInfos(const eslapi::TUVOParameterInfo_t* infos, uint32_t count,
                                      const std::string& prefix,
                                      std::vector<eslapi::TUVOParameterInfo_t>& out) const;
    // Writes the parent's value of `key` into `entry`: the default text of a
    // text parameter, else the default value. Keys without override write nothing.
    virtual void applyFixedValue(ke::Params::Entry entry, const std::string& key) const;
    // Clamps an integer value record into the range of every override whose
    // id matches the record's.
    virtual void clampParameterValue(eslapi::TUVOParameterValue_t& value) const;
    // Clamps the map entry of an integer override into its range and writes
    // the result back (also when the map had no entry: absent reads as 0).
    virtual void clampParameter(ke::Params::Entry entry, const std::string& key) const;

    // True when the filter overrides nothing.
    bool empty() const { return table_.empty(); }
    const std::map<std::string, eslapi::TUVOParameterInfo_t>& table() const { return table_; }

protected:
    ParameterFilter() = default;

    std::map<std::string, eslapi::TUVOParameterInfo_t> table_;
};
