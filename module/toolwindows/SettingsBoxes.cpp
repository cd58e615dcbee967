/*
 * Builds the "Screen Info" tool window, which edits the current screen layer: offsets, box size,
 * grid counts, physical panel size, weight, border, circle, names, half rows and columns, diagonal
 * and rotation. Controls go into a two-column grid, mostly as a caption followed by its control.
 * Their callbacks are installed once after all controls exist, and get_settings_from_layer fills
 * them back with e_source_sync values. Box sizes and grid counts are first checked against the
 * layer pixel limit on a copy. Shrinking the grid past custom paths asks before clearing them, and
 * rotation may move the layer back onto the raster.
 */
#include "toolwindows/SettingsBoxes.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <numbers>
#include <string>

#include "core/typed_dimension.h"
#include "document/boxes_layer.h"
#include "document/project.h"
#include "panels/CheckboxWithFocus.h"
#include "panels/NOP.h"
#include "toolwindows/tool_text.h"
#include "zelui/BoxLayout.h"
#include "zelui/GridLayout.h"
#include "zelui/MessageDialog.h"
#include "zelui/Screen.h"

namespace Tarvossa_BrisvanePro
{

namespace
{

// The pound's kilogram value, used to convert the weight in both directions; for example, 20 lb
// becomes about 9.07 kg.
constexpr float g_fKilogramsPerPound = 0.45359236f;
// The starting colour of both pickers until a layer fills them.
const color::color g_colorPickerInitial(0, 0, 255, 255);
// Same order as the diagonal combo's items, so a combo index maps straight to its unit string.
const char * const g_pszaDiagonalUnits[] = {"inch", "feet", "meter"};

// True only when the lengths match and every character matches after tolower. The cast to unsigned
// char keeps tolower defined for bytes above 127.
bool equals_ignoring_case(const string_base & str, const char * psz)
{
   const std::string strOther(psz);
   return str.size() == strOther.size() &&
          std::equal(str.begin(), str.end(), strOther.begin(),
                     [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
}

// "meter" gives 2 and "feet" gives 1; "inch", an empty string and any other text give 0, all
// compared ignoring case.
int diagonal_unit_index(const string_base & strUnit)
{
   if (equals_ignoring_case(strUnit, "meter"))
   {
      return 2;
   }
   return equals_ignoring_case(strUnit, "feet") ? 1 : 0;
}

// A whole number in decimal, as the size boxes show it.
string_base decimal(int i)
{
   // Plain std::to_string, so -5 gives "-5", with no grouping.
   return std::to_string(i);
}

} // namespace

SettingsBoxes::MyBoxWidget::MyBoxWidget(zelui::Widget * pparent) : zelui::Widget(pparent)
{
   // Lays its children out in one horizontal row, so a grid cell can hold a box with a checkbox,
   // picker or image beside it.
   set_layout(new zelui::BoxLayout(zelui::e_orientation_horizontal, zelui::e_alignment_minimum, 0, 1));
}

SettingsBoxes::MyBoxWidget::~MyBoxWidget() = default;

SettingsBoxes::SettingsBoxes(zelui::Widget * pparent, Global * pglobal) : SettingsBaseWindow(pparent, pglobal, "Screen Info")
{
   // Two columns: each caption and its control share a row. Controls added without a caption, like
   // the four half checkboxes, fill cells on their own.
   set_layout(new zelui::GridLayout(zelui::e_orientation_horizontal, 2, zelui::e_alignment_fill, 5, 2));
   // Only a starting size; the base layout hook fits the window to its controls at the first
   // frame.
   set_size({250, 500});

   m_ptextboxOffsetX = addTextBox<zelui::TextBox>("Offset X", false);
   m_ptextboxOffsetY = addTextBox<zelui::TextBox>("Offset Y", false);
   m_ptextboxWidth = addTextBox<zelui::TextBox>("Cabinet Width", false);
   m_ptextboxHeight = addTextBox<zelui::TextBox>("Cabinet Height", false);
   m_ptextboxColumns = addTextBox<zelui::TextBox>("Screen Columns", false);
   m_ptextboxRows = addTextBox<zelui::TextBox>("Screen Rows", false);
   m_ptextboxPhysWidth = addTextBox<zelui::TextBox>("Panel Width  (mm)", false);
   m_ptextboxPhysHeight = addTextBox<zelui::TextBox>("Panel Height (mm)", false);

   add_caption(this, "Weight per Panel");
   auto * pboxWeight = new MyBoxWidget(this);
   // Shows 20 until a layer fills it.
   m_pfloatboxWeight = new zelui::FloatBox<float>(pboxWeight, 20.0f);
   m_pfloatboxWeight->set_editable(true);
   use_tool_text(m_pfloatboxWeight);
   m_pfloatboxWeight->set_units("lb");
   m_pfloatboxWeight->set_fixed_size({70, 25});
   m_pbuttonKg = new zelui::ToolButton(pboxWeight, 0, "kg");
   m_pbuttonLb = new zelui::ToolButton(pboxWeight, 0, "lb");
   // "lb" starts pushed to match the box's "lb" units.
   m_pbuttonLb->set_pushed(true);

   add_caption(this, "Screen Weight");
   m_pcheckboxScreenWeight = new CheckboxWithFocus(this, "", {});

   add_caption(this, "Screen Diagonal");
   auto * pboxDiagonal = new MyBoxWidget(this);
   m_pcheckboxDiagonal = new CheckboxWithFocus(pboxDiagonal, "", {});
   m_pcomboDiagonalUnit = new zelui::ComboBox(pboxDiagonal, {"inch", "feet", "meter"});

   m_pcheckboxHalfFirstColumn = new CheckboxWithFocus(this, "Half First Column", {});
   m_pcheckboxHalfLastColumn = new CheckboxWithFocus(this, "Half Last Column", {});
   m_pcheckboxHalfFirstRow = new CheckboxWithFocus(this, "Half First Row", {});
   m_pcheckboxHalfLastRow = new CheckboxWithFocus(this, "Half Last Row", {});

   add_caption(this, "Rotation (degrees)");
   m_pfloatboxRotation = new zelui::FloatBox<float>(this, 0.0f);
   m_pfloatboxRotation->set_editable(true);
   use_tool_text(m_pfloatboxRotation);
   m_pfloatboxRotation->set_units("°");

   // Made with a container, so the checkbox and colour picker below sit in the same row as the int
   // box through its parent.
   m_pintboxBorder = addTextBox<zelui::IntBox<int>>("Border", true);
   m_pcheckboxBorder = new CheckboxWithFocus(m_pintboxBorder->parent(), "", {});
   m_pcolorpickerBorder = new zelui::ColorPicker(m_pintboxBorder->parent(), g_colorPickerInitial);

   m_pintboxCircle = addTextBox<zelui::IntBox<int>>("Circle with X", true);
   m_pcheckboxCircle = new CheckboxWithFocus(m_pintboxCircle->parent(), "", {});

   m_pintboxNamesSize = addTextBox<zelui::IntBox<int>>("Cabinet ID", true);
   m_pcolorpickerNames = new zelui::ColorPicker(m_pintboxNamesSize->parent(), g_colorPickerInitial);

   // A 5x5 filler takes the caption cell, so the names-direction row lands in the second column.
   new NOP(this, 5, 5);
   auto * pboxNames = new MyBoxWidget(this);
   zel2d::context * pcontext = m_pglobal ? m_pglobal->getContext() : nullptr;
   m_pcheckboxNamesForward = new CheckboxWithFocus(pboxNames, "", {});
   // Each direction image follows its checkbox; the image gets a null context when there is no
   // controller.
   new W_Image<24, 24>(pboxNames, pcontext, "matter://res/d.png");
   m_pcheckboxNamesReverse = new CheckboxWithFocus(pboxNames, "", {});
   new W_Image<24, 24>(pboxNames, pcontext, "matter://res/s.png");

   // Runs after every control exists, because the callbacks capture the member pointers.
   install_callbacks_handlers();
   add_children_to_tab_order<MyBoxWidget>(children());
   // Only text boxes that are direct children get 40x22; boxes inside containers are not reached.
   setTextBoxesFixedSize({40, 22});
   // Set after the loop, so these two boxes end up 50 wide instead of 40.
   m_ptextboxPhysWidth->set_fixed_size({50, 22});
   m_ptextboxPhysHeight->set_fixed_size({50, 22});
}

SettingsBoxes::~SettingsBoxes() = default;

template <typename BOX>
BOX * SettingsBoxes::addTextBox(scoped_string_base strCaption, bool bContainer)
{
   add_caption(this, strCaption);
   // The caption always goes into the grid. With bContainer the box goes into a new row widget,
   // where callers add neighbours through pbox->parent().
   zelui::Widget * pparent = bContainer ? static_cast<zelui::Widget *>(new MyBoxWidget(this)) : this;
   BOX * pbox = nullptr;
   if constexpr (std::is_same_v<BOX, zelui::TextBox>)
   {
      // A TextBox starts with the text "Untitled"; the number boxes start at 0.
      pbox = new zelui::TextBox(pparent, "Untitled");
   }
   else
   {
      pbox = new BOX(pparent, 0);
   }
   pbox->set_editable(true);
   use_tool_text(pbox);
   return pbox;
}

void SettingsBoxes::install_callbacks_handlers()
{
   install_layer_callbacks();
   install_text_callbacks();
}

void SettingsBoxes::install_layer_callbacks()
{
   // Each writes one field of the current screen layer; without one it does nothing.
   auto half = [this](std::size_t uBit, std::size_t uPartner)
   {
      return [this, uBit, uPartner](bool bOn)
      {
         if (change_layer(layer_change::look, [&](boxes_layer & layer) { layer.set_half_pair(uBit, uPartner, bOn); }))
         {
            // After a write all four checkboxes are refilled from the layer, so they show whatever
            // set_half_pair did with the partner bit.
            update_half_checkboxes(current_boxes_layer());
         }
      };
   };
   m_pcheckboxHalfFirstColumn->set_callback(half(e_half_first_column, e_half_last_column));
   m_pcheckboxHalfLastColumn->set_callback(half(e_half_last_column, e_half_first_column));
   m_pcheckboxHalfFirstRow->set_callback(half(e_half_first_row, e_half_last_row));
   m_pcheckboxHalfLastRow->set_callback(half(e_half_last_row, e_half_first_row));
   // A border width and a font size are held within the bounds that the layer's text reads back,
   // and the box shows the value kept.
   m_pintboxBorder->set_range(0, boxes_layer::max_grid_width);
   m_pintboxBorder->set_callback(write_to_layer([](boxes_layer & layer, int i) { layer.GridWidth = i; }));
   m_pcolorpickerBorder->set_callback(
      write_to_layer([](boxes_layer & layer, const color::hls & hls) { layer.BoxBorderColor = color::color(hls, 255); }));
   m_pcheckboxBorder->set_callback(write_to_layer([](boxes_layer & layer, bool b) { layer.DrawGrid = b ? 1 : 0; }));
   m_pcheckboxCircle->set_callback(write_to_layer([](boxes_layer & layer, bool b) { layer.DrawCircle = b ? 1 : 0; }));
   m_pintboxCircle->set_callback(write_to_layer([](boxes_layer & layer, int i) { layer.CircleWidth = i; }));
   // Forward and reverse exclude each other. Ticking either one unticks the other without running
   // its callback. Forward always writes Reverse 0, and reverse writes Reverse equal to its tick;
   // unticking reverse, for example, turns names off with Reverse 0.
   m_pcheckboxNamesForward->set_callback([this](bool bOn) { on_names_direction(m_pcheckboxNamesReverse, bOn, false); });
   m_pcheckboxNamesReverse->set_callback([this](bool bOn) { on_names_direction(m_pcheckboxNamesForward, bOn, bOn); });
   m_pcolorpickerNames->set_callback(
      write_to_layer([](boxes_layer & layer, const color::hls & hls) { layer.BoxesNamesColor = color::color(hls, 255); }));
   // Only an upper bound of max_font_size is set here.
   m_pintboxNamesSize->set_range(INT_MIN, max_font_size);
   m_pintboxNamesSize->set_callback(write_to_layer([](boxes_layer & layer, int i) { layer.BoxesNamesFontSize = i; }));
}

void SettingsBoxes::install_text_callbacks()
{
   // An integer box shows the evaluated value first, then writes it into the layer.
   auto integer_text = [](zelui::TextBox * ptextbox, auto write)
   {
      ptextbox->set_callback([ptextbox, write](scoped_string_base strText)
      {
         const int iValue = calc_dimension(strText);
         ptextbox->set_value(decimal(iValue), e_source_sync);
         write(iValue);
         return true;
      });
   };
   auto millimetre_text = [this](zelui::TextBox * ptextbox, float BoxesLayerDescription::*pfield)
   {
      // The box shows one decimal, so 12.34 shows as "12.3", while the layer keeps the unrounded
      // value.
      ptextbox->set_callback([this, ptextbox, pfield](scoped_string_base strText)
      {
         const float fValue = calc_float_dimension(strText);
         ptextbox->set_value(format("%0.1f", static_cast<double>(fValue)), e_source_sync);
         change_layer(layer_change::look, [&](boxes_layer & layer) { layer.*pfield = fValue; });
         return true;
      });
   };
   // A box size is held within the bounds that the layer's text reads back; a size that would make
   // the layer larger than a layer may be is not taken, and the box shows the size kept.
   auto box_size_text = [this](zelui::TextBox * ptextbox, int display_box::*pfield)
   {
      ptextbox->set_callback([this, ptextbox, pfield](scoped_string_base strText)
      {
         // Text such as "-5" becomes 0 here, before the pixel check runs on a copy of the grid.
         const int iValue = std::clamp(calc_dimension(strText), 0, boxes_layer::max_box_size);
         pointer<boxes_layer> player = current_boxes_layer();
         if (player && accepts_grid_value(*player, pfield, iValue))
         {
            change_layer(layer_change::look, [&](boxes_layer & layer) { layer.*pfield = iValue; });
         }
         // The field is read back after the possible write. A rejected size shows the layer's old
         // value, and without a layer the clamped value is shown.
         ptextbox->set_value(decimal(player ? (*player).*pfield : iValue), e_source_sync);
         return true;
      });
   };
   // Offsets are written as a place change, not a look change, with no range applied here.
   integer_text(m_ptextboxOffsetX, write_to_layer([](boxes_layer & layer, int i) { layer.set_offset_x(i); }, layer_change::place));
   integer_text(m_ptextboxOffsetY, write_to_layer([](boxes_layer & layer, int i) { layer.set_offset_y(i); }, layer_change::place));
   box_size_text(m_ptextboxWidth, &BoxesLayerDescription::Width);
   box_size_text(m_ptextboxHeight, &BoxesLayerDescription::Height);
   m_ptextboxColumns->set_callback([this](scoped_string_base strText) { return on_grid_count_text(strText, true); });
   m_ptextboxRows->set_callback([this](scoped_string_base strText) { return on_grid_count_text(strText, false); });
   millimetre_text(m_ptextboxPhysWidth, &BoxesLayerDescription::PhysW);
   millimetre_text(m_ptextboxPhysHeight, &BoxesLayerDescription::PhysH);
   m_pfloatboxWeight->set_callback(write_to_layer([](boxes_layer & layer, float fWeight) { layer.WeightPerPanel = fWeight; }));
   m_pbuttonKg->set_callback([this] { on_weight_unit("kg"); });
   m_pbuttonLb->set_callback([this] { on_weight_unit("lb"); });
   m_pcheckboxScreenWeight->set_callback(write_to_layer([](boxes_layer & layer, bool b) { layer.ShowScreenWeight = b ? 1 : 0; }));
   m_pcheckboxDiagonal->set_callback(write_to_layer([](boxes_layer & layer, bool b) { layer.ShowScreenDiagonal = b ? 1 : 0; }));
   m_pcomboDiagonalUnit->set_callback([this](int iIndex)
   {
      // An index outside the unit list, such as -1 for no selection, writes nothing.
      if (iIndex >= 0 && iIndex < static_cast<int>(std::size(g_pszaDiagonalUnits)))
      {
         change_layer(layer_change::look, [iIndex](boxes_layer & layer) { layer.ScreenDiagonalUnit = g_pszaDiagonalUnits[iIndex]; });
      }
   });
   m_pfloatboxRotation->set_callback([this](float fDegrees) { on_rotation(fDegrees); });
}

void SettingsBoxes::on_names_direction(CheckboxWithFocus * ppartner, bool bOn, bool bReverse)
{
   // The partner is unticked without running its callback, so only this call writes the two name
   // fields.
   ppartner->set_checked(false, e_source_sync);
   change_layer(layer_change::look, [bOn, bReverse](boxes_layer & layer)
   {
      layer.DrawBoxesNames = bOn ? 1 : 0;
      layer.BoxesNamesReverse = bReverse ? 1 : 0;
   });
}

void SettingsBoxes::on_weight_unit(scoped_string_base strUnit)
{
   pointer<boxes_layer> player = current_boxes_layer();
   // No layer, or the unit already in use, changes nothing; pressing the pushed button twice never
   // converts twice.
   if (!player || player->WeightPerPanelUnit == strUnit)
   {
      return;
   }
   m_pfloatboxWeight->set_units(strUnit);
   change_layer(layer_change::look, [&strUnit](boxes_layer & layer)
   {
      layer.WeightPerPanelUnit = strUnit;
      // Multiplies when switching to "kg" and divides otherwise. For example, 20 lb becomes 9.07
      // kg, and 9.07 kg goes back to about 20 lb.
      layer.WeightPerPanel = strUnit == "kg" ? layer.WeightPerPanel * g_fKilogramsPerPound : layer.WeightPerPanel / g_fKilogramsPerPound;
   });
   // Shows the converted weight read back from the layer.
   m_pfloatboxWeight->set_value(player->WeightPerPanel, e_source_sync);
}

bool SettingsBoxes::on_grid_count_text(scoped_string_base strText, bool bColumns)
{
   // Within the bounds that the layer's text reads back: box keys hold 16 bits of column and row.
   const int iCount = std::clamp(calc_dimension(strText), 0, boxes_layer::max_grid_count);
   pointer<boxes_layer> player = current_boxes_layer();
   if (!player)
   {
      return true;
   }
   const int iOld = bColumns ? player->Columns : player->Rows;
   // A count that breaks the pixel limit is refused, and the box shows the old count again.
   if (!accepts_grid_value(*player, bColumns ? &BoxesLayerDescription::Columns : &BoxesLayerDescription::Rows, iCount))
   {
      (bColumns ? m_ptextboxColumns : m_ptextboxRows)->set_value(decimal(iOld), e_source_sync);
      return true;
   }
   // The highest column or row that a custom override path uses.
   auto reach = [bColumns](const snake_description & description)
   {
      return bColumns ? description.get_max_override_col() : description.get_max_override_row();
   };
   const int iData = reach(player->m_descriptionData);
   const int iPower = reach(player->m_descriptionPower);
   // A path counts as outside when it reaches the new count or beyond; a reach of 0 never counts.
   // For example, with columns going from 10 to 6 and a data path reaching column 7, 7 >= 6, so
   // the question is asked.
   const bool bPathsOutside = (iData >= iCount && iData >= 1) || (iPower >= iCount && iPower >= 1);
   // Growing, keeping the count, or no path past the new count: the count is applied without
   // clearing.
   if (iOld <= iCount || !bPathsOutside)
   {
      apply_grid_count(player, bColumns, iCount, false);
      return true;
   }
   // The dialog hangs on the screen when there is one, otherwise on this window.
   zelui::Widget * pdialogParent = screen() ? static_cast<zelui::Widget *>(screen()) : this;
   auto * pdialog = new zelui::MessageDialog(
      pdialogParent, zelui::MessageDialog::e_type_warning, "Clear Custom Path",
      "There are Custom paths that will totally or partially be outside the layer. Those Custom Paths will be deleted "
      "if layer is shrinked. Do you want to continue?",
      "Yes", "No", zelui::MessageDialog::e_two_buttons);
   // The callback holds the layer pointer it asked about. Button 0 ("Yes") applies the count and
   // clears the paths; any other answer shows the old count again.
   pdialog->set_callback([this, player, bColumns, iOld, iCount](int iButton)
   {
      if (iButton == 0)
      {
         apply_grid_count(player, bColumns, iCount, true);
         return;
      }
      (bColumns ? m_ptextboxColumns : m_ptextboxRows)->set_value(decimal(iOld), e_source_sync);
   });
   pdialog->center();
   // A redraw is posted so the new dialog shows.
   request_layout_and_redraw();
   // Returns at once while the question is open; the box keeps the typed text until the answer
   // comes.
   return true;
}

bool SettingsBoxes::accepts_grid_value(const boxes_layer & layer, int display_box::*pfield, int iValue) const
{
   // The layer's grid size with the value asked for; the layer itself is left as it is.
   display_box grid;
   // Copies width, height, columns, rows and half columns into a scratch display_box, then puts
   // the asked value in place.
   grid.Width = layer.Width;
   grid.Height = layer.Height;
   grid.Columns = layer.Columns;
   grid.Rows = layer.Rows;
   grid.HalfColumns = layer.HalfColumns;
   grid.*pfield = iValue;
   if (boxes_layer::is_within_pixel_limit(grid))
   {
      return true;
   }
   // The message names the grid with the new value and the refused value itself.
   m_pglobal->show_error(
      format("A screen layer of %d x %d boxes of %d x %d pixels would have more than the %lld pixels a layer may have, so "
             "%d was not taken.",
             grid.Columns, grid.Rows, grid.Width, grid.Height, boxes_layer::max_pixel_count, iValue));
   return false;
}

void SettingsBoxes::apply_grid_count(const pointer<boxes_layer> & player, bool bColumns, int iCount, bool bClearPaths)
{
   (bColumns ? m_ptextboxColumns : m_ptextboxRows)->set_value(decimal(iCount), e_source_sync);
   // The layer asked about, which the answer to the question may find no longer current.
   m_pglobal->change_layer(player, layer_change::look, [&](app_layer &)
   {
      if (bClearPaths)
      {
         // The data and the power paths are both cleared past the new count.
         for (snake_description * pdescription : {&player->m_descriptionData, &player->m_descriptionPower})
         {
            bColumns ? pdescription->clear_by_max_cols(iCount) : pdescription->clear_by_max_rows(iCount);
         }
      }
      (bColumns ? player->Columns : player->Rows) = iCount;
   }, also_shown::grid);
}

void SettingsBoxes::on_rotation(float fDegrees)
{
   pointer<boxes_layer> player = current_boxes_layer();
   if (!player)
   {
      return;
   }
   const project * pproject = player->get_document();
   const double dRasterHeight = pproject ? pproject->get_paper_height() : 0.0;
   const double x = player->get_offset_x();
   const double y = player->get_offset_y();
   const double w = player->get_width();
   const double h = player->get_height();
   // Converted once to float radians, which is the value stored on the layer.
   const float fRadians = static_cast<float>(static_cast<double>(fDegrees) * std::numbers::pi / 180.0);
   const double dCos = std::cos(static_cast<double>(fRadians));
   const double dSin = std::sin(static_cast<double>(fRadians));
   double dLeft = INFINITY;
   double dTop = INFINITY;
   double dBottom = -INFINITY;
   // Turns the four corners about the raster origin, truncating toward zero. For example, a 100x50
   // layer at (0,0) turned 90 degrees gives left -50, top 0 and bottom 100.
   for (const auto & [px, py] : {std::pair{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}})
   {
      const double dTurnedX = std::trunc(px * dCos - py * dSin);
      const double dTurnedY = std::trunc(px * dSin + py * dCos);
      dLeft = std::min(dLeft, dTurnedX);
      dTop = std::min(dTop, dTurnedY);
      dBottom = std::max(dBottom, dTurnedY);
   }
   // The offsets that bring the turned layer back are held within int's range: a layer near the
   // 32-bit bounds may need more.
   bool bMoved = false;
   m_pglobal->change_layer(player, layer_change::look, [&](app_layer & layer)
   {
      if (pproject)
      {
         // If the top is above 0 and the bottom fits, the layer moves down by -top. If the top
         // fits and the bottom passes the raster height, the offset becomes the height minus the
         // unturned h. In the example, a raster 80 high gives offset y 80 - 50 = 30.
         if (dTop < 0.0 && dBottom <= dRasterHeight)
         {
            layer.set_offset_y(saturated_int(-dTop));
            bMoved = true;
         }
         else if (dTop >= 0.0 && dBottom > dRasterHeight)
         {
            layer.set_offset_y(saturated_int(dRasterHeight - h));
            bMoved = true;
         }
         // A left edge below 0 moves the layer right by that amount; in the example, offset x
         // becomes 50.
         if (dLeft < 0.0)
         {
            layer.set_offset_x(saturated_int(-dLeft));
            bMoved = true;
         }
      }
      // The rotation is written in every case; without a project only the rotation changes.
      layer.set_rotation(fRadians);
   });
   if (bMoved)
   {
      // Refills the controls so the offset boxes show the moved values.
      get_settings_from_layer(player);
   }
}

void SettingsBoxes::update_half_checkboxes(const pointer<boxes_layer> & player)
{
   // All four half bits, rows included, are read from HalfColumns.
   m_pcheckboxHalfFirstColumn->set_checked(player->HalfColumns.test(e_half_first_column), e_source_sync);
   m_pcheckboxHalfLastColumn->set_checked(player->HalfColumns.test(e_half_last_column), e_source_sync);
   m_pcheckboxHalfFirstRow->set_checked(player->HalfColumns.test(e_half_first_row), e_source_sync);
   m_pcheckboxHalfLastRow->set_checked(player->HalfColumns.test(e_half_last_row), e_source_sync);
}

void SettingsBoxes::get_settings_from_layer(const pointer<boxes_layer> & player)
{
   // With no layer the controls keep what they show.
   if (!player)
   {
      return;
   }
   m_ptextboxOffsetX->set_value(decimal(player->get_offset_x()), e_source_sync);
   m_ptextboxOffsetY->set_value(decimal(player->get_offset_y()), e_source_sync);
   m_ptextboxWidth->set_value(decimal(player->Width), e_source_sync);
   m_ptextboxHeight->set_value(decimal(player->Height), e_source_sync);
   m_ptextboxColumns->set_value(decimal(player->Columns), e_source_sync);
   m_ptextboxRows->set_value(decimal(player->Rows), e_source_sync);
   m_pcolorpickerBorder->set_color(player->BoxBorderColor.get_hls());
   m_pintboxBorder->set_value(player->GridWidth, e_source_sync);
   m_pcheckboxBorder->set_checked(player->DrawGrid != 0, e_source_sync);
   m_pcheckboxCircle->set_checked(player->DrawCircle != 0, e_source_sync);
   m_pintboxCircle->set_value(player->CircleWidth, e_source_sync);
   m_pcheckboxNamesForward->set_checked(player->DrawBoxesNames != 0 && player->BoxesNamesReverse == 0, e_source_sync);
   m_pcheckboxNamesReverse->set_checked(player->DrawBoxesNames != 0 && player->BoxesNamesReverse != 0, e_source_sync);
   m_pcolorpickerNames->set_color(player->BoxesNamesColor.get_hls());
   m_pintboxNamesSize->set_value(static_cast<int>(player->BoxesNamesFontSize), e_source_sync);
   m_ptextboxPhysWidth->set_value(format("%0.1f", static_cast<double>(player->PhysW)), e_source_sync);
   m_ptextboxPhysHeight->set_value(format("%0.1f", static_cast<double>(player->PhysH)), e_source_sync);
   // "lb" in any case shows pounds. Any other unit, an empty one included, shows "kg".
   const bool bPounds = equals_ignoring_case(player->WeightPerPanelUnit, "lb");
   m_pbuttonKg->set_pushed(!bPounds);
   m_pbuttonLb->set_pushed(bPounds);
   m_pfloatboxWeight->set_units(bPounds ? "lb" : "kg");
   m_pfloatboxWeight->set_value(player->WeightPerPanel, e_source_sync);
   m_pcheckboxScreenWeight->set_checked(player->ShowScreenWeight != 0, e_source_sync);
   m_pcheckboxDiagonal->set_checked(player->ShowScreenDiagonal != 0, e_source_sync);
   // An unknown unit selects index 0, "inch".
   m_pcomboDiagonalUnit->set_selected_index(diagonal_unit_index(player->ScreenDiagonalUnit), e_source_sync);
   update_half_checkboxes(player);
   // The stored radians are shown as degrees.
   m_pfloatboxRotation->set_value(static_cast<float>(player->get_rotation() * 180.0 / std::numbers::pi), e_source_sync);
}

} // namespace Tarvossa_BrisvanePro
