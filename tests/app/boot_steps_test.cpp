#include "app/boot/boot_steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/boot/module_info.h"
#include "log_capture.h"

namespace vantrel_app {
namespace {

void resetBootSteps() {
  BootStepTimer& timer = BootStepTimer::instance();
  std::lock_guard<std::mutex> lock(timer.mutex);
  timer.loggedSteps.clear();
  timer.lastStep = "process start";
  timer.startTime = timer.lastTime = 0.0;
  timer.pendingLevel = 0;
  timer.done = false;
}

void resetMilestones(bool enabled) {
  Milestones& m = Milestones::instance();
  std::lock_guard<std::mutex> lock(m.mutex);
  m.entries.clear();
  m.startTime = 0.0;
  m.enabled = enabled;
}

class BootSteps : public ::testing::Test {
 protected:
  void SetUp() override { resetBootSteps(); }
  void TearDown() override { resetBootSteps(); }
};

TEST_F(BootSteps, EachStepOnceAndNothingOnceDone) {
  LogCapture log;
  logBootStep("scene init: gpu + ui");
  logBootStep("ui ready");
  logBootStep("scene init: gpu + ui");
  BootStepTimer::instance().done = true;
  logBootStep("world data loaded: login");
  const auto lines = log.lines("VantrelBoot");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "boot step: scene init: gpu + ui (+0.00 s, 0.00 s total)");
  EXPECT_EQ(lines[1].rfind("boot step: ui ready (+", 0), 0u) << lines[1];
  EXPECT_EQ(BootStepTimer::instance().lastStep, "ui ready");
}

TEST_F(BootSteps, ASlowStepIsReportedAtFiveAndFifteenSeconds) {
  LogCapture log;
  BootStepTimer& timer = BootStepTimer::instance();
  timer.warnIfSlow(100.0);  // before the first step: nothing
  logBootStep("scene init: asset boot start");
  const double last = timer.lastTime;
  for (double after : {1.0, 5.0, 6.0, 14.0, 15.0, 40.0}) timer.warnIfSlow(last + after);
  EXPECT_EQ(log.lines("VantrelBoot").size(), 3u);
  const auto lines = log.lines("VantrelBoot");
  EXPECT_EQ(lines[1], "boot step pending: still after 'scene init: asset boot start' for 5 s");
  EXPECT_EQ(lines[2], "boot step pending: still after 'scene init: asset boot start' for 15 s");
  logBootStep("scene init: done (frame loop next)");  // a new step re-arms the warning
  timer.warnIfSlow(timer.lastTime + 5.0);
  EXPECT_EQ(log.lines("VantrelBoot").size(), 5u);
}

TEST(LoadTimeline, LineFormat) {
  const std::vector<Milestone> entries = {{"a", 0.0}, {"b", 1.5}, {"c", 4.0}};
  EXPECT_EQ(loadTimelineLine("entry", entries),
            "loadtimeline[entry]: | a 0.00 (+0.00) | b 1.50 (+1.50) | c 4.00 (+2.50)");
  EXPECT_EQ(loadTimelineLine("actors", {{"late", 2.25}}), "loadtimeline[actors]: | late 2.25 (+2.25)");
  EXPECT_EQ(loadTimelineLine("empty", {}), "loadtimeline[empty]:");
}

TEST(LoadTimeline, MarksRestartAndReport) {
  LogCapture log;
  resetMilestones(false);
  Milestones& m = Milestones::instance();
  m.mark("boot_start");
  m.restart("teleport_accepted");
  m.report("entry");
  EXPECT_TRUE(m.entries.empty());  // nothing while disabled
  EXPECT_TRUE(log.lines("VantrelLoad").empty());

  m.enabled = true;
  m.mark("boot_start");
  m.mark("ui_ready");
  m.mark("boot_start");  // the first time counts
  ASSERT_EQ(m.entries.size(), 2u);
  EXPECT_LT(m.entries[0].seconds, 0.5);  // the first mark starts the timeline
  EXPECT_GE(m.entries[1].seconds, m.entries[0].seconds);
  m.restart("channel_switch");
  ASSERT_EQ(m.entries.size(), 1u);
  EXPECT_EQ(m.entries[0].name, "channel_switch");
  m.report("entry");
  EXPECT_EQ(log.lines("VantrelLoad"),
            std::vector<std::string>{"loadtimeline[entry]: | channel_switch 0.00 (+0.00)"});
  resetMilestones(false);
}

TEST(ModuleIdentity, BuildValuesAndCopies) {
  const ModuleInfo info = currentModuleInfo();
  EXPECT_EQ(info.moduleVersion, "dev");
  EXPECT_EQ(info.jniAbiVersion, 1);
  EXPECT_EQ(info.configRevision, 0);
  EXPECT_EQ(info.moduleBuild, info.gitCommit + "-" + info.buildTime);
  if (!info.buildTime.empty()) {
    EXPECT_EQ(info.buildTime.size(), 20u) << info.buildTime;  // 2024-01-02T03:04:05Z
    EXPECT_EQ(info.buildTime.back(), 'Z');
  }
}

}  // namespace
}  // namespace vantrel_app
