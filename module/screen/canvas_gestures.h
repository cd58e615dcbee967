#pragma once

#include <cstdint>

#include "orvo/enumeration.h"
#include "orvo/geometry.h"
#include "orvo/keyboard.h"
#include "orvo/pointer.h"
#include "screen/forward.h"
#include "zelui/mouse.h"

namespace Tarvossa_BrisvanePro
{

// The canvas's mouse gestures on the document: a press selects the layer under it ("Auto-Select:"),
// starts a drag or a resize of the current layer (with the modifiers of its kind), a box selection
// (which excludes or re-includes boxes), a move of the raster label or a pan, and edits a custom
// path; moves carry the gesture on, and the release applies it. A dragged layer snaps to the
// raster's edges and the other layers' (`snap_current_layer`). The canvas hands it its mouse
// events and draws what it reports; points are canvas points (see `MainImpact`).
class canvas_gestures
{
public:
   // What the gestures ask of the canvas they work on: its mapping of canvas points, its zoom and
   // pan (which a plain drag moves), and its redraws.
   class surface
   {
   public:
      virtual point_type<float> screenToLayer(const point_type<int> & point, const pointer<app_layer> & player) const = 0;
      // The topmost visible layer under a canvas point; -1 when none.
      virtual int hit_test_layer(point_type<float> point) = 0;
      virtual bool hit_test_raster_label(int x, int y) = 0;
      virtual float zoom() const noexcept = 0;
      virtual const point_type<int> & pan() const noexcept = 0;
      virtual void set_pan(const point_type<int> & point) noexcept = 0;
      // `bLayout` asks for a layout first.
      virtual void redraw_window(bool bLayout) = 0;

   protected:
      ~surface() = default;
   };

   // The frame of a dragged or resized layer, from the canvas's drawing origin: its corner and size.
   struct layer_frame
   {
      point_type<float> m_point;
      size_type<float> m_size;
   };

   // The modifier groups that choose a gesture: the first moves screen layers, the second
   // selects boxes and moves or resizes image layers.
   static constexpr user::enum_key move_group = keyboard::e_group_shift;
   static constexpr user::enum_key select_group = keyboard::e_group_control;
   // Whether the modifiers move or resize the layer: the first group a screen layer, the second
   // an image layer.
   static bool drags_layer(const enumeration<user::enum_key> & emodifiers, const app_layer & layer);

   // The mark of a remembered point that holds nothing, and the test for it.
   static const point_type<int> & invalidPos();
   static bool isPosValid(const point_type<int> & point);

   // `pglobal` holds the document; `canvas` maps the points. Neither is owned.
   canvas_gestures(Global * pglobal, surface & canvas);

   // A mouse button pressed (`bDown`) or released where no connector label took it.
   void on_button(const point_type<int> & point, enumeration<user::enum_mouse> ebutton, bool bDown,
                  const enumeration<user::enum_key> & emodifiers);
   // The mouse moved by `motion` to `point` where no connector label is.
   void on_motion(const point_type<int> & point, const size_type<int> & motion, const enumeration<user::enum_key> & ekeystate);
   // Opens a new, empty custom path after one of more than one box.
   void on_space_key();
   // Ends a layer drag or resize (the modifier key that held it was released).
   void reset_handle_state();

   // Where the current layer's frame stands while a drag or resize modifier is held: where the
   // release would put a dragged layer (snapped), or what it would make of a resized one. The
   // frame given last is what a resize's release applies.
   layer_frame frame_of(const app_layer & layer);

   long long handle_index() const noexcept { return m_iHandle; }
   const rectangle_type<int> & resize_rectangle() const noexcept { return m_rectangleResize; }
   bool is_selection_active() const noexcept { return m_bSelectionActive; }
   // The box selection in layer points: left, top, right, bottom.
   rectangle_type<int> selection() const;
   bool is_raster_label_hovered() const noexcept { return m_bRasterLabelHovered; }
   // Whether the raster label's frame shows (hovered or moved) in place of the layer's.
   bool shows_raster_label() const noexcept { return m_bRasterLabelHovered || isPosValid(m_pointRasterLabelDragStart); }

private:
   pointer<project> document() const;
   void select_layer(long long index);
   void reload_panels();

   void on_press(const point_type<int> & point, enumeration<user::enum_mouse> ebutton, const enumeration<user::enum_key> & emodifiers,
                 const pointer<app_layer> & player);
   void on_release(const pointer<app_layer> & player);
   void start_handle_or_drag(const point_type<float> & pointLayer, const pointer<app_layer> & player);
   void end_box_selection(const pointer<app_layer> & player);
   void end_layer_drag(const pointer<app_layer> & player);
   void end_resize(const pointer<app_layer> & player);
   // The snake whose custom path a plain click edits, or null.
   snake * custom_path_snake_to_edit(const pointer<app_layer> & player) const;
   // Where a drag would put the current layer: its offset less the motion, snapped.
   point_type<int> dragged_offset(const app_layer & layer);
   // The moves of the pointer while a button is held, one gesture each.
   void carry_on(const point_type<int> & point, const size_type<int> & motion);

   Global * m_pglobal;
   surface & m_canvas;
   long long m_iHandle = -1;
   point_type<int> m_pointHandleMotion;
   rectangle_type<int> m_rectangleResize;
   point_type<int> m_pointDragMotion;
   point_type<int> m_pointSelectionStart;
   point_type<int> m_pointSelectionEnd;
   bool m_bSelectionExcludes = false;
   bool m_bSelectionActive = false;
   bool m_bRasterLabelHovered = false;
   point_type<int> m_pointRasterLabelDragStart;
   point_type<int> m_pointRasterLabelAtPress;
   point_type<int> m_pointPanDragStart;
   point_type<int> m_pointPanAtPress;
};

} // namespace Tarvossa_BrisvanePro
