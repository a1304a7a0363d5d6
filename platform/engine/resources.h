#pragma once
// The engine's resources by path: object templates registered in code ("Prefabs/..."), text
// resources ("Data/...") read from the resource folder or registered in code, and sprites and
// sound clips as named handles. Paths never leave the resource folder.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/assets.h"

namespace t2::engine {

class Object;

class Resources {
 public:
  static constexpr const char* FOLDER_ENV = "T2_RESOURCES";

  // `build` fills an empty template root (named after the path's last part) with its children and
  // components. The template is built once per world, on its first load.
  static void RegisterTemplate(std::string path, std::function<void(Object& root)> build);
  // The template, or nullptr when no template has that path.
  static Object* LoadTemplate(std::string_view path);

  static void RegisterText(std::string path, std::string text);
  // A registered text, else the file at the path below the resource folder (with or without one
  // of the extensions .txt, .json, .bytes, .csv); nothing when absent or the path is unsafe.
  static std::optional<std::string> LoadText(std::string_view path);

  static void RegisterSprite(std::string path);
  static Sprite LoadSprite(std::string_view path);  // invalid when unknown
  static void RegisterClip(std::string path, double lengthSeconds);
  static AudioClip LoadClip(std::string_view path);  // invalid when unknown

  // Chosen by SetFolder, else the T2_RESOURCES environment variable, else the source tree's.
  static std::filesystem::path Folder();
  static void SetFolder(std::filesystem::path folder);

  // Forgets every registration and built template.
  static void Clear();

  // A relative path of plain names: no "..", no root, no backslash, no empty part.
  static bool IsSafePath(std::string_view path);
};

}  // namespace t2::engine
