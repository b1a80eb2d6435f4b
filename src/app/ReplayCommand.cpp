#include "app/ReplayCommand.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <ostream>
#include <vector>

#include "app/SimulateCommand.h"
#include "base/Log.h"
#include "match/Replay.h"
#include "match/StateHash.h"

CLI::App* AddReplayCommand(CLI::App& app, ReplayOptions& o) {
    CLI::App* replay =
        app.add_subcommand("replay", "Play a recording of `simulate --record` again and check its final states");
    replay->add_option("file", o.file, "The recording")->required()->type_name("FILE");
    replay->add_flag("--json", o.json, "One JSON object per match");
    return replay;
}

int RunReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err) {
    std::ifstream in(options.file);
    if (!in) {
        err << "replay: cannot read " << options.file << ": " << std::strerror(errno) << "\n";
        return exit_failure;
    }
    std::vector<RecordedMatch> matches;
    std::string error;
    if (!ReadReplay(in, matches, error)) {
        err << "replay: " << options.file << ": " << error << "\n";
        return exit_failure;
    }

    SetLogSink(nullptr);
    int index = 0;
    for (const RecordedMatch& m : matches) {
        ++index;
        const auto start = std::chrono::steady_clock::now();
        const MatchSummary s = PlayRecordedMatch(m);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        out << (options.json ? FormatMatchJson(m.seed, s, ms) : FormatMatchText(index, m.seed, s, ms)) << "\n";
        out.flush();
        if (s.stateHash != m.stateHash || s.frames != m.frames) {
            err << "replay: match " << index << " (seed " << m.seed << ") ends in state " << StateHashText(s.stateHash)
                << " after " << s.frames << " frames; the recording says " << StateHashText(m.stateHash) << " after "
                << m.frames << "\n";
            return exit_failure;
        }
    }
    return exit_ok;
}
