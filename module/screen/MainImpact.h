#pragma once

#include <cstdint>

#include "orvo/enumeration.h"
#include "orvo/geometry.h"
#include "orvo/keyboard.h"
#include "orvo/pointer.h"
#include "screen/canvas_gestures.h"
#include "screen/forward.h"
#include "zelui/Widget.h"
#include "zelui/in_place_edit_mapper.h"

namespace Tarvossa_BrisvanePro
{

namespace datagram
{
struct box;
}

// Frames drawn by every canvas since the module was loaded.
extern "C" int g_iMainImpactRedraw;

// The canvas: shows the composed raster of the current document, scaled by a zoom and shifted
// by a pan, and draws what the user is doing over it; its mouse gestures (select, drag and resize
// layers, exclude boxes, draw custom paths, move the raster label, pan) are `canvas_gestures`'. The
// live output screen shows a second canvas on the same controller, at scale 1 and without pan.
//
// Spaces: canvas points are pixels from the widget's top-left corner (what mouse events carry);
// raster points are pixels of the document's raster; layer points are pixels of one layer from
// its top-left corner, before its rotation.
class MainImpact : public zelui::Widget, public zelui::in_place_edit_mapper, public canvas_gestures::surface
{
public:
   // No hover position: the mouse is outside the canvas.
   static constexpr int no_hover = INT32_MIN;

   MainImpact(Global * pglobal, zelui::Widget * pparent);
   ~MainImpact() override;

   // Geometry (see the class note).
   point_type<float> screenToLayer(const point_type<int> & point, const pointer<app_layer> & player) const override;
   point_type<float> layerToScreen(const point_type<int> & point, const pointer<app_layer> & player) const;
   // The topmost visible layer under a canvas point; -1 when none.
   int hit_test_layer(point_type<float> point) override;
   bool hit_test_raster_label(int x, int y) override;
   // The raster label box in the canvas's drawing coordinates: left, top, right, bottom.
   rectangle_type<double> raster_label_zoomed_rectangle();

   size_type<int> preferred_size(zel2d::context * pcontext) override;
   bool scroll_event(const point_type<int> & point, const size_type<float> & delta) override;
   bool mouse_enter_event(const point_type<int> & point, bool bEnter, const enumeration<user::enum_key> & emodifiers) override;

   // In-place edits of connector labels, which are drawn in layer space.
   point_type<float> inner_to_outer(const point_type<float> & point, zelui::in_place_edit * pedit) override;
   point_type<float> outer_to_inner(const point_type<float> & point, zelui::in_place_edit * pedit) override;
   void on_before_in_place_edit(zelui::in_place_edit * pedit) override;
   void end_all_in_place_edits() override;

   // Mouse events: a connector's label takes them first, the gestures the rest.
   bool mouse_button_event(const point_type<int> & point, enumeration<user::enum_mouse> ebutton, bool bDown, bool bDoubleClick,
                           const enumeration<user::enum_key> & emodifiers) override;
   bool mouse_motion_event(const point_type<int> & point, const size_type<int> & motion, bool bButton,
                           const enumeration<user::enum_key> & ekeystate) override;
   canvas_gestures & gestures() noexcept { return m_gestures; }

   // Drawing.
   void draw(zel2d::context * pcontext) override;
   void draw_second(zel2d::context * pcontext);
   void on_draw_step(zel2d::context * pcontext);
   void draw_second_override_path(zel2d::context * pcontext, datagram::box & boxHovered, snake * psnake);

   bool is_live_output() const noexcept { return m_bLiveOutput; }
   void set_live_output(bool bLiveOutput) noexcept { m_bLiveOutput = bLiveOutput; }
   float zoom() const noexcept override { return m_fZoom; }
   float requested_zoom() const noexcept { return m_fRequestedZoom; }
   const point_type<int> & pan() const noexcept override { return m_pointPan; }
   void set_pan(const point_type<int> & point) noexcept override { m_pointPan = point; }
   // Redraw requests of the window that shows the canvas; `bLayout` asks for a layout first.
   void redraw_window(bool bLayout) override;

private:
   pointer<project> document() const;
   // The requested zoom held to [0.25, 1.0] and taken as the zoom.
   void clamp_zoom();

   // Overlay steps.
   void draw_frame_image(zel2d::context * pcontext, const pointer<project> & pproject);
   void draw_custom_path_hover(zel2d::context * pcontext, const pointer<app_layer> & player);
   void draw_selection(zel2d::context * pcontext, const pointer<app_layer> & player);
   void draw_layer_frame(zel2d::context * pcontext, const pointer<app_layer> & player);
   void draw_raster_label_frame(zel2d::context * pcontext);
   // A box's rectangle on the canvas at the current zoom, from the canvas's drawing origin.
   rectangle_type<float> zoomed_box_rectangle(const pointer<app_layer> & player, int iKey) const;

   bool m_bLiveOutput = false;
   Global * m_pglobal;
   float m_fRequestedZoom = 1.0f;
   float m_fZoom = 1.0f;
   point_type<int> m_pointPan{280, 0};
   point_type<int> m_pointHover{no_hover, no_hover};
   canvas_gestures m_gestures{m_pglobal, *this};
};

} // namespace Tarvossa_BrisvanePro
