#include "ExifOrientation.h"

#include <cstdint>
#include <cstring>

namespace {

// The TIFF block inside the marker, read in its own byte order.
class TiffBlock {
public:
    TiffBlock(const unsigned char *data, std::size_t size) : m_data(data), m_size(size) {}

    bool readByteOrder()
    {
        if (m_size < 8)
            return false;
        if (std::memcmp(m_data, "II", 2) == 0)
            m_bigEndian = false;
        else if (std::memcmp(m_data, "MM", 2) == 0)
            m_bigEndian = true;
        else
            return false;
        std::uint32_t magic = 0;
        return u16(2, &magic) && magic == 42;
    }

    bool u16(std::uint64_t at, std::uint32_t *value) const { return read(at, 2, value); }
    bool u32(std::uint64_t at, std::uint32_t *value) const { return read(at, 4, value); }

private:
    bool read(std::uint64_t at, int bytes, std::uint32_t *value) const
    {
        if (at > m_size || m_size - at < std::uint64_t(bytes))
            return false;
        std::uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) {
            const int byte = m_bigEndian ? i : bytes - 1 - i;
            v = (v << 8) | m_data[at + byte];
        }
        *value = v;
        return true;
    }

    const unsigned char *m_data;
    std::size_t m_size;
    bool m_bigEndian = false;
};

constexpr std::uint32_t OrientationTag = 0x0112;
constexpr std::uint32_t ShortType = 3;
constexpr int EntryBytes = 12;

} // namespace

Orientation exifOrientation(const unsigned char *data, std::size_t size)
{
    static constexpr char Header[] = "Exif\0"; // with the array's own zero: six bytes
    if (!data || size < sizeof Header || std::memcmp(data, Header, sizeof Header) != 0)
        return Orientation::Upright;
    TiffBlock tiff(data + sizeof Header, size - sizeof Header);
    std::uint32_t first = 0;
    std::uint32_t entries = 0;
    if (!tiff.readByteOrder() || !tiff.u32(4, &first) || !tiff.u16(first, &entries))
        return Orientation::Upright;
    // Only the first directory describes the picture itself; the links to the
    // next ones (which a hostile file may loop) are never followed.
    for (std::uint64_t i = 0; i < entries; ++i) {
        const std::uint64_t entry = std::uint64_t(first) + 2 + i * EntryBytes;
        std::uint32_t tag = 0;
        std::uint32_t type = 0;
        std::uint32_t count = 0;
        std::uint32_t value = 0;
        if (!tiff.u16(entry, &tag) || !tiff.u16(entry + 2, &type) || !tiff.u32(entry + 4, &count)
            || !tiff.u16(entry + 8, &value))
            break; // the directory claims more entries than the block holds
        if (tag != OrientationTag)
            continue;
        if (type == ShortType && count >= 1 && value >= 1 && value <= 8)
            return Orientation(value);
        break;
    }
    return Orientation::Upright;
}
