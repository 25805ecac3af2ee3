#include "app/SubtitleFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include "formats/TextCase.h"

namespace zanto::app {
namespace {

namespace fs = std::filesystem;

using formats::Lower;

// The codec of a subtitle file by its extension, empty for any other file.
std::string CodecOfExtension(const std::string& extension) {
  const std::string ext = Lower(extension);
  if (ext == ".srt") return "subrip";
  if (ext == ".ass" || ext == ".ssa") return "ass";
  if (ext == ".vtt") return "webvtt";
  return "";
}

// Containers name languages by three letters (ISO 639-2); file names mostly by two.
std::string ThreeLetterLanguage(const std::string& name) {
  static const std::pair<const char*, const char*> kCodes[] = {
      {"ar", "ara"}, {"cs", "cze"}, {"da", "dan"}, {"de", "ger"}, {"el", "gre"}, {"en", "eng"},
      {"es", "spa"}, {"fi", "fin"}, {"fr", "fre"}, {"he", "heb"}, {"hi", "hin"}, {"hu", "hun"},
      {"id", "ind"}, {"it", "ita"}, {"ja", "jpn"}, {"ko", "kor"}, {"nl", "dut"}, {"no", "nor"},
      {"pl", "pol"}, {"pt", "por"}, {"ro", "rum"}, {"ru", "rus"}, {"sv", "swe"}, {"th", "tha"},
      {"tr", "tur"}, {"uk", "ukr"}, {"vi", "vie"}, {"zh", "chi"}};
  const std::string code = Lower(name);
  if (code.size() == 3 && std::all_of(code.begin(), code.end(), ::isalpha)) return code;
  for (const auto& [two, three] : kCodes)
    if (code == two) return three;
  return "";
}

}  // namespace

TSubtitleFile SubtitleFileBeside(const std::string& source) {
  const fs::path path(source);
  const std::string stem = path.stem().string();
  std::error_code ec;
  std::vector<fs::path> candidates;
  for (const auto& entry : fs::directory_iterator(path.has_parent_path() ? path.parent_path() : ".", ec)) {
    const fs::path name = entry.path().filename();
    if (CodecOfExtension(name.extension().string()).empty() || !entry.is_regular_file(ec)) continue;
    const std::string text = name.string();
    if (text.rfind(stem + ".", 0) == 0 && text.find('\n') == std::string::npos) candidates.push_back(entry.path());
  }
  // The file with the source's very name first, then the others in name order.
  std::sort(candidates.begin(), candidates.end(), [&](const fs::path& a, const fs::path& b) {
    const bool exactA = a.stem() == stem, exactB = b.stem() == stem;
    return exactA != exactB ? exactA : a.filename() < b.filename();
  });
  TSubtitleFile file;
  if (candidates.empty()) return file;
  const fs::path& chosen = candidates.front();
  file.Path = chosen.string();
  file.Codec = CodecOfExtension(chosen.extension().string());
  // "film.en.srt": what lies between the source's name and the extension.
  const std::string middle = chosen.stem().string().substr(std::min(stem.size() + 1, chosen.stem().string().size()));
  file.Language = ThreeLetterLanguage(middle);
  return file;
}

}  // namespace zanto::app
