#pragma once
// The ten board components as test data: accessor, type name and the
// external port names they publish.

#include "tests/gen/components/factory_cases.h"

#include <vector>

const std::vector<FactoryCase>& boardCases();
