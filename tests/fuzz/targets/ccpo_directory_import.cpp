// The directory import file (ZVCCMAIL.IMP) that the post office stand-in's
// IMPORT.EXE DIRECTORY/PROP reads, and the command tail its utilities take.
#include "sim/ccpo/directory_file.h"
#include "sim/ccpo/post_office_data.h"
#include "sim/ccpo/utility_command.h"
#include "tests/fuzz/fuzz_target.h"

using namespace zv;

ZV_FUZZ_TARGET(ccpo_directory_import) {
    const sim::DirectoryImportParse parse = sim::parseDirectoryImport(bytes);
    for (const sim::DirectoryChange& change : parse.changes) {
        sim::userNameProblem(change.name);
    }
    const sim::UtilityCommandParse command = sim::parseUtilityTail(std::string(bytes));
    if (command.ok) {
        sim::isNullDevice(command.command.responseFile);
    }
}
