#pragma once

#include <optional>
#include <string>

// Tells why no window can be shown, before the toolkit tries and aborts:
// no display named in the environment, or an X display whose socket is absent.
// A platform or display given on the command line (-platform offscreen,
// -display :1) overrides the environment, as it does for the toolkit.
std::optional<std::string> missingDisplayReason(const std::string& platformOption = {},
                                                const std::string& displayOption = {});
