// Files named on the window program's command line, and their hand-over from a second start of
// the program to the running window over a local socket.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenuBar>
#include <QProcess>
#include <atomic>
#include <cstring>
#include <thread>

#include "FileListWindowFixture.h"
#include "app/ui/ProgressWindow.h"
#include "app/HandOver.h"
#include "app/ui/Application.h"
#include "app/ui/HandOverServer.h"

namespace zanto::app {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

TEST(HandOver, TheServerNameBelongsToOneUserAndLivesInTheRuntimeFolderWhenThereIsOne) {
  struct Case {
    std::string RuntimeFolder;
    unsigned UserId;
    std::string Expected;
  };
  const Case cases[] = {
      {"", 1000, "zanto-converter-1000"},
      {"", 1001, "zanto-converter-1001"},
      {"/run/user/1000", 1000, "/run/user/1000/zanto-converter-1000.socket"},
      {"/run/user/7/", 7, "/run/user/7/zanto-converter-7.socket"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HandOverServerName(c.RuntimeFolder, c.UserId), c.Expected) << c.RuntimeFolder;
}

TEST(HandOver, PathsAreMadeAbsoluteAgainstTheSendersWorkingFolder) {
  struct Case {
    std::string Argument;
    std::string Expected;
  };
  const Case cases[] = {
      {"clip.mp4", "/home/ann/videos/clip.mp4"},
      {"./clip.mp4", "/home/ann/videos/clip.mp4"},
      {"../music/a b.m4a", "/home/ann/music/a b.m4a"},
      {"sub/../клип é.mp4", "/home/ann/videos/клип é.mp4"},
      {"/data/./x/../y.wmv", "/data/y.wmv"},
      {"/already/absolute.mp4", "/already/absolute.mp4"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AbsoluteFilePaths({c.Argument}, "/home/ann/videos"), Strings{c.Expected}) << c.Argument;
  // Order is kept; an empty argument names nothing.
  EXPECT_EQ(AbsoluteFilePaths({"b.mp4", "", "a.mp4"}, "/w"), (Strings{"/w/b.mp4", "/w/a.mp4"}));
}

TEST(HandOver, AMessageCarriesAnyPathAndIsCompleteOnlyAtItsEnd) {
  const std::vector<Strings> lists = {
      {},
      {"/v/clip.mp4"},
      {"/v/a b.mp4", "/v/клип é.mp4", "/v/line\nbreak.mp4", "/v/a b.mp4"},
  };
  for (const Strings& files : lists) {
    const std::string message = EncodeHandOverMessage(files);
    const THandOverMessage parsed = ParseHandOverMessage(message);
    EXPECT_EQ(parsed.Status, THandOverParse::Complete);
    EXPECT_EQ(parsed.Files, files);
    // Every part of it that arrives first asks for more.
    for (std::size_t n = 0; n < message.size(); ++n)
      ASSERT_EQ(ParseHandOverMessage(message.substr(0, n)).Status, THandOverParse::Incomplete)
          << n << " of " << message.size() << " bytes";
  }
}

TEST(HandOver, AForeignOrOversizedMessageIsRefusedAndRelativePathsAreLeftOut) {
  const std::string valid = EncodeHandOverMessage({"/v/a.mp4"});
  struct Case {
    std::string Bytes;
    THandOverParse Expected;
  };
  const Case cases[] = {
      {"GET / HTTP/1.1\r\n", THandOverParse::Invalid},
      {"zanto-converter open 2\n", THandOverParse::Invalid},
      {std::string("x\0\0", 3), THandOverParse::Invalid},
      {valid + "more", THandOverParse::Invalid},
      {valid.substr(0, 30) + std::string(kMaxHandOverBytes, 'a'), THandOverParse::Invalid},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseHandOverMessage(c.Bytes).Status, c.Expected) << c.Bytes.substr(0, 30);

  const THandOverMessage parsed =
      ParseHandOverMessage(EncodeHandOverMessage({"relative.mp4", "/v/a.mp4", "../b.mp4"}));
  EXPECT_EQ(parsed.Status, THandOverParse::Complete);
  EXPECT_EQ(parsed.Files, Strings{"/v/a.mp4"});
}

// Sends from another thread, as a second program would: the main thread keeps the event loop
// (and so the server) running meanwhile.
class TClient {
 public:
  TClient(const QString& serverName, Strings files)
      : Thread_([this, serverName, files = std::move(files)] {
          Accepted = HandFilesOver(serverName, files);
          Done = true;
        }) {}
  ~TClient() { Thread_.join(); }
  std::atomic<bool> Done = false;
  std::atomic<bool> Accepted = false;

 private:
  std::thread Thread_;
};

// What a crashed program leaves behind: a socket file that no one listens on.
void LeaveStaleSocket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof(address.sun_path));
  std::memcpy(address.sun_path, path.c_str(), path.size());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  close(fd);
  ASSERT_TRUE(fs::exists(path));
}

class HandOverWindowTest : public FileListWindowTest {
 protected:
  // A name of this test's own, so that it never meets a running program.
  QString ServerName() const { return QString::fromStdString(dir_.File("hand-over.socket")); }
};

TEST_F(HandOverWindowTest, CommandLineFilesAreAddedByTheAddRules) {
  const std::string clip = test::Fixture("clip.mp4");
  ASSERT_FALSE(clip.empty());
  zanto::test::WriteFileBytes(dir_.File("src/junk.mp4"), "not a video");
  // Relative names are meant from the folder the program started in.
  const QString saved = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(fs::path(clip).parent_path().string())));
  const Strings files = CommandLineFiles({"zanto-converter", "clip.mp4", QString::fromStdString(dir_.File("src")),
                                          QString::fromStdString(dir_.File("src/junk.mp4")),
                                          QString::fromStdString(dir_.File("src/missing.mp4")),
                                          QString::fromStdString(clip)});
  QDir::setCurrent(saved);
  ASSERT_EQ(files.size(), 5u);
  EXPECT_EQ(files[0], clip);

  QStringList paths;
  for (const std::string& f : files) paths.append(QString::fromStdString(f));
  window_.OpenFiles(paths);
  // The folder, the file no library reads, the missing one and the second naming are skipped.
  EXPECT_EQ(Captions(), Strings{clip});
  EXPECT_EQ(window_.lvFiles->model()->rowCount(), 1);
}

