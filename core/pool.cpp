/*
 * Holds the shared registry, built on first use, and empties its pools.
 */
#include "core/pool.h"

namespace t2 {

void Pool::Clear() {
  for (auto& [key, pool] : _poolMap) pool->Clear();
}

Pool& Pool::Instance() {
  static Pool inst;
  return inst;
}

}  // namespace t2
