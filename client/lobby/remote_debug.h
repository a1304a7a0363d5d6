#pragma once
// Developer scripts a scene may carry: an uploader of buffered log lines (debug builds only, to
// an https address) and a lister of an object's children.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

struct LogRow {
  int64_t timestamp = 0;  // Unix milliseconds
  std::string log;
};

struct LogList {
  std::vector<LogRow> list;
};

void to_json(nlohmann::json& j, const LogRow& row);
void to_json(nlohmann::json& j, const LogList& rows);

class RemoteDebug : public t2::engine::Component {
 public:
  static constexpr size_t MAX_ROWS = 500;  // per body; the rest are counted in one line

  static inline RemoteDebug* Instance = nullptr;
  std::string url;
  LogList logList;

  // Adds a row to the uploader of the scene; nothing without one.
  static void Log(const std::string& text);
  void Add(const std::string& text);

  std::unique_ptr<t2::engine::Component> Clone() const override;
  std::string TypeName() const override { return "RemoteDebug"; }

 protected:
  void OnCreated() override;
  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  t2::engine::Routine Upload();
  // The body of the rows gathered so far (capped), emptying the list.
  std::string TakeBody();
};

class TestChildName : public t2::engine::Component {
 public:
  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "TestChildName"; }

 protected:
  void OnFirstFrame() override;
};
