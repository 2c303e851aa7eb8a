#include "platform/system/DisplayCheck.h"

// A Windows session always has its desktop; a platform that cannot start says so itself.
std::optional<std::string> missingDisplayReason(const std::string&, const std::string&)
{
    return std::nullopt;
}
