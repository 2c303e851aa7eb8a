#pragma once

#include <string>

// Whether a server listens on the unix socket at `path`: how the tests and the bench see that a
// server they started is ready. The probe connects and closes at once.
bool acceptsConnections(const std::string& path);
