// Writes a record's compact JSON text straight into a caller's string, with the same bytes as
// the general JSON form in json_text.h, so a string kept from message to message stops
// allocating once it has grown to the record's size.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace zorvo {

class JsonWriter {
 public:
  // Replaces out's text with an object's opening.
  explicit JsonWriter(std::string& out) : _out(out) {
    _out.clear();
    _out.push_back('{');
  }

  template <class T>
  void Member(std::string_view name, const T& value) {
    Name(name);
    if constexpr (std::is_same_v<T, bool>) {
      _out.append(value ? "true" : "false");
    } else if constexpr (std::is_enum_v<T>) {
      Integer(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_integral_v<T>) {
      Integer(value);
    } else {
      AppendString(_out, std::string_view(value));
    }
  }

  void End() { _out.push_back('}'); }

  // A JSON string of text: quotes, backslashes and control characters escaped, other UTF-8
  // kept as it is, and each broken or cut-off byte sequence replaced by U+FFFD.
  static void AppendString(std::string& out, std::string_view text);

 private:
  void Name(std::string_view name);
  template <class T>
  void Integer(T value) {
    if constexpr (std::is_signed_v<T>) {
      AppendInteger(static_cast<int64_t>(value));
    } else {
      AppendUnsigned(static_cast<uint64_t>(value));
    }
  }
  void AppendInteger(int64_t value);
  void AppendUnsigned(uint64_t value);

  std::string& _out;
  bool _first = true;
};

}  // namespace zorvo
