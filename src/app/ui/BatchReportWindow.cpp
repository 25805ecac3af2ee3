/*
 * Builds the batch report dialog and fills it. The constructor lays out a summary label, a
 * three-column problem list, a hidden read-only log box and a row of buttons. ShowReport refills
 * all of these for one batch, taking its first line from BatchReportSummary, which uses Files for
 * singular or plural. Each ShowReport also hides the log again, so a reused window always opens on
 * the list rather than the log.
 */
#include "app/ui/BatchReportWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <filesystem>

namespace zanto::app {
namespace {

// Singular only for exactly one: Files(1) gives "1 file", while Files(0) and Files(2) give "0
// files" and "2 files".
std::string Files(int count) { return std::to_string(count) + (count == 1 ? " file" : " files"); }

}  // namespace

std::string BatchReportSummary(int problems, int converted) {
  std::string text = Files(problems) + " did not convert whole";
  // The converted part is left out when nothing converted: (1, 0) gives "1 file did not convert
  // whole." and (2, 3) gives "2 files did not convert whole; 3 files converted."
  if (converted > 0) text += "; " + Files(converted) + " converted";
  return text + ".";
}

TfrmBatchReport::TfrmBatchReport(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Conversion Report");
  setSizeGripEnabled(true);
  resize(780, 360);
  auto* layout = new QVBoxLayout(this);

  lblSummary = new QLabel(this);
  lblSummary->setWordWrap(true);
  layout->addWidget(lblSummary);

  lvProblems = new QTreeWidget(this);
  lvProblems->setRootIsDecorated(false);
  lvProblems->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvProblems->setWordWrap(true);
  lvProblems->setHeaderLabels({"File", "Result", "Reason"});
  lvProblems->header()->setStretchLastSection(true);
  lvProblems->setAccessibleName("Files that did not convert whole");
  layout->addWidget(lvProblems, 1);

  edLog = new QPlainTextEdit(this);
  edLog->setReadOnly(true);
  edLog->setLineWrapMode(QPlainTextEdit::NoWrap);
  edLog->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  edLog->setAccessibleName("Log of the batch");
  edLog->setVisible(false);
  layout->addWidget(edLog, 1);

  auto* buttons = new QHBoxLayout;
  btnShowLog = new QPushButton("Show &Log", this);
  btnCopyLog = new QPushButton("&Copy Log", this);
  btnClose = new QPushButton("Close", this);
  // Close alone is the default button; with auto-default off, Enter does not press whichever of
  // the other two has focus.
  for (QPushButton* b : {btnShowLog, btnCopyLog}) b->setAutoDefault(false);
  btnClose->setDefault(true);
  buttons->addWidget(btnShowLog);
  buttons->addWidget(btnCopyLog);
  buttons->addStretch();
  buttons->addWidget(btnClose);
  layout->addLayout(buttons);

  // The button's caption, with its &L shortcut, follows the log's visibility on every click.
  connect(btnShowLog, &QPushButton::clicked, this, [this] {
    const bool show = !edLog->isVisible();
    edLog->setVisible(show);
    btnShowLog->setText(show ? "Hide &Log" : "Show &Log");
  });
  connect(btnCopyLog, &QPushButton::clicked, this,
          [this] { QApplication::clipboard()->setText(edLog->toPlainText()); });
  connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmBatchReport::ShowReport(const std::vector<TTaskResult>& problems, int converted,
                                 const std::string& log) {
  lblSummary->setText(QString::fromStdString(BatchReportSummary(static_cast<int>(problems.size()), converted)));
  // Rows from an earlier report go first, so a reused window lists only this batch.
  lvProblems->clear();
  for (const TTaskResult& r : problems) {
    auto* item = new QTreeWidgetItem(lvProblems);
    // The cell shows only the file name; the tool tip holds the full source path.
    item->setText(0, QString::fromStdString(std::filesystem::path(r.Source).filename().string()));
    item->setToolTip(0, QString::fromStdString(r.Source));
    item->setText(1, QString::fromStdString(OutcomeName(r.Outcome)));
    item->setText(2, QString::fromStdString(r.Message));
    item->setToolTip(2, QString::fromStdString(r.Message));
  }
  // Only the first two columns are fitted; the Reason column stretches over what is left.
  lvProblems->resizeColumnToContents(0);
  lvProblems->resizeColumnToContents(1);
  // An empty log shows a placeholder, and Copy is disabled below so that the placeholder never
  // reaches the clipboard.
  edLog->setPlainText(log.empty() ? QString("Nothing was logged.") : QString::fromStdString(log));
  btnCopyLog->setEnabled(!log.empty());
  // The log is hidden and the button reset, whatever state the previous report left them in.
  edLog->setVisible(false);
  btnShowLog->setText("Show &Log");
}

}  // namespace zanto::app
