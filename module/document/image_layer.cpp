/*
 * Holds one layer's picture in one of three states: decoded in m_pimage; kept as undecoded text
 * because the memory budget had no room; or kept as text with a fault because it does not decode.
 * Hexadecimal text arrives through load_from_hex_data, which decodes it at once or queues it with
 * the document's deferred reader. Either way, read_picture_text decodes against the budget and
 * take_picture_read chooses the state. build_frame retries a text that was kept for want of
 * memory. Every change of the held picture goes through hold_picture, which clears the kept text
 * and fault and recounts the layer's pictures.
 */
#include "document/image_layer.h"

#include <cctype>
#include <exception>

#include "document/ImageWrap.h"
#include "document/deferred_pictures.h"
#include "document/OffscreenDraw.h"
#include "document/boxes_layer.h"
#include "document/parameter_text.h"
#include "document/project.h"
#include "orvo/exception.h"
#include "orvo/geometry.h"
#include "orvo/image_service.h"
#include "orvo/memory_base.h"
#include "orvo/payload.h"
#include "orvo/trace.h"
#include "zel2d/context.h"

namespace Tarvossa_BrisvanePro
{

namespace
{

std::int64_t bytes_of(const pointer<image::image> & pimage)
{
   // A missing picture counts as 0 bytes, so callers can pass it as freed room without a null
   // check.
   return pimage ? pimage->byte_count() : 0;
}

string_base not_hexadecimal_reason(scoped_string_base strHex)
{
   // Reached only after from_hex failed. Either some character is not a digit, or all are digits
   // and the count is odd; for example, "abc" has no bad character and gives the odd-count reason
   // with 3.
   const std::size_t iBad = strHex.find_first_not_of("0123456789abcdefABCDEF");
   if (iBad == scoped_string_base::npos)
   {
      return format("its text has an odd number of hexadecimal digits (%zu)", strHex.size());
   }
   const auto uch = static_cast<unsigned char>(strHex[iBad]);
   // Positions are 1-based for the user. A printable character is quoted, and any other character,
   // such as a tab, is shown by its byte value.
   return std::isprint(uch) ? format("character %zu of its text, '%c', is not a hexadecimal digit", iBad + 1, uch)
                            : format("character %zu of its text (byte 0x%02X) is not a hexadecimal digit", iBad + 1, uch);
}

} // namespace

image_layer::~image_layer()
{
   freeIfNeeded();
}

void image_layer::hold_picture(const pointer<image::image> & pimage)
{
   m_pimage = pimage;
   // Clearing the kept text and the fault leaves the decoded picture, or nothing, as the only
   // state; getImageAsHex and has_picture_to_decode tell the states apart by these strings.
   m_strPictureKept = string_base();
   m_strPictureFault = string_base();
   // Counted last, so the count sees the new picture.
   count_pictures();
}

void image_layer::freeIfNeeded()
{
   hold_picture(nullptr);
   m_iWidth = 0;
   m_iHeight = 0;
   m_iRealWidth = 0;
   m_iRealHeight = 0;
}

void image_layer::load_from_file(scoped_string_base strPath)
{
   outcome<pointer<image::image>> result = image::load_image(std::filesystem::path(string_base(strPath)));
   // A load that reports success can still give an image that is not ok. Both cases empty the
   // layer before throwing, so no half-loaded picture stays.
   if (!result || !result.value()->_is_ok())
   {
      freeIfNeeded();
      throw exception(error_failed, "image failed to load");
   }
   set_image(result.value());
}

void image_layer::set_image(const pointer<image::image> & pimage)
{
   hold_picture(pimage);
   on_image_loaded();
}

void image_layer::on_image_loaded()
{
   m_iRealWidth = m_pimage ? m_pimage->width() : 0;
   m_iRealHeight = m_pimage ? m_pimage->height() : 0;
   const bool bHasBothSides = m_iRealWidth != 0 && m_iRealHeight != 0;
   // For example, 1920 x 1080 gives about 1.78. A zero side gives 1, so set_width never divides by
   // zero.
   m_fAspect = bHasBothSides ? static_cast<float>(m_iRealWidth) / static_cast<float>(m_iRealHeight) : 1.f;
   set_changed();
}

void image_layer::load_from_hex_data(scoped_string_base strHex)
{
   if (strHex.empty())
   {
      return;
   }
   // While a deferred reader is installed, the layer only queues the text; its state stays as it
   // was until read_all calls take_picture_read.
   if (deferred_pictures * pdeferred = get_document() ? get_document()->pictures_read_later() : nullptr)
   {
      pdeferred->add(this, strHex);
      return;
   }
   // The held picture's bytes are passed as freed because taking the new picture lets the old one
   // go. For example, a held 4 MB picture lets a new one fit with up to 4 MB more than the free
   // room.
   take_picture_read(strHex, read_picture_text(strHex, get_document() ? get_document()->budget_pointer() : nullptr, bytes_of(m_pimage)));
}

image_layer::picture_read image_layer::read_picture_text(scoped_string_base strHex, const std::shared_ptr<picture_budget> & pbudget,
   std::int64_t iFreed)
{
   picture_read read;
   // The bytes of the file, and the rows a decoder inflates them into, are held only meanwhile.
   picture_budget::charge chargeWork;
   // chargeWork counts the decoding memory only while this function runs; its destructor takes it
   // off the budget on every return.
   chargeWork.move_to(pbudget);
   memory_base memory;
   if (!memory.from_hex(strHex))
   {
      read.m_strFault = not_hexadecimal_reason(strHex);
      // A text that is not hexadecimal returns with only the fault: no picture, no charge and no
      // size.
      return read;
   }
   // The declared size is read from the header before decoding, so the room is checked without
   // inflating anything.
   read.m_osizeDeclared = image::declared_size_of_memory(memory.data(), memory.size());
   const std::int64_t iPictureBytes = read.m_osizeDeclared ? image::image::bytes_for(read.m_osizeDeclared->width, read.m_osizeDeclared->height) : 0;
   read.m_pcharge = std::make_unique<picture_budget::charge>();
   // The picture's own charge travels in the result, so its room stays taken after this call until
   // the layer holds the picture.
   read.m_pcharge->move_to(pbudget);
   // A picture whose header gives no size is decoded, and counted once its size is known.
   if (read.m_osizeDeclared && !read.m_pcharge->set_if_fits(iPictureBytes, iFreed))
   {
      // No room: the result has no charge and no fault but keeps the declared size, so
      // take_picture_read keeps the text with its size for a later frame build.
      read.m_pcharge.reset();
      return read;
   }
   // Counted with set, not set_if_fits, once the picture itself has fitted. For example, a 100 KB
   // file declaring 1000 x 1000 counts 100 KB plus bytes_for(1000, 1000) while it decodes.
   chargeWork.set(static_cast<std::int64_t>(memory.size()) + iPictureBytes);
   outcome<pointer<image::image>> result = image::load_image_from_memory(memory.data(), memory.size());
   if (!result)
   {
      // After a failed decode nothing stays charged, but the declared size stays for the kept
      // text's dimensions.
      read.m_pcharge.reset();
      read.m_strFault = "it does not decode: " + result.error();
      return read;
   }
   read.m_pimage = result.value();
   // Recharged with the decoded picture's real byte count, which also covers a header that gave no
   // size.
   read.m_pcharge->set(read.m_pimage->byte_count());
   return read;
}

void image_layer::take_picture_read(scoped_string_base strHex, picture_read && read)
{
   // Checked in order: a fault, then no picture, which means there was no room, then a picture. A
   // picture equal to the one already held changes nothing.
   if (!read.m_strFault.empty())
   {
      keep_unreadable_picture(strHex, read.m_osizeDeclared, std::move(read.m_strFault));
   }
   else if (!read.m_pimage)
   {
      keep_picture_text(strHex, read.m_osizeDeclared);
   }
   else if (read.m_pimage != m_pimage)
   {
      // The layer counts the picture before the read's charge lets it go, so that no other
      // reader takes its room meanwhile.
      set_image(read.m_pimage);
   }
}

void image_layer::keep_picture_text(scoped_string_base strHex, const std::optional<size_type<int>> & osizeDeclared)
{
   // Dropping the decoded picture leaves only the text, and hold_picture also clears any earlier
   // fault.
   hold_picture(nullptr);
   m_strPictureKept = strHex;
   m_iRealWidth = osizeDeclared ? osizeDeclared->width : 0;
   m_iRealHeight = osizeDeclared ? osizeDeclared->height : 0;
   // Same aspect rule as on_image_loaded, so a kept picture sizes like a decoded one.
   m_fAspect = m_iRealWidth != 0 && m_iRealHeight != 0 ? static_cast<float>(m_iRealWidth) / static_cast<float>(m_iRealHeight) : 1.f;
   set_changed();
}

void image_layer::keep_unreadable_picture(scoped_string_base strHex, const std::optional<size_type<int>> & osizeDeclared,
   string_base strReason)
{
   trace("image_layer: the picture of \"%s\" is kept as it came and not drawn: %s", get_name().c_str(), strReason.c_str());
   keep_picture_text(strHex, osizeDeclared);
   // Set after keep_picture_text because its hold_picture call clears the fault.
   m_strPictureFault = std::move(strReason);
}

bool image_layer::has_picture_to_decode() const noexcept
{
   // A text kept with a fault is never retried; a text kept without one is retried while no
   // picture is held.
   return !m_pimage && !m_strPictureKept.empty() && m_strPictureFault.empty();
}

void image_layer::decode_kept_picture()
{
   memory_base memory;
   // A text kept without a fault has already passed from_hex in read_picture_text.
   memory.from_hex(m_strPictureKept);
   outcome<pointer<image::image>> result = image::load_image_from_memory(memory.data(), memory.size());
   if (!result)
   {
      // Kept as it came, and not tried again, so the user is told once. The layer draws nothing,
      // which is no failure of the frame build.
      m_strPictureFault = "it does not decode: " + result.error();
      if (const document_controller * pcontroller = get_controller())
      {
         pcontroller->show_error(format("The picture of the layer \"%s\" cannot be shown: %s. It is kept as it came and saved unchanged.",
                                    get_name().c_str(), m_strPictureFault.c_str()));
      }
      return;
   }
   // hold_picture clears the kept text, so has_picture_to_decode is false from now on.
   hold_picture(result.value());
}

string_base image_layer::getImageAsHex() const
{
   // An undecoded text is returned as it came, faulty or not, so saving never rewrites an
   // unreadable picture.
   if (!m_pimage && !m_strPictureKept.empty())
   {
      return m_strPictureKept;
   }
   if (!m_pimage || !m_pimage->_is_ok())
   {
      return {};
   }
   // A decoded picture is encoded again, because the text it came from is not kept.
   const outcome<std::vector<std::uint8_t>> result = image::save_image_to_memory(*m_pimage, image::save_options{});
   if (!result)
   {
      trace("image_layer: the picture cannot be encoded: %s", result.error().c_str());
      return {};
   }
   return hex_text(result->data(), result->size());
}

void image_layer::setMaintainAspectRatio(bool bMaintain)
{
   m_bMaintainAspectRatio = bMaintain;
   set_changed();
}

void image_layer::set_width(int iWidth)
{
   m_iWidth = iWidth;
   if (m_bMaintainAspectRatio)
   {
      // For example, width 300 with aspect 1.5 gives height 200.
      m_iHeight = saturated_int(static_cast<float>(iWidth) / m_fAspect);
   }
   set_changed();
}

void image_layer::set_height(int iHeight)
{
   m_iHeight = iHeight;
   if (m_bMaintainAspectRatio)
   {
      // For example, height 200 with aspect 1.5 gives width 300.
      m_iWidth = saturated_int(static_cast<float>(iHeight) * m_fAspect);
   }
   set_changed();
}

int image_layer::get_width() const
{
   return m_iWidth;
}

int image_layer::get_height() const
{
   return m_iHeight;
}

int image_layer::get_full_width() const
{
   return get_width();
}

int image_layer::get_full_height() const
{
   return get_height();
}

int image_layer::get_layer_type() const
{
   return e_layer_image;
}

void image_layer::apply_parameter_by_name(scoped_string_base strKey, scoped_string_base strValue)
{
   if (strKey == "Width")
   {
      // Stored directly, not through set_width, so the stored height is not rescaled by the aspect
      // when the other side arrives.
      m_iWidth = read_int_value(strKey, strValue);
   }
   else if (strKey == "Height")
   {
      m_iHeight = read_int_value(strKey, strValue);
   }
   else if (strKey == "Data")
   {
      // May only queue the text when the document reads pictures later.
      load_from_hex_data(strValue);
   }
   else if (strKey == "AspectRatio")
   {
      setMaintainAspectRatio(read_int_value(strKey, strValue) != 0);
   }
   else if (boxes_layer::is_screen_key(strKey))
   {
      keep_key(strKey, strValue);
   }
}

bool image_layer::is_picture_key(scoped_string_base strKey)
{
   return strKey == "Data" || strKey == "AspectRatio";
}

// A picture layer writes its custom paths empty: one that holds a path is kept with the other
// keys, and written back in place of the empty one.
void image_layer::set_data_custom_path_string(scoped_string_base str)
{
   if (!str.empty())
   {
      // An empty path is dropped, because the layer writes its paths empty anyway.
      keep_key("CustomPath", str);
   }
}

void image_layer::set_power_custom_path_string(scoped_string_base str)
{
   if (!str.empty())
   {
      keep_key("PowerCustomPath", str);
   }
}

property_set image_layer::get_all_parameters() const
{
   property_set set;
   set.set("Width", m_iWidth);
   set.set("Height", m_iHeight);
   // A kept text is written back unchanged through getImageAsHex.
   set.set("Data", getImageAsHex());
   set.set("AspectRatio", m_bMaintainAspectRatio);
   return set;
}

void image_layer::build_frame(zel2d::context * pcontext, const error_callback & on_error)
{
   // The frame build draws the layer when there is room for its picture.
   if (has_picture_to_decode())
   {
      // Decoded before the size checks, so a picture that was kept for want of memory can draw in
      // this same build.
      decode_kept_picture();
   }
   // A layer with nothing to show lets its last picture go.
   if (!m_pimage || m_iWidth <= 0 || m_iHeight <= 0 || m_iRealWidth <= 0 || m_iRealHeight <= 0)
   {
      resetOffscreen();
      return;
   }
   try
   {
      // An offscreen image too large to make is an exception of the image service.
      pointer<image::image> pimageOffscreen = request_offscreen(static_cast<unsigned long>(m_iWidth), static_cast<unsigned long>(m_iHeight));
      draw_picture(pcontext, pimageOffscreen.get());
   }
   catch (const std::exception & e)
   {
      // Failures are reported through on_error instead of leaving build_frame.
      on_error(e.what());
   }
}

// The picture is shown to the drawing library, without a copy, for this one drawing; the wrap
// lets that image go when it goes out of scope, so every build leaves the image store as it
// found it.
void image_layer::draw_picture(zel2d::context * pcontext, image::image * pimageOffscreen)
{
   ImageWrap imagewrap;
   imagewrap.share(pcontext, m_pimage);
   OffscreenDraw offscreendraw(pcontext, pimageOffscreen);
   if (!imagewrap.has_image())
   {
      return;
   }
   const auto fWidth = static_cast<float>(m_iWidth);
   const auto fHeight = static_cast<float>(m_iHeight);
   // The pattern spans the drawn size, so the picture is stretched to m_iWidth x m_iHeight
   // whatever its real size.
   pcontext->set_fill_paint(pcontext->image_pattern(0.f, 0.f, fWidth, fHeight, 0.f, imagewrap.handle(), 1.f));
   pcontext->begin_path();
   pcontext->rectangle(0.f, 0.f, fWidth, fHeight);
   pcontext->fill();
}

std::int64_t image_layer::offscreen_bytes_needed() const
{
   // A picture waiting to be decoded counts as drawn; a faulty one does not, because it is never
   // retried.
   const bool bDraws = (m_pimage || has_picture_to_decode()) && m_iRealWidth > 0 && m_iRealHeight > 0;
   if (!bDraws)
   {
      return 0;
   }
   // Decoding room is added only while the picture is still text; for example, a kept 1000 x 500
   // picture adds bytes_for(1000, 500).
   const std::int64_t iDecoding = m_pimage ? 0 : image::image::bytes_for(m_iRealWidth, m_iRealHeight);
   return app_layer::offscreen_bytes_needed() + iDecoding;
}

std::int64_t image_layer::picture_bytes() const
{
   // The offscreen image plus the decoded picture; a kept text adds nothing.
   return offscreen_bytes() + bytes_of(m_pimage);
}

pointer<app_layer> image_layer::clone() const
{
   pointer<image_layer> player = make_pointer<image_layer>();
   player->initialize(context());
   player->set_controller(get_controller());
   player->set_document(get_document());
   player->apply_layer_info(get_layer_info());
   return player;
}

} // namespace Tarvossa_BrisvanePro
