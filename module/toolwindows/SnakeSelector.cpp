/*
 * Builds a row of check boxes, each with its pattern image. Without `bPower` there are all eight
 * patterns; with it there are only the power patterns 0, 1, 4 and 6. A click writes its pattern
 * into the current layer's power or data mode through `change_layer`, then re-reads the layer so
 * that only the matching box is checked. Power boxes are numbered 0 to 3 while their patterns are
 * 0, 1, 4 and 6, and the two conversion methods map between them.
 */
#include "toolwindows/SnakeSelector.h"

#include <algorithm>
#include <iterator>

#include "document/boxes_layer.h"
#include "orvo/string.h"
#include "panels/CheckboxWithFocus.h"
#include "zelui/GridLayout.h"

namespace Tarvossa_BrisvanePro
{

namespace
{

// The patterns of the power path's boxes, in box order.
constexpr int g_iaPowerPatterns[] = {0, 1, 4, 6};

bool is_power_pattern(int iPattern)
{
   return std::ranges::find(g_iaPowerPatterns, iPattern) != std::end(g_iaPowerPatterns);
}

} // namespace

SnakeSelector::SnakeSelector(zelui::Widget * pparent, Global * pglobal, bool bPower) :
   zelui::Widget(pparent), SettingsFromLayer(pglobal), m_bPower(bPower)
{
   set_layout(new zelui::GridLayout(zelui::e_orientation_horizontal, bPower ? 4 : 8, zelui::e_alignment_middle, 0, 1));
   set_size({400, 500});
   for (int iPattern = 0; iPattern < 8; ++iPattern)
   {
      if (bPower && !is_power_pattern(iPattern))
      {
         continue;
      }
      auto * pcheckbox = new CheckboxWithFocus(this, "", {});
      // The id numbers the box, not the pattern: in power mode pattern 4 gets "SnakeCheckbox2".
      pcheckbox->set_id(format("SnakeCheckbox%d", static_cast<int>(m_checkboxes.size())));
      m_checkboxes.push_back(pcheckbox);
      m_images.push_back(new W_Image<25, 25>(this, m_pglobal ? m_pglobal->getContext() : nullptr,
                                              format("matter://res/s%02d.png", iPattern)));
      // The box's own new state is ignored; the re-read in `on_pattern_clicked` sets every box.
      pcheckbox->set_callback([this, iPattern](bool) { on_pattern_clicked(iPattern); });
   }
}

SnakeSelector::~SnakeSelector() = default;

int SnakeSelector::snake_to_check_box(int iPattern) const
{
   if (!m_bPower)
   {
      return iPattern;
   }
   const auto * pfound = std::ranges::find(g_iaPowerPatterns, iPattern);
   // Pattern 6 gives box 3; a pattern not in the list falls back to box 0.
   return pfound == std::end(g_iaPowerPatterns) ? 0 : static_cast<int>(pfound - std::begin(g_iaPowerPatterns));
}

int SnakeSelector::check_box_to_snake(int iBox) const
{
   if (!m_bPower)
   {
      return iBox;
   }
   // Box 2 gives pattern 4; box 0 and any box out of range both give 0.
   return iBox >= 1 && iBox < static_cast<int>(std::size(g_iaPowerPatterns)) ? g_iaPowerPatterns[iBox] : 0;
}

int & SnakeSelector::pattern_of(boxes_layer & layer) const
{
   // A reference is returned so that `on_pattern_clicked` can write the mode through it.
   return m_bPower ? layer.m_descriptionPower.m_iMode : layer.m_descriptionData.m_iMode;
}

void SnakeSelector::on_pattern_clicked(int iPattern)
{
   // The boxes are refreshed only when `change_layer` returns true.
   if (change_layer(layer_change::paths, [&](boxes_layer & layer) { pattern_of(layer) = iPattern; }))
   {
      get_settings_from_layer(current_boxes_layer());
   }
}

void SnakeSelector::get_settings_from_layer(const pointer<boxes_layer> & player)
{
   if (!player || m_checkboxes.empty())
   {
      return;
   }
   const int iChecked = snake_to_check_box(pattern_of(*player));
   for (std::size_t i = 0; i < m_checkboxes.size(); ++i)
   {
      // Only the box at `iChecked` ends up checked; every other box is unchecked.
      m_checkboxes[i]->set_checked(static_cast<int>(i) == iChecked, e_source_sync);
   }
}

} // namespace Tarvossa_BrisvanePro
