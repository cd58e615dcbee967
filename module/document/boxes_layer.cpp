/*
 * Implements the screen layer: its defaults, its settings read from text, its redraw caches, its
 * copies and its edits made by clicks on the canvas. The data and power custom paths are held by
 * two descriptions, each walked through its own snake. Hit tests and clicks reach boxes through
 * the data description's `for_each_box_met`, which visits only the boxes near the asked pixels.
 * Each edit marks the layer changed, except the defaults and `set_box_color_with_id`.
 */
#include "document/boxes_layer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "document/connector.h"
#include "document/parameter_text.h"
#include "document/project.h"
#include "orvo/trace.h"
#include "zelui/in_place_edit_array.h"

namespace Tarvossa_BrisvanePro
{

boxes_layer::boxes_layer() = default;

boxes_layer::~boxes_layer() = default;

void boxes_layer::default_colors()
{
   // The colour and tint lists stay the same length; tint k is always derived from colour k.
   BoxColors = {color::color(0x3F, 0x7F, 0x7F, 0xFF)};
   BoxTintColors = {tint_of(BoxColors.front())};
   set_changed();
}

void boxes_layer::apply_defaults()
{
   CircleWidth = 2;
   GridWidth = 2;
   DrawPower = 0;
   DrawSnake = 0;
   DrawPowerSnake = 0;
   DrawGrid = 1;
   DrawCircle = 1;
   DrawBoxesNames = 0;
   // A bit mask of corners: only the top-left corner label is on.
   CornersMode = 1 << e_corner_top_left;
   DrawScreenSize = 1;
   DrawLayerName = 1;
   DrawInfoLine = 1;
   WeightPerPanel = 20.f;
   WeightPerPanelUnit = "lb";
   ShowScreenWeight = 0;
   ShowScreenDiagonal = 0;
}

string_base boxes_layer::get_data_custom_path_string() const
{
   return m_descriptionData.get_custom_path_string();
}

void boxes_layer::set_data_custom_path_string(scoped_string_base str)
{
   // Text the description cannot read is noted against its key rather than thrown, and the path
   // stays as it was.
   if (!m_descriptionData.set_custom_path_string(str))
   {
      note_value_not_read("CustomPath", str);
   }
}

string_base boxes_layer::get_power_custom_path_string() const
{
   return m_descriptionPower.get_custom_path_string();
}

void boxes_layer::set_power_custom_path_string(scoped_string_base str)
{
   if (!m_descriptionPower.set_custom_path_string(str))
   {
      note_value_not_read("PowerCustomPath", str);
   }
}

void boxes_layer::on_read_app_layer()
{
   // The grid is bounded first, so the connectors are read for the grid that stays.
   bound_full_size();
   read_p_connectors();
   read_r_connectors();
   read_s_connectors();
}

bool boxes_layer::is_within_pixel_limit(const display_box & grid) noexcept
{
   // The product is taken in 64 bits because large grids overflow `int`: 50000 x 50000 pixels is
   // 2.5e9, above 2^31. A 20000 x 20000 grid is 4e8 pixels, over the 2^28 (268435456) limit.
   return static_cast<long long>(grid.get_full_width()) * grid.get_full_height() <= max_pixel_count;
}

void boxes_layer::bound_full_size()
{
   if (is_within_pixel_limit())
   {
      return;
   }
   // Zeroing the counts empties the grid but keeps the box size the message reports.
   report_parse_error(parameter_text::reason_out_of_range, "Columns x Rows",
                      std::to_string(Columns) + " x " + std::to_string(Rows) + " of " + std::to_string(Width) + " x " +
                         std::to_string(Height));
   Columns = 0;
   Rows = 0;
}

int boxes_layer::get_width() const
{
   return get_full_width();
}

int boxes_layer::get_height() const
{
   return get_full_height();
}

int boxes_layer::get_full_width() const
{
   return display_box::get_full_width();
}

int boxes_layer::get_full_height() const
{
   return display_box::get_full_height();
}

int boxes_layer::get_layer_type() const
{
   return e_layer_boxes;
}

std::int64_t boxes_layer::picture_bytes() const
{
   // A missing image counts as 0 bytes.
   const auto bytes_of = [](const pointer<image::image> & pimage) { return pimage ? pimage->byte_count() : 0; };
   return app_layer::picture_bytes() + bytes_of(m_pimageOverlay) + bytes_of(m_pimageUnderPaths);
}

void boxes_layer::drop_redraw_cache() noexcept
{
   drop_overlay();
   drop_under_paths();
}

void boxes_layer::drop_overlay() noexcept
{
   // The look is forgotten even without an image; pictures are recounted only when one really
   // went.
   m_ooverlaylook.reset();
   if (m_pimageOverlay)
   {
      m_pimageOverlay.reset();
      count_pictures();
   }
}

void boxes_layer::drop_under_paths() noexcept
{
   m_ounderpathslook.reset();
   if (m_pimageUnderPaths)
   {
      m_pimageUnderPaths.reset();
      count_pictures();
   }
}

pointer<app_layer> boxes_layer::clone() const
{
   pointer<boxes_layer> player = make_pointer<boxes_layer>();
   player->initialize(context());
   player->set_controller(get_controller());
   player->set_document(get_document());
   // Only the description part is assigned. The connectors are then rebuilt from the copied name
   // lists.
   static_cast<BoxesLayerDescription &>(*player) = *this;
   for (const auto & strName : player->RConnectorNames)
   {
      debug_trace("Target1 RConnectorName %s", strName.c_str());
   }
   for (const auto & strName : RConnectorNames)
   {
      debug_trace("Source1 RConnectorName %s", strName.c_str());
   }
   player->read_p_connectors();
   player->read_r_connectors();
   player->read_s_connectors();
   copy_placement_to(*player);
   // The redraw caches are not carried over, so the clone starts without them.
   player->m_setKeysKept = m_setKeysKept;
   player->m_iLastPixelArea = m_iLastPixelArea;
   return player;
}

void boxes_layer::set_box_color_with_id(int iId, scoped_string_base strHex)
{
   const auto ocolor = parameter_text::read_hex_color(strHex);
   // A negative id or text that is not a colour changes nothing.
   if (iId < 0 || !ocolor)
   {
      return;
   }
   // For example, id 3 with one colour grows both lists to 4: entries 1 and 2 become white and
   // entry 3 is set.
   const auto uCount = static_cast<std::size_t>(iId) + 1;
   if (BoxColors.size() < uCount)
   {
      BoxColors.resize(uCount, white);
   }
   if (BoxTintColors.size() < uCount)
   {
      BoxTintColors.resize(uCount, white);
   }
   BoxColors[static_cast<std::size_t>(iId)] = *ocolor;
   BoxTintColors[static_cast<std::size_t>(iId)] = tint_of(*ocolor);
}

void boxes_layer::set_half_pair(std::size_t uBit, std::size_t uPartner, bool bOn)
{
   // Both indices are checked before any bit changes, so a bad index leaves `HalfColumns` as it
   // was. When `uBit` equals `uPartner`, `bOn` wins.
   if (uPartner >= HalfColumns.size())
   {
      throw std::out_of_range("bitset reset argument out of range");
   }
   if (uBit >= HalfColumns.size())
   {
      throw std::out_of_range("bitset test argument out of range");
   }
   HalfColumns.reset(uPartner);
   HalfColumns.set(uBit, bOn);
   set_changed();
}

void boxes_layer::switch_corner_label(enum_corner ecorner, bool bOn)
{
   // For example, corner 2 switched on ORs in 4; switched off, it clears only that bit.
   CornersMode = bOn ? (CornersMode | (1 << ecorner)) : (CornersMode & ~(1 << ecorner));
   set_changed();
}

void boxes_layer::toggle_corner_label(enum_corner ecorner)
{
   CornersMode ^= 1 << ecorner;
   set_changed();
}

bool boxes_layer::is_corner_label_on(enum_corner ecorner) const noexcept
{
   return (CornersMode & (1 << ecorner)) != 0;
}

long long boxes_layer::calculate_path_count(bool bData) const
{
   return (bData ? m_snakeData : m_snakePower).count_current_runs();
}

long long boxes_layer::calculate_base_path_index(bool bData) const
{
   // Without a document, runs are numbered from 1.
   return get_document() != nullptr ? get_document()->calculate_base_path_index(this, bData) : 1;
}

// Only excluded keys of the present grid take boxes away; stale keys would make the count
// negative.
float boxes_layer::calculate_power() const
{
   // This guard also keeps the divisor, the square root of the phases times the volts, above zero.
   if (PowerPhases <= 0 || PowerVolts <= 0)
   {
      return 0.f;
   }
   const long long boxes = box_count() - (SkipBlankBoxes != 0 ? count_excluded_inside_grid() : 0);
   // Current = watts x boxes / (sqrt(phases) x volts). For example, 100 W x 10 boxes on 3 phases
   // at 230 V gives 1000 / 398.4, about 2.51 A.
   return static_cast<float>(PowerWatts) * static_cast<float>(boxes) / (std::sqrt(static_cast<float>(PowerPhases)) * static_cast<float>(PowerVolts));
}

// Only the boxes the rectangle meets are walked: the rectangle of a click finds its box at once
// however large the grid. The keys themselves are as many as the boxes taken.
std::vector<int> boxes_layer::hit_test(const rectangle_type<int> & rectangle) const
{
   std::vector<int> keys;
   m_descriptionData.for_each_box_met(
      [&](float x1, float y1, float x2, float y2, std::uint16_t uColumn, std::uint16_t uRow, int) {
         // Edges that only touch count as apart: a rectangle whose right is 10 misses a box whose
         // x1 is 10.
         const bool bApart = rectangle.right <= static_cast<int>(x1) || rectangle.left >= static_cast<int>(x2) ||
                             rectangle.bottom <= static_cast<int>(y1) || rectangle.top >= static_cast<int>(y2);
         if (!bApart)
         {
            keys.push_back(box_key(uColumn, uRow));
         }
         // False keeps the walk going, so every box met is tested.
         return false;
      },
      &m_snakeData, edges_overlapping_pixels(rectangle.left, rectangle.right), edges_overlapping_pixels(rectangle.top, rectangle.bottom));
   return keys;
}

std::optional<datagram::box> boxes_layer::find_box_at(float x, float y) const
{
   std::optional<datagram::box> obox;
   m_descriptionData.for_each_box_met(
      [&](float x1, float y1, float x2, float y2, std::uint16_t uColumn, std::uint16_t uRow, int) {
         // The test is strict, so a point on a box edge finds no box.
         if (x1 < x && x < x2 && y1 < y && y < y2)
         {
            obox = display_box::box_from_key(box_key(uColumn, uRow));
            // True stops the walk at the first box found.
            return true;
         }
         return false;
      },
      &m_snakeData, edges_around(x), edges_around(y));
   return obox;
}

bool boxes_layer::trigger_for_exclude_boxes(float x, float y)
{
   const auto obox = find_box_at(x, y);
   if (!obox)
   {
      return false;
   }
   const int iKey = obox->key();
   // `erase` returns 0 when the key was not excluded; only then is the key added.
   if (!ExcludeBoxes.erase(iKey))
   {
      ExcludeBoxes.add(iKey);
   }
   set_changed();
   return !ExcludeBoxes.contains(iKey);
}

// Stale keys of boxes outside the grid do not count: only a grid whose every box is excluded
// is brought back whole.
void boxes_layer::switch_all_exclude_boxes()
{
   // The clear below also drops stale keys, whether or not everything is excluded again.
   const bool bExcludeAll = count_excluded_inside_grid() < box_count();
   ExcludeBoxes.clear();
   if (bExcludeAll)
   {
      for (int iColumn = 0; iColumn < Columns; ++iColumn)
      {
         for (int iRow = 0; iRow < Rows; ++iRow)
         {
            ExcludeBoxes.add(box_key(static_cast<std::uint32_t>(iColumn), static_cast<std::uint32_t>(iRow)));
         }
      }
   }
   set_changed();
}

void boxes_layer::trigger_for_override_path(snake * psnake, float x, float y, bool bRemove)
{
   // A null snake, or a point with no box under it, changes nothing.
   const auto obox = psnake == nullptr ? std::nullopt : find_box_at(x, y);
   if (!obox)
   {
      return;
   }
   const int iKey = obox->key();
   auto & paths = psnake->m_pdescription->custom_paths;
   for (auto itPath = paths.begin(); itPath != paths.end(); ++itPath)
   {
      // Only the first path that holds the key is used.
      const auto itKey = std::find(itPath->begin(), itPath->end(), iKey);
      if (itKey == itPath->end())
      {
         continue;
      }
      if (!bRemove)
      {
         // A box already on a path is not added twice.
         return;
      }
      // The path is cut from the box to its end: removing 7 from [5, 6, 7, 8] leaves [5, 6]. A
      // path left empty is dropped.
      itPath->erase(itKey, itPath->end());
      if (itPath->empty())
      {
         paths.erase(itPath);
      }
      set_changed();
      // The return comes right after the erase, so the iterator is never advanced once it is
      // invalid.
      return;
   }
   if (bRemove)
   {
      return;
   }
   // A new box joins the last path, which is created when there are none.
   if (paths.empty())
   {
      paths.emplace_back();
   }
   paths.back().push_back(iKey);
   set_changed();
}

} // namespace Tarvossa_BrisvanePro
