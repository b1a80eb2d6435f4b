// The game's sound effects and its two tunes, synthesised. Effects are mono, the tunes stereo
// loops whose tails are folded back onto their starts so they repeat without a seam. The game
// names them "sound/<stem>.mp3"; the files are "sound/<stem>.wav" (docs/formats.md).

#include "assetgen/Output.h"
#include "assetgen/Rng.h"
#include "assetgen/art/Art.h"
#include "assetgen/audio/Synth.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

namespace {

using namespace audio;

// ---- building blocks ----

Buffer thump(double from, double to, double length, double halfLife) {
    // The glide from one pitch to the other makes the blow. Give length several half-lives, or the
    // end is cut while still loud: 0.25 s at 0.05 s is five, which leaves about 1/32.
    Buffer b = tone(Wave::Sine, length, from, to);
    decay(b, 0.002, halfLife);
    return b;
}

Buffer whoosh(double length, double f0, double f1, const std::string& seed, double q = 1.2) {
    Buffer b = noise(length, seed);
    // The band sweeps from f0 to f1, so passing the higher one first gives a falling swish, as the
    // chop does.
    bandpass(b, f0, f1, q);
    // The three times add up to the whole length (0.35 + 0.2 + 0.45), so the sound swells and dies
    // with no steady part.
    adsr(b, length * 0.35, length * 0.2, 0.6, length * 0.45);
    return b;
}

Buffer smack(double length, double cutoff, const std::string& seed) {
    Buffer b = noise(length, seed);
    lowpass(b, cutoff, cutoff * 0.4);
    // The half-life scales with the length, so a smack of any length has faded to about 2 percent
    // by its end.
    decay(b, 0.001, length * 0.18);
    return b;
}

// A bell or metal ring: inharmonic partials with their own decays.
Buffer ring(double base, const std::vector<std::pair<double, double>>& partials, double length, double halfLife) {
    Buffer b = silence(length);
    for (const auto& [ratio, level] : partials) {
        Buffer p = tone(Wave::Sine, length, base * ratio, base * ratio);
        // Higher partials die sooner, as in struck metal: one at ratio 4 has half the half-life of
        // the base tone. Ratios must be above zero.
        decay(p, 0.001, halfLife / std::sqrt(ratio));
        mix(b, p, 0, level);
    }
    return b;
}

// A voiced grunt: a falling buzz through two formants.
Buffer grunt(double from, double to, double length, const std::string& seed) {
    Buffer b = tone(Wave::Saw, length, from, to);
    // Each formant filters its own copy of the raw buzz. Filtering one buffer twice would put the
    // bands in series and leave little of either.
    Buffer f1 = b, f2 = b;
    bandpass(f1, 650, 520, 3);
    bandpass(f2, 1150, 980, 4);
    Buffer out = silence(length);
    mix(out, f1, 0, 1.0);
    mix(out, f2, 0, 0.6);
    Buffer breath = noise(length, seed);
    bandpass(breath, 1500, 900, 1);
    mix(out, breath, 0, 0.15);
    // The envelope comes last so that voice and breath start and stop together.
    adsr(out, 0.015, 0.05, 0.7, length * 0.5);
    return out;
}

Buffer chime(double hz, double length) {
    // The half-life is a quarter of the length, so the base tone has fallen to about 1/16 when the
    // chime ends.
    return ring(hz, {{1, 1}, {2.76, 0.4}, {5.4, 0.2}}, length, length * 0.25);
}

// A brassy chord note: detuned saws through a lowpass that opens with the attack.
Buffer brass(double hz, double length) {
    Buffer b = silence(length);
    // Three saws slightly apart beat against each other and thicken the note: 440 Hz becomes
    // 438.24, 440 and 442.2. The weights add up to about one.
    for (double d : {-0.004, 0.0, 0.005}) {
        Buffer s = tone(Wave::Saw, length, hz * (1 + d), hz * (1 + d));
        mix(b, s, 0, 0.33);
    }
    lowpass(b, 4000, 1400, 0.9);
    // The release is 0.2 s, but notes under 0.5 s get 40 percent of their length instead: a 0.3 s
    // note releases over 0.12 s.
    adsr(b, 0.03, 0.1, 0.75, std::min(0.2, length * 0.4));
    return b;
}

Buffer whistle(double length, double hz, const std::string& seed) {
    // A pea whistle: a bright tone with a fast warble, and breath.
    Buffer b(samples(length));
    Rng rng(seed);
    double p = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        // The pitch swings 3.5 percent either way 38 times a second, so 2900 Hz moves between
        // about 2799 and 3002. The slow inner sine keeps the warble from being perfectly regular.
        double f = hz * (1 + 0.035 * std::sin(2 * M_PI * 38 * t + std::sin(2 * M_PI * 3 * t)));
        // The phase is summed sample by sample, in cycles. Multiplying the changing f by t instead
        // would make the phase jump. Keeping only the fraction is harmless, since both sines below
        // repeat after a whole cycle.
        p += f / kRate;
        p -= std::floor(p);
        // The loudness follows the same 38 Hz rhythm, between 0.3 and 1.
        double roll = 0.65 + 0.35 * std::sin(2 * M_PI * 38 * t);
        b[i] = (std::sin(2 * M_PI * p) + 0.25 * std::sin(4 * M_PI * p)) * roll;
    }
    Buffer air = noise(length, seed);
    bandpass(air, hz, hz, 2);
    mix(b, air, 0, 0.25);
    adsr(b, 0.02, 0.05, 0.9, 0.06);
    return b;
}

