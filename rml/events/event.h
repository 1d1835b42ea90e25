// Events: a type, a target, the phase being dispatched and named parameters
// (kept as text, read back typed: "mouse_x", "key_identifier", "value" ...).
#pragma once

#include <charconv>
#include <map>
#include <string>
#include <type_traits>

#include "rml/observer_ptr.h"

namespace vantrel::rml {

class Element;

enum class EventPhase { None, Capture, Target, Bubble };

// The engine's own key codes, sent as the "key_identifier" parameter (an
// integer) of keydown and keyup events.
enum class KeyIdentifier : int {
  Unknown = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Space, Back, Tab, Return, Escape, PageUp, PageDown, End, Home, Left, Up, Right, Down, Insert, Delete,
};

using EventParameters = std::map<std::string, std::string>;

// Reads a typed value out of text; `fallback` when it does not parse.
template <typename T>
T parseTyped(const std::string& text, const T& fallback) {
  if constexpr (std::is_same_v<T, std::string>) {
    return text;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (text == "true" || text == "1" || text.empty()) return true;
    if (text == "false" || text == "0") return false;
    return fallback;
  } else {
    T value{};
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end) return fallback;
    return value;
  }
}

template <typename T>
std::string formatTyped(const T& value) {
  if constexpr (std::is_same_v<T, std::string>) {
    return value;
  } else if constexpr (std::is_same_v<T, bool>) {
    return value ? "true" : "false";
  } else if constexpr (std::is_convertible_v<T, std::string>) {
    return std::string(value);
  } else {
    char buffer[64];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, ec == std::errc() ? ptr : buffer);
  }
}

class Event {
public:
  Event(std::string type, ObserverPtr<Element> target, EventParameters parameters, bool bubbles)
      : type_(std::move(type)), target_(std::move(target)), parameters_(std::move(parameters)), bubbles_(bubbles) {}

  const std::string& GetType() const { return type_; }
  // Null once a listener has destroyed the target.
  Element* GetTargetElement() const { return target_.get(); }
  Element* GetCurrentElement() const { return current_; }
  EventPhase GetPhase() const { return phase_; }
  bool IsPropagating() const { return !stopped_; }
  void StopPropagation() { stopped_ = true; }
  void StopImmediatePropagation() { stopped_ = immediateStopped_ = true; }
  bool IsImmediatePropagating() const { return !immediateStopped_; }
  bool bubbles() const { return bubbles_; }

  template <typename T>
  T GetParameter(const std::string& name, const T& fallback) const {
    auto it = parameters_.find(name);
    return it == parameters_.end() ? fallback : parseTyped<T>(it->second, fallback);
  }
  const EventParameters& GetParameters() const { return parameters_; }

  // Set by the dispatcher.
  void setPhase(EventPhase phase, Element* current) {
    phase_ = phase;
    current_ = current;
  }

private:
  std::string type_;
  ObserverPtr<Element> target_;
  Element* current_ = nullptr;
  EventParameters parameters_;
  EventPhase phase_ = EventPhase::None;
  bool bubbles_;
  bool stopped_ = false;
  bool immediateStopped_ = false;
};

class EventListener {
public:
  virtual ~EventListener() = default;
  virtual void ProcessEvent(Event& event) = 0;
  // Called when the element the listener is attached to is destroyed.
  virtual void OnDetach(Element*) {}
};

}  // namespace vantrel::rml
