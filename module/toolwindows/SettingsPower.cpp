/*
 * Builds the "Power" tool window: a pattern picker (constructed with true) above a parameter panel
 * whose grid holds visibility, colour, line width, custom path, volts, amperes, phases, watts and
 * diagram types, with a total label under the grid. Volts and amperes each pair a combo of fixed
 * values ending in "Custom" with a text box, and the electrical_choice helpers keep the two in
 * step and write the chosen value to the layer. Phase, watts, volts and ampere edits then call the
 * owner's update_amperes, which writes the layer's calculate_power into the total label. Loading a
 * layer refreshes that total as well.
 */
#include "toolwindows/SettingsPower.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>

#include "document/boxes_layer.h"
#include "panels/CheckboxWithFocus.h"
#include "toolwindows/SnakeSelector.h"
#include "toolwindows/path_controls.h"
#include "toolwindows/tool_text.h"
#include "zelui/BoxLayout.h"
#include "zelui/GridLayout.h"

namespace Tarvossa_BrisvanePro
{

namespace
{

// A list of fixed electrical values with a last entry "Custom", the value "Custom" starts with,
// and the layer field the choice goes to.
struct electrical_choice
{
   // The fixed values in combo order; the combo lists them the same way, followed by "Custom".
   std::span<const int> m_values;
   // The value put into the box and the layer when "Custom" is picked.
   int m_iCustom;
   int BoxesLayerDescription::*m_pfield;

