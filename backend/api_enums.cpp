/*
 * Gives the API enumerations their texts in both directions. Each enumeration has one constant
 * table, which its Name overload searches by value and its ParseEnum specialisation searches by
 * text, so the two directions cannot drift apart. A new enumerator needs an entry in its table as
 * well as in the header.
 */
#include "backend/api_enums.h"

#include "net/zorvo/enum_table.h"

namespace {

// The array's length is deduced from its entries, so adding one needs no count to be changed.
constexpr std::array kPlatforms{T2_ENUM_ENTRY(Platform, None), T2_ENUM_ENTRY(Platform, Android),
                                T2_ENUM_ENTRY(Platform, iOS)};
constexpr std::array kAccountPlatforms{
    T2_ENUM_ENTRY(AccountPlatform, None), T2_ENUM_ENTRY(AccountPlatform, GooglePlayStore),
    T2_ENUM_ENTRY(AccountPlatform, AppleGameCenter), T2_ENUM_ENTRY(AccountPlatform, Facebook)};
constexpr std::array kBindings{
    T2_ENUM_ENTRY(AccountBinding, None), T2_ENUM_ENTRY(AccountBinding, Success),
    T2_ENUM_ENTRY(AccountBinding, Failure), T2_ENUM_ENTRY(AccountBinding, AlreadyExist)};
constexpr std::array kFactoryStatuses{
    T2_ENUM_ENTRY(FactoryStatus, Ready), T2_ENUM_ENTRY(FactoryStatus, InProgress),
    T2_ENUM_ENTRY(FactoryStatus, InUpgrade), T2_ENUM_ENTRY(FactoryStatus, CompleteUpgrade),
    T2_ENUM_ENTRY(FactoryStatus, CompleteMake)};

}  // namespace

// Overloads are chosen by the enumeration's type, which lets generic code call Name on any of
// them.
std::string_view Name(Platform value) { return enum_table::NameOf(kPlatforms, value); }
std::string_view Name(AccountPlatform value) {
  return enum_table::NameOf(kAccountPlatforms, value);
}
std::string_view Name(AccountBinding value) { return enum_table::NameOf(kBindings, value); }
std::string_view Name(FactoryStatus value) { return enum_table::NameOf(kFactoryStatuses, value); }

namespace zorvo {
// An explicit specialisation has to sit in the namespace of its primary template, while the
// leading :: names the enumeration outside it.
template <>
std::optional<::Platform> ParseEnum<::Platform>(std::string_view text) {
  return enum_table::Parse(kPlatforms, text);
}
template <>
std::optional<::AccountPlatform> ParseEnum<::AccountPlatform>(std::string_view text) {
  return enum_table::Parse(kAccountPlatforms, text);
}
template <>
std::optional<::AccountBinding> ParseEnum<::AccountBinding>(std::string_view text) {
  return enum_table::Parse(kBindings, text);
}
template <>
std::optional<::FactoryStatus> ParseEnum<::FactoryStatus>(std::string_view text) {
  return enum_table::Parse(kFactoryStatuses, text);
}
}  // namespace zorvo
