#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// The zlib stream of a PNG file's data: the rows of the picture, each its filter byte and then its
// bytes, compressed at the program's level.
namespace image::png_codec
{

// Writes the rows [y0, y1) of the data to `p`, (y1 - y0) * row bytes. It is called from several
// threads at once, for rows apart.
using row_maker = std::function<void(int y0, int y1, std::uint8_t * p)>;

// The shape of the data and how it is best compressed.
struct data_rows
{
   int m_iRows = 0;
   // The bytes of a row, its filter byte included.
   std::size_t m_iRowBytes = 0;
   // Rows filtered against the row above pack best with a search tuned for filtered data.
   bool m_bFiltered = false;
   row_maker m_make;
};

// Data of two slices and more is compressed in slices of about this size, side by side on the
// cores of the shared worker pool when it has more than one; less is compressed whole.
inline constexpr std::size_t slice_bytes = std::size_t(4) << 20;

// Appends the zlib stream of the rows to `out`. A large stream is compressed in slices of rows,
// each primed with the end of the slice before so that the file stays as small, and joined into
// one stream: the slices but the last end on a byte boundary without ending the stream, and the
// checksums of the slices are combined. Throws `std::bad_alloc` when memory runs out.
void append_data_stream(std::vector<std::uint8_t> & out, const data_rows & rows);

// Whether `append_data_stream` compresses data of that many bytes in slices.
bool is_compressed_in_slices(std::size_t iDataBytes);

// Appends a number as four bytes, most significant first, as PNG and zlib store them.
void append_be32(std::vector<std::uint8_t> & out, std::uint32_t u);

} // namespace image::png_codec
