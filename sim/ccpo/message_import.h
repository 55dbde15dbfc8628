// IMPORT.EXE's message import: every message of the import file is checked
// and its file items read before anything is delivered; a message goes to all
// its known recipients at once, and the unknown ones are named in CCMAIL.UND
// in the working directory, each on the line before a line holding
// "Unknown message recipient".
//
// A message goes to its known recipients in one message file; CCMAIL.UND is
// written aside first and put in place only after that, so it is there
// exactly when the import was done, and a full disk leaves nothing delivered
// and no CCMAIL.UND.
//
// The gateway imports a message again for its remaining recipients after an
// import that named unknown ones, and imports it again whole when it was
// stopped before it could take the message off its queue. So that this never
// delivers twice, a message whose import key (sender, dates, subject, text
// and files) matches one imported within the last ten minutes is that
// message again: the mailboxes and queues it reached are not reached again.
// A recipient that is still unknown is named again in CCMAIL.UND, exactly as
// the first time, so that its report is never lost.
#pragma once

#include <string>

#include "sim/ccpo/import_file.h"
#include "sim/ccpo/message_record.h"
#include "sim/ccpo/utility_session.h"

namespace zv::sim {

int importMessages(UtilitySession& session, const std::string& responseFile);

// Removes a CCMAIL.UND left in the working directory, so that whatever the
// outcome of this run, the file the caller finds describes this run only.
bool clearUndeliverableList();

// The name under which a file item is kept: its path's last component.
std::string fileItemName(const std::string& path);

// The import key of a message: a digest of everything but its recipients.
std::string importKeyOf(const ImportMessage& message, const std::vector<StoredFile>& files);

}  // namespace zv::sim
