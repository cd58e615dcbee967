/*
 * Builds the "Data-Flow Diagram" tool window as a vertical stack of a pattern picker (constructed
 * with false) above a panel of the data path's other settings, and mirrors the current screen
 * layer into both. The panel alternates captions and controls in a four-column grid, and each
 * control's callback writes one field of the current layer through write_to_layer or change_layer.
 * get_settings_from_layer goes the other way, pushing the layer's values into the controls with
 * e_source_sync.
 */
#include "toolwindows/SettingsDataDiagram.h"

#include "document/boxes_layer.h"
#include "panels/CheckboxWithFocus.h"
#include "toolwindows/SnakeSelector.h"
#include "toolwindows/path_controls.h"
#include "toolwindows/tool_text.h"
#include "zelui/BoxLayout.h"
#include "zelui/GridLayout.h"

namespace Tarvossa_BrisvanePro
{

SettingsDataDiagram::SettingsDataDiagram(zelui::Widget * pparent, Global * pglobal) :
   SettingsBaseWindow(pparent, pglobal, "Data-Flow Diagram")
{
   set_layout(new zelui::BoxLayout(zelui::e_orientation_vertical, zelui::e_alignment_middle, rectangle_type<int>{10, 10, 10, 10}, 1));
   set_size({400, 500});
   m_psnakeselector = new SnakeSelector(this, pglobal, false);
   m_pparams = new W_SnakeSecondParams(this, pglobal);
   // Runs after both children are created, since it walks children() as it stands at this moment.
   add_children_to_tab_order<W_SnakeSecondParams, SnakeSelector>(children());
   relayout_screen_on_next_frame();
}

SettingsDataDiagram::~SettingsDataDiagram() = default;

void SettingsDataDiagram::get_settings_from_layer(const pointer<boxes_layer> & player)
{
   m_psnakeselector->get_settings_from_layer(player);
   m_pparams->get_settings_from_layer(player);
}

SettingsDataDiagram::W_SnakeSecondParams::W_SnakeSecondParams(zelui::Widget * pparent, Global * pglobal) :
   zelui::Widget(pparent), SettingsFromLayer(pglobal), m_path(pglobal, path_controls::data_path)
{
   // Cells fill row by row, so the order of the add calls below fixes every position; inserting a
   // control shifts every later cell.
   set_layout(new zelui::GridLayout(zelui::e_orientation_horizontal, 4, zelui::e_alignment_middle, 2, 2));
   set_size({300, 500});

   add_caption(this, "Random Colors");
   m_pcheckboxRandomColors = new CheckboxWithFocus(this, "", {});
   add_caption(this, "Color");
   m_pcolorpicker = new zelui::ColorPicker(this, color::color(0x00, 0x00, 0xff, 0xff));

   add_caption(this, "Visible");
   m_pcheckboxVisible = new CheckboxWithFocus(this, "", {});
   add_caption(this, "Line Width");
   m_pintboxLineWidth = add_int_box();

   // The Visible check box is handed in here, so it must already exist; the path controls take the
   // next grid cells in sequence.
   m_path.add_custom_path(this, "Custom Data Path", m_pcheckboxVisible);
   add_caption(this, "Skip Blank");
   m_pcheckboxSkipBlank = new CheckboxWithFocus(this, "", {});

   m_path.add_diagram_types(this, "Novastar", "Other Type");

   add_caption(this, "Pixel Limit");
   m_pintboxPixelLimit = add_int_box();

   // Needs every control pointer set, so it follows all the creation calls.
   install_callbacks();
   // Every direct child that is a TextBox, whichever call above added it, gets the 60×22 size;
   // placed last so none is missed.
   for (const pointer<zelui::Widget> & pchild : children())
   {
      if (dynamic_cast<zelui::TextBox *>(pchild.get()))
      {
         pchild->set_fixed_size({60, 22});
      }
   }
}

SettingsDataDiagram::W_SnakeSecondParams::~W_SnakeSecondParams() = default;

// Each integer box starts at 0, is editable and takes the tool-text styling before it is returned.
zelui::IntBox<int> * SettingsDataDiagram::W_SnakeSecondParams::add_int_box()
{
   auto * pintbox = new zelui::IntBox<int>(this, 0);
   pintbox->set_editable(true);
   use_tool_text(pintbox);
   return pintbox;
}

void SettingsDataDiagram::W_SnakeSecondParams::install_callbacks()
{
   // Each writes one field of the current screen layer; without one it does nothing.
   m_pintboxLineWidth->set_callback(write_to_layer([](boxes_layer & layer, int i) { layer.m_descriptionData.m_iWidth = i; }));
   m_pcolorpicker->set_callback(
      write_to_layer([](boxes_layer & layer, const color::hls & hls) { layer.m_descriptionData.m_color = color::color(hls, 255); }));
   m_pcheckboxRandomColors->set_callback(
      write_to_layer([](boxes_layer & layer, bool b) { layer.m_descriptionData.m_iUseRandomColor = b ? 1 : 0; }));
   m_pcheckboxVisible->set_callback(write_to_layer([](boxes_layer & layer, bool b) { layer.DrawSnake = b ? 1 : 0; }));
   // Goes through on_skip_blank rather than write_to_layer because this change also passes
   // also_shown::power_total.
   m_pcheckboxSkipBlank->set_callback([this](bool bOn) { on_skip_blank(bOn); });
   m_pintboxPixelLimit->set_callback(write_to_layer([](boxes_layer & layer, int i) { layer.m_descriptionData.m_iLimit = i; }));
}

void SettingsDataDiagram::W_SnakeSecondParams::on_skip_blank(bool bOn)
{
   change_layer(layer_change::look, [bOn](boxes_layer & layer) { layer.SkipBlankBoxes = bOn ? 1 : 0; }, also_shown::power_total);
}

void SettingsDataDiagram::W_SnakeSecondParams::get_settings_from_layer(const pointer<boxes_layer> & player)
{
   // Without a layer the controls keep whatever they showed before.
   if (!player)
   {
      return;
   }
   m_pintboxLineWidth->set_value(player->m_descriptionData.m_iWidth, e_source_sync);
   m_pcolorpicker->set_color(player->m_descriptionData.m_color.get_hls());
   m_pcheckboxRandomColors->set_checked(player->m_descriptionData.m_iUseRandomColor != 0, e_source_sync);
   m_pcheckboxVisible->set_checked(player->DrawSnake != 0, e_source_sync);
   m_pcheckboxSkipBlank->set_checked(player->SkipBlankBoxes != 0, e_source_sync);
   // The custom path and diagram type boxes read their own fields from the layer.
   m_path.fill(*player);
   m_pintboxPixelLimit->set_value(player->m_descriptionData.m_iLimit, e_source_sync);
}

} // namespace Tarvossa_BrisvanePro
