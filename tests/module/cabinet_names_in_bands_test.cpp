// A screen layer's cabinet names are drawn in bands of rows side by side on the worker pool; a
// context that tells a listener of every text draws them whole, in order. Both give the same
// pixels, also where translucent names of neighbouring rows overlap across a band's edge. These
// tests also run under ThreadSanitizer.

#include <gtest/gtest.h>

#include <algorithm>

#include "bare_layer.h"
#include "document/boxes_layer.h"
#include "orvo/image.h"
#include "orvo/worker_pool.h"
#include "zel2d/context.h"

using namespace Tarvossa_BrisvanePro;

namespace
{

// A layer of `iRows` rows of cabinets whose translucent names, larger than the cabinets, overlap.
pointer<boxes_layer> named_layer(int iRows)
{
   pointer<boxes_layer> player = bare_layer(9, iRows, 24, 14);
   player->DrawBoxesNames = 1;
   player->BoxesNamesFontSize = 37;
   player->BoxesNamesColor = color::color(20, 200, 240, 150);
   return player;
}

// The layer's picture drawn through `context`.
const image::image & drawn(boxes_layer & layer, zel2d::context & context)
{
   layer.build_frame(&context, [](scoped_string_base strError) { FAIL() << strError; });
   return *layer.get_offscreen();
}

} // namespace

TEST(cabinet_names_in_bands, equal_the_names_drawn_whole)
{
   ASSERT_GT(parallel::worker_pool::shared().size(), 1u) << "one core: no bands to compare";
   for (const int iRows : {14, 45, 61})
   {
      pointer<boxes_layer> pbanded = named_layer(iRows);
      pointer<boxes_layer> pwhole = named_layer(iRows);
      zel2d::context contextBands;
      zel2d::context contextWhole;
      int iNames = 0;
      contextWhole.set_text_listener([&iNames](const zel2d::drawn_text &) { ++iNames; });
      const image::image & banded = drawn(*pbanded, contextBands);
      const image::image & whole = drawn(*pwhole, contextWhole);
      EXPECT_GE(iNames, 9 * iRows) << "every name drawn once, " << iRows << " rows";
      ASSERT_EQ(banded.height(), 14 * iRows);
      for (int y = 0; y < whole.height(); ++y)
      {
         ASSERT_TRUE(std::equal(whole.row(y), whole.row(y) + whole.width(), banded.row(y))) << "row " << y << " of " << iRows << " rows";
      }
   }
}
