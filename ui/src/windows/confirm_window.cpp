#include "ui/src/windows/confirm_window.h"

#include <charconv>

#include "ui/src/framework/rml_utils.h"

namespace vantrel::ui {

void ConfirmWindow::expireRequests() {
  auto& queue = host->confirmQueue;
  for (size_t i = 0; i < queue.size();) {
    if (queue[i].expiresAt > 0 && queue[i].expiresAt <= host->nowMs) {
      ConfirmRequest expired = std::move(queue[i]);
      queue.erase(queue.begin() + long(i));
      dirty = true;
      if (expired.onAnswer) expired.onAnswer(false);
      i = 0;  // the callback may have changed the queue
      continue;
    }
    ++i;
  }
}

void ConfirmWindow::refresh(bool force) {
  expireRequests();
  if (host->confirmQueue.empty()) {
    shownKey_.clear();
    if (open) hide();
    return;
  }
  const ConfirmRequest& front = host->confirmQueue.front();
  const std::string key = front.dedupeKey();
  if (!force && !dirty && key == shownKey_) return;
  shownKey_ = key;
  dirty = false;
  cache.setTextById("cf-text", front.text);
  cache.setTextById("cf-ok", front.okText.empty() ? host->text("cf.yes", "Yes") : front.okText);
  cache.setTextById("cf-no", front.cancelText.empty() ? host->text("cf.no", "No") : front.cancelText);
  cache.setVisibleById("cf-ok", front.kind == 0 || front.kind == 1);
  std::string rows;
  if (front.kind == 1) {
    for (size_t i = 0; i < front.options.size(); ++i)
      rows += "<div class=\"cf-row\" data-action=\"cf:pick:" + std::to_string(i) + "\">" +
              rmlSafeText(front.options[i]) + "</div>";
  }
  cache.setRmlById("cf-list", rows);
}

ConfirmRequest ConfirmWindow::takeFront() {
  ConfirmRequest front = std::move(host->confirmQueue.front());
  host->confirmQueue.pop_front();
  dirty = true;
  if (host->confirmQueue.empty()) hide();
  return front;
}

bool ConfirmWindow::action(const std::string& verb, rml::Element*) {
  const std::vector<std::string> f = splitColon(verb);
  if (f.size() < 3 || f[0] != "cf") return false;
  if (host->confirmQueue.empty()) {
    hide();
    return true;
  }
  const uint8_t kind = host->confirmQueue.front().kind;
  if (f[1] == "pick") {
    int index = -1;
    auto [end, ec] = std::from_chars(f[2].data(), f[2].data() + f[2].size(), index);
    if (kind != 1 || ec != std::errc() || index < 0 ||
        size_t(index) >= host->confirmQueue.front().options.size())
      return true;
    ConfirmRequest picked = takeFront();
    if (picked.onPick) picked.onPick(index);
    return true;
  }
  const bool yes = f[1] == "yes";
  const bool no = f[1] == "no";
  const bool ok = f[1] == "ok";
  if (!yes && !no && !ok) return false;
  if (kind == 0) {
    ConfirmRequest answered = takeFront();
    if (answered.onAnswer) answered.onAnswer(yes || ok);
  } else if (kind == 1) {
    if (yes) return true;
    ConfirmRequest left = takeFront();
    if (left.onPick) left.onPick(-1);
  } else if (no) {
    ConfirmRequest left = takeFront();
    if (kind == 3 && left.onQuantity) left.onQuantity(0);
  }
  return true;
}

}  // namespace vantrel::ui
