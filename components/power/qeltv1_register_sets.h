#pragma once
// The five register sets of the Qelt v1 power policy unit, in their fixed
// order. Each names one variant of the unit and of its factory; the
// register definitions themselves are not built yet.

namespace Qeltv1NS {

struct Qeltv1BaseRegisters;
struct Qeltv1PellorClusterRegisters;
struct Qeltv1PellorCoreRegisters;
struct Qeltv1OmbrelClusterRegisters;
struct Qeltv1OmbrelCoreRegisters;

} // namespace Qeltv1NS
