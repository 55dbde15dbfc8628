// Host table exchange. Tables travel as "Directory for Host" messages whose
// parcel is a byte-for-byte copy of the table (the gateway's own table with
// one "+cc:Mail:" host entry per other mapped host appended). A received
// table is applied as its difference from the partner's .TA2 copy, which it
// then replaces with the received table's date and time stamp.
#include "gateway/dirsync/host_exchange.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "common/dos_file_name.h"
#include "common/queue_file.h"
#include "common/site_names.h"
#include "common/whole_file.h"
#include "gateway/addressing/mapping_table.h"
#include "gateway/control/activity_log.h"
#include "gateway/control/run_outcome.h"
#include "gateway/dirsync/directory_import.h"
#include "gateway/dirsync/partner_list.h"
#include "gateway/dirsync/queue_file.h"
#include "gateway/store/host_user_table.h"
#include "gateway/store/record_fields.h"
#include "platform/ascii_case.h"
#include "platform/dos_file.h"

namespace zv::gateway::dirsync {
namespace {

// Layout of a host entry, counted from its first byte: the kind at 0, the host name in bytes 1 to
// 9, the title in bytes 12 to 36. makeHostEntry writes these fields and propagateHosts reads them,
// so a change here alters both what is sent and what is understood on receipt.
constexpr char kHostEntryKind = 4;
constexpr std::size_t kHostEntryNameOffset = 1;
constexpr std::size_t kHostEntryNameSize = 9;
constexpr std::size_t kHostEntryTitleOffset = 12;
constexpr std::size_t kHostEntryTitleSize = 25;
constexpr std::size_t kMaxHostEntries = 1000;

std::string inDirectory(const control::RunContext& context) {
    return context.inDirectory();
}

std::string parcelDirectory(const control::RunContext& context) {
    return context.inParcelDirectory();
}

// A host name that can stand behind "-POST- @" in a header line: not empty,
// no blank, control character or list separator.
bool isAddressableHost(std::string_view host) {
    if (host.empty()) {
        return false;
    }
    for (char c : host) {
        // Without the unsigned value, bytes from 0x80 up could compare as negative where char is
        // signed and be refused as control characters.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F || c == ',') {
            return false;
        }
    }
    return true;
}

// Bytes outside the three fields stay zero from the initial fill. The "+" that starts the title is
// the mark propagateHosts looks for, so the title text must keep it in first place.
std::string makeHostEntry(const addressing::MappingRow& row) {
    std::string entry(store::kTableEntrySize, '\0');
    entry[0] = kHostEntryKind;
    store::putTextField(entry, kHostEntryNameOffset, kHostEntryNameSize, row.host);
    store::putTextField(entry, kHostEntryTitleOffset, kHostEntryTitleSize,
                        "+cc:Mail: " + row.postOffice);
    return entry;
}

// The parcel of table T: the table's bytes, and for the gateway's own table
// the host entries of the other mapped hosts sorted by host name. Nothing
// when the table cannot be read.
std::optional<std::string> buildTableParcel(const control::RunContext& context,
                                            const std::string& table) {
    std::optional<std::string> parcel =
        common::readWholeFile(context.publicDirectory() + table + store::kTableExtension);
    // Tables other than the gateway's own go out exactly as read. An unreadable table leaves here
    // too, as an empty optional, which callers must keep apart from a table of no bytes.
    if (!parcel || !platform::equalsIgnoreCaseAscii(table, context.gatewayName)) {
        return parcel;
    }
    const addressing::MappingTable mapping =
        addressing::loadMappingTable(context.publicDirectory());
    std::vector<std::string> entries;
    for (const addressing::MappingRow& row : mapping.rows) {
        // The gateway's own host gets no entry in its own table. The limit applies before the
        // sort, so with more than 1000 rows it is the later ones in mapping order that are left
        // out, not the last by name.
        if (entries.size() < kMaxHostEntries && !platform::equalsIgnoreCaseAscii(row.host, table)) {
            entries.push_back(makeHostEntry(row));
        }
    }
    // Only the appended entries are sorted; the table's own bytes stay in front in their order.
    // The stable sort keeps rows that compare equal in mapping order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const std::string& a, const std::string& b) {
                         return store::compareTableEntries(a, b) < 0;
                     });
    for (const std::string& entry : entries) {
        parcel->append(entry);
    }
    return parcel;
}

