#pragma once

// The one log sink of the game: printf-style lines, diagnostics but for the few that docs/formats.md
// lists (scripts and bug reports read those, so they stay stable).
// The sink is process configuration (stderr by default, silenced by the headless runner, captured
// by tests), never match state.
using LogSink = void (*)(const char* line);

void SetLogSink(LogSink sink); // null silences the log
LogSink CurrentLogSink();
void KbLog(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
