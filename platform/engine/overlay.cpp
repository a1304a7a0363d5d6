/*
 * Holds the single process-wide Overlay, made on the first Get.
 */
#include "platform/engine/overlay.h"

namespace t2::engine {

Overlay& Overlay::Get() {
  static Overlay overlay;
  return overlay;
}

}  // namespace t2::engine
