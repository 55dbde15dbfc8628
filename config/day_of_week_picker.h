// The frequency fields of the directory synchronization forms: a day name,
// "Day" or "Never". A value that is none of them opens the day-of-week
// picker when the cursor enters or leaves the field.
#pragma once

#include <string>

#include "common/settings_registry.h"
#include "ui/form.h"

namespace zv::config {

// The stored value when it is a day choice (case ignored), else "Sunday".
std::string shownFrequency(const std::string& stored);
bool isDayChoice(const std::string& value);

// The field hook of a frequency field.
ui::FieldStep dayOfWeekHook(ui::FormState& state, ui::FieldEvent event);

// The frequency field of a form: on the row at column 26, 10 wide, showing
// the setting's stored value (shownFrequency) and hooked to the picker.
ui::FormField frequencyField(int row, const common::Setting& setting);

}  // namespace zv::config
