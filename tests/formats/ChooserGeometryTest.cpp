// The chooser's list geometry and the presses on its entries, driven against the catalogue model.
#include <gtest/gtest.h>

#include "FormatsTestFiles.h"
#include "formats/ChooserGeometry.h"

namespace zanto::formats {
namespace {

TEST(ChooserGeometry, ListHeightsAndPlacement) {
  // Placement is measured from the format box at top 500. Each list needs 20 pixels per entry plus
  // 20, so 12 entries need 260.
  const TListRect box{12, 500, 331, 21};
  struct Case {
    int Entries;
    int AfterBuild;
    int WhenOpen;
    int InDialog;
  } cases[] = {
      {1, 40, 40, 40},      {12, 260, 260, 260},  {13, 280, 280, 247},
      {17, 360, 360, 247},  {18, 380, 380, 247},  {19, 362, 400, 247},
      {20, 362, 386, 247},  {32, 362, 386, 247},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Entries);
    const auto built = MainListAfterBuild(box, test.Entries);
    // After a build the list ends 36 pixels above the box: 12 entries give top 500 − 36 − 260 =
    // 204. From 19 entries the height stays at 362.
    EXPECT_EQ(built, (TListRect{12, 500 - 36 - test.AfterBuild, 331, test.AfterBuild}));
    const auto open = MainListWhenOpen(box, test.Entries);
    EXPECT_EQ(open, (TListRect{12, 500 - test.WhenOpen, 331, test.WhenOpen}));
    // When open, the list sits directly on the box. It grows to 400 at 19 entries and holds at 386
    // from 20 on.
    EXPECT_EQ(open.Bottom(), box.Top);
    const auto dialog = DialogListWhenOpen(box, test.Entries);
    // In the dialog the list opens below, at 520, and holds at 247 from 13 entries.
    EXPECT_EQ(dialog, (TListRect{12, 520, 331, test.InDialog}));
  }
}

TEST(ChooserGeometry, PointsFallOnEntries) {
  // Entries are 20 pixels high and the second argument is the first entry shown, so y 45 with 3
  // scrolled off gives 45 / 20 + 3 = 5. Points above the list or past the 32nd entry give -1.
  EXPECT_EQ(EntryAtPoint(0, 0, 32), 0);
  EXPECT_EQ(EntryAtPoint(19, 0, 32), 0);
  EXPECT_EQ(EntryAtPoint(20, 0, 32), 1);
  EXPECT_EQ(EntryAtPoint(45, 3, 32), 5);
  EXPECT_EQ(EntryAtPoint(20 * 31 + 5, 0, 32), 31);
  EXPECT_EQ(EntryAtPoint(20 * 32, 0, 32), -1);
  EXPECT_EQ(EntryAtPoint(-1, 0, 32), -1);
}

// Presses and double clicks on "HD Video" with the category below ("DVD Video") expanded.
TEST(ChooserGeometry, PressesOnHeadersAndRows) {
  test::TFormatFiles files;
  TFormatCatalogue catalogue(files.Store);
  catalogue.BuildCatalogue();
  const int hd = 21;
  ASSERT_EQ(catalogue.Entries()[hd].Text, "HD Video");
  // Opening DVD Video adds its two rows to the 33 headers, making 35 entries.
  catalogue.Expand(hd + 1);  // DVD Video: two rows
  ASSERT_EQ(catalogue.Entries().size(), 35u);
  // Applies a Toggle the way the chooser does and returns the action, so each check sees both the
  // action and its effect.
  const auto press = [&](int position, int x) {
    const auto action = PressAction(catalogue.Entries()[position].Info, x);
    if (action == TListPressAction::Toggle) catalogue.Toggle(position);
    return action;
  };

  EXPECT_EQ(ExpanderGlyphIndex(catalogue.Entries()[hd].Info), 0);
  // A press on the caption at x 25 does nothing, while x 19 falls in the expander glyph column and
  // toggles.
  EXPECT_EQ(press(hd, 25), TListPressAction::None);  // the caption
  EXPECT_EQ(catalogue.Entries().size(), 35u);
  EXPECT_EQ(press(hd, 19), TListPressAction::Toggle);  // the glyph column
  ASSERT_EQ(catalogue.Entries().size(), 44u);
  EXPECT_EQ(ExpanderGlyphIndex(catalogue.Entries()[hd].Info), 1);
  for (int row = 0; row < 9; ++row) {
    const auto& entry = catalogue.Entries()[hd + 1 + row];
    EXPECT_EQ(entry.Info.Code, 2100 + row);
    EXPECT_EQ(ExpanderGlyphIndex(entry.Info), -1);
    // Rows have no glyph. A press on a row chooses it, and a double click on a row does nothing,
    // unlike on a header.
    EXPECT_EQ(PressAction(entry.Info, 5), TListPressAction::Choose);
    EXPECT_EQ(DoubleClickAction(entry.Info), TListPressAction::None);
  }
  EXPECT_EQ(catalogue.Entries()[hd + 1].Text, "HD AVI Video (*.avi)");
  EXPECT_EQ(catalogue.Entries()[hd + 10].Text, "DVD Video");

  EXPECT_EQ(DoubleClickAction(catalogue.Entries()[hd].Info), TListPressAction::Toggle);
  catalogue.Toggle(hd);
  ASSERT_EQ(catalogue.Entries().size(), 35u);
  EXPECT_EQ(catalogue.Entries()[hd + 1].Text, "DVD Video");
  EXPECT_EQ(catalogue.Entries()[hd + 2].Text, "DVD - NTSC MPEG-2 Moive (*.mpg)");
  EXPECT_EQ(ExpanderGlyphIndex(catalogue.Entries()[hd].Info), 0);
  // Toggling headers never wrote the settings file; only SaveCollapseState does.
  EXPECT_TRUE(test::ReadFileBytes(files.Store.SettingsFileName()).empty());
}

}  // namespace
}  // namespace zanto::formats
