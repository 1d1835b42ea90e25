// One hidden OpenGL window shared by every test of a test program, closed with
// SDL's video once the last test has run: before the program exits, so that no
// driver thread is left running when LeakSanitizer stops the world for its
// exit check (its tracer can crash on the threads of a live llvmpipe screen).
// The libraries loaded by then are kept mapped, so that leaks reported inside
// the system's X11, D-Bus and Mesa libraries keep the names the suppressions
// match.
//
// Header-only, for test programs that link SDL2 and GoogleTest.
#pragma once

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <string>
#include <vector>

namespace vantrel::test {

class SharedGlWindow : public ::testing::Environment {
 public:
  // The window, created with the first call (nullptr when there is no display).
  static SDL_Window* get(const char* title, int width, int height) {
    SharedGlWindow& self = instance();
    if (!self.tried_) {
      self.tried_ = true;
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        self.videoStarted_ = true;
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        self.window_ = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
      }
    }
    return self.window_;
  }

  // After the last test: the caller has shut its renderer down (its GL context
  // is gone); the window and the display connection go now.
  void TearDown() override {
    if (!videoStarted_) return;
    keepLoadedLibrariesMapped();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
  }

 private:
  static SharedGlWindow& instance() {
    // gtest owns and deletes the registered environment at exit.
    static SharedGlWindow* self = [] {
      auto* environment = new SharedGlWindow;
      ::testing::AddGlobalTestEnvironment(environment);
      return environment;
    }();
    return *self;
  }

  static void keepLoadedLibrariesMapped() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
          if (info->dlpi_name && *info->dlpi_name)
            static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
          return 0;
        },
        &names);
    // RTLD_NOLOAD only raises the flag of a library already loaded; the handle
    // is a second reference that is never closed.
    for (const std::string& name : names) dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
  }

  bool tried_ = false;
  bool videoStarted_ = false;
  SDL_Window* window_ = nullptr;
};

}  // namespace vantrel::test
