#pragma once
// The batch driver: turns the checked rows of the file list into engine tasks, starts them
// and follows the engine's events into the rows and the progress model. The
// window program and the command-line front end drive the same class.
//
// Several tasks may convert at once (TOptions::Simultaneous, else the settings' count); each
// reports into its own entry of the progress model.
//
// Threads: Start, Pause, Resume, Cancel and every handler but the frame hook run on the main
// thread (the engine synchronises progress and preview events; terminate events are queued to
// the main thread here, in order). The frame hook runs on each running task's outputs thread
// and reads CheckedRows and the rows' records without a lock: nothing writes them while a
// batch runs.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/FileList.h"
#include "app/ProgressText.h"
#include "app/RowOutcome.h"
#include "app/Settings.h"
#include "engine/FFmpegEngine.h"
#include "formats/FormatStore.h"
#include "platform/Bitmap24.h"

namespace zanto::app {

enum TBatchState { bsIdle, bsPreparing, bsConverting, bsPaused, bsStopping };

// One running task's progress.
struct TTaskProgress {
  int TaskIndex = -1;
  int Percent = 0;                       // 0..100, kept while the total is unknown
  int Fps = -1;                          // -1 unknown
  std::optional<int64_t> SecondsLeft;    // once it can be estimated
  int64_t CurrentDurationUs = 0;
  int64_t TotalDurationUs = -1;
  int64_t SizeBytes = 0;
};

// What the progress window shows. Several tasks may run at once: each is in Running, and the
// single fields (task, bar, labels) show the first of them, the one that started first.
struct TProgressModel {
  int TaskIndex = -1;
  int FileBar = 0;  // 0..100
  int Fps = -1;                          // frames per second of the running task; -1 unknown
  std::optional<int64_t> SecondsLeft;    // of the running task, once it can be estimated
  int64_t CurrentDurationUs = 0;
  int64_t TotalDurationUs = -1;
  TProgressLabels Labels;
  std::string FileLabel;
  bool PauseEnabled = true;
  bool ResumeEnabled = false;
  bool OpenFolderAfter = true;   // "Open the output folder after conversion", checked at every show
  bool ShutDownAfter = false;    // "Shut down computer after conversion", kept between batches
  std::vector<TTaskProgress> Running;  // in task order
  int ChangedTaskIndex = -1;           // the task whose progress or end changed the model last
};

// The end of one task, for reports.
struct TTaskResult {
  int Row = -1;
  std::string Source;
  std::string Destination;
  bool Ended = false;
  bool Finished = false;
  bool Failed = false;
  std::string Message;
  TRowOutcome Outcome = TRowOutcome::None;
  // What the conversion should reach, and the output time its longest stream reached.
  TExpectedSpan Expected;
  int64_t ReachedUs = -1;
  int LastPercent = -1;        // the row's last percentage; -1 none yet
  // A stopped conversion's part: where it was kept (empty when it was removed or none was
  // written).
  std::string PartKeptAs;
};

// What a stop does with the part of a file converted so far.
enum class TPartialFiles {
  KeepMarked,  // renamed "name_(new)_(incomplete).ext", so that it cannot pass for a whole file
  Delete,
};

class TBatchDriver {
 public:
  TBatchDriver(engine::TFFmpegEngine& engine, TFileList& list, TSettings& settings,
               const formats::TFormatStore& store);
  ~TBatchDriver();
  TBatchDriver(const TBatchDriver&) = delete;
  TBatchDriver& operator=(const TBatchDriver&) = delete;

  // Options of the front end.
  struct TOptions {
    // Rows whose file cannot be opened are reported in Results and left out, instead of ending
    // the start procedure (the command line converts the rest of its files).
    bool SkipUnreadableRows = false;
    // Replaces the format's zoom mode for every row (after the format's own is copied).
    std::optional<std::string> ZoomOverride;
    std::optional<int> FormatCodeOverride;
    // Replace every row's choice of sound track and of keeping subtitles.
    std::optional<std::string> AudioTrackOverride;
    std::optional<std::string> SubtitlesOverride;
    // Writes into this folder instead of the settings' output folder (created when missing).
    std::optional<std::string> OutputDirOverride;
    // Builds every row's task and reports its options through OnTaskOptions, then removes the
    // tasks again: Start converts nothing and returns False, with Results and SkippedResults
    // filled as for a real start.
    bool BuildOnly = false;
    // Whether the engine makes preview pictures for the progress window.
    bool Preview = true;
    // Passes the pictures of rows without edits through the frame hook too (by default only
    // rows with effects or a watermark pay for the picture's round trip to a bitmap), so that
    // a handler set on the engine sees, and may hold, every conversion.
    bool HookEveryRow = false;
    // How many files convert at once, instead of the settings' count (kept within 1 and the
    // number of processor cores).
    std::optional<int> Simultaneous;
  };
  void SetOptions(TOptions options) { Options_ = std::move(options); }

