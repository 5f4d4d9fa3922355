#pragma once
// Rewarded ads: the ad displayer (installed as the game's rewarded videos), the break dialog's
// template, the scenario commands "ad watch" / "ad skip" and the dump field "ads".
#include <string>

#include "platform/services/desktop_ad_network.h"

namespace tessera {

struct ShellTemplates;

// The break dialog. Before the shell is built.
void AddAdTemplates(ShellTemplates& templates);
// The displayer; it starts loading when the loading screen shows.
void BuildAds();

// --ads fill|nofill|fail and --ad-load-seconds S: the desktop network's options. False with a
// message for a value it cannot take.
bool ParseAdOptions(const std::string& fill, double loadSeconds, DesktopAdNetwork::Options& out, std::string& error);

}  // namespace tessera