// The parcel in IPARCEL\: its name, or empty when it could not be made (the
// message then goes with an attachment line that names no file).
std::string makeTableParcel(const control::RunContext& context, const std::string& content) {
    std::string name = common::writeQueueFile(parcelDirectory(context), content);
    if (name.empty()) {
        control::logPrintf("Error creating temp file in %s\n", parcelDirectory(context).c_str());
        control::noteWorkLeftUndone();
    }
    return name;
}

// The version line and the To: header must already stand before this text, because its second line
// end closes the header block. Table SALES with parcel P1 gives "From: -POST- @ SALES", "Subject:
// Directory for Host SALES" and "Attachment: P1", then a blank line.
std::string tableMessageTail(const std::string& table, const std::string& parcelName) {
    return "From: -POST- @ " + table + "\n" + "Subject: Directory for Host " + table + "\n" +
           "Attachment: " + parcelName + "\n\n";
}

// Writes the message into IN\ after its parcel; on failure the parcel goes too.
bool queueTableMessage(const control::RunContext& context, const std::string& message,
                       const std::string& parcelName) {
    if (!common::writeQueueFile(inDirectory(context), message).empty()) {
        return true;
    }
    control::logPrintf("Error creating temp file in %s\n", inDirectory(context).c_str());
    control::noteWorkLeftUndone();
    // With an empty name the path would be the parcel directory itself, so removal is tried only
    // for a parcel that was made.
    if (!parcelName.empty()) {
        // After a failure: best effort.
        (void)platform::removeFile(parcelDirectory(context) + parcelName);
    }
    return false;
}

bool refuseTableName(const std::string& table) {
    if (isPlainHostName(table)) {
        return false;
    }
    control::logMessage("Table not sent: its name is not a plain host name.\n");
    return true;
}

// The host must have passed isPlainHostName, since it is used as a file name. Each partner has one
// such copy, the state its next table is compared with.
std::string receivedCopyPath(const control::RunContext& context, const std::string& host) {
    return context.publicDirectory() + host + common::kReceivedTableExtension;
}

// The table `newTable` applied as the difference from the host's copy, which
// it then replaces once every difference is written.
void applyToCopy(const control::RunContext& context, const std::string& host,
                 const std::string& newTable) {
    const std::string copy = receivedCopyPath(context, host);
    // The differences are written before the copy is replaced. In the other order a failed write
    // would be lost, as the next comparison would find nothing changed. A copy with users A and B
    // against a table with B and C gives a removal for A and an addition for C.
    if (!importTableDifferences(context, copy, newTable)) {
        control::logPrintf("%s kept as it was: the differences could not all be written\n",
                           copy.c_str());
        return;
    }
    if (!replaceWithCopy(newTable, copy)) {
        control::logPrintf("Error copying %s to %s\n", newTable.c_str(), copy.c_str());
    }
}

// Adds the host at level 2 through the caller's open list file. False means that a seek, the read,
// the write or the flush failed, and the caller then must not treat the host as a partner.
bool appendPartnerLine(platform::DosFile& list, const std::string& host) {
    const auto end = list.seekEnd();
    if (!end) {
        return false;
    }
    std::string line = host + " 2\r\n";
    if (*end > 0) {
        // A last line written without its CR LF must not run into the new one.
        char last = 0;
        if (!list.seek(*end - 1) || list.read(&last, 1) != 1) {
            return false;
        }
        // A list ending in "HOSTA 1" without a line end becomes "HOSTA 1", CR LF, "HOSTB 2", CR
        // LF. Without the added line end the two would be read as one line.
        if (last != '\n' && last != '\r') {
            line = "\r\n" + line;
        }
        // The look at the last byte moved the file position, so it is set to the end again before
        // the write.
        if (!list.seekEnd()) {
            return false;
        }
    }
    return list.write(line) && list.flush();
}

