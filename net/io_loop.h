// The process-wide loop: hands every tick's timestamp to its registered services, in
// registration order, on the loop thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "net/io_handler.h"

class IoLoop {
 public:
  static IoLoop& Instance();

  // The handler is not owned; services live as long as the process.
  void Add(IoHandler* handler);
  // Removes the first occurrence; an absent handler is ignored.
  void Remove(IoHandler* handler);

  // A member added during the walk (a service first used from a callback) is updated in the
  // same tick, after the members before it.
  void Update(int64_t timestamp);
  // With the current time from Util.
  void Update();

  size_t Count() const;

 private:
  // Services may be first used from other threads (executors), so registration is locked; the
  // lock is not held while a member runs.
  mutable std::mutex _sync;
  std::vector<IoHandler*> _handlers;
};
