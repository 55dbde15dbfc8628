// cc:Mail date and time text to the SMF date form.
#include "gateway/outbound/export_date.h"

#include "common/date_forms.h"

namespace zv::gateway::outbound {

std::string convertExportDate(const std::string& text, const platform::DateTime& today) {
    return common::formatSmfDate(common::readExportDate(text, today));
}

}  // namespace zv::gateway::outbound
