#pragma once
// Signs the player in to the phone platform's games service. One per scene.
#include <functional>
#include <string>

#include "platform/engine/scene_singleton.h"

class SocialPlatformManager : public SceneSingleton<SocialPlatformManager> {
 public:
  using SocialPlatformLoginCallbackDelegate =
      std::function<void(bool signedIn, const std::string& userName, const std::string& userId)>;

  // Calls back at once when already signed in; otherwise after the service answers (with false
  // and empty texts on failure). A manager destroyed in the meantime calls nothing.
  void Login(SocialPlatformLoginCallbackDelegate cbLoginFunc);

  std::unique_ptr<t2::engine::Component> Clone() const override { return CloneOf(*this); }

 protected:
  void OnCreated() override;

 private:
  void OnAuthenticated(bool success);
  SocialPlatformLoginCallbackDelegate callback_;
};

using SocialPlatformLoginCallbackDelegate = SocialPlatformManager::SocialPlatformLoginCallbackDelegate;
