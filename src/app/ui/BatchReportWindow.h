#pragma once
// The batch's summary: shown when a batch ends with files that failed, were stopped or whose
// source ends early. It lists those files with their reasons and offers the batch's log, to
// read and to copy.
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "app/BatchDriver.h"

namespace zanto::app {

class TfrmBatchReport : public QDialog {
 public:
  explicit TfrmBatchReport(QWidget* parent);

  QLabel* lblSummary;
  QTreeWidget* lvProblems;  // File, Result, Reason
  QPlainTextEdit* edLog;    // the batch's log, read-only; hidden until asked for
  QPushButton* btnShowLog;
  QPushButton* btnCopyLog;
  QPushButton* btnClose;

  // Fills the window; converted is the number of files that converted whole.
  void ShowReport(const std::vector<TTaskResult>& problems, int converted, const std::string& log);
};

// The summary's first line: "1 file did not convert whole; 2 converted." and the like.
std::string BatchReportSummary(int problems, int converted);

}  // namespace zanto::app
