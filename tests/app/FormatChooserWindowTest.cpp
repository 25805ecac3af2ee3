// The main window's format chooser, driven with the mouse and the keyboard: the list as it is
// built, expanding and collapsing, what a press does where, the closing rules and choosing.
#include <QImage>
#include <set>

#include "FormatWindowFixture.h"
#include "formats/ui/ChooserIcons.h"

namespace zanto::app {
namespace {

constexpr const char* kVcdPal = "VCD - PAL MPEG-1 Moive (*.mpg)";

int Headers(const formats::TFormatCatalogue& catalogue, bool* allCollapsed) {
  int headers = 0;
  *allCollapsed = true;
  for (const auto& e : catalogue.Entries()) {
    if (!e.Info.IsCategory) continue;
    ++headers;
    *allCollapsed = *allCollapsed && e.Info.Collapsed;
  }
  return headers;
}

TEST_F(FormatWindowTest, AFreshSettingsFileShowsTheHeadersOnlyAndTheDefaultCaption) {
  EXPECT_EQ(Chooser().edt1->text().toStdString(), "Apple iPod Video MPEG-4 Movie (*.mp4)");
  EXPECT_TRUE(Chooser().edt1->isReadOnly());
  EXPECT_FALSE(List().isVisible());

  QTest::mouseClick(Chooser().imgbtn1, Qt::LeftButton);
  ASSERT_TRUE(List().isVisible());
  bool allCollapsed = false;
  EXPECT_EQ(Headers(Catalogue(), &allCollapsed), 33);
  EXPECT_TRUE(allCollapsed);
  EXPECT_EQ(Catalogue().Entries().size(), 33u);
  // The stored name is no caption of the list: nothing is selected.
  EXPECT_EQ(Catalogue().SelectedIndex, -1);
  // Upward from the box, as wide as it, at its greatest height (the list scrolls).
  const QRect box(Chooser().edt1->mapTo(&W(), QPoint(0, 0)), Chooser().edt1->size());
  EXPECT_EQ(List().geometry().bottom() + 1, box.top());
  EXPECT_EQ(List().width(), box.width());
  EXPECT_EQ(List().height(), 386);
  EXPECT_GE(List().geometry().top(), 0);
  // The box never takes the focus (no caret); the list has it.
  EXPECT_FALSE(Chooser().edt1->hasFocus());
  EXPECT_TRUE(List().hasFocus());
  // The arrow button closes what it opened.
  QTest::mouseClick(Chooser().imgbtn1, Qt::LeftButton);
  EXPECT_FALSE(List().isVisible());
}

TEST_F(FormatWindowTest, HdVideoInsertsAndRemovesExactlyItsNineRows) {
  QTest::mouseClick(Chooser().imgbtn1, Qt::LeftButton);
  const int below = Position("DVD Video");
  // The category below is open, so the rows of HD Video end at a header that has rows under it.
  ClickEntry(List(), below, 8);
  ASSERT_FALSE(Catalogue().Entries()[below].Info.Collapsed);
  const size_t withDvd = Catalogue().Entries().size();
  ASSERT_EQ(withDvd, 35u);

  const int hd = Position("HD Video");
  ClickEntry(List(), hd, 8);
  ASSERT_EQ(Catalogue().Entries().size(), withDvd + 9);
  EXPECT_EQ(Catalogue().Entries()[hd + 1].Text, "HD AVI Video (*.avi)");
  EXPECT_EQ(Catalogue().Entries()[hd + 1].Info.Code, 2100);
  EXPECT_EQ(Catalogue().Entries()[hd + 9].Text, "HD MPEG2-TS Video (*.ts)");
  EXPECT_EQ(Catalogue().Entries()[hd + 10].Text, "DVD Video");
  EXPECT_TRUE(List().isVisible());

  ClickEntry(List(), hd, 8);
  ASSERT_EQ(Catalogue().Entries().size(), withDvd);
  EXPECT_EQ(Catalogue().Entries()[hd + 1].Text, "DVD Video");
  EXPECT_EQ(Catalogue().Entries()[hd + 2].Text, "DVD - NTSC MPEG-2 Moive (*.mpg)");
  EXPECT_TRUE(List().isVisible());
  // Nothing of this reaches the settings file before the window closes.
  EXPECT_TRUE(W().Store().IsCollapsed(21));
}

TEST_F(FormatWindowTest, APressOnAHeadersCaptionNeitherTogglesNorCloses) {
  QTest::mouseClick(Chooser().imgbtn1, Qt::LeftButton);
  const int ipod = Position("Apple iPod");
  ClickEntry(List(), ipod, 20);
  ClickEntry(List(), ipod, 120);
  EXPECT_TRUE(Catalogue().Entries()[ipod].Info.Collapsed);
  EXPECT_EQ(Catalogue().Entries().size(), 33u);
  EXPECT_TRUE(List().isVisible());
  // In the glyph column the same header opens onto the merged rows.
  ClickEntry(List(), ipod, 19);
  EXPECT_FALSE(Catalogue().Entries()[ipod].Info.Collapsed);
  EXPECT_EQ(Catalogue().Entries()[ipod + 1].Text, "WMV Video(*.wmv)");
  EXPECT_EQ(Catalogue().Entries()[ipod + 2].Text, "iPod Video H.264 (*.mp4)");
  // A double click on the caption toggles it back.
  ScrollTo(List(), ipod);
  const QPoint caption(120, (ipod - List().TopIndex()) * 20 + 10);
  QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, caption);
  EXPECT_TRUE(Catalogue().Entries()[ipod].Info.Collapsed);
  EXPECT_TRUE(List().isVisible());
}

TEST_F(FormatWindowTest, HotTrackingSelectsTheEntryUnderThePointer) {
  QTest::mouseClick(Chooser().imgbtn1, Qt::LeftButton);
  QTest::mouseMove(List().viewport(), QPoint(60, 3 * 20 + 5));
  ASSERT_TRUE(test::WaitFor([&] { return Catalogue().SelectedIndex == List().TopIndex() + 3; }));
  // Keys move the selection but choose nothing.
  QTest::keyClick(&List(), Qt::Key_Down);
  EXPECT_EQ(Catalogue().SelectedIndex, List().TopIndex() + 4);
  QTest::keyClick(&List(), Qt::Key_Return);
  EXPECT_TRUE(List().isVisible());
  EXPECT_EQ(Catalogue().Entries().size(), 33u);
}

TEST_F(FormatWindowTest, APressOutsideAndTheWindowLosingTheFocusCloseTheList) {
  QTest::mouseClick(Chooser().imgbtn1, Qt::LeftButton);
  ASSERT_TRUE(List().isVisible());
  QTest::mouseClick(W().lvFiles->viewport(), Qt::LeftButton, {}, QPoint(40, 40));
  EXPECT_FALSE(List().isVisible());

  // A click on the box opens it again; a second one closes it.
  QTest::mouseClick(Chooser().edt1, Qt::LeftButton);
  ASSERT_TRUE(List().isVisible());
  QTest::mouseClick(Chooser().edt1, Qt::LeftButton);
  EXPECT_FALSE(List().isVisible());

  QTest::mouseClick(Chooser().edt1, Qt::LeftButton);
  ASSERT_TRUE(List().isVisible());
  // Another window takes the focus from the main window.
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  EXPECT_TRUE(test::WaitFor([&] { return !List().isVisible(); }));
}

TEST_F(FormatWindowTest, ChoosingARowStoresItAndReloadsThePanel) {
  // The panel shows the stored format (code 1) before.
  EXPECT_EQ(W().Panel->cmbVideoEncoder->currentText().toStdString(), "h264");
  QTest::mouseClick(Chooser().imgbtn1, Qt::LeftButton);
  const int vcd = Position("VCD Video");
  ClickEntry(List(), vcd, 5);
  const int row = Position(kVcdPal);
  ASSERT_EQ(row, vcd + 2);
  ClickEntry(List(), row, 100);

  EXPECT_FALSE(List().isVisible());
  EXPECT_EQ(W().Store().CurrentFormatCode(-1), 2401);
  EXPECT_EQ(W().Store().CurrentFormatName(""), kVcdPal);
  EXPECT_EQ(Catalogue().CurrentFormatCode, "2401");
  EXPECT_EQ(Chooser().edt1->text().toStdString(), kVcdPal);
  // The panel now holds the VCD preset's lists.
  EXPECT_EQ(W().Panel->cmbVideoEncoder->currentText().toStdString(), "mpeg1video");
  ASSERT_EQ(W().Panel->cmbVideoSize->count(), 1);
  EXPECT_EQ(W().Panel->cmbVideoSize->itemText(0).toStdString(), "352x288");
  // Nothing stored for this format yet: the panel's own default size stands in the field.
  EXPECT_EQ(W().Panel->cmbVideoSize->currentText().toStdString(), "320x240");
  EXPECT_EQ(W().Panel->cmbAudioEncoder->currentText().toStdString(), "mp2");
  EXPECT_EQ(W().Panel->cmbVideoBitRate->count(), 1);

  // Opening again selects the stored format's row; a click on the box also puts the pointer
  // on it.
  QTest::mouseClick(Chooser().imgbtn1, Qt::LeftButton);
  EXPECT_EQ(Catalogue().SelectedIndex, row);
  QTest::mouseClick(Chooser().imgbtn1, Qt::LeftButton);
  ASSERT_FALSE(List().isVisible());
  QTest::mouseClick(Chooser().edt1, Qt::LeftButton);
  ASSERT_TRUE(List().isVisible());
  EXPECT_EQ(Catalogue().SelectedIndex, row);
  EXPECT_EQ(QCursor::pos(), List().mapToGlobal(List().EntryRect(row).center()));
}

TEST_F(FormatWindowTest, EveryCategoryHasItsOwnPictureAndTheListDrawsTheFourIconList) {
  using formats::TIconList;
  for (auto list : {TIconList::VideoConverter, TIconList::WmvMp4, TIconList::Modern}) {
    std::set<std::vector<uchar>> pictures;
    for (int i = 0; i < formats::IconCount(list); ++i) {
      const QImage image = formats::CategoryIcon(list, i).toImage().convertToFormat(QImage::Format_ARGB32);
      ASSERT_EQ(image.size(), QSize(20, 20));
      pictures.insert(std::vector<uchar>(image.constBits(), image.constBits() + image.sizeInBytes()));
    }
    EXPECT_EQ(static_cast<int>(pictures.size()), formats::IconCount(list));
  }
  EXPECT_EQ(formats::IconCount(TIconList::VideoConverter), 28);
  EXPECT_EQ(formats::IconCount(TIconList::WmvMp4), 4);
  EXPECT_EQ(formats::IconCount(TIconList::Modern), 1);
  EXPECT_NE(formats::ExpanderGlyph(0).toImage(), formats::ExpanderGlyph(1).toImage());
  EXPECT_TRUE(formats::CategoryIcon(TIconList::WmvMp4, 4).isNull());

  QTest::mouseClick(Chooser().imgbtn1, Qt::LeftButton);
  ASSERT_EQ(List().TopIndex(), 0);
  ASSERT_EQ(Catalogue().SelectedIndex, -1);
  const QImage shot = List().viewport()->grab().toImage();
  const QRgb background = qRgb(0xf6, 0xf7, 0xf8);
  // Whether a header's row has anything but the background in a column range.
  const auto drawn = [&](int row, int left, int right) {
    for (int y = row * 20; y < row * 20 + 20; ++y)
      for (int x = left; x < right; ++x)
        if ((shot.pixel(x, y) & 0xffffff) != (background & 0xffffff)) return true;
    return false;
  };
  // Apple iPod (category 0) shows an icon; Sony PSP (4) none; both their glyphs.
  EXPECT_TRUE(drawn(0, 23, 43));
  EXPECT_FALSE(drawn(4, 23, 43));
  EXPECT_TRUE(drawn(0, 4, 20));
  EXPECT_TRUE(drawn(4, 4, 20));
}

}  // namespace
}  // namespace zanto::app
