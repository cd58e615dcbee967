/*
 * Builds the tool bar as a flow layout of groups, each group a horizontal box of a caption and its
 * control, or the three buttons, or the counts label. The buttons and the Black BG and Auto-Select
 * switches only forward to `Global`. The aspect switch writes to the current image layer. The size
 * boxes evaluate what is typed, clamp it, write the clamped number back into the box and change
 * the document's raster size. `updatePaperNumbersVisual` and `updateCounts` carry document state
 * back into the controls.
 */
#include "panels/TopPanel.h"

#include <algorithm>

#include "core/typed_dimension.h"
#include "document/image_layer.h"
#include "document/project.h"
#include "orvo/image.h"
#include "panels/CheckboxWithFocus.h"
#include "panels/fill_widget.h"
#include "panels/panel_colors.h"
#include "zel2d/context.h"
#include "zelui/BoxLayout.h"
#include "zelui/FlowLayout.h"
#include "zelui/Button.h"
#include "zelui/Label.h"
#include "zelui/TextBox.h"

namespace Tarvossa_BrisvanePro
{

namespace
{

// Between the controls of a group, and between groups.
constexpr int gap = 5;
// Before the counts, which are no control.
constexpr int counts_gap = 15;

} // namespace

TopPanel::group::group(zelui::Widget * pparent) : zelui::Widget(pparent)
{
   // The controls of a group sit side by side, centred vertically, with no margin and `gap` pixels
   // between them.
   set_layout(new zelui::BoxLayout(zelui::e_orientation_horizontal, zelui::e_alignment_middle, 0, gap));
}

TopPanel::TopPanel(zelui::Widget * pparent, Global * pglobal) :
   zelui::Widget(pparent),
   SettingsFromLayer(pglobal),
   m_playout(new zelui::FlowLayout(rectangle_type<int>{10, 0, 10, 0}, gap, row_height))
{
   // The layout is also kept in `m_playout` so that `height_for_width` can ask it for the height
   // at a given width.
   set_layout(m_playout);
   // Each group is created as a child of the panel, so creation order is the order of `children()`
   // that is handed to the tab order at the end.
   auto pbuttons = new group(this);
   m_pbuttonOpen = new zelui::Button(pbuttons, "Open Project", 0);
   m_pbuttonOpen->set_fixed_width(80);
   m_pbuttonSave = new zelui::Button(pbuttons, "Save Project", 0);
   m_pbuttonSave->set_fixed_width(80);
   m_pbuttonSaveImage = new zelui::Button(pbuttons, "Save Image", 0);
   m_pbuttonSaveImage->set_fixed_width(80);
   m_pbuttonOpen->set_callback([pglobal] { pglobal->open_project_button(); });
   m_pbuttonSave->set_callback([pglobal] { pglobal->save_project_button(); });
   m_pbuttonSaveImage->set_callback([pglobal] { pglobal->save_image_button(); });

   m_ptextboxWidth = add_size_box("Raster Width:", &m_plabelWidth);
   m_ptextboxHeight = add_size_box("Raster Height:", &m_plabelHeight);

   // The aspect switch starts checked whatever the current layer is; it only writes to a layer
   // when it is toggled.
   m_pcheckboxAspect = add_switch("Aspect ratio:", true, &m_plabelAspect);
   m_pcheckboxAspect->set_callback([this](bool bOn) { on_aspect_toggled(bOn); });
   zelui::Label * plabelBlack = nullptr;
   // Black BG starts from the global flag and writes every toggle back to it; its label is not
   // kept because nothing else uses it.
   CheckboxWithFocus * pcheckboxBlack = add_switch("Black BG:", pglobal->m_bBlackBackground, &plabelBlack);
   pcheckboxBlack->set_callback([pglobal](bool bOn) { pglobal->m_bBlackBackground = bOn; });
   m_pcheckboxAutoSelect = add_switch("Auto-Select:", pglobal->m_bAutoSelect, &m_plabelAutoSelect);
   m_pcheckboxAutoSelect->set_callback([pglobal](bool bOn) { pglobal->m_bAutoSelect = bOn; });

   // Both size boxes share `on_size_typed`, each passing the project setter for its own side.
   m_ptextboxWidth->set_callback([this](scoped_string_base strText)
                                 { return on_size_typed(m_ptextboxWidth, strText, &project::set_paper_width); });
   m_ptextboxHeight->set_callback([this](scoped_string_base strText)
                                  { return on_size_typed(m_ptextboxHeight, strText, &project::set_paper_height); });

   auto pcounts = new group(this);
   // This replaces the layout set by the group constructor, putting `counts_gap` to the left of
   // the counts instead of the usual gap.
   pcounts->set_layout(new zelui::BoxLayout(zelui::e_orientation_horizontal, zelui::e_alignment_middle,
                                            rectangle_type<int>{counts_gap, 0, 0, 0}, 0));
   m_plabelCounts = new zelui::Label(pcounts, "", "sans", 14);
   add_children_to_tab_order<group>(children());
}

TopPanel::~TopPanel() = default;

int TopPanel::height_for_width(int iWidth)
{
   return m_playout->size_for_width(nullptr, this, iWidth).height;
}

zelui::TextBox * TopPanel::add_size_box(scoped_string_base strCaption, zelui::Label ** pplabel)
{
   auto pgroup = new group(this);
   *pplabel = new zelui::Label(pgroup, strCaption, "sans", 14);
   // Holds "Untitled" until `updatePaperNumbersVisual` writes the document's size.
   auto pbox = new zelui::TextBox(pgroup, "Untitled");
   pbox->set_editable(true);
   pbox->set_font_size(14.0f);
   pbox->set_fixed_size({80, 22});
   return pbox;
}

CheckboxWithFocus * TopPanel::add_switch(scoped_string_base strCaption, bool bChecked, zelui::Label ** pplabel)
{
   auto pgroup = new group(this);
   *pplabel = new zelui::Label(pgroup, strCaption, "sans", 14);
   auto pcheckbox = new CheckboxWithFocus(pgroup, "", {});
   pcheckbox->set_checked(bChecked, e_source_initialize);
   return pcheckbox;
}

std::uint64_t TopPanel::calc_dimension(scoped_string_base strText)
{
   // The clamp is done in signed 64 bits before the unsigned cast, so a negative result becomes 0
   // rather than wrapping. For example, -30 gives 0, and anything above `max_side` gives
   // `max_side`.
   return static_cast<std::uint64_t>(std::clamp<std::int64_t>(Tarvossa_BrisvanePro::calc_dimension(strText), 0, image::image::max_side));
}

bool TopPanel::on_size_typed(zelui::TextBox * pbox, scoped_string_base strText, void (project::*pfnSetSize)(int))
{
   std::uint64_t uSize = calc_dimension(strText);
   // The box is overwritten with the clamped number, so a typed expression is replaced by its
   // value, or by 0 when it came out negative.
   pbox->set_value(format("%llu", static_cast<unsigned long long>(uSize)), e_source_sync);
   // The document is changed as a raster-size change through the member pointer, so the same code
   // sets either width or height.
   m_pglobal->change_document(document_change::raster_size, [&](project & document) { (document.*pfnSetSize)(static_cast<int>(uSize)); });
   return true;
}

void TopPanel::on_aspect_toggled(bool bOn)
{
   // The image layer marks itself changed.
   m_pglobal->change_current_layer(layer_change{}, [bOn](app_layer & layer)
   {
      // For layers of any other type the toggle does nothing.
      if (layer.get_layer_type() == e_layer_image)
      {
         static_cast<image_layer &>(layer).setMaintainAspectRatio(bOn);
      }
   });
}

void TopPanel::updatePaperNumbersVisual()
{
   project * pproject = m_pglobal->current_project();
   // Without a project the boxes keep whatever they show.
   if (!pproject)
   {
      return;
   }
   m_ptextboxWidth->set_value(format("%d", pproject->get_paper_width()), e_source_sync);
   m_ptextboxHeight->set_value(format("%d", pproject->get_paper_height()), e_source_sync);
}

void TopPanel::updateCounts(long iLayers, long iPresets)
{
   m_plabelCounts->set_caption(format("Layers Added: %ld, Presets Loaded: %ld", iLayers, iPresets));
}

void TopPanel::showHideAspectRatio(bool bShow)
{
   m_plabelAspect->set_visible(bShow);
   m_pcheckboxAspect->set_visible(bShow);
   // The group holding the label and the switch is hidden as well, since only the two of them
   // share it.
   m_plabelAspect->parent()->set_visible(bShow);
}

void TopPanel::draw(zel2d::context * pcontext)
{
   {
      zel2d::saved_state state(pcontext);
      // The background is filled inside its own saved state so the fill settings do not carry over
      // to the children drawn next.
      fill_widget(pcontext, *this, panel_colors::tool_bar);
   }
   zelui::Widget::draw(pcontext);
}

void TopPanel::get_settings_from_layer(const pointer<boxes_layer> &)
{
}

} // namespace Tarvossa_BrisvanePro
