// The day-of-week picker: a value that matches no choice is cleared, the
// nine choices are offered, and a choice goes on to the next field as if it
// had been typed and Enter pressed; Esc leaves the field as it is.
#include "config/day_of_week_picker.h"

#include <vector>

#include "ui/pick_list.h"

namespace zv::config {

bool isDayChoice(const std::string& value) {
    return common::frequencyChoiceIndex(value) >= 0;
}

std::string shownFrequency(const std::string& stored) {
    return isDayChoice(stored) ? stored : "Sunday";
}

ui::FieldStep dayOfWeekHook(ui::FormState& state, ui::FieldEvent event) {
    const int field = state.currentField();
    if (isDayChoice(state.value(field))) {
        return ui::FieldStep::Proceed;
    }
    state.setValue(field, "");
    state.redraw();
    ui::PickList picker;
    picker.area = ui::Rect{6, 50, 16, 64};
    picker.title = "[ Day of Week ]";
    picker.borderAttribute = 0x4F;
    picker.attribute = 0x47;
    picker.barAttribute = 0x74;
    ui::PickResult result = ui::runPickList(state.display(), picker, common::frequencyChoices());
    state.redraw();
    if (result.index < 0) {
        return ui::FieldStep::Proceed;
    }
    state.setValue(field, common::frequencyChoices()[static_cast<std::size_t>(result.index)]);
    state.redraw();
    return event == ui::FieldEvent::Enter ? ui::FieldStep::Next : ui::FieldStep::Proceed;
}

ui::FormField frequencyField(int row, const common::Setting& setting) {
    std::string shown = shownFrequency(common::readForConfig(setting));
    return {row, 26, 10, ui::FieldMask::Text, false, shown, dayOfWeekHook};
}

}  // namespace zv::config