Buffer crowd(double length, double swell, const std::string& seed) {
    Buffer b = noise(length, seed);
    bandpass(b, 900, 1300, 0.6);
    // The low layer has its own seed, so it is a separate noise and not a filtered copy of the
    // first.
    Buffer low = noise(length, seed + "-low");
    lowpass(low, 500);
    mix(b, low, 0, 0.6);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        // Rises in a straight line over swell seconds, which must be above zero, and falls over
        // the last 0.8 s. With length 2.8 the fall starts at 2.0 and is at half by 2.4.
        double env = std::min(1.0, t / swell) * (t > length - 0.8 ? (length - t) / 0.8 : 1.0);
        b[i] *= env * (0.8 + 0.2 * std::sin(2 * M_PI * 1.7 * t));
    }
    return b;
}

Buffer crackle(double length, double rate, const std::string& seed) {
    Rng rng(seed);
    Buffer b = silence(length);
    // The chance per sample is rate / kRate, so rate is the average number of clicks per second
    // whatever the sample rate: 60 over one second gives about 60. A second draw picks the sign.
    for (size_t i = 0; i < b.size(); ++i)
        if (rng.uniform() < rate / kRate)
            b[i] = rng.uniform() < 0.5 ? -1 : 1;
    highpass(b, 1500);
    return b;
}

Buffer arpeggio(const std::vector<double>& notes, double step, double length, bool bells) {
    // Notes start one step apart and ring over each other. Four notes with step 0.06 and length
    // 0.35 make 0.59 s: the last starts at 0.18 and ends at 0.53.
    Buffer b = silence(step * notes.size() + length);
    for (size_t i = 0; i < notes.size(); ++i)
        mix(b, bells ? chime(midiHz(notes[i]), length) : brass(midiHz(notes[i]), length), step * i, 0.6);
    return b;
}

struct Effect {
    // Becomes the output file name, so it must be unique or a later effect writes to the same
    // path.
    const char* stem;
    // Nothing is synthesised while the table is built; makeSounds calls this once per effect.
    std::function<Buffer()> make;
};

