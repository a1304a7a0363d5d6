// Base of the loop's process-wide services: the one instance is made on first use and joins
// the loop at once.
#pragma once

#include <cstdint>

#include "net/io_handler.h"
#include "net/io_loop.h"

template <class T>
class IoSingleton : public IoHandler {
 public:
  // Thread-safe on first use.
  static T& Instance() {
    static T& inst = Make();
    return inst;
  }

  void Update(int64_t) override {}

 protected:
  IoSingleton() = default;

 private:
  static T& Make() {
    static T inst;
    IoLoop::Instance().Add(&inst);
    return inst;
  }
};
