// Arbitrary bytes as a news file: loading either succeeds or raises the file error, and every
// value the news step reads answers without crashing, whatever the nesting or the count.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "app/News.h"

using namespace zanto::app;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string file = "/tmp/zanto-news-fuzz-" + std::to_string(getpid()) + ".xml";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  try {
    const TNewsDocument document(file);
    // The paths and attributes the step reads, and a few it never does.
    for (const char* path : {"XMLPackage.count", "XMLPackage.videoversion", "XMLPackage.row0",
                             "XMLPackage", "", ".", "XMLPackage..row0", "XMLPackage.row0.x"})
      for (const char* attribute : {"number", "info", "url", "", " "})
        (void)document.Value(path, attribute);
    // The value of a missing attribute is fixed whatever the file holds.
    const std::string missing = document.Value("XMLPackage.count", "zz-not-there");
    if (!missing.empty() && missing != "error") std::abort();
    try {
      const TNewsContent content = ReadNewsHeader(document);
      (void)ReadNewsEntries(content.Count, document, document);
      (void)IsNewerVersion(content.NewestVersion, " 3.300 ");
    } catch (const TNewsNumberError&) {
      // A count or version that is no number: the step reports it.
    }
  } catch (const TNewsFileError&) {
    // Not well-formed: the step reports the parser's message.
  }
  return 0;
}
