/*
 * Plays recorded matches again and compares each end state with the recorded one. The whole file
 * is read and parsed before the first match, so a bad recording prints no results. With a window
 * the matches go one by one to RunWindowReplay; otherwise each is played headless, printed and
 * checked, and the first mismatch ends the run.
 */
#include "app/ReplayCommand.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <vector>

#include "app/SceneRunner.h"
#include "app/SimulateCommand.h"
#include "app/WindowMatch.h"
#include "base/Log.h"
#include "match/Replay.h"
#include "match/StateHash.h"

CLI::App* AddReplayCommand(CLI::App& app, ReplayOptions& o) {
    CLI::App* replay =
        app.add_subcommand("replay", "Play a recording of `simulate --record` again and check its final states");
    replay->add_option("file", o.file, "The recording")->required()->type_name("FILE");
    replay->add_flag("--json", o.json, "One JSON object per match");
    replay->add_flag("--window", o.window, "Show the matches in a window, as they were played");
    return replay;
}

int RunReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err) {
    std::string text;
    if (!ReadArgumentFile(options.file, kMaxRecordingFileBytes, text, err, "replay"))
        return exit_failure;
    std::istringstream in(std::move(text));
    std::vector<RecordedMatch> matches;
    std::string error;
    if (!ReadReplay(in, matches, error)) {
        err << "replay: " << options.file << ": " << error << "\n";
        return exit_failure;
    }

    if (options.window) {
        // Matches are shown in file order, and the first code other than exit_ok stops the rest
        // and is returned unchanged.
        for (const RecordedMatch& m : matches)
            if (const int rc = RunWindowReplay(m, options.windowSetup, out, err); rc != exit_ok)
                return rc;
        return exit_ok;
    }

    SetLogSink(nullptr);
    // Built at the first match that needs the scene and reused for later ones, so a recording
    // without such matches never requires the assets.
    std::unique_ptr<HeadlessSceneRunner> scene;
    int index = 0;
    for (const RecordedMatch& m : matches) {
        ++index;
        if (m.IsScene() && !scene) {
            scene = std::make_unique<HeadlessSceneRunner>(options.windowSetup.assets.value_or(""));
            std::string why;
            if (!scene->Ready(why)) {
                err << "replay: " << why << "\n";
                return exit_failure;
            }
        }
        // Started after the scene runner is set up, so its loading is not counted in the first
        // match's time.
        const auto start = std::chrono::steady_clock::now();
        // Only the scene replay can clear this; for the other kind it stays true.
        bool played = true;
        const MatchSummary s = m.IsScene() ? scene->Replay(m, played) : PlayRecordedMatch(m);
        if (!played) {
            err << "replay: match " << index << " (seed " << m.seed << ") cannot be played again\n";
            return exit_failure;
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        out << (options.json ? FormatMatchJson(m.seed, s, ms) : FormatMatchText(index, m.seed, s, ms)) << "\n";
        // Pushes the line out before a mismatch is reported on the other stream.
        out.flush();
        // Both must agree: an equal hash after a different number of frames is still a mismatch.
        if (s.stateHash != m.stateHash || s.frames != m.frames) {
            err << "replay: match " << index << " (seed " << m.seed << ") ends in state " << StateHashText(s.stateHash)
                << " after " << s.frames << " frames; the recording says " << StateHashText(m.stateHash) << " after "
                << m.frames << "\n";
            return exit_failure;
        }
    }
    return exit_ok;
}