// Level-2 propagation: the hosts named by the "+" host entries of the
// partner's copy that neither the host list nor the mapping table knows
// join the list at level 2 and are sent every table.
void propagateHosts(const control::RunContext& context, const std::string& partner,
                    platform::DosFile& list, std::vector<ExchangePartner>& partners) {
    // This reads the partner's copy and not the parcel, so it must run after applyToCopy. When the
    // differences could not all be written, it is the earlier copy that is searched.
    const std::optional<std::string> copy =
        common::readWholeFile(receivedCopyPath(context, partner));
    if (!copy) {
        return;
    }
    const addressing::MappingTable mapping =
        addressing::loadMappingTable(context.publicDirectory());
    // Only whole entries are looked at: a copy of 300 bytes gives those at 0 and 128, and the last
    // 44 bytes are ignored.
    for (std::size_t at = 0; at + store::kTableEntrySize <= copy->size();
         at += store::kTableEntrySize) {
        const std::string_view entry(copy->data() + at, store::kTableEntrySize);
        // Kind 4 alone is not enough; the "+" must also be there, as in the entries makeHostEntry
        // appends.
        if (entry[0] != kHostEntryKind || entry[kHostEntryTitleOffset] != '+') {
            continue;
        }
        const std::string host = store::textField(entry, kHostEntryNameOffset, kHostEntryNameSize);
        // The name is about to become a line of the host list and a message address, so one that
        // is not plain is skipped and the rest of the table still counts.
        if (!isPlainHostName(host)) {
            control::logPrintf("Host entry in the table of %s skipped: not a host name.\n",
                               partner.c_str());
            continue;
        }
        bool known = platform::equalsIgnoreCaseAscii(host, partner) ||
                     platform::equalsIgnoreCaseAscii(host, context.gatewayName);
        // The vector grows with each host added below, so a host that appears twice in the copy is
        // added and sent the tables once.
        for (const ExchangePartner& line : partners) {
            known = known || platform::equalsIgnoreCaseAscii(line.host, host);
        }
        for (const addressing::MappingRow& row : mapping.rows) {
            known = known || platform::equalsIgnoreCaseAscii(row.host, host);
        }
        if (known) {
            continue;
        }
        if (partners.size() >= kMaxPartners) {
            control::logPrintf("Host list full: %s not added.\n", host.c_str());
            continue;
        }
        // The line must be on file before the host joins the list in memory. After a failure the
        // host is still unknown, so a later table from this partner can bring it in again.
        if (!appendPartnerLine(list, host)) {
            control::logPrintf("Error writing %s\n", kPartnerListFile);
            continue;
        }
        partners.push_back({host, '2'});
        sendAllTablesToHost(context, host);
    }
}

}  // namespace

