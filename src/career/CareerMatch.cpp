/*
 * Turns a command-line match request into a filled GameParam. The stage is looked up in the
 * career, the race is prepared there, the request's overrides are laid over raceParams, and
 * GameParam::prepare reads the result. raceParams thus serves as working state between the steps,
 * so the overrides have to come after prepareRace and before GameParam::prepare.
 */
#include "career/CareerMatch.h"

#include <array>
#include <charconv>

#include "base/Random48.h"
#include "data/GameDataMgr.h"

namespace {

constexpr std::array<const char*, 6> kBuffNames = {"none",    "lead_goal", "double_attr", "fewer_opponents",
                                                   "hero_06", "hero_03"};

// Mixes the match seed into the looks' seed, so the head draw is not the world's first draw.
constexpr long kLooksSalt = 0x100c5;

} // namespace

std::optional<int> LevelBuffForName(std::string_view name) {
    for (size_t i = 0; i < kBuffNames.size(); ++i)
        if (name == kBuffNames[i])
            return static_cast<int>(i);
    int n = -1;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    // The end check refuses trailing characters: "3x" parses as 3 but stops short. "5" gives 5;
    // "6", "-1" and an empty text give nothing.
    if (ec == std::errc() && end == name.data() + name.size() && n >= 0 && n < static_cast<int>(kBuffNames.size()))
        return n;
    return std::nullopt;
}

const char* LevelBuffName(int buff) {
    return buff >= 0 && buff < static_cast<int>(kBuffNames.size()) ? kBuffNames[static_cast<size_t>(buff)] : "none";
}

bool IsTutorialStage(int mode, int stageId) {
    return mode == race_mode_mission && (stageId == 100 || stageId == 101);
}

bool PrepareCareerMatch(GameDataMgr& career, const CareerMatchRequest& request, long seed, GameParam& game,
                        std::string& error) {
    const bool cup = request.mode == race_mode_cup;
    GameStage* stage = cup ? career.getCupStage(request.stageId) : career.getStage(request.stageId);
    if (!stage) {
        error = cup ? "--cup: no cup stage " + std::to_string(request.stageId) + " (100..106)"
                    : "--stage: no mission stage " + std::to_string(request.stageId) +
                          " (100..107, 200..207, 300..307, 400..407, 500..507)";
        return false;
    }
    if (request.body && !career.setActivePlayerProfileBodyId(*request.body)) {
        error = "--profile: no footballer '" + *request.body + "' (01, 05, 06, 04, 03)";
        return false;
    }
    if (!career.prepareRace(request.mode, *stage)) {
        error = "no race for stage " + std::to_string(request.stageId);
        return false;
    }
    if (request.levelBuff) {
        // Buff 0 passes on any stage, cups and tutorials included, while buff 2 is refused on
        // stage 101.
        if (*request.levelBuff != race_buff_none && (cup || stage->id <= 101)) {
            error = "--level-buff: only mission stages above 101 carry a buff";
            return false;
        }
        career.raceParams.levelBuff = *request.levelBuff;
    }
    if (request.matchSeconds)
        career.raceParams.stage.timeLimit = *request.matchSeconds;
    // Match seed 1 gives the looks seed 0x100c4, so equal match seeds start the looks from the
    // same generator state.
    Random48 looks(seed ^ kLooksSalt);
    const bool ok = game.prepare(career.raceParams, career.raceProfile(), looks);
    // Cleared once prepare has read the race, and on failure too, which is why the result is kept
    // in ok first.
    career.clearRace();
    if (!ok)
        error = "no match for stage " + std::to_string(request.stageId);
    return ok;
}