   // The entry of a value: its fixed entry, else "Custom".
   int index_of(int iValue) const
   {
      // A value missing from the list makes find return the end, so the result equals the size,
      // which is the "Custom" entry. For volts, 230 gives 3, while 120 gives 5.
      const auto it = std::ranges::find(m_values, iValue);
      return static_cast<int>(it - m_values.begin());
   }
   // "Custom" follows the fixed values, so its index equals their count: 5 for volts and 2 for
   // amperes.
   int custom_index() const { return static_cast<int>(m_values.size()); }
};

// These arrays and the combo lists built in the constructor must have the same order and length,
// with "Custom" last in the combo, or the indices point at the wrong entry.
constexpr int g_iaVolts[] = {110, 208, 220, 230, 240};
constexpr int g_iaAmperes[] = {15, 20};
const electrical_choice g_volts{g_iaVolts, 120, &BoxesLayerDescription::PowerVolts};
const electrical_choice g_amperes{g_iaAmperes, 25, &BoxesLayerDescription::WireAmps};

// A pick in the list: the value into the custom box and the layer; only "Custom" is typed.
void on_choice_index(const electrical_choice & choice, zelui::TextBox * ptextbox, Global & global, int iIndex)
{
   // Indices outside 0..custom_index, such as -1, are ignored and change nothing.
   if (iIndex < 0 || iIndex > choice.custom_index())
   {
      return;
   }
   const bool bCustom = iIndex == choice.custom_index();
   // For volts, index 2 gives 220 and a locked box, while index 5 gives 120 and an editable box.
   const int iValue = bCustom ? choice.m_iCustom : choice.m_values[iIndex];
   ptextbox->set_value(std::to_string(iValue), e_source_sync);
   ptextbox->set_editable(bCustom);
   global.change_current_boxes_layer(layer_change::look, [&](boxes_layer & layer) { layer.*choice.m_pfield = iValue; });
}

// Typed into the custom box: a fixed value selects its entry and locks the box again.
void on_choice_text(const electrical_choice & choice, zelui::ComboBox * pcombo, zelui::TextBox * ptextbox, Global & global,
                    scoped_string_base strText)
{
   // atoi reads leading digits and gives 0 when there are none: "230V" becomes 230 and "abc"
   // becomes 0.
   const int iValue = std::atoi(string_base(strText).c_str());
   // A typed fixed value, such as 20 amperes, selects index 1 and locks the box; any other value
   // leaves the combo as it was. In both cases the value is written to the layer.
   if (const int iIndex = choice.index_of(iValue); iIndex < choice.custom_index())
   {
      pcombo->set_selected_index(iIndex, e_source_sync);
      ptextbox->set_editable(false);
   }
   global.change_current_boxes_layer(layer_change::look, [&](boxes_layer & layer) { layer.*choice.m_pfield = iValue; });
}

// An unlisted value selects "Custom"; this leaves the box's editability unchanged.
void fill_choice(const electrical_choice & choice, zelui::ComboBox * pcombo, zelui::TextBox * ptextbox, int iValue)
{
   pcombo->set_selected_index(choice.index_of(iValue), e_source_sync);
   ptextbox->set_value(std::to_string(iValue), e_source_sync);
}

} // namespace

SettingsPower::SettingsPower(zelui::Widget * pparent, Global * pglobal) : SettingsBaseWindow(pparent, pglobal, "Power")
{
   set_layout(new zelui::BoxLayout(zelui::e_orientation_vertical, zelui::e_alignment_middle, rectangle_type<int>{3, 3, 3, 3}, 3));
   set_size({300, 500});
   m_psnakeselector = new SnakeSelector(this, pglobal, true);
   m_pparameters = new MainParameters(this, pglobal);
   // The panel's fields follow the picker's in the focus order.
   add_children_to_tab_order<SnakeSelector, MainParameters, W_Grid>(children());
   relayout_screen_on_next_frame();
}

SettingsPower::~SettingsPower() = default;

void SettingsPower::get_settings_from_layer(const pointer<boxes_layer> & player)
{
   if (!player)
   {
      return;
   }
   // Both children are filled before the total is recomputed, so the label matches the loaded
   // layer.
   m_psnakeselector->get_settings_from_layer(player);
   m_pparameters->get_settings_from_layer(player);
   update_amperes();
}

float SettingsPower::getAmp()
{
   // With no current screen layer the total reads 0.
   pointer<boxes_layer> player = current_boxes_layer();
   return player ? player->calculate_power() : 0.0f;
}

void SettingsPower::update_amperes()
{
   // Two decimals are shown: for example, 12.5 becomes "Total Power 12.50 A". This replaces the
   // constructor's "Total Power: 0 Amp" the first time it runs.
   m_pparameters->m_plabelTotal->set_caption(format("Total Power %.2f A", static_cast<double>(getAmp())));
   // Installs a hook that calls fit_to_content during layout, then asks for layout and redraw so
   // the hook runs with the new caption.
   set_layout_hook([this](zel2d::context * pcontext) { fit_to_content(pcontext); });
   request_layout_and_redraw();
}

// The owner is kept so edits can call update_amperes on it.
SettingsPower::MainParameters::MainParameters(SettingsPower * powner, Global * pglobal) :
   zelui::Widget(powner), SettingsFromLayer(pglobal), m_powner(powner), m_path(pglobal, path_controls::power_path)
{
   set_layout(new zelui::BoxLayout(zelui::e_orientation_vertical, zelui::e_alignment_middle, rectangle_type<int>{10, 10, 10, 10}, 1));
   set_size({400, 500});
   m_pgrid = new W_Grid(this);
   // Four columns, filled row by row, so the add order below sets each control's position.
   m_pgrid->set_layout(new zelui::GridLayout(zelui::e_orientation_horizontal, 4, zelui::e_alignment_fill, 0, 4));
   m_pgrid->set_size({280, 500});

   add_caption(m_pgrid, "Visible");
   m_pcheckboxVisible = new CheckboxWithFocus(m_pgrid, "", {});
   m_pcheckboxVisible->set_fixed_size({18, 18});
   add_caption(m_pgrid, "Color");
   m_pcolorpicker = new zelui::ColorPicker(m_pgrid, color::color::from_argb(0xffff0000));

   m_path.add_custom_path(m_pgrid, "Custom Power Path", m_pcheckboxVisible);
   // This pointer exists only after add_custom_path, so the call order matters.
   m_path.m_pcheckboxCustomPath->set_fixed_size({18, 18});
   add_caption(m_pgrid, "Line Width");
   m_pintboxLineWidth = new zelui::IntBox<int>(m_pgrid, 0);
   m_pintboxLineWidth->set_editable(true);
   use_tool_text(m_pintboxLineWidth);

   add_caption(m_pgrid, "Volts (Line to Ground)");
   m_pcomboVolts = new zelui::ComboBox(m_pgrid, {"110V", "208V", "220V", "230V", "240V", "Custom"});
   m_pcomboVolts->set_fixed_size({70, 22});
   add_caption(m_pgrid, "(Custom)");
   // Not made editable here; only a pick of "Custom" in on_choice_index unlocks it. The
   // placeholder text lasts until a layer is loaded.
   m_ptextboxCustomVolts = new zelui::TextBox(m_pgrid, "Untitled");
   use_tool_text(m_ptextboxCustomVolts);

   add_caption(m_pgrid, "Amperes (Power Circuit)");
   m_pcomboAmperes = new zelui::ComboBox(m_pgrid, {"15A", "20A", "Custom"});
   add_caption(m_pgrid, "(Custom)");
   m_ptextboxCustomAmperes = new zelui::TextBox(m_pgrid, "Untitled");
   use_tool_text(m_ptextboxCustomAmperes);

   add_caption(m_pgrid, "Phases");
   m_pcomboPhases = new zelui::ComboBox(m_pgrid, {"1 Phase", "3 Phases"});
   m_pcomboPhases->set_fixed_size({70, 22});
   add_caption(m_pgrid, "Watts");
   m_pintboxWatts = new zelui::IntBox<int>(m_pgrid, 0);
   m_pintboxWatts->set_editable(true);
   use_tool_text(m_pintboxWatts);
   m_pintboxWatts->set_fixed_size({70, 22});

   m_path.add_diagram_types(m_pgrid, "Maximize Power Use", "Organized");

   // Added to the panel rather than the grid, so it sits below the grid.
   m_plabelTotal = add_caption(this, "Total Power: 0 Amp");
   install_callbacks();
}

SettingsPower::MainParameters::~MainParameters() = default;

void SettingsPower::MainParameters::install_callbacks()
{
   m_pcheckboxVisible->set_callback(write_to_layer([](boxes_layer & layer, bool b) { layer.DrawPowerSnake = b ? 1 : 0; }));
   m_pcolorpicker->set_callback(write_to_layer(
      [](boxes_layer & layer, const color::hls & hls) { layer.m_descriptionPower.m_color = color::color(hls, 255); }));
   m_pintboxLineWidth->set_callback(write_to_layer([](boxes_layer & layer, int i) { layer.m_descriptionPower.m_iWidth = i; }));
   m_pcomboVolts->set_callback([this](int iIndex) { on_volts_index(iIndex); });
   m_ptextboxCustomVolts->set_callback([this](scoped_string_base strText) { return on_custom_volts(strText); });
   m_pcomboAmperes->set_callback([this](int iIndex) { on_amperes_index(iIndex); });
   m_ptextboxCustomAmperes->set_callback([this](scoped_string_base strText) { return on_custom_amperes(strText); });
   m_pcomboPhases->set_callback([this](int iIndex)
   {
      // Index 0 stores 1 phase, and any other index stores 3.
      change_layer(layer_change::look, [iIndex](boxes_layer & layer) { layer.PowerPhases = iIndex == 0 ? 1 : 3; });
      m_powner->update_amperes();
   });
   m_pintboxWatts->set_callback([this](int iWatts)
   {
      change_layer(layer_change::look, [iWatts](boxes_layer & layer) { layer.PowerWatts = iWatts; });
      m_powner->update_amperes();
   });
}

void SettingsPower::MainParameters::on_volts_index(int iIndex)
{
   // The shared helper does the work; the total is refreshed afterwards because the volts enter
   // calculate_power's result through the layer.
   on_choice_index(g_volts, m_ptextboxCustomVolts, *m_pglobal, iIndex);
   m_powner->update_amperes();
}

void SettingsPower::MainParameters::on_amperes_index(int iIndex)
{
   on_choice_index(g_amperes, m_ptextboxCustomAmperes, *m_pglobal, iIndex);
   m_powner->update_amperes();
}

bool SettingsPower::MainParameters::on_custom_volts(scoped_string_base strText)
{
   // Returns true whatever was typed, including text that reads as 0.
   on_choice_text(g_volts, m_pcomboVolts, m_ptextboxCustomVolts, *m_pglobal, strText);
   m_powner->update_amperes();
   return true;
}

bool SettingsPower::MainParameters::on_custom_amperes(scoped_string_base strText)
{
   on_choice_text(g_amperes, m_pcomboAmperes, m_ptextboxCustomAmperes, *m_pglobal, strText);
   m_powner->update_amperes();
   return true;
}

void SettingsPower::MainParameters::get_settings_from_layer(const pointer<boxes_layer> & player)
{
   if (!player)
   {
      return;
   }
   m_pintboxLineWidth->set_value(player->m_descriptionPower.m_iWidth, e_source_sync);
   m_path.fill(*player);
   m_pcolorpicker->set_color(player->m_descriptionPower.m_color.get_hls());
   m_pcheckboxVisible->set_checked(player->DrawPowerSnake != 0, e_source_sync);
   fill_choice(g_volts, m_pcomboVolts, m_ptextboxCustomVolts, player->PowerVolts);
   fill_choice(g_amperes, m_pcomboAmperes, m_ptextboxCustomAmperes, player->WireAmps);
   // A layer with exactly 1 phase selects "1 Phase", and any other count selects "3 Phases".
   m_pcomboPhases->set_selected_index(player->PowerPhases == 1 ? 0 : 1, e_source_sync);
   m_pintboxWatts->set_value(player->PowerWatts, e_source_sync);
}

} // namespace Tarvossa_BrisvanePro
