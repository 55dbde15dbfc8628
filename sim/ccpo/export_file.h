// The message export file that EXPORT.EXE writes for the gateway
// (EXPORT.DAT): "Message:", From:, Date:, the recipients ("To:"/"Cc:"/"Bcc:"
// for those this gateway delivers to, "*To:"/"*Cc:" for those it only shows),
// Subject:, "Receipt Requested" when asked, "Contents:", "Text item: Text_1",
// the text with CR LF line ends, and a "File item: NAME DATE" line per file
// detached beside it. Every line ends with CR LF.
#pragma once

#include <string>
#include <vector>

#include "sim/ccpo/import_file.h"

namespace zv::sim {

struct ExportRecipient {
    RecipientField field = RecipientField::To;
    bool delivered = false;  // false: written with "*" (To and Cc only)
    std::string address;
};

struct ExportFileItem {
    std::string name;      // the detached file's name: no spaces, no path
    std::string dateText;  // cc:Mail date text, may be empty
};

struct ExportMessage {
    std::string sender;
    std::string dateText;
    std::vector<ExportRecipient> recipients;
    std::string subject;
    bool receiptRequested = false;
    std::string text;
    std::vector<ExportFileItem> files;
};

// Recipients are written To first, then Cc, then Bcc, each in list order; a
// Bcc recipient that is not delivered is left out.
std::string formatExportFile(const ExportMessage& message);

}  // namespace zv::sim
