/*
 * Holds the component code that needs the full Object and World types.
 */
#include "platform/engine/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "platform/engine/object.h"
#include "platform/engine/world.h"

namespace t2::engine {

ObjectRef Component::OwnerRef() const { return owner_ ? owner_->Ref() : ObjectRef(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Templates and components without a live handle just store the flag; otherwise the world reacts
  // to the change.
  if (self_ && !owner_->IsTemplate()) World::Get().RefreshComponent(*this);
}

std::string Component::TypeName() const {
  const char* raw = typeid(*this).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
  std::string out = status == 0 && demangled ? demangled : raw;
  // __cxa_demangle allocates with malloc; freeing null is harmless.
  std::free(demangled);
  return out;
}

}  // namespace t2::engine
