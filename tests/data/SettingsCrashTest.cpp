// A child that saves in a loop is killed with SIGKILL at random moments; the file must always
// load as one complete document, never as damaged or missing. scripts/crash-settings runs the same
// test for 1,000 kills (KB_CRASH_ROUNDS).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

// `ready` is written once the child has loaded the file, so the kill's random delay counts from
// the first save, not from a fork that a loaded machine may take milliseconds to schedule.
[[noreturn]] void SaveForever(const TempDir& dir, int ready) {
    SetLogSink(nullptr);
    GameSettings s(TestEnvironment(dir));
    const char byte = 1;
    if (write(ready, &byte, 1) != 1)
        _exit(2);
    close(ready);
    for (int i = 0; i < 1000000; ++i) {
        const int n = s.getIntForKey("KEY9000") + 1;
        s.setStringForKey("KEY9001", Padding(n), false);
        s.setIntForKey("KEY9000", n, true);
    }
    _exit(0);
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
    std::uniform_int_distribution<int> delayUs(0, 6000);
    const int rounds = Rounds();
    int last = 0;
    int advanced = 0;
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
        char byte = 0;
        ASSERT_EQ(read(pipeFds[0], &byte, 1), 1) << "the child never loaded the file";
        close(pipeFds[0]);
        usleep(static_cast<useconds_t>(delayUs(rng)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child must still be saving when killed";

        GameSettings s(TestEnvironment(dir));
        ASSERT_EQ(s.initResult(), JsonConfigObserver::InitResultLoaded) << "round " << round;
        const int n = s.getIntForKey("KEY9000");
        ASSERT_GE(n, last) << "a complete save was lost in round " << round;
        ASSERT_EQ(s.getStringForKey("KEY9001"), Padding(n)) << "round " << round;
        advanced += n > last;
        last = n;
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir.dir()))
        EXPECT_NE(entry.path().filename().string().rfind("settings.bad", 0), 0u) << entry.path();
    // The kills must land during saving, not all before the first one.
    EXPECT_GT(advanced, rounds / 4);
    std::printf("settings crash: %d kills, %d saves reached the disk\n", rounds, last);
}