TEST_F(HandOverWindowTest, ASecondStartHandsItsFilesToTheRunningWindowWhichComesToTheFront) {
  const std::string a = test::Fixture("clip.mp4");
  const std::string b = test::Fixture("clip_30fps.mp4");
  THandOverServer server;
  ASSERT_TRUE(ListenForHandOver(server, window_, ServerName()));
  window_.showMinimized();
  ASSERT_TRUE(test::WaitFor([&] { return window_.isMinimized(); }));
  {
    TClient client(ServerName(), {a, b});
    ASSERT_TRUE(test::WaitFor([&] { return client.Done && window_.Files().Count() == 2; }));
    EXPECT_TRUE(client.Accepted);
  }
  EXPECT_EQ(Captions(), (Strings{a, b}));
  EXPECT_FALSE(window_.isMinimized());
  EXPECT_TRUE(window_.isVisible());
  EXPECT_TRUE(test::WaitFor([&] { return QApplication::activeWindow() == &window_; }));

  // Another start with a file already listed and a new name for it adds nothing more.
  {
    TClient client(ServerName(), {a});
    ASSERT_TRUE(test::WaitFor([&] { return client.Done.load(); }));
    EXPECT_TRUE(client.Accepted);
  }
  EXPECT_EQ(Captions(), (Strings{a, b}));
}

TEST_F(HandOverWindowTest, WithNoOneListeningTheSenderStartsAndAStaleSocketIsTakenOver) {
  const std::string name = ServerName().toStdString();
  // Nothing under the name: the hand-over fails at once.
  EXPECT_FALSE(HandFilesOver(ServerName(), {"/v/a.mp4"}));
  LeaveStaleSocket(name);
  EXPECT_FALSE(HandFilesOver(ServerName(), {"/v/a.mp4"}));

  THandOverServer server;
  ASSERT_TRUE(ListenForHandOver(server, window_, ServerName()));
  EXPECT_EQ(server.FullServerName(), ServerName());
  const std::string clip = test::Fixture("clip.mp4");
  TClient client(ServerName(), {clip});
  ASSERT_TRUE(test::WaitFor([&] { return client.Done && window_.Files().Count() == 1; }));
  EXPECT_TRUE(client.Accepted);
  EXPECT_EQ(Captions(), Strings{clip});
}

TEST_F(HandOverWindowTest, FilesHandedOverDuringABatchWaitForItsEnd) {
  fs::copy_file(zanto::test::DataDir() + "/zantowmvmp4format.ini", dir_.File("zantowmvmp4format.ini"));
  test::TShellRecorder shell;  // the output folder opens after the last file
  test::TMessageBoxRecorder boxes;
  const std::string first = Clip("clip.mp4");
  const std::string later = test::Fixture("clip.mp4");
  window_.AddFiles({QString::fromStdString(first)});
  ASSERT_EQ(window_.Files().Count(), 1);
  test::WorkModalDialog<TfrmProgress>([&] { window_.btnStart2->click(); }, [&](TfrmProgress& progress) {
    // The batch's rows must not move under it.
    window_.OpenFiles({QString::fromStdString(later)});
    EXPECT_EQ(Captions(), Strings{first});
    ASSERT_TRUE(test::WaitFor([&] { return !progress.isVisible(); }, 180000));
  });
  ASSERT_TRUE(test::WaitFor([&] { return window_.Files().Count() == 2; }, 180000));
  EXPECT_EQ(Captions(), (Strings{first, later}));
  EXPECT_EQ(window_.lvFiles->model()->index(0, 4).data().toString(), "100%");
}

