#pragma once
// The desktop implementations of the outside services, installed into an
// engine's Services for a real run (the "services.desktop" system does it in
// InstallRegisteredSystems). Headless runs get the same real services; only
// the device plugin keeps its hands off SDL (no haptics, browser, clipboard).

#include "platform/services/Services.h"

namespace eng {

// Fills every null member of `services`; members a test set stay as they are.
void InstallDesktopServices(Services& services, Engine& engine, bool headless);

}  // namespace eng
