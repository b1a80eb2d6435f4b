/*
 * Formats each log message into a 512-byte stack buffer, cutting longer ones at 511 characters,
 * and passes it to the one process-wide sink.
 */
#include "base/Log.h"

#include <cstdarg>
#include <cstdio>

namespace {

void StderrSink(const char* line) {
    std::fprintf(stderr, "%s\n", line);
}

LogSink g_sink = StderrSink;

} // namespace

void SetLogSink(LogSink sink) {
    g_sink = sink;
}

LogSink CurrentLogSink() {
    return g_sink;
}

void KbLog(const char* fmt, ...) {
    if (!g_sink)
        return;
    char buf[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    g_sink(buf);
}
