#pragma once
// Connects the parts of the service layer that are built apart: the remote
// relay and device services hand region rules and country codes to the ads
// layer, and the ads layer reports to the analytics relay. Called once at
// start-up (the app, and tests that want the whole service layer).

namespace tolvo::sdk {

void WireServiceLayer();

}  // namespace tolvo::sdk
