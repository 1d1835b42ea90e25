// Pointers to elements that outlive them safely.
#pragma once

#include <memory>

namespace vantrel::rml {

class Element;

// A pointer that reads as null once its element is destroyed.
template <typename T>
class ObserverPtr {
public:
  ObserverPtr() = default;
  explicit ObserverPtr(std::shared_ptr<T*> block) : block_(std::move(block)) {}
  T* get() const { return block_ ? *block_ : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

private:
  std::shared_ptr<T*> block_;
};


}  // namespace vantrel::rml
