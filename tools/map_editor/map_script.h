#pragma once
// Plays a script of editor operations against the editor scene, as a user would: strokes and
// rectangles as touches at the tiles' screen points, everything else through the screen's
// buttons, name field and target list. One operation per line:
//   load NAME | select UID | unselect | stroke C R [C R ...] | rect C1 R1 C2 R2 | mirror |
//   restore | clear | random TARGET | paint | save NAME
// Empty lines and lines starting with "#" are skipped.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

class MapScript {
 public:
  // `step` advances time and runs one world step.
  explicit MapScript(std::function<void()> step) : step_(std::move(step)) {}

  // 0 when every line ran; otherwise the failing line is reported on `err` and 1 returned.
  int Run(std::istream& script, std::ostream& out, std::ostream& err);
  // One operation; false with `why` set when it is malformed or failed.
  bool RunLine(const std::string& line, std::ostream& out, std::string& why);

 private:
  bool Press(const std::string& path, std::string& why);
  bool Select(const std::string& uidName, std::string& why);
  bool Stroke(const std::vector<int>& tiles, std::string& why);
  bool Rect(const std::vector<int>& tiles, std::string& why);
  void Steps(int n);

  std::function<void()> step_;
};
