// One question to the player, queued in the window host's confirmation queue
// and shown, front first, by the confirmation window: a yes/no question, a
// pick list, a text box or a quantity box.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/social/chat_links.h"

namespace vantrel::ui {

// An item link picked for a text box.
using ItemLink = game::ChatLinkCandidate;

struct ConfirmRequest {
  std::string text;                    // the message
  std::function<void(bool)> onAnswer;  // yes/no answer; false also on expiry
  double expiresAt = 0;                // ms of the host clock; 0 or less never expires
  int32_t tag = 0;                     // non-zero: the producer's; never de-duplicated
  uint8_t kind = 0;                    // 0 yes/no, 1 pick list, 2 text box, 3 quantity box
  std::vector<std::string> options;    // entries of a pick list
  std::string cancelText;              // cancel / no button, a list's leaving choice, a notice's OK
  std::string okText;                  // OK / yes / send button
  bool danger = false;                 // the confirm label is drawn as a warning
  std::string detailLabel;             // label and value line of the text box
  std::string detailValue;
  int32_t maxLength = 120;                           // the text box's maximum length
  std::string initialText;                           // the text box's starting text
  std::function<void(int)> onPick;                   // chosen index, or -1
  std::function<bool(const std::string&)> onSubmit;  // true closes the text box
  bool allowLinks = false;                           // the text box offers item links
  std::vector<ItemLink> links;                       // picked, not yet in the text
  std::vector<ItemLink> linksInText;                 // whose tokens the text holds
  std::function<bool(const std::string&, const std::vector<ItemLink>&)> onSubmitLinks;
  int32_t max = 1;                      // quantity upper bound (below 1 counts as 1)
  int32_t initial = 1;                  // quantity preset
  double unitPrice = -1.0;              // below 0: no price shown
  std::string currencyText;             // empty: the gold text
  bool colourAmount = false;            // the quantity text is coloured by its amount
  std::function<void(int)> onQuantity;  // the quantity, 0 when cancelled
  bool split = false;                   // the box divides a stack
  int32_t icon = -1;                    // the item's icon; -1 none
  int32_t stackCount = 0;               // count of the stack being divided
  bool buy = false;
  bool sell = false;
  bool allowDuplicate = false;  // never de-duplicated; marks a world-bound question too
  std::string key;              // explicit de-duplication key

  // The de-duplication key: `key` when set, else kind, text, okText,
  // cancelText and detailLabel joined by 0x1F, then 0x1E before each option.
  std::string dedupeKey() const;
};

}  // namespace vantrel::ui
