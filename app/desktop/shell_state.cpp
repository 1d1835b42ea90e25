#include "app/desktop/shell_state.h"

namespace vantrel::desktop {

ShellState& shellState() {
  static ShellState state;
  return state;
}

}  // namespace vantrel::desktop
