#pragma once

#include <optional>
#include <string>

// Tells why no window can be shown, before the toolkit tries and aborts:
// no display named in the environment, or an X display whose socket is absent.
std::optional<std::string> missingDisplayReason();
