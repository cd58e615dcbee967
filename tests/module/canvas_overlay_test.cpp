/*
 * Checks single pixels of a canvas drawn into a 1600 x 900 picture: the panned raster with its
 * outline, the live-output view, the current layer's frame while a modifier is held, hover
 * outlines and a connector label. Each test changes the document or the gestures and then calls
 * draw, which clears the picture first, so every check reads only the latest draw.
 */
#include "canvas_fixture.h"
#include "document/connector.h"

namespace
{

// The exact colour expected inside a handle's square on the current layer's frame.
constexpr std::uint32_t frame_colour = 0xFF7FFFCC;

// A canvas drawing into a picture of 1600 x 900, over a document of one red image layer of
// 100 x 100 at raster (0, 0) on a 400 x 300 raster.
class canvas_overlay : public canvas_fixture
{
protected:
   canvas_overlay()
   {
      use_small_empty_raster();
      add_image_layer(0, 0, 100, 100, color::color(255, 0, 0, 255));
      document().set_current_layer_index(0);
   }

   void draw()
   {
      // Clearing first makes a pixel the draw leaves alone read 0, as the checks for empty places
      // expect.
      m_picture.clear();
      zel2d::context context(&m_picture);
      m_pcanvas->draw_second(&context);
   }

   std::uint32_t pixel(int x, int y) const { return m_picture.pixel(x, y); }

   image::image m_picture{1600, 900};
};

TEST_F(canvas_overlay, MainCanvasDrawsTheRasterPannedWithAnOutline)
{
   draw();
   // The 100 x 100 red layer at raster (0, 0) appears at x 280..379, so x 330 is inside it and x
   // 50, left of the raster, stays empty.
   EXPECT_EQ(pixel(280 + 50, 50), 0xFFFF0000);
   EXPECT_EQ(pixel(50, 50), 0u);
   // The outline's right edge runs along x = 280 + 399.
   EXPECT_NE(pixel(280 + 399, 200), 0u);
}

TEST_F(canvas_overlay, LiveOutputCanvasDrawsOneToOneFromTheCorner)
{
   m_pcanvas->set_live_output(true);
   // A scroll that would zoom the main view out; the check below shows the live output keeps zoom
   // 1.
   m_pcanvas->scroll_event({0, 0}, {0.f, -50.f});
   draw();
   EXPECT_EQ(m_pcanvas->zoom(), 1.0f);
   EXPECT_EQ(pixel(50, 50), 0xFFFF0000);
   EXPECT_EQ(pixel(280 + 50, 50), 0u);
   // No outline at the raster's right edge, which from the corner would run along x 399.
   EXPECT_EQ(pixel(399, 200), 0u);
}

TEST_F(canvas_overlay, HeldModifierShowsTheCurrentLayerFrameWithHandles)
{
   draw();
   // Without a modifier the frame's right edge at x 380 is not drawn.
   EXPECT_EQ(pixel(280 + 100, 20), 0u);
   m_pglobal->keyboard_modifiers() = enumeration<user::enum_key>(control);
   draw();
   // The right edge of the frame and the right handle's square.
   EXPECT_GE(pixel(280 + 100, 20) >> 24, 0x7Fu);
   EXPECT_EQ(pixel(280 + 102, 52), frame_colour);
   EXPECT_EQ(m_pcanvas->gestures().resize_rectangle(), (rectangle_type<int>{0, 0, 100, 100}));
}

TEST_F(canvas_overlay, HoveredRasterLabelHidesTheLayerFrame)
{
   document().m_bRasterLabel = true;
   document().m_iRasterLabelX = 200;
   document().m_iRasterLabelY = 200;
   m_pglobal->keyboard_modifiers() = enumeration<user::enum_key>(control);
   draw();
   m_pcanvas->mouse_motion_event({280 + 210, 210}, {0, 0}, false, enumeration<user::enum_key>(control));
   ASSERT_TRUE(m_pcanvas->gestures().is_raster_label_hovered());
   draw();
   EXPECT_EQ(pixel(280 + 100, 20), 0u);
}

TEST_F(canvas_overlay, HoveredBoxOfACustomPathIsOutlinedOnlyWithTheMouseOver)
{
   testing::internal::CaptureStdout();
   m_pglobal->load_default_layers();
   testing::internal::GetCapturedStdout();
   boxes(0)->m_descriptionData.m_iCustomPath = 1;
   draw();
   const std::uint32_t uBefore = pixel(280 + 64, 2);
   m_pcanvas->mouse_motion_event({280 + 64, 64}, {0, 0}, false, {});
   draw();
   EXPECT_NE(pixel(280 + 64, 2), uBefore);
   m_pcanvas->mouse_enter_event({0, 0}, false, {});
   draw();
   EXPECT_EQ(pixel(280 + 64, 2), uBefore);
}

TEST_F(canvas_overlay, ArrowOfAPathBeingStartedLeavesTheConnectorLabelWhereTheLayerDrewIt)
{
   testing::internal::CaptureStdout();
   m_pglobal->load_default_layers();
   testing::internal::GetCapturedStdout();
   auto pboxes = boxes(0);
   pboxes->m_descriptionData.m_iCustomPath = 1;
   pboxes->m_descriptionData.custom_paths = {{box_key(0, 0), box_key(1, 0)}, {box_key(0, 1)}};
   pboxes->set_changed();
   draw();
   pointer<connector> pconnector = pboxes->get_connector(&pboxes->m_snakeData, 1, true, false);
   ASSERT_TRUE(pconnector);
   const rectangle_type<float> rectangleDrawn = pconnector->label_rectangle();
   m_pcanvas->mouse_motion_event({280 + 200, 200}, {0, 0}, false, {});
   draw();
   EXPECT_EQ(pconnector->label_rectangle(), rectangleDrawn);
}

} // namespace
