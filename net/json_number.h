#pragma once
// Reads a JSON number into a C++ number only when it fits: every JSON reader of outside text
// goes through here, since nlohmann's own conversion of an unfitting number is undefined.

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "net/byte_stream.h"

namespace json_number {

// Numbers must fit their field: an out-of-range or fractional value for an integer, or a
// value beyond float range, is refused instead of being converted with undefined results.
template <class T>
void ReadNumber(const nlohmann::json& j, T& value) {
  if constexpr (std::is_floating_point_v<T>) {
    if (!j.is_number()) throw InvalidDataError("JSON value is not a number: " + j.dump());
    double d = j.get<double>();
    if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<T>::max()))) {
      throw InvalidDataError("JSON number out of range: " + j.dump());
    }
    value = static_cast<T>(d);
  } else {
    using Int = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>,
                                   std::type_identity<T>>::type;
    bool fits = false;
    if (j.is_number_unsigned()) {
      fits = j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<Int>::max());
    } else if (j.is_number_integer()) {
      auto v = j.get<int64_t>();
      fits = v >= static_cast<int64_t>(std::numeric_limits<Int>::min()) &&
             (v < 0 || static_cast<uint64_t>(v) <= static_cast<uint64_t>(std::numeric_limits<Int>::max()));
    }
    if (!fits) throw InvalidDataError("JSON value is not a fitting integer: " + j.dump());
    value = static_cast<T>(j.is_number_unsigned() ? static_cast<Int>(j.get<uint64_t>())
                                                  : static_cast<Int>(j.get<int64_t>()));
  }
}

}  // namespace json_number
