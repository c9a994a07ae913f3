#pragma once
// The models of the processor model library that the compositions use, one
// getter each. Every call makes a new shim (and a new library factory)
// holding one reference for the caller, who releases it.

class ShimFactory;

// "Qor_Pravis-H1x4": the four-core host processor cluster.
ShimFactory* getShimFactory_Qor_PravisH1x4();
// "Zic_H4": the host interrupt controller.
ShimFactory* getShimFactory_Zic_H4();
// "Qor_Pravis-S0": the secure-enclave processor.
ShimFactory* getShimFactory_Qor_PravisS0Plus();
// "Qor_Pravis-E3": the external-system processor.
ShimFactory* getShimFactory_Qor_PravisE3();
