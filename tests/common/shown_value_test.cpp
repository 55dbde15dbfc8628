// What a message shows of a setting value: never a password that the value
// took in from a settings file without line ends.
#include "common/shown_value.h"

#include <gtest/gtest.h>

#include <string>

namespace zv::common {
namespace {

// Runs shownValue over texts that have swallowed later settings and compares what remains. The cut
// falls where the first password key's name begins, not at its value, so
// "ADMINNetWare-Password=..." leaves "ADMIN".
TEST(ShownValueTest, StopsBeforeAnyPasswordKey) {
    struct Case {
        const char* what;
        // A key needs the complete word Password to count: "NetWare-Passw" at the end of the text
        // is shown unchanged.
        std::string value;
        // In each row this is a prefix of the value, so whatever follows the cut is lost too,
        // including a closing backslash.
        std::string shown;
    } cases[] = {
        {"a plain path", "F:\\CCDATA\\", "F:\\CCDATA\\"},
        {"other keys taken in are shown",
         "F:\\CCDATA\\cc:Mail-Post-Office-Name=PO cc:Mail-Gateway-Name=MHS\\",
         "F:\\CCDATA\\cc:Mail-Post-Office-Name=PO cc:Mail-Gateway-Name=MHS\\"},
        {"post office password", "F:\\CCDATA\\cc:Mail-Post-Office-Password=SECRET\\",
         "F:\\CCDATA\\"},
        {"gateway password after a name",
         "F:\\CCDATA\\cc:Mail-Gateway-Name=MHScc:Mail-Gateway-Password=SECRET",
         "F:\\CCDATA\\cc:Mail-Gateway-Name=MHS"},
        {"user name glued to the key", "ADMINNetWare-Password=SECRET", "ADMIN"},
        {"any case, spaces instead of =", "F:\\X\\NETWARE-PASSWORD  SECRET", "F:\\X\\"},
        {"an unknown password key", "F:\\X\\Other-Password=SECRET", "F:\\X\\"},
        {"the first of several", "A cc:Mail-Gateway-Password=S1 NetWare-Password=S2", "A "},
        {"the word cut off at the end", "F:\\X\\NetWare-Passw", "F:\\X\\NetWare-Passw"},
    };
    for (const Case& c : cases) {
        // The label identifies the failing row.
        EXPECT_EQ(shownValue(c.value), c.shown) << c.what;
    }
}

}  // namespace
}  // namespace zv::common
