// Data-entry forms inside the top window: fields numbered from 1 in the order
// they are defined, each with its position, width, mask and value. Editing:
// characters (overtype; Ins toggles insert), Left, Right, Home, End,
// Backspace, Del; Tab, Enter and Down go to the next field, Shift-Tab and Up
// to the previous one. Ctrl-Enter (and F10) accepts the form, Esc cancels,
// F1 shows help. Values come back without their trailing blanks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/display.h"
#include "ui/keys.h"

namespace zv::ui {

enum class FieldMask {
    Text,       // any character
    UpperText,  // any character, letters upper-cased as typed
    Digits,     // 0-9 only
    YesNo,      // Y or N only (y and n are taken upper-cased)
};

// A text drawn in the form (a label), at a position of the window's inside.
struct FormText {
    int row = 0;
    int column = 0;
    std::string text;
};

class FormState;

enum class FieldEvent { Enter, Leave };
enum class FieldStep {
    Proceed,  // the move goes on as asked
    Next,     // Enter: the cursor goes on to the following field instead
    Stay,     // Leave: the cursor stays in the field
};

struct FormField {
    int row = 0;
    int column = 0;
    int width = 1;
    FieldMask mask = FieldMask::Text;
    bool secret = false;  // shows '*' for every character (passwords)
    std::string value;    // initial value in, value as edited out
    // Called before the cursor enters the field and when it is about to
    // leave it, to another field or by Ctrl-Enter (not by Esc). May change
    // values through the state; Stay on leaving keeps the form open there.
    std::function<FieldStep(FormState&, FieldEvent)> hook;
};

struct Form {
    std::vector<FormText> texts;
    std::vector<FormField> fields;
    std::uint8_t textAttribute = 0x1F;          // labels
    std::uint8_t fieldAttribute = 0x17;         // fields
    std::uint8_t currentFieldAttribute = 0x71;  // the field being edited
    int startField = 1;                         // the field the cursor starts on
    int helpCategory = 0;                       // while the form runs (0: leave the current one)
    // Sees every key before the form does and answers the key to act on:
    // the same, another (Esc turned into Ctrl-Enter), or 0 to drop it.
    std::function<Key(FormState&, Key)> keyHandler;
    // Runs when the form is accepted: 0 accepts; a field number keeps the
    // form open with the cursor on that field (the check shows its message).
    std::function<int(FormState&)> validate;
};

// What a hook sees and may change while the form runs.
class FormState {
  public:
    FormState(Display& display, Form& form, std::vector<std::string> initial);
    Display& display() { return display_; }
    int fieldCount() const { return static_cast<int>(form_.fields.size()); }
    int currentField() const { return current_; }  // from 1
    // A field's value now, trailing blanks removed.
    std::string value(int field) const;
    void setValue(int field, std::string_view value);  // cut to the width
    // The value the field had when the form opened, trailing blanks removed.
    std::string initialValue(int field) const;
    // True when some field differs from its initial value, case ignored.
    bool changedIgnoringCase() const;
    // Draws the labels and all fields again (after a hook drew over them).
    void redraw();

  private:
    friend struct FormRunner;
    Display& display_;
    Form& form_;
    std::vector<std::string> initial_;
    int current_ = 1;
};

struct FormResult {
    bool accepted = false;
    Key key = kKeyEsc;  // the key that ended the form (after the key handler)
    int field = 1;      // the field the cursor was on
};

// Runs the form in the top window. The fields' values in `form` are updated
// as they are edited (so reopening with form.startField shows them as typed)
// and lose their trailing blanks when the form ends.
FormResult runForm(Display& display, Form& form);

// Removes trailing blanks.
std::string trimTrailingBlanks(std::string_view text);

}  // namespace zv::ui
