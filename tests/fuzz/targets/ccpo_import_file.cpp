// The import file the post office stand-in's IMPORT.EXE reads (INPUT.DAT),
// with the dates of its messages and files read as the import reads them.
#include "sim/ccpo/import_file.h"
#include "sim/ccpo/mail_date.h"
#include "tests/fuzz/fuzz_target.h"

using namespace zv;

ZV_FUZZ_TARGET(ccpo_import_file) {
    const sim::ImportFileParse parse = sim::parseImportFile(bytes);
    for (const sim::ImportMessage& message : parse.messages) {
        sim::parseCcMailDate(message.dateText);
        for (const sim::ImportFileItem& item : message.files) {
            sim::parseCcMailDate(item.dateText);
        }
    }
}
