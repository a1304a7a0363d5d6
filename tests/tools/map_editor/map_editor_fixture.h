#pragma once
// The editor scene on a copy of the shipped resources in a folder of its own, stepped 20 ms at a
// time under the manual clock.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "client/client_driver.h"
#include "platform/temp_dir.h"
#include "sim/data/resource_path.h"
#include "t2_paths.h"
#include "tools/map_editor/map_editor_scene.h"
#include "tools/map_editor/map_script.h"
#include "tools/map_editor/map_tool_manager.h"
#include "tools/map_editor/map_tool_ui.h"
#include "tools/map_editor/map_writer.h"
#include "client/battle/res.h"
#include "core/util.h"

namespace t2::test {

class MapEditorTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    std::filesystem::copy(SourceResources(), root_.Path(), std::filesystem::copy_options::recursive);
    ::Resources::SetRoot(root_.Path());
    MapEditorScene::Register();
    World().LoadScene(MapEditorScene::NAME);
    Step(3);
    ASSERT_NE(Manager(), nullptr);
  }
  void TearDown() override {
    ClientTest::TearDown();
    ::Resources::SetRoot({});
  }
  static std::filesystem::path SourceResources() { return ::Resources::Root(); }

  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) Frame(0.02);
  }
  static MapToolManager* Manager() { return MapToolManager::Instance(); }
  static MapToolUI* Ui() { return MapToolUI::Instance(); }
  // Places an item on tile (col, row) through the core.
  static void Put(zorvo::UID uid, int col, int row) {
    Manager()->CreateUnit(static_cast<uint16_t>(uid), t2::Vector(MapWriter::Centre(col), MapWriter::Centre(row)));
  }
  std::string File(const std::string& name) const {
    std::ifstream in(root_.Path() / "Data" / "Map" / (name + ".txt"), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string Saved(const std::string& name) {
    EXPECT_TRUE(Manager()->Save(name));
    return File(name);
  }
  // Plays script lines; the failure text when one fails.
  std::string Play(const std::string& script) {
    MapScript runner([this] { Step(); });
    std::istringstream in(script);
    std::ostringstream out, err;
    runner.Run(in, out, err);
    return err.str();
  }

  TempDir root_;
};

}  // namespace t2::test
