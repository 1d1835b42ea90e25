// A data folder's "ui" folder with the two base faces the UI starts with,
// copied from Debian's fonts-liberation2.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "gfx/gfx.h"

inline void copyUiBaseFonts(const std::filesystem::path& uiFolder) {
  const std::filesystem::path source = "/usr/share/fonts/truetype/liberation2";
  std::error_code ec;
  std::filesystem::create_directories(uiFolder / "fonts", ec);
  for (const char* face : {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"})
    std::filesystem::copy_file(source / face, uiFolder / "fonts" / face,
                               std::filesystem::copy_options::overwrite_existing, ec);
}

// The no-op renderer the UI's render interface needs in scene tests that run
// without a window; stopped when the guard goes.
struct NoopRendererForUi {
  NoopRendererForUi() {
    gfx::InitDesc desc;
    desc.type = gfx::RendererType::noop;
    started = gfx::init(desc);
  }
  ~NoopRendererForUi() {
    if (started) gfx::shutdown();
  }
  bool started = false;
};

// A temporary UI folder with the base faces, for scene tests whose UI must
// run (the pre-game pages exist only in a running UI); removed with the guard.
struct SceneUiFolder {
  SceneUiFolder() {
    static int made = 0;
    path = std::filesystem::temp_directory_path() /
           ("scene-ui-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    copyUiBaseFonts(path);
  }
  ~SceneUiFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  SceneUiFolder(const SceneUiFolder&) = delete;
  SceneUiFolder& operator=(const SceneUiFolder&) = delete;
  std::filesystem::path path;
};
