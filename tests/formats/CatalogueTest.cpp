// The catalogue model: headers, merged rows, expanding and collapsing, the saved state and
// choosing a format.
#include <gtest/gtest.h>

#include <set>

#include "FormatsTestFiles.h"
#include "formats/Catalogue.h"
#include "formats/CatalogueTables.h"

namespace zanto::formats {
namespace {

// Returns the index of the nth header (counted from zero) with this caption, or -1. Only matching
// headers count down nth. Captions repeat across the two editions, so "General Audio formates"
// with nth 1 finds position 31 rather than 27.
int HeaderPosition(const TFormatCatalogue& catalogue, const std::string& caption, int nth = 0) {
  const auto& entries = catalogue.Entries();
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].Info.IsCategory && entries[i].Text == caption && nth-- == 0)
      return static_cast<int>(i);
  return -1;
}

// Collects the captions of the format rows right after a position. It stops at the next header or
// at the end, so a collapsed header gives an empty list.
std::vector<std::string> RowsBelow(const TFormatCatalogue& catalogue, int position) {
  std::vector<std::string> rows;
  const auto& entries = catalogue.Entries();
  for (size_t i = position + 1; i < entries.size() && entries[i].Info.IsFormat; ++i)
    rows.push_back(entries[i].Text);
  return rows;
}

// The 32 headers of both editions, then today's formats as category 28.
TEST(Catalogue, EmptySettingsShowThe33HeadersCollapsed) {
  test::TFormatFiles files;
  TFormatCatalogue catalogue(files.Store);
  catalogue.BuildCatalogue();
  const auto& entries = catalogue.Entries();
  // 28 headers of the first edition, 4 of the second and one modern header, all collapsed.
  ASSERT_EQ(entries.size(), 33u);
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_TRUE(entries[i].Info.IsCategory);
    EXPECT_FALSE(entries[i].Info.IsFormat);
    EXPECT_TRUE(entries[i].Info.Collapsed);
    // Positions 0–27 carry codes 0–27, positions 28–31 repeat codes 0–3, and position 32 carries
    // 28. For example, position 30 has code 2.
    const int code = i < 28 ? static_cast<int>(i) : i < 32 ? static_cast<int>(i) - 28 : 28;
    EXPECT_EQ(entries[i].Info.Code, code);
  }
  EXPECT_EQ(entries[32].Text, "Modern Video and Audio");
  EXPECT_EQ(catalogue.IconIndex(32), TFormatCatalogue::kModernIconIndex);
  EXPECT_EQ(entries[0].Text, "Apple iPod");
  EXPECT_EQ(entries[27].Text, "General Audio formates");
  EXPECT_EQ(entries[28].Text, "Windows Meida Video");
  EXPECT_EQ(entries[31].Text, "General Audio formates");
  EXPECT_EQ(catalogue.FormatBoxText, "Apple iPod Video MPEG-4 Movie (*.mp4)");
  EXPECT_EQ(catalogue.SelectedIndex, -1);
  // With empty settings the current format falls back to the first iPod row, code "1".
  catalogue.LoadCurrentFormat();
  EXPECT_EQ(catalogue.CurrentFormatName, "iPod Video MPEG-4");
  EXPECT_EQ(catalogue.CurrentFormatCode, "1");
  // Icons follow the code, not the position: positions 2 and 30 both have code 2 and so get icon
  // 2. Position 4 gets none (-1).
  EXPECT_EQ(catalogue.IconIndex(2), 2);
  EXPECT_EQ(catalogue.IconIndex(30), 2);
  EXPECT_EQ(catalogue.IconIndex(4), -1);
}

