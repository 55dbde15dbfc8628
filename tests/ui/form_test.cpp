// Forms: editing keys, masks, hidden passwords, trailing blanks, moving
// between fields, the key handler and the checks that put the cursor on a
// named field, field hooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/display.h"
#include "ui/form.h"
#include "ui/pick_list.h"
#include "ui/test_terminal.h"

namespace zv::ui {
namespace {

// Runs forms against a terminal that plays back a script of keys, then checks the values, the
// result and the pictures of the screen. The terminal keeps the screen as it is when a key is
// read, so screenAtKey(n) shows the effect of the keys before key n, counted from 0. Fields are
// numbered from 1 in results, hooks and form state, but from 0 in the vector form.fields. A script
// has to bring its form to an end by accepting or cancelling; when the keys run out, Esc follows.
std::vector<Key> typed(std::string_view text) {
    std::vector<Key> keys;
    for (char c : text) {
        // Goes through unsigned char so that a character from 0x80 up does not become a negative
        // key.
        keys.push_back(static_cast<unsigned char>(c));
    }
    return keys;
}

// Takes the first script by value and extends the copy. A braced list cannot be an operand of +,
// so the tests spell out the vector type.
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One field of width 10 in a window at rows 6-16, columns 2-77.
struct OneField {
    std::vector<Key> keys;
    FieldMask mask;
    std::string initial;
    std::string value;
    // Used by the cases that give no width; the yes/no case sets 1.
    int width = 10;
};

TEST(Form, EditingKeysAndMasks) {
    const Key kEnd = kKeyEnd;
    // Typing starts on the first cell and overwrites, so "xy" turns "hello" into "xyllo". At the
    // end of a full field the cursor stays on the last cell: in "longer than" the tenth character
    // is 'a', and the 'n' after it replaces it. In insert mode a full field takes nothing more. A
    // character the mask refuses does not move the cursor, which is why "1a2-3" gives "123".
    const std::vector<OneField> cases = {
        {typed("abc"), FieldMask::Text, "", "abc"},
        {typed("xy"), FieldMask::Text, "hello", "xyllo"},  // overtype
        {std::vector<Key>{kKeyIns} + typed("xy"), FieldMask::Text, "hello", "xyhello"},
        {std::vector<Key>{kEnd} + typed("!"), FieldMask::Text, "hello", "hello!"},
        {std::vector<Key>{kEnd, kKeyBackspace, kKeyBackspace}, FieldMask::Text, "hello", "hel"},
        {std::vector<Key>{kKeyRight, kKeyDel}, FieldMask::Text, "hello", "hllo"},
        {std::vector<Key>{kKeyRight, kKeyRight, kKeyLeft, kKeyHome} + typed("J"), FieldMask::Text,
         "hello", "Jello"},
        {std::vector<Key>{kKeyHome, kKeyBackspace}, FieldMask::Text, "hello", "hello"},
        {typed("0123456789AB"), FieldMask::Text, "", "012345678B"},  // stays in the last cell
        {std::vector<Key>{kKeyIns} + typed("zz"), FieldMask::Text, "0123456789", "0123456789"},
        {typed("ab1c"), FieldMask::UpperText, "", "AB1C"},
        {typed("1a2-3"), FieldMask::Digits, "", "123"},
        {typed("xn"), FieldMask::YesNo, "Y", "N", 1},
        {typed("a b  "), FieldMask::Text, "", "a b"},  // trailing blanks removed
        {typed("longer than"), FieldMask::Text, "", "longer thn"},
    };
    for (const OneField& c : cases) {
        // Ctrl-Enter is added to each script to accept the form from whatever cell the case ends
        // on.
        TestTerminal terminal(c.keys + std::vector<Key>{kKeyCtrlEnter});
        Display display(terminal);
        display.openWindow(Rect{6, 2, 16, 77}, WindowStyle{});
        Form form;
        form.fields.push_back(FormField{1, 26, c.width, c.mask, false, c.initial, {}});
        FormResult result = runForm(display, form);
        EXPECT_TRUE(result.accepted);
        EXPECT_EQ(form.fields[0].value, c.value) << c.value;
    }
}

// Three fields shared by several tests, which rely on the starting values "70" and "MHS" and on
// the second field being hidden.
Form passwordForm() {
    Form form;
    form.texts.push_back(FormText{5, 1, "cc:Mail Post Office Password:"});
    form.fields.push_back(FormField{0, 32, 2, FieldMask::Text, false, "70", {}});
    form.fields.push_back(FormField{5, 32, 40, FieldMask::Text, true, "", {}});
    form.fields.push_back(FormField{6, 32, 40, FieldMask::Text, false, "MHS", {}});
    return form;
}

TEST(Form, FieldsLabelsAndPasswordsOnScreen) {
    TestTerminal terminal(std::vector<Key>{kKeyTab} + typed("se cret") +
                          std::vector<Key>{kKeyEnter});
    Display display(terminal);
    display.openWindow(Rect{4, 2, 20, 77}, WindowStyle{Border::Single, 0x1F, 0x1F, ' ', true});
    Form form = passwordForm();
    runForm(display, form);
    const Screen& atStart = terminal.screenAtKey(0);
    // Positions in a form count from inside the border: row 5 and column 1 in a window at row 4,
    // column 2 appear at 4 + 1 + 5 = 10 and 2 + 1 + 1 = 4.
    EXPECT_EQ(atStart.text(10, 4, 29), "cc:Mail Post Office Password:");
    EXPECT_EQ(atStart.cell(10, 4).attribute, 0x1F);
    EXPECT_EQ(atStart.text(5, 35, 2), "70");
    // The field being edited has the colours of the other fields swapped, 0x71 against 0x17.
    EXPECT_EQ(atStart.cell(5, 35).attribute, 0x71);  // the field being edited
    EXPECT_EQ(atStart.cell(11, 35).attribute, 0x17);
    EXPECT_EQ(atStart.cursorRow(), 5);
    EXPECT_EQ(atStart.cursorColumn(), 35);
    // After the password was typed: stars only, the cursor behind them.
    const Screen& typedIn = terminal.screenAtKey(8);
    // Key 0 is Tab and keys 1 to 7 are the password, so this picture is taken before Enter. The
    // blank in the password shows as a star too, and the two cells behind the stars are still
    // empty.
    EXPECT_EQ(typedIn.text(10, 35, 9), "*******  ");
    EXPECT_EQ(typedIn.cursorColumn(), 35 + 7);
    EXPECT_EQ(typedIn.cell(10, 35).attribute, 0x71);
    EXPECT_EQ(typedIn.cell(5, 35).attribute, 0x17);
    // Enter went to field 3; Esc (end of script) cancels but the value is kept.
    EXPECT_EQ(form.fields[1].value, "se cret");
}

TEST(Form, MovesBetweenFieldsAndWraps) {
    struct MoveCase {
        std::vector<Key> keys;
        int field;
    };
    // The form starts on field 1 and wraps both ways: Shift-Tab goes from 1 to 3, Up twice goes 1,
    // 3, 2, and three Tabs come back to 1.
    const std::vector<MoveCase> cases = {
        {{kKeyTab}, 2},        {{kKeyEnter, kKeyDown}, 3},       {{kKeyShiftTab}, 3},
        {{kKeyUp, kKeyUp}, 2}, {{kKeyTab, kKeyTab, kKeyTab}, 1},
    };
    for (const MoveCase& c : cases) {
        TestTerminal terminal(c.keys + std::vector<Key>{kKeyEsc});
        Display display(terminal);
        display.openWindow(Rect{4, 2, 20, 77}, WindowStyle{});
        Form form = passwordForm();
        FormResult result = runForm(display, form);
        EXPECT_FALSE(result.accepted);
        EXPECT_EQ(result.key, kKeyEsc);
        // Esc leaves the cursor where it is, so the result names the field that the moves reached.
        EXPECT_EQ(result.field, c.field);
    }
}

// The form convention of the configuration screens: Esc with a change asks;
// the answer Y accepts, so the checks run and may name a field.
TEST(Form, KeyHandlerAndValidationPlaceTheCursor) {
    TestTerminal terminal;
    // Goes to field 3 and deletes the three letters of "MHS", which leaves the required field
    // empty.
    terminal.addKeys(std::vector<Key>{kKeyTab, kKeyTab, kKeyHome, kKeyDel, kKeyDel, kKeyDel});
    terminal.addKeys({kKeyEsc, 'Y'});  // changed: save? yes -> check fails
    terminal.addKeys(typed("GATE") + std::vector<Key>{kKeyEsc, 'Y'});  // passes
    Display display(terminal);
    display.openWindow(Rect{4, 2, 20, 77}, WindowStyle{});
    Form form = passwordForm();
    int asked = 0;
    form.keyHandler = [&](FormState& state, Key key) -> Key {
        // Other keys, and Esc on an unchanged form, go on to the form as they came.
        if (key != kKeyEsc || !state.changedIgnoringCase()) {
            return key;
        }
        ++asked;
        // The answer is read from the same script, so the 'Y' is used up here and is not typed
        // into the field.
        Key answer = state.display().readKey();
        // The returned key takes the place of Esc: Ctrl-Enter accepts and so starts the checks,
        // Esc cancels.
        return answer == 'Y' ? kKeyCtrlEnter : kKeyEsc;
    };
    std::vector<int> checkedOnField;
    form.validate = [&](FormState& state) {
        checkedOnField.push_back(state.currentField());
        // A number other than 0 keeps the form open and names the field for the cursor; 0 lets the
        // form be accepted.
        return state.value(3).empty() ? 3 : 0;  // "Field is required." on field 3
    };
    FormResult result = runForm(display, form);
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.key, kKeyCtrlEnter);
    EXPECT_EQ(asked, 2);
    // The check ran twice, once for each 'Y': first with the field empty, then with "GATE" in it.
    EXPECT_EQ(checkedOnField, (std::vector<int>{3, 3}));
    EXPECT_EQ(form.fields[2].value, "GATE");
    // After the failed check the cursor was put back at the start of field 3.
    const Screen& afterCheck = terminal.screenAtKey(8);
    EXPECT_EQ(afterCheck.cursorRow(), 5 + 6);
    EXPECT_EQ(afterCheck.cursorColumn(), 3 + 32);
}

TEST(Form, EscWithoutChangesCancelsAndCaseOnlyChangesDoNotCount) {
    TestTerminal terminal(std::vector<Key>{kKeyTab, kKeyTab} + typed("mhs") +
                          std::vector<Key>{kKeyEsc});
    Display display(terminal);
    display.openWindow(Rect{4, 2, 20, 77}, WindowStyle{});
    Form form = passwordForm();
    // Starts as true, so the test also fails if the handler is not called for Esc.
    bool changed = true;
    form.keyHandler = [&](FormState& state, Key key) {
        if (key == kKeyEsc) {
            changed = state.changedIgnoringCase();
        }
        return key;
    };
    FormResult result = runForm(display, form);
    EXPECT_FALSE(result.accepted);
    EXPECT_FALSE(changed);
    // Cancelling does not restore the old value; what was typed stays in the form.
    EXPECT_EQ(form.fields[2].value, "mhs");
}

TEST(Form, ReopensWithValuesAsTypedOnTheNamedField) {
    TestTerminal terminal(typed("72") + std::vector<Key>{kKeyCtrlEnter, kKeyCtrlEnter});
    Display display(terminal);
    display.openWindow(Rect{4, 2, 20, 77}, WindowStyle{});
    Form form = passwordForm();
    ASSERT_TRUE(runForm(display, form).accepted);
    EXPECT_EQ(form.fields[0].value, "72");
    // The values were written back to the form by the first run, so the second run begins with
    // "72".
    form.startField = 3;
    ASSERT_TRUE(runForm(display, form).accepted);
    // Both runs read from one script: '7', '2' and Ctrl-Enter are keys 0 to 2, so key 3 is the
    // first one of the second run.
    const Screen& reopened = terminal.screenAtKey(3);
    EXPECT_EQ(reopened.text(5, 35, 2), "72");
    EXPECT_EQ(reopened.cursorRow(), 11);
}

// A field hook in the manner of a day picker: a value that is no choice
// opens a list; the choice is put into the field and the cursor goes on.
TEST(Form, FieldHookPicksAValueAndMovesOn) {
    // Tab enters field 2, where "Mon" opens the list. Down and Enter are read by the list and
    // choose the second day; Ctrl-Enter then goes to the form.
    TestTerminal terminal(std::vector<Key>{kKeyTab, kKeyDown, kKeyEnter, kKeyCtrlEnter});
    Display display(terminal);
    display.openWindow(Rect{6, 2, 16, 77}, WindowStyle{});
    Form form;
    form.fields.push_back(FormField{1, 28, 40, FieldMask::Text, false, "long name", {}});
    form.fields.push_back(FormField{4, 26, 10, FieldMask::Text, false, "Mon", {}});
    form.fields.push_back(FormField{5, 26, 10, FieldMask::Text, false, "", {}});
    std::vector<std::string> days = {"Sunday", "Monday", "Tuesday"};
    int pickerOpened = 0;
    // The hook ignores which event called it and goes by the value alone, so a full day name
    // passes without the list.
    form.fields[1].hook = [&](FormState& state, FieldEvent) {
        for (const std::string& day : days) {
            if (state.value(state.currentField()) == day) {
                return FieldStep::Proceed;
            }
        }
        ++pickerOpened;
        // Emptied before the list opens, so leaving the list without a choice leaves the field
        // empty.
        state.setValue(state.currentField(), "");
        PickList picker;
        picker.area = Rect{6, 50, 16, 64};
        PickResult chosen = runPickList(state.display(), picker, days);
        // A negative index means no choice; it has to be caught before the index is used on the
        // list of days.
        if (chosen.index < 0) {
            return FieldStep::Proceed;
        }
        state.setValue(state.currentField(), days[static_cast<std::size_t>(chosen.index)]);
        // Next moves the cursor on to field 3, and the Ctrl-Enter that follows accepts the form
        // there.
        return FieldStep::Next;
    };
    FormResult result = runForm(display, form);
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(pickerOpened, 1);
    EXPECT_EQ(form.fields[1].value, "Monday");
    EXPECT_EQ(result.field, 3);
    // The list has closed its own window and only the one opened by this test is left.
    EXPECT_EQ(display.windowCount(), 1);
}

// Accepting the form leaves the current field: its hook may keep the form open.
TEST(Form, CtrlEnterLeavesTheFieldThroughItsHook) {
    // The first Ctrl-Enter finds "Mon" and is held back. The cursor stays behind the 'n', so "day"
    // completes the value and the second Ctrl-Enter passes.
    TestTerminal terminal(typed("Mon") + std::vector<Key>{kKeyCtrlEnter} + typed("day") +
                          std::vector<Key>{kKeyCtrlEnter});
    Display display(terminal);
    display.openWindow(Rect{6, 2, 16, 77}, WindowStyle{});
    Form form;
    form.fields.push_back(FormField{2, 26, 10, FieldMask::Text, false, "", {}});
    std::vector<FieldEvent> events;
    form.fields[0].hook = [&](FormState& state, FieldEvent event) {
        events.push_back(event);
        // An empty value counts as valid, so the field can be left without a day.
        bool day = state.value(1).empty() || state.value(1) == "Monday";
        // Only leaving is refused; the Enter event proceeds whatever the value is.
        return event == FieldEvent::Leave && !day ? FieldStep::Stay : FieldStep::Proceed;
    };
    FormResult result = runForm(display, form);
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(form.fields[0].value, "Monday");
    // Stay does not enter the field again: one Enter event is followed by a Leave event for each
    // Ctrl-Enter.
    EXPECT_EQ(events,
              (std::vector<FieldEvent>{FieldEvent::Enter, FieldEvent::Leave, FieldEvent::Leave}));
}

}  // namespace
}  // namespace zv::ui
