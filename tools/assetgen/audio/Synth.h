#pragma once

// A small synthesizer for the game's sounds: oscillators, noise, envelopes, sweeps and biquad
// filters over buffers of doubles at 22,050 Hz, and the WAV writer of our sound format
// (RIFF, 16-bit PCM). Everything is deterministic: noise comes from seeded generators.

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

class Output;

namespace audio {

constexpr int kRate = 22050;

using Buffer = std::vector<double>;

Buffer silence(double seconds);
size_t samples(double seconds);

// Oscillators with a frequency that may change per sample (Hz at each sample).
enum class Wave { Sine, Square, Saw, Triangle };
Buffer tone(Wave wave, double seconds, double fromHz, double toHz, double phase = 0); // exponential sweep
Buffer noise(double seconds, const std::string& seed);

// Envelopes, applied in place.
void decay(Buffer& b, double attack, double halfLife); // quick rise, exponential fall
void adsr(Buffer& b, double attack, double decayTime, double sustain, double release);
void fadeOut(Buffer& b, double seconds);
void tremolo(Buffer& b, double hz, double depth);

// Filters, applied in place; the cutoff may sweep exponentially from f0 to f1 over the buffer.
void lowpass(Buffer& b, double f0, double f1 = 0, double q = 0.707);
void highpass(Buffer& b, double f0, double f1 = 0, double q = 0.707);
void bandpass(Buffer& b, double f0, double f1 = 0, double q = 1.0);

// b += other * gain, other starting at `at` seconds (b grows as needed).
void mix(Buffer& b, const Buffer& other, double at = 0, double gain = 1.0);
void gain(Buffer& b, double g);
void normalize(Buffer& b, double peak = 0.89);
// A soft clip that keeps loud sums musical.
void saturate(Buffer& b, double drive);
// A simple feedback echo for space.
void echo(Buffer& b, double delaySeconds, double feedback, double wet);

double midiHz(double note);

// 16-bit PCM WAV: one buffer mono, two stereo.
void writeWav(Output& out, const std::string& name, const std::vector<const Buffer*>& channels);

} // namespace audio
} // namespace assetgen
