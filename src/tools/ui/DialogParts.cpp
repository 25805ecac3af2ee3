/*
 * Builds the shared widgets of the editing dialogs at fixed pixel places, giving them object names
 * so they can be looked up by name. Also loads the player's libraries on demand and detaches a
 * player from its dialog in a set order: handlers first, then a waiting stop only when playing,
 * then the hook.
 */
#include "tools/ui/DialogParts.h"

#include <QStyle>

#include "platform/Paths.h"

namespace zanto::tools {

QLabel* MakeLabel(QWidget* parent, const QString& text, int x, int y, int width) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(x, y, width, 18);
  return label;
}

QPushButton* MakeButton(QWidget* parent, const QString& text, const char* name, int x, int y,
                        int width) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setGeometry(x, y, width, 25);
  // Without auto-default, Enter does not press whichever of these buttons has focus.
  button->setAutoDefault(false);
  return button;
}

void MakePlayButtons(QWidget* parent, int x, int y, QToolButton*& play, QToolButton*& pause) {
  play = new QToolButton(parent);
  play->setObjectName("sbtnPlay");
  play->setIcon(parent->style()->standardIcon(QStyle::SP_MediaPlay));
  play->setToolTip("play");
  // The accessible name is the tool tip, so screen readers announce "play" and "pause".
  play->setAccessibleName(play->toolTip());
  play->setGeometry(x, y, 26, 24);
  pause = new QToolButton(parent);
  pause->setObjectName("sbtnPause");
  pause->setIcon(parent->style()->standardIcon(QStyle::SP_MediaPause));
  pause->setToolTip("pause");
  pause->setAccessibleName(pause->toolTip());
  pause->setGeometry(x + 28, y, 26, 24);
}

QWidget* MakeSinglePage(QWidget* parent, QTabWidget*& pages, const char* pagesName,
                        const char* pageName, const QString& caption) {
  pages = new QTabWidget(parent);
  pages->setObjectName(pagesName);
  pages->setGeometry(392, 30, 215, 290);
  auto* page = new QWidget;
  page->setObjectName(pageName);
  pages->addTab(page, caption);
  return page;
}

void MakeDialogButtons(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel,
                       QPushButton*& byDefault) {
  ok = MakeButton(dialog, "Ok", "btnOk", 365, 398);
  cancel = MakeButton(dialog, "Cancel", "btnCancel", 447, 398);
  byDefault = MakeButton(dialog, "&Default", "btnDefault", 529, 398);
}

void CentreOnParent(QDialog* dialog) {
  // Without a parent the dialog keeps its position; otherwise the two centres are made to
  // coincide.
  if (QWidget* parent = dialog->parentWidget())
    dialog->move(parent->window()->geometry().center() - dialog->rect().center());
}

bool EnsurePlayerLibraries(player::TPreviewPlayer& player) {
  // Nothing is loaded again once the libraries are loaded; otherwise the result of the load is
  // returned.
  if (player::TPreviewPlayer::LibrariesLoaded()) return true;
  return player.LoadLibraries(platform::ProgramFolder() + "LibAV");
}

void ReleasePlayer(player::TPreviewPlayer& player) {
  player.SetOnFileOpen(nullptr);
  player.SetOnPosition(nullptr);
  player.SetOnState(nullptr);
  // Stop(true) runs only while playing, so an idle player causes no wait.
  if (player.Playing()) player.Stop(true);
  // The hook's own state is shared with it, so a picture still in flight finds it alive.
  player.SetOnHook(nullptr);
}

}  // namespace zanto::tools
