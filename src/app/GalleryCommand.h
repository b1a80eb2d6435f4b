#pragma once

#include <iosfwd>
#include <string>

#include "app/CommandLine.h"

struct GalleryOptions {
    std::string outDir;
    std::string langs = "en,cn,hk";
    int states = 40;     // a bound per career and language
    std::string careers; // comma-separated career names; empty: all
};

// Adds `gallery OUTDIR [--langs en,cn,hk] [--states N] [--careers A,B]`, a developer's review tool.
CLI::App* AddGalleryCommand(CLI::App& app, GalleryOptions& options);

// Renders every screen the crawler reaches from the standard careers, and the match's overlays, in a
// window, one PNG each, with an index.html naming each screen and the presses that reach it. The
// same build gives the same pictures: a fixed seed and clock, and frames counted, not timed.
int RunGallery(const GalleryOptions& options, const std::string& assetsRoot, std::ostream& out, std::ostream& err);
