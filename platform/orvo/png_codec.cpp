#include "orvo/png_codec.h"

#include <libdeflate.h>
#include <png.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "orvo/huge_pages.h"
#include "orvo/image32.h"
#include "orvo/image_codec.h"
#include "orvo/png_data_stream.h"
#include "orvo/png_written_here.h"
#include "orvo/straight_alpha.h"
#include "orvo/worker_pool.h"

namespace image::png_codec
{

namespace
{

constexpr const char * png_name = "PNG";

// The colours of a picture that has at most 256 of them, with their palette indices.
class colour_table
{
public:
   static constexpr int max_colours = 256;

   // The index of a native pixel, added when new; -1 when the table is full.
   int index_of(std::uint32_t u32) noexcept
   {
      std::size_t iSlot = slot_of(u32);
      while (m_slots[iSlot].iIndex >= 0)
      {
         if (m_slots[iSlot].u32 == u32)
         {
            return m_slots[iSlot].iIndex;
         }
         iSlot = (iSlot + 1) % slot_count;
      }
      if (m_iCount == max_colours)
      {
         return -1;
      }
      m_slots[iSlot] = {u32, m_iCount};
      m_colours[m_iCount] = u32;
      return m_iCount++;
   }

   // The index of a pixel already in the table; rows are indexed side by side, reading only.
   int known_index(std::uint32_t u32) const noexcept
   {
      std::size_t iSlot = slot_of(u32);
      while (m_slots[iSlot].iIndex < 0 || m_slots[iSlot].u32 != u32)
      {
         iSlot = (iSlot + 1) % slot_count;
      }
      return m_slots[iSlot].iIndex;
   }

   int count() const noexcept { return m_iCount; }
   std::uint32_t colour(int iIndex) const noexcept { return m_colours[iIndex]; }

private:
   static constexpr std::size_t slot_count = 1024;

   struct slot
   {
      std::uint32_t u32 = 0;
      int iIndex = -1;
   };

   static std::size_t slot_of(std::uint32_t u32) noexcept { return (u32 * 2654435761u) >> 22; }

