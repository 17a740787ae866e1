// HookInstallStatus is header-only; this unit keeps the header compiled on
// its own in every build.
#include "VantrelCore/Agents/HookInstallStatus.hpp"
