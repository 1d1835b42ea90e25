// Image picker: crop and scale on generated pictures, decoding of real files
// with the size limits, the result queue behind a fake dialog, and the zenity
// dialog itself against stand-in programs on PATH.
#include "app/desktop/image_picker.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace vantrel::ui {
namespace {

namespace fs = std::filesystem;
using Rgba = std::array<uint8_t, 4>;

struct Picture {
  int width;
  int height;
  std::vector<uint8_t> rgba;
  Picture(int w, int h, Rgba fill = {0, 0, 0, 255}) : width(w), height(h), rgba(size_t(w) * h * 4) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) set(x, y, fill);
  }
  void set(int x, int y, Rgba c) {
    std::copy(c.begin(), c.end(), rgba.begin() + (size_t(y) * width + x) * 4);
  }
  Rgba at(int x, int y) const {
    const uint8_t* p = rgba.data() + (size_t(y) * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
  }
};

Rgba pixelOf(const PickedImage& img, int x, int y) {
  const uint8_t* p = img.pixels.data() + (size_t(y) * img.width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

// Colour of the 25 x 25 block (bx, by) of the square.
Rgba blockColour(int bx, int by) {
  return {uint8_t(bx * 30 + 10), uint8_t(by * 30 + 10), uint8_t((bx + by) % 2 ? 200 : 50), 255};
}

// 300 x 200: columns 0-49 and 250-299 pure red, the centred 200 x 200 square
// made of 8 x 8 blocks of 25 pixels. 200 -> 128 maps each block onto exactly
// 16 x 16 output pixels, so every output pixel must carry its block's colour.
TEST(ImagePickerCrop, WideImageToCentredSquare) {
  Picture pic(300, 200, {255, 0, 0, 255});
  for (int y = 0; y < 200; ++y)
    for (int x = 50; x < 250; ++x) pic.set(x, y, blockColour((x - 50) / 25, y / 25));
  const PickedImage out = cropAndScale(pic.rgba.data(), 300, 200);
  ASSERT_EQ(out.status, PickedImage::Picked);
  ASSERT_EQ(out.width, 128);
  ASSERT_EQ(out.height, 128);
  ASSERT_EQ(out.pixels.size(), 128u * 128 * 4);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) ASSERT_EQ(pixelOf(out, x, y), blockColour(x / 16, y / 16)) << x << "," << y;
}

// 64 x 80 is below 128: the plain centred crop, rows 8 to 71.
TEST(ImagePickerCrop, SmallTallImageIsPlainCrop) {
  Picture pic(64, 80);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 64; ++x)
      pic.set(x, y, {uint8_t(x * 3), uint8_t(y * 3), uint8_t(x ^ y), uint8_t(255 - y)});
  const PickedImage out = cropAndScale(pic.rgba.data(), 64, 80);
  ASSERT_EQ(out.width, 64);
  ASSERT_EQ(out.height, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(pixelOf(out, x, y), pic.at(x, y + 8)) << x << "," << y;
}

TEST(ImagePickerCrop, AlphaWeightedAverages) {
  // 256 x 256 -> 128: every output pixel averages a 2 x 2 box.
  Picture pic(256, 256, {0, 0, 0, 0});
  for (int y = 0; y < 256; y += 2) {
    for (int x = 0; x < 256; x += 2) {
      pic.set(x, y, {255, 0, 0, 255});    // opaque red
      pic.set(x + 1, y, {0, 0, 255, 0});  // transparent blue: its colour must not count
      pic.set(x, y + 1, {0, 0, 255, 0});
      pic.set(x + 1, y + 1, {100, 60, 0, 255});
    }
  }
  const PickedImage out = cropAndScale(pic.rgba.data(), 256, 256);
  ASSERT_EQ(out.width, 128);
  // red (255*255 + 100*255) / 510 = 177, green 60*255 / 510 = 30, alpha 510 / 4 = 127.
  const Rgba expected{177, 30, 0, 127};
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) ASSERT_EQ(pixelOf(out, x, y), expected) << x << "," << y;

  Picture clear(300, 300, {90, 80, 70, 0});
  const PickedImage transparent = cropAndScale(clear.rgba.data(), 300, 300);
  ASSERT_EQ(transparent.width, 128);
  for (uint8_t b : transparent.pixels) ASSERT_EQ(b, 0);
}

