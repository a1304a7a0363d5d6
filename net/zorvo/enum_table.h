#pragma once
// Name lookups of the small game enumerations: tables, replies and stored settings name
// members by their declared names, so each enum keeps one table of (value, name) pairs.

#include <array>
#include <charconv>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace enum_table {

template <class E>
struct Entry {
  E value;
  std::string_view name;
};

template <class E, size_t N>
constexpr std::string_view NameOf(const std::array<Entry<E>, N>& table, E value) {
  for (const auto& e : table)
    if (e.value == value) return e.name;
  return {};
}

// An exact (case-sensitive) member name, or a decimal number that names a member.
template <class E, size_t N>
std::optional<E> Parse(const std::array<Entry<E>, N>& table, std::string_view text) {
  for (const auto& e : table)
    if (e.name == text) return e.value;
  long long number = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, number);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  for (const auto& e : table)
    if (static_cast<long long>(static_cast<std::underlying_type_t<E>>(e.value)) == number)
      return e.value;
  return std::nullopt;
}

}  // namespace enum_table

#define T2_ENUM_ENTRY(T, n) \
  ::enum_table::Entry<T> { T::n, #n }
