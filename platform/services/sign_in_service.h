#pragma once
// The phone platform's games service (player sign-in), and a local stand-in that a test scripts to
// succeed or fail.
#include <functional>
#include <string>

namespace t2::services {

struct SignInConfig {
  bool debugLog = false;
};

class ISignInService {
 public:
  virtual ~ISignInService() = default;
  virtual void Initialize(const SignInConfig& config) = 0;
  // Makes this service the platform's active social service.
  virtual void Activate() = 0;
  virtual bool IsAuthenticated() const = 0;
  virtual std::string UserName() const = 0;
  virtual std::string UserId() const = 0;
  // `done` runs on the main thread with the outcome.
  virtual void Authenticate(std::function<void(bool success)> done) = 0;
};

class LocalSignInService final : public ISignInService {
 public:
  LocalSignInService();

  void Initialize(const SignInConfig& config) override;
  void Activate() override { active_ = true; }
  bool IsAuthenticated() const override { return signedIn_; }
  std::string UserName() const override { return signedIn_ ? name_ : std::string(); }
  std::string UserId() const override { return signedIn_ ? id_ : std::string(); }
  void Authenticate(std::function<void(bool success)> done) override;

  // Script: the account the next sign-in reaches (or a failure), and answering a pending sign-in.
  void SetAccount(std::string name, std::string id) {
    name_ = std::move(name);
    id_ = std::move(id);
  }
  void SetSignedIn(bool signedIn) { signedIn_ = signedIn; }
  void SetNextResult(bool success) { nextSuccess_ = success; }
  // Answers the pending sign-in; false when none is pending.
  bool Respond();

  bool Pending() const { return static_cast<bool>(pending_); }
  bool Initialized() const { return initialized_; }
  bool DebugLog() const { return debugLog_; }
  bool Active() const { return active_; }
  int Attempts() const { return attempts_; }

 private:
  std::function<void(bool)> pending_;
  std::string name_ = "Local Player";
  std::string id_ = "local-player";
  bool signedIn_ = false;
  bool nextSuccess_ = true;
  bool initialized_ = false;
  bool debugLog_ = false;
  bool active_ = false;
  int attempts_ = 0;
};

}  // namespace t2::services