TEST(Catalogue, MergedRowsOfTheSharedCategories) {
  test::TFormatFiles files;
  TFormatCatalogue catalogue(files.Store);
  catalogue.BuildCatalogue();
  // Apple iPod's nine rows begin with a row of code 0 whose caption is the WMV one.
  catalogue.Expand(0);
  const auto ipod = RowsBelow(catalogue, 0);
  ASSERT_EQ(ipod.size(), 9u);
  EXPECT_EQ(ipod.front(), "WMV Video(*.wmv)");
  EXPECT_EQ(ipod[1], "iPod Video H.264 (*.mp4)");
  EXPECT_EQ(ipod.back(), "iPod Touch MPEG-4 Wide Screen (*.mp4)");
  EXPECT_EQ(catalogue.Entries()[1].Info.Code, 0);

  const int appleTv = HeaderPosition(catalogue, "Apple TV");
  catalogue.Expand(appleTv);
  const auto general = RowsBelow(catalogue, appleTv);
  ASSERT_EQ(general.size(), 10u);
  EXPECT_EQ(general.front(), "MPEG-1 Video (*.mpg)");
  // The tenth row under Apple TV, the last one, has code 209.
  EXPECT_EQ(catalogue.Entries()[appleTv + 10].Info.Code, 209);

  const int iphone = HeaderPosition(catalogue, "Apple iPhone");
  catalogue.Expand(iphone);
  const auto phone = RowsBelow(catalogue, iphone);
  ASSERT_EQ(phone.size(), 5u);
  EXPECT_EQ(phone[0], "MPEG-4 Video(*.mp4)");
  EXPECT_EQ(phone[2], "iPhone MPEG-4 Movie (*.mp4)");

  const int videoFormats = HeaderPosition(catalogue, "General Video formates");
  catalogue.Expand(videoFormats);
  EXPECT_EQ(RowsBelow(catalogue, videoFormats).size(), 10u);
  // The first row under General Video formates has code 2600.
  EXPECT_EQ(catalogue.Entries()[videoFormats + 1].Info.Code, 2600);
}

TEST(Catalogue, RowsOfHeadersExpandedAtBuildNameTheirFormat) {
  // Every row of code 0 reads as the format it converts to, also when the video converter's
  // "Apple iPod" header starts expanded.
  test::TFormatFiles files;
  // Marks code 0 open before the build, so both headers with code 0 (positions 0 and 28) open with
  // nine rows each.
  files.Store.SetCollapsed(0, false);
  TFormatCatalogue catalogue(files.Store);
  catalogue.BuildCatalogue();
  std::set<std::string> captionsOfCode0;
  for (const auto& entry : catalogue.Entries())
    if (entry.Info.IsFormat && entry.Info.Code == 0) captionsOfCode0.insert(entry.Text);
  EXPECT_EQ(captionsOfCode0, std::set<std::string>{"WMV Video(*.wmv)"});
  EXPECT_EQ(catalogue.Entries().size(), 33u + 9u + 9u);  // both headers of category 0 open
}

TEST(Catalogue, TodaysFormatsTakeCodes2800AndUp) {
  test::TFormatFiles files;
  TFormatCatalogue catalogue(files.Store);
  catalogue.BuildCatalogue();
  const int modern = HeaderPosition(catalogue, "Modern Video and Audio");
  // The modern header comes last, after all 32 headers of the two editions.
  ASSERT_EQ(modern, 32);
  catalogue.Expand(modern);
  const auto rows = RowsBelow(catalogue, modern);
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows.front(), "H.265/HEVC Video (*.mp4)");
  EXPECT_EQ(rows.back(), "Same Streams, Matroska Container (*.mkv)");
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(catalogue.Entries()[modern + 1 + i].Info.Code, 2800 + static_cast<int>(i));
  // Only the last two rows copy the streams.
  EXPECT_FALSE(IsStreamCopyCode(2807));
  // Codes outside the two copying rows, including 2810 past the last row and an old code such as
  // 8, are not stream copies.
  EXPECT_TRUE(IsStreamCopyCode(2808));
  EXPECT_TRUE(IsStreamCopyCode(2809));
  EXPECT_FALSE(IsStreamCopyCode(2810));
  EXPECT_FALSE(IsStreamCopyCode(8));
}

TEST(Catalogue, ExpandingAndCollapsingHdVideo) {
  test::TFormatFiles files;
  files.Store.SetCollapsed(22, false);  // the category below is open
  TFormatCatalogue catalogue(files.Store);
  catalogue.BuildCatalogue();
  const auto before = catalogue.Entries().size();
  // HD Video has code 21; the category with code 22 directly below it was opened before the build.
  const int hd = HeaderPosition(catalogue, "HD Video");

  catalogue.Expand(hd);
  ASSERT_EQ(catalogue.Entries().size(), before + 9);
  const auto rows = RowsBelow(catalogue, hd);
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows.front(), "HD AVI Video (*.avi)");
  EXPECT_EQ(rows.back(), "HD MPEG2-TS Video (*.ts)");
  // The ninth row, hd + 9, is the last one and has code 2108. The next header follows it right
  // away.
  EXPECT_EQ(catalogue.Entries()[hd + 9].Info.Code, 2108);
  EXPECT_FALSE(catalogue.Entries()[hd].Info.Collapsed);
  EXPECT_EQ(catalogue.Entries()[hd + 10].Text, "DVD Video");

  catalogue.Expand(hd);  // already open: nothing changes
  EXPECT_EQ(catalogue.Entries().size(), before + 9);

  // Toggling an open header collapses it and removes only its own rows.
  catalogue.Toggle(hd);
  EXPECT_EQ(catalogue.Entries().size(), before);
  EXPECT_TRUE(catalogue.Entries()[hd].Info.Collapsed);
  EXPECT_EQ(catalogue.Entries()[hd + 1].Text, "DVD Video");
  EXPECT_EQ(RowsBelow(catalogue, hd + 1).size(), 2u);  // DVD's rows untouched

  // The state reaches the settings file only when saved.
  EXPECT_TRUE(files.Store.IsCollapsed(21));
  // Expand changes only the model. The store still reports code 21 as collapsed until
  // SaveCollapseState writes the model's state.
  catalogue.Expand(hd);
  EXPECT_TRUE(files.Store.IsCollapsed(21));
  catalogue.SaveCollapseState();
  EXPECT_FALSE(files.Store.IsCollapsed(21));
}

