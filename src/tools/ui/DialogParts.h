#pragma once
// Pieces the trim and crop dialogs build alike: placed labels and buttons, the play and pause
// buttons, loading the player's libraries and letting go of a dialog's player.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "player/PreviewPlayer.h"

namespace zanto::tools {

QLabel* MakeLabel(QWidget* parent, const QString& text, int x, int y, int width);
QPushButton* MakeButton(QWidget* parent, const QString& text, const char* name, int x, int y,
                        int width = 75);
// The "play" and "pause" speed buttons side by side at (x, y), named by their tool tips.
void MakePlayButtons(QWidget* parent, int x, int y, QToolButton*& play, QToolButton*& pause);

// The page control on the right of the trim and crop dialogs with its one page; returns the page.
QWidget* MakeSinglePage(QWidget* parent, QTabWidget*& pages, const char* pagesName,
                        const char* pageName, const QString& caption);

// The dialog's Ok, Cancel and &Default buttons along the bottom right.
void MakeDialogButtons(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel,
                       QPushButton*& byDefault);

// Places the dialog over the middle of its parent's window.
void CentreOnParent(QDialog* dialog);

// Loads the player's libraries (the program folder's "LibAV" first) unless they are loaded.
bool EnsurePlayerLibraries(player::TPreviewPlayer& player);

// For a dialog's destructor: the handlers that reach into the dialog go first, then the
// playback ends (waiting only when there is one, since waiting runs the event loop).
void ReleasePlayer(player::TPreviewPlayer& player);

}  // namespace zanto::tools
