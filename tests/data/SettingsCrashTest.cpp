// A child that saves in a loop is killed with SIGKILL at random moments; the file must always
// load as one complete document, never as damaged or missing. scripts/crash-settings runs the same
// test for 1,000 kills (KB_CRASH_ROUNDS).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "SettingsTestUtil.h"
#include "base/Log.h"

namespace {

// Every saved document carries a counter and a padding derived from it, so a mix of two
// documents or a cut one cannot pass for a whole one.
std::string Padding(int n) {
    std::string pad(3000, static_cast<char>('a' + n % 26));
    pad += std::to_string(n);
    return pad;
}

// The child tells the parent through `progress` what it is doing: 'L' once it has loaded the file,
// then 'S' as each save starts and 'E' once it is on disk. The parent times its kills from the
// saves' own length, which a loaded machine stretches, and knows afterwards whether a kill came
// inside a save.
[[noreturn]] void SaveForever(const TempDir& dir, int progress) {
    SetLogSink(nullptr);
    GameSettings s(TestEnvironment(dir));
    auto say = [progress](char c) {
        if (write(progress, &c, 1) != 1)
            _exit(2);
    };
    say('L');
    for (int i = 0; i < 1000000; ++i) {
        const int n = s.getIntForKey("KEY9000") + 1;
        say('S');
        s.setStringForKey("KEY9001", Padding(n), false);
        s.setIntForKey("KEY9000", n, true);
        say('E');
    }
    _exit(0);
}

char ReadByte(int fd) {
    char c = 0;
    return read(fd, &c, 1) == 1 ? c : 0;
}

long long NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int Rounds() {
    const char* env = std::getenv("KB_CRASH_ROUNDS");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 40;
}

} // namespace

TEST(SettingsCrash, KilledMidSaveTheFileLoadsAsTheOldOrTheNewDocument) {
    TempDir dir;
    {
        GameSettings first(TestEnvironment(dir));
        first.setStringForKey("KEY9001", Padding(0), false);
        first.setIntForKey("KEY9000", 0, true);
    }
    std::mt19937 rng(std::random_device{}());
    const int rounds = Rounds();
    int last = 0;
    int insideASave = 0;
    for (int round = 0; round < rounds; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            SaveForever(dir, pipeFds[1]);
        }
        close(pipeFds[1]);
        ASSERT_EQ(ReadByte(pipeFds[0]), 'L') << "the child never loaded the file";
        // One whole save first, to learn how long a save takes now; then a kill anywhere in the
        // next two.
        ASSERT_EQ(ReadByte(pipeFds[0]), 'S');
        const long long started = NowUs();
        ASSERT_EQ(ReadByte(pipeFds[0]), 'E');
        const long long saveUs = std::max(1LL, NowUs() - started);
        usleep(static_cast<useconds_t>(std::uniform_int_distribution<long long>(0, 2 * saveUs)(rng)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child must still be saving when killed";
        char lastSaid = 'E';
        for (char c; (c = ReadByte(pipeFds[0])) != 0;)
            lastSaid = c;
        close(pipeFds[0]);
        insideASave += lastSaid == 'S';

        GameSettings s(TestEnvironment(dir));
        ASSERT_EQ(s.initResult(), JsonConfigObserver::InitResultLoaded) << "round " << round;
        const int n = s.getIntForKey("KEY9000");
        ASSERT_GE(n, last) << "a complete save was lost in round " << round;
        ASSERT_EQ(s.getStringForKey("KEY9001"), Padding(n)) << "round " << round;
        last = n;
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir.dir()))
        EXPECT_NE(entry.path().filename().string().rfind("settings.bad", 0), 0u) << entry.path();
    // Most kills must land inside a save, where a torn file could come from.
    EXPECT_GT(insideASave, rounds / 4);
    std::printf("settings crash: %d kills, %d inside a save, %d saves reached the disk\n", rounds, insideASave, last);
}
