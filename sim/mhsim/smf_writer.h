// The SMF message files that the MHS host queues for a gateway: version
// line, header lines ended by LF alone, address and attachment lists one
// entry per line (continuation lines start with a space), an empty line,
// then the text with CR LF line ends. Pure text building; no files.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zv::sim {

struct SmfAttachment {
    std::string parcelName;   // file name in OPARCEL\ (eight hex digits)
    std::string displayName;  // the name the user gave the file
    std::string date;         // in the SMF form of common::formatSmfDate
};

struct SmfDraft {
    int version = 70;  // 70 or 71
    std::string from;
    std::vector<std::string> to;
    std::vector<std::string> copiesTo;
    std::vector<std::string> sendTo;
    std::string subject;
    std::string date;
    std::string messageId;   // no line when empty
    std::string mcbOptions;  // no line when empty
    std::vector<SmfAttachment> attachments;
    std::string text;  // the body, already with CR LF line ends
};

// 0x03 0x0A for SMF-70, "SMF-71" LF for SMF-71.
std::string smfVersionLine(int version);
// "Name: value" LF.
std::string smfHeaderLine(const std::string& name, const std::string& value);
// The field name and the first item, then one continuation line per further
// item; every line but the last ends its item with ",". Empty list: "".
std::string smfListLines(const std::string& name, const std::vector<std::string>& items);
// A display name as it stands in Attachment-name:, in double quotes when it
// holds a space.
std::string attachmentNameItem(const std::string& displayName);
// Every LF that has no CR in front of it gets one; a CR LF stays as it is.
std::string withCrLfLineEnds(const std::string& text);
// The whole file.
std::string composeSmfMessage(const SmfDraft& draft);

// Why a text cannot stand in a header line (a control character would break
// the line structure), or none when it can.
std::optional<std::string> headerTextProblem(const std::string& text);
// Why an address cannot stand in an address list (empty, a control
// character, a comma outside a comment or braced group), or none.
std::optional<std::string> addressProblem(const std::string& address);
// Why a file name cannot be a display name in Attachment-name: (a comma or
// a double quote would split or unbalance the list), or none.
std::optional<std::string> attachmentNameProblem(const std::string& displayName);

}  // namespace zv::sim
