#pragma once

#include "app/CommandLine.h"
#include "platform/DesktopPlatform.h"

// The desktop's answers to what a phone would be asked (store, links, device kind, music), as
// global options. The game's start-up installs the platform with them.
void AddPlatformOptions(CLI::App& app, PlatformConfig& config);
