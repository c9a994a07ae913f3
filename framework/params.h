#pragma once
// The parameter map: the one carrier of component configuration. Values are
// kept as text and converted on every typed read or write. A descendant's
// parameter is keyed by the child's instance name, a dot and the key inside
// the child's map ("cpu.core0.freq").

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ke {

class Params {
public:
    typedef std::map<std::string, std::string> map_type;
    typedef map_type::const_iterator const_iterator;

    // One problem found by substituteParameters: the parameter name (or the
    // rest of the text concerned, possibly empty) and its index in the text
    // as it was given.
    struct SubstitutionError {
        std::string text;
        size_t position;
    };

    // Read handle: the map and a copy of one key. It looks the key up again
    // on every access and must not outlive the map.
    class ConstEntry {
    public:
        ConstEntry(const Params& map, const std::string& key) : map_(&map), key_(key) {}

        const std::string& key() const { return key_; }
        // The stored value, or the shared empty string when absent.
        const std::string& value() const;
        operator std::string() const { return value(); }

        // Each getter answers whether the key is present; when absent the
        // output is left untouched.
        bool getString(std::string& out) const;
        bool getInt32(int32_t& out) const;
        bool getUInt32(uint32_t& out) const;
        bool getUInt32Wrapped(uint32_t& out) const;
        bool getInt64(int64_t& out) const;
        bool getUInt64(uint64_t& out) const;
        bool getBool(bool& out) const;

        // The getter of the same width on a zero-initialised value.
        uint32_t asUInt32() const;
        uint32_t asUInt32Wrapped() const;
        uint64_t asUInt64() const;
        bool asBool() const;

    protected:
        const std::string* lookup() const;

        const Params* map_;
        std::string key_;
    };

    // Read-write handle; each assignment finds or inserts the key and stores
    // the value as text (integers in decimal, bool as "1"/"0").
    class Entry : public ConstEntry {
    public:
        Entry(Params& map, const std::string& key) : ConstEntry(map, key), wmap_(&map) {}
        Entry(const Entry&) = default;

        Entry& operator=(const Entry& other);
        Entry& operator=(const ConstEntry& other);
        Entry& operator=(const std::string& value);
        Entry& operator=(const char* value);
        Entry& operator=(int value);
        Entry& operator=(unsigned int value);
        Entry& operator=(long value);
        Entry& operator=(unsigned long value);
        Entry& operator=(long long value);
        Entry& operator=(unsigned long long value);
        Entry& operator=(bool value);

    private:
        Entry& store(std::string text);

        Params* wmap_;
    };

    Params() = default;

    Entry operator[](const std::string& key) { return Entry(*this, key); }
    ConstEntry operator[](const std::string& key) const { return ConstEntry(*this, key); }

    // The stored value, or the shared empty string when absent.
    const std::string& find(const std::string& key) const;
    // Copies the value into `out` when present; `out` is untouched otherwise.
    bool get(const char* key, std::string& out) const;
    // The stored value when present (even when empty), else the default.
    std::string getString(const std::string& key, const std::string& def) const;
    std::string getString(const std::string& key, const char* def) const;
    bool getBool(const std::string& key, bool& out) const;
    bool getBoolDefault(const std::string& key, bool def) const;
    // An absent or empty value is the default; the result is clamped into
    // [minimum, maximum] unless maximum < minimum.
    int64_t getIntInRange(const std::string& key, int64_t def, int64_t minimum,
                          int64_t maximum) const;

    // The entries keyed "child.<rest>", under <rest>. Only the first dot of
    // a key counts, so a child name that contains a dot never matches.
    Params getSubParams(const std::string& child) const;
    // Writes every entry of `source` under "child.<key>", overwriting.
    void setSubParams(const std::string& child, const Params& source);
    // Writes every entry of `source` under the same key, overwriting.
    void merge(const Params& source);
    // "key=value" with blanks, tabs and line ends trimmed around both; writes
    // and answers true only when both are non-empty.
    bool setFromAssignment(const std::string& assignment);

    // Expands $name, ${name} and $$ with this map's values; unknown and
    // malformed references are recorded in `errors` and left in place.
    // Inserted values are not expanded again.
    std::string substituteParameters(std::string text, std::vector<SubstitutionError>& errors,
                                     size_t start = 0, size_t end = std::string::npos) const;

    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void swap(Params& other) { entries_.swap(other.entries_); }

private:
    map_type entries_;
};

inline void swap(Params& a, Params& b) { a.swap(b); }

} // namespace ke
