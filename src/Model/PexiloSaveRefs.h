#pragma once

#include <memory>

#include "Model/PexiloDynamicBoardFinishedSaveRaw.h"
#include "Model/PexiloDynamicBoardOngoingSaveRaw.h"
#include "Model/PexiloSolveRecord.h"
#include "Model/PexiloStaticBoardRaw.h"

// How boards and save records are shared: records are immutable, so a list, a map and a
// match may all hold the same one.
using OngoingSaveRef = std::shared_ptr<const PexiloDynamicBoardOngoingSaveRaw>;
using FinishedSaveRef = std::shared_ptr<const PexiloDynamicBoardFinishedSaveRaw>;
using StaticBoardRef = std::shared_ptr<PexiloStaticBoardRaw>;
using SolveRef = std::shared_ptr<const PexiloSolveRecord>;
