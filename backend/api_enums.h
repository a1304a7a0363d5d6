#pragma once
// Enumerations of the game API's requests and replies: the client platform, platform
// accounts, the outcome of binding one, and a factory's job state (also sent as a command).

#include <cstdint>
#include <optional>
#include <string_view>

#include "net/zorvo/stat_enums.h"

enum class Platform : uint8_t { None = 0, Android = 1, iOS = 2 };

enum class AccountPlatform : int32_t {
  None = 0,
  GooglePlayStore = 1,
  AppleGameCenter = 2,
  Facebook = 3,
};

enum class AccountBinding : int32_t { None = 0, Success = 1, Failure = 2, AlreadyExist = 3 };

enum class FactoryStatus : uint8_t {
  Ready = 0,
  InProgress = 1,
  InUpgrade = 2,
  CompleteUpgrade = 3,
  CompleteMake = 4,
};

std::string_view Name(Platform value);
std::string_view Name(AccountPlatform value);
std::string_view Name(AccountBinding value);
std::string_view Name(FactoryStatus value);

namespace zorvo {
template <>
std::optional<::Platform> ParseEnum<::Platform>(std::string_view text);
template <>
std::optional<::AccountPlatform> ParseEnum<::AccountPlatform>(std::string_view text);
template <>
std::optional<::AccountBinding> ParseEnum<::AccountBinding>(std::string_view text);
template <>
std::optional<::FactoryStatus> ParseEnum<::FactoryStatus>(std::string_view text);
}  // namespace zorvo
