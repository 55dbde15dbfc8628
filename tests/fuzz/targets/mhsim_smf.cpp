// An SMF message as the MHS host stand-in reads it back at pickup: the
// version line, header lines, fields and attachment lists.
#include "sim/mhsim/smf_reader.h"
#include "tests/fuzz/fuzz_target.h"

using namespace zv;

ZV_FUZZ_TARGET(mhsim_smf) {
    const sim::SmfFile file = sim::parseSmfFile(std::string(bytes));
    for (const char* field : {"From:", "To:", "Subject:", "Attachment:", "Attachment-name:"}) {
        sim::smfFieldValue(file, field);
    }
    if (auto parcels = sim::smfFieldValue(file, "Attachment:")) {
        sim::splitParcelNames(*parcels);
    }
    if (auto names = sim::smfFieldValue(file, "Attachment-name:")) {
        sim::splitAttachmentNames(*names);
    }
}
