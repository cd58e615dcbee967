/*
 * Renders a preview of one layer into an offscreen image and then paints that image over the
 * widget's rectangle. The rendered image is a box grid, a stretched picture or just a blank
 * background, with the layer name in a strip across the top. The look it was drawn for is recorded
 * in `m_odrawn`, which holds the layer pointer, its look revision and the widget size. `draw`
 * calls `refresh` on every frame, and the image is re-rendered only when that recorded look no
 * longer matches.
 */
#include "panels/LayerPreviewImage.h"

#include <algorithm>

#include "core/Global.h"
#include "document/OffscreenDraw.h"
#include "document/boxes_layer.h"
#include "document/image_layer.h"
#include "panels/panel_colors.h"
#include "zel2d/context.h"
#include "zelui/Screen.h"

namespace Tarvossa_BrisvanePro
{

namespace
{

constexpr float name_strip_height = 20.0f;

} // namespace

LayerPreviewImage::LayerPreviewImage(zelui::Widget * pparent, Global * pglobal) :
   ClickableWidget(pparent, pglobal),
   m_imagewrap(pglobal ? pglobal->getContext() : nullptr, "")
{
}

LayerPreviewImage::~LayerPreviewImage()
{
   cleanup();
}

size_type<int> LayerPreviewImage::preferred_size(zel2d::context *)
{
   // The preview always asks for `preview_size`, whatever the context.
   return preview_size;
}

void LayerPreviewImage::setLayer(zel2d::context * pcontext, app_layer * player)
{
   m_player = player;
   // Setting the same layer with an unchanged look does not redraw.
   refresh(pcontext);
}

LayerPreviewImage::drawn_look LayerPreviewImage::current_look() const
{
   // A null layer records revision 0; the size is the widget's current size.
   return {m_player.get(), m_player ? m_player->look_revision_but_paths() : 0, size()};
}

bool LayerPreviewImage::is_stale() const
{
   // Without a layer nothing is ever stale, so no rendering happens.
   return m_player && (!m_pimage || m_odrawn != current_look());
}

void LayerPreviewImage::refresh(zel2d::context * pcontext)
{
   if (is_stale())
   {
      update_image_cache(pcontext);
   }
}

void LayerPreviewImage::cleanup()
{
   m_pimage.reset();
   m_imagewrap.releaseImage();
   m_player.reset();
   // The recorded look is cleared, so the next layer set always redraws.
   m_odrawn.reset();
}

void LayerPreviewImage::update_image_cache(zel2d::context * pcontext)
{
   if (!m_player)
   {
      return;
   }
   size_type<int> size = preferred_size(pcontext);
   set_fixed_size(size);
   // The existing image is reused when its size matches. Otherwise a new one comes from the
   // screen, or a plain image is made when the widget is not on a screen.
   if (!m_pimage || m_pimage->width() != size.width || m_pimage->height() != size.height)
   {
      zelui::Screen * pscreen = screen();
      m_pimage = pscreen ? pscreen->create_image(size) : make_pointer<image::image>(size.width, size.height);
   }
   // Every pixel is cleared to zero, with the count computed in `size_t` so that the
   // multiplication cannot overflow `int`.
   std::fill(m_pimage->data(), m_pimage->data() + static_cast<std::size_t>(size.width) * size.height, 0u);
   {
      zel2d::context * pcontextOffscreen = pcontext;
      // `offscreen` lives only in this block, so it is destroyed before the image is shared below.
      OffscreenDraw offscreen(pcontextOffscreen, m_pimage.get());
      // At least one column and one row are required, which keeps the divisions in `draw_boxes`
      // from dividing by zero. Any other layer type gets only the name strip.
      if (auto pboxes = dynamic_cast<const boxes_layer *>(m_player.get()); pboxes && pboxes->Columns >= 1 && pboxes->Rows >= 1)
      {
         draw_boxes(pcontextOffscreen, *pboxes);
      }
      else if (auto pimagelayer = dynamic_cast<const image_layer *>(m_player.get()))
      {
         draw_picture(pcontextOffscreen, *pimagelayer);
      }
      draw_name_strip(pcontextOffscreen);
   }
   m_imagewrap.share(pcontext, m_pimage);
   m_odrawn = current_look();
}

void LayerPreviewImage::draw_boxes(zel2d::context * pcontext, const boxes_layer & layer)
{
   // Colour and tint of each box colour in turn; box (c, r) takes entry (r + c), so the colours
   // run diagonally.
   std::vector<color::color> colors;
   // The list alternates colour and tint, giving two entries per box colour. With two colours the
   // list is c0, t0, c1, t1, so box (1, 2) takes index 3 % 4 = 3, which is t1.
   for (std::size_t i = 0; i < layer.BoxColors.size(); ++i)
   {
      colors.push_back(layer.BoxColors[i]);
      colors.push_back(layer.box_tint_color(i));
   }
   if (colors.empty())
   {
      return;
   }
   // This rounds up, so the boxes cover the whole image. For example, a width of 160 with 3
   // columns gives boxes 54 wide, and the last one ends at 162.
   int iBoxWidth = (m_pimage->width() + layer.Columns - 1) / layer.Columns;
   int iBoxHeight = (m_pimage->height() + layer.Rows - 1) / layer.Rows;
   pcontext->set_stroke_width(1.0f);
   pcontext->set_stroke_color(layer.BoxBorderColor);
   // Rows and columns past the picture's edge would draw nothing.
   int iRows = std::min(layer.Rows, m_pimage->height());
   int iColumns = std::min(layer.Columns, m_pimage->width());
   for (int r = 0; r < iRows; ++r)
   {
      for (int c = 0; c < iColumns; ++c)
      {
         pcontext->begin_path();
         pcontext->rectangle(static_cast<float>(c * iBoxWidth), static_cast<float>(r * iBoxHeight),
                             static_cast<float>(iBoxWidth), static_cast<float>(iBoxHeight));
         pcontext->set_fill_color(colors[static_cast<std::size_t>(r + c) % colors.size()]);
         pcontext->fill();
         // The grid is outlined one unit wide in the border colour only when `DrawGrid` is set.
         if (layer.DrawGrid)
         {
            pcontext->stroke();
         }
      }
   }
}

void LayerPreviewImage::draw_picture(zel2d::context * pcontext, const image_layer & layer)
{
   const pointer<image::image> & ppicture = layer.get_image();
   // Nothing is drawn when the widget has no area or the picture is missing or not ok.
   if (width() < 1 || height() < 1 || !ppicture || !ppicture->_is_ok())
   {
      return;
   }
   // The picture is registered for this one fill and deleted afterwards, and it is stretched over
   // the widget's width and height.
   int iPicture = pcontext->create_image_shared(ppicture);
   auto fWidth = static_cast<float>(width());
   auto fHeight = static_cast<float>(height());
   pcontext->begin_path();
   pcontext->rectangle(0.0f, 0.0f, fWidth, fHeight);
   pcontext->set_fill_paint(pcontext->image_pattern(0.0f, 0.0f, fWidth, fHeight, 0.0f, iPicture, 1.0f));
   pcontext->fill();
   pcontext->delete_image(iPicture);
}

void LayerPreviewImage::draw_name_strip(zel2d::context * pcontext)
{
   pcontext->begin_path();
   pcontext->rectangle(0.0f, 0.0f, static_cast<float>(width()), name_strip_height);
   pcontext->set_fill_color(panel_colors::preview_name_strip);
   pcontext->fill();
   pcontext->set_font_size(14.0f);
   pcontext->set_font_face("sans");
   pcontext->set_fill_color(panel_colors::preview_name_text);
   pcontext->set_text_align(zel2d::align_left | zel2d::align_top);
   string_base strName = m_player->get_name();
   float bounds[4] = {};
   float fTextWidth = pcontext->text_bounds(0.0f, 0.0f, strName, bounds);
   // The text height is taken from the bounds, as the bottom minus the top.
   float fTextHeight = bounds[3] - bounds[1];
   // The name is centred horizontally on the preview width and vertically within the strip.
   pcontext->text(static_cast<float>(preview_size.width) * 0.5f - fTextWidth * 0.5f,
                  name_strip_height * 0.5f - fTextHeight * 0.5f, strName);
}

void LayerPreviewImage::draw(zel2d::context * pcontext)
{
   refresh(pcontext);
   // A positive handle means an image has been shared; before that, only the children are drawn.
   if (m_imagewrap.handle() > 0)
   {
      auto fx = static_cast<float>(x());
      auto fy = static_cast<float>(y());
      auto fWidth = static_cast<float>(width());
      auto fHeight = static_cast<float>(height());
      // The pattern starts at the widget's position, so the image maps exactly onto its rectangle.
      zel2d::paint paint = pcontext->image_pattern(fx, fy, fWidth, fHeight, 0.0f, m_imagewrap.handle(), 1.0f);
      pcontext->begin_path();
      pcontext->rectangle(fx, fy, fWidth, fHeight);
      pcontext->set_fill_paint(paint);
      pcontext->fill();
   }
   // Children are drawn after the preview, so they appear on top of it.
   zelui::Widget::draw(pcontext);
}

} // namespace Tarvossa_BrisvanePro
