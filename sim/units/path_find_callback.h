#pragma once
// Receives the answer to a path request: a path, or null for "no path, stay".

#include <memory>

#include "core/path.h"

class PathFindCallback {
 public:
  virtual ~PathFindCallback() = default;
  virtual void SetFindPathResult(std::unique_ptr<t2::Path> path) = 0;
};
