/*
 * Loads a news XML file once into a flat list of elements, then answers dotted-path lookups and
 * turns what they find into a count, a version comparison and the advertised entries. The
 * constructor reads the whole file and raises before any value is asked for. Value, ReadNewsHeader
 * and ReadNewsEntries only read the loaded list. ReadLocalNews chains them for one file, while
 * ReadNewsEntries can take its texts and links from two different documents.
 */
#include "app/News.h"

#include <QFile>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "app/GlobalObject.h"
#include "formats/NumberText.h"

namespace zanto::app {

// The elements of the document in the order they open, each knowing its children by index. A
// flat list rather than a tree of owned nodes: a hostile file nested a million levels deep
// neither overflows the stack when the document is freed nor when it is searched.
struct TNewsDocument::TNodes {
  // Children holds indexes into Nodes in document order, so a lookup finds the first child of a
  // given name and never reaches a later one.
  struct TNode {
    std::string Name;
    std::vector<std::pair<std::string, std::string>> Attributes;
    std::string Text;
    std::vector<size_t> Children;
  };
  std::vector<TNode> Nodes;  // Nodes[0] is the root element
};

namespace {

// Strips spaces, tabs, CR and LF at both ends, so " 3.3\n" gives "3.3"; an empty or all-blank text
// gives "".
std::string Trim(const std::string& text) {
  const char* blanks = " \t\r\n";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Keeps empty pieces, so "a..b" gives {"a", "", "b"} and "" gives {""}; the result is never empty,
// and Value relies on parts[0] existing.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t dot = path.find('.', start);
    parts.push_back(path.substr(start, dot - start));
    if (dot == std::string::npos) return parts;
    start = dot + 1;
  }
}

constexpr const char* kErrorValue = "error";
constexpr const char* kRoot = "XMLPackage";

std::string RowPath(int index) { return std::string(kRoot) + ".row" + std::to_string(index); }

}  // namespace

TNewsDocument::TNewsDocument(const std::string& file) : Nodes_(std::make_unique<TNodes>()) {
  QFile input(QString::fromStdString(file));
  if (!input.open(QIODevice::ReadOnly))
    throw TNewsFileError("Cannot open " + file + ": " + input.errorString().toStdString());
  QXmlStreamReader reader(&input);
  auto& nodes = Nodes_->Nodes;
  std::vector<size_t> open;  // the elements around the reader's position
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::StartElement: {
        TNodes::TNode node;
        node.Name = reader.qualifiedName().toString().toStdString();
        for (const QXmlStreamAttribute& a : reader.attributes())
          node.Attributes.emplace_back(a.qualifiedName().toString().toStdString(),
                                       a.value().toString().toStdString());
        // nodes.size() is the index the new node is about to take, so the parent records it before
        // the push.
        if (!open.empty()) nodes[open.back()].Children.push_back(nodes.size());
        open.push_back(nodes.size());
        nodes.push_back(std::move(node));
        break;
      }
      case QXmlStreamReader::EndElement:
        if (!open.empty()) open.pop_back();
        break;
      case QXmlStreamReader::Characters:
        // Text is appended to the innermost open element, so a parent also gathers the whitespace
        // between its children; Value never returns such a parent's text.
        if (!open.empty()) nodes[open.back()].Text += reader.text().toString().toStdString();
        break;
      default:
        break;
    }
  }
  // The whole file must be well-formed, also after the values the program reads.
  if (reader.hasError()) throw TNewsFileError(reader.errorString().toStdString());
  // Value reads Nodes[0] without a check, so a document only exists with at least one element.
  if (nodes.empty()) throw TNewsFileError("The news file has no root element");
}

TNewsDocument::~TNewsDocument() = default;
TNewsDocument::TNewsDocument(TNewsDocument&&) noexcept = default;
TNewsDocument& TNewsDocument::operator=(TNewsDocument&&) noexcept = default;

// Walks one part at a time from the root. A nonblank attribute is looked up even on an element
// that has children. Example: with <XMLPackage><count number="5"/></XMLPackage>, path
// "XMLPackage.count" and attribute "number" give "5".
std::string TNewsDocument::Value(const std::string& path, const std::string& attribute) const {
  const auto& nodes = Nodes_->Nodes;
  const std::vector<std::string> parts = SplitPath(path);
  const TNodes::TNode* node = &nodes[0];
  if (node->Name != parts[0]) return "";
  for (size_t i = 1; i < parts.size(); ++i) {
    const auto child = std::find_if(node->Children.begin(), node->Children.end(),
                                    [&](size_t c) { return nodes[c].Name == parts[i]; });
    if (child == node->Children.end()) return "";
    node = &nodes[*child];
  }
  const std::string name = Trim(attribute);
  if (!name.empty()) {
    for (const auto& [key, value] : node->Attributes)
      if (key == name) return value;
    return kErrorValue;
  }
  // An element that holds other elements has no text of its own to give.
  return node->Children.empty() ? node->Text : kErrorValue;
}

