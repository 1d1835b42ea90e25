// The no-op back end keeps its per-frame submit log only when asked: headless
// runs and benchmarks pay nothing for it, tests that read it turn it on.
#include <gtest/gtest.h>

#include "gfx/gfx.h"
#include "gfx/noop/noop.h"

namespace {

// Runs one frame of `draws` transient triangles on a fresh no-op renderer;
// the submit log's size afterwards, and the draws the stats counted.
std::pair<size_t, uint32_t> frameOfDraws(gfx::InitDesc desc, int draws) {
  gfx::shutdown();
  desc.type = gfx::RendererType::noop;
  desc.width = 64;
  desc.height = 64;
  if (!gfx::init(desc)) return {~size_t(0), 0};
  gfx::VertexLayout layout;
  layout.begin().add(gfx::Attrib::position, 3, gfx::AttribType::float32).end();
  const gfx::ProgramHandle program = gfx::createProgram("vertex_color");
  for (int i = 0; i < draws; ++i) {
    gfx::TransientVertexBuffer tvb;
    gfx::allocTransientVertexBuffer(&tvb, 3, layout);
    gfx::setVertexBuffer(0, &tvb);
    gfx::submit(0, program);
  }
  gfx::frame();
  const std::pair<size_t, uint32_t> out{gfx::noop::submitLog().size(), gfx::getStats()->numDraw};
  gfx::destroy(program);
  gfx::shutdown();
  return out;
}

}  // namespace

TEST(NoopSubmitLog, KeptOnlyWhenAskedFor) {
  const auto [plainLog, plainDraws] = frameOfDraws({}, 3);
  EXPECT_EQ(plainLog, 0u);
  EXPECT_EQ(plainDraws, 3u);  // the draws still run and count

  gfx::InitDesc asked;
  asked.noop.recordSubmits = true;
  const auto [log, draws] = frameOfDraws(asked, 3);
  EXPECT_EQ(log, 3u);
  EXPECT_EQ(draws, 3u);
}