const std::vector<Effect>& effects() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<Effect> list = {
        {"click",
         [] {
             Buffer b = ring(1800, {{1, 1}, {1.5, 0.4}}, 0.06, 0.012);
             mix(b, smack(0.01, 6000, "click"), 0, 0.4);
             return b;
         }},
        {"pause",
         [] {
             // Two notes, 880 Hz and then about 659 Hz, a falling fourth. The second enters while
             // the first still rings.
             Buffer b = chime(midiHz(81), 0.18);
             mix(b, chime(midiHz(76), 0.25), 0.09, 0.9);
             return b;
         }},
        {"shoot",
         [] { // the kick: a boot thump, the leather smack, the ball flying off
             Buffer b = thump(160, 45, 0.25, 0.05);
             mix(b, smack(0.04, 3500, "kick"), 0, 0.8);
             mix(b, whoosh(0.3, 700, 3000, "kick-air"), 0.02, 0.45);
             return b;
         }},
        {"gotball",
         [] {
             Buffer b = thump(210, 120, 0.12, 0.03);
             mix(b, smack(0.02, 2500, "trap"), 0, 0.4);
             return b;
         }},
        {"collision",
         [] { // the ball off a post or a board
             Buffer b = ring(520, {{1, 1}, {2.65, 0.5}, {4.3, 0.3}}, 0.45, 0.12);
             mix(b, thump(130, 70, 0.15, 0.04), 0, 0.7);
             return b;
         }},
        {"gotprops",
         [] {
             // The MIDI notes climb a C major chord: C, E, G and the C above.
             return arpeggio({84, 88, 91, 96}, 0.06, 0.35, true);
         }},
        {"attack01",
         [] { // a quick strike
             // The air leads and the blow lands at 0.1 s, after the whoosh has peaked near 0.056
             // s. Moving the whoosh means moving both later layers by the same amount.
             Buffer b = whoosh(0.16, 900, 2600, "jab-air");
             mix(b, smack(0.08, 1800, "jab"), 0.1, 1.0);
             mix(b, thump(120, 60, 0.14, 0.03), 0.1, 0.8);
             return b;
         }},
        {"attack02",
         [] { // the flying kick
             Buffer b = whoosh(0.35, 400, 2400, "fly-air", 0.8);
             mix(b, smack(0.12, 2200, "fly"), 0.3, 1.0);
             mix(b, thump(100, 45, 0.22, 0.05), 0.3, 0.9);
             return b;
         }},
        {"attack03",
         [] { // the chop
             Buffer b = whoosh(0.22, 2500, 900, "chop-air", 1.5);
             mix(b, smack(0.06, 4500, "chop"), 0.16, 1.0);
             mix(b, ring(900, {{1, 0.5}, {2.3, 0.3}}, 0.2, 0.04), 0.16, 0.5);
             return b;
         }},
        {"underattack01_01",
         [] { // knocked down: the blow, a groan, the fall
             // The groan runs from 0.04 to 0.49 s, so the fall at 0.4 s cuts into its end.
             Buffer b = smack(0.1, 1600, "ko");
             mix(b, grunt(170, 95, 0.45, "ko-voice"), 0.04, 0.8);
             mix(b, thump(90, 40, 0.3, 0.07), 0.4, 1.0);
             return b;
         }},
        {"underattack01_02",
         [] {
             Buffer b = smack(0.08, 2200, "hit");
             mix(b, grunt(210, 150, 0.22, "hit-voice"), 0.02, 0.7);
             return b;
         }},
        {"underattack02",
         [] {
             Buffer b = thump(110, 50, 0.3, 0.06);
             mix(b, smack(0.1, 1200, "thud"), 0, 0.8);
             return b;
         }},
        {"dodge", [] { return whoosh(0.25, 600, 4000, "dodge", 1.6); }},
        {"intercept",
         [] { // gloves close on the ball
             Buffer b = thump(140, 70, 0.2, 0.04);
             // Two smacks 50 ms apart, the second duller and softer, so the hands do not close at
             // once.
             mix(b, smack(0.05, 1400, "glove"), 0, 1.0);
             mix(b, smack(0.03, 900, "glove2"), 0.05, 0.5);
             return b;
         }},
        {"fire",
         [] {
             Buffer b = noise(1.0, "fire");
             lowpass(b, 600, 2200, 0.8);
             adsr(b, 0.15, 0.2, 0.7, 0.5);
             mix(b, crackle(1.0, 60, "fire-crackle"), 0, 0.25);
             return b;
         }},
        {"dazzy",
         [] { // dizzy: little birds circling
             Buffer b = silence(1.2);
             // Four falling chirps, each 120 Hz below the one before: the first glides from 2400
             // to 1700 Hz, the last from 2040 to 1340. The last ends at 0.98 s, inside the 1.2 s
             // buffer.
             for (int i = 0; i < 4; ++i) {
                 Buffer t = tone(Wave::Sine, 0.2, 2400 - i * 120, 1700 - i * 120);
                 tremolo(t, 24, 0.6);
                 decay(t, 0.01, 0.08);
                 mix(b, t, i * 0.26, 0.7);
             }
             return b;
         }},
        {"xuli",
         [] { // power gathering
             Buffer b = tone(Wave::Saw, 1.3, 90, 420);
             lowpass(b, 300, 3500, 2);
             Buffer shimmer = tone(Wave::Sine, 1.3, 900, 2600);
             tremolo(shimmer, 14, 0.7);
             mix(b, shimmer, 0, 0.25);
             // The rise takes 0.8 s of the 1.3 s, so the loudness climbs along with the pitch and
             // the filter.
             adsr(b, 0.8, 0.1, 0.9, 0.3);
             return b;
         }},
        {"tiexia",
         [] { // the power shot leaves
             Buffer b = thump(90, 28, 1.0, 0.22);
             mix(b, smack(0.25, 2500, "blast"), 0, 0.9);
             mix(b, whoosh(0.7, 300, 5000, "blast-air", 0.7), 0.05, 0.6);
             // The echo comes after the mixing so that it repeats the thump, the smack and the air
             // alike.
             echo(b, 0.12, 0.35, 0.3);
             return b;
         }},
        {"qiaoba",
         [] { // thunder blast
             Buffer b = crackle(0.6, 900, "zap");
             Buffer hum = tone(Wave::Square, 0.6, 120, 80);
             lowpass(hum, 900);
             mix(b, hum, 0, 0.3);
             // Fades only the zap and the hum. The thump and boom are mixed in afterwards with
             // envelopes of their own; decaying later would nearly silence them at 0.35 s.
             decay(b, 0.005, 0.25);
             mix(b, thump(70, 30, 0.9, 0.2), 0.35, 1.0);
             mix(b, smack(0.3, 1800, "boom"), 0.35, 0.9);
             return b;
         }},
        {"saber",
         [] { // the blade: a swish and a ring
             Buffer b = whoosh(0.3, 1500, 6000, "swish", 1.4);
             mix(b, ring(2900, {{1, 1}, {1.41, 0.6}, {2.07, 0.4}, {3.1, 0.2}}, 0.9, 0.25), 0.12, 0.5);
             return b;
         }},
        {"gunmu",
         [] { // a log smashes apart
             Buffer b = smack(0.3, 1600, "crash");
             // Five knocks 30 ms apart, rising from 180 to 400 Hz in steps of 55, as pieces of
             // different size.
             for (int i = 0; i < 5; ++i)
                 mix(b, ring(180 + i * 55, {{1, 1}, {2.2, 0.3}}, 0.25, 0.04), 0.03 * i, 0.5);
             mix(b, thump(80, 40, 0.4, 0.08), 0, 0.9);
             return b;
         }},
        {"gunmu01",
         [] { // logs rolling on
             Buffer b = noise(1.4, "roll");
             lowpass(b, 180, 260, 1.2);
             tremolo(b, 7, 0.5);
             adsr(b, 0.3, 0.2, 0.8, 0.5);
             // Fixes the level of the filtered noise before the knocks go in, so their 0.3 is a
             // known share against it.
             normalize(b, 0.8);
             for (int i = 0; i < 6; ++i)
                 mix(b, thump(120, 80, 0.1, 0.02), 0.15 + i * 0.19, 0.3);
             return b;
         }},
        {"yanjiang",
         [] { // lava bursts up
             Buffer b = noise(1.0, "lava");
             lowpass(b, 400, 1500, 1.0);
             adsr(b, 0.05, 0.3, 0.6, 0.5);
             Rng rng("bubbles");
             // Each bubble draws its pitch first and its start second. The pop glides up, 200 Hz
             // to 440 for instance, and even the latest start of 0.9 s leaves room for its 0.07 s.
             for (int i = 0; i < 9; ++i) {
                 double f = rng.range(180, 380);
                 Buffer pop = tone(Wave::Sine, 0.07, f, f * 2.2);
                 decay(pop, 0.005, 0.02);
                 mix(b, pop, rng.range(0, 0.9), 0.5);
             }
             return b;
         }},
        {"icebomb",
         [] { // frozen solid
             Buffer b = smack(0.05, 8000, "crack");
             mix(b, ring(2200, {{1, 1}, {1.37, 0.7}, {2.91, 0.5}, {4.2, 0.3}}, 1.0, 0.3), 0.02, 0.5);
             mix(b, arpeggio({96, 100, 103}, 0.05, 0.4, true), 0.1, 0.4);
             return b;
         }},
        {"startmatch", [] { return whistle(0.8, 2900, "start"); }},
        {"endmatch",
         [] { // the last second: two short blasts and a long one
             // The blasts run from 0 to 0.22, 0.32 to 0.54 and 0.68 to 1.68 s, with short gaps
             // between them.
             Buffer b = silence(1.9);
             mix(b, whistle(0.22, 2900, "end1"), 0, 1.0);
             mix(b, whistle(0.22, 2900, "end2"), 0.32, 1.0);
             mix(b, whistle(1.0, 2900, "end3"), 0.68, 1.0);
             return b;
         }},
        {"playergoal",
         [] { // the crowd erupts, a fanfare
             Buffer b = crowd(2.8, 0.25, "cheer");
             // Turned down before the fanfare is mixed in, so that only the crowd gets quieter.
             gain(b, 0.6);
             mix(b, arpeggio({60, 64, 67, 72}, 0.12, 0.9, false), 0.1, 0.5);
             mix(b, brass(midiHz(72), 1.0), 0.6, 0.25);
             mix(b, brass(midiHz(76), 1.0), 0.6, 0.25);
             return b;
         }},
        {"opponentgoal",
         [] { // a sorry horn
             Buffer b = silence(1.8);
             const double notes[] = {67, 66, 65};
             // The notes fall by semitones. The first two last 0.38 s in slots of 0.42, which
             // leaves a small gap, and the last is held to 1.74 s.
             for (int i = 0; i < 3; ++i) {
                 Buffer n = brass(midiHz(notes[i]), i == 2 ? 0.9 : 0.38);
                 mix(b, n, i * 0.42, 0.6);
             }
             Buffer groan = crowd(1.8, 0.3, "groan");
             // A second filter takes the brightness out of the cheering noise and makes it a
             // groan.
             lowpass(groan, 700);
             mix(b, groan, 0, 0.35);
             return b;
         }},
        {"success",
         [] {
             Buffer b = arpeggio({60, 64, 67, 72, 76, 79}, 0.1, 0.7, false);
             // The arpeggio's sixth note starts at 0.5 s, so the held top note and the chime land
             // on the next step.
             mix(b, brass(midiHz(84), 1.0), 0.6, 0.3);
             mix(b, chime(midiHz(96), 0.8), 0.6, 0.2);
             return b;
         }},
        {"fail",
         [] {
             Buffer b = silence(1.6);
             const double notes[] = {64, 63, 62, 61};
             for (int i = 0; i < 4; ++i)
                 mix(b, brass(midiHz(notes[i] - 12), i == 3 ? 0.8 : 0.3), i * 0.28, 0.6);
             return b;
         }},
        {"reward",
         [] {
             Buffer b = arpeggio({84, 88, 91, 96, 100, 103}, 0.07, 0.6, true);
             Buffer sparkle = noise(1.0, "sparkle");
             highpass(sparkle, 7000);
             decay(sparkle, 0.05, 0.25);
             mix(b, sparkle, 0, 0.15);
             return b;
         }},
    };
    return list;
}

