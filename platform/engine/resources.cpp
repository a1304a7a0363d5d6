/*
 * Serves templates, texts, sprites and clips from maps keyed by path, with registered entries
 * taking precedence over files. Texts and sprites fall back to the resource folder after a path
 * check; templates and clips come from registrations alone. All of it lives in one process-wide
 * State, so registrations last until replaced or until Clear, while a built template lasts only as
 * long as its object.
 */
#include "platform/engine/resources.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "net/log.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/world.h"
#include "t2_paths.h"

namespace t2::engine {

namespace {

struct TemplateEntry {
  std::function<void(Object&)> build;
  // Refers to the built root without keeping it alive; once that object is gone, Get gives null
  // and the next load builds again.
  ObjectRef built;
};

struct State {
  // std::less<> lets a string_view be looked up without first making a std::string.
  std::map<std::string, TemplateEntry, std::less<>> templates;
  std::map<std::string, std::string, std::less<>> texts;
  std::map<std::string, Sprite, std::less<>> sprites;
  std::map<std::string, AudioClip, std::less<>> clips;
  std::filesystem::path folder;
};

State& S() {
  // Made on first use, so code that registers during static initialisation finds it ready.
  static State s;
  return s;
}

std::string LastPart(std::string_view path) {
  const size_t cut = path.rfind('/');
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

}  // namespace

bool Resources::IsSafePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find('\0') != std::string_view::npos)
    return false;
  size_t start = 0;
  // The <= matters: for "a/" the last pass starts at the end and finds an empty part, so a
  // trailing slash is refused.
  while (start <= path.size()) {
    const size_t cut = path.find('/', start);
    const std::string_view part = path.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (cut == std::string_view::npos) break;
    start = cut + 1;
  }
  return true;
}

void Resources::RegisterTemplate(std::string path, std::function<void(Object& root)> build) {
  // Registering a path again also drops the reference to the old build, so the next load uses the
  // new function.
  S().templates.insert_or_assign(std::move(path), TemplateEntry{std::move(build), {}});
}

Object* Resources::LoadTemplate(std::string_view path) {
  auto it = S().templates.find(path);
  if (it == S().templates.end()) return nullptr;
  if (Object* built = it->second.built.Get()) return built;
  Object& root = World::Get().CreateTemplate(LastPart(path));
  // Stored before building, so a build function that loads its own path gets this root instead of
  // recursing without end.
  it->second.built = root.Ref();
  try {
    if (it->second.build) it->second.build(root);
  } catch (const std::exception& e) {
    // The root is still returned with whatever was added before the exception, and later loads
    // return it without trying again.
    Log::Error("template \"" + std::string(path) + "\" failed to build: " + e.what());
  }
  return &root;
}

void Resources::RegisterText(std::string path, std::string text) {
  S().texts.insert_or_assign(std::move(path), std::move(text));
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  // Looked up before the path check, so a registered text may have any key.
  if (auto it = S().texts.find(path); it != S().texts.end()) return it->second;
  if (!IsSafePath(path)) {
    Log::Error("resource path refused: " + std::string(path));
    return std::nullopt;
  }
  const std::filesystem::path base = Folder() / std::filesystem::path(std::string(path));
  // The bare path comes first, so "Data/a.json" matches as written, while "Data/a" goes on to
  // "Data/a.txt" and then the rest. The ending is appended, not swapped, so dots in a name
  // survive.
  for (const char* ext : {"", ".txt", ".json", ".bytes", ".csv"}) {
    std::filesystem::path file = base;
    file += ext;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    // Binary mode keeps the bytes as stored, without newline translation.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  return std::nullopt;
}

void Resources::RegisterSprite(std::string path) {
  // Copies the path into the sprite before the next line moves it into the key.
  Sprite s{LastPart(path), path};
  S().sprites.insert_or_assign(std::move(path), std::move(s));
}

Sprite Resources::LoadSprite(std::string_view path) {
  if (auto it = S().sprites.find(path); it != S().sprites.end()) return it->second;
  if (IsSafePath(path))
    for (const char* ext : {".png", ".jpg"}) {
      std::filesystem::path file = Folder() / std::filesystem::path(std::string(path));
      file += ext;
      std::error_code ec;
      // The file is only found, not opened; the sprite keeps the path without its extension.
      if (std::filesystem::is_regular_file(file, ec)) return Sprite{LastPart(path), std::string(path)};
    }
  return {};
}

void Resources::RegisterClip(std::string path, double lengthSeconds) {
  AudioClip c{LastPart(path), path, lengthSeconds};
  S().clips.insert_or_assign(std::move(path), std::move(c));
}

AudioClip Resources::LoadClip(std::string_view path) {
  if (auto it = S().clips.find(path); it != S().clips.end()) return it->second;
  return {};
}

std::filesystem::path Resources::Folder() {
  if (!S().folder.empty()) return S().folder;
  if (const char* env = std::getenv(FOLDER_ENV); env && *env) return env;
#ifdef T2_SOURCE_RESOURCES
  return T2_SOURCE_RESOURCES;
#else
  return "resources";
#endif
}

void Resources::SetFolder(std::filesystem::path folder) { S().folder = std::move(folder); }

// The chosen folder is forgotten too, so Folder falls back to the environment or the default.
void Resources::Clear() {
  State& s = S();
  s.templates.clear();
  s.texts.clear();
  s.sprites.clear();
  s.clips.clear();
  s.folder.clear();
}

}  // namespace t2::engine
