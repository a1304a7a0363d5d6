// Reads one flat JSON object's members in place, without building a tree: the counterpart of
// JsonWriter for records read often (a kill's mission event). It gives up (Failed) on anything it
// can't read exactly as the general reader in json_text.h would, so callers then fall back to it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zorvo {

class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : _text(text) {}

  // The object's opening '{'.
  bool Begin();
  // The next member's name (decoded; a name longer than the kept room reads as "" plus
  // NameTooLong()), or false at the object's end or on a fault.
  bool NextMember(std::string_view& name);
  // After the last member: nothing but white space may follow.
  bool End();

  // Each reads the value of the member just named. A null value sets the result to null; a value
  // of another kind, an integer that doesn't fit or any fault makes it fail.
  bool ReadInteger(int64_t min, int64_t max, int64_t& value, bool& isNull);
  bool ReadBool(bool& value, bool& isNull);
  // Replaces out's text with the decoded string, so a kept string stops allocating once grown.
  bool ReadString(std::string& out, bool& isNull);
  // Any value, checked and passed over.
  bool SkipValue();

  bool Failed() const { return _failed; }
  bool NameTooLong() const { return _nameTooLong; }

 private:
  static constexpr size_t NAME_ROOM = 32;
  // A string's contents after its opening quote, each decoded byte handed to put.
  template <class Put>
  bool String(Put put);
  bool Number(bool& integer, int64_t& value);
  bool Word(std::string_view word);
  bool Null(bool& isNull);
  void SkipSpace();
  bool Fail() {
    _failed = true;
    return false;
  }

  std::string_view _text;
  size_t _at = 0;
  bool _failed = false;
  bool _nameTooLong = false;
  bool _firstMember = true;
  char _name[NAME_ROOM] = {};
};

}  // namespace zorvo