   slot m_slots[slot_count];
   std::uint32_t m_colours[max_colours] = {};
   int m_iCount = 0;
};

// How the pixels go into the file: palette indices when the picture has at most 256 colours
// (pixel maps mostly have a few dozen), otherwise RGB when it is opaque, otherwise RGBA.
struct pixel_form
{
   bool bOpaque = true;
   bool bPalette = true;
   int iBitDepth = 8;
   colour_table colours;
};

// What a run of pixels holds: whether all of them are opaque, and whether they have at most a
// palette's colours, which `colours` then lists in the order they first appear.
void analyse_pixels(const std::uint32_t * ppixel, std::size_t count, pixel_form & form) noexcept
{
   std::uint32_t uPrevious = ~ppixel[0];
   for (std::size_t i = 0; i < count; ++i)
   {
      const std::uint32_t u = ppixel[i];
      if (u == uPrevious)
      {
         continue;
      }
      uPrevious = u;
      form.bOpaque = form.bOpaque && (u >> 24) == 255;
      form.bPalette = form.bPalette && form.colours.index_of(u) >= 0;
      if (!form.bOpaque && !form.bPalette)
      {
         return;
      }
   }
}

// The picture is looked at in bands side by side. Their colours, joined in band order, come in the
// order they first appear in the whole picture: the palette is the one a single pass would make.
void analyse(const image & image, pixel_form & form)
{
   constexpr std::size_t least_band_pixels = std::size_t(1) << 20;
   const std::uint32_t * ppixel = image.data();
   const std::size_t count = static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height());
   parallel::worker_pool & pool = parallel::worker_pool::shared();
   const std::size_t bands = std::clamp<std::size_t>(count / least_band_pixels, 1, std::size_t(4) * pool.size());
   std::vector<pixel_form> forms(bands);
   pool.for_each(bands, [&](std::size_t i) {
      const std::size_t iStart = count * i / bands;
      analyse_pixels(ppixel + iStart, count * (i + 1) / bands - iStart, forms[i]);
   });
   for (const pixel_form & band : forms)
   {
      form.bOpaque = form.bOpaque && band.bOpaque;
      form.bPalette = form.bPalette && band.bPalette;
      for (int i = 0; form.bPalette && i < band.colours.count(); ++i)
      {
         form.bPalette = form.colours.index_of(band.colours.colour(i)) >= 0;
      }
   }
   if (form.bPalette)
   {
      const int iColours = form.colours.count();
      form.iBitDepth = iColours <= 2 ? 1 : iColours <= 4 ? 2 : iColours <= 16 ? 4 : 8;
   }
}

// Palette indices of one row, packed at the form's bit depth, first pixel in the high bits.
void index_row(const std::uint32_t * psource, int iWidth, const pixel_form & form, std::uint8_t * prow) noexcept
{
   const int iDepth = form.iBitDepth;
   const int iPerByte = 8 / iDepth;
   std::memset(prow, 0, static_cast<std::size_t>((iWidth + iPerByte - 1) / iPerByte));
   std::uint32_t uPrevious = ~psource[0];
   int iIndex = 0;
   for (int x = 0; x < iWidth; ++x)
   {
      if (psource[x] != uPrevious)
      {
         uPrevious = psource[x];
         iIndex = form.colours.known_index(uPrevious);
      }
      const int iShift = 8 - iDepth * (x % iPerByte + 1);
      prow[x / iPerByte] |= static_cast<std::uint8_t>(iIndex << iShift);
   }
}

// The bytes of one row in the form's layout.
void convert_row(const std::uint32_t * psource, int iWidth, const pixel_form & form, std::uint8_t * prow) noexcept
{
   if (form.bPalette)
   {
      index_row(psource, iWidth, form, prow);
   }
   else if (!form.bOpaque)
   {
      image32_t::to_straight_rgba(psource, iWidth, prow);
   }
   else
   {
      for (int x = 0; x < iWidth; ++x, prow += 3)
      {
         const std::uint32_t u = psource[x];
         prow[0] = static_cast<std::uint8_t>(u >> 16);
         prow[1] = static_cast<std::uint8_t>(u >> 8);
         prow[2] = static_cast<std::uint8_t>(u);
      }
   }
}

// The bytes of a row in the file, its filter byte left out.
std::size_t row_bytes(const image & image, const pixel_form & form) noexcept
{
   const auto iWidth = static_cast<std::size_t>(image.width());
   return form.bPalette ? (iWidth * static_cast<std::size_t>(form.iBitDepth) + 7) / 8 : iWidth * (form.bOpaque ? 3 : 4);
}

// The most bytes the file of a picture may take: deflate adds at most 5 bytes to every 16 KiB it
// cannot pack (and the zlib and chunk framing a few more), and a palette and the headers under a
// kilobyte. The output is sized to it ahead, so that it is never copied as it grows; pages of it
// that the file does not reach are never touched.
std::size_t most_bytes_of_file(const image & image, const pixel_form & form) noexcept
{
   const std::size_t iRaw = static_cast<std::size_t>(image.height()) * (row_bytes(image, form) + 1);
   return iRaw + iRaw / 1024 + 4096;
}

std::uint8_t colour_type(const pixel_form & form) noexcept
{
   constexpr std::uint8_t palette = 3;
   constexpr std::uint8_t rgb = 2;
   constexpr std::uint8_t rgba = 6;
   return form.bPalette ? palette : form.bOpaque ? rgb : rgba;
}

void write_be32(std::uint8_t * p, std::uint32_t u) noexcept
{
   p[0] = static_cast<std::uint8_t>(u >> 24);
   p[1] = static_cast<std::uint8_t>(u >> 16);
   p[2] = static_cast<std::uint8_t>(u >> 8);
   p[3] = static_cast<std::uint8_t>(u);
}

// A chunk whose data `fill` appends after its type: its length and checksum are written around it.
template <typename Fill>
void append_chunk(std::vector<std::uint8_t> & out, const char (&szType)[5], Fill fill)
{
   const std::size_t iLengthAt = out.size();
   append_be32(out, 0);
   out.insert(out.end(), szType, szType + 4);
   fill(out);
   const std::size_t iLength = out.size() - iLengthAt - 8;
   if (iLength > longest_chunk)
   {
      throw std::length_error("a PNG chunk of more than 2 GiB");
   }
   write_be32(out.data() + iLengthAt, static_cast<std::uint32_t>(iLength));
   append_be32(out, static_cast<std::uint32_t>(libdeflate_crc32(0, out.data() + iLengthAt + 4, iLength + 4)));
}

void append_header(std::vector<std::uint8_t> & out, const image & image, const pixel_form & form)
{
   constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
   out.insert(out.end(), std::begin(signature), std::end(signature));
   append_chunk(out, "IHDR", [&](std::vector<std::uint8_t> & data) {
      append_be32(data, static_cast<std::uint32_t>(image.width()));
      append_be32(data, static_cast<std::uint32_t>(image.height()));
      // Bit depth, colour type; deflate, the standard filters, not interlaced.
      data.insert(data.end(), {static_cast<std::uint8_t>(form.bPalette ? form.iBitDepth : 8), colour_type(form), 0, 0, 0});
   });
}

// The palette, and the alphas of its colours up to the last translucent one.
void append_palette(std::vector<std::uint8_t> & out, const colour_table & colours)
{
   int iLastTranslucent = -1;
   append_chunk(out, "PLTE", [&](std::vector<std::uint8_t> & data) {
      for (int i = 0; i < colours.count(); ++i)
      {
         const color::color color = straight_color(colours.colour(i));
         data.insert(data.end(), {color.m_uchR, color.m_uchG, color.m_uchB});
         iLastTranslucent = color.m_uchA != 255 ? i : iLastTranslucent;
      }
   });
   if (iLastTranslucent >= 0)
   {
      append_chunk(out, "tRNS", [&](std::vector<std::uint8_t> & data) {
         for (int i = 0; i <= iLastTranslucent; ++i)
         {
            data.push_back(straight_color(colours.colour(i)).m_uchA);
         }
      });
   }
}

// The rows of the file's data: palette indices unfiltered, which pack best; full colour filtered
// "up", which turns the many rows that repeat the one above into zeros (the first row has none
// above it).
data_rows rows_of(const image & image, const pixel_form & form)
{
   const std::size_t iRowBytes = row_bytes(image, form);
   data_rows rows{image.height(), iRowBytes + 1, !form.bPalette, {}};
   rows.m_make = [&image, &form, iRowBytes](int y0, int y1, std::uint8_t * p) {
      if (form.bPalette)
      {
         for (int y = y0; y < y1; ++y, p += iRowBytes + 1)
         {
            p[0] = filter_none;
            index_row(image.row(y), image.width(), form, p + 1);
         }
         return;
      }
      std::vector<std::uint8_t> above(iRowBytes);
      std::vector<std::uint8_t> row(iRowBytes);
      if (y0 > 0)
      {
         convert_row(image.row(y0 - 1), image.width(), form, above.data());
      }
      for (int y = y0; y < y1; ++y, p += iRowBytes + 1)
      {
         convert_row(image.row(y), image.width(), form, row.data());
         p[0] = y == 0 ? filter_none : filter_up;
         for (std::size_t i = 0; i < iRowBytes; ++i)
         {
            p[i + 1] = static_cast<std::uint8_t>(row[i] - (y == 0 ? 0 : above[i]));
         }
         above.swap(row);
      }
   };
   return rows;
}

} // namespace

