#include "app/BatchDriver.h"

#include <algorithm>
#include <filesystem>
#include <thread>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/DestinationName.h"
#include "app/OutputFolder.h"
#include "app/RowEdits.h"
#include "app/SubtitleFiles.h"
#include "engine/FFmpegException.h"
#include "formats/CatalogueTables.h"
#include "formats/OptionBuilder.h"
#include "media/MediaProbe.h"
#include "platform/MainThread.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"

namespace zanto::app {
namespace {

using namespace std::chrono_literals;

// Marks the time spent inside a synchronised engine event.
struct TEventScope {
  explicit TEventScope(int& depth) : Depth(depth) { ++Depth; }
  ~TEventScope() { --Depth; }
  int& Depth;
};

// Closes the engine's probe however the row's set-up ends.
struct ProbeCloser {
  media::TMediaProbe& Probe;
  ~ProbeCloser() { Probe.CloseFile(); }
};

formats::TSourceVideo SourceOf(media::TMediaProbe& probe) {
  formats::TSourceVideo source;
  source.AudioStreamCount = std::max(probe.AudioStreamCount(), 0);
  // The first moving picture describes the source; cover pictures beside the sound (an album
  // cover) are no video to convert.
  int covers = 0;
  bool described = false;
  for (int i = 0; i < probe.StreamCount(); ++i) {
    media::TVideoStreamInfo video;
    if (!probe.IsVideoStream(i) || !probe.GetVideoStreamInfo(i, video)) continue;
    if (video.AttachedPicture) {
      ++covers;
      continue;
    }
    ++source.VideoStreamCount;
    if (described) continue;
    described = true;
    source.Width = video.Width;
    source.Height = video.Height;
    source.BitRate = video.BitRate;
    if (video.SampleAspectNum > 0 && video.SampleAspectDen > 0)
      source.SampleAspect = static_cast<double>(video.SampleAspectNum) / video.SampleAspectDen;
    // The engine turns such a source upright before anything else: its columns become rows.
    if (video.Rotation == 90 || video.Rotation == 270) {
      std::swap(source.Width, source.Height);
      source.SampleAspect = 1.0 / source.SampleAspect;
    }
  }
  source.CoverOnly = covers > 0 && source.VideoStreamCount == 0;
  bool defaultMarked = false;
  for (int i = 0; i < probe.StreamCount(); ++i) {
    media::TStreamInfo stream;
    if (!probe.GetStreamInfo(i, stream)) continue;
    if (stream.Kind == AVMEDIA_TYPE_AUDIO) source.AudioLanguages.push_back(stream.Language);
    if (stream.Kind != AVMEDIA_TYPE_SUBTITLE) continue;
    // The engine takes the track marked as the default, else the first.
    if (!defaultMarked && stream.Default) {
      defaultMarked = true;
      source.DefaultSubtitle = source.SubtitleCodecs.size();
    }
    source.SubtitleCodecs.push_back(stream.Codec);
  }
  const TSubtitleFile beside = SubtitleFileBeside(probe.FileName());
  source.SubtitleFile = beside.Path;
  source.SubtitleFileCodec = beside.Codec;
  source.SubtitleFileLanguage = beside.Language;
  return source;
}

// The length the source declares for what the output keeps: the longer of its first picture
// and first sound stream (a sound track may end before the pictures, and the reverse), else
// the file's. Unknown when the library guessed it from the bit rate.
int64_t DeclaredLength(media::TMediaProbe& probe, const engine::TOutputOptions& output) {
  media::TFileStreamInfo file;
  probe.GetFileStreamInfo(file);
  if (file.DurationGuessed) return -1;
  int64_t longest = -1;
  if (!output.DisableVideo && probe.VideoStreamCount() > 0) {
    media::TVideoStreamInfo video;
    if (probe.GetVideoStreamInfo(probe.FirstVideoStream(), video) && !video.AttachedPicture)
      longest = std::max(longest, video.Duration);
  }
  if (!output.DisableAudio && probe.AudioStreamCount() > 0) {
    media::TAudioStreamInfo audio;
    if (probe.GetAudioStreamInfo(probe.FirstAudioStream(), audio)) longest = std::max(longest, audio.Duration);
  }
  return longest > 0 ? longest : file.Duration;
}

// A row about to be converted again shows nothing of its last conversion.
void ClearOutcome(TFileRow& row) {
  row.SubItems[colProgress].clear();
  row.Outcome = TRowOutcome::None;
  row.OutcomeMessage.clear();
  row.WrittenFile.clear();
}

}  // namespace

std::optional<engine::TThreadPriority> PriorityFromSetting(int priority) {
  switch (priority) {
    case 0: return engine::tpIdle;
    case 1: return engine::tpNormal;
    case 2: return engine::tpLower;
    case 3: return engine::tpLowest;
    default: return std::nullopt;
  }
}

TBatchDriver::TBatchDriver(engine::TFFmpegEngine& engine, TFileList& list, TSettings& settings,
                           const formats::TFormatStore& store)
    : Engine_(engine), List_(list), Settings_(settings), Store_(store) {
  Engine_.SetPreviewBitmap(true);
  AttachEvents();
}

TBatchDriver::~TBatchDriver() {
  Detach();
  *Alive_ = false;
}

void TBatchDriver::AttachEvents() {
  Engine_.SetOnProgress([this](engine::TCustomFFmpegEngine*, engine::PProgressInfo info) {
    HandleProgress(*info);
  });
  Engine_.SetOnPreviewBitmap([this](engine::TCustomFFmpegEngine*, engine::TPreviewInfo info) {
    HandlePreview(info);
  });
  Engine_.SetOnCustomHook([this](engine::TCustomFFmpegEngine*, engine::PHookInfo info) {
    HandleHook(*info);
  });
  // Terminate events come from short-lived engine threads; everything they change belongs to
  // the main thread, so they are queued there in the order they arrive.
  Engine_.SetOnTerminate([this, alive = Alive_](engine::TCustomFFmpegEngine*, engine::TTerminateInfo info) {
    platform::TMainThread::Queue([this, alive, info] {
      if (*alive) HandleTerminate(info);
    });
  });
}

void TBatchDriver::Detach() {
  Engine_.SetOnCustomHook(nullptr);
  Engine_.SetOnProgress(nullptr);
  Engine_.SetOnTerminate(nullptr);
  Engine_.Stop(true);
}

bool TBatchDriver::Start() {
  if (auto priority = PriorityFromSetting(Settings_.Priority())) Engine_.SetThreadPriority(*priority);
  const int checked = List_.CheckedCount();
  CheckedRows_.clear();
  CheckedRows_.reserve(static_cast<size_t>(checked));
  Results_.clear();
  SkippedResults_.clear();
  if (OnStopPreview) OnStopPreview();
  Engine_.ClearTasks();
  if (checked == 0) {
    platform::TMessageBox::Show("Please select a file by clicking the check box!", "Warning",
                                platform::MB_OK);
    return false;
  }
  if (!FormatHasPreset() || !CopiedRowsWithoutEdits()) return false;
  // Copied pictures are never decoded: there is nothing to show while they are written.
  Engine_.SetPreviewBitmap(Options_.Preview && !formats::IsStreamCopyCode(FormatCode()));
  State_ = bsPreparing;
  std::set<std::string> taken;
  for (int row = 0; row < List_.Count(); ++row) {
    if (!List_.Row(row).Checked) continue;
    if (!Options_.BuildOnly) ClearOutcome(List_.Row(row));
    try {
      AddRowTask(row, taken);
    } catch (const std::exception& e) {
      if (!Options_.SkipUnreadableRows) {
        State_ = bsIdle;
        throw;
      }
      TTaskResult failed;
      failed.Row = row;
      failed.Source = List_.Row(row).Caption;
      failed.Ended = failed.Failed = true;
      failed.Message = e.what();
      failed.Outcome = TRowOutcome::Failed;
      if (!Options_.BuildOnly) {
        TFileRow& fileRow = List_.Row(row);
        fileRow.Outcome = TRowOutcome::Failed;
        fileRow.OutcomeMessage = failed.Message;
        fileRow.SubItems[colProgress] = OutcomeCellText(TRowOutcome::Failed);
      }
      SkippedResults_.push_back(failed);
    }
  }
  if (Options_.BuildOnly) Engine_.ClearTasks();
  if (CheckedRows_.empty() || Options_.BuildOnly) {
    State_ = bsIdle;
    return false;
  }
  Progress_.TaskIndex = -1;
  Progress_.FileBar = 0;
  Progress_.Fps = -1;
  Progress_.SecondsLeft.reset();
  Progress_.CurrentDurationUs = 0;
  Progress_.TotalDurationUs = -1;
  Progress_.Labels = {};
  Progress_.FileLabel.clear();
  Progress_.PauseEnabled = true;
  Progress_.ResumeEnabled = false;
  Progress_.OpenFolderAfter = true;
  Progress_.Running.clear();
  Progress_.ChangedTaskIndex = -1;
  TimeLeft_.clear();
  BatchEndPending_ = false;
  PartialFiles_ = TPartialFiles::KeepMarked;
#if defined(__GLIBC__)
  // Probing every file leaves freed pages in the allocator's arenas; give them back before the
  // conversions need their own.
  malloc_trim(0);
#endif
  const int simultaneous = Options_.Simultaneous.value_or(Settings_.Simultaneous());
  Engine_.StartTask(std::clamp(simultaneous, 1, TSettings::MaxSimultaneous()));
  State_ = bsConverting;
  if (OnShowProgress) OnShowProgress();
  return true;
}

int TBatchDriver::FormatCode() const {
  return Options_.FormatCodeOverride.value_or(Settings_.FormatCode());
}

bool TBatchDriver::FormatHasPreset() const {
  const int code = FormatCode();
  if (Store_.HasPreset(code)) return true;
  platform::TMessageBox::Show("The settings of format " + std::to_string(code) + " are missing from " +
                                  Store_.FormatFileName() +
                                  ".\n\nThe program's data files are missing or damaged: please "
                                  "reinstall the program.",
                              "Error", platform::MB_OK | platform::MB_ICONERROR);
  return false;
}

bool TBatchDriver::CopiedRowsWithoutEdits() {
  if (!formats::IsStreamCopyCode(FormatCode())) return true;
  // A copy keeps the source's pictures as they are: a crop, an effect or a watermark cannot be
  // applied. The trim can (the copy starts at a key picture).
  std::string names;
  for (int row = 0; row < List_.Count(); ++row) {
    const TFileRow& fileRow = List_.Row(row);
    if (!fileRow.Checked || !fileRow.Record) continue;
    const TlvFilesRecord& r = *fileRow.Record;
    const bool cropped = r.CropTop != 0 || r.CropBottom != 0 || r.CropLeft != 0 || r.CropRight != 0;
    if (cropped || tools::ChangesPictures(r.Render)) names += "\n" + fileRow.Caption;
  }
  if (names.empty()) return true;
  platform::TMessageBox::Show(
      "These files are cropped or have effects or a watermark, which a format that copies the "
      "streams cannot apply:" + names +
          "\n\nRemove their edits or choose a format that converts the pictures.",
      "Warning", platform::MB_OK);
  return false;
}

void TBatchDriver::AddRowTask(int row, std::set<std::string>& taken) {
  TFileRow& fileRow = List_.Row(row);
  TlvFilesRecord& record = *fileRow.Record;
  engine::TInputOptions input;
  input.FileName = fileRow.Caption;

  media::TMediaProbe& probe = Engine_.MediaProbe();
  ProbeCloser closer{probe};
  if (!probe.LoadFile(fileRow.Caption, ""))
    throw engine::FFmpegException(probe.LastErrorMessage());
  if (record.TrimStart >= 0) input.StartTime = record.TrimStart;

  const int code = FormatCode();
  const std::string ext = Store_.FileExt(code);
  const std::string destination =
      Options_.OutputDirOverride
          ? MakeDestinationNameIn(*Options_.OutputDirOverride, probe.FileName(), "." + ext, taken)
          : MakeDestinationName(Settings_, probe.FileName(), "." + ext, taken);
  record.ZoomMode = Store_.ReadChoice(code, "parazoom", "lbox");
  if (Options_.ZoomOverride) record.ZoomMode = *Options_.ZoomOverride;

  engine::TOutputOptions output;
  output.FileName = destination;
  formats::TRowEdits edits;
  edits.ZoomMode = record.ZoomMode;
  edits.CropTop = record.CropTop;
  edits.CropLeft = record.CropLeft;
  edits.CropBottom = record.CropBottom;
  edits.CropRight = record.CropRight;
  edits.AudioTrack = Options_.AudioTrackOverride.value_or(record.AudioTrack);
  edits.Subtitles = Options_.SubtitlesOverride.value_or(record.Subtitles);
  const formats::TSourceVideo source = SourceOf(probe);
  const std::string cannotHold = formats::CannotHoldReason(Store_, code, source);
  if (!cannotHold.empty()) throw engine::FFmpegException(cannotHold);
  formats::BuildConversionOptions(Store_, code, edits, source, output, input);
  // The trimmed part ends where the user said: the output's recording time is its length.
  if (record.TrimLength > 0) output.RecordingTime = record.TrimLength;
  // A copied stream is never decoded, so no picture passes the hook; a row without edits has
  // nothing to draw, and its pictures go to the encoder without the 24-bit copy.
  output.CustomHook = output.VideoCodec != "copy" && (Options_.HookEveryRow || !record.HasNoFrameEdits());

  const int task = Engine_.AddTask(fileRow.Caption, &input);
  if (task < 0) throw engine::FFmpegException(Engine_.LastError());
  if (!Engine_.SetOutputFile(task, destination, &output)) {
    const std::string error = Engine_.LastError();
    Engine_.RemoveTask(task);
    throw engine::FFmpegException(error);
  }
  taken.insert(destination);
  CheckedRows_.push_back(row);
  TTaskResult result;
  result.Row = row;
  result.Source = fileRow.Caption;
  result.Destination = destination;
  result.Expected.StartUs = std::max<int64_t>(record.TrimStart, 0);
  result.Expected.TrimLengthUs = record.TrimLength;
  result.Expected.DeclaredUs = DeclaredLength(probe, output);
  Results_.push_back(result);
  if (OnTaskOptions) OnTaskOptions(result, input, output);
}

TTaskProgress& TBatchDriver::RunningTask(int taskIndex) {
  auto& running = Progress_.Running;
  auto at = std::lower_bound(running.begin(), running.end(), taskIndex,
                             [](const TTaskProgress& p, int index) { return p.TaskIndex < index; });
  if (at == running.end() || at->TaskIndex != taskIndex) {
    at = running.insert(at, TTaskProgress{});
    at->TaskIndex = taskIndex;
  }
  return *at;
}

void TBatchDriver::ShowFirstRunning() {
  if (Progress_.Running.empty()) return;
  const TTaskProgress& first = Progress_.Running.front();
  Progress_.TaskIndex = first.TaskIndex;
  Progress_.FileBar = first.Percent;
  Progress_.Fps = first.Fps;
  Progress_.SecondsLeft = first.SecondsLeft;
  Progress_.CurrentDurationUs = first.CurrentDurationUs;
  Progress_.TotalDurationUs = first.TotalDurationUs;
  Progress_.Labels = MakeProgressLabels(first.CurrentDurationUs, first.TotalDurationUs, first.SizeBytes,
                                        first.TaskIndex, Engine_.TaskCount());
  Progress_.FileLabel =
      ShortFileLabel(List_.Row(CheckedRows_[static_cast<size_t>(first.TaskIndex)]).Caption);
}

void TBatchDriver::HandleProgress(const engine::TProgressInfo& info) {
  if (info.TaskIndex < 0 || info.TaskIndex >= static_cast<int>(CheckedRows_.size())) return;
  // A report may still be on its way when its task's end has been handled.
  TTaskResult& result = Results_[static_cast<size_t>(info.TaskIndex)];
  if (result.Ended) return;
  result.ReachedUs = std::max(result.ReachedUs, info.LongestStreamDuration);
  TFileRow& row = List_.Row(CheckedRows_[static_cast<size_t>(info.TaskIndex)]);
  const auto now = TTimeLeftEstimate::Clock::now();
  auto [estimate, first] = TimeLeft_.try_emplace(info.TaskIndex);
  if (first) estimate->second.Restart(now, info.CurrentDuration);
  TTaskProgress& task = RunningTask(info.TaskIndex);
  task.Fps = info.FPS;
  task.SecondsLeft = estimate->second.SecondsLeft(now, info.CurrentDuration, info.TotalDuration);
  task.CurrentDurationUs = info.CurrentDuration;
  task.TotalDurationUs = info.TotalDuration;
  task.SizeBytes = info.CurrentSize;
  if (auto percent = ProgressPercent(info.CurrentDuration, info.TotalDuration)) {
    task.Percent = *percent;
    result.LastPercent = *percent;
    row.SubItems[colProgress] = std::to_string(*percent) + "%";
  }
  ShowFirstRunning();
  Progress_.ChangedTaskIndex = info.TaskIndex;
  const TEventScope scope(InEngineEvent_);
  if (OnProgressChanged) OnProgressChanged();
}

void TBatchDriver::HandlePreview(const engine::TPreviewInfo& info) {
  if (info.Bitmap && info.Bitmap->Width() > 0 && info.Bitmap->Height() > 0)
    LastPreview_.Assign(*info.Bitmap);
}

void TBatchDriver::HandleHook(engine::THookInfo& info) {
  if (info.TaskIndex < 0 || info.TaskIndex >= static_cast<int>(CheckedRows_.size())) return;
  const TlvFilesRecord& record = *List_.Row(CheckedRows_[static_cast<size_t>(info.TaskIndex)]).Record;
  if (record.HasNoFrameEdits()) {
    // Nothing to draw: the frames go to the encoder untouched, with no colour round trip.
    info.Update = false;
    info.StopHook = true;
    return;
  }
  static const int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  RenderRowEdits(*info.Bitmap, record.Render, threads);
}

void TBatchDriver::HandleTerminate(const engine::TTerminateInfo& info) {
  // Each end arrives from its own short-lived engine thread, so the batch's end may be queued
  // before the last task's: the batch ends once both are in.
  if (info.TaskIndex < 0) {
    BatchEndPending_ = true;
    FinishBatchWhenAllEnded();
    return;
  }
  if (info.TaskIndex >= static_cast<int>(Results_.size())) return;
  TTaskResult& result = Results_[static_cast<size_t>(info.TaskIndex)];
  result.Ended = true;
  result.Finished = info.Finished;
  result.Failed = info.Exception;
  result.Message = info.ExceptionMsg;
  RecordOutcome(result, info);
  auto& running = Progress_.Running;
  running.erase(std::remove_if(running.begin(), running.end(),
                               [&](const TTaskProgress& p) { return p.TaskIndex == info.TaskIndex; }),
                running.end());
  TimeLeft_.erase(info.TaskIndex);
  Progress_.ChangedTaskIndex = info.TaskIndex;
  if (info.Finished && running.empty()) Progress_.FileBar = 100;
  ShowFirstRunning();
  if (OnProgressChanged) OnProgressChanged();
  // Tasks running side by side end in any order: what follows a conversion waits for the last
  // of them, and needs the batch's last file converted.
  const bool allEnded =
      std::all_of(Results_.begin(), Results_.end(), [](const TTaskResult& r) { return r.Ended; });
  // A row left out at the start after the last task is the batch's last file, and it failed.
  const bool lastRowFailedEarly =
      !SkippedResults_.empty() && SkippedResults_.back().Row > Results_.back().Row;
  if (allEnded && Results_.back().Finished && !lastRowFailedEarly) AfterConversion();
  FinishBatchWhenAllEnded();
}

void TBatchDriver::RecordOutcome(TTaskResult& result, const engine::TTerminateInfo& info) {
  if (info.Exception) {
    result.Outcome = TRowOutcome::Failed;
    if (result.Message.empty()) result.Message = "The conversion failed.";
  } else if (info.Finished) {
    result.Message = EarlyEndMessage(result.Expected, result.ReachedUs);
    result.Outcome = result.Message.empty() ? TRowOutcome::Converted : TRowOutcome::Short;
  } else {
    result.Outcome = TRowOutcome::Stopped;
    HandlePart(result);
  }
  TFileRow& row = List_.Row(CheckedRows_[static_cast<size_t>(info.TaskIndex)]);
  row.Outcome = result.Outcome;
  row.OutcomeMessage = result.Message;
  row.SubItems[colProgress] = OutcomeCellText(result.Outcome);
  // The column shows the file written, which the names of the next start pass over.
  const bool wrote = result.Outcome == TRowOutcome::Converted || result.Outcome == TRowOutcome::Short;
  if (wrote && Settings_.KeepSourceDate()) {
    std::error_code ec;
    const auto sourceTime = std::filesystem::last_write_time(result.Source, ec);
    if (!ec) std::filesystem::last_write_time(result.Destination, sourceTime, ec);
  }
  row.WrittenFile = wrote ? result.Destination : result.PartKeptAs;
  if (!row.WrittenFile.empty())
    row.SubItems[colDestination] = std::filesystem::path(row.WrittenFile).filename().string();
}

void TBatchDriver::HandlePart(TTaskResult& result) {
  std::error_code ec;
  if (result.Destination.empty() || !std::filesystem::exists(result.Destination, ec)) {
    result.Message = "Stopped before its conversion began.";
    return;
  }
  const std::string at =
      result.LastPercent >= 0 ? "Stopped at " + std::to_string(result.LastPercent) + "%. " : "Stopped. ";
  if (PartialFiles_ == TPartialFiles::Delete) {
    std::filesystem::remove(result.Destination, ec);
    result.Message = at + (ec ? "The part converted so far could not be removed: " + ec.message() + "."
                              : "The part converted so far was removed.");
    if (ec) result.PartKeptAs = result.Destination;
    return;
  }
  const std::string kept = IncompleteName(result.Destination);
  std::filesystem::rename(result.Destination, kept, ec);
  result.PartKeptAs = ec ? result.Destination : kept;
  result.Message = at + "The part converted so far is kept as " +
                   std::filesystem::path(result.PartKeptAs).filename().string() + ".";
}

std::vector<TTaskResult> TBatchDriver::Problems() const {
  std::vector<TTaskResult> problems;
  for (const auto* results : {&SkippedResults_, &Results_})
    for (const TTaskResult& r : *results)
      if (r.Outcome == TRowOutcome::Failed || r.Outcome == TRowOutcome::Stopped || r.Outcome == TRowOutcome::Short)
        problems.push_back(r);
  std::stable_sort(problems.begin(), problems.end(),
                   [](const TTaskResult& a, const TTaskResult& b) { return a.Row < b.Row; });
  return problems;
}

void TBatchDriver::FinishBatchWhenAllEnded() {
  if (!BatchEndPending_) return;
  if (!std::all_of(Results_.begin(), Results_.end(), [](const TTaskResult& r) { return r.Ended; }))
    return;
  BatchEndPending_ = false;
  // The engine marks the batch terminated before it delivers the batch's end.
  if (Engine_.AllTerminated()) Engine_.ClearTasks();
  State_ = bsIdle;
  if (OnBatchEnded) OnBatchEnded();
}

void TBatchDriver::AfterConversion() {
  if (Progress_.OpenFolderAfter) OpenOutputFolder(Settings_, Settings_.OutPutDir());
  if (Progress_.ShutDownAfter) platform::PowerOffComputer();
}

void TBatchDriver::Pause() {
  if (State_ != bsConverting) return;
  Engine_.Pause();
  for (auto& [task, estimate] : TimeLeft_) estimate.Pause(TTimeLeftEstimate::Clock::now());
  State_ = bsPaused;
  Progress_.PauseEnabled = false;
  Progress_.ResumeEnabled = true;
  if (OnProgressChanged) OnProgressChanged();
}

void TBatchDriver::Resume() {
  if (State_ != bsPaused) return;
  Engine_.Resume();
  for (auto& [task, estimate] : TimeLeft_) estimate.Resume(TTimeLeftEstimate::Clock::now());
  State_ = bsConverting;
  Progress_.PauseEnabled = true;
  Progress_.ResumeEnabled = false;
  if (OnProgressChanged) OnProgressChanged();
}

void TBatchDriver::Cancel(TPartialFiles partial) {
  if (State_ != bsConverting && State_ != bsPaused) return;
  PartialFiles_ = partial;
  if (InEngineEvent_ > 0) {
    // Called from a progress or preview event: its conversion thread waits for the event to
    // return, so waiting for that thread here would never end. Stop once the event is over.
    platform::TMainThread::Queue([this, alive = Alive_, partial] {
      if (*alive) Cancel(partial);
    });
    return;
  }
  State_ = bsStopping;
  Engine_.Stop(true);
  // The batch event follows the last task's end; wait for it so the caller sees the idle state.
  platform::TMainThread::WaitPumping([this] { return State_ == bsIdle; }, 30s);
}

}  // namespace zanto::app
