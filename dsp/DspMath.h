#pragma once

#include "DoublePair.h"
#include "TanhKernel.h"
