// File names from messages and tables: the DOS form of a display name and
// the one plain-file-name rule every reader of such names applies.
#include "common/dos_file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace zv::common {
namespace {

TEST(DosFileName, Cases) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"report.final.version.docx", "report.docx"},
        {"mylongfilename.html", "mylongfi.html"},
        {"C:\\DOCS\\LETTER.DOC", "LETTER.DOC"},
        {"a:b", "b"},
        {"my doc.txt", "my-doc.txt"},
        {"noext", "noext"},
        {"a/b.txt", "a-b.txt"},
        {"x.verylongext", "x.verylongext"},
        {"..", ""},
        {"\xE9t\xE9.txt", "-t-.txt"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(makeDosFileName(c.in), c.out) << c.in;
    }
}

TEST(PlainFileName, Cases) {
    const struct {
        std::string name;
        bool plain;
    } cases[] = {
        {"A1B2C3D4", true},
        {"REPORT.DOC", true},
        {"UNKNOWN", true},
        {"x-y.z", true},
        {".PROFILE", true},
        {"CONFIG.SYS", true},  // a device name only as the whole base
        {"COM10", true},
        {"LPT0.TXT", true},
        {"NULL.DAT", true},
        {"\xE9t\xE9.txt", true},
        {"", false},
        {".", false},
        {"..", false},
        {"...", false},
        {"..X", false},
        {"A..B", false},
        {"A\\B", false},
        {"A/B", false},
        {"C:X", false},
        {"a\tb", false},
        {std::string("A\0B", 3), false},
        {"A\x7F"
         "B",
         false},
        {"NUL", false},
        {"con", false},
        {"Aux.txt", false},
        {"PRN.", false},
        {"CLOCK$", false},
        {"COM1", false},
        {"lpt9.doc", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isPlainFileName(c.name), c.plain) << c.name;
    }
}

}  // namespace
}  // namespace zv::common
