/*
 * Replaces a file's contents with a byte vector, in binary mode so that no newline translation
 * alters the bytes.
 */
#include "tools/ByteWriter.h"

#include <fstream>
#include <stdexcept>

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}