TEST(ImagePickerCrop, BoxesOfUnevenSize) {
  // 1 x 1 stays itself; 129 wide picks boxes of one or two pixels, never zero.
  Picture one(1, 1, {1, 2, 3, 4});
  const PickedImage o = cropAndScale(one.rgba.data(), 1, 1);
  ASSERT_EQ(o.width, 1);
  EXPECT_EQ(pixelOf(o, 0, 0), (Rgba{1, 2, 3, 4}));

  Picture pic(129, 129, {10, 20, 30, 255});
  pic.set(128, 128, {250, 250, 250, 255});  // the last column and row merge into the last box
  const PickedImage out = cropAndScale(pic.rgba.data(), 129, 129);
  ASSERT_EQ(out.width, 128);
  EXPECT_EQ(pixelOf(out, 0, 0), (Rgba{10, 20, 30, 255}));
  EXPECT_EQ(pixelOf(out, 127, 127), (Rgba{(10 * 3 + 250) / 4, (20 * 3 + 250) / 4, (30 * 3 + 250) / 4, 255}));
}

// ---- files -----------------------------------------------------------------

class ImagePickerFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vantrel-picker-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string writeBytes(const std::string& name, const std::string& bytes) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  std::string writePng(const std::string& name, const Picture& pic) {
    const fs::path p = dir_ / name;
    EXPECT_TRUE(stbi_write_png(p.c_str(), pic.width, pic.height, 4, pic.rgba.data(), pic.width * 4));
    return p.string();
  }
  fs::path dir_;
};

// A 24-bit BMP header for the given size, followed by `body`.
std::string bmpHeader(int32_t width, int32_t height) {
  auto le32 = [](std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xff));
  };
  auto le16 = [](std::string& s, uint16_t v) {
    s.push_back(char(v & 0xff));
    s.push_back(char(v >> 8));
  };
  std::string s = "BM";
  le32(s, 0);  // file size, unchecked
  le32(s, 0);
  le32(s, 54);  // pixel data offset
  le32(s, 40);
  le32(s, uint32_t(width));
  le32(s, uint32_t(height));
  le16(s, 1);
  le16(s, 24);
  le32(s, 0);  // BI_RGB
  for (int i = 0; i < 5; ++i) le32(s, 0);
  return s;
}

TEST_F(ImagePickerFiles, DecodesARealPng) {
  Picture pic(300, 200, {255, 0, 0, 255});
  for (int y = 0; y < 200; ++y)
    for (int x = 50; x < 250; ++x) pic.set(x, y, blockColour((x - 50) / 25, y / 25));
  // A UTF-8 file name.
  const PickedImage out = loadPickedImage(writePng("crest-\xc3\xa9\xe5\xbe\xbd.png", pic));
  ASSERT_EQ(out.status, PickedImage::Picked);
  ASSERT_EQ(out.width, 128);
  EXPECT_EQ(pixelOf(out, 0, 0), blockColour(0, 0));
  EXPECT_EQ(pixelOf(out, 127, 127), blockColour(7, 7));
  EXPECT_EQ(pixelOf(out, 40, 100), blockColour(2, 6));
}

