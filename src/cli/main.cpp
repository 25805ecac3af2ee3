// zanto-convert: the converter without windows. The same batch driver as the window program
// turns the files into engine tasks; this front end prints progress and a summary.
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <vector>

#include "app/BatchDriver.h"
#include "app/FileList.h"
#include "app/GlobalObject.h"
#include "app/MainShell.h"
#include "app/Settings.h"
#include "cli/CliOptions.h"
#include "cli/JsonLines.h"
#include "cli/OptionsReport.h"
#include "cli/ProgressLine.h"
#include "engine/FFmpegEngine.h"
#include "formats/Catalogue.h"
#include "formats/FormatStore.h"
#include "formats/SettingsFile.h"
#include "media/MediaLogger.h"
#include "platform/MainThread.h"
#include "platform/Paths.h"
#include "platform/ProcessLimits.h"

namespace {

using namespace zanto;

std::atomic<bool> gInterrupted{false};

void OnSignal(int) { gInterrupted = true; }

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitInterrupted = 130;

void ListFormats(formats::TFormatStore& store) {
  formats::TFormatCatalogue catalogue(store);
  catalogue.BuildCatalogue();
  for (int category = 0; category < formats::TFormatCatalogue::kMaxIndex; ++category)
    for (int row = 0; row < formats::TFormatCatalogue::kMaxIndex; ++row) {
      const std::string& caption = catalogue.FormatCaption(category, row);
      if (!caption.empty()) std::cout << category * 100 + row << '\t' << caption << '\n';
    }
}

// Whether the catalogue lists the format: codes are category * 100 + row.
bool InCatalogue(formats::TFormatStore& store, int code) {
  formats::TFormatCatalogue catalogue(store);
  catalogue.BuildCatalogue();
  return !catalogue.FormatCaption(code / 100, code % 100).empty();
}

// The width of the terminal on standard error; 80 when it cannot be told.
size_t TerminalWidth() {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

// Progress on standard error. On a terminal one line rewritten in place: the file's full line
// while one file converts, the running files side by side while several do. Otherwise plain
// lines, one per tenth of each file.
class TProgressPrinter {
 public:
  explicit TProgressPrinter(bool terminal) : Terminal_(terminal) {}

  void Update(const app::TProgressModel& p, const std::vector<app::TTaskResult>& results) {
    const int taskCount = static_cast<int>(results.size());
    const auto name = [&](int task) {
      return std::filesystem::path(results[static_cast<size_t>(task)].Source).filename().string();
    };
    if (!Terminal_) {
      const auto changed = std::find_if(p.Running.begin(), p.Running.end(), [&](const app::TTaskProgress& t) {
        return t.TaskIndex == p.ChangedTaskIndex;
      });
      if (changed == p.Running.end()) return;
      const int tenth = changed->TotalDurationUs > 0
                            ? static_cast<int>(changed->CurrentDurationUs * 10 / changed->TotalDurationUs)
                            : 0;
      auto [last, first] = LastTenth_.try_emplace(changed->TaskIndex, tenth);
      if (!first && last->second == tenth) return;
      last->second = tenth;
      std::fprintf(stderr, "%s\n", LineOf(*changed, taskCount, name(changed->TaskIndex)).c_str());
      std::fflush(stderr);
      return;
    }
    if (p.Running.empty()) return;
    // A new first file: the line of the one before stays on the screen.
    if (p.Running.front().TaskIndex != FirstShown_) {
      Finish();
      FirstShown_ = p.Running.front().TaskIndex;
    }
    std::string line;
    if (p.Running.size() == 1) {
      line = LineOf(p.Running.front(), taskCount, name(p.Running.front().TaskIndex));
    } else {
      std::vector<cli::TRunningFile> files;
      for (const app::TTaskProgress& t : p.Running)
        files.push_back({t.TaskIndex + 1, name(t.TaskIndex), t.CurrentDurationUs, t.TotalDurationUs});
      line = cli::RunningFilesLine(files, taskCount, TerminalWidth() - 1);
    }
    std::fprintf(stderr, "\r%s\033[K", line.c_str());
    Open_ = true;
    std::fflush(stderr);
  }

  void Finish() {
    if (Open_) std::fputc('\n', stderr);
    Open_ = false;
  }

 private:
  std::string LineOf(const app::TTaskProgress& t, int taskCount, const std::string& file) const {
    return cli::ProgressLine(t.TaskIndex + 1, taskCount, file, t.CurrentDurationUs, t.TotalDurationUs,
                             t.Fps, t.SecondsLeft);
  }

  bool Terminal_;
  bool Open_ = false;
  int FirstShown_ = -1;
  std::map<int, int> LastTenth_;
};

// --json: a line for every progress report and one for each file's end, on standard output.
class TJsonPrinter {
 public:
  explicit TJsonPrinter(const app::TBatchDriver& driver) : Driver_(driver) {}

  // A line for the file whose report changed the model.
  void Progress(const app::TProgressModel& p) {
    EndedFiles();
    const auto& results = Driver_.Results();
    const auto task = std::find_if(p.Running.begin(), p.Running.end(), [&](const app::TTaskProgress& t) {
      return t.TaskIndex == p.ChangedTaskIndex;
    });
    if (task == p.Running.end() || task->TaskIndex >= static_cast<int>(results.size())) return;
    const app::TTaskResult& result = results[static_cast<size_t>(task->TaskIndex)];
    if (result.Ended) return;
    cli::TJsonReport report = Report(result, "progress", "converting");
    if (const auto percent = app::ProgressPercent(task->CurrentDurationUs, task->TotalDurationUs))
      report.Percent = *percent;
    report.Fps = task->Fps;
    report.SecondsLeft = task->SecondsLeft.value_or(-1);
    Print(report);
  }

  // Files the batch left out because they could not be read.
  void Skipped() {
    for (const auto& r : Driver_.SkippedResults()) Print(Report(r, "end", "failed"));
  }

  // The end of every file that ended since the last call; with all set, of the rest as well
  // (stopped, when the batch was interrupted before they ended).
  void EndedFiles(bool all = false) {
    const auto& results = Driver_.Results();
    Reported_.resize(results.size(), false);
    for (size_t i = 0; i < results.size(); ++i) {
      const app::TTaskResult& r = results[i];
      if (Reported_[i] || !(r.Ended || all)) continue;
      Reported_[i] = true;
      const bool converted = r.Finished && !r.Failed;
      cli::TJsonReport report = Report(r, "end", converted ? "converted" : r.Failed ? "failed" : "stopped");
      if (converted)
        report.Percent = 100;
      else if (r.LastPercent >= 0)
        report.Percent = r.LastPercent;
      Print(report);
    }
  }

 private:
  static cli::TJsonReport Report(const app::TTaskResult& r, const char* event, const char* result) {
    cli::TJsonReport report;
    report.Event = event;
    report.File = r.Source;
    const std::string& written = r.PartKeptAs.empty() ? r.Destination : r.PartKeptAs;
    if (!written.empty() && platform::FileExists(written)) {
      report.Output = written;
      report.Size = platform::FileSize(written);
    }
    report.Result = result;
    report.Message = r.Message;
    return report;
  }
  static void Print(const cli::TJsonReport& report) {
    std::fputs((cli::JsonLine(report) + "\n").c_str(), stdout);
    std::fflush(stdout);
  }

  const app::TBatchDriver& Driver_;
  std::vector<bool> Reported_;
};

// --print-options: each file's options as the batch driver built them, in the order of the
// command line; files that cannot be converted are named with the reason.
int PrintOptions(app::TBatchDriver& driver) {
  std::map<int, std::string> reports;
  driver.OnTaskOptions = [&](const app::TTaskResult& r, const engine::TInputOptions& input,
                             const engine::TOutputOptions& output) {
    engine::TInputOptions in = input;
    engine::TOutputOptions out = output;
    if (in.FileName.empty()) in.FileName = r.Source;
    if (out.FileName.empty()) out.FileName = r.Destination;
    reports[r.Row] = cli::OptionsReport(in, out);
  };
  try {
    driver.Start();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return kExitFailed;
  }
  for (const auto& r : driver.SkippedResults())
    reports[r.Row] = "FAILED  " + r.Source + ": " + r.Message + "\n";
  bool first = true;
  for (const auto& [row, text] : reports) {
    std::fputs(((first ? "" : "\n") + text).c_str(), stdout);
    first = false;
  }
  return driver.SkippedResults().empty() && !driver.Results().empty() ? kExitOk : kExitFailed;
}

int Run(const cli::TCliOptions& options) {
  // The program's files: beside the executable in a build folder, in the data folder of an
  // installation.
  const std::string programFolder = platform::ProgramFolder();
  app::TGlobalObject global;
  app::ApplyEditions(global, programFolder);
  std::string settingsFile = options.SettingsFile.value_or(platform::WritableProgramFile(
      std::filesystem::path(global.SettingsFileName).filename().string()));
  formats::EnsureSettingsFile(programFolder + app::kDefaultSettingsFile, settingsFile);
  formats::TFormatStore store(settingsFile, global.FormatFileName);
  store.SetInitialChoices(programFolder + app::kDefaultSettingsFile);
  if (options.ListFormats) {
    ListFormats(store);
    return kExitOk;
  }
  if (options.FormatCode && !InCatalogue(store, *options.FormatCode)) {
    std::fprintf(stderr, "There is no format %d: --list-formats lists the formats.\n", *options.FormatCode);
    return kExitUsage;
  }

  engine::TFFmpegEngine engine;
  if (!engine.LoadMediaLibraries(platform::ExecutableFolder() + "LibAV")) {
    std::fprintf(stderr, "%s\n", engine.LastError().c_str());
    return kExitFailed;
  }
  app::TSettings settings(settingsFile);
  app::TFileList list;
  for (const auto& file : options.Files) {
    std::error_code ec;
    const std::string path = std::filesystem::absolute(file, ec).string();
    list.Add(path.empty() ? file : path, -1, "", "lbox");
    app::TlvFilesRecord& record = *list.Row(list.Count() - 1).Record;
    if (options.TrimStartUs) record.TrimStart = *options.TrimStartUs;
    if (options.TrimEndUs) record.TrimLength = *options.TrimEndUs - record.TrimStart;
    if (options.HasCrop) {
      record.CropTop = options.CropTop;
      record.CropBottom = options.CropBottom;
      record.CropLeft = options.CropLeft;
      record.CropRight = options.CropRight;
    }
  }

  app::TBatchDriver driver(engine, list, settings, store);
  app::TBatchDriver::TOptions driverOptions;
  driverOptions.SkipUnreadableRows = true;
  driverOptions.ZoomOverride = options.Zoom;
  driverOptions.AudioTrackOverride = options.AudioTrack;
  driverOptions.SubtitlesOverride = options.Subtitles;
  driverOptions.FormatCodeOverride = options.FormatCode;
  driverOptions.OutputDirOverride = options.OutputDir;
  driverOptions.BuildOnly = options.PrintOptions;
  driverOptions.Simultaneous = options.Jobs;
  // Nobody sees preview pictures here: the engine need not make them.
  driverOptions.Preview = false;
  driver.SetOptions(driverOptions);
  driver.Progress().OpenFolderAfter = false;
  if (options.PrintOptions) return PrintOptions(driver);

  TProgressPrinter printer(isatty(STDERR_FILENO));
  TJsonPrinter json(driver);
  driver.OnProgressChanged = [&] {
    const app::TProgressModel& p = driver.Progress();
    if (options.Json) return json.Progress(p);
    printer.Update(p, driver.Results());
  };

  // The engine's own warnings (a stream left out of a copy, say) go to standard error; the
  // media library's chatter does not.
  media::GetLogger().SetOnLog([&](const void* sender, uint64_t, media::TLogLevel level,
                                  const std::string& message) {
    if (sender == &media::GetLogger() || level > media::llWarning) return;
    printer.Finish();
    std::fprintf(stderr, "%s\n", message.c_str());
  });
  struct TLogDetach {
    ~TLogDetach() { media::GetLogger().SetOnLog(nullptr); }
  } logDetach;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  bool started = false;
  try {
    started = driver.Start();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return kExitFailed;
  }
  // The command line never opens a folder when the batch ends.
  driver.Progress().OpenFolderAfter = false;
  if (options.Json) json.Skipped();
  bool interrupted = false;
  if (started) {
    platform::TMainThread::WaitPumping(
        [&] { return gInterrupted.load() || driver.State() == app::bsIdle; });
    if (gInterrupted && driver.State() != app::bsIdle) {
      interrupted = true;
      printer.Finish();
      std::fprintf(stderr, "Interrupted: stopping...\n");
      driver.Cancel(options.KeepPartial ? app::TPartialFiles::KeepMarked : app::TPartialFiles::Delete);
    }
  }
  printer.Finish();

  bool allConverted = driver.SkippedResults().empty() && started;
  if (options.Json) {
    json.EndedFiles(true);
    for (const auto& r : driver.Results()) allConverted = allConverted && r.Finished && !r.Failed;
    if (interrupted || gInterrupted) return kExitInterrupted;
    return allConverted ? kExitOk : kExitFailed;
  }
  for (const auto& r : driver.SkippedResults())
    std::printf("FAILED  %s: %s\n", r.Source.c_str(), r.Message.c_str());
  for (const auto& r : driver.Results()) {
    if (r.Finished && !r.Failed) {
      // A source that ends early converted as far as it goes: said, not counted as a failure.
      std::printf("OK      %s -> %s%s\n", r.Source.c_str(), r.Destination.c_str(),
                  r.Message.empty() ? "" : ("  (" + r.Message + ")").c_str());
    } else {
      allConverted = false;
      std::printf("%s %s: %s\n", r.Failed ? "FAILED " : "STOPPED", r.Source.c_str(), r.Message.c_str());
    }
  }
  if (interrupted || gInterrupted) return kExitInterrupted;
  return allConverted ? kExitOk : kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
  // The AV1 encoder writes its banner straight to standard error unless told to keep to
  // warnings; a setting of the user's own stands.
  setenv("SVT_LOG", "2", 0);
  std::vector<std::string> args(argv + 1, argv + argc);
  cli::TCliOptions options;
  try {
    options = cli::ParseCommandLine(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zanto-convert: %s\n", e.what());
    return kExitUsage;
  }
  if (options.Help) {
    std::fputs(cli::UsageText().c_str(), stdout);
    return kExitOk;
  }
  if (options.Version) {
    std::fputs(cli::VersionLine().c_str(), stdout);
    return kExitOk;
  }
  // No Qt event loop: the batch's waits run the main thread's queue themselves.
  platform::TMainThread::SetMainThread();
  platform::RaiseOpenFileLimit();
  try {
    return Run(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zanto-convert: %s\n", e.what());
    return kExitFailed;
  }
}
