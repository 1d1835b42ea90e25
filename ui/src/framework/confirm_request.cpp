#include "ui/src/framework/confirm_request.h"

namespace vantrel::ui {

std::string ConfirmRequest::dedupeKey() const {
  if (!key.empty()) return key;
  std::string out = std::to_string(unsigned(kind));
  for (const std::string* field : {&text, &okText, &cancelText, &detailLabel}) {
    out += '\x1F';
    out += *field;
  }
  for (const std::string& option : options) {
    out += '\x1E';
    out += option;
  }
  return out;
}

}  // namespace vantrel::ui
