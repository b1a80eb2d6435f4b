// A failure at each step of a save, injected through the file seam, never costs the old file.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "FaultyFileOps.h"
#include "SettingsTestUtil.h"

// Runs the settings store over file operations that can be told to fail at one chosen step, then
// checks both the store left in memory and the files on disk. A second GameSettings, built without
// the faulty operations, reads the directory as the next launch would. Lifting the fault with
// reset() shows whether the first store recovers, or keeps refusing to write because its load went
// wrong.
TEST(SettingsFaults, AFailureAtAnyWriteStepKeepsTheOldFile) {
    for (WriteStep step : {WriteStep::open, WriteStep::write, WriteStep::fsync, WriteStep::close, WriteStep::rename,
                           WriteStep::syncDir}) {
        SCOPED_TRACE(WriteStepName(step));
        TempDir dir;
        FaultyFileOps ops;
        ops.errorCode = step == WriteStep::write ? ENOSPC : EIO;
        GameSettings s(TestEnvironment(dir, &ops));
        s.addCoins(100, true);
        const std::string old = dir.read("settings.json");

        // The fault is armed only after construction and the first save, so a good file with 100
        // coins exists to be lost. From here memory holds 150 while the disk may still hold 100.
        ops.reset(step);
        s.addCoins(50, true);
        EXPECT_GT(ops.calls[step], 0) << "the step was reached";
        EXPECT_TRUE(s.isDirty()) << "a failed save leaves the change pending";
        EXPECT_FALSE(dir.exists("settings.temp"));

        GameSettings reread(TestEnvironment(dir));
        EXPECT_EQ(reread.initResult(), JsonConfigObserver::InitResultLoaded);
        if (step == WriteStep::syncDir) {
            // The rename already happened; only its durability is in doubt, so the store retries.
            EXPECT_EQ(reread.getCoinsCount(), 150);
        } else {
            EXPECT_TRUE(dir.read("settings.json") == old);
            EXPECT_EQ(reread.getCoinsCount(), 100);
        }

        ops.reset(WriteStep::none);
        EXPECT_TRUE(s.saveIfDirty()) << "the next save goes through";
        EXPECT_FALSE(s.isDirty());
        EXPECT_EQ(GameSettings(TestEnvironment(dir)).getCoinsCount(), 150);
    }
}

TEST(SettingsFaults, AWriteThatMakesNoProgressFailsInsteadOfLooping) {
    struct ZeroWrites : FaultyFileOps {
        ssize_t writeFile(int, const void*, size_t) override { return 0; }
    };
    TempDir dir;
    ZeroWrites ops;
    // Constructing over an empty directory already saves a new file, so the stalled write is met
    // here without any setter call.
    GameSettings s(TestEnvironment(dir, &ops));
    EXPECT_FALSE(dir.exists("settings.json"));
    EXPECT_FALSE(dir.exists("settings.temp"));
    EXPECT_TRUE(s.isDirty());
}

TEST(SettingsFaults, ADamagedFileThatCannotBeMovedAsideIsNeverOverwritten) {
    TempDir dir;
    dir.write("settings.json", "damaged beyond reading");
    FaultyFileOps ops;
    ops.failAt = WriteStep::rename;
    GameSettings s(TestEnvironment(dir, &ops));
    EXPECT_EQ(s.initResult(), JsonConfigObserver::InitResultCorrupted);
    // Even with renames working again the store must refuse: the damaged file still sits under the
    // real name, and a save would replace the only copy.
    ops.reset(WriteStep::none);
    s.addCoins(10, true);
    EXPECT_FALSE(s.save());
    EXPECT_EQ(ops.calls[WriteStep::open], 0);
    EXPECT_EQ(dir.read("settings.json"), "damaged beyond reading");
}

TEST(SettingsFaults, ALoneTwinThatCannotBeRenamedIsStillLoaded) {
    TempDir dir;
    dir.write("settings.temp", Encipher("{\"KEY4000\":70.0}\n"));
    FaultyFileOps ops;
    // Without the rename the twin cannot become settings.json, so its 70 coins must be read from
    // where it lies.
    ops.failAt = WriteStep::rename;
    GameSettings s(TestEnvironment(dir, &ops));
    EXPECT_EQ(s.initResult(), JsonConfigObserver::InitResultLoaded);
    EXPECT_EQ(s.getCoinsCount(), 70);
    ops.reset(WriteStep::none);
    EXPECT_TRUE(s.save());
    EXPECT_EQ(GameSettings(TestEnvironment(dir)).getCoinsCount(), 70);
}
