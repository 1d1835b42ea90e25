// Shared fixture code (kept in a *_test.cpp so the test program picks it up).
#include "ui_fixtures.h"

#include <unistd.h>

#include <fstream>

#include "gfx/noop/noop.h"

namespace vantrel::ui::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-ui-XXXXXX").string();
  path_ = ::mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
  const std::filesystem::path p = path_ / relative;
  std::error_code ec;
  std::filesystem::create_directories(p.parent_path(), ec);
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void TempDir::write(const std::string& relative, const std::string& text) const {
  write(relative, std::vector<uint8_t>(text.begin(), text.end()));
}

void startNoopRenderer(uint32_t width, uint32_t height) {
  gfx::shutdown();
  gfx::InitDesc desc;
  desc.type = gfx::RendererType::noop;
  desc.width = width;
  desc.height = height;
  desc.noop.recordSubmits = true;
  ASSERT_TRUE(gfx::init(desc));
}

}  // namespace vantrel::ui::test
