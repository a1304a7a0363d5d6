#pragma once
// Receives the answer to a path request: a path, or null for "no path, stay". The receiver
// hands back a path object it no longer needs (its earlier path, or the answer itself when
// nobody waits for it) so that the path queue can search into it again.

#include <memory>

#include "core/path.h"

class PathFindCallback {
 public:
  virtual ~PathFindCallback() = default;
  virtual std::unique_ptr<t2::Path> SetFindPathResult(std::unique_ptr<t2::Path> path) = 0;
};
