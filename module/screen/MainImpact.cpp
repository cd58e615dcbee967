/*
 * Draws the current project's composed frame image on a canvas at a zoom and pan, then one overlay
 * for the current layer: the hovered box and start arrow of a custom path, the selection
 * rectangle, the layer frame with handles, or the raster label frame. It converts points between
 * screen and layer coordinates, turning about the layer's top-left corner. Mouse events go first
 * to child widgets, then to connector-label in-place edits, then to `m_gestures`. Frame building,
 * frame image use and layer hit tests take `Global`'s frame mutex. In live output the canvas is
 * not panned, zoom is held at 1 and the raster outline is left out.
 */
#include "screen/MainImpact.h"

#include <cmath>
#include <mutex>

#include "core/Global.h"
#include "core/frame_builder.h"
#include "document/boxes_layer.h"
#include "document/connector.h"
#include "document/project.h"
#include "orvo/trace.h"
#include "zel2d/context.h"
#include "zelui/TextBox.h"

extern "C"
{
// Counts draws; it is raised on every call to `draw`.
int g_iMainImpactRedraw = 0;
}

namespace Tarvossa_BrisvanePro
{

namespace
{

const color::color g_colorRasterOutline(182, 182, 182, 255);
const color::color g_colorHoveredBox(153, 204, 255, 127);
const color::color g_colorPathStart(0, 255, 0, 255);
const color::color g_colorFrame(127, 255, 204, 255);

} // namespace

MainImpact::MainImpact(Global * pglobal, zelui::Widget * pparent) :
   zelui::Widget(pparent),
   m_pglobal(pglobal)
{
}

MainImpact::~MainImpact() = default;

pointer<project> MainImpact::document() const
{
   // Null when there is no `Global` or no open project.
   return pointer<project>(m_pglobal ? m_pglobal->current_project() : nullptr);
}

point_type<float> MainImpact::screenToLayer(const point_type<int> & point, const pointer<app_layer> & player) const
{
   // Example: point (300, 200) with pan (100, 0), zoom 0.5 and layer offset (40, 10) gives dx =
   // 200 / 0.5 - 40 = 360 and dy = 400 - 10 = 390, before the rotation below.
   const float dx = static_cast<float>(point.x - m_pointPan.x) / m_fZoom - static_cast<float>(player->get_offset_x());
   const float dy = static_cast<float>(point.y - m_pointPan.y) / m_fZoom - static_cast<float>(player->get_offset_y());
   // The point turned back about the layer's top-left corner, about which the layer is drawn.
   // Turned as a vector rather than through its angle, so that an unturned layer maps exactly
   // and a point on its edge stays on it.
   const double a = -static_cast<double>(player->get_rotation());
   const double c = std::cos(a);
   const double s = std::sin(a);
   return {static_cast<float>(dx * c - dy * s), static_cast<float>(dx * s + dy * c)};
}

point_type<float> MainImpact::layerToScreen(const point_type<int> & point, const pointer<app_layer> & player) const
{
   // Example: layer point (360, 390) with offset (40, 10), zoom 0.5 and pan (100, 0) gives (0.5 *
   // 400 + 100, 0.5 * 400) = (300, 200).
   return {m_fZoom * (static_cast<float>(point.x) + static_cast<float>(player->get_offset_x())) + static_cast<float>(m_pointPan.x),
           m_fZoom * (static_cast<float>(point.y) + static_cast<float>(player->get_offset_y())) + static_cast<float>(m_pointPan.y)};
}

int MainImpact::hit_test_layer(point_type<float> point)
{
   pointer<project> pproject = document();
   if (!pproject)
   {
      return -1;
   }
   // The layer list is read under the frame mutex.
   std::lock_guard lock(m_pglobal->frame_mutex());
   // The point is truncated to whole pixels before conversion.
   const point_type<int> pointCanvas{static_cast<int>(point.x), static_cast<int>(point.y)};
   auto & layers = pproject->get_layers();
   // Walks from the last layer down, so where layers overlap the one latest in the list is
   // returned. Hidden layers are skipped, and the edges count as inside.
   for (long long i = layers.count() - 1; i >= 0; i--)
   {
      const pointer<app_layer> & player = layers[i];
      if (player->is_hidden())
      {
         continue;
      }
      const point_type<float> pointLayer = screenToLayer(pointCanvas, player);
      if (pointLayer.x >= 0.f && pointLayer.x <= static_cast<float>(player->get_full_width()) && pointLayer.y >= 0.f &&
          pointLayer.y <= static_cast<float>(player->get_full_height()))
      {
         return static_cast<int>(i);
      }
   }
   return -1;
}

rectangle_type<double> MainImpact::raster_label_zoomed_rectangle()
{
   const double wx = x();
   const double wy = y();
   // Starts as an empty rectangle at the widget's origin, and stays that way when there is no
   // project.
   rectangle_type<double> rectangle{wx, wy, wx, wy};
   if (pointer<project> pproject = document())
   {
      // Example: zoom 0.5 and label X 200 put the left edge 100 pixels right of the widget's x.
      rectangle.left += static_cast<double>(m_fZoom) * pproject->m_iRasterLabelX;
      rectangle.top += static_cast<double>(m_fZoom) * pproject->m_iRasterLabelY;
      rectangle.right = rectangle.left + static_cast<double>(m_fZoom) * pproject->m_iRasterLabelBoxWidth;
      rectangle.bottom = rectangle.top + static_cast<double>(m_fZoom) * pproject->m_iRasterLabelBoxHeight;
   }
   return rectangle;
}

bool MainImpact::hit_test_raster_label(int xPoint, int yPoint)
{
   pointer<project> pproject = document();
   if (!pproject || !pproject->m_bRasterLabel)
   {
      return false;
   }
   const rectangle_type<double> rectangle = raster_label_zoomed_rectangle();
   // The point is moved into drawn coordinates, which add the widget origin and remove the pan, to
   // match `raster_label_zoomed_rectangle`; the edges count as hits.
   const double xDrawn = xPoint + x() - m_pointPan.x;
   const double yDrawn = yPoint + y() - m_pointPan.y;
   return rectangle.left <= xDrawn && xDrawn <= rectangle.right && rectangle.top <= yDrawn && yDrawn <= rectangle.bottom;
}

size_type<int> MainImpact::preferred_size(zel2d::context *)
{
   pointer<project> pproject = document();
   if (!pproject)
   {
      return {0, 0};
   }
   // The unzoomed paper size.
   return {pproject->get_paper_width(), pproject->get_paper_height()};
}

bool MainImpact::scroll_event(const point_type<int> &, const size_type<float> & delta)
{
   // Clamped only when the canvas draws, so a step back from either end takes effect at once.
   m_fRequestedZoom += delta.height / 100.0f;
   redraw_window(false);
   return true;
}

void MainImpact::clamp_zoom()
{
   // After this the zoom is always in the range 0.25 to 1. For example, a request of 1.3 becomes
   // 1.0, and a request of 0.1 becomes 0.25.
   if (m_fRequestedZoom >= 1.0f)
   {
      m_fRequestedZoom = 1.0f;
   }
   else if (m_fRequestedZoom <= 0.25f)
   {
      m_fRequestedZoom = 0.25f;
   }
   m_fZoom = m_fRequestedZoom;
}

bool MainImpact::mouse_enter_event(const point_type<int> & point, bool bEnter, const enumeration<user::enum_key> & emodifiers)
{
   const bool bHandled = zelui::Widget::mouse_enter_event(point, bEnter, emodifiers);
   // Only a leave that no child handled clears the hover point; `draw_custom_path_hover` then
   // draws no hovered box.
   if (!bHandled && !bEnter)
   {
      m_pointHover = {no_hover, no_hover};
   }
   return bHandled;
}

point_type<float> MainImpact::inner_to_outer(const point_type<float> & point, zelui::in_place_edit * pedit)
{
   // Only connector edits are mapped, through their layer; other edits, or a connector without a
   // layer, pass the point through unchanged. The point is truncated to int before mapping.
   auto * pconnector = dynamic_cast<connector *>(pedit);
   if (!pconnector || !pconnector->layer())
   {
      return point;
   }
   return layerToScreen({static_cast<int>(point.x), static_cast<int>(point.y)}, pointer<app_layer>(pconnector->layer()));
}

point_type<float> MainImpact::outer_to_inner(const point_type<float> & point, zelui::in_place_edit * pedit)
{
   auto * pconnector = dynamic_cast<connector *>(pedit);
   if (!pconnector || !pconnector->layer())
   {
      return point;
   }
   return screenToLayer({static_cast<int>(point.x), static_cast<int>(point.y)}, pointer<app_layer>(pconnector->layer()));
}

void MainImpact::on_before_in_place_edit(zelui::in_place_edit * pedit)
{
   // Edits other than connector names keep their editor's own styling.
   if (!dynamic_cast<connector *>(pedit))
   {
      return;
   }
   if (zelui::TextBox * ptextbox = pedit->editor())
   {
      ptextbox->set_font_size(20.0f);
      ptextbox->set_colors(color::color(0, 0, 0, 204), color::color(0, 0, 0, 255));
   }
}

void MainImpact::end_all_in_place_edits()
{
   pointer<project> pproject = document();
   if (!pproject)
   {
      return;
   }
   if (pointer<boxes_layer> player = pproject->current_boxes_layer())
   {
      // Only the connectors of the current boxes layer have their edits ended.
      player->on_end_edit_all_connectors();
   }
}

void MainImpact::redraw_window(bool bLayout)
{
   if (bLayout)
   {
      set_need_layout();
   }
   set_need_redraw();
   post_redraw();
}

void MainImpact::draw(zel2d::context * pcontext)
{
   // Counted on every draw, including draws in live output.
   g_iMainImpactRedraw++;
   debug_trace("MainImpact::draw");
   {
      // The pan translation and paints of `draw_second` stay inside this saved state, so the child
      // widgets draw unpanned.
      zel2d::saved_state state(pcontext);
      draw_second(pcontext);
   }
   zelui::Widget::draw(pcontext);
}

void MainImpact::on_draw_step(zel2d::context * pcontext)
{
   if (!pcontext)
   {
      return;
   }
   // The frame is built under the frame mutex, which is released when this returns.
   std::lock_guard lock(m_pglobal->frame_mutex());
   m_pglobal->defer_build_frame(true, pcontext);
}

void MainImpact::draw_second(zel2d::context * pcontext)
{
   on_draw_step(pcontext);
   // Live output always draws unpanned.
   if (!m_bLiveOutput)
   {
      pcontext->translate(static_cast<float>(m_pointPan.x), static_cast<float>(m_pointPan.y));
   }
   pointer<project> pproject = document();
   // The frame image is drawn only when `Global` holds an image handle above 0 and a project is
   // open.
   if (m_pglobal->frame().image_handle() > 0 && pproject)
   {
      draw_frame_image(pcontext, pproject);
   }
   pointer<app_layer> player = pproject ? pproject->current_layer() : pointer<app_layer>();
   draw_custom_path_hover(pcontext, player);
   // While gestures show the raster label, its frame replaces the layer overlays. Otherwise there
   // is nothing more to draw without a current layer, and an active selection takes the place of
   // the layer frame.
   if (!m_gestures.shows_raster_label())
   {
      if (!player)
      {
         return;
      }
      if (m_gestures.is_selection_active())
      {
         draw_selection(pcontext, player);
      }
      else
      {
         draw_layer_frame(pcontext, player);
      }
   }
   else
   {
      draw_raster_label_frame(pcontext);
   }
}

void MainImpact::draw_frame_image(zel2d::context * pcontext, const pointer<project> & pproject)
{
   // The wheel's requested zoom takes effect here. Live output then forces `m_fZoom` to 1 but
   // leaves the requested zoom as it is.
   clamp_zoom();
   const float wx = static_cast<float>(x());
   const float wy = static_cast<float>(y());
   const float w = static_cast<float>(pproject->get_paper_width());
   const float h = static_cast<float>(pproject->get_paper_height());
   if (m_bLiveOutput)
   {
      m_fZoom = 1.0f;
   }
   else
   {
      pcontext->begin_path();
      pcontext->set_stroke_color(g_colorRasterOutline);
      pcontext->set_stroke_width(1.0f);
      // Example: a 100 by 50 paper at zoom 0.5 gets a 49.5 by 24.5 outline around a 50 by 25
      // image.
      pcontext->rectangle(wx, wy, m_fZoom * (w - 1), m_fZoom * (h - 1));
      pcontext->stroke();
   }
   // Held while the frame's image handle is read for the pattern.
   std::lock_guard lock(m_pglobal->frame_mutex());
   const zel2d::paint paint =
      pcontext->image_pattern(wx, wy, m_fZoom * w, m_fZoom * h, 0.0f, m_pglobal->frame().image_handle(), 1.0f);
   pcontext->begin_path();
   pcontext->rectangle(wx, wy, m_fZoom * w, m_fZoom * h);
   pcontext->set_fill_paint(paint);
   pcontext->fill();
}

rectangle_type<float> MainImpact::zoomed_box_rectangle(const pointer<app_layer> & player, int iKey) const
{
   // The box is placed from the widget origin, the layer offset and the box corner, all but the
   // origin scaled by zoom; the pan is not added because the context is already translated.
   const datagram::box box = player.cast<boxes_layer>()->box_from_key(iKey);
   const float left = static_cast<float>(x()) + m_fZoom * (static_cast<float>(player->get_offset_x()) + box.m_fX1);
   const float top = static_cast<float>(y()) + m_fZoom * (static_cast<float>(player->get_offset_y()) + box.m_fY1);
   return {left, top, left + m_fZoom * box.width(), top + m_fZoom * box.height()};
}

void MainImpact::draw_custom_path_hover(zel2d::context * pcontext, const pointer<app_layer> & player)
{
   if (!player || player->get_layer_type() != e_layer_boxes)
   {
      return;
   }
   auto pboxes = player.cast<boxes_layer>();
   // When both paths are set, the data path is shown rather than the power path.
   const bool bData = pboxes->m_descriptionData.m_iCustomPath != 0;
   if (!bData && pboxes->m_descriptionPower.m_iCustomPath == 0)
   {
      return;
   }
   clamp_zoom();
   // After the mouse leaves, no box is hovered, so nothing further is drawn.
   if (m_pointHover.x == no_hover)
   {
      return;
   }
   snake * psnake = bData ? &pboxes->m_snakeData : &pboxes->m_snakePower;
   // The hover point is brought into the layer's zoomed space by removing the pan and the zoomed
   // layer offset; box corners are scaled by zoom to compare.
   const float hx = static_cast<float>(m_pointHover.x - m_pointPan.x) - m_fZoom * static_cast<float>(player->get_offset_x());
   const float hy = static_cast<float>(m_pointHover.y - m_pointPan.y) - m_fZoom * static_cast<float>(player->get_offset_y());
   datagram::box boxHovered;
   bool bFound = false;
   // Only the boxes around the pointer are walked.
   psnake->m_pdescription->for_each_box_met(
      [&](float x1, float y1, float x2, float y2, std::uint16_t uColumn, std::uint16_t uRow, int)
      {
         // The comparisons are strict, so a point exactly on a box border matches no box.
         if (m_fZoom * x1 < hx && hx < m_fZoom * x2 && m_fZoom * y1 < hy && hy < m_fZoom * y2)
         {
            boxHovered.m_uColumn = uColumn;
            boxHovered.m_uRow = uRow;
            bFound = true;
            return true;
         }
         return false;
      },
      psnake, edges_around(hx, m_fZoom), edges_around(hy, m_fZoom));
   if (bFound)
   {
      // The hovered box's rectangle is rebuilt from its column and row key.
      const rectangle_type<float> r = zoomed_box_rectangle(player, boxHovered.key());
      boxHovered.m_fX1 = r.left;
      boxHovered.m_fY1 = r.top;
      boxHovered.m_fX2 = r.right;
      boxHovered.m_fY2 = r.bottom;
      pcontext->begin_path();
      pcontext->set_stroke_color(g_colorHoveredBox);
      pcontext->set_fill_color(g_colorHoveredBox);
      pcontext->set_stroke_width(8.0f);
      pcontext->rectangle(r.left, r.top, r.width(), r.height());
      pcontext->close_path();
      pcontext->stroke();
   }
   else
   {
      // No box under the mouse: a record whose key is -1.
      boxHovered.m_uColumn = 0xFFFF;
      boxHovered.m_uRow = 0xFFFF;
   }
   // The start arrow is drawn whether or not a box is hovered.
   draw_second_override_path(pcontext, boxHovered, psnake);
}

void MainImpact::draw_second_override_path(zel2d::context * pcontext, datagram::box & boxHovered, snake * psnake)
{
   const auto & paths = psnake->m_pdescription->custom_paths;
   // Drawn only while the last custom path holds exactly one non-negative box key.
   if (paths.empty() || paths.back().size() != 1 || paths.back().front() < 0)
   {
      return;
   }
   pointer<app_layer> player(psnake->m_playerOwner);
   const rectangle_type<float> r = zoomed_box_rectangle(player, paths.back().front());
   datagram::box boxStart = psnake->m_pdisplaybox->box_from_key(paths.back().front());
   boxStart.m_fX1 = r.left;
   boxStart.m_fY1 = r.top;
   boxStart.m_fX2 = r.right;
   boxStart.m_fY2 = r.bottom;
   // The arrow belongs to the last path.
   boxStart.m_iPathIndex = static_cast<std::int64_t>(paths.size() - 1);
   // The arrow draws its run's connector label on the canvas; the label keeps the place where
   // the layer drew it, which is where its in-place edit is looked for.
   pointer<connector> pconnector = psnake->m_playerOwner->get_connector(psnake, boxStart.m_iPathIndex, true, false);
   // The label's rectangle and text are saved before the arrow is drawn and set back afterwards.
   const rectangle_type<float> rectangleLabel = pconnector ? pconnector->label_rectangle() : rectangle_type<float>{};
   const string_base strLabel = pconnector ? pconnector->label_text() : string_base();
   {
      zel2d::saved_state state(pcontext);
      pcontext->begin_path();
      pcontext->set_stroke_color(g_colorPathStart);
      pcontext->set_fill_color(g_colorPathStart);
      psnake->m_pdescription->_draw_triangle(pcontext, psnake, nullptr, (r.left + r.right) / 2, (r.top + r.bottom) / 2, boxStart, boxHovered,
                                             true, false);
      pcontext->fill();
      pcontext->stroke();
   }
   if (pconnector)
   {
      pconnector->set_label(rectangleLabel, strLabel);
   }
}

void MainImpact::draw_selection(zel2d::context * pcontext, const pointer<app_layer> & player)
{
   // The zoomed position is truncated before the widget origin is added. Example: origin 10,
   // offset 5, value 20 and zoom 0.3 give 10 + trunc(7.5) = 17.
   const auto drawn = [this](int iOrigin, int iOffset, int v)
   { return static_cast<float>(iOrigin) + std::trunc(m_fZoom * (static_cast<float>(iOffset) + static_cast<float>(v))); };
   const rectangle_type<int> selection = m_gestures.selection();
   const float left = drawn(x(), player->get_offset_x(), selection.left);
   const float top = drawn(y(), player->get_offset_y(), selection.top);
   pcontext->begin_path();
   pcontext->set_stroke_color(g_colorFrame);
   pcontext->set_stroke_width(1.0f);
   pcontext->rectangle(left, top, drawn(x(), player->get_offset_x(), selection.right) - left,
                       drawn(y(), player->get_offset_y(), selection.bottom) - top);
   pcontext->close_path();
   pcontext->stroke();
}

void MainImpact::draw_layer_frame(zel2d::context * pcontext, const pointer<app_layer> & player)
{
   // The frame is shown only when `drags_layer` accepts the current modifier keys for this layer.
   if (!canvas_gestures::drags_layer(m_pglobal->get_keyboard_modifiers(), *player))
   {
      return;
   }
   const canvas_gestures::layer_frame frame = m_gestures.frame_of(*player);
   const float w = frame.m_size.width;
   const float h = frame.m_size.height;
   const float left = frame.m_point.x + static_cast<float>(x());
   const float top = frame.m_point.y + static_cast<float>(y());
   zel2d::saved_state state(pcontext);
   pcontext->begin_path();
   pcontext->set_stroke_color(g_colorFrame);
   pcontext->set_fill_color(g_colorFrame);
   pcontext->set_stroke_width(1.0f);
   // Rotates about the frame's top-left corner, the same point `screenToLayer` turns about.
   pcontext->translate(left, top);
   pcontext->rotate(player->get_rotation());
   pcontext->translate(-left, -top);
   pcontext->rectangle(left, top, w, h);
   pcontext->close_path();
   pcontext->stroke();
   if (player->get_layer_type() == e_layer_image)
   {
      pcontext->begin_path();
      // Image layers get four 8 by 8 handles, one placed at each edge's midpoint.
      pcontext->rectangle(left + w / 2, top - 4, 8, 8);
      pcontext->rectangle(left + w / 2, top + h - 4, 8, 8);
      pcontext->rectangle(left - 4, top + h / 2, 8, 8);
      pcontext->rectangle(left + w - 4, top + h / 2, 8, 8);
      pcontext->fill();
   }
}

void MainImpact::draw_raster_label_frame(zel2d::context * pcontext)
{
   const rectangle_type<double> r = raster_label_zoomed_rectangle();
   pcontext->begin_path();
   pcontext->set_stroke_color(g_colorFrame);
   pcontext->set_stroke_width(1.0f);
   pcontext->rectangle(static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.width()),
                       static_cast<float>(r.height()));
   pcontext->close_path();
   pcontext->stroke();
}