// Parses the whole file on every call.
std::string ReadNewsValue(const std::string& file, const std::string& path,
                          const std::string& attribute) {
  return TNewsDocument(file).Value(path, attribute);
}

int NewsCountValue(const std::string& text) {
  const std::string trimmed = Trim(text);
  // The test and the conversion use the trimmed text, while the message quotes the text as given.
  if (!formats::IsWholeNumber(trimmed))
    throw TNewsNumberError("'" + text + "' is not a valid integer value");
  return formats::WholeNumberValue(trimmed);
}

double NewsVersionValue(const std::string& text) {
  const std::string trimmed = Trim(text);
  // IsDecimalNumber takes "." as the decimal point whatever the system's locale says.
  if (!formats::IsDecimalNumber(trimmed))
    throw TNewsNumberError("'" + text + "' is not a valid floating point value");
  return formats::DecimalNumberValue(trimmed);
}

bool IsNewerVersion(const std::string& newest, const std::string& current) {
  // current is parsed first, so an unreadable current version raises before newest is looked at.
  // The test is strictly greater, so "3.300" against "3.3" is not newer.
  const double ours = NewsVersionValue(current);
  return NewsVersionValue(newest) > ours;
}

std::string UpgradeQuestion(const std::string& appTitle, const std::string& newest) {
  return "Do you want to upgrade to " + appTitle + " " + newest + " now?";
}

TNewsContent ReadNewsHeader(const TNewsDocument& document) {
  TNewsContent content;
  // Both values are read before the count is parsed; the version stays text, and only the count
  // can raise here.
  const std::string count = document.Value(std::string(kRoot) + ".count", "number");
  content.NewestVersion = document.Value(std::string(kRoot) + ".videoversion", "number");
  content.Count = NewsCountValue(count);
  return content;
}

std::vector<TNewsEntry> ReadNewsEntries(int count, const TNewsDocument& infoDoc,
                                        const TNewsDocument& urlDoc) {
  std::vector<TNewsEntry> entries;
  // A count of 0 or below makes no entries, and 5000 makes 1000. A missing row gives "", and a row
  // without the attribute gives "error".
  const int wanted = std::min(count, kMaxNewsEntries);
  for (int i = 0; i < wanted; ++i)
    entries.push_back({infoDoc.Value(RowPath(i), "info"), urlDoc.Value(RowPath(i), "url")});
  return entries;
}

void ReadLocalNews(const std::string& file, TNewsList& list) {
  const TNewsDocument document(file);
  const TNewsContent content = ReadNewsHeader(document);
  list.NewestVersion = content.NewestVersion;
  // The entries are kept unchanged when the count is 0, though NewestVersion is replaced. A header
  // that raises leaves the list untouched.
  if (content.Count > 0) list.Entries = ReadNewsEntries(content.Count, document, document);
}

std::vector<TNewsEntry> BuiltInNewsEntries() {
  const std::string site = kVendorSite;
  return {
      {"Zanto Video Converter - convert any video for iPod, PSP, phones and DVD players",
       site + "/video-converter.htm"},
      {"Zanto WMV MP4 Converter - WMV to MP4 and MP4 to WMV in one click",
       site + "/wmv-mp4-converter.htm"},
      {"Zanto DVD Ripper - copy your DVDs to iPod, iPhone and PSP", site + "/dvd-ripper.htm"},
      {"Zanto Audio Converter - MP3, AAC, WMA, OGG and WAV", site + "/audio-converter.htm"},
      {"Zanto FLV Converter - keep the videos of the web on your player",
       site + "/flv-converter.htm"},
      {"Zanto iPhone Video Converter - full screen video on your iPhone",
       site + "/iphone-video-converter.htm"},
      {"Zanto Video Joiner - many clips into one movie", site + "/video-joiner.htm"},
  };
}

std::string DefaultNewsUrl() { return std::string(kVendorSite) + "/zanto/zantonet.xml"; }

std::string NewsUrl() {
  const char* value = std::getenv(kNewsUrlVariable);
  return (value && *value) ? value : DefaultNewsUrl();
}

TNewsFiles NewsFilePaths(const std::string& settingsFileName) {
  // A settings file name without a folder gives an empty parent, so both paths become bare names
  // resolved against the working directory.
  const std::filesystem::path folder = std::filesystem::path(settingsFileName).parent_path();
  return {(folder / kFetchedNewsFile).string(), (folder / kLocalNewsFile).string()};
}

}  // namespace zanto::app