// NotHandled is returned only when the message could not be queued. A refused name, a missing or
// unreadable table and an unusable host all give Done, so the request is not kept for another run.
DirectoryResult sendTableToHost(const control::RunContext& context, const std::string& table,
                                const std::string& host) {
    if (refuseTableName(table)) {
        return DirectoryResult::Done;
    }
    if (!isAddressableHost(host)) {
        control::logMessage("Table not sent: no host to send it to.\n");
        return DirectoryResult::Done;
    }
    // A missing table is passed over without a log line, since sendAllTablesToHost asks for one
    // table per mapping row whether or not the file is there.
    if (!platform::fileExists(context.publicDirectory() + table + store::kTableExtension)) {
        return DirectoryResult::Done;
    }
    control::logPrintf("Sending %s.TAB user list to %s...\n", table.c_str(), host.c_str());
    const std::optional<std::string> content = buildTableParcel(context, table);
    if (!content) {
        control::logPrintf("Error reading %s%s\n", table.c_str(), store::kTableExtension);
        return DirectoryResult::Done;
    }
    // An empty name does not stop the send: makeTableParcel has logged the failure, and the
    // message goes out with an empty attachment line.
    const std::string parcelName = makeTableParcel(context, *content);
    const std::string message = context.smfVersionLine + "To: -POST- @ " + host + "\n" +
                                tableMessageTail(table, parcelName);
    return queueTableMessage(context, message, parcelName) ? DirectoryResult::Done
                                                           : DirectoryResult::NotHandled;
}

void sendAllTablesToHost(const control::RunContext& context, const std::string& host) {
    const addressing::MappingTable mapping =
        addressing::loadMappingTable(context.publicDirectory());
    // The result is dropped on purpose of the loop: a table that cannot be sent does not keep the
    // following ones from being tried.
    for (const addressing::MappingRow& row : mapping.rows) {
        sendTableToHost(context, row.host, host);
    }
}

void sendAllTablesToAllHosts(const control::RunContext& context) {
    for (const ExchangePartner& partner : loadPartnerList(context.publicDirectory())) {
        // Level 0 hosts are sent nothing here; checkLocalHostTables reads their tables directly
        // from the mail directory.
        if (partner.level != '0') {
            sendAllTablesToHost(context, partner.host);
        }
    }
}

// All level 1 and 2 partners share one message and one parcel, unlike sendTableToHost, which
// queues a pair per host. When there is no host to address, the table name is refused or the table
// cannot be read, it returns without calling beforeQueued.
void broadcastChangedTable(const control::RunContext& context, const std::string& table,
                           const BeforeQueued& beforeQueued) {
    std::vector<std::string> hosts;
    for (const ExchangePartner& partner : loadPartnerList(context.publicDirectory())) {
        if ((partner.level == '1' || partner.level == '2') && isAddressableHost(partner.host)) {
            hosts.push_back(partner.host);
        }
    }
    if (hosts.empty() || refuseTableName(table)) {
        return;
    }
    const std::optional<std::string> content = buildTableParcel(context, table);
    if (!content) {
        return;  // never an empty table: the partners would drop every user
    }
    std::string message = context.smfVersionLine + "To:";
    for (std::size_t i = 0; i < hosts.size(); ++i) {
        // Hosts A and B give "To:-POST-@A," and then " -POST-@B" on the next line. The blank at
        // the start of that line makes it a continuation of the To: header.
        message += (i == 0 ? "" : ",\n ") + std::string("-POST-@") + hosts[i];
    }
    message += "\n";
    (void)queueDirectoryMessage(  // a failure is logged and noted as work left undone
        context, *content,
        [&](const std::string& parcelName) {
            // The attachment line can be built only now, because the parcel gets its name inside
            // queueDirectoryMessage.
            return message + tableMessageTail(table, parcelName);
        },
        WithoutParcel::SendAnyway, beforeQueued);
}

