/*
 * Builds the constants on first use and shares one read-only instance.
 */
#include "simulation/ParamLoader.h"

const ParamLoader* ParamLoader::Instance() {
    static const ParamLoader instance;
    return &instance;
}
