// Key decoding from terminal bytes: the sequences of xterm and the Linux
// console, the three Ctrl-Enter forms, F10, Ctrl with letters reported as
// modified keys, lone Esc, UTF-8, end of input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal.h"
#include "ui/key_decoder.h"

namespace zv::ui {
namespace {

// Checks key decoding from two sides. The table test hands whole byte strings to decodeKeys and
// compares the list of keys that comes back. The other two tests drive a KeyDecoder through a
// callback that supplies one input value per call, so they can also report the end of input or a
// timeout between bytes. Both callbacks advance a captured index, so the order of the next() calls
// decides which input each check sees.
struct DecodeCase {
    const char* name;
    std::string bytes;
    std::vector<Key> keys;
};

TEST(KeyDecoder, DecodesTheKeyTable) {
    const std::vector<DecodeCase> cases = {
        {"arrows CSI", "\x1b[A\x1b[B\x1b[C\x1b[D", {kKeyUp, kKeyDown, kKeyRight, kKeyLeft}},
        {"arrows SS3", "\x1bOA\x1bOD", {kKeyUp, kKeyLeft}},
        {"modified arrow", "\x1b[1;5A", {kKeyUp}},
        {"home end",
         "\x1b[H\x1b[F\x1b[1~\x1b[4~\x1bOH\x1b[7~\x1b[8~",
         {kKeyHome, kKeyEnd, kKeyHome, kKeyEnd, kKeyHome, kKeyHome, kKeyEnd}},
        {"ins del pgup pgdn",
         "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
         {kKeyIns, kKeyDel, kKeyPgUp, kKeyPgDn}},
        {"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {kKeyF1, kKeyF2, kKeyF3, kKeyF4}},
        {"F1-F5 vt", "\x1b[11~\x1b[12~\x1b[15~", {kKeyF1, kKeyF2, kKeyF5}},
        {"F1 F5 linux console", "\x1b[[A\x1b[[E", {kKeyF1, kKeyF5}},
        {"F6-F9", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~", {kKeyF6, kKeyF7, kKeyF8, kKeyF9}},
        {"F10 is Ctrl-Enter", "\x1b[21~", {kKeyCtrlEnter}},
        {"Ctrl-Enter as LF", "\n", {kKeyCtrlEnter}},
        {"Ctrl-Enter CSI u", "\x1b[13;5u", {kKeyCtrlEnter}},
        {"Ctrl-Enter modifyOtherKeys", "\x1b[27;5;13~", {kKeyCtrlEnter}},
        {"plain Enter CSI u", "\x1b[13u", {kKeyEnter}},
        {"tab shift-tab", "\t\x1b[Z", {kKeyTab, kKeyShiftTab}},
        {"enter backspace", "\r\x7f\b", {kKeyEnter, kKeyBackspace, kKeyBackspace}},
        {"lone Esc before a key",
         "\x1b"
         "1",
         {kKeyEsc, '1'}},
        {"Esc Esc", "\x1b\x1b", {kKeyEsc, kKeyEsc}},
        {"Esc at the end", "a\x1b", {'a', kKeyEsc}},
        {"unknown sequence dropped", "\x1b[99~x", {'x'}},
        {"cut sequence dropped", "x\x1b[1", {'x'}},
        {"other controls dropped",
         "\x01"
         "a\x7"
         "b",
         {'a', 'b'}},
        {"Ctrl-C byte", "\x03", {kKeyCtrlC}},
        // Terminals asked for modified keys report Ctrl with a letter as a
        // sequence: it types what the plain control byte would.
        {"Ctrl letters as modified keys",
         "\x1b[99;5u\x1b[27;5;99~\x1b[106;5u\x1b[27;5;105~\x1b[104;5u\x1b[91;5u",
         {kKeyCtrlC, kKeyCtrlC, kKeyCtrlEnter, kKeyTab, kKeyBackspace, kKeyEsc}},
        {"unused Ctrl letter dropped", "\x1b[97;5ux", {'x'}},
        {"kitty Esc and shifted letter", "\x1b[27u\x1b[65;2u", {kKeyEsc, 'A'}},
        {"UTF-8 to CP437", "\xc3\xa9\xe2\x96\x91", {0x82, 0xB0}},
        {"raw CP437 byte",
         "\x82"
         "a",
         {0x82, 'a'}},
    };
    // The row's name goes into the failure message, since the keys alone would not tell which
    // sequence was decoded wrongly.
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(decodeKeys(c.bytes), c.keys) << c.name;
    }
}

TEST(KeyDecoder, EndOfInputIsEscForEver) {
    std::string bytes = "a";
    std::size_t at = 0;
    // Once the string is used up, at stays at its size and every further read answers kInputEnd.
    // The cast keeps a byte above 0x7F from turning negative where char is signed.
    KeyDecoder decoder([&](int) {
        return at < bytes.size() ? static_cast<unsigned char>(bytes[at++]) : platform::kInputEnd;
    });
    EXPECT_EQ(decoder.next(), 'a');
    // Asking three times shows that the end of input is lasting: a caller that leaves its loop on
    // Esc gets out of nested screens too.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(decoder.next(), kKeyEsc);
        EXPECT_TRUE(decoder.endOfInput());
    }
}

TEST(KeyDecoder, LoneEscOnATerminalEndsAtTheTimeout) {
    // ESC, then nothing within the escape timeout, then '[' typed later.
    std::vector<int> script = {27, platform::kInputTimeout, '[', platform::kInputTimeout};
    std::size_t at = 0;
    std::vector<int> timeouts;
    KeyDecoder decoder([&](int timeoutMs) {
        timeouts.push_back(timeoutMs);
        // at() throws if the decoder reads past the four scripted values, so a read too many fails
        // the test.
        return script.at(at++);
    });
    // This call takes two values, 27 and the timeout. The second read is the one that must carry
    // the escape timeout, hence timeouts.at(1) below.
    EXPECT_EQ(decoder.next(), kKeyEsc);
    EXPECT_EQ(timeouts.at(1), kEscapeTimeoutMs);
    // Had the decoder still held the Esc, this '[' would have begun a CSI sequence instead of
    // coming back as a key.
    EXPECT_EQ(decoder.next(), '[');
    // The last scripted value is a timeout with no Esc pending, which gives no key at all rather
    // than kKeyEsc.
    EXPECT_EQ(decoder.next(0), std::nullopt);
}

}  // namespace
}  // namespace zv::ui
