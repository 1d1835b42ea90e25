// The image picker: the UI asks the platform for a picture (the guild and union
// crest dialogs) through `ImagePicker` and polls for the result. On the desktop
// `AndroidImagePicker` shows an open-file dialog (zenity) on a worker thread,
// reads and decodes the chosen file, crops it to a centred square, scales it to
// at most 128 by 128 pixels and queues the result.
// The interface is the UI's (ui/src/system/platform_input.h).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ui/src/system/platform_input.h"

namespace vantrel::ui {

// The open-file dialog. `choose` blocks until the player picks a file and
// returns its path, or nothing when no file was chosen (closed, cancelled, the
// dialog failed or is not installed). `close` may be called from another
// thread to close a dialog that is open, and keeps any later one from opening.
struct FileDialog {
  std::function<std::optional<std::string>()> choose;
  std::function<void()> close;
};

// zenity's file chooser with the filters "Images" (png, jpg, jpeg, bmp, gif)
// and "All files", started with an argument list (no shell), its answer read
// through a pipe. Exit code 1, any other failure or a missing zenity give no path.
FileDialog zenityFileDialog();

// Limits on what a pick will read and decode; anything larger is `Failed`.
inline constexpr uint64_t kMaxPickedFileBytes = 32ull * 1024 * 1024;
inline constexpr int kMaxPickedImageSide = 8192;
inline constexpr int64_t kMaxPickedImagePixels = int64_t{1} << 25;
inline constexpr int kPickedImageMaxSide = 128;

// Reads, decodes, crops and scales the file at `path` (UTF-8): `Picked` with
// the pixels, or `Failed` when the file is empty, unreadable, too large, not a
// picture stb_image can decode, or beyond the size limits.
PickedImage loadPickedImage(const std::string& path);

// The centred square of an RGBA picture, scaled down to at most 128 by 128 by
// alpha-weighted box averages. `rgba` holds width x height pixels, width and
// height at least 1.
PickedImage cropAndScale(const uint8_t* rgba, int width, int height);

class AndroidImagePicker final : public ImagePicker {
 public:
  AndroidImagePicker();  // with zenityFileDialog()
  explicit AndroidImagePicker(FileDialog dialog);
  // Closes an open dialog and joins the worker; results still queued are dropped.
  ~AndroidImagePicker() override;

  AndroidImagePicker(const AndroidImagePicker&) = delete;
  AndroidImagePicker& operator=(const AndroidImagePicker&) = delete;

  // Queues the pick for the worker thread (started on the first pick) and
  // returns true at once; the result arrives through pollResult.
  bool pick() override;
  bool pollResult(PickedImage& out) override;

 private:
  void run();

  FileDialog dialog_;
  std::mutex mutex_;
  std::condition_variable wake_;
  int requests_ = 0;  // picks not yet started by the worker
  bool stopping_ = false;
  std::deque<PickedImage> results_;
  std::thread worker_;
};

}  // namespace vantrel::ui
