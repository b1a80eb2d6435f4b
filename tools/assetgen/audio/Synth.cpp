/*
 * Sounds are built here as plain vectors of doubles and passed through stages that edit them in
 * place. A generator fills a new buffer, envelopes and filters shape it, mix layers buffers
 * together, and writeWav turns the finished channels into bytes for the Output. Stages keep no
 * state between calls, so their order is the caller's choice and changes the sound. Levels may
 * pass ±1 along the way, since clamping happens only when the samples become 16-bit.
 */
#include "assetgen/audio/Synth.h"

#include "assetgen/Output.h"
#include "assetgen/Rng.h"

#include <algorithm>
#include <cmath>

namespace assetgen::audio {

// Rounds to the nearest sample, and negative times count as zero: 0.1 s gives 2205 samples,
// 0.00003 s (0.66 of a sample) gives 1.
size_t samples(double seconds) {
    return static_cast<size_t>(std::max(0.0, seconds) * kRate + 0.5);
}

Buffer silence(double seconds) {
    return Buffer(samples(seconds), 0.0);
}

// Note 69 is 440 Hz and 12 steps double the frequency, so note 60 gives 440 * 2^(-0.75), about
// 261.6 Hz. Fractional notes work too.
double midiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

namespace {

// PolyBLEP: removes the worst aliasing at the jumps of square and saw waves.
double blep(double t, double dt) {
    // t is the phase in 0..1 and dt the phase step per sample, so only samples within one step of
    // the wrap are corrected. The result falls from 0 to -1 after the jump and climbs from 0 to 1
    // before it. A saw at phase 0 becomes -1 + 1 = 0, the middle of its jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// A second-order filter section that remembers its last two inputs and outputs. The default
// coefficients pass the signal unchanged.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    enum Kind { Low, High, Band };
    // Replaces only the coefficients and leaves the history alone, so a cutoff can move mid-buffer
    // without restarting the filter. All are divided by a0, which lets run() omit that factor.
    void set(Kind kind, double f, double q) {
        // Keeps the cutoff under half the sample rate (11025 Hz), where these formulas stop
        // working; the ceiling is 9922.5 Hz.
        f = std::clamp(f, 10.0, kRate * 0.45);
        double w = 2 * M_PI * f / kRate, cw = std::cos(w), alpha = std::sin(w) / (2 * q);
        double a0 = 1 + alpha;
        switch (kind) {
        case Low:
            b0 = (1 - cw) / 2 / a0;
            b1 = (1 - cw) / a0;
            b2 = b0;
            break;
        case High:
            b0 = (1 + cw) / 2 / a0;
            b1 = -(1 + cw) / a0;
            b2 = b0;
            break;
        case Band:
            b0 = alpha / a0;
            b1 = 0;
            b2 = -alpha / a0;
            break;
        }
        a1 = -2 * cw / a0;
        a2 = (1 - alpha) / a0;
    }
    double run(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older slots must be filled first, or both would end up holding the newest value.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

void filter(Buffer& b, Biquad::Kind kind, double f0, double f1, double q) {
    // An end cutoff of zero, the header's default, means no sweep. f0 must be positive because the
    // sweep divides by it.
    if (f1 <= 0)
        f1 = f0;
    Biquad bq;
    size_t n = b.size();
    for (size_t i = 0; i < n; ++i) {
        // Coefficients cost trigonometry, so they are refreshed every 32 samples, about 1.5 ms.
        // The sweep is even in pitch: from 200 to 800 Hz, the midpoint is 400 Hz.
        if (i % 32 == 0) {
            double t = n > 1 ? static_cast<double>(i) / (n - 1) : 0;
            bq.set(kind, f0 * std::pow(f1 / f0, t), q);
        }
        b[i] = bq.run(b[i]);
    }
}

} // namespace

// Both frequencies must be positive for the exponential sweep, and the starting phase is expected
// in 0..1, as it is wrapped only after the first sample.
Buffer tone(Wave wave, double seconds, double from, double to, double phase) {
    Buffer b(samples(seconds));
    size_t n = b.size();
    double p = phase;
    for (size_t i = 0; i < n; ++i) {
        double t = n > 1 ? static_cast<double>(i) / (n - 1) : 0;
        double f = from * std::pow(to / from, t);
        double dt = f / kRate;
        double v = 0;
        switch (wave) {
        case Wave::Sine:
            v = std::sin(2 * M_PI * p);
            break;
        case Wave::Square:
            // The square jumps up at phase 0 and down at 0.5, so the second correction is shifted
            // by half a cycle and subtracted.
            v = (p < 0.5 ? 1 : -1) + blep(p, dt) - blep(std::fmod(p + 0.5, 1.0), dt);
            break;
        case Wave::Saw:
            v = 2 * p - 1 - blep(p, dt);
            break;
        case Wave::Triangle:
            v = 1 - 4 * std::abs(p - 0.5);
            break;
        }
        b[i] = v;
        // Adding up phase step by step keeps the wave continuous while the frequency moves.
        p += dt;
        p -= std::floor(p);
    }
    return b;
}

Buffer noise(double seconds, const std::string& seed) {
    Rng rng(seed);
    Buffer b(samples(seconds));
    for (auto& v : b)
        v = rng.uniform() * 2 - 1;
    return b;
}

// With attack 0.01 and halfLife 0.1, the level is 1 at 0.01 s, 0.5 at 0.11 s and 0.25 at 0.21 s. A
// zero attack skips the rise and its division.
void decay(Buffer& b, double attack, double halfLife) {
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double a = t < attack ? t / attack : std::pow(0.5, (t - attack) / halfLife);
        b[i] *= a;
    }
}

// The release is counted back from the buffer's end and multiplies whatever stage is active. In a
// 1 s buffer with release 0.2 it starts at 0.8 s, and at 0.9 s the sustain level is halved.
void adsr(Buffer& b, double attack, double decayTime, double sustain, double release) {
    double total = static_cast<double>(b.size()) / kRate;
    double relStart = std::max(0.0, total - release);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kRate, a;
        if (t < attack)
            a = t / attack;
        else if (t < attack + decayTime)
            a = 1 - (1 - sustain) * (t - attack) / decayTime;
        else
            a = sustain;
        if (t > relStart)
            a *= std::max(0.0, 1 - (t - relStart) / release);
        b[i] *= a;
    }
}

// Counts from the end, so the last sample becomes exactly 0; with n = 4 the final factors are
// 0.75, 0.5, 0.25, 0.
void fadeOut(Buffer& b, double seconds) {
    size_t n = std::min(b.size(), samples(seconds));
    for (size_t i = 0; i < n; ++i)
        b[b.size() - 1 - i] *= static_cast<double>(i) / n;
}

// The factor swings between 1 and 1 - depth, starting midway: depth 0.4 starts at 0.8.
void tremolo(Buffer& b, double hz, double depth) {
    for (size_t i = 0; i < b.size(); ++i)
        b[i] *= 1 - depth * (0.5 + 0.5 * std::sin(2 * M_PI * hz * i / kRate));
}

void lowpass(Buffer& b, double f0, double f1, double q) {
    filter(b, Biquad::Low, f0, f1, q);
}
void highpass(Buffer& b, double f0, double f1, double q) {
    filter(b, Biquad::High, f0, f1, q);
}
void bandpass(Buffer& b, double f0, double f1, double q) {
    filter(b, Biquad::Band, f0, f1, q);
}

void mix(Buffer& b, const Buffer& o, double at, double g) {
    size_t start = samples(at);
    if (b.size() < start + o.size())
        b.resize(start + o.size(), 0.0);
    for (size_t i = 0; i < o.size(); ++i)
        b[start + i] += o[i] * g;
}

void gain(Buffer& b, double g) {
    for (auto& v : b)
        v *= g;
}

// Scales quiet buffers up as well as loud ones down; silence is left alone, avoiding a division by
// zero.
void normalize(Buffer& b, double peak) {
    double m = 0;
    for (double v : b)
        m = std::max(m, std::abs(v));
    if (m > 0)
        gain(b, peak / m);
}

// Dividing by tanh(drive) maps ±1 back to ±1, so drive must not be zero. Louder input can still
// exceed 1: at drive 1 the limit is about 1.31.
void saturate(Buffer& b, double drive) {
    double norm = std::tanh(drive);
    for (auto& v : b)
        v = std::tanh(v * drive) / norm;
}

void echo(Buffer& b, double delay, double feedback, double wet) {
    size_t d = samples(delay);
    // With no delay, each wet sample would depend on itself.
    if (d == 0)
        return;
    Buffer wetLine(b.size(), 0.0);
    // Reads the still dry b, so repeats come only through feedback: at 0.5 an impulse returns as
    // 1, 0.5, 0.25, before wet scales it. The buffer doesn't grow, so the tail needs silence added
    // beforehand.
    for (size_t i = d; i < b.size(); ++i)
        wetLine[i] = (b[i - d] + wetLine[i - d] * feedback);
    for (size_t i = 0; i < b.size(); ++i)
        b[i] += wetLine[i] * wet;
}

void writeWav(Output& out, const std::string& name, const std::vector<const Buffer*>& channels) {
    size_t frames = 0;
    for (const Buffer* c : channels)
        frames = std::max(frames, c->size());
    const uint16_t ch = static_cast<uint16_t>(channels.size());
    const uint32_t dataBytes = static_cast<uint32_t>(frames * ch * 2);
    std::vector<uint8_t> bytes;
    bytes.reserve(44 + dataBytes);
    // Bytes are pushed lowest first, as WAV requires, whatever the host's byte order.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(t[i]));
    };
    tag("RIFF");
    // The RIFF size leaves out its own tag and size field: the 44-byte header minus 8.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1); // PCM
    u16(ch);
    u32(kRate);
    u32(kRate * ch * 2);
    u16(static_cast<uint16_t>(ch * 2));
    u16(16);
    tag("data");
    u32(dataBytes);
    // Samples are interleaved frame by frame, and a shorter channel is padded with silence.
    for (size_t i = 0; i < frames; ++i)
        for (const Buffer* c : channels) {
            double v = i < c->size() ? (*c)[i] : 0.0;
            // Clamping first keeps loud samples from wrapping round in 16 bits; full scale becomes
            // ±32767.
            auto s = static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
            u16(static_cast<uint16_t>(s));
        }
    out.write(name, bytes);
}

} // namespace assetgen::audio
