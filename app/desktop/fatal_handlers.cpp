#include "app/desktop/fatal_handlers.h"

#include <signal.h>

#include <cstdint>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "core/crash.h"
#include "core/log.h"
#include "gfx/gfx.h"

namespace vantrel::desktop {

namespace {

void onAbortSignal(int) {
  logPrint(kLogError, "VantrelDesktop", "fatal: abort()");
  vantrel_app::crash::captureFatal("abort()");
}

}  // namespace

void installFatalHandlers() {
  struct sigaction sa{};
  sa.sa_handler = onAbortSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGABRT, &sa, nullptr);
  std::set_terminate(vantrel_app::crash::onTerminate);
}

#ifdef VANTREL_TEST_HOOKS
void triggerTestFault(const char* kind) {
  if (!kind) return;
  if (std::strcmp(kind, "segv") == 0) {
    // An unmapped page, not null, so that a sanitizer's null check does not
    // stand in for the real fault.
    volatile int* nowhere = reinterpret_cast<volatile int*>(uintptr_t{16});
    *nowhere = 1;
  } else if (std::strcmp(kind, "abort") == 0) {
    std::abort();
  } else if (std::strcmp(kind, "throw") == 0) {
    throw std::runtime_error("x");
  } else if (std::strcmp(kind, "gfxfatal") == 0) {
    // A shader that cannot compile is a renderer fatal error.
    gfx::createShader(gfx::ShaderStage::fragment, "this is not a shader");
  }
}
#endif

}  // namespace vantrel::desktop
