// Encoding of the 288-byte SMF-71 user store record.
#include "gateway/store/smf71_user_store.h"

#include "gateway/store/record_fields.h"

namespace zv::gateway::store {

// Converts a user record to its fixed byte layout and back; both directions share the same offsets
// and sizes, so text that fits its field and holds no zero byte survives the round trip.
std::string encodeSmf71UserRecord(const Smf71UserRecord& record) {
    // The zero fill supplies each text's terminator, since putTextField copies only the
    // characters.
    std::string bytes(kSmf71RecordLength, '\0');
    putTextField(bytes, kSmf71SmfNameOffset, kSmf71SmfNameSize, record.smfName);
    putTextField(bytes, kSmf71FullNameOffset, kSmf71FullNameSize, record.fullName);
    bytes[kSmf71RemovalMarkOffset] = record.removalMark ? 1 : 0;
    bytes[kSmf71InUseOffset] = record.inUse ? 1 : 0;
    return bytes;
}

Smf71UserRecord decodeSmf71UserRecord(std::string_view bytes) {
    Smf71UserRecord record;
    record.smfName = textField(bytes, kSmf71SmfNameOffset, kSmf71SmfNameSize);
    record.fullName = textField(bytes, kSmf71FullNameOffset, kSmf71FullNameSize);
    record.removalMark = flagField(bytes, kSmf71RemovalMarkOffset);
    record.inUse = flagField(bytes, kSmf71InUseOffset);
    return record;
}

}  // namespace zv::gateway::store
