/*
 * Builds a binary file in memory: the integer writes all end in u8, low byte first, so the layout
 * does not depend on the host's byte order. The finished bytes can be handed to writeFile.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Little-endian byte sink for the Windows file formats we write.
class ByteWriter {
public:
    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void u16(std::uint16_t v)
    {
        u8(std::uint8_t(v));
        u8(std::uint8_t(v >> 8));
    }
    // Low half first: 0x12345678 goes out as 78 56 34 12.
    void u32(std::uint32_t v)
    {
        u16(std::uint16_t(v));
        u16(std::uint16_t(v >> 16));
    }
    void i16(std::int16_t v) { u16(std::uint16_t(v)); }
    void i32(std::int32_t v) { u32(std::uint32_t(v)); }
    // The fifth array element is the string's terminator, which is not written.
    void tag(const char (&fourcc)[5])
    {
        for (int i = 0; i < 4; ++i)
            u8(std::uint8_t(fourcc[i]));
    }
    void append(const std::vector<std::uint8_t>& more) { bytes_.insert(bytes_.end(), more.begin(), more.end()); }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }

private:
    std::vector<std::uint8_t> bytes_;
};

// Writes the bytes to path; throws std::runtime_error on failure.
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