TEST(Catalogue, TheWmvMp4HeadersDecideTheSharedCollapseKeys) {
  test::TFormatFiles files;
  TFormatCatalogue catalogue(files.Store);
  catalogue.BuildCatalogue();
  catalogue.Expand(0);                 // "Apple iPod" open
  const int wmv = HeaderPosition(catalogue, "Windows Meida Video");
  ASSERT_TRUE(catalogue.Entries()[wmv].Info.Collapsed);
  const int mpeg4 = HeaderPosition(catalogue, "MPEG-4 Video Formates");
  catalogue.Expand(mpeg4);             // category 1 open through the WMV MP4 header only
  catalogue.SaveCollapseState();
  // Apple iPod was open and Windows Meida Video was closed, and key 0 is saved as collapsed.
  // MPEG-4 Video Formates alone was opened, and key 1 is saved as open. So the second edition's
  // headers decide the shared key.
  EXPECT_TRUE(files.Store.IsCollapsed(0));
  EXPECT_FALSE(files.Store.IsCollapsed(1));

  // A new catalogue on the same store reads the saved keys back: position 0 starts closed and
  // Apple iPhone, which shares key 1, starts open.
  TFormatCatalogue restarted(files.Store);
  restarted.BuildCatalogue();
  EXPECT_TRUE(restarted.Entries()[0].Info.Collapsed);
  EXPECT_FALSE(restarted.Entries()[HeaderPosition(restarted, "Apple iPhone")].Info.Collapsed);
}

TEST(Catalogue, ChoosingAFormat) {
  test::TFormatFiles files;
  TFormatCatalogue catalogue(files.Store);
  catalogue.BuildCatalogue();
  const int vcd = HeaderPosition(catalogue, "VCD Video");
  EXPECT_FALSE(catalogue.ChooseFormat(vcd));  // a header is no format
  catalogue.Expand(vcd);
  // Choosing the second VCD row writes its code and caption to the settings and updates the
  // current code and the box text.
  ASSERT_TRUE(catalogue.ChooseFormat(vcd + 2));
  EXPECT_EQ(files.Settings.ReadString("settings", "FormatCode", ""), "2401");
  EXPECT_EQ(files.Settings.ReadString("settings", "FormatName", ""),
            "VCD - PAL MPEG-1 Moive (*.mpg)");
  EXPECT_EQ(catalogue.CurrentFormatCode, "2401");
  EXPECT_EQ(catalogue.FormatBoxText, "VCD - PAL MPEG-1 Moive (*.mpg)");

  // The next build selects the stored name, trimmed and without regard to case, when its row
  // is shown.
  catalogue.SaveCollapseState();
  files.Settings.WriteString("settings", "FormatName", "  vcd - pal mpeg-1 moive (*.MPG) ");
  catalogue.BuildCatalogue();
  ASSERT_GE(catalogue.SelectedIndex, 0);
  EXPECT_EQ(catalogue.Entries()[catalogue.SelectedIndex].Info.Code, 2401);
  // Collapsing VCD's key hides the row, so nothing is selected. The box then shows the stored name
  // trimmed, in its stored case.
  files.Store.SetCollapsed(24, true);
  catalogue.BuildCatalogue();
  EXPECT_EQ(catalogue.SelectedIndex, -1);
  EXPECT_EQ(catalogue.FormatBoxText, "vcd - pal mpeg-1 moive (*.MPG)");
}

}  // namespace
}  // namespace zanto::formats