bool MainImpact::mouse_button_event(const point_type<int> & point, enumeration<user::enum_mouse> ebutton, bool bDown,
                                    bool bDoubleClick, const enumeration<user::enum_key> & emodifiers)
{
   // Child widgets get the press first.
   if (zelui::Widget::mouse_button_event(point, ebutton, bDown, bDoubleClick, emodifiers))
   {
      return true;
   }
   // A press on a connector's label opens its name for editing; elsewhere it ends the edit.
   if (pointer<project> pproject = document())
   {
      if (pointer<boxes_layer> pboxes = pproject->current_boxes_layer())
      {
         // A hit on a connector label goes to the in-place edit; a null connector lets the edit
         // decide whether to end an open one.
         pointer<connector> pconnector =
            pboxes->hit_test_connector_label({static_cast<float>(point.x), static_cast<float>(point.y)}, this);
         if (on_mouse_button_in_place_edit(pconnector.get(), bDown, bDoubleClick))
         {
            return true;
         }
      }
   }
   // Anything not handled above goes to gestures, and the press always counts as handled.
   m_gestures.on_button(point, ebutton, bDown, emodifiers);
   return true;
}

bool MainImpact::mouse_motion_event(const point_type<int> & point, const size_type<int> & motion, bool bButton,
                                    const enumeration<user::enum_key> & ekeystate)
{
   if (zelui::Widget::mouse_motion_event(point, motion, bButton, ekeystate))
   {
      return true;
   }
   // The hover point is recorded even when the pointer is over a connector label.
   m_pointHover = point;
   pointer<project> pproject = document();
   if (pointer<boxes_layer> pboxes = pproject ? pproject->current_boxes_layer() : nullptr)
   {
      pointer<connector> pconnector = pboxes->hit_test_connector_label({static_cast<float>(point.x), static_cast<float>(point.y)}, this);
      if (pconnector)
      {
         debug_trace("Over connector : %lld", pconnector->m_iIndex);
         // Over a connector label the cursor becomes a hand and gestures are not told about the
         // motion.
         set_cursor(user::e_cursor_hand);
         return true;
      }
   }
   set_cursor(user::e_cursor_arrow);
   m_gestures.on_motion(point, motion, ekeystate);
   return true;
}

} // namespace Tarvossa_BrisvanePro
