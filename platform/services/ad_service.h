#pragma once
// The advertising service as the game uses it, and a local stand-in that a test scripts: adverts
// become ready or fail to load, and shown adverts finish, are skipped or fail on command.
#include <map>
#include <string>
#include <vector>

namespace t2::services {

enum class AdShowResult { Failed = 0, Skipped = 1, Finished = 2 };
enum class AdLoadError { Unknown, Initialization, NoFill, Internal, InvalidArgument, Timeout };
const char* AdLoadErrorName(AdLoadError error);

// Notifications, all delivered on the main thread.
class IAdListener {
 public:
  virtual ~IAdListener() = default;
  virtual void OnInitialized() {}
  virtual void OnInitializationFailed(const std::string& /*message*/) {}
  virtual void OnAdLoaded(const std::string& /*placementId*/) {}
  virtual void OnAdFailedToLoad(const std::string& /*placementId*/, AdLoadError, const std::string& /*message*/) {}
  virtual void OnAdReady(const std::string& /*placementId*/) {}
  virtual void OnAdStarted(const std::string& /*placementId*/) {}
  // An advert that could not be shown.
  virtual void OnAdError(const std::string& /*message*/) {}
  virtual void OnAdFinished(const std::string& /*placementId*/, AdShowResult) {}
};

class IAdService {
 public:
  virtual ~IAdService() = default;
  virtual void Initialize(const std::string& gameId, bool testMode, bool loadOnRequest) = 0;
  // At most one listener; nullptr removes it.
  virtual void SetListener(IAdListener* listener) = 0;
  virtual void Load(const std::string& placementId) = 0;
  virtual bool IsReady(const std::string& placementId) const = 0;
  virtual void Show(const std::string& placementId) = 0;
};

class LocalAdService final : public IAdService {
 public:
  LocalAdService();

  void Initialize(const std::string& gameId, bool testMode, bool loadOnRequest) override;
  void SetListener(IAdListener* listener) override { listener_ = listener; }
  void Load(const std::string& placementId) override;
  bool IsReady(const std::string& placementId) const override;
  void Show(const std::string& placementId) override;

  // Script.
  void CompleteLoad(const std::string& placementId);  // ready, and the listener hears it
  void FailLoad(const std::string& placementId, AdLoadError error, const std::string& message);
  void SetReady(const std::string& placementId, bool ready);  // silently
  // Ends the advert being shown (the last one Show was asked for).
  void EndShow(AdShowResult result);
  void FailShow(const std::string& message);

  // Record.
  const std::string& GameId() const { return gameId_; }
  bool TestMode() const { return testMode_; }
  bool Initialized() const { return initialized_; }
  const std::vector<std::string>& Loads() const { return loads_; }
  const std::vector<std::string>& Shows() const { return shows_; }
  IAdListener* Listener() const { return listener_; }

 private:
  IAdListener* listener_ = nullptr;
  std::string gameId_;
  bool testMode_ = false;
  bool initialized_ = false;
  std::map<std::string, bool> ready_;
  std::vector<std::string> loads_;
  std::vector<std::string> shows_;
  std::string showing_;
};

}  // namespace t2::services
