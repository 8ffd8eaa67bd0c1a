// Sound through the default OpenAL device, as the game opens it, with
// OpenAL Soft's wave-file back end writing the mix to disk. OpenAL reads its
// configuration once per process, so the playing runs in a child process
// started with its own environment; this process then reads the file.
#include <AL/al.h>
#include <AL/alc.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/audio.h"

namespace {

namespace fs = std::filesystem;

const char* const kChildVariable = "GRAVENHULL_AUDIO_WAVE_CHILD";
constexpr int kRate = 22050;
constexpr int kFrameBytes = 4;  // stereo, 16-bit
/// How much audio each phase lasts, and how much of its start is left out
/// of the check while the change works its way through the mixer.
constexpr long kPhaseFrames = kRate / 2;
constexpr long kSettleFrames = kRate * 15 / 100;
/// Generous bound on waiting for the back end; only reached when it hangs.
constexpr int kMaxPolls = 6000;

const char* const kPhases[] = {"playing", "suspended", "resumed"};

long FileSize(const fs::path& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

/// Waits until the back end has written [frames] more frames than [from].
bool WaitForGrowth(const fs::path& wave, long from, long frames) {
    for (int i = 0; i < kMaxPolls; ++i) {
        if (FileSize(wave) >= from + frames * kFrameBytes) return true;
        usleep(10000);
    }
    return false;
}

/// The child's part: channel 3 plays on the left, channel 4 on the right is
/// paused by the game, then the device is suspended and resumed. Writes the
/// file size at the start of each phase to "marks.txt".
int PlayIntoWaveFile(const fs::path& dir) {
    fs::path wave = dir / "out.wav";
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return 2;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) return 3;

    Global<vivaAudio*> audio = new vivaAudio();
    Global<vivaSample*> tone = audio->LoadSample(String(GRAVENHULL_SOURCE_DIR "/tests/host/sounds/mono16.wav"));
    if (!tone.get()) return 4;
    audio->SetPan(3, -1.0f);
    audio->SetPan(4, 1.0f);
    audio->PlaySample(tone, 3, 1);
    audio->PlaySample(tone, 4, 1);
    audio->PauseChannel(4);
    gc_step();

    std::ofstream marks(dir / "marks.txt");
    for (const char* phase : kPhases) {
        if (std::string(phase) == "suspended") audio->Suspend();
        if (std::string(phase) == "resumed") audio->Resume();
        gc_step();
        long start = FileSize(wave);
        marks << start << "\n";
        if (!WaitForGrowth(wave, start, kPhaseFrames)) return 5;
    }
    marks.close();
    if (audio->ChannelState(3) != 1 || audio->ChannelState(4) != 2) return 6;

    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);  // completes the file's header
    return 0;
}

/// In the child, plays before any test runs and ends the process.
class WaveChild : public ::testing::Environment {
public:
    void SetUp() override {
        if (const char* dir = std::getenv(kChildVariable)) _exit(PlayIntoWaveFile(dir));
    }
};
const auto* const kWaveChild = ::testing::AddGlobalTestEnvironment(new WaveChild);

/// Samples of the "data" chunk of a 16-bit PCM wave file, and where it starts.
struct Pcm {
    std::vector<std::int16_t> samples;
    long dataOffset = 0;
};

Pcm ReadPcm(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
    Pcm pcm;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        std::uint32_t size = b[at + 4] | b[at + 5] << 8 | b[at + 6] << 16 | static_cast<std::uint32_t>(b[at + 7]) << 24;
        if (std::equal(b.begin() + at, b.begin() + at + 4, "data")) {
            pcm.dataOffset = static_cast<long>(at + 8);
            std::size_t end = std::min(b.size(), at + 8 + size);
            for (std::size_t i = at + 8; i + 1 < end; i += 2)
                pcm.samples.push_back(static_cast<std::int16_t>(b[i] | b[i + 1] << 8));
            break;
        }
        at += 8 + size;
    }
    return pcm;
}

TEST(AudioOutput, SuspendAndResumeReachTheDefaultDevice) {
    fs::path dir = fs::temp_directory_path() / ("gravenhull_wave_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "alsoft.conf") << "[general]\nchannels = stereo\nsample-type = int16\n"
                                       << "frequency = " << kRate << "\n[wave]\nfile = "
                                       << (dir / "out.wav").string() << "\n";

    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        setenv(kChildVariable, dir.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
        setenv("ALSOFT_CONF", (dir / "alsoft.conf").c_str(), 1);
        std::string filter = "--gtest_filter=AudioOutput.SuspendAndResumeReachTheDefaultDevice";
        execl("/proc/self/exe", "tests_host", filter.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "2-3 no device/context, 4 no sample, 5 back end stalled, "
                                         "6 channel states changed";

    Pcm pcm = ReadPcm(dir / "out.wav");
    std::vector<long> marks;
    std::ifstream in(dir / "marks.txt");
    for (long m; in >> m;) marks.push_back(m);
    ASSERT_EQ(marks.size(), std::size(kPhases));
    marks.push_back(pcm.dataOffset + static_cast<long>(pcm.samples.size()) * 2);

    struct Expect {
        bool left, right;
    };
    const Expect expected[] = {{true, false}, {false, false}, {true, false}};
    for (std::size_t p = 0; p < std::size(kPhases); ++p) {
        SCOPED_TRACE(kPhases[p]);
        long first = std::max(0L, (marks[p] - pcm.dataOffset) / kFrameBytes) + kSettleFrames;
        long last = (marks[p + 1] - pcm.dataOffset) / kFrameBytes;
        ASSERT_GT(last - first, kRate / 10) << "phase too short to judge";
        int left = 0, right = 0;
        for (long f = first; f < last; ++f) {
            left = std::max(left, std::abs(static_cast<int>(pcm.samples[2 * f])));
            right = std::max(right, std::abs(static_cast<int>(pcm.samples[2 * f + 1])));
        }
        EXPECT_EQ(left > 2000, expected[p].left) << left;
        EXPECT_EQ(right > 2000, expected[p].right) << right;
        EXPECT_TRUE(expected[p].left || left < 64) << left;
        EXPECT_TRUE(expected[p].right || right < 64) << right;
    }
    fs::remove_all(dir);
}

}  // namespace
