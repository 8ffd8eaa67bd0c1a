// Files: the "zolvan://" scheme, the host and file-system text loaders with
// their messages, saving with its result codes, and the saved state. Saves
// replace the old file only once the new one is complete, so a failed save
// leaves it untouched.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/app.h"
#include "host/files.h"

namespace fs = std::filesystem;

namespace {

/// Each test works in a fresh current folder, as the game works in its own.
class FilesTest : public ::testing::Test {
protected:
    // The folder name joins the process id and the test's name, so separate tests and concurrent
    // runs never share a folder; data/images is created up front because several tests write into
    // data/ without creating it.
    void SetUp() override {
        old = fs::current_path();
        dir = fs::temp_directory_path() / ("gravenhull_files_" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything left under the same name by an earlier run that stopped before TearDown.
        fs::remove_all(dir);
        fs::create_directories(dir / "data" / "images");
        // Changing the current path affects the whole process, so every relative path in the tests
        // below resolves inside this folder until TearDown restores it.
        fs::current_path(dir);
    }
    void TearDown() override {
        // The old folder is restored first, so the process is not left standing in a folder that
        // the next line deletes.
        fs::current_path(old);
        fs::remove_all(dir);
    }
    static void Write(const fs::path& path, const std::string& bytes) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before any later read; binary mode keeps bytes such as a byte-order
        // mark unchanged.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Read(const fs::path& path) {
        std::ifstream file(path, std::ios::binary);
        std::stringstream all;
        all << file.rdbuf();
        return all.str();
    }
    /// Names in the folder, to catch temporary files left behind.
    static std::vector<std::string> Listing(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        // Sorting makes the result independent of the order the directory hands back, so it can be
        // compared with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path old, dir;
};

/// Limits the size of files this process writes, so writes fail part-way.
class FileSizeLimit {
public:
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; ignoring it
    // makes the write fail with an error instead, so a save can be caught failing part-way. Only
    // the soft limit is lowered, so the destructor can raise it again.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The saved limit and the earlier handler are both put back, so later tests write files of
        // any size.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_;
    void (*oldHandler_)(int);
};

}  // namespace

TEST(FilePaths, SchemeAreasMapUnderTheWorkingFolder) {
    struct Case {
        const char16_t* path;
        bool ok;
        const char* mapped;
    } cases[] = {
        {u"zolvan://data/images/menu.png", true, "./data/images/menu.png"},
        {u"zolvan://internal/x", true, "./internal/x"},
        {u"zolvan://external/a/b.txt", true, "./external/a/b.txt"},
        {u"zolvan://data", false, ""},
        {u"zolvan://cache/x", false, ""},
        {u"zolvan://", false, ""},
        {u"Zolvan://data/x", true, "Zolvan://data/x"},
        {u"levels/x.json", true, "levels/x.json"},
        {u"/tmp/x", true, "/tmp/x"},
        {u"zolvan://data/caf\u00e9.txt", true, "./data/caf\xc3\xa9.txt"},
    };
    for (const Case& c : cases) {
        std::string mapped;
        String path(c.path);
        EXPECT_EQ(MapPath(path, &mapped), c.ok) << path.ToUtf8();
        if (c.ok) {
            EXPECT_EQ(mapped, c.mapped) << path.ToUtf8();
        } else {
            // A path that fails to map also makes OpenFile return null, so it is never opened as a
            // literal file name.
            EXPECT_EQ(OpenFile(path, String("rb")), nullptr) << path.ToUtf8();
        }
    }
}

TEST_F(FilesTest, HostLoaderReadsThroughTheSchemeAndFailsSilently) {
    // The first three bytes are a UTF-8 byte-order mark that the expected text lacks, so the
    // loader drops it; E2 82 AC decodes to the euro sign.
    Write("data/images/menu.txt", "\xEF\xBB\xBFmenu \xE2\x82\xAC");
    Write("data/empty.txt", "");
    fs::create_directories("internal");
    Write("internal/note.txt", "inside");

    ::testing::internal::CaptureStdout();
    EXPECT_EQ(LoadMappedText(String("zolvan://data/images/menu.txt")), String(u"menu \u20ac"));
    EXPECT_EQ(LoadMappedText(String("zolvan://internal/note.txt")), String("inside"));
    EXPECT_EQ(LoadMappedText(String("data/images/menu.txt")), String(u"menu \u20ac"));
    EXPECT_EQ(LoadMappedText(String("zolvan://data/empty.txt")).Length(), 0);
    EXPECT_EQ(LoadMappedText(String("zolvan://data/missing.txt")).Length(), 0);
    // A path that fails to map gives the same empty result as a missing file, and the stdout check
    // below shows that none of these cases prints a message.
    EXPECT_EQ(LoadMappedText(String("zolvan://data")).Length(), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

// files::LoadString hands the path to the file system as given, so the scheme is not mapped, and
// each failure prints one FOPEN line naming the mode 'rb' and the path.
TEST_F(FilesTest, FileSystemLoaderTakesPathsAsGivenAndReportsMissingFiles) {
    Write("plain.json", "{}");
    Write("\xC3\xBCml\xC3\xA4ut.txt", "found");
    struct Case {
        String path;
        const char* text;
        std::string out;
    } cases[] = {
        {String("plain.json"), "{}", ""},
        {String(u"\u00fcml\u00e4ut.txt"), "found", ""},
        {String("missing.json"), "", "FOPEN 'rb' for LoadString 'missing.json' failed\n"},
        // The scheme means nothing here.
        {String("zolvan://data/x"), "", "FOPEN 'rb' for LoadString 'zolvan://data/x' failed\n"},
        // The message keeps only the low byte of each character.
        {String(u"gone\u20ac.txt"), "", "FOPEN 'rb' for LoadString 'gone\xAC.txt' failed\n"},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStdout();
        String text = files::LoadString(c.path);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.out) << c.path.ToUtf8();
        EXPECT_EQ(text, String(c.text)) << c.path.ToUtf8();
    }
}

TEST_F(FilesTest, SaveWritesUtf8AndReplacesTheWholeFile) {
    // The old file is 1000 bytes and the new text is 9 bytes ("short " plus three for the euro);
    // reading back exactly those 9 bytes shows the whole file is replaced, with no old tail left.
    Write("level.json", std::string(1000, 'x'));
    EXPECT_EQ(files::SaveString(String(u"short \u20ac"), String("level.json")), 0);
    EXPECT_EQ(Read("level.json"), "short \xE2\x82\xAC");
    EXPECT_EQ(files::SaveString(String(), String("empty.json")), 0);
    EXPECT_TRUE(fs::exists("empty.json"));
    EXPECT_EQ(fs::file_size("empty.json"), 0u);
    EXPECT_EQ(files::SaveString(String("ok"), String(u"n\u00e9w.json")), 0);
    EXPECT_EQ(files::LoadString(String(u"n\u00e9w.json")), String("ok"));
    // The listing holds only the saved files and data, so the successful saves leave no temporary
    // file behind.
    EXPECT_EQ(Listing("."), (std::vector<std::string>{"data", "empty.json", "level.json", "n\xC3\xA9w.json"}));
}

TEST_F(FilesTest, SaveThatCannotCreateReportsAndReturnsMinusOne) {
    fs::create_directories("levels/inside");
    struct Case {
        const char* path;
    } cases[] = {
        {"no/such/folder/x.json"},  // missing folder
        {"levels/inside"},          // a folder in the way
        {"/proc/gravenhull.json"},  // a folder nobody may write to
        {""},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStdout();
        // When the file cannot be created, the result is -1 and the message quotes the path
        // exactly as given, even when that path is empty.
        EXPECT_EQ(files::SaveString(String("text"), String(c.path)), -1) << c.path;
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  std::string("FOPEN 'wb' for SaveString '") + c.path + "' failed\n");
    }
    // Only the folder that was in the way remains, so a failed create leaves nothing beside it.
    EXPECT_EQ(Listing("levels"), std::vector<std::string>{"inside"});
}

TEST_F(FilesTest, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    Write("level.json", "the old level");
    Write(".zolvanstate", "old state");
    std::string big(64 * 1024, 'y');
    {
        // The 1000-byte limit ends with this block, before the files are read back.
        FileSizeLimit limit(1000);
        ::testing::internal::CaptureStdout();
        // The result is -2 rather than -1: creation succeeded but the 64 KiB write stopped at the
        // limit, and unlike a failed create this prints nothing.
        EXPECT_EQ(files::SaveString(String(big.c_str()), String("level.json")), -2);
        EXPECT_EQ(files::SaveState(String(big.c_str())), -2);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "a short write prints nothing";
    }
    // Both old files keep their content and the listing shows no extra name, so the unfinished
    // write never replaced them and left no temporary.
    EXPECT_EQ(Read("level.json"), "the old level");
    EXPECT_EQ(Read(".zolvanstate"), "old state");
    EXPECT_EQ(Listing("."), (std::vector<std::string>{".zolvanstate", "data", "level.json"}));
}

TEST_F(FilesTest, SaveKeepsPermissionsAndWritesThroughSymbolicLinks) {
    fs::create_directories("real");
    Write("real/level.json", "old");
    chmod("real/level.json", 0640);
    fs::create_symlink("real/level.json", "link.json");
    // The save goes through link.json; afterwards the link is still a link, the target holds the
    // new text and keeps mode 0640.
    EXPECT_EQ(files::SaveString(String("new"), String("link.json")), 0);
    EXPECT_TRUE(fs::is_symlink("link.json"));
    EXPECT_EQ(Read("real/level.json"), "new");
    struct stat st;
    ASSERT_EQ(stat("real/level.json", &st), 0);
    // Masking with 0777 drops the file-type bits so only the permission bits are compared.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(FilesTest, SavedStateRoundTripsThroughTheHost) {
    // The host's file operations need no window.
    Global<vivaApp*> app = new vivaApp();
    // Before any save, LoadState gives empty text rather than an error.
    EXPECT_EQ(app->LoadState().Length(), 0) << "no state saved yet";
    String state(u"level=3;name=\u00c5sa \u20ac");
    EXPECT_EQ(app->SaveState(state), 0);
    // Å (U+00C5) is written as C3 85 and € as E2 82 AC, so the state file is UTF-8.
    EXPECT_EQ(Read(".zolvanstate"), "level=3;name=\xC3\x85sa \xE2\x82\xAC");
    EXPECT_EQ(app->LoadState(), state);

    Write("data/intro.txt", "hello");
    // Unlike files::LoadString, the host's LoadString maps the scheme path to ./data/intro.txt.
    EXPECT_EQ(app->LoadString(String("zolvan://data/intro.txt")), String("hello"));

    fs::remove(".zolvanstate");
    // A directory with the state file's name makes creating the file fail.
    fs::create_directory(".zolvanstate");  // cannot be created as a file
    ::testing::internal::CaptureStdout();
    // The host's SaveState returns -1 but prints nothing, and LoadState on the directory gives
    // empty text.
    EXPECT_EQ(app->SaveState(String("x")), -1);
    EXPECT_EQ(app->LoadState().Length(), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    // Both globals are set back to null so later tests do not start with them set.
    hostApp = nullptr;
    runHook = nullptr;
}