TEST(HandOver, ASenderThatGetsNoAnswerGivesUpAndStartsOnItsOwn) {
  test::App();
  zanto::test::TempDir dir;
  const QString name = QString::fromStdString(dir.File("silent.socket"));
  // Listening, but its event loop never runs while the sender waits: no answer comes.
  QLocalServer silent;
  ASSERT_TRUE(silent.listen(name));
  EXPECT_FALSE(HandFilesOver(name, {"/v/a.mp4"}, 300));
}

TEST_F(HandOverWindowTest, AForeignMessageIsDroppedAndTheServerKeepsServing) {
  THandOverServer server;
  ASSERT_TRUE(ListenForHandOver(server, window_, ServerName()));
  std::atomic<bool> done = false;
  std::atomic<bool> dropped = false;
  std::thread foreign([&] {
    QLocalSocket socket;
    socket.connectToServer(ServerName());
    if (socket.waitForConnected(30000)) {
      socket.write("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
      socket.waitForBytesWritten(30000);
      // No answer; the connection is closed.
      dropped = !socket.waitForReadyRead(30000) && socket.state() == QLocalSocket::UnconnectedState;
    }
    done = true;
  });
  EXPECT_TRUE(test::WaitFor([&] { return done.load(); }));
  foreign.join();
  EXPECT_TRUE(dropped);
  EXPECT_EQ(window_.Files().Count(), 0);

  const std::string clip = test::Fixture("clip.mp4");
  TClient client(ServerName(), {clip});
  ASSERT_TRUE(test::WaitFor([&] { return client.Done && window_.Files().Count() == 1; }));
  EXPECT_TRUE(client.Accepted);
}

// The program itself, started the way a file manager starts it: offscreen, with a runtime folder,
// home and program folder of the test's own so that it never meets a real instance or settings.
class HandOverProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    const fs::path bin = ZANTO_BIN_DIR;
    fs::create_directories(dir_.File("program"));
    for (const char* name : {"zanto-converter", "zantowmvmp4format.ini", "zantowmvmp4converter.default.ini"})
      fs::copy_file(bin / name, dir_.File(std::string("program/") + name));
    fs::create_directories(dir_.File("runtime"));
    fs::permissions(dir_.File("runtime"), fs::perms::owner_all, fs::perm_options::replace);
    environment_ = QProcessEnvironment::systemEnvironment();
    environment_.insert("QT_QPA_PLATFORM", "offscreen");
    environment_.insert("SDL_AUDIODRIVER", "dummy");
    environment_.insert("XDG_RUNTIME_DIR", QString::fromStdString(dir_.File("runtime")));
    environment_.insert("HOME", QString::fromStdString(dir_.Path()));
    environment_.insert("XDG_CONFIG_HOME", QString::fromStdString(dir_.File("config")));
  }
  void Start(QProcess& process, const QStringList& arguments, const std::string& workingFolder) {
    process.setProcessEnvironment(environment_);
    process.setWorkingDirectory(QString::fromStdString(workingFolder));
    process.start(QString::fromStdString(dir_.File("program/zanto-converter")), arguments);
    ASSERT_TRUE(process.waitForStarted(30000));
  }
  // The name every start of the program in these surroundings uses.
  QString ServerName() const {
    return QString::fromStdString(HandOverServerName(dir_.File("runtime"), getuid()));
  }

  zanto::test::TempDir dir_;
  QProcessEnvironment environment_;
  bool appReady_ = (test::App(), true);  // QProcess reports through the event loop
};

TEST_F(HandOverProgramTest, ASecondStartHandsOverAndExitsAndANewStartTakesOverFromACrashedOne) {
  const std::string clip = test::Fixture("clip.mp4");
  QProcess first;
  Start(first, {}, dir_.Path());
  ASSERT_TRUE(test::WaitFor([&] { return fs::exists(ServerName().toStdString()); }, 60000));

  // A relative name from another folder: the second start exits at once, successfully.
  QProcess second;
  Start(second, {"clip.mp4"}, fs::path(clip).parent_path().string());
  ASSERT_TRUE(second.waitForFinished(60000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
  EXPECT_EQ(first.state(), QProcess::Running);

  // The first one ends without closing its server, as a crash does; its socket stays.
  first.kill();
  ASSERT_TRUE(first.waitForFinished(30000));
  ASSERT_TRUE(fs::exists(ServerName().toStdString()));
  EXPECT_FALSE(HandFilesOver(ServerName(), {}));
  // A new start is not fooled by it: it runs and answers under the same name.
  QProcess third;
  Start(third, {}, dir_.Path());
  EXPECT_TRUE(test::WaitFor([&] { return HandFilesOver(ServerName(), {}); }, 60000));
  EXPECT_EQ(third.state(), QProcess::Running);
  third.kill();
  third.waitForFinished(30000);
}

}  // namespace
}  // namespace zanto::app
