// Benchmarks of the match world. The main first measures the headline figures and prints them as
// `name: value unit` lines; Google Benchmark's cases run only when asked for (--gbench or any
// --benchmark_* flag).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/Random48.h"
#include "match/MatchSession.h"
#include "simulation/GameParam.h"
#include "world/PhysicsStep.h"
#include "world/SoccerBall.h"
#include "world/SoccerPitch.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr long kTickSeed = 7;
constexpr std::array<long, 5> kMatchSeeds = {1, 2, 3, 4, 5};

double Micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// A pitch of its own with the ball kept rolling: the bare cost of the two Box2D worlds a tick steps.
class RollingBallPitch {
  public:
    explicit RollingBallPitch(long seed) : rng_(seed) {
        game_.reset();
        pitch_ = std::make_unique<SoccerPitch>(game_.pitch, game_, rng_);
        Kick();
    }

    void Step() {
        StepPhysics(*pitch_->PhysicsWorld(), SoccerPitch::kTickSeconds);
        StepPhysics(*pitch_->Ball()->HeightWorld(), SoccerPitch::kTickSeconds);
    }

    bool Rolling() const { return pitch_->Ball()->Velocity().LengthSq() >= 0.01f; }
    // Kicked again once it has (nearly) stopped; callers keep this out of their timings.
    void KeepRolling() {
        if (!Rolling())
            Kick();
    }

  private:
    void Kick() {
        // A fixed round of directions so the ball visits the walls and nets the same way every run.
        static constexpr std::array<Vector2, 4> kDirections = {Vector2(1.0f, 0.35f), Vector2(-0.8f, -0.6f),
                                                               Vector2(0.3f, -1.0f), Vector2(-1.0f, 0.45f)};
        pitch_->Ball()->Kick(nullptr, kDirections[kicks_++ % kDirections.size()].Normalized(), 9.5f);
    }

    GameParam game_;
    Random48 rng_;
    std::unique_ptr<SoccerPitch> pitch_;
    size_t kicks_ = 0;
};

struct TickFigures {
    double worldTickUs = 0.0;
    double physicsStepUs = 0.0;
    uint64_t ticks = 0;
};

// A full 180-s match with the autopilot playing red; the five-goal lead is switched off so that
// every seed runs the whole clock.
std::unique_ptr<MatchSession> FullMatch(GameParam& game, long seed) {
    game.reset();
    auto driver = std::make_unique<MatchSession>(game, seed, true);
    driver->SetEndOnLead(false);
    return driver;
}

TickFigures MeasureTicksOnce() {
    TickFigures f;
    GameParam game;
    auto driver = FullMatch(game, kTickSeed);
    driver->StartMatch();
    const auto start = Clock::now();
    while (driver->Frame()) {
    }
    const double matchUs = Micros(Clock::now() - start);
    f.ticks = driver->Pitch().TickCount();
    if (f.ticks == 0)
        return f;
    f.worldTickUs = matchUs / static_cast<double>(f.ticks);

    // The same number of bare physics steps. The clock runs over each stretch of rolling and
    // stops for the re-kick, so the steps are timed without a clock read around each one.
    RollingBallPitch rolling(kTickSeed);
    Clock::duration physics{};
    for (uint64_t done = 0; done < f.ticks;) {
        const auto t0 = Clock::now();
        while (done < f.ticks && rolling.Rolling()) {
            rolling.Step();
            ++done;
        }
        physics += Clock::now() - t0;
        rolling.KeepRolling();
    }
    f.physicsStepUs = Micros(physics) / static_cast<double>(f.ticks);
    return f;
}

