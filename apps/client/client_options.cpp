/*
 * Reads the arguments as strict name and value pairs and stops at the first one that fails,
 * leaving its reason in `error`. Two helpers turn text into bounded numbers, and a last check
 * covers options that depend on each other. When an option is repeated, the later value wins.
 */
#include "apps/client/client_options.h"

#include <charconv>
#include <cstdlib>

namespace {

bool ParseSize(const std::string& text, int& w, int& h) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  const char* end = text.data() + text.size();
  auto a = std::from_chars(text.data(), text.data() + x, w);
  auto b = std::from_chars(text.data() + x + 1, end, h);
  // Both end pointers must match, so "1280x720p" fails although its numbers parse.
  return a.ec == std::errc() && a.ptr == text.data() + x && b.ec == std::errc() && b.ptr == end && w >= 64 &&
         h >= 64 && w <= 8192 && h <= 8192;
}

bool ParseSeconds(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  // The bounds also turn away "nan" and "inf", which strtod accepts.
  return !text.empty() && end == text.c_str() + text.size() && out >= 0 && out < 86400;
}

}  // namespace

const char* ClientUsage() {
  return "usage: t2-client [--api URL] [--data DIR] [--size WxH] [--screenshot FILE --after SECONDS]\n";
}

std::optional<ClientOptions> ParseClientOptions(const std::vector<std::string>& args, std::string& error) {
  ClientOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Tested before the name is looked at, so an unknown option in last place is also reported as
    // missing its value.
    if (i + 1 >= args.size()) {
      error = "missing value after " + arg;
      return std::nullopt;
    }
    const std::string& value = args[++i];
    if (arg == "--api") {
      if (value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0) {
        error = "--api takes an http:// or https:// address";
        return std::nullopt;
      }
      // The prefix test above guarantees a non-empty value, which back() needs.
      o.api = value.back() == '/' ? value : value + "/";
    } else if (arg == "--data") {
      o.data = value;
    } else if (arg == "--size") {
      if (!ParseSize(value, o.width, o.height)) {
        error = "--size takes WIDTHxHEIGHT, 64 to 8192 pixels each";
        return std::nullopt;
      }
    } else if (arg == "--screenshot") {
      o.screenshot = value;
    } else if (arg == "--after") {
      if (!ParseSeconds(value, o.after)) {
        error = "--after takes a number of seconds";
        return std::nullopt;
      }
    } else {
      error = "unknown option " + arg;
      return std::nullopt;
    }
  }
  // A negative `after` means the option was not given, since ParseSeconds lets no negative number
  // through; "--after 0" counts as given.
  if (o.screenshot.empty() != (o.after < 0)) {
    error = "--screenshot and --after go together";
    return std::nullopt;
  }
  return o;
}
