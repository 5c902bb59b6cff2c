// Test support for the driver: a driver with its own option record; the files it writes are read with the common
// trajectory-file reader.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "atomBuilder.h"
#include "cParameters.h"
#include "cVLK.h"
#include "tempDirectory.h"
#include "testFiles.h"
#include "trajectoryFile.h"

struct Driver {
    cParameters params;
    std::unique_ptr<cVLK> vlk;
    Driver() {
        vlk = std::make_unique<cVLK>(&params, 65);
        vlk->info->quiet = false;
    }
    std::string const& log() const { return vlk->info->logText; }
};
