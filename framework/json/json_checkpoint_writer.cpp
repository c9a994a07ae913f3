/*
 * Writes JSON text with each object's component and version members first and the rest after them
 * in stored order. Values other than objects go to the base writer, whose array branch calls the
 * virtual write again, so objects inside arrays get the same order.
 */
#include "framework/json/json_checkpoint_writer.h"

namespace ke {

JSONCheckpointWriter::JSONCheckpointWriter() : JSONStreamWriter(false, true)
{
    exactDoubles = true;
}

std::ostream& JSONCheckpointWriter::write(std::ostream& os, const JSONValue& value)
{
    if (value.type() != JSONValue::Object)
        return JSONStreamWriter::write(os, value);

    const size_t count = value.memberCount();
    size_t printed = 0;
    auto printMember = [&](const std::string& key, const JSONValue& member) {
        newlineIndent(os);
        writeString(os, key);
        os << " : ";
        write(os, member);
        // One counter runs through both passes: with 3 members, commas follow the first and
        // second, whichever pass printed them.
        if (++printed < count)
            os << ',';
    };

    os << '{';
    ++level;
    static const char* const header[] = {"component", "version"};
    for (const char* key : header) {
        if (value.hasMember(key))
            printMember(key, value.getMember(key));
    }
    for (JSONValue::ConstMemberIterator it = value.beginMembers(); it != value.endMembers(); ++it) {
        if (it->first != "component" && it->first != "version")
            printMember(it->first, it->second);
    }
    --level;
    newlineIndent(os);
    os << '}';
    os.flush();
    return os;
}

} // namespace ke
