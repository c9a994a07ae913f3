#pragma once
// The models the library offers, by the names the program asks for.

#include <string>

namespace qorct {

class ModelDescription;

const ModelDescription& qorPravisH1x4Model();
const ModelDescription& zicH4Model();
const ModelDescription& qorPravisS0Model();
const ModelDescription& qorPravisE3Model();

// The model of that name, or null.
const ModelDescription* findModel(const std::string& name);

} // namespace qorct
