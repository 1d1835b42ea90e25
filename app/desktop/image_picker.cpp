#include "app/desktop/image_picker.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image.h>  // the declarations; the code comes from libstb
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

extern char** environ;

namespace vantrel::ui {
namespace {

PickedImage failed() {
  PickedImage r;
  r.status = PickedImage::Failed;
  return r;
}

PickedImage cancelled() {
  PickedImage r;
  r.status = PickedImage::Cancelled;
  return r;
}

bool withinLimits(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxPickedImageSide && height <= kMaxPickedImageSide &&
         width * height <= kMaxPickedImagePixels;
}

// The whole file, or nothing when it cannot be read or is larger than the cap.
std::optional<std::vector<uint8_t>> readCapped(const std::string& path) {
  const std::filesystem::path fsPath(path);
  std::error_code ec;
  const auto size = std::filesystem::file_size(fsPath, ec);
  if (ec || size > kMaxPickedFileBytes) return std::nullopt;
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(fsPath.c_str(), "rb"), &std::fclose);
  if (!file) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(size) + 1);
  // One byte more than the size we were told, to notice a file that grew.
  const size_t got = std::fread(bytes.data(), 1, bytes.size(), file.get());
  if (std::ferror(file.get()) || got > kMaxPickedFileBytes || got > size) return std::nullopt;
  bytes.resize(got);
  return bytes;
}

// State shared by the dialog's two functions: the running zenity, if any.
struct ZenityState {
  std::mutex mutex;
  pid_t pid = 0;
  bool closed = false;
};

std::optional<std::string> runZenity(ZenityState& state) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char arg0[] = "zenity";
  char arg1[] = "--file-selection";
  char arg2[] = "--file-filter=Images | *.png *.jpg *.jpeg *.bmp *.gif";
  char arg3[] = "--file-filter=All files | *";
  char* argv[] = {arg0, arg1, arg2, arg3, nullptr};
  // A process group of its own, so that closing the dialog reaches every
  // process holding the pipe.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);

  pid_t pid = 0;
  int rc = 0;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.closed) {
      rc = ECANCELED;
    } else {
      rc = posix_spawnp(&pid, "zenity", &actions, &attr, argv, environ);
      if (rc == 0) state.pid = pid;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(fds[1]);
  if (rc != 0) {  // zenity missing, or the picker is shutting down
    close(fds[0]);
    return std::nullopt;
  }

  // zenity writes the chosen path and a newline; keep at most 64 KiB but drain
  // the pipe so that the child never blocks on it.
  std::string out;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n > 0) {
      if (out.size() < 65536) out.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  close(fds[0]);
  {
    // Cleared before the child is reaped, so that close() never signals a
    // process id that may have been reused.
    std::lock_guard<std::mutex> lock(state.mutex);
    state.pid = 0;
  }
  int status = 0;
  pid_t waited;
  do {
    waited = waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  // When the child could not be waited for (SIGCHLD ignored elsewhere), its
  // answer alone decides: zenity prints nothing unless a file was chosen.
  if (waited == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) return std::nullopt;

  if (!out.empty() && out.back() == '\n') out.pop_back();
  if (!out.empty() && out.back() == '\r') out.pop_back();
  if (out.empty()) return std::nullopt;
  return out;
}

}  // namespace

FileDialog zenityFileDialog() {
  auto state = std::make_shared<ZenityState>();
  FileDialog dialog;
  dialog.choose = [state] { return runZenity(*state); };
  dialog.close = [state] {
    std::lock_guard<std::mutex> lock(state->mutex);
    state->closed = true;
    if (state->pid > 0) kill(-state->pid, SIGTERM);
  };
  return dialog;
}

PickedImage cropAndScale(const uint8_t* rgba, int width, int height) {
  if (rgba == nullptr || width < 1 || height < 1) return failed();
  const int64_t side = std::min(width, height);
  const int64_t x0 = (width - side) / 2;
  const int64_t y0 = (height - side) / 2;
  const int64_t n = std::min<int64_t>(side, kPickedImageMaxSide);
  PickedImage out;
  out.status = PickedImage::Picked;
  out.width = static_cast<int>(n);
  out.height = static_cast<int>(n);
  out.pixels.resize(static_cast<size_t>(n * n * 4));
  for (int64_t r = 0; r < n; ++r) {
    const int64_t yBegin = y0 + r * side / n;
    const int64_t yEnd = std::max(yBegin + 1, y0 + (r + 1) * side / n);
    for (int64_t c = 0; c < n; ++c) {
      const int64_t xBegin = x0 + c * side / n;
      const int64_t xEnd = std::max(xBegin + 1, x0 + (c + 1) * side / n);
      // 64-bit sums: colour times alpha over a large box overflows 32 bits.
      uint64_t sumA = 0, sumR = 0, sumG = 0, sumB = 0, count = 0;
      for (int64_t y = yBegin; y < yEnd; ++y) {
        const uint8_t* px = rgba + (y * width + xBegin) * 4;
        for (int64_t x = xBegin; x < xEnd; ++x, px += 4) {
          const uint64_t a = px[3];
          sumR += px[0] * a;
          sumG += px[1] * a;
          sumB += px[2] * a;
          sumA += a;
          ++count;
        }
      }
      uint8_t* o = out.pixels.data() + (r * n + c) * 4;
      o[0] = static_cast<uint8_t>(sumA ? sumR / sumA : 0);
      o[1] = static_cast<uint8_t>(sumA ? sumG / sumA : 0);
      o[2] = static_cast<uint8_t>(sumA ? sumB / sumA : 0);
      o[3] = static_cast<uint8_t>(sumA / count);
    }
  }
  return out;
}

PickedImage loadPickedImage(const std::string& path) {
  const auto bytes = readCapped(path);
  if (!bytes || bytes->empty()) return failed();
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes->data());
  const int size = static_cast<int>(bytes->size());  // at most 32 MiB
  // The header's dimensions first, so that an oversized picture is refused
  // before anything is decompressed.
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, size, &w, &h, &channels) || !withinLimits(w, h)) return failed();
  stbi_uc* pixels = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
  if (!pixels) return failed();
  PickedImage out = withinLimits(w, h) ? cropAndScale(pixels, w, h) : failed();
  stbi_image_free(pixels);
  return out;
}

AndroidImagePicker::AndroidImagePicker() : AndroidImagePicker(zenityFileDialog()) {}

AndroidImagePicker::AndroidImagePicker(FileDialog dialog) : dialog_(std::move(dialog)) {}

AndroidImagePicker::~AndroidImagePicker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (dialog_.close) dialog_.close();
  if (worker_.joinable()) worker_.join();
}

bool AndroidImagePicker::pick() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (stopping_) return false;
  ++requests_;
  if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
  wake_.notify_one();
  return true;
}

bool AndroidImagePicker::pollResult(PickedImage& out) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (results_.empty()) return false;
  out = std::move(results_.front());
  results_.pop_front();
  return true;
}

void AndroidImagePicker::run() {
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || requests_ > 0; });
      if (stopping_) return;
      --requests_;
    }
    const std::optional<std::string> path = dialog_.choose ? dialog_.choose() : std::nullopt;
    PickedImage result = path && !path->empty() ? loadPickedImage(*path) : cancelled();
    std::lock_guard<std::mutex> lock(mutex_);
    results_.push_back(std::move(result));
  }
}

}  // namespace vantrel::ui
