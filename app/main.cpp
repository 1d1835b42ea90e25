// Program entry: opens the log and exits. The desktop shell takes this place.
#include "core/log.h"

int main(int, char**) {
  openLog(false, "");
  logPrint(kLogInfo, "VantrelDesktop", "exit");
  return 0;
}
