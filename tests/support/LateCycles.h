#pragma once

#include <ios>
#include <string>

// Reads the log of PipeWire's profiler as it grows and counts the late cycles of the graph: those in
// which a client had not finished its part when the next cycle began. The server then plays a quantum
// of silence in that client's place, however well the client kept its buffer filled.
class LateCycles {
public:
    explicit LateCycles(std::string log) : log_(std::move(log)) {}

    // Whether the profiler has logged a cycle yet.
    bool logging() const;
    // The late cycles logged since the previous call.
    int sinceLastLook();

private:
    std::string log_;
    std::streamoff read_ = 0;
};