// The best of three runs of each: a shared machine only ever adds time. With `profiled`, Box2D's
// step profiler reads its clock as the library's own timer would (the figures as they were before
// the game switched it off); without, neither side pays for it.
TickFigures MeasureTicks(bool profiled) {
    SetPhysicsProfiling(profiled);
    TickFigures best = MeasureTicksOnce();
    for (int run = 1; run < 3; ++run) {
        const TickFigures f = MeasureTicksOnce();
        best.worldTickUs = std::min(best.worldTickUs, f.worldTickUs);
        best.physicsStepUs = std::min(best.physicsStepUs, f.physicsStepUs);
    }
    SetPhysicsProfiling(false);
    return best;
}

double MeasureMatchMs() {
    std::vector<double> ms;
    for (long seed : kMatchSeeds) {
        const auto start = Clock::now();
        GameParam game;
        {
            auto driver = FullMatch(game, seed);
            benchmark::DoNotOptimize(driver->Run());
        }
        ms.push_back(Micros(Clock::now() - start) / 1000.0);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void BM_WorldTick(benchmark::State& state) {
    GameParam game;
    long seed = kTickSeed;
    auto driver = std::make_unique<MatchSession>(game, seed, true);
    driver->StartMatch();
    for (auto _ : state) {
        if (!driver->Frame()) {
            state.PauseTiming();
            driver.reset();
            game.reset();
            driver = std::make_unique<MatchSession>(game, ++seed, true);
            driver->StartMatch();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_WorldTick)->Unit(benchmark::kMicrosecond);

void BM_FullMatch(benchmark::State& state) {
    long seed = kMatchSeeds.front();
    uint64_t ticks = 0;
    for (auto _ : state) {
        GameParam game;
        MatchSession driver(game, seed++, true);
        const MatchSummary s = driver.Run();
        ticks += s.ticks;
        benchmark::DoNotOptimize(s);
    }
    state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullMatch)->Unit(benchmark::kMillisecond);

void BM_PhysicsStep(benchmark::State& state) {
    RollingBallPitch rolling(kTickSeed);
    // A re-kick is a velocity write every few hundred steps; pausing the timer around it would
    // cost more than the kick itself.
    for (auto _ : state) {
        rolling.Step();
        rolling.KeepRolling();
    }
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

void Usage() {
    std::printf("usage: kickbrawl_bench [--gbench] [--benchmark_...]\n"
                "Prints world_tick_us, physics_step_us, tick_to_physics_ratio(_untimed) and match_ms, then runs the\n"
                "Google Benchmark cases when --gbench or any --benchmark_* flag is given.\n");
}

} // namespace

int main(int argc, char** argv) {
    bool gbench = false;
    std::vector<char*> args{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            Usage();
            return 0;
        }
        if (std::strcmp(argv[i], "--gbench") == 0) {
            gbench = true;
            continue;
        }
        if (std::strncmp(argv[i], "--benchmark_", 12) == 0) {
            gbench = true;
        } else {
            std::fprintf(stderr, "kickbrawl_bench: unknown argument %s\n", argv[i]);
            return 2;
        }
        args.push_back(argv[i]);
    }

    SetLogSink(nullptr);

    const TickFigures ticks = MeasureTicks(false), timed = MeasureTicks(true);
    if (ticks.ticks == 0 || ticks.physicsStepUs <= 0.0 || timed.physicsStepUs <= 0.0) {
        std::fprintf(stderr, "kickbrawl_bench: the match ran no ticks\n");
        return 1;
    }
    std::printf("world_tick_us: %.3f us\n", ticks.worldTickUs);
    std::printf("physics_step_us: %.3f us\n", ticks.physicsStepUs);
    // With Box2D's step profiler timing both sides, as the library ships it.
    std::printf("tick_to_physics_ratio: %.2f x\n", timed.worldTickUs / timed.physicsStepUs);
    // With the profiler's cost out of both sides, as the game runs.
    std::printf("tick_to_physics_ratio_untimed: %.2f x\n", ticks.worldTickUs / ticks.physicsStepUs);
    std::printf("match_ms: %.1f ms\n", MeasureMatchMs());
    std::fflush(stdout);

    if (!gbench)
        return 0;
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data()))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
