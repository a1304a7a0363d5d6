#pragma once
// The set-up that runs once per process, whichever scene starts first: device requests, the
// protocol's scrambling, the language table and the resource registry.
#include <filesystem>
#include <memory>
#include <string>

#include "backend/api_enums.h"
#include "platform/engine/component.h"

class Initializer {
 public:
  // Vertical sync off, 60 frames a second, the screen never sleeps, protocol scrambling on.
  static void SetUpProcess();
  // The language table and the resource registry; throws when the table has no English column.
  static void Init();
  static void Reset();

 private:
  static inline bool _setUp = false;
  static inline bool _initialised = false;
};

class ConstValues {
 public:
  // iOS on the iPhone player, Android everywhere else.
  static ::Platform CurrentPlatform();
  // The user-key file in the persistent data folder.
  static std::filesystem::path DataFile();
};

// For scenes started directly: the same once-per-process set-up.
class GameInitializer : public t2::engine::Component {
 public:
  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }
  std::string TypeName() const override { return "GameInitializer"; }

 protected:
  void OnCreated() override;
};