// ---- the tunes ----

struct Song {
    double bpm;
    // Should be a multiple of melodyBars: the phrase count is a whole-number division, and
    // leftover bars would play without a melody.
    int bars;
    std::vector<std::vector<int>> chords;       // one chord (MIDI notes) per bar, repeating
    std::vector<std::pair<double, int>> melody; // (beat, note) per bar group; note -1 rests
    int melodyBars;
    bool driving; // the match tune drives with drums and a saw bass; the menu tune plucks
};

// Replaces whatever left and right held. Bars come first, then melody, echo, folding, saturation
// and one gain for both sides. The echo must come before the fold, or its repeats would be lost at
// the loop point.
void renderSong(const Song& s, const std::string& seed, Buffer& left, Buffer& right) {
    const double beat = 60.0 / s.bpm;
    // Bars are always four beats. At 128 bpm a beat is 0.46875 s and 16 bars last 30 s.
    const double length = s.bars * 4 * beat;
    // Room for notes and echoes that ring past the last bar; it must stay shorter than the song
    // for the fold to work.
    const double tail = 1.5;
    left = silence(length + tail);
    right = silence(length + tail);
    auto both = [&](const Buffer& b, double at, double gl, double gr) {
        mix(left, b, at, gl);
        mix(right, b, at, gr);
    };
    Rng rng(seed);
    for (int bar = 0; bar < s.bars; ++bar) {
        const auto& chord = s.chords[bar % s.chords.size()];
        double t0 = bar * 4 * beat;
        // Pad: the chord held through the bar, wide in the stereo field.
        for (size_t i = 0; i < chord.size(); ++i) {
            // The pad runs 0.3 s past the bar, so its release overlaps the next chord and leaves
            // no hole.
            Buffer pad = silence(4 * beat + 0.3);
            for (double d : {-0.006, 0.006}) {
                Buffer v = tone(s.driving ? Wave::Saw : Wave::Triangle, 4 * beat + 0.3, midiHz(chord[i]) * (1 + d),
                                midiHz(chord[i]) * (1 + d));
                mix(pad, v, 0, 0.5);
            }
            lowpass(pad, s.driving ? 1400 : 1800);
            adsr(pad, 0.25, 0.3, 0.8, 0.35);
            // Spreads the chord from 0.15 (left) to 0.85 (right): three notes sit at 0.15, 0.5 and
            // 0.85. The first then gets 0.085 left and 0.015 right. The max avoids dividing by
            // zero for a one-note chord.
            double pan = 0.5 + 0.35 * (static_cast<double>(i) / std::max<size_t>(1, chord.size() - 1) - 0.5) * 2;
            both(pad, t0, 0.05 * (1 - pan) * 2, 0.05 * pan * 2);
        }
        // The bass takes the first chord note an octave down, so chords must not be empty and
        // should list the root first.
        int root = chord[0] - 12;
        if (s.driving) {
            // Bass in eighths, drums: kick on the beats, snare on 2 and 4, hats on the offbeats.
            for (int e = 0; e < 8; ++e) {
                // The last two eighths step up to the fifth and the octave and lead into the next
                // bar: for A minor, 45 six times, then 52 and 57.
                int note = root + (e == 6 ? 7 : e == 7 ? 12 : 0);
                Buffer bass = tone(Wave::Saw, beat * 0.45, midiHz(note), midiHz(note));
                lowpass(bass, 900, 300, 1.2);
                adsr(bass, 0.005, 0.05, 0.7, 0.05);
                both(bass, t0 + e * beat / 2, 0.22, 0.22);
            }
            for (int b = 0; b < 4; ++b) {
                Buffer kick = thump(140, 45, 0.3, 0.06);
                both(kick, t0 + b * beat, 0.45, 0.45);
                if (b == 1 || b == 3) {
                    // The running beat number in the seed gives every snare hit its own noise; one
                    // shared seed would repeat the same hit.
                    Buffer snare = noise(0.2, seed + "-snare-" + std::to_string(bar * 4 + b));
                    bandpass(snare, 2500, 1800, 0.7);
                    decay(snare, 0.001, 0.05);
                    Buffer body = thump(230, 180, 0.12, 0.03);
                    mix(snare, body, 0, 0.6);
                    both(snare, t0 + b * beat, 0.32, 0.3);
                }
                Buffer hat = noise(0.05, seed + "-hat-" + std::to_string(bar * 4 + b));
                highpass(hat, 7000);
                decay(hat, 0.001, 0.012);
                both(hat, t0 + b * beat + beat / 2, 0.12, 0.16);
            }
            // True for bars 3, 7, 11 and 15 counted from zero, the last of each four.
            if (bar % 4 == 3) {
                // A fill into the next phrase.
                for (int k = 0; k < 4; ++k) {
                    // Four sixteenths on the last beat, each lower than the one before, moving
                    // from left to right as the gains cross.
                    Buffer tom = thump(200 - k * 30, 90 - k * 10, 0.2, 0.05);
                    both(tom, t0 + 3 * beat + k * beat / 4, 0.3 - k * 0.04, 0.2 + k * 0.04);
                }
            }
        } else {
            // Plucked arpeggio in eighths and a soft shaker.
            for (int e = 0; e < 8; ++e) {
                // For a triad the index runs 0, 2, 1, 0 in each half bar, with the fourth note an
                // octave up: 53, 57, 60 plays as 53, 60, 57, 65, twice.
                int note = chord[(e * 2 + (e / 4)) % chord.size()] + (e % 4 == 3 ? 12 : 0);
                Buffer pluck = ring(midiHz(note), {{1, 1}, {2, 0.3}, {3.98, 0.12}}, beat * 1.5, beat * 0.35);
                // Even eighths lean left and odd ones right.
                both(pluck, t0 + e * beat / 2, e % 2 ? 0.12 : 0.2, e % 2 ? 0.2 : 0.12);
            }
            Buffer bass = tone(Wave::Sine, 4 * beat, midiHz(root), midiHz(root));
            adsr(bass, 0.02, 0.4, 0.6, 0.3);
            both(bass, t0, 0.25, 0.25);
            for (int e = 0; e < 8; ++e) {
                Buffer shaker = noise(0.06, seed + "-shake-" + std::to_string(bar * 8 + e));
                highpass(shaker, 5000);
                decay(shaker, 0.01, 0.015);
                both(shaker, t0 + e * beat / 2 + beat / 4, 0.05, 0.07);
            }
        }
    }
    // Melody: the phrase repeats over the song, an octave up in its second half for lift.
    int phrases = s.bars / s.melodyBars;
    for (int p = 0; p < phrases; ++p) {
        double t0 = p * s.melodyBars * 4 * beat;
        // Only the driving tune is lifted: with four phrases, the last two play 12 semitones
        // higher. The menu tune stays put.
        int lift = (s.driving && p >= phrases / 2) ? 12 : 0;
        for (size_t i = 0; i < s.melody.size(); ++i) {
            const auto& [at, note] = s.melody[i];
            // A rest makes no sound, but its entry still ends the note before it.
            if (note < 0)
                continue;
            // A note lasts until the next entry, or to the end of the phrase for the last one, so
            // the melody must be sorted by beat. The 0.92 below leaves a gap between notes.
            double next = i + 1 < s.melody.size() ? s.melody[i + 1].first : s.melodyBars * 4.0;
            double len = (next - at) * beat * 0.92;
            double hz = midiHz(note + lift);
            Buffer lead;
            if (s.driving) {
                lead = tone(Wave::Square, len, hz, hz);
                Buffer vib = tone(Wave::Square, len, hz * 1.004, hz * 1.004);
                mix(lead, vib, 0, 0.6);
                lowpass(lead, 3200, 1800);
                adsr(lead, 0.01, 0.08, 0.65, 0.06);
            } else {
                // The plucked lead rings 0.4 s beyond its written length and blends into the next
                // note.
                lead = ring(hz, {{1, 1}, {3, 0.18}, {5, 0.06}}, len + 0.4, 0.5);
                adsr(lead, 0.01, 0.1, 0.8, 0.3);
            }
            both(lead, t0 + at * beat, 0.13, 0.1);
        }
    }
    // Different delays, three quarters of a beat and half a beat, make the repeats fall at
    // different times on the two sides.
    echo(left, beat * 0.75, 0.3, 0.18);
    echo(right, beat * 0.5, 0.3, 0.18);
    // Fold the tail over the start: the loop repeats seamlessly.
    size_t n = samples(length);
    // Sample n + k is added to sample k, so what rings past the end sounds over the opening bars.
    // The cut to n samples has to follow the adding.
    for (Buffer* b : {&left, &right}) {
        for (size_t i = n; i < b->size(); ++i)
            (*b)[i - n] += (*b)[i];
        b->resize(n);
        saturate(*b, 1.2);
    }
    // One peak is taken over both channels; scaling each by its own would shift the stereo
    // balance.
    double m = 0;
    for (Buffer* b : {&left, &right})
        for (double v : *b)
            m = std::max(m, std::abs(v));
    for (Buffer* b : {&left, &right})
        gain(*b, 0.85 / m);
}

