#pragma once
// The client executable's command line: t2-client [--api URL] [--data DIR] [--size WxH]
// [--screenshot FILE --after SECONDS].
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct ClientOptions {
  std::string api;                  // base address of the game API server; empty: the built-in one
  std::filesystem::path data;       // settings and key folder; empty: the application's own
  int width = 1280, height = 720;
  std::filesystem::path screenshot;
  double after = -1;                // seconds before the screenshot is taken and the client quits
};

// The options, or nothing with the reason in `error`.
std::optional<ClientOptions> ParseClientOptions(const std::vector<std::string>& args, std::string& error);
const char* ClientUsage();
