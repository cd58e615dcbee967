/*
 * Turns the canvas's mouse events into edits of the current layer or the document. `on_button`
 * splits into `on_press` and `on_release`, and `on_motion` carries a held gesture on through
 * `carry_on`. Which gesture is live is held in the remembered points, which are `invalidPos()`
 * when idle, and in `m_iHandle`, which is -1 when no resize is live. A press sets that state,
 * moves add to it, and the release applies it through `Global`'s change calls and clears it. A
 * resize's release applies the rectangle that `frame_of` stored last, so `frame_of` must run while
 * the resize is held.
 */
#include "screen/canvas_gestures.h"

#include <algorithm>
#include <cmath>

#include "core/Global.h"
#include "core/screen_link.h"
#include "document/boxes_layer.h"
#include "document/image_layer.h"
#include "document/project.h"
#include "screen/layer_snap.h"

namespace Tarvossa_BrisvanePro
{

namespace
{

// False for a null pointer as well as for any other layer kind.
bool is_boxes_layer(const pointer<app_layer> & player)
{
   return player && player->get_layer_type() == e_layer_boxes;
}

bool is_image_layer(const pointer<app_layer> & player)
{
   return player && player->get_layer_type() == e_layer_image;
}

} // namespace

// Every remembered point starts as `invalidPos()`, so no drag, resize, label move or pan is live
// until a press starts one.
canvas_gestures::canvas_gestures(Global * pglobal, surface & canvas) :
   m_pglobal(pglobal),
   m_canvas(canvas),
   m_pointHandleMotion(invalidPos()),
   m_pointDragMotion(invalidPos()),
   m_pointRasterLabelDragStart(invalidPos()),
   m_pointPanDragStart(invalidPos())
{
}

// Only two pairs ever drag: a boxes layer with the move group, or an image layer with the select
// group. Any other kind of layer is never dragged.
bool canvas_gestures::drags_layer(const enumeration<user::enum_key> & emodifiers, const app_layer & layer)
{
   return (layer.get_layer_type() == e_layer_boxes && emodifiers.has(move_group)) ||
          (layer.get_layer_type() == e_layer_image && emodifiers.has(select_group));
}

// A real point at exactly this place would read as holding nothing.
const point_type<int> & canvas_gestures::invalidPos()
{
   static const point_type<int> s_point{-10000, -10000};
   return s_point;
}

bool canvas_gestures::isPosValid(const point_type<int> & point)
{
   return point != invalidPos();
}

pointer<project> canvas_gestures::document() const
{
   // Null when there is no `Global` or it has no current project.
   return pointer<project>(m_pglobal ? m_pglobal->current_project() : nullptr);
}

void canvas_gestures::select_layer(long long index)
{
   // Goes through the screen link when one is attached; otherwise it only sets the index on
   // `Global`.
   if (screen_link * pscreen = m_pglobal->get_app())
   {
      pscreen->setCurrentLayerTo(index, true);
   }
   else
   {
      m_pglobal->set_current_layer_index(index);
   }
}

void canvas_gestures::reload_panels()
{
   if (screen_link * pscreen = m_pglobal->get_app())
   {
      pscreen->reload_all(true);
   }
}

rectangle_type<int> canvas_gestures::selection() const
{
   // Normalised, so the drag may go in any direction. For example, start (10,5) and end (3,8) give
   // left 3, top 5, right 10, bottom 8.
   return {std::min(m_pointSelectionStart.x, m_pointSelectionEnd.x), std::min(m_pointSelectionStart.y, m_pointSelectionEnd.y),
           std::max(m_pointSelectionStart.x, m_pointSelectionEnd.x), std::max(m_pointSelectionStart.y, m_pointSelectionEnd.y)};
}

void canvas_gestures::on_button(const point_type<int> & point, enumeration<user::enum_mouse> ebutton, bool bDown,
                                const enumeration<user::enum_key> & emodifiers)
{
   pointer<project> pproject = document();
   // A press over a layer other than the current one only selects it and returns, so no gesture
   // starts until the next press.
   if (m_pglobal->m_bAutoSelect && bDown && pproject)
   {
      const int iLayer = m_canvas.hit_test_layer({static_cast<float>(point.x), static_cast<float>(point.y)});
      if (iLayer >= 0 && iLayer != pproject->get_current_layer_id())
      {
         select_layer(iLayer);
         return;
      }
   }
   // Null when there is no project; `on_press` then does nothing and `on_release` only clears
   // state.
   pointer<app_layer> player = pproject ? pproject->current_layer() : pointer<app_layer>();
   if (bDown)
   {
      on_press(point, ebutton, emodifiers, player);
   }
   else
   {
      on_release(player);
   }
}

void canvas_gestures::on_press(const point_type<int> & point, enumeration<user::enum_mouse> ebutton,
                               const enumeration<user::enum_key> & emodifiers, const pointer<app_layer> & player)
{
   // Cleared on every press, so a modifier press cannot leave an earlier label move or pan
   // running.
   m_pointRasterLabelDragStart = invalidPos();
   m_pointPanDragStart = invalidPos();
   if (!player)
   {
      return;
   }
   const bool bSelectGroup = emodifiers.has(select_group);
   // A press with a modifier never pans, moves the raster label or edits a path; it returns below.
   if (bSelectGroup || emodifiers.has(move_group))
   {
      const point_type<float> pointLayer = m_canvas.screenToLayer(point, player);
      if (bSelectGroup && is_boxes_layer(player))
      {
         // Toggling the box under the press decides the direction of the whole selection; the
         // layer marks itself changed.
         m_pglobal->change_layer(player, layer_change{}, [&](app_layer & layer)
         { m_bSelectionExcludes = !static_cast<boxes_layer &>(layer).trigger_for_exclude_boxes(pointLayer.x, pointLayer.y); },
                                 also_shown::power_total);
         // Start and end begin at the press point, so the selection starts with no size and grows
         // in `on_motion`.
         m_pointSelectionStart = {saturated_int(pointLayer.x), saturated_int(pointLayer.y)};
         m_pointSelectionEnd = m_pointSelectionStart;
         m_bSelectionActive = true;
         m_canvas.redraw_window(true);
      }
      else if (drags_layer(emodifiers, *player))
      {
         start_handle_or_drag(pointLayer, player);
      }
      return;
   }
   // The raster label takes the press before a pan. Its position at the press is kept so that
   // moves set an absolute place rather than adding up.
   if (m_canvas.hit_test_raster_label(point.x, point.y))
   {
      pointer<project> pproject = document();
      m_pointRasterLabelDragStart = point;
      m_pointRasterLabelAtPress = {pproject->m_iRasterLabelX, pproject->m_iRasterLabelY};
   }
   else
   {
      m_pointPanDragStart = point;
      m_pointPanAtPress = m_canvas.pan();
   }
   // A path edit comes on top of the label move or pan just started; the right button is passed on
   // as the last flag.
   if (snake * psnake = custom_path_snake_to_edit(player))
   {
      const point_type<float> pointLayer = m_canvas.screenToLayer(point, player);
      // The layer marks itself changed when the path changed.
      m_pglobal->change_layer(player, layer_change{}, [&](app_layer & layer)
      {
         static_cast<boxes_layer &>(layer).trigger_for_override_path(psnake, pointLayer.x, pointLayer.y,
                                                                     ebutton == user::e_mouse_right_button);
      });
   }
}

snake * canvas_gestures::custom_path_snake_to_edit(const pointer<app_layer> & player) const
{
   if (!is_boxes_layer(player))
   {
      return nullptr;
   }
   auto pboxes = player.cast<boxes_layer>();
   // The data snake needs a nonzero target and the power snake needs target 0; with neither custom
   // path on, no path is edited.
   if (pboxes->m_descriptionData.m_iCustomPath != 0 && pboxes->custom_path_target != 0)
   {
      return &pboxes->m_snakeData;
   }
   if (pboxes->m_descriptionPower.m_iCustomPath != 0 && pboxes->custom_path_target == 0)
   {
      return &pboxes->m_snakePower;
   }
   return nullptr;
}

void canvas_gestures::start_handle_or_drag(const point_type<float> & pointLayer, const pointer<app_layer> & player)
{
   const float w = static_cast<float>(player->get_full_width());
   const float h = static_cast<float>(player->get_full_height());
   // Eight canvas pixels at any zoom.
   const float t = 8.0f / m_canvas.zoom();
   // All four handle tests run, and the last match wins where they overlap on a small layer.
   // Handle 0 is the top middle, 1 the bottom middle, 2 the left middle and 3 the right middle.
   if (is_image_layer(player))
   {
      if (std::fabs(pointLayer.x) < t && std::fabs(pointLayer.y - h / 2) < t)
      {
         m_iHandle = 2;
      }
      if (std::fabs(pointLayer.x - w / 2) < t && std::fabs(pointLayer.y) < t)
      {
         m_iHandle = 0;
      }
      if (std::fabs(pointLayer.x - w) < t && std::fabs(pointLayer.y - h / 2) < t)
      {
         m_iHandle = 3;
      }
      if (std::fabs(pointLayer.x - w / 2) < t && std::fabs(pointLayer.y - h) < t)
      {
         m_iHandle = 1;
      }
   }
   // A handle starts a resize; otherwise only a press strictly inside the layer starts a drag, and
   // a press outside starts nothing.
   if (m_iHandle != -1)
   {
      m_pointHandleMotion = {0, 0};
   }
   else if (pointLayer.x > 0.f && pointLayer.x < w && pointLayer.y > 0.f && pointLayer.y < h)
   {
      m_pointDragMotion = {0, 0};
   }
}

void canvas_gestures::on_release(const pointer<app_layer> & player)
{
   // Only the first live gesture in this order is applied: box selection, label move, layer drag,
   // resize.
   if (m_bSelectionActive)
   {
      end_box_selection(player);
   }
   else if (isPosValid(m_pointRasterLabelDragStart))
   {
      m_pointRasterLabelDragStart = invalidPos();
      reload_panels();
      m_canvas.redraw_window(false);
   }
   else if (isPosValid(m_pointDragMotion))
   {
      end_layer_drag(player);
   }
   else if (m_iHandle != -1)
   {
      end_resize(player);
   }
   m_pointPanDragStart = invalidPos();
}

void canvas_gestures::end_box_selection(const pointer<app_layer> & player)
{
   // For a layer that is not a boxes layer, the selection is only cleared.
   if (is_boxes_layer(player))
   {
      const rectangle_type<int> rectangle = selection();
      m_pglobal->change_layer(player, layer_change::look, [&](app_layer & layer)
      {
         auto & boxes = static_cast<boxes_layer &>(layer);
         // Each box in the rectangle is excluded or re-included, following the direction chosen at
         // the press.
         for (int iKey : boxes.hit_test(rectangle))
         {
            if (m_bSelectionExcludes)
            {
               boxes.ExcludeBoxes.add(iKey);
            }
            else
            {
               boxes.ExcludeBoxes.erase(iKey);
            }
         }
      }, also_shown::power_total);
   }
   m_bSelectionActive = false;
   m_canvas.redraw_window(true);
}

point_type<int> canvas_gestures::dragged_offset(const app_layer & layer)
{
   const float fZoom = m_canvas.zoom();
   // `carry_on` subtracts each move, so the motion holds the negated canvas distance. For example,
   // a drag 20 pixels right at zoom 2 gives motion -20, so offset 100 becomes 100 - (-20)/2 = 110
   // before snapping.
   point_type<int> point{saturated_int(static_cast<float>(layer.get_offset_x()) - static_cast<float>(m_pointDragMotion.x) / fZoom),
                         saturated_int(static_cast<float>(layer.get_offset_y()) - static_cast<float>(m_pointDragMotion.y) / fZoom)};
   if (pointer<project> pproject = document())
   {
      // Snapping works on the project's current layer.
      snap_current_layer(*pproject, point.x, point.y);
   }
   return point;
}

void canvas_gestures::end_layer_drag(const pointer<app_layer> & player)
{
   if (player)
   {
      const point_type<int> point = dragged_offset(*player);
      // The logo layer is also saved at once, and the panels are reloaded to show the new offset.
      m_pglobal->change_layer(player, layer_change::place, [&](app_layer & layer)
      {
         layer.set_offset_x(point.x);
         layer.set_offset_y(point.y);
      });
      if (player->is_logo())
      {
         m_pglobal->save_logo_layer();
      }
      reload_panels();
   }
   m_pointDragMotion = invalidPos();
   m_pointHandleMotion = invalidPos();
}

void canvas_gestures::end_resize(const pointer<app_layer> & player)
{
   m_pointHandleMotion = invalidPos();
   const rectangle_type<int> & r = m_rectangleResize;
   // An all-zero rectangle means `frame_of` has not run since the last clear, so nothing is
   // applied.
   const bool bMeasured = r.left != 0 || r.top != 0 || r.right != 0 || r.bottom != 0;
   if (bMeasured && is_image_layer(player))
   {
      const float fZoom = m_canvas.zoom();
      // The rectangle is in canvas pixels; dividing by the zoom truncates toward zero. For
      // example, 201 at zoom 2 gives 100.
      const auto unzoom = [fZoom](int i) { return static_cast<int>(static_cast<float>(i) / fZoom); };
      // One edit, one mark: the place and the size change together.
      m_pglobal->change_layer(player, layer_change::look, [&](app_layer & layer)
      {
         auto & image = static_cast<image_layer &>(layer);
         image.set_offset_x(unzoom(r.left));
         image.set_offset_y(unzoom(r.top));
         if (image.getMaintainAspectRatio())
         {
            // The image layer derives the other side from its aspect ratio.
            if (m_iHandle == 0 || m_iHandle == 1)
            {
               image.set_height(unzoom(r.height()));
            }
            else
            {
               image.set_width(unzoom(r.width()));
            }
         }
         else
         {
            image.set_width(unzoom(r.width()));
            image.set_height(unzoom(r.height()));
         }
      });
      if (player->is_logo())
      {
         m_pglobal->save_logo_layer();
      }
   }
   // Cleared so that a later release without a drawn frame in between applies nothing.
   m_rectangleResize = {};
   m_iHandle = -1;
   m_canvas.redraw_window(true);
}

void canvas_gestures::reset_handle_state()
{
   // Unlike the release, this applies nothing and asks for no redraw.
   m_iHandle = -1;
   m_pointHandleMotion = invalidPos();
   m_pointDragMotion = invalidPos();
}

canvas_gestures::layer_frame canvas_gestures::frame_of(const app_layer & layer)
{
   const float fZoom = m_canvas.zoom();
   const float fOffsetX = static_cast<float>(layer.get_offset_x());
   const float fOffsetY = static_cast<float>(layer.get_offset_y());
   // The frame is in canvas pixels: layer points times the zoom.
   float fx = fZoom * fOffsetX;
   float fy = fZoom * fOffsetY;
   float w = fZoom * static_cast<float>(layer.get_width());
   float h = fZoom * static_cast<float>(layer.get_height());
   if (isPosValid(m_pointDragMotion))
   {
      const point_type<int> point = dragged_offset(layer);
      // The same truncated shift the release would give. For example, at zoom 2, offset 100
      // dragged to 110 gives fx = 200 - trunc(2·(100 - 110)) = 220.
      fx -= std::trunc(fZoom * (fOffsetX - static_cast<float>(point.x)));
      fy -= std::trunc(fZoom * (fOffsetY - static_cast<float>(point.y)));
   }
   else if (m_iHandle != -1 && isPosValid(m_pointHandleMotion))
   {
      const float dx = static_cast<float>(m_pointHandleMotion.x);
      const float dy = static_cast<float>(m_pointHandleMotion.y);
      // `dy` is the negated pointer move. Dragging the top handle down 10 gives dy = -10, so the
      // top moves down 10 and the height shrinks by 10; the bottom handle makes the height grow by
      // 10.
      switch (m_iHandle)
      {
      case 0: fy -= dy; h += dy; break;
      case 1: h -= dy; break;
      case 2: fx -= dx; w += dx; break;
      case 3: w -= dx; break;
      default: break;
      }
   }
   // Stored as a side effect for `end_resize`; the sum is taken in double so a large offset and
   // size saturate instead of overflowing.
   m_rectangleResize = {saturated_int(fx), saturated_int(fy), saturated_int(static_cast<double>(fx) + w), saturated_int(static_cast<double>(fy) + h)};
   return {{fx, fy}, {w, h}};
}

void canvas_gestures::on_motion(const point_type<int> & point, const size_type<int> & motion, const enumeration<user::enum_key> & ekeystate)
{
   pointer<project> pproject = document();
   pointer<app_layer> player = pproject ? pproject->current_layer() : pointer<app_layer>();
   const bool bHovered = m_canvas.hit_test_raster_label(point.x, point.y);
   // Redraws only when the hover state changes, not on every move.
   if (bHovered != m_bRasterLabelHovered)
   {
      m_bRasterLabelHovered = bHovered;
      m_canvas.redraw_window(false);
   }
   if (m_bSelectionActive && player)
   {
      const point_type<float> pointLayer = m_canvas.screenToLayer(point, player);
      m_pointSelectionEnd = {saturated_int(pointLayer.x), saturated_int(pointLayer.y)};
      m_canvas.redraw_window(false);
   }
   // With the move group held and no drag live, the current layer follows the pointer across
   // layers.
   if (pproject && m_pglobal->m_bAutoSelect && ekeystate.has(move_group) && !isPosValid(m_pointDragMotion))
   {
      const int iLayer = m_canvas.hit_test_layer({static_cast<float>(point.x), static_cast<float>(point.y)});
      if (iLayer >= 0 && iLayer != pproject->get_current_layer_id())
      {
         select_layer(iLayer);
      }
   }
   if (is_boxes_layer(player))
   {
      auto pboxes = player.cast<boxes_layer>();
      // While either custom path is on, every move redraws.
      if (pboxes->m_descriptionData.m_iCustomPath != 0 || pboxes->m_descriptionPower.m_iCustomPath != 0)
      {
         m_canvas.redraw_window(false);
      }
   }
   carry_on(point, motion);
}

void canvas_gestures::carry_on(const point_type<int> & point, const size_type<int> & motion)
{
   // Only one gesture moves, in this order: drag, resize, label, pan.
   if (isPosValid(m_pointDragMotion))
   {
      m_pointDragMotion = m_pointDragMotion - point_type<int>{motion.width, motion.height};
      m_canvas.redraw_window(true);
   }
   else if (m_iHandle != -1)
   {
      if (isPosValid(m_pointHandleMotion))
      {
         m_pointHandleMotion = m_pointHandleMotion - point_type<int>{motion.width, motion.height};
         m_canvas.redraw_window(true);
      }
   }
   else if (isPosValid(m_pointRasterLabelDragStart))
   {
      const float fZoom = m_canvas.zoom();
      const auto moved = [fZoom](int iAtPress, int iStart, int i)
      { return saturated_int(static_cast<double>(iAtPress) - std::trunc(static_cast<float>(iStart - i) / fZoom)); };
      if (m_pglobal->change_document(document_change::raster_label, [&](project & document)
      {
         document.m_iRasterLabelX = moved(m_pointRasterLabelAtPress.x, m_pointRasterLabelDragStart.x, point.x);
         document.m_iRasterLabelY = moved(m_pointRasterLabelAtPress.y, m_pointRasterLabelDragStart.y, point.y);
      }))
      {
         // Redraws only when `change_document` reports that it applied the change.
         m_canvas.redraw_window(true);
      }
   }
   else if (isPosValid(m_pointPanDragStart))
   {
      // The pan moves in canvas pixels and is not divided by the zoom.
      m_canvas.set_pan(m_pointPanAtPress + (point - m_pointPanDragStart));
      m_canvas.redraw_window(true);
   }
}

void canvas_gestures::on_space_key()
{
   // An empty path draws nothing: nothing is marked.
   m_pglobal->change_current_boxes_layer(layer_change{}, [](boxes_layer & layer)
   {
      // The data path is chosen when target is 1, the power path when target is 0; with neither,
      // the call leaves the layer alone.
      const bool bData = layer.m_descriptionData.m_iCustomPath != 0 && layer.custom_path_target == 1;
      if (!bData && (layer.m_descriptionPower.m_iCustomPath == 0 || layer.custom_path_target != 0))
      {
         return;
      }
      auto & paths = (bData ? layer.m_descriptionData : layer.m_descriptionPower).custom_paths;
      // A new path opens only after one with more than one point, so repeated presses add no more
      // empty paths, and an empty list gets none.
      if (!paths.empty() && paths.back().size() > 1)
      {
         paths.emplace_back();
      }
   });
}

} // namespace Tarvossa_BrisvanePro
