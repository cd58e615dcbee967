#include "orvo/png_data_stream.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <new>

#include "orvo/image.h"
#include "orvo/worker_pool.h"

namespace image::png_codec
{

namespace
{

// Low levels pack pixel maps and photographs nearly as well as a slow search, at a fraction of its
// time. libdeflate's level 6 takes about the time of zlib's level 3 on a full-colour pixel map and
// packs it a tenth smaller (its level 3 a tenth larger), and half of zlib's time on a photograph,
// as small.
constexpr int whole_level = 6;
constexpr int slice_level = 3;
// The most a deflate distance reaches back: a slice primed with this much of the one before packs
// as if the stream had never been cut.
constexpr std::size_t window_bytes = 32768;
// A zlib header of a 32 KiB window at a fast level (its check bits make it a multiple of 31).
constexpr std::uint8_t zlib_header[2] = {0x78, 0x5E};

// Bytes that the data takes and the compressor writes: in pixel memory, given back with pictures.
using byte_buffer = std::vector<std::uint8_t, pixel_allocator<std::uint8_t>>;

std::size_t data_bytes(const data_rows & rows) noexcept
{
   return static_cast<std::size_t>(rows.m_iRows) * rows.m_iRowBytes;
}

byte_buffer made_rows(const data_rows & rows, int y0, int y1)
{
   byte_buffer raw(static_cast<std::size_t>(y1 - y0) * rows.m_iRowBytes);
   if (y1 > y0)
   {
      rows.m_make(y0, y1, raw.data());
   }
   return raw;
}

// The whole data in one go, by libdeflate.
void append_whole(std::vector<std::uint8_t> & out, const data_rows & rows)
{
   const byte_buffer raw = made_rows(rows, 0, rows.m_iRows);
   const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> pcompressor(
      libdeflate_alloc_compressor(whole_level), &libdeflate_free_compressor);
   if (!pcompressor)
   {
      throw std::bad_alloc();
   }
   const std::size_t iStart = out.size();
   out.resize(iStart + libdeflate_zlib_compress_bound(pcompressor.get(), raw.size()));
   const std::size_t iWritten = libdeflate_zlib_compress(pcompressor.get(), raw.data(), raw.size(), out.data() + iStart, out.size() - iStart);
   // The bound holds any data; nothing written would be a fault of the library.
   if (iWritten == 0)
   {
      throw std::bad_alloc();
   }
   out.resize(iStart + iWritten);
}

// One slice compressed: raw deflate blocks that end on a byte boundary, the last of the stream
// only in the last slice, and the checksum of its data.
struct slice
{
   byte_buffer m_deflated;
   std::uint32_t m_uAdler = 1;
   std::size_t m_iDataBytes = 0;
};

class deflater
{
public:
   explicit deflater(bool bFiltered)
   {
      if (deflateInit2(&m_stream, slice_level, Z_DEFLATED, -15, 8, bFiltered ? Z_FILTERED : Z_DEFAULT_STRATEGY) != Z_OK)
      {
         throw std::bad_alloc();
      }
   }
   ~deflater() { deflateEnd(&m_stream); }
   deflater(const deflater &) = delete;
   deflater & operator=(const deflater &) = delete;

   void prime(const byte_buffer & window)
   {
      if (!window.empty())
      {
         deflateSetDictionary(&m_stream, window.data(), static_cast<uInt>(window.size()));
      }
   }

   // A slice's raw deflate data: synced to a byte boundary, or the end of the stream.
   byte_buffer deflated(byte_buffer & raw, bool bLast)
   {
      byte_buffer out(deflateBound(&m_stream, raw.size()) + 64);
      m_stream.next_in = raw.data();
      m_stream.avail_in = static_cast<uInt>(raw.size());
      m_stream.next_out = out.data();
      m_stream.avail_out = static_cast<uInt>(out.size());
      const int iStatus = deflate(&m_stream, bLast ? Z_FINISH : Z_SYNC_FLUSH);
      // The output is sized to the bound: it all goes in one call.
      if (iStatus != (bLast ? Z_STREAM_END : Z_OK) || m_stream.avail_in != 0)
      {
         throw std::bad_alloc();
      }
      out.resize(out.size() - m_stream.avail_out);
      return out;
   }

private:
   z_stream m_stream{};
};

int rows_per_slice(const data_rows & rows) noexcept
{
   return static_cast<int>(std::max<std::size_t>(1, slice_bytes / rows.m_iRowBytes));
}

slice compressed_slice(const data_rows & rows, int y0, int y1)
{
   deflater compressor(rows.m_bFiltered);
   if (y0 > 0)
   {
      const int iWindowRows = static_cast<int>((window_bytes + rows.m_iRowBytes - 1) / rows.m_iRowBytes);
      byte_buffer window = made_rows(rows, std::max(0, y0 - iWindowRows), y0);
      if (window.size() > window_bytes)
      {
         window.erase(window.begin(), window.end() - window_bytes);
      }
      compressor.prime(window);
   }
   byte_buffer raw = made_rows(rows, y0, y1);
   slice made;
   made.m_iDataBytes = raw.size();
   made.m_uAdler = libdeflate_adler32(1, raw.data(), raw.size());
   made.m_deflated = compressor.deflated(raw, y1 == rows.m_iRows);
   return made;
}

// Slices made side by side and joined in order; at most one slice per core waits to be joined.
void append_slices(std::vector<std::uint8_t> & out, const data_rows & rows)
{
   const int iRowsPerSlice = rows_per_slice(rows);
   const auto count = static_cast<std::size_t>((rows.m_iRows + iRowsPerSlice - 1) / iRowsPerSlice);
   out.insert(out.end(), std::begin(zlib_header), std::end(zlib_header));
   std::uint32_t uAdler = 1;
   parallel::worker_pool::shared().for_each_in_order<slice>(
      count,
      [&](std::size_t i) {
         const int y0 = static_cast<int>(i) * iRowsPerSlice;
         return compressed_slice(rows, y0, std::min(rows.m_iRows, y0 + iRowsPerSlice));
      },
      [&](std::size_t, slice && made) {
         out.insert(out.end(), made.m_deflated.begin(), made.m_deflated.end());
         uAdler = static_cast<std::uint32_t>(adler32_combine(uAdler, made.m_uAdler, static_cast<z_off_t>(made.m_iDataBytes)));
      });
   append_be32(out, uAdler);
}

} // namespace

void append_be32(std::vector<std::uint8_t> & out, std::uint32_t u)
{
   out.insert(out.end(), {static_cast<std::uint8_t>(u >> 24), static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 8),
                          static_cast<std::uint8_t>(u)});
}

bool is_compressed_in_slices(std::size_t iDataBytes)
{
   return iDataBytes >= 2 * slice_bytes && parallel::worker_pool::shared().size() > 1;
}

void append_data_stream(std::vector<std::uint8_t> & out, const data_rows & rows)
{
   if (is_compressed_in_slices(data_bytes(rows)))
   {
      append_slices(out, rows);
   }
   else
   {
      append_whole(out, rows);
   }
}

} // namespace image::png_codec
