#pragma once
// The language table: the texts of one language column of the built-in resource "Data/lang"
// (TAB cells, a header line naming each column's language, keys in the first column).
#include <map>
#include <string>
#include <string_view>

class Lang {
 public:
  static constexpr const char* RESOURCE = "Data/lang";
  static constexpr const char* ENGLISH = "English";

  // Reads `text` for the column whose header is `lang`; false when the text is empty or no column
  // matches. A key given twice throws.
  static bool Init(std::string_view lang, std::string_view text);
  // The key's text with "<br>" as line breaks; a missing key is logged and shown as itself.
  static std::string Get(std::string_view key);
  static bool Has(std::string_view key) { return _dic.find(key) != _dic.end(); }
  static const std::string& Language() { return _language; }
  static void Reset();

 private:
  static inline std::string _language;
  static inline std::map<std::string, std::string, std::less<>> _dic;
};
