// GPU timings of the OpenGL back end. Each frame writes timestamp queries into
// one slot of a small ring: the frame's begin and end and each view's begin
// and end. A slot is read only when the driver says its last query is done,
// so reading never waits for the GPU; the stats keep the last completed
// frame's times until a newer one completes. A slot still pending when the
// ring comes round again is dropped (its queries are simply issued anew).
#include "gfx/gl/gl_renderer.h"

namespace gfx::gl {

namespace {

GLuint newQuery() {
  GLuint q = 0;
  glGenQueries(1, &q);
  return q;
}

int64_t queryTime(GLuint q) {
  GLuint64 value = 0;
  glGetQueryObjectui64v(q, GL_QUERY_RESULT, &value);
  return int64_t(value);
}

bool queryDone(GLuint q) {
  GLint available = 0;
  glGetQueryObjectiv(q, GL_QUERY_RESULT_AVAILABLE, &available);
  return available != 0;
}

}  // namespace

void GlRenderer::collectTimers(Stats& stats) {
  // Oldest first: the slot after the one written last.
  for (int i = 1; i <= kTimerSlots; ++i) {
    TimerSlot& slot = timerSlots_[(timerWrite_ + i) % kTimerSlots];
    if (!slot.pending) continue;
    if (!queryDone(slot.frameEnd)) break;  // later slots are later frames
    slot.pending = false;
    stats.gpuTimeBegin = queryTime(slot.frameBegin);
    stats.gpuTimeEnd = queryTime(slot.frameEnd);
    stats.gpuTimerFreq = 1000000000;  // GL timestamps are nanoseconds
    gpuViewBegin_.assign(kMaxViews, 0);
    gpuViewEnd_.assign(kMaxViews, 0);
    for (size_t id = 0; id < slot.viewUsed.size(); ++id) {
      if (!slot.viewUsed[id]) continue;
      gpuViewBegin_[id] = queryTime(slot.viewBegin[id]);
      gpuViewEnd_[id] = queryTime(slot.viewEnd[id]);
    }
  }
}

void GlRenderer::markFrameTime(bool end) {
  TimerSlot& slot = timerSlots_[timerWrite_];
  if (!end) {
    if (!slot.frameBegin) {
      slot.frameBegin = newQuery();
      slot.frameEnd = newQuery();
      slot.viewBegin.assign(kMaxViews, 0);
      slot.viewEnd.assign(kMaxViews, 0);
    }
    slot.viewUsed.assign(kMaxViews, false);
    slot.pending = false;  // an unread older result in this slot is dropped
    glQueryCounter(slot.frameBegin, GL_TIMESTAMP);
    return;
  }
  glQueryCounter(slot.frameEnd, GL_TIMESTAMP);
  slot.pending = true;
  timerWrite_ = (timerWrite_ + 1) % kTimerSlots;
}

void GlRenderer::markViewTime(ViewId id, bool end) {
  TimerSlot& slot = timerSlots_[timerWrite_];
  std::vector<GLuint>& queries = end ? slot.viewEnd : slot.viewBegin;
  if (!queries[id]) queries[id] = newQuery();
  glQueryCounter(queries[id], GL_TIMESTAMP);
  if (end) slot.viewUsed[id] = true;
}

bool GlRenderer::viewGpuTime(ViewId id, int64_t& begin, int64_t& end) {
  begin = id < gpuViewBegin_.size() ? gpuViewBegin_[id] : 0;
  end = id < gpuViewEnd_.size() ? gpuViewEnd_[id] : 0;
  return end > begin;
}

void GlRenderer::deleteTimers() {
  for (TimerSlot& slot : timerSlots_) {
    if (slot.frameBegin) glDeleteQueries(1, &slot.frameBegin);
    if (slot.frameEnd) glDeleteQueries(1, &slot.frameEnd);
    for (GLuint q : slot.viewBegin)
      if (q) glDeleteQueries(1, &q);
    for (GLuint q : slot.viewEnd)
      if (q) glDeleteQueries(1, &q);
    slot = TimerSlot{};
  }
  timerWrite_ = 0;
  gpuViewBegin_.clear();
  gpuViewEnd_.clear();
}

}  // namespace gfx::gl
