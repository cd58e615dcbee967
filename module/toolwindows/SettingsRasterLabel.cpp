/*
 * Builds the raster-label window as a vertical box holding a two-column grid of caption and
 * control rows: the shown check box, the X and Y offsets, the font size and one box per label
 * line. Each control's callback turns its value into one edit of the current project through
 * `edit_document`, which hands it to the global's `change_document` and does nothing without a
 * global. `get_settings_from_layer` goes the other way and writes the project's fields back into
 * the controls with `e_source_sync`.
 */
#include "toolwindows/SettingsRasterLabel.h"

#include <climits>
#include <cstdlib>
#include <string>

#include "core/typed_dimension.h"
#include "document/FontSize.h"
#include "document/project.h"
#include "panels/CheckboxWithFocus.h"
#include "toolwindows/tool_text.h"
#include "zelui/BoxLayout.h"
#include "zelui/GridLayout.h"

namespace Tarvossa_BrisvanePro
{

namespace
{

// The line of that index, the lines growing with empty ones up to it.
string_base & line_at(string_array_base & lines, long long index)
{
   while (lines.count() <= index)
   {
      lines.add("");
   }
   return lines[index];
}

} // namespace

SettingsRasterLabel::SettingsRasterLabel(zelui::Widget * pparent, Global * pglobal) :
   SettingsBaseWindow(pparent, pglobal, "Raster Label")
{
   set_layout(new zelui::BoxLayout(zelui::e_orientation_vertical, zelui::e_alignment_middle, rectangle_type<int>{3, 3, 3, 3}, 3));
   m_pgrid = new W_Grid(this);
   // Each row is a caption followed by its control, so the order of creation below decides where
   // each control stands.
   m_pgrid->set_layout(new zelui::GridLayout(zelui::e_orientation_horizontal, 2, zelui::e_alignment_fill, 5, 5));

   add_caption(m_pgrid, "Raster Label");
   // The text is empty because the caption in the column before names the box.
   m_pcheckboxShown = new CheckboxWithFocus(m_pgrid, "", {});
   m_pcheckboxShown->set_callback([this](bool bShown) { edit_document([bShown](project & document) { document.m_bRasterLabel = bShown; }); });

   m_ptextboxX = add_text_row("Offset X");
   // The member pointer picks which project field this box writes, so both offsets share one
   // handler.
   m_ptextboxX->set_callback([this](scoped_string_base strText) { return on_offset_text(m_ptextboxX, &project::m_iRasterLabelX, strText); });
   m_ptextboxY = add_text_row("Offset Y");
   m_ptextboxY->set_callback([this](scoped_string_base strText) { return on_offset_text(m_ptextboxY, &project::m_iRasterLabelY, strText); });

   add_caption(m_pgrid, "Font Size");
   m_pintboxFontSize = new zelui::IntBox<int>(m_pgrid, 0);
   m_pintboxFontSize->set_editable(true);
   use_tool_text(m_pintboxFontSize);
   // The grid stretches the box to the width of the line boxes; the number reads from the left, as
   // the offsets above it do, beside its caption rather than at the far end, which lies under the
   // side panel when the window reaches under it.
   m_pintboxFontSize->set_alignment(zelui::TextBox::e_alignment_left);
   // Held within what the project's text reads back.
   m_pintboxFontSize->set_range(INT_MIN, max_font_size);
   m_pintboxFontSize->set_callback([this](int iSize) { edit_document([iSize](project & document) { document.m_iRasterLabelFontSize = iSize; }); });

   // The count comes from the array in the header, not from the project's line count.
   for (std::size_t i = 0; i < m_textboxesLines.size(); ++i)
   {
      zelui::TextBox * ptextbox = add_text_row(format("Line %d:", static_cast<int>(i) + 1));
      ptextbox->set_fixed_width(180);
      ptextbox->set_callback([this, i](scoped_string_base strText)
      {
         // The text is copied into a `string_base` held by the edit, which then owns its own copy.
         edit_document([i, strText = string_base(strText)](project & document)
         {
            line_at(document.m_straRasterLabel, static_cast<long long>(i)) = strText;
         });
         return true;
      });
      m_textboxesLines[i] = ptextbox;
   }
   // The tab order follows the grid's children, which is the order they were added above.
   add_children_to_tab_order<>(m_pgrid->children());
}

SettingsRasterLabel::~SettingsRasterLabel() = default;

zelui::TextBox * SettingsRasterLabel::add_text_row(scoped_string_base strCaption)
{
   add_caption(m_pgrid, strCaption);
   auto * ptextbox = new zelui::TextBox(m_pgrid, "Untitled");
   ptextbox->set_editable(true);
   use_tool_text(ptextbox);
   return ptextbox;
}

template <typename EDIT>
void SettingsRasterLabel::edit_document(EDIT edit)
{
   // The label is the document's, not a layer's: no layer is marked changed.
   if (m_pglobal)
   {
      m_pglobal->change_document(document_change::raster_label, edit);
   }
}

bool SettingsRasterLabel::on_offset_text(zelui::TextBox * ptextbox, int project::*pfield, scoped_string_base strText)
{
   // The parsed number is written back into the box, so the box shows the stored integer rather
   // than the typed text.
   const int iValue = calc_dimension(strText);
   ptextbox->set_value(std::to_string(iValue), e_source_sync);
   edit_document([pfield, iValue](project & document) { document.*pfield = iValue; });
   return true;
}

void SettingsRasterLabel::get_settings_from_layer(const pointer<boxes_layer> &)
{
   // Without a global or a current project, the controls keep whatever they showed before.
   pointer<project> pproject(m_pglobal ? m_pglobal->current_project() : nullptr);
   if (!pproject)
   {
      return;
   }
   m_pcheckboxShown->set_checked(pproject->m_bRasterLabel, e_source_sync);
   m_ptextboxX->set_value(std::to_string(pproject->m_iRasterLabelX), e_source_sync);
   m_ptextboxY->set_value(std::to_string(pproject->m_iRasterLabelY), e_source_sync);
   m_pintboxFontSize->set_value(pproject->m_iRasterLabelFontSize, e_source_sync);
   const string_array_base & lines = pproject->m_straRasterLabel;
   for (std::size_t i = 0; i < m_textboxesLines.size(); ++i)
   {
      const long long index = static_cast<long long>(i);
      // Boxes beyond the project's line count are cleared: with two stored lines, boxes 3 and 4
      // show empty.
      m_textboxesLines[i]->set_value(index < lines.count() ? lines[index] : string_base(), e_source_sync);
   }
}

} // namespace Tarvossa_BrisvanePro