  // Hooks into the windows (all called on the main thread).
  std::function<void()> OnStopPreview;        // before the tasks are built
  std::function<void()> OnShowProgress;       // the batch started: show the progress window
  std::function<void()> OnProgressChanged;    // labels, bar or a row cell changed
  std::function<void()> OnBatchEnded;         // idle again: close the progress window
  // A row's task was built: the options the engine was given for it.
  std::function<void(const TTaskResult&, const engine::TInputOptions&, const engine::TOutputOptions&)>
      OnTaskOptions;

  // The start procedure. Returns True when tasks were started. A warning (no checked row) is
  // shown through the message box; an error that ends the procedure is raised to the caller
  // (the application's error report), with nothing started.
  bool Start();
  void Pause();
  void Resume();
  // Stops the batch and waits for the tasks (keeps the main thread's queue running). The
  // parts of the files that were being converted are kept under marked names or deleted.
  void Cancel(TPartialFiles partial = TPartialFiles::KeepMarked);
  // The exit share: detach from the engine's events and stop with waiting.
  void Detach();

  TBatchState State() const { return State_; }
  const std::vector<int>& CheckedRows() const { return CheckedRows_; }
  // One entry per task, in task order.
  const std::vector<TTaskResult>& Results() const { return Results_; }
  // Rows left out because their file could not be opened (SkipUnreadableRows).
  const std::vector<TTaskResult>& SkippedResults() const { return SkippedResults_; }
  // The files of the last start that did not convert whole (failed, stopped, or whose source
  // ends early), in list order: what the batch's summary lists.
  std::vector<TTaskResult> Problems() const;
  // Whether a file is being converted now (a stop would cut one short).
  bool Converting() const { return State_ == bsConverting || State_ == bsPaused; }
  TProgressModel& Progress() { return Progress_; }
  const platform::TBitmap24& LastPreview() const { return LastPreview_; }
  // The main window's show creates a new, empty last preview picture.
  void ResetLastPreview() { LastPreview_.SetSize(0, 0); }

 private:
  void AttachEvents();
  // The format the batch converts to.
  int FormatCode() const;
  // False, after saying so, when the preset file has no settings for the format.
  bool FormatHasPreset() const;
  // For a format that copies the streams: False, after saying which checked rows have edits
  // that a copy cannot apply.
  bool CopiedRowsWithoutEdits();
  void AddRowTask(int row, std::set<std::string>& taken);
  void HandleProgress(const engine::TProgressInfo& info);
  void HandleTerminate(const engine::TTerminateInfo& info);
  // The row and the result of an ended task say how it ended.
  void RecordOutcome(TTaskResult& result, const engine::TTerminateInfo& info);
  // A stopped task's part: deleted or renamed, as the stop asked.
  void HandlePart(TTaskResult& result);
  void HandlePreview(const engine::TPreviewInfo& info);
  void HandleHook(engine::THookInfo& info);
  void AfterConversion();
  void FinishBatchWhenAllEnded();
  TTaskProgress& RunningTask(int taskIndex);
  // Copies the first running task into the model's single fields.
  void ShowFirstRunning();

  engine::TFFmpegEngine& Engine_;
  TFileList& List_;
  TSettings& Settings_;
  const formats::TFormatStore& Store_;
  TOptions Options_;
  TBatchState State_ = bsIdle;
  std::vector<int> CheckedRows_;
  std::vector<TTaskResult> Results_;
  std::vector<TTaskResult> SkippedResults_;
  TProgressModel Progress_;
  std::map<int, TTimeLeftEstimate> TimeLeft_;  // by task
  platform::TBitmap24 LastPreview_;
  // Set while the driver lives; queued terminate handling checks it before touching anything.
  std::shared_ptr<bool> Alive_ = std::make_shared<bool>(true);
  int InEngineEvent_ = 0;  // depth of synchronised engine events now running (main thread)
  bool BatchEndPending_ = false;  // the engine said the batch ended; some task ends may follow
  TPartialFiles PartialFiles_ = TPartialFiles::KeepMarked;  // of the stop under way
};

// The engine's thread priority for the settings key "priority" (0 idle, 1 normal, 2 lower,
// 3 lowest); nothing for any other value.
std::optional<engine::TThreadPriority> PriorityFromSetting(int priority);

}  // namespace zanto::app
