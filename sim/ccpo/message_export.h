// EXPORT.EXE END/1: the oldest message waiting in the gateway account's
// queue is written into the response file and its files detached into the
// working directory. Everything is written aside first (the detached files,
// the response file and the message without this queue); then the detached
// files and the response file are put in place, and only then is the
// message taken off the queue, so a stop at any point leaves it queued. The
// detached files are recorded before they are put in place (detach_journal.h),
// so the next export removes those of an export that stopped half-way.
// Nothing waiting: the response file is left empty. A detached file never
// replaces a file that is there already: its name gets "~N" in front of the
// extension instead.
#pragma once

#include <string>

#include "sim/ccpo/utility_session.h"

namespace zv::sim {

int exportOneMessage(UtilitySession& session, const std::string& responseFile, bool detachFiles);

// A file name from a message made fit to detach: a plain name without spaces,
// path separators, drive colons, wildcards or control characters (each
// becomes "_"), at most 64 bytes; "FILE" when nothing is left.
std::string detachableName(const std::string& name);
// The n-th other name for a file: "REPORT~1.DOC" for n = 1.
std::string variantName(const std::string& name, int n);

}  // namespace zv::sim
