// A notice the flows show once when a condition is met: armed by the flows,
// fired (and disarmed) by the first caller that finds it armed.
#pragma once

#include <functional>
#include <string>

namespace vantrel::game {

class OnceNotice {
 public:
  void arm(std::string text) {
    text_ = std::move(text);
    armed_ = true;
  }
  bool armed() const { return armed_; }
  // Posts the text through `post` when armed; true when it fired.
  bool fireIfArmed(const std::function<void(const std::string&)>& post) {
    if (!armed_) return false;
    armed_ = false;
    if (post) post(text_);
    return true;
  }

 private:
  std::string text_;
  bool armed_ = false;
};

}  // namespace vantrel::game