DirectoryResult receiveHostDirectory(const control::RunContext& context,
                                     const std::string& parcelName, const std::string& host) {
    // An empty name is not logged as refused; it passes this test and ends with Done at the open
    // below.
    if (!parcelName.empty() && !common::isPlainFileName(parcelName)) {
        control::logMessage("Directory message refused: its parcel name is not a file name.\n");
        return DirectoryResult::Done;
    }
    const std::string parcel = context.outParcelDirectory() + parcelName;
    // The zero fill matters for a parcel shorter than one entry: a short read is accepted, and the
    // bytes it did not deliver stay zero. Only a failed read ends the work.
    std::string header(store::kTableEntrySize, '\0');
    {
        platform::DosFile file =
            platform::openFile(parcel, platform::Access::Read, platform::Sharing::DenyNone);
        if (parcelName.empty() || !file.isOpen() || file.read(header.data(), header.size()) < 0) {
            return DirectoryResult::Done;
        }
    }
    const std::string headerWorkgroup = store::textField(header, store::kTableHeaderWorkgroupOffset,
                                                         store::kTableHeaderWorkgroupSize);

    // Opened for writing as well, because propagateHosts appends new hosts through this same file.
    platform::DosFile list =
        platform::openFile(context.publicDirectory() + kPartnerListFile,
                           platform::Access::ReadWrite, platform::Sharing::DenyNone);
    if (!list.isOpen()) {
        return DirectoryResult::Done;
    }
    std::vector<ExchangePartner> partners = readPartnerList(list);
    std::optional<std::string> propagating;
    bool matched = false;
    // The host given by the caller is tried first; the workgroup in the table header counts only
    // when no list line matched that host. A matching line whose name is not plain still sets
    // matched, so it also rules out the second name.
    for (const std::string& name : {host, headerWorkgroup}) {
        for (const ExchangePartner& partner : partners) {
            if (name.empty() || !platform::equalsIgnoreCaseAscii(partner.host, name)) {
                continue;
            }
            matched = true;
            control::logPrintf("Receving directory update from MHS host %s\n", name.c_str());
            if (!isPlainHostName(partner.host)) {
                control::logMessage("Directory update not applied: not a host name.\n");
                continue;
            }
            if (partner.level == '2') {
                propagating = partner.host;
            }
            // The copy is named after the host list's spelling, not the one in the message or the
            // header, so it stays the same file however the sender writes its name.
            applyToCopy(context, partner.host, parcel);
        }
        if (matched) {
            break;
        }
    }
    // Propagation waits until the loops are over because it adds to partners, and growing the
    // vector while a loop walks it would invalidate the loop's iterators.
    if (propagating) {
        propagateHosts(context, *propagating, list, partners);
    }
    return DirectoryResult::Done;
}

// Level 0 partners send no message. Their table is read in place from the mail directory and
// applied like a received one whenever its stamp differs from that of the copy.
void checkLocalHostTables(const control::RunContext& context) {
    for (const ExchangePartner& partner : loadPartnerList(context.publicDirectory())) {
        if (partner.level != '0') {
            continue;
        }
        if (!isPlainHostName(partner.host)) {
            control::logMessage("Level 0 host skipped: not a host name.\n");
            continue;
        }
        const std::string table =
            context.mailRoot + "PUBLIC\\" + partner.host + store::kTableExtension;
        const std::optional<platform::FileStamp> tableStamp = platform::fileStamp(table);
        if (!tableStamp || !platform::fileExists(table)) {
            continue;
        }
        // Without a copy the default stamp stands in, so a host seen for the first time is
        // normally processed, with each accepted user as an addition.
        const platform::FileStamp copyStamp =
            platform::fileStamp(receivedCopyPath(context, partner.host))
                .value_or(platform::FileStamp{});
        // This works because replaceWithCopy gives the copy the table's stamp. Any difference
        // counts, not just a newer table, so an older one put back is applied too. If the
        // differences could not be written, the copy keeps its stamp and the table is taken up
        // again next time.
        if (*tableStamp == copyStamp) {
            continue;
        }
        // A table that is there but cannot be read would count as empty and
        // take every one of the partner's users out of cc:Mail.
        if (!platform::openFile(table, platform::Access::Read, platform::Sharing::DenyNone)
                 .isOpen()) {
            control::logPrintf("Error opening file %s\n", table.c_str());
            continue;
        }
        control::logPrintf("Processing Directory update for %s\n", partner.host.c_str());
        applyToCopy(context, partner.host, table);
    }
}

}  // namespace zv::gateway::dirsync
