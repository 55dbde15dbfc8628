// Form editing. While the form runs each field's value is held padded to the
// field's width (the edit buffer); it loses its trailing blanks at the end.
#include "ui/form.h"

#include <algorithm>
#include <optional>

#include "common/fixed_text.h"
#include "platform/ascii_case.h"
#include "ui/help.h"

namespace zv::ui {

// Runs a form as a loop: draw, read a key, offer it to the form's key handler, then submit,
// cancel, change field or edit. runForm first pads the values in the caller's form to their field
// widths, because the editing steps work on buffers of constant length, and trims them once the
// loop ends. Fields are numbered from 1 but stored from 0. Hooks and handlers receive the
// FormState, while FormRunner adds the cursor position and insert mode.
std::string trimTrailingBlanks(std::string_view text) {
    std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

namespace {

// The character a key types into a field of the mask, if it may.
std::optional<char> maskedCharacter(FieldMask mask, Key key) {
    // Tested before the cast, which would otherwise cut a function or arrow key down to some
    // character and type it.
    if (!isCharacterKey(key)) {
        return std::nullopt;
    }
    char c = static_cast<char>(key);
    switch (mask) {
        case FieldMask::Text:
            return c;
        case FieldMask::UpperText:
            return platform::upperAscii(c);
        case FieldMask::Digits:
            return (c >= '0' && c <= '9') ? std::optional<char>(c) : std::nullopt;
        case FieldMask::YesNo:
            if (c == 'y' || c == 'Y') {
                return 'Y';
            }
            if (c == 'n' || c == 'N') {
                return 'N';
            }
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

FormState::FormState(Display& display, Form& form, std::vector<std::string> initial)
    : display_(display), form_(form), initial_(std::move(initial)) {}

std::string FormState::value(int field) const {
    if (field < 1 || field > fieldCount()) {
        return {};
    }
    return trimTrailingBlanks(form_.fields[static_cast<std::size_t>(field - 1)].value);
}

void FormState::setValue(int field, std::string_view value) {
    if (field >= 1 && field <= fieldCount()) {
        FormField& f = form_.fields[static_cast<std::size_t>(field - 1)];
        // Refitted to the field's width, since edit indexes the buffer by cursor position and
        // relies on that length.
        f.value = common::fitToWidth(value, f.width);
    }
}

std::string FormState::initialValue(int field) const {
    if (field < 1 || field > static_cast<int>(initial_.size())) {
        return {};
    }
    return initial_[static_cast<std::size_t>(field - 1)];
}

// Both sides are compared without trailing blanks, so padding is no change; neither is retyping
// "smith" as "SMITH".
bool FormState::changedIgnoringCase() const {
    for (int field = 1; field <= fieldCount(); ++field) {
        if (!platform::equalsIgnoreCaseAscii(value(field), initialValue(field))) {
            return true;
        }
    }
    return false;
}

void FormState::redraw() {
    for (const FormText& text : form_.texts) {
        display_.print(text.row, text.column, text.text, form_.textAttribute);
    }
    for (int field = 1; field <= fieldCount(); ++field) {
        const FormField& f = form_.fields[static_cast<std::size_t>(field - 1)];
        std::string shown = f.value;
        // Only the typed part is starred: "abc" in a field of width 8 shows three stars and five
        // blanks. The stars go into a copy, so the value itself is kept.
        if (f.secret) {
            std::size_t typed = trimTrailingBlanks(shown).size();
            std::fill(shown.begin(), shown.begin() + static_cast<long>(typed), '*');
        }
        display_.print(f.row, f.column, shown,
                       field == current_ ? form_.currentFieldAttribute : form_.fieldAttribute);
    }
}

struct FormRunner {
    Display& display;
    Form& form;
    FormState state;
    int position = 0;  // cursor inside the current field
    bool insert = false;

    FormRunner(Display& d, Form& f, std::vector<std::string> initial)
        : display(d), form(f), state(d, f, std::move(initial)) {}

    int count() const { return state.fieldCount(); }
    FormField& field() { return form.fields[static_cast<std::size_t>(state.current_ - 1)]; }
    // Brings a number back into 1 to count. With 4 fields, 5 gives (4 % 4 + 4) % 4 + 1 = 1, and 0
    // gives (-1 % 4 + 4) % 4 + 1 = 4; count is added because a negative remainder keeps its sign
    // in C++. The form must have at least one field.
    int wrap(int number) const { return ((number - 1) % count() + count()) % count() + 1; }

    FieldStep hook(int number, FieldEvent event) {
        FormField& f = form.fields[static_cast<std::size_t>(number - 1)];
        if (!f.hook) {
            return FieldStep::Proceed;
        }
        // The hook sees its own field as the current one while it runs. The earlier number is put
        // back afterwards, so a change of current_ made during the call does not last.
        int saved = state.current_;
        state.current_ = number;
        FieldStep step = f.hook(state, event);
        state.current_ = saved;
        return step;
    }

    // Puts the cursor on a field, running the enter hooks: a hook that
    // answers Next sends it on (at most once round the form).
    void enter(int number) {
        // The limit stops a form whose hooks all answer Next from looping forever. With 3 fields,
        // entering 2 tries 2, 3 and 1, and the cursor then stays on 1. Fields passed over get no
        // Leave event.
        for (int tries = 0; tries < count(); ++tries) {
            state.current_ = number;
            position = 0;
            if (hook(number, FieldEvent::Enter) != FieldStep::Next) {
                return;
            }
            number = wrap(number + 1);
        }
    }

    void moveTo(int number) {
        // Leave is asked before anything changes, so Stay keeps both the field and the cursor
        // position.
        if (hook(state.current_, FieldEvent::Leave) == FieldStep::Stay) {
            return;
        }
        enter(wrap(number));
    }

    void edit(Key key) {
        std::string& buffer = field().value;
        int width = field().width;
        switch (key) {
            case kKeyLeft:
                position = std::max(0, position - 1);
                return;
            case kKeyRight:
                position = std::min(width - 1, position + 1);
                return;
            case kKeyHome:
                position = 0;
                return;
            case kKeyEnd:
                // End goes to the cell after the last character, or to the last cell if the field
                // is full: in width 8, "abc" gives 3 and eight characters give 7.
                position = std::min(width - 1, static_cast<int>(trimTrailingBlanks(buffer).size()));
                return;
            case kKeyIns:
                insert = !insert;
                return;
            case kKeyBackspace:
                if (position > 0) {
                    // A blank is added for the erased character to keep the buffer at the field's
                    // width; Del does the same.
                    buffer.erase(static_cast<std::size_t>(position - 1), 1);
                    buffer += ' ';
                    --position;
                }
                return;
            case kKeyDel:
                buffer.erase(static_cast<std::size_t>(position), 1);
                buffer += ' ';
                return;
            default:
                break;
        }
        std::optional<char> c = maskedCharacter(field().mask, key);
        if (!c) {
            return;
        }
        if (insert) {
            if (buffer.back() != ' ') {
                return;  // full: nothing may be pushed out
            }
            // The blank last cell makes room: in width 4, typing x at position 1 of "abc " gives
            // "axbc " and, after the pop, "axbc". The next insertion is then refused.
            buffer.insert(static_cast<std::size_t>(position), 1, *c);
            buffer.pop_back();
        } else {
            buffer[static_cast<std::size_t>(position)] = *c;
        }
        position = std::min(width - 1, position + 1);
    }

    FormResult run() {
        FormResult result;
        // Going through enter lets the start field's hook run, and possibly send the cursor on,
        // before the first key is read.
        enter(std::clamp(form.startField, 1, count()));
        for (;;) {
            state.redraw();
            display.setCursor(field().row, field().column + position,
                              insert ? CursorShape::Block : CursorShape::Underline);
            Key key = display.readKey();
            if (form.keyHandler) {
                // The handler comes before all built-in keys, so it can replace even Esc or
                // Ctrl-Enter, or consume a key by answering 0.
                key = form.keyHandler(state, key);
                if (key == 0) {
                    continue;
                }
            }
            if (key == kKeyCtrlEnter) {
                // The current field's Leave hook runs before validation, so it can still refuse or
                // adjust its value.
                if (hook(state.current_, FieldEvent::Leave) == FieldStep::Stay) {
                    continue;
                }
                int named = form.validate ? form.validate(state) : 0;
                if (named == 0) {
                    result.accepted = true;
                    result.key = key;
                    break;
                }
                // A nonzero answer from validate names the field to go back to. It is set
                // directly, without the Enter hook, which could otherwise send the cursor away
                // from it.
                state.current_ = std::clamp(named, 1, count());
                position = 0;
                continue;
            }
            // Esc skips the Leave hook and validation. Edits were made in the caller's form and
            // are not undone, so a caller that wants the old values must have its own copy.
            if (key == kKeyEsc) {
                result.key = key;
                break;
            }
            switch (key) {
                case kKeyTab:
                case kKeyEnter:
                case kKeyDown:
                    moveTo(state.current_ + 1);
                    break;
                case kKeyShiftTab:
                case kKeyUp:
                    moveTo(state.current_ - 1);
                    break;
                default:
                    edit(key);
            }
        }
        result.field = state.current_;
        return result;
    }
};

FormResult runForm(Display& display, Form& form) {
    // Leaves before the field count is used as a divisor in wrap and as the upper bound of clamp,
    // neither of which may be 0.
    if (form.fields.empty()) {
        return FormResult{};
    }
    // Declared outside the if so that the scope, when one is made, lasts until this function
    // returns.
    std::optional<HelpCategoryScope> helpScope;
    if (form.helpCategory != 0) {
        helpScope.emplace(display, form.helpCategory);
    }
    std::vector<std::string> initial;
    for (FormField& field : form.fields) {
        // At least one cell is needed, because width - 1 is the last cursor position and insertion
        // looks at the buffer's last character.
        field.width = std::max(1, field.width);
        field.value = common::fitToWidth(field.value, field.width);
        initial.push_back(trimTrailingBlanks(field.value));
    }
    FormRunner runner(display, form, std::move(initial));
    FormResult result = runner.run();
    // The padding comes off after Esc as well as after acceptance.
    for (FormField& field : form.fields) {
        field.value = trimTrailingBlanks(field.value);
    }
    display.hideCursor();
    return result;
}

}  // namespace zv::ui
