// The main window's parameter panel through its widgets: typing with the key filters, leaving
// Frame Size, picks that store at once, the groups following the encoder lists, and a batch
// that converts with what the panel stored.
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStringListModel>

#include "FormatWindowFixture.h"
#include "formats/ui/ListComboDelegate.h"
#include "support/FFprobe.h"

namespace zanto::app {
namespace {

// Selects the whole text of an editable combo and types text over it, key by key.
void TypeOver(QComboBox* combo, const QString& text) {
  combo->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(combo, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(combo, text);
}

TEST_F(FormatWindowTest, AnOddFrameSizeIsCorrectedWhenTheFieldIsLeftAndStoredWithPositionZero) {
  test::TMessageBoxRecorder boxes;
  auto* size = W().Panel->cmbVideoSize;
  ASSERT_EQ(size->count(), 2);  // code 1: 320x240, 640x480
  // Picking the second entry stores it at once.
  size->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(size, Qt::Key_Down);
  ASSERT_EQ(Choice(1, "paraVideoSize"), "640x480");
  ASSERT_EQ(ChoiceIndex(1, "iVideoSize"), 1);

  TypeOver(size, "321x241");
  EXPECT_EQ(size->currentText(), "321x241");
  // Typing writes nothing until the field is left.
  EXPECT_EQ(Choice(1, "paraVideoSize"), "640x480");
  EXPECT_TRUE(boxes.Shown.empty());
  QTest::keyClick(size, Qt::Key_Tab);

  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Caption, "Input Error!");
  EXPECT_EQ(boxes.Shown[0].Text, "Frame Size must be a multiple of 2.\nThe correct value:320x240");
  EXPECT_EQ(size->currentText(), "320x240");
  EXPECT_EQ(Choice(1, "paraVideoSize"), "320x240");
  EXPECT_EQ(ChoiceIndex(1, "iVideoSize"), 0);
}

TEST_F(FormatWindowTest, TheKeyFiltersDiscardWhatTheFieldsDoNotTake) {
  test::TMessageBoxRecorder boxes;
  auto* size = W().Panel->cmbVideoSize;
  TypeOver(size, "64x4x8a");
  // The second x and the letter are discarded without a message.
  EXPECT_EQ(size->currentText(), "64x48");
  EXPECT_TRUE(boxes.Shown.empty());

  auto* bitRate = W().Panel->cmbVideoBitRate;
  TypeOver(bitRate, "12");
  // Each keystroke is a change that stores.
  EXPECT_EQ(Choice(1, "paraVideoBitRate"), "12");
  EXPECT_EQ(ChoiceIndex(1, "iVideoBitRate"), -1);
  QTest::keyClick(bitRate, Qt::Key_Period);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, "Please enter numerical.");
  EXPECT_EQ(boxes.Shown[0].Caption, "Zanto WMV MP4 Converter");
  EXPECT_EQ(bitRate->currentText(), "12");
  // Deleting the whole value is rejected at once: the second entry stands, nothing stored.
  QTest::keyClick(bitRate, Qt::Key_Backspace);
  QTest::keyClick(bitRate, Qt::Key_Backspace);
  ASSERT_EQ(boxes.Shown.size(), 2u);
  EXPECT_EQ(boxes.Shown[1].Text, "Video BitRate is not a valid value!");
  EXPECT_EQ(bitRate->currentText(), "768");
  EXPECT_EQ(Choice(1, "paraVideoBitRate"), "1");
}

TEST_F(FormatWindowTest, ListPicksStoreAtOnceAndDefaultRestoresThePreset) {
  test::TMessageBoxRecorder boxes;
  auto* rate = W().Panel->cmbFrameRate;
  // Nothing stored yet: position 0 (25); two steps down is 30.
  ASSERT_EQ(rate->currentText(), "25");
  rate->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(rate, Qt::Key_Down);
  QTest::keyClick(rate, Qt::Key_Down);
  EXPECT_EQ(rate->currentText(), "30");
  EXPECT_EQ(Choice(1, "paraFrameRate"), "30");
  EXPECT_EQ(ChoiceIndex(1, "iFrameRate"), 2);
  auto* zoom = W().Panel->cmbZoom;
  zoom->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(zoom, Qt::Key_Down);
  EXPECT_EQ(Choice(1, "paraZoom"), "lbox");

  QTest::mouseClick(W().btnDefault, Qt::LeftButton);
  EXPECT_EQ(rate->currentText(), "29.97");
  EXPECT_EQ(Choice(1, "paraFrameRate"), "29.97");
  EXPECT_EQ(Choice(1, "paraZoom"), "full");
  EXPECT_EQ(zoom->currentText(), "Full Screen");
  EXPECT_TRUE(boxes.Shown.empty());
}

// The list combos draw their entries themselves; the editable ones leave it to the system.
TEST_F(FormatWindowTest, TheListCombosDrawTheirEntries) {
  EXPECT_EQ(dynamic_cast<formats::TListComboDelegate*>(W().Panel->cmbVideoSize->itemDelegate()), nullptr);
  for (auto* combo : {W().Panel->cmbVideoEncoder, W().Panel->cmbFrameRate, W().Panel->cmbZoom,
                      W().Panel->cmbAudioEncoder, W().Panel->cmbChannel, W().Panel->cmbVolume}) {
    SCOPED_TRACE(combo->objectName().toStdString());
    auto* delegate = dynamic_cast<formats::TListComboDelegate*>(combo->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    ASSERT_GT(combo->count(), 0);
    const QModelIndex entry = combo->model()->index(0, 0);
    QStyleOptionViewItem option;
    option.initFrom(combo);
    option.rect = QRect(0, 0, 90, 18);
    EXPECT_EQ(delegate->sizeHint(option, entry).height(), 18);
    const auto draw = [&](QStyle::State state) {
      QImage picture(90, 18, QImage::Format_RGB32);
      picture.fill(Qt::red);
      option.state = QStyle::State_Enabled | state;
      QPainter painter(&picture);
      delegate->paint(&painter, option, entry);
      return picture;
    };
    // The highlighted entry: a frame, light blue inside it, everywhere the text leaves free.
    const QImage highlighted = draw(QStyle::State_Selected);
    EXPECT_EQ(highlighted.pixel(0, 0) & 0xFFFFFF, 0x7AA0DAu);
    EXPECT_EQ(highlighted.pixel(89, 17) & 0xFFFFFF, 0x7AA0DAu);
    EXPECT_EQ(highlighted.pixel(1, 1) & 0xFFFFFF, 0xB9CCECu);
    const QImage plain = draw(QStyle::State_None);
    EXPECT_EQ(plain.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(plain.pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu);
  }
  // A text too long for the entry ends in an ellipsis instead of running over the edge.
  QStringListModel words({QString(60, 'W')});
  auto* delegate = static_cast<formats::TListComboDelegate*>(W().Panel->cmbZoom->itemDelegate());
  QStyleOptionViewItem option;
  option.initFrom(W().Panel->cmbZoom);
  option.rect = QRect(0, 0, 90, 18);
  QImage picture(90, 18, QImage::Format_RGB32);
  picture.fill(Qt::white);
  {
    QPainter painter(&picture);
    delegate->paint(&painter, option, words.index(0, 0));
  }
  for (int y = 0; y < 18; ++y) {
    EXPECT_EQ(picture.pixel(88, y) & 0xFFFFFF, 0xFFFFFFu) << "text reaches the right edge at " << y;
  }
}

TEST_F(FormatWindowTest, AnAudioFormatDisablesAndGreysTheVideoGroup) {
  QTest::mouseClick(Chooser().imgbtn1, Qt::LeftButton);
  const int audio = Catalogue().FindEntry("General Audio formates");
  ClickEntry(List(), audio, 5);
  ClickEntry(List(), audio + 1, 60);  // MP3
  ASSERT_EQ(Catalogue().CurrentFormatCode, "2700");
  for (auto* c : {W().Panel->cmbVideoSize, W().Panel->cmbVideoEncoder, W().Panel->cmbVideoBitRate,
                  W().Panel->cmbFrameRate, W().Panel->cmbZoom}) {
    EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_NE(c->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::black));
  }
  for (auto* c : {W().Panel->cmbSamplerate, W().Panel->cmbAudioEncoder, W().Panel->cmbAudioBitRate,
                  W().Panel->cmbChannel, W().Panel->cmbVolume}) {
    EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_EQ(c->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::black));
  }
}

TEST_F(FormatWindowTest, ABatchConvertsWithTheSizeTypedIntoThePanel) {
  test::TShellRecorder shell;
  test::TMessageBoxRecorder boxes;
  const std::string clip = dir_.File("clip.mp4");
  std::filesystem::copy_file(test::DataDir() + "/sample.mp4", clip);
  W().AddFiles({QString::fromStdString(clip)});
  ASSERT_EQ(W().Files().Count(), 1);

  // Nothing stored converts to sound only; Default stores the preset's choice (H.264, 320x240).
  QTest::mouseClick(W().btnDefault, Qt::LeftButton);
  ASSERT_EQ(Choice(1, "paraVideoEncoder"), "libx264");
  ASSERT_EQ(Choice(1, "paraVideoSize"), "320x240");
  // Typed and not left: the start checks the field first, corrects and stores it.
  TypeOver(W().Panel->cmbVideoSize, "401x301");
  EXPECT_EQ(Choice(1, "paraVideoSize"), "320x240");
  // The field is not left by the click: the start itself runs the check.
  ASSERT_TRUE(W().Panel->cmbVideoSize->hasFocus());
  ASSERT_EQ(W().btnStart2->focusPolicy() & Qt::ClickFocus, 0);
  QTest::mouseClick(W().btnStart2, Qt::LeftButton);
  ASSERT_GE(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Caption, "Input Error!");
  EXPECT_EQ(Choice(1, "paraVideoSize"), "400x300");
  ASSERT_TRUE(test::WaitFor([&] { return W().menuBar()->isEnabled(); }, 180000));

  const auto files = test::FileNamesIn(dir_.File("out"));
  ASSERT_EQ(files.size(), 1u);
  const test::ProbeResult probe = test::FFprobe(dir_.File("out/" + files[0]));
  ASSERT_TRUE(probe.Ok);
  const test::ProbeStream* video = probe.First("video");
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->CodecName, "h264");
  EXPECT_EQ(video->Width, 400);
  EXPECT_EQ(video->Height, 300);
}

}  // namespace
}  // namespace zanto::app
