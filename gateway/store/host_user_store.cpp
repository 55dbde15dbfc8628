// Encoding of the 138-byte host user store record.
#include "gateway/store/host_user_store.h"

#include "gateway/store/record_fields.h"

namespace zv::gateway::store {

std::string encodeHostUserRecord(const HostUserRecord& record) {
    // Sized in full at once, because KeyedStore::put() refuses a record that differs from the
    // store's record length.
    std::string bytes(kHostUserRecordLength, '\0');
    putTextField(bytes, kHostUserFullNameOffset, kHostUserFullNameSize, record.fullName);
    putTextField(bytes, kHostUserShortNameOffset, kHostUserShortNameSize, record.shortName);
    bytes[kHostUserSeenOffset] = record.seen ? 1 : 0;
    // KeyedStore::put() sets this last byte to 1 whatever is encoded here, and remove() clears it.
    bytes[kHostUserInUseOffset] = record.inUse ? 1 : 0;
    return bytes;
}

HostUserRecord decodeHostUserRecord(std::string_view bytes) {
    HostUserRecord record;
    // KeyedStore::remove() overwrites the first four bytes with a free-chain link, so this name is
    // meaningful only while inUse is set.
    record.fullName = textField(bytes, kHostUserFullNameOffset, kHostUserFullNameSize);
    record.shortName = textField(bytes, kHostUserShortNameOffset, kHostUserShortNameSize);
    record.seen = flagField(bytes, kHostUserSeenOffset);
    record.inUse = flagField(bytes, kHostUserInUseOffset);
    return record;
}

}  // namespace zv::gateway::store