Song matchTune() {
    // A minor, 128 bpm, 16 bars (30 s): Am F C G.
    Song s{128, 16, {{57, 60, 64}, {53, 57, 60}, {48, 52, 55, 60}, {55, 59, 62}}, {}, 4, true};
    // Beats count from the start of the four-bar phrase, 0 to 16. The rest at 15 ends the last
    // note and leaves a beat of silence before the repeat.
    s.melody = {{0, 69},  {0.5, 72}, {1, 76},    {2, 74},  {2.5, 72}, {3, 71},   {3.5, 72}, {4, 69},
                {5, 72},  {5.5, 74}, {6, 76},    {7, -1},  {8, 72},   {8.5, 74}, {9, 76},   {10, 79},
                {11, 76}, {12, 74},  {12.5, 72}, {13, 71}, {14, 67},  {15, -1}};
    return s;
}

Song menuTune() {
    // F major, 100 bpm, 16 bars (38.4 s): F Dm Bb C.
    Song s{100, 16, {{53, 57, 60}, {50, 53, 57}, {46, 50, 53}, {48, 52, 55}}, {}, 4, false};
    s.melody = {{0, 72},   {1.5, 74}, {2, 77},  {3, 76},  {4, 74},  {5.5, 72}, {6, 69}, {8, 70},
                {9.5, 72}, {10, 74},  {11, 77}, {12, 76}, {13, 72}, {14, 72},  {15, -1}};
    return s;
}

} // namespace

void makeSounds(const Job& job) {
    for (const auto& e : effects()) {
        Buffer b = e.make();
        // The fade stops a sound that is cut while still ringing from clicking at its end.
        fadeOut(b, 0.01);
        // Brings each effect to the same peak, so the gains in the table set only the balance
        // inside one effect.
        normalize(b, 0.89);
        writeWav(job.out, std::string("sound/") + e.stem + ".wav", {&b});
    }
    Buffer l, r;
    // The tunes skip the fade and the normalising: renderSong has already set their level, and a
    // fade would put a dip at the loop point. The same two buffers serve both tunes.
    renderSong(matchTune(), "match-tune", l, r);
    writeWav(job.out, "sound/bgmusic.wav", {&l, &r});
    renderSong(menuTune(), "menu-tune", l, r);
    writeWav(job.out, "sound/bgmusic01.wav", {&l, &r});
}

} // namespace assetgen