bool has_signature(const std::uint8_t * pdata, std::size_t size) noexcept
{
   return size >= 8 && png_sig_cmp(pdata, 0, 8) == 0;
}

std::optional<size_type<int>> declared_size(const std::uint8_t * pdata, std::size_t size)
{
   png_image png{};
   png.version = PNG_IMAGE_VERSION;
   if (!png_image_begin_read_from_memory(&png, pdata, size))
   {
      return std::nullopt;
   }
   const size_type<int> declared{static_cast<int>(std::min<png_uint_32>(png.width, INT_MAX)), static_cast<int>(std::min<png_uint_32>(png.height, INT_MAX))};
   png_image_free(&png);
   return declared;
}

outcome<pointer<image>> decode(const std::uint8_t * pdata, std::size_t size)
{
   if (std::optional<pointer<image>> opicture = decode_written_here(pdata, size))
   {
      return *opicture;
   }
   return decode_with_libpng(pdata, size);
}

outcome<pointer<image>> decode_with_libpng(const std::uint8_t * pdata, std::size_t size)
{
   png_image png{};
   png.version = PNG_IMAGE_VERSION;
   if (!png_image_begin_read_from_memory(&png, pdata, size))
   {
      return codec::load_failure(png_name, png.message);
   }
   if (const outcome<> sized = codec::check_declared_size(png_name, png.width, png.height, size, max_pixels_per_byte); !sized)
   {
      png_image_free(&png);
      return failure(sized.error());
   }
   pointer<image> pimage = codec::new_picture(static_cast<int>(png.width), static_cast<int>(png.height));
   // On a little-endian machine straight BGRA bytes are the native word of an opaque pixel, so
   // that only translucent pixels are converted after.
   constexpr bool bNativeIsBgra = std::endian::native == std::endian::little;
   png.format = bNativeIsBgra ? PNG_FORMAT_BGRA : PNG_FORMAT_RGBA;
   if (!png_image_finish_read(&png, nullptr, pimage->data(), 0, nullptr))
   {
      failure why = codec::load_failure(png_name, png.message);
      png_image_free(&png);
      return why;
   }
   if constexpr (bNativeIsBgra)
   {
      codec::finish_straight_native(*pimage);
   }
   else
   {
      codec::finish_straight_rgba(*pimage);
   }
   return pimage;
}

outcome<std::vector<std::uint8_t>> encode(const image & image)
{
   if (!image._is_ok())
   {
      return failure("PNG: the picture is empty");
   }
   std::vector<std::uint8_t> memory;
   try
   {
      auto pform = std::make_unique<pixel_form>();
      analyse(image, *pform);
      memory.reserve(most_bytes_of_file(image, *pform));
      advise_huge_pages(memory.data(), memory.capacity());
      append_header(memory, image, *pform);
      if (pform->bPalette)
      {
         append_palette(memory, pform->colours);
      }
      append_chunk(memory, "IDAT", [&](std::vector<std::uint8_t> & data) { append_data_stream(data, rows_of(image, *pform)); });
      append_chunk(memory, "IEND", [](std::vector<std::uint8_t> &) {});
   }
   catch (const std::bad_alloc &)
   {
      return failure("PNG: out of memory");
   }
   catch (const std::length_error & e)
   {
      return failure(format("PNG: %s", e.what()));
   }
   return memory;
}

} // namespace image::png_codec