TEST_F(ImagePickerFiles, FailuresAndLimits) {
  // Within the limits: a 4 x 2 BMP decodes.
  std::string small = bmpHeader(4, 2) + std::string(2 * 12, '\x7f');
  EXPECT_EQ(loadPickedImage(writeBytes("small.bmp", small)).status, PickedImage::Picked);

  const fs::path big = dir_ / "huge.png";
  { std::ofstream(big, std::ios::binary) << "\x89PNG"; }
  fs::resize_file(big, kMaxPickedFileBytes + 1);  // sparse: costs no disk

  struct Case {
    const char* what;
    std::string path;
  };
  const Case cases[] = {
      {"missing", (dir_ / "missing.png").string()},
      {"directory", dir_.string()},
      {"empty", writeBytes("empty.png", "")},
      {"not a picture", writeBytes("text.png", "this is not a picture at all")},
      {"truncated png", writeBytes("cut.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16))},
      {"larger than the file cap", big.string()},
      // Headers that claim huge pictures with almost no data: refused before decoding.
      {"side above the cap",
       writeBytes("wide.bmp", bmpHeader(kMaxPickedImageSide + 1, 1) + std::string(64, 0))},
      {"pixel count above the cap", writeBytes("big.bmp", bmpHeader(8000, 8000) + std::string(64, 0))},
  };
  for (const Case& c : cases) {
    const PickedImage out = loadPickedImage(c.path);
    EXPECT_EQ(out.status, PickedImage::Failed) << c.what;
    EXPECT_EQ(out.width, 0) << c.what;
    EXPECT_TRUE(out.pixels.empty()) << c.what;
  }
}

// ---- the picker and its queue ----------------------------------------------

// Polls until a result arrives (the worker runs the dialog asynchronously).
bool waitResult(ImagePicker& picker, PickedImage& out) {
  for (int i = 0; i < 2000; ++i) {
    if (picker.pollResult(out)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST_F(ImagePickerFiles, OneResultPerPickInOrder) {
  Picture pic(10, 20, {1, 2, 3, 255});
  const std::vector<std::optional<std::string>> answers = {writePng("a.png", pic), std::nullopt,
                                                           writeBytes("bad.png", "garbage"), std::string()};
  size_t next = 0;
  FileDialog dialog;
  dialog.choose = [&] { return answers[next++]; };
  AndroidImagePicker picker(dialog);

  PickedImage untouched;
  untouched.width = 77;
  EXPECT_FALSE(picker.pollResult(untouched));
  EXPECT_EQ(untouched.width, 77);

  for (size_t i = 0; i < answers.size(); ++i) EXPECT_TRUE(picker.pick());
  const int expected[] = {PickedImage::Picked, PickedImage::Cancelled, PickedImage::Failed,
                          PickedImage::Cancelled};
  for (int status : expected) {
    PickedImage out;
    ASSERT_TRUE(waitResult(picker, out));
    EXPECT_EQ(out.status, status);
    if (status == PickedImage::Picked) {
      EXPECT_EQ(out.width, 10);
      EXPECT_EQ(pixelOf(out, 9, 9), (Rgba{1, 2, 3, 255}));
    }
  }
  PickedImage none;
  EXPECT_FALSE(picker.pollResult(none));
}

// ---- zenity, replaced by stand-in programs on PATH ---------------------------

class ZenityDialog : public ImagePickerFiles {
 protected:
  void SetUp() override {
    ImagePickerFiles::SetUp();
    const char* path = std::getenv("PATH");
    savedPath_ = path ? path : "";
    setenv("PATH", (dir_.string() + ":" + savedPath_).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", savedPath_.c_str(), 1);
    ImagePickerFiles::TearDown();
  }
  void stub(const std::string& script) {
    const fs::path p = dir_ / "zenity";
    std::ofstream(p) << "#!/bin/sh\n" << script;
    chmod(p.c_str(), 0755);
  }
  std::string savedPath_;
};

TEST_F(ZenityDialog, ChosenFileCancelAndFailure) {
  const std::string args = (dir_ / "args").string();
  // Records each argument on its own line, then answers with a path that has spaces.
  stub("for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + args +
       "'\nprintf '%s\\n' '/tmp/my crest.png'\n");
  FileDialog dialog = zenityFileDialog();
  EXPECT_EQ(dialog.choose(), std::optional<std::string>("/tmp/my crest.png"));
  std::ifstream in(args);
  std::string recorded((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(recorded,
            "--file-selection\n--file-filter=Images | *.png *.jpg *.jpeg *.bmp *.gif\n"
            "--file-filter=All files | *\n");

  stub("exit 1\n");  // closed without a file
  EXPECT_EQ(dialog.choose(), std::nullopt);
  stub("echo /tmp/x.png\nexit 5\n");  // any failure of the dialog
  EXPECT_EQ(dialog.choose(), std::nullopt);
  stub("exit 0\n");  // OK with no answer
  EXPECT_EQ(dialog.choose(), std::nullopt);

  fs::remove(dir_ / "zenity");
  setenv("PATH", dir_.c_str(), 1);  // no zenity anywhere
  EXPECT_EQ(dialog.choose(), std::nullopt);
}

TEST_F(ZenityDialog, PickerPicksThroughZenity) {
  Picture pic(40, 30, {9, 8, 7, 255});
  const std::string file = writePng("pick.png", pic);
  stub("printf '%s\\n' '" + file + "'\n");
  AndroidImagePicker picker;
  ASSERT_TRUE(picker.pick());
  PickedImage out;
  ASSERT_TRUE(waitResult(picker, out));
  EXPECT_EQ(out.status, PickedImage::Picked);
  EXPECT_EQ(out.width, 30);
}

TEST_F(ZenityDialog, ShutdownClosesAnOpenDialog) {
  const std::string started = (dir_ / "started").string();
  stub("touch '" + started + "'\nexec sleep 300\n");
  const auto begin = std::chrono::steady_clock::now();
  {
    AndroidImagePicker picker;
    ASSERT_TRUE(picker.pick());
    for (int i = 0; i < 2000 && !fs::exists(started); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(fs::exists(started));
  }  // the destructor must end the dialog and join the worker
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(60));
}

}  // namespace
}  // namespace vantrel::ui
